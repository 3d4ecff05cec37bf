/*
 * Sets the shared file-list panel up with the batch preset; the overloads that take a list file
 * store its path first, then run the inherited versions that take no argument.
 */
#include "tools/batch/BatchFileList.h"

namespace batch {

QString& LastMediaFolder() { return panel::ProgramMemory(QStringLiteral("frmBatch")).folder; }
int& LastFileFilter() { return panel::ProgramMemory(QStringLiteral("frmBatch")).filterIndex; }

BatchFileList::BatchFileList(MainServices* main, QWidget* parent)
    : panel::FileListPanel(panel::BatchPreset(), main, parent) {}

void BatchFileList::removeSelected(const QString& listFile) {
    setListFilePath(listFile);
    removeSelected();
}

void BatchFileList::clearList(const QString& listFile) {
    setListFilePath(listFile);
    clearList();
}

}  // namespace batch
