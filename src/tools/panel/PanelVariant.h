#pragma once
// How one window's file-list panel behaves: captions, the count column and its text, the
// counter, the open dialog and its start file, the folder button's memory and scan, the
// bindings of the clear buttons, edits and sorting, and the list file. Presets() gives the
// configuration of every window that carries the panel.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "platform/ui/DialogService.h"
#include "tools/panel/FileListFile.h"

namespace panel {

using Counter = int32_t (*)(const QString& path);

enum class Binding { Click, MouseUp };
// What the add-files dialog proposes first.
enum class StartFile {
    None,            // the dialog's own last single file, while the window is open
    KeyWhileExists,  // the file under startKey while it exists, else nothing
    KeyAlways,       // the text under startKey, existing or not
    LastFile,        // the window's last file (kept for the program run), first read from startKey
};
enum class FolderMemory {
    InMemoryAppFolder,  // kept while the program runs; the program folder when it names none
    InMemory,           // the same, without a fallback
    Key,                // read from folderKey at each press, written after a usable choice
    InMemoryKey,        // kept while the program runs; else folderKey; else the program
                        // folder; a usable choice is also written to folderKey
    KeyAppFolder,       // read from folderKey at each press, the program folder when that names
                        // no folder; written after a usable choice
};
enum class FolderScan {
    MediaFiles,      // .txt, .zsm directly in the folder
    ExtFiles,        // .txt
    MediaOddsFiles,  // .txt, .zsm, .pl
    Endings,         // the endings of scanEndings
    Tree,            // ListFolderTreeFiles(folder, scanPattern)
    Deep,            // ListMediaFilesDeep(folder, scanPattern)
    PatternBox,      // CollectFolderFiles with the text of cboPattern
    Custom,          // customScan(folder)
};
// What Shift, Ctrl or Alt held at the release of the folder button does.
enum class FolderModifier {
    SkipsCount,    // any of them: the files are listed with the count 0, none is read
    PicksPattern,  // files directly in the folder whose path matches modifierPattern; Shift
                   // alone narrows it to "\.zsm$", Ctrl alone to "\.txt$"; any of them skips counting
    WalksTree,     // any of them: CollectFolderFiles(folder, modifierPattern) through every
                   // subfolder instead of the scan; the files are counted
    TopFolder,     // none of them: CollectFolderFiles(folder, modifierPattern) through every
                   // subfolder; any of them: the .txt/.zsm files directly in the folder, not read
};
enum class Reload { EveryActivation, FirstActivation };

struct PanelVariant {
    QString window;  // the window's name; also keys what the panel keeps for the program run
    // captions of the buttons
    QString filesCaption = QStringLiteral("添加文件");
    QString folderCaption = QStringLiteral("添加文件夹");
    QString clearCaption = QStringLiteral("清空列表");
    QString removeCaption = QStringLiteral("移除文件");

    // the list
    QString countTitle = QStringLiteral("行数");
    QStringList extraColumns;    // filled by the window's own run
    int autosizeCapColumn = -1;  // >= 0: fit columns after an add and a reload, this one capped
    int autosizeCapTwips = 0;    // 0: no cap
    bool autosize = false;       // fit every column after an add and a reload (no cap, no stretch)
    Counter counter = nullptr;
    int padWidth = 0;             // 0: plain digits
    bool padBlanksAfter = false;  // PadLeftB instead of PadRightB
    bool rightAligned = false;
    bool refusesEdits = true;
    bool sorts = false;
    bool sortedFromLoad = false;  // sorted by the first column ascending from the start
    Binding clearBinding = Binding::MouseUp;
    Binding removeBinding = Binding::MouseUp;
    bool ignoresModifiers = false;     // Shift, Ctrl and Alt change nothing on the add buttons
    bool onlyShiftSkipsCount = false;  // only Shift held leaves added files uncounted (else any key)
    bool signalsChanges = false;       // inputsChanged() on add, remove, clear
    bool sortSignalsChange = false;    // ... and on a column sort and a reload

    // add files
    QString filesTitle = QStringLiteral("选择媒体文件");
    QList<ui::FileFilter> filters;
    StartFile startFile = StartFile::None;
    QString startKey;
    bool pumpAfterDialog = true;
    bool statusWhileAdding = false;  // "添加媒体文件... 请稍候。" and the closing count
    QString addedStatus;             // when set: this text, the number of files added and "个。"
                                     // after every add of files or of a folder

    // add folder
    bool folderButton = true;
    FolderMemory folderMemory = FolderMemory::InMemory;
    QString folderKey;
    QString folderTitle = QStringLiteral("请选择存放媒体文件的文件夹：");
    QString progressCaption = QStringLiteral("添加媒体文件");
    FolderScan scan = FolderScan::MediaFiles;
    QStringList scanEndings;
    QString scanPattern;
    std::function<QStringList(const QString& folder)> customScan;
    FolderModifier folderModifier = FolderModifier::SkipsCount;
    QString modifierPattern;

    // list file
    QString listFile;  // suffix after "QuarnelbyCenter." in the program folder; empty: none
    ListLayout layout = ListLayout::Pair;
    ListReader reader;
    Reload reload = Reload::EveryActivation;
    bool exportImport = false;  // the list's export and import buttons
    // The buttons stand in a column on the right of the list (the folder button's row first,
    // then the files, remove and clear buttons, then the two count lines), not in a row above.
    bool buttonsBeside = false;
    QString exportCaption = QStringLiteral("导 出");
    QString importCaption = QStringLiteral("导 入");
    // A first column "序号" numbers the rows from 1, zero-padded to the digits of the row count,
    // renumbered after every add and removal; the path and the count move one column right.
    // A loaded list file is numbered to the digits of its number of lines (a final line end
    // counting as one) until the next add or removal.
    bool numbered = false;
    // Every row carries the same small file icon in its first column.
    bool rowIcon = true;
    // The dialog's filter choice and the remembered folder last as long as the window, not
    // the program run: each opening starts afresh.
    bool memoryPerWindow = false;

    QStringList titles() const;
    // The columns of the path and the count.
    int pathColumn() const { return numbered ? 1 : 0; }
    int countColumn() const { return pathColumn() + 1; }
};

// Open-dialog filters: "文本文件(*.txt;*.zsm)" A, "媒体文件(*.txt;*.zsm)" B, "文本文件(*.txt)" C,
// "文本文件(*.txt;*.zsm;*.pl)" D, "单注/媒体文件(*.txt;*.zsm)" E, each with "所有文件 (*.*)".
QList<ui::FileFilter> FilterSet(char which);

// The panel of the windows that read hit-match plans (.flt): the open dialog's filter, the
// folder scan (the listed endings, case ignored, directly in the folder) and, with Shift, Ctrl
// or Alt held, the walk through every subfolder for the same endings; the dialog starts at
// the file kept under `<keyPrefix>_File` (the first file of each choice is written there) and
// the folder button at the folder kept under `<keyPrefix>_Folder` (the program folder when
// that is gone). Counts are line counts; the list file `listFile` holds path TAB count.
enum class FltFiles {
    FltOnly,      // "flt文件(*.flt)"
    MediaAndFlt,  // "媒体文件(*.txt;*.zsm;*.flt)"
};
PanelVariant FltVariant(const QString& window, const QString& keyPrefix, const QString& listFile,
                        FltFiles files);

// The windows that carry the panel, in the order of their table; and one by name.
const QList<PanelVariant>& Presets();
PanelVariant Preset(const QString& window);
// The batch media window's list (its own captions, .jsm files, a three-level folder walk).
PanelVariant BatchPreset();
// The super comparison window's numbered list (QuarnelbyCenter.Daskeln.lst).
PanelVariant DaskelnPreset();

}  // namespace panel
