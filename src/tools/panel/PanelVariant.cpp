/*
 * Builds the PanelVariant values that set up a FileListPanel for a particular window. A table
 * supplies the fields that differ from row to row, makePresets() then adjusts single windows by
 * name and appends the variants made by FltVariant(). Presets() builds that list on its first call
 * and keeps it, and Preset() copies one entry out of it by window name. BatchPreset() and
 * DaskelnPreset() fill their variants directly and do not enter the list, so Preset() does not
 * find frmBatch or frmDaskeln.
 */
#include "tools/panel/PanelVariant.h"

#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/InputFiles.h"

namespace panel {

// The column order is fixed here: 序号 when numbered, then path, count and the extra columns. A
// numbered variant therefore has its path in column 1 and its count in column 2, counting from 0,
// where the others have them in 0 and 1.
QStringList PanelVariant::titles() const {
    const QStringList cols = QStringList{QStringLiteral("文件名"), countTitle} + extraColumns;
    return numbered ? QStringList{QStringLiteral("序号")} + cols : cols;
}

// A letter without a case of its own, 'A' among them, gets the default text set. B, E and the
// default match the same *.txt;*.zsm and differ only in the label the user reads. The all-files
// entry stays last, so the first entry is the specific one.
QList<ui::FileFilter> FilterSet(char which) {
    const ui::FileFilter all{QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")};
    switch (which) {
        case 'B':
            return {{QStringLiteral("媒体文件(*.txt;*.zsm)"), QStringLiteral("*.txt;*.zsm")}, all};
        case 'C':
            return {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")}, all};
        case 'D':
            return {{QStringLiteral("文本文件(*.txt;*.zsm;*.pl)"), QStringLiteral("*.txt;*.zsm;*.pl")}, all};
        case 'E':
            return {{QStringLiteral("单注/媒体文件(*.txt;*.zsm)"), QStringLiteral("*.txt;*.zsm")}, all};
        default:
            return {{QStringLiteral("文本文件(*.txt;*.zsm)"), QStringLiteral("*.txt;*.zsm")}, all};
    }
}

namespace PanelVariant_detail {

// One row of the members' tables.
struct Row {
    // The rows in makePresets() fill these fields by position. A field added or moved here must be
    // added or moved in every row too, and the five bools in a row convert into one another, so
    // the compiler would not notice a swap among them.
    const char* window;
    const char* title;  // dialog title
    char filter;
    const char* count;  // column 2
    Counter counter;
    int pad;  // 0, 6 or 7
    bool right;
    // True binds the button to Click, false to MouseUp; build() makes the translation.
    bool clearClick, removeClick;
    bool refuses, sorts;
    const char* listFile;
    ListLayout layout;
    // Goes to reader.width. For frmCorvelInt the 35 matches path, count and its 33 statistic
    // columns; for frmCorvelStat the 3 matches path, count and one extra column.
    int readWidth;
};

// Carries over only what the table holds. Folder memory, scan, start file, reload and extra
// columns keep the defaults of PanelVariant until makePresets() changes them by name. The texts go
// through fromUtf8 because the titles and headings are Chinese literals.
PanelVariant build(const Row& r) {
    PanelVariant v;
    v.window = QString::fromUtf8(r.window);
    v.filesTitle = QString::fromUtf8(r.title);
    v.filters = FilterSet(r.filter);
    v.countTitle = QString::fromUtf8(r.count);
    v.counter = r.counter;
    v.padWidth = r.pad;
    v.rightAligned = r.right;
    v.clearBinding = r.clearClick ? Binding::Click : Binding::MouseUp;
    v.removeBinding = r.removeClick ? Binding::Click : Binding::MouseUp;
    v.refusesEdits = r.refuses;
    v.sorts = r.sorts;
    v.listFile = QString::fromUtf8(r.listFile);
    v.layout = r.layout;
    v.reader.width = r.readWidth;
    return v;
}

// The order of the steps matters: the rows become entries first, then at() hands out references
// for the adjustments, and the FltVariant() entries come last. Appending can move the list's
// storage, so no reference from at() may be used after an append.
QList<PanelVariant> makePresets() {
    using L = ListLayout;
    const Counter lines = util::CountFileLines;
    // The heading and the counter are chosen separately: rows headed 注数 use GetStakeFileCount,
    // EstimateStakeCount or CountFileLines. Changing one does not change the other.
    const Row rows[] = {
        {"frmTromselFiles", "选择媒体文件", 'A', "行数", lines, 0, false, false, false, true, false,
         "Tromselst", L::Pair, 2},
        {"frmCorvel", "选择媒体文件", 'A', "行数", lines, 0, false, true, true, false, false, "Corvel",
         L::Pair, 2},
        {"frmCorvelClassified", "选择媒体文件", 'A', "行数", lines, 6, true, false, false, true, true,
         "CorvelClass.txt", L::Titled, 2},
        {"frmZcpBat", "添加媒体文件", 'A', "行数", lines, 6, true, false, false, true, true, "WenlornZcp.txt",
         L::Titled, 2},
        {"frmCorvelFilter", "选择单注集文件", 'C', "注数", util::GetStakeFileCount, 6, true, false, false,
         true, true, "CorvelSieve.txt", L::Titled, 2},
        {"frmScenery", "选择媒体集文件", 'B', "行数", util::GetFileLineCount, 6, true, false, false, true,
         true, "Scenery.txt", L::Titled, 2},
        {"frmSelectFix", "选择媒体文件", 'B', "字节", util::GetFileByteCount, 6, true, true, false, true,
         true, "SelFix.txt", L::Titled, 2},
        {"frmSelectIsu", "选择媒体文件", 'B', "字节", util::GetFileByteCount, 6, true, true, false, true,
         true, "SelIsu.txt", L::Titled, 2},
        {"frmCombo2Stakes", "选择媒体文件", 'B', "行数", util::TxtFileLines, 6, true, true, false, true, true,
         "Combo.txt", L::Titled, 2},
        {"frmIntTessup", "选择媒体文件", 'A', "行数", lines, 0, false, true, true, false, false, "Tessup.lst",
         L::Pair, 2},
        {"frmFilterBat", "选择媒体文件", 'A', "行数", lines, 0, false, false, false, false, false,
         "FilterBat.lst", L::Pair, 2},
        {"frmIntCorvel", "选择媒体/赔率/投票文件", 'D', "行数", lines, 0, false, true, true, false, false,
         "Corvel_int.lst", L::Pair, 2},
        {"frmDisperseBat", "选择媒体文件", 'A', "行数", lines, 0, false, false, false, true, true,
         "Disperse.lst", L::Pair, 2},
        {"frmWenlornClass", "选择媒体文件", 'A', "行数", lines, 0, false, false, false, true, true,
         "ClassWenlorn.lst", L::Pair, 2},
        {"frmCorvelMerge", "选择单注/媒体文件", 'E', "注数", lines, 6, true, false, false, true, true,
         "CorvelMerge.txt", L::Titled, 2},
        {"frmCoverTool", "选择媒体文件", 'A', "行数", lines, 0, false, true, true, false, false, "cover.lst",
         L::Pair, 2},
        {"frmFilterCorvel", "选择媒体文件", 'A', "行数", lines, 0, false, false, false, false, false,
         "FilterCorvel.lst", L::Five, 5},
        {"frmMapX", "选择媒体文件", 'A', "行数", lines, 0, true, false, false, false, false, "MapX.lst",
         L::Pair, 2},
        {"frmCorvelStat", "选择媒体文件", 'A', "行数", lines, 7, true, false, false, true, true,
         "CorvelStat.lst", L::Three, 3},
        {"frmReplaceBat", "选择媒体文件", 'A', "行数", lines, 0, true, false, false, false, false, "RX.lst",
         L::Pair, 2},
        {"frmCover", "选择媒体文件", 'A', "行数", lines, 0, true, false, false, false, false,
         "MediaCover.lst", L::Titled3, 3},
        {"frmCorvelInt", "选择媒体文件", 'A', "行数", lines, 6, true, false, false, true, true,
         "CorvelFiles.txt", L::Titled, 35},
        {"frmCorvelSecond", "选择单注集文件", 'A', "注数", util::GetStakeFileCount, 6, false, false, false,
         true, true, "second.txt", L::Titled, 2},
        {"frmJoint", "添加单注集文件", 'C', "注数", util::EstimateStakeCount, 0, false, false, false, true,
         false, "joint.lst", L::Pair, 2},
        {"frmPrelund2020", "选择单注集文件", 'A', "注数", util::GetStakeFileCount, 6, true, false, false,
         true, true, "Prelund.txt", L::Titled, 2},
    };
    QList<PanelVariant> out;
    for (const Row& r : rows) out << build(r);

    // Returns a reference into `out`, so an assignment through it changes the finished entry and
    // not a copy. It is called only with window names from the table.
    auto at = [&out](const char* w) -> PanelVariant& {
        for (PanelVariant& v : out)
            if (v.window == QLatin1String(w)) return v;
        // The table has rows, so front() exists. It is the frmTromselFiles entry, and a name that
        // matches no row would write its settings there; the names below must be spelled exactly
        // as in the table.
        return out.front();
    };
    // Folder buttons of the panel: memory, titles, captions and scans.
    at("frmTromselFiles").folderMemory = FolderMemory::InMemoryAppFolder;
    at("frmTromselFiles").pumpAfterDialog = false;
    at("frmCorvel").folderMemory = FolderMemory::InMemoryAppFolder;
    // The filter windows and the cover window start their own folder buttons at the program
    // folder too.
    for (const char* w : {"frmFilterBat", "frmFilterCorvel", "frmCoverTool", "frmCover"})
        at(w).folderMemory = FolderMemory::InMemoryAppFolder;
    {
        PanelVariant& z = at("frmZcpBat");
        z.folderMemory = FolderMemory::Key;
        // Folder and start file have a key each, here and in the other windows that remember both,
        // so that choosing a folder does not overwrite the remembered file.
        z.folderKey = QStringLiteral("Zcp_Bat_AddFolder");
        z.scan = FolderScan::Tree;
        // The doubled backslashes leave \.txt|\.zsm, with literal dots. There is no end anchor, so
        // a search with it would also hit "a.txt.bak"; the pattern of frmCorvelInt below is
        // anchored with $.
        z.scanPattern = QStringLiteral("\\.txt|\\.zsm");
        z.startFile = StartFile::KeyWhileExists;
        z.startKey = QStringLiteral("Zcp_Bat_AddFile");
        z.reader.atLeast = true;
    }
    {
        PanelVariant& f = at("frmCorvelFilter");
        f.folderTitle = QStringLiteral("请选择存放单注集文件的文件夹：");
        f.progressCaption = QStringLiteral("添加单注集文件");
        f.scan = FolderScan::ExtFiles;
    }
    at("frmScenery").folderTitle = QStringLiteral("请选择存放媒体集文件的文件夹：");
    at("frmScenery").progressCaption = QStringLiteral("添加媒体集文件");
    // The screening windows' byte column shows the number first and the blanks after, so that
    // its text sort puts "10" before "9".
    for (const char* w : {"frmSelectFix", "frmSelectIsu"}) {
        // With the table's pad width of 6, 9 becomes "9" and five blanks and 10 becomes "10" and
        // four, so a text comparison is decided by the first digit.
        at(w).padBlanksAfter = true;
        // Overrides the table, whose rows for these two windows say right-aligned.
        at(w).rightAligned = false;
    }
    for (const char* w : {"frmSelectFix", "frmSelectIsu", "frmCombo2Stakes"}) {
        at(w).folderTitle = QStringLiteral("请选择存放媒体数据的文件夹：");
        at(w).scan = FolderScan::PatternBox;
    }
    at("frmIntTessup").folderMemory = FolderMemory::InMemoryKey;
    at("frmIntTessup").folderKey = QStringLiteral("IntTessup_Add_Folder");
    at("frmDisperseBat").sortedFromLoad = true;
    at("frmDisperseBat").folderMemory = FolderMemory::InMemoryKey;
    at("frmDisperseBat").folderKey = QStringLiteral("DisperseBat_szFolder");
    at("frmWenlornClass").folderMemory = FolderMemory::InMemoryKey;
    at("frmWenlornClass").folderKey = QStringLiteral("WenlornClass_szFolder");
    at("frmIntTessup").startFile = StartFile::KeyAlways;
    at("frmIntTessup").startKey = QStringLiteral("IntTessup_Add_Files");
    at("frmIntTessup").buttonsBeside = true;
    at("frmIntCorvel").buttonsBeside = true;
    at("frmIntCorvel").scan = FolderScan::MediaOddsFiles;
    at("frmIntCorvel").folderMemory = FolderMemory::InMemoryAppFolder;
    at("frmIntCorvel").folderTitle = QStringLiteral("请选择存放媒体/赔率/投票文件的文件夹：");
    at("frmCorvelMerge").folderTitle = QStringLiteral("请选择存放单注集文件的文件夹：");
    at("frmCorvelMerge").progressCaption = QStringLiteral("添加单注集文件");
    at("frmDisperseBat").startFile = StartFile::LastFile;
    at("frmDisperseBat").startKey = QStringLiteral("DisperseBat_szLastName");
    at("frmWenlornClass").startFile = StartFile::LastFile;
    at("frmWenlornClass").startKey = QStringLiteral("WenlornClass_szLastName");
    at("frmCoverTool").reload = Reload::FirstActivation;
    at("frmCoverTool").signalsChanges = true;
    at("frmCoverTool").onlyShiftSkipsCount = true;
    {
        PanelVariant& f = at("frmFilterCorvel");
        f.extraColumns = {QStringLiteral("前平均"), QStringLiteral("后平均"), QStringLiteral("平均差"),
                          QStringLiteral("合并平均")};
        f.autosizeCapColumn = 4;
        // A twip is 1/1440 inch, so 852 twips are 42.6 points, or about 57 pixels at 96 dpi.
        f.autosizeCapTwips = 852;
    }
    {
        PanelVariant& s = at("frmCorvelStat");
        s.extraColumns = {QStringLiteral("命中(百分比)")};
        s.autosizeCapColumn = 2;
        // 1272 twips are 63.6 points, or about 85 pixels at 96 dpi.
        s.autosizeCapTwips = 1272;
        s.statusWhileAdding = true;
        s.signalsChanges = true;
        s.sortSignalsChange = true;
    }
    {
        // The statistics window: its 33 statistic columns, the modifier keys of the folder
        // button pick .zsm or .txt files, and the folder starts at the window's own folder
        // box when none was chosen (FileListPanel::setFolderStart).
        PanelVariant& c = at("frmCorvelInt");
        // Gives 中14 down to 中0, 15 columns. The loops after it add 6 words times 3 measures, 18
        // more, grouped by word: 平均命中, 最低命中, 最高命中, then 平均段数 and so on. That makes 33, and with
        // path and count the 35 of the table's read width, so a change to either loop needs that
        // number changed as well.
        for (int j = 14; j >= 0; --j) c.extraColumns << QStringLiteral("中%1").arg(j);
        for (const char* word : {"命中", "段数", "连中", "连错", "中间隔", "错间隔"})
            for (const char* what : {"平均", "最低", "最高"})
                c.extraColumns << QString::fromUtf8(what) + QString::fromUtf8(word);
        c.autosizeCapColumn = 0;  // every column fits its content, none capped
        c.folderModifier = FolderModifier::PicksPattern;
        c.modifierPattern = QStringLiteral("(\\.zsm$)|(\\.txt$)");
    }
    {
        // The splicing tool: every file directly in the folder, whatever its extension; list
        // lines with further fields are read, vanished files and nothing of the settings kept.
        PanelVariant& j = at("frmJoint");
        j.removeCaption = QStringLiteral("清除文件");
        j.folderTitle = QStringLiteral("请选择投注数据所在目录：");
        j.progressCaption = QString();
        j.scan = FolderScan::Custom;
        // Custom goes together with a customScan function. The lambda captures nothing, so it
        // stays valid in every copy of the variant after this function has returned.
        j.customScan = [](const QString& folder) { return util::ListFilesByExt(folder, QString()); };
        j.addedStatus = QStringLiteral("添加文件：");
        // The table gives this window a width of 2; with atLeast a list line of three fields is
        // accepted as well.
        j.reader.atLeast = true;
        j.reader.dropVanished = true;
        j.reader.keepTotalRow = true;
        j.reload = Reload::FirstActivation;
        j.pumpAfterDialog = false;
    }
    at("frmPrelund2020").folderTitle = QStringLiteral("请选择存放单注集文件的文件夹：");
    at("frmPrelund2020").progressCaption = QStringLiteral("添加单注集文件");
    at("frmCover").extraColumns = {QStringLiteral("命中n场")};
    at("frmCover").exportImport = true;
    {
        // The bet count first, the blanks after it.
        PanelVariant& s = at("frmCorvelSecond");
        // Unlike the two screening windows, the table row already has right alignment off, so only
        // the padding side is set.
        s.padBlanksAfter = true;
        s.folderMemory = FolderMemory::InMemoryAppFolder;
        s.folderTitle = QStringLiteral("请选择存放单注集文件的文件夹：");
        s.progressCaption = QStringLiteral("添加单注集文件");
    }
    // The windows that read hit-match plans.
    out << FltVariant(QStringLiteral("frmCorvelGen"), QStringLiteral("CorvelGen"), QStringLiteral("gen.lst"),
                      FltFiles::MediaAndFlt);
    // FltOnly narrows the folder scan and the first dialog filter to .flt; the dialog still offers
    // all files as its second choice.
    out << FltVariant(QStringLiteral("frmFlt"), QStringLiteral("Flt"), QStringLiteral("Flt.lst"),
                      FltFiles::FltOnly);
    {
        // The batch reversal window: media and .flt files.
        out << FltVariant(QStringLiteral("frmCorvelReverse"), QStringLiteral("CorvelRev"),
                          QStringLiteral("Rev.lst"), FltFiles::MediaAndFlt);
    }
    return out;
}

}  // namespace PanelVariant_detail

// Does not pass through build(), so fields not set here, such as the count heading, the padding
// and the button bindings, keep the defaults of PanelVariant. The prefix forms both settings keys:
// "Flt" gives Flt_File and Flt_Folder, so changing a prefix leaves the values remembered under the
// old keys behind.
PanelVariant FltVariant(const QString& window, const QString& keyPrefix, const QString& listFile,
                        FltFiles files) {
    PanelVariant v;
    v.window = window;
    v.filesTitle = QStringLiteral("选择媒体文件");
    v.counter = util::CountFileLines;
    v.listFile = listFile;
    v.layout = ListLayout::Pair;
    v.startFile = StartFile::KeyAlways;
    v.startKey = keyPrefix + QStringLiteral("_File");
    v.folderMemory = FolderMemory::KeyAppFolder;
    v.folderKey = keyPrefix + QStringLiteral("_Folder");
    v.folderTitle = QStringLiteral("请选择存放媒体文件的文件夹：");
    v.progressCaption = QStringLiteral("添加媒体文件");
    v.scan = FolderScan::Endings;
    v.folderModifier = FolderModifier::WalksTree;
    const ui::FileFilter all{QStringLiteral("所有文件 (*.*)"), QStringLiteral("*.*")};
    // Each branch names its extensions three times: in the dialog filter, in scanEndings for the
    // Endings scan and in modifierPattern for the WalksTree modifier. A new extension has to go
    // into all three, or the ways of adding files would accept different ones.
    if (files == FltFiles::FltOnly) {
        v.filters = {{QStringLiteral("flt文件(*.flt)"), QStringLiteral("*.flt")}, all};
        v.scanEndings = {QStringLiteral(".flt")};
        v.modifierPattern = QStringLiteral("\\.flt");
    } else {
        v.filters = {{QStringLiteral("媒体文件(*.txt;*.zsm;*.flt)"), QStringLiteral("*.txt;*.zsm;*.flt")},
                     all};
        v.scanEndings = {QStringLiteral(".txt"), QStringLiteral(".zsm"), QStringLiteral(".flt")};
        v.modifierPattern = QStringLiteral("\\.flt|\\.zsm|\\.txt");
    }
    return v;
}

const QList<PanelVariant>& Presets() {
    // Initialised once, on the first call, and safely even if threads race for it. The reference
    // handed out stays valid until the program's statics are destroyed.
    static const QList<PanelVariant> all = PanelVariant_detail::makePresets();
    return all;
}

// Returns a copy, so a caller can adjust its variant without touching the shared list. The name
// must match exactly, including case; an unknown one gives a default PanelVariant, not an error.
PanelVariant Preset(const QString& window) {
    for (const PanelVariant& v : Presets())
        if (v.window == window) return v;
    return {};
}

PanelVariant BatchPreset() {
    PanelVariant v;
    v.window = QStringLiteral("frmBatch");
    v.filesCaption = QStringLiteral("<= 文件");
    v.folderCaption = QStringLiteral("<= 文件夹");
    v.clearCaption = QStringLiteral("清空");
    v.removeCaption = QStringLiteral("移除");
    v.counter = util::CountFileLines;
    v.filters = {{QStringLiteral("文本文件(*.txt;*.zsm;*.jsm)"), QStringLiteral("*.txt;*.zsm;*.jsm")},
                 {QStringLiteral("所有文件(*.*)"), QStringLiteral("*.*")}};
    v.folderMemory = FolderMemory::InMemoryAppFolder;
    v.scan = FolderScan::Deep;
    // Lists the same three extensions as the first dialog filter above, so the folder scan and the
    // file dialog stay in step only if both are changed together.
    v.scanPattern = QStringLiteral("\\.txt|\\.zsm|\\.jsm");
    v.listFile = QStringLiteral("Batch.lst");
    return v;
}

PanelVariant DaskelnPreset() {
    PanelVariant v;
    v.window = QStringLiteral("frmDaskeln");
    v.filters = FilterSet('A');
    v.counter = util::CountFileLines;
    // Puts the 序号 column in front of path and count. The reader's width below stays 2 all the
    // same, since the panel's renumber() fills the numbers.
    v.numbered = true;
    v.memoryPerWindow = true;
    v.folderMemory = FolderMemory::InMemoryAppFolder;
    v.scan = FolderScan::Custom;
    v.customScan = util::GetFolderMediaFilesByName;
    v.listFile = QStringLiteral("Daskeln.lst");
    v.layout = ListLayout::Pair;
    v.reader.width = 2;
    return v;
}

}  // namespace panel
