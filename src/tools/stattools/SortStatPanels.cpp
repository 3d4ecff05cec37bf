/*
 * Builds the settings of the window's two file lists from one common set, so both behave alike
 * except for their names, storage keys and columns. The statistics list adds the result columns
 * and automatic widths on top.
 */
#include "tools/stattools/SortStatPanels.h"

#include "tools/stattools/SortStatEngine.h"
#include "util/InputFiles.h"

namespace stattools {

namespace SortStatPanels_detail {

panel::PanelVariant sortStatVariant(const QString& window, const QString& listFile, const QString& letter) {
    panel::PanelVariant v;
    v.window = window;
    v.filters = panel::FilterSet('A');
    v.counter = util::CountFileLines;
    v.padWidth = 7;
    v.sorts = true;
    v.ignoresModifiers = true;
    v.startFile = panel::StartFile::KeyAlways;
    // The letter ends both storage keys, as in Velsprin_FileNameA, so the two lists do not
    // overwrite each other's start file or folder.
    v.startKey = QStringLiteral("Velsprin_FileName") + letter;
    v.folderMemory = panel::FolderMemory::InMemoryKey;
    v.folderKey = QStringLiteral("Velsprin_Folder") + letter;
    v.listFile = listFile;
    v.layout = panel::ListLayout::Pair;
    v.reader.width = 2;
    // These are the texts SortStatSummary::rows puts in cell 0; they mark summary rows, which are
    // not media files.
    v.reader.skipLabels = {QStringLiteral("最小值"), QStringLiteral("最大值"), QStringLiteral("平均值")};
    return v;
}

}  // namespace SortStatPanels_detail

panel::PanelVariant SortStatFileListVariant() {
    return SortStatPanels_detail::sortStatVariant(QStringLiteral("frmSortStat"),
                                                  QStringLiteral("Velsprin.lst"), QStringLiteral("A"));
}

panel::PanelVariant SortStatStatListVariant() {
    panel::PanelVariant v = SortStatPanels_detail::sortStatVariant(
        QStringLiteral("frmSortStat.lvwStat"), QStringLiteral("VelsprinStat.lst"), QStringLiteral("B"));
    // The first two titles, file name and line count, are left out, which leaves 21 - 2 = 19 extra
    // columns.
    v.extraColumns = SortStatColumnTitles().mid(2);
    v.autosize = true;
    return v;
}

}  // namespace stattools
