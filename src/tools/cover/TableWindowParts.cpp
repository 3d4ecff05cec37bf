/*
 * Supplies the table windows with a progress reporter and a folder picker for their output box.
 */
#include "tools/cover/TableWindowParts.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>

#include "generate/RunSupport.h"
#include "platform/ui/DialogMemory.h"
#include "uikit/MainServices.h"

namespace cover {

kit::Reporter TableReporter(MainServices* main, QProgressBar* bar) {
    kit::Reporter r;
    if (main) r.status = [main](const QString& t) { main->SetPanelText(t); };
    // The callbacks may outlive the bar: QPointer turns null when the bar is deleted, and they
    // then do nothing. main is captured as a plain pointer and must outlive the reporter.
    QPointer<QProgressBar> b(bar);
    r.start = [b](int32_t n, bool, const QString&) {
        if (!b) return;
        // Qt shows a busy indicator for the range 0..0, so the maximum is at least 1.
        b->setRange(0, std::max(n, 1));
        b->setValue(0);
        b->show();
    };
    r.progress = [b](int32_t v) {
        if (b && v <= b->maximum()) b->setValue(v);
    };
    r.stop = [b] {
        if (b) b->hide();
    };
    return r;
}

QString TableFolderTitle() { return QStringLiteral("请选择转换结果存放目录："); }

void BrowseTableFolder(QWidget* owner, ui::DialogMemory& memory, QLineEdit* box) {
    const QString current = box->text();
    if (!current.isEmpty() && QFileInfo(current).isDir()) memory.setLastFolder(current);
    const QString chosen = memory.folder(owner, TableFolderTitle());
    // A cancelled dialog leaves the box unchanged.
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir()) return;
    box->setText(generate::RunWithSlash(chosen));
}

}  // namespace cover
