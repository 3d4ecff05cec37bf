/*
 * Builds the application's main menu and right-click popups as flat lists of keyed items, and
 * describes the toolbar and its drop-downs. Static row tables go through addRows, which turns row
 * depths into parent indices and appends to the caller's KeyedMenu; callbacks insert the download
 * tasks and the numbered "N-" items while the rows are being added. A menu item's index is its
 * one-based position, so building order fixes both the indices and the display order of siblings.
 * The toolbar has its own zero-based positions, and its drop-downs refer back to the menus by item
 * key, so keys and positions must stay in step across the tables.
 */
#include "mainwin/MenuTables.h"

namespace mainwin {

// ---- keyed menu ------------------------------------------------------------------------------

int32_t KeyedMenu::Add(const QString& caption, const QString& helpText, int32_t itemData, int32_t parent,
                       int32_t picture, bool checked, bool enabled, const QString& key) {
    MenuItem it;
    // Indices start at 1, which leaves 0 free to mean "top level" as a parent and "not found" in
    // IndexForKey. The index must be taken before push_back: in a menu with 4 items the new one
    // gets 5, the same number that Count() returns at the end.
    it.index = Count() + 1;
    it.caption = caption;
    it.helpText = helpText;
    it.itemData = itemData;
    it.parent = parent;
    it.picture = picture;
    it.checked = checked;
    it.enabled = enabled;
    // The key is stored without a check for duplicates or emptiness, so a second item with the
    // same key is accepted.
    it.key = key;
    items_.push_back(std::move(it));
    return Count();
}

// Linear search in the order of adding, so of several items with one key the first wins. An empty
// key is compared like any other and finds the first item without a key, such as a popup
// separator.
int32_t KeyedMenu::IndexForKey(const QString& key) const {
    for (const MenuItem& it : items_)
        if (it.key == key) return it.index;
    return 0;
}

// Replaces the whole stored text, including a shortcut after the tab; a caller that wants to keep
// the shortcut must pass it again. An index that Valid rejects is ignored without notice.
void KeyedMenu::SetCaption(int32_t index, const QString& caption) {
    if (Valid(index)) items_[size_t(index - 1)].caption = caption;
}

void KeyedMenu::SetEnabled(int32_t index, bool enabled) {
    // The stored index is one-based and the vector zero-based, hence the subtraction: item 1 lives
    // in items_[0]. The check has to come first, since operator[] does none.
    if (Valid(index)) items_[size_t(index - 1)].enabled = enabled;
}

// Direct children only, in the order they were added; deeper levels need a further call for each
// child. Parent 0 gives the top-level items, and a parent without children gives an empty vector.
std::vector<int32_t> KeyedMenu::Children(int32_t parent) const {
    std::vector<int32_t> out;
    for (const MenuItem& it : items_)
        if (it.parent == parent) out.push_back(it.index);
    return out;
}

// Stops at the first child found, so it avoids building the list that Children would return.
bool KeyedMenu::HasChildren(int32_t index) const {
    if (!Valid(index)) return false;
    for (const MenuItem& it : items_)
        if (it.parent == index) return true;
    return false;
}

// Undoes the joining done in addRows by cutting at the first tab. "Word => 媒体\tCtrl+W" gives "Word
// => 媒体"; a caption without a tab comes back whole.
QString CaptionText(const QString& caption) {
    const qsizetype tab = caption.indexOf(QLatin1Char('\t'));
    return tab < 0 ? caption : caption.left(tab);
}

// Counterpart of CaptionText: takes what follows the first tab. A caption that ends in a tab, as
// two rows of the media popup do, gives an empty text, just like a caption with no tab.
QString ShortcutText(const QString& caption) {
    const qsizetype tab = caption.indexOf(QLatin1Char('\t'));
    return tab < 0 ? QString() : caption.mid(tab + 1);
}

namespace {

// One row of a menu table. Depth 0 is the top level; an item is followed at once by the
// rows of its sub-menu (one level deeper).
struct Row {
    // Must lie between 0 and 3, because it indexes the four-element parents array in addRows
    // without a check. It may grow by at most one from a row to the next, or the row lands under a
    // wrong parent.
    int depth;
    // A lone "-" marks a separator row. The text must not hold a tab if shortcut is set, as the
    // split is made at the first tab.
    const char16_t* caption;
    const char* key;  // nullptr: a separator without a key
    // Appended to the caption after a tab; nullptr adds neither tab nor text.
    const char16_t* shortcut;
    int picture;
};

// Picture of a download task from its title.
int32_t taskPicture(const QString& title) {
    // The title is compared exactly and untrimmed, so a title with an extra space falls through to
    // 64, the picture that "全部媒体" has too.
    if (title == QStringLiteral("对阵信息")) return 71;
    if (title == QStringLiteral("欧洲赔率")) return 68;
    if (title == QStringLiteral("网友投票")) return 72;
    if (title == QStringLiteral("开奖结果")) return 67;
    return 64;
}

// Used for the separators that BuildMainMenu adds in code; the table rows spell out their own "-".
const QString kSep = QStringLiteral("-");

// Shortcut texts beside the captions. They are display text only: a key does what the
// hotkey table says. Only texts that name a binding which runs the item's own command are
// shown; "导入(&I)..." (Ctrl+I), "导出(&E)..." (Ctrl+E, which opens the comparison-condition
// batch), "批量足彩复式分解(Corvel)" (Ctrl+5, which opens the batch sort), "媒体定制选取(Corvel)"
// (Ctrl+7) name keys that do something else or nothing, so they show none.
constexpr const char16_t* kNoKey = nullptr;

// Row order is menu order, and a change of depth opens or closes a sub-menu. Some keys are
// referred to elsewhere and must be renamed together with their users: "JobAdd" in BuildMainMenu,
// "BasicOddsCopy" in SetOddsCopyCaption, and "AutoSaveByName", "BasicOddsCopy" and "Oskett_Filter"
// in ToolbarDropDowns.
const Row kMainMenu[] = {
    {0, u"文件(&F)", "mnuFileTOP", kNoKey, -1},
    {1, u"导入(&I)...", "Import", kNoKey, 12},
    {1, u"导入文件夹...", "ImportFolder", kNoKey, 12},
    {1, u"导出(&E)...", "Export", kNoKey, 13},
    {1, u"导出为超级媒体/超级对比方案...", "ExportZsmZcp", kNoKey, 103},
    {1, u"分歧媒体/相同媒体...", "Diff_Same", kNoKey, 104},
    {1, u"-", "mnuFileSeperator0", kNoKey, -1},
    {1, u"导入赔率...", "ImportOdds", kNoKey, 100},
    {1, u"导入赔率并保存...", "ImportSaveOdds", kNoKey, 101},
    {1, u"-", "mnuFileSeperator1", kNoKey, -1},
    {1, u"分类保存", "AutoSaveClassified", kNoKey, 28},
    {2, u"按媒体名称", "AutoSaveByName", kNoKey, 28},
    {2, u"按复式注数", "AutoSaveByCount", kNoKey, 28},
    {2, u"按期望命中", "AutoSaveByExpect", kNoKey, 28},
    {2, u"按冷热指数", "AutoSaveByDegree", kNoKey, 28},
    {2, u"按首选个数", "AutoSaveBySla", kNoKey, 28},
    {2, u"按次选个数", "AutoSaveBySlb", kNoKey, 28},
    {2, u"按末选个数", "AutoSaveBySlc", kNoKey, 28},
    {2, u"按胜局个数", "AutoSaveByT3", kNoKey, 28},
    {2, u"按平局个数", "AutoSaveByT1", kNoKey, 28},
    {2, u"按负局个数", "AutoSaveByT0", kNoKey, 28},
    {2, u"按实中场次", "AutoSaveByHits", kNoKey, 28},
    {2, u"按胜平负码型", "AutoSaveBy310", kNoKey, 28},
    {2, u"按首次末码型", "AutoSaveByABC", kNoKey, 28},
    {2, u"按选择场次", "AutoSaveByGames", kNoKey, 28},
    {2, u"按序号奇偶", "AutoSaveByOddEven", kNoKey, 28},
    {1, u"-", "mnuFileSeperator2", kNoKey, -1},
    {1, u"分组保存(&G)...", "MediaGroup", kNoKey, 80},
    {1, u"分组保存专业版...", "MediaGroupPro", kNoKey, 80},
    {1, u"-", "mnuFileSeperatorGroup", kNoKey, -1},
    {1, u"退出(&X)", "Exit", kNoKey, 19},

    {0, u"媒体(&M)", "mnuMediaTOP", kNoKey, -1},
    {1, u"媒体对奖...", "HitsCheck", kNoKey, 58},
    {1, u"同对同错...", "SimuHits", kNoKey, 102},
    {1, u"-", "mnuMediaSeperator1", kNoKey, -1},
    {1, u"覆盖统计", "Stat-Cover", kNoKey, 31},
    {1, u"注码分布", "Stat-Distribute", kNoKey, 27},
    {1, u"-", "mnuMediaSeperator2", kNoKey, -1},
    {1, u"媒体过滤", "MediaFilter", kNoKey, 84},
    {1, u"媒体排序", "MediaRange", kNoKey, 52},
    {1, u"媒体反转", "MediaReverseCorvel", kNoKey, 105},
    {1, u"媒体批量单注过滤/离散化", "MediaFilterB", kNoKey, 84},
    {1, u"-", "mnuBasicSeperatorX", kNoKey, -1},
    {1, u"恢复标记为×的媒体", "Restore", kNoKey, 17},
    {1, u"-", "mnuMediaSeperator3", kNoKey, -1},
    {1, u"清除标记为×的媒体", "ClearKilled", kNoKey, 34},
    {1, u"清除选定媒体", "ClearSelected", kNoKey, 36},
    {1, u"清除全部媒体", "ClearAll", kNoKey, 33},

    {0, u"任务(&J)", "mnuJobTOP", kNoKey, -1},
    {1, u"启动任务", "JobStart", kNoKey, 39},
    {1, u"停止任务", "JobStop", kNoKey, 40},
    {1, u"-", "mnuJobSeperator1", kNoKey, -1},
    {1, u"启动全部任务", "JobStartAll", kNoKey, -1},
    {1, u"停止全部任务", "JobStopAll", kNoKey, -1},
    {1, u"-", "mnuJobSeperator2", kNoKey, -1},
    {1, u"删除选定任务", "JobDeleteSelected", kNoKey, 36},
    {1, u"清除全部任务", "JobDeleteAll", kNoKey, 33},
    {1, u"-", "mnuJobSeperator3", kNoKey, -1},
    {1, u"开始采集", "JobAdd", kNoKey, 38},  // its items come from the task groups

    {0, u"工具(&T)", "mnuToolsTOP", kNoKey, -1},
    {1, u"复制赔率数据", "BasicOddsCopy", kNoKey, 68},
    {1, u"复制网友投票", "BasicVoteCopy", kNoKey, 70},
    {1, u"复制分布比例", "BasicDistCopy", kNoKey, 69},
    {1, u"-", "mnuBasicSeperator1", kNoKey, -1},
    {1, u"生成Kelvara基本信息文件", "BasicFactory", kNoKey, 66},
    {1, u"-", "mnuBasicSeperator2", kNoKey, -1},
    {1, u"足彩赔率数据批量导入...", "OddsImportBat", kNoKey, 66},
    {1, u"足彩赔率数据批量导出...", "OddsExportBat", kNoKey, 66},
    {1, u"-", "mnuBasicSeperator2X", kNoKey, -1},
    {1, u"智能媒体生成", "Intelligence", kNoKey, 77},
    {1, u"映射媒体生成", "MediaMapX", kNoKey, 95},
    {1, u"冷热温媒体生成", "LRW", kNoKey, 95},
    {1, u"-", "mnuBasicSeperator3", kNoKey, -1},
    {1, u"批量媒体对比条件生成", "ZcpBat", kNoKey, 96},
    {1, u"-", "mnuBasicSeperator_Zcp", kNoKey, -1},
    {1, u"批量注码分布比例生成", "Dist2Excel", kNoKey, 96},
    {1, u"-", "mnuBasicSeperator_Dist", kNoKey, -1},
    {1, u"媒体复式匹配", "MediaMatch", kNoKey, 78},
    {1, u"媒体批量替换", "MediaReplace", kNoKey, 79},
    {1, u"批量复式→单注集", "MediaReverse", kNoKey, 98},
    {1, u"批量格式转换", "MediaConvert", kNoKey, 85},
    {1, u"-", "mnuBasicSeperator8", kNoKey, -1},
    {1, u"媒体拆分与覆盖(Nandrik)", "Nandrik_Cover", kNoKey, 99},
    {1, u"-", "mnuBasicSeperator9", kNoKey, -1},
    {1, u"批量任选N场智能媒体生成", "IntBat9", kNoKey, 95},
    {1, u"-", "mnuBasicSeperatorProb2IntMedia", kNoKey, -1},
    {1, u"批量注码分布→智能媒体", "Prob2IntMedia", kNoKey, 99},
    {1, u"-", "mnuBasicSeperatorExt", kNoKey, -1},
    {1, u"足彩单注批量扩展", "CorvelExtend", kNoKey, 95},
    {1, u"-", "mnuBasicSeperatorFilterBat", kNoKey, -1},
    {1, u"批量足彩媒体过滤", "FilterBat", kNoKey, 99},
    {1, u"-", "mnuBasicSeperatorSortSelect", kNoKey, -1},
    {1, u"媒体排序选取专业版", "MediaSortSelect", kNoKey, 95},
    {1, u"-", "mnuBasicSeperatorCombo2Stakes", kNoKey, -1},
    {1, u"批量媒体覆盖与拆分", "Tamberl_Combo2Stakes", kNoKey, 95},
    {1, u"-", "mnuWord2Media", kNoKey, -1},
    {1, u"Word => 媒体", "Word2Media", u"Ctrl+W", 108},

    {0, u"定制(&T)", "mnuCustomTOP", kNoKey, -1},
    {1, u"内测媒体工具", "Oskett2688", kNoKey, 95},
    {2, u"媒体筛选", "Oskett_Filter", kNoKey, 96},
    {2, u"-", "Oskett_Seperator_1", kNoKey, -1},
    {2, u"批量智能媒体生成", "Oskett_IntBat", kNoKey, 96},
    {2, u"-", "Oskett_Seperator_2", kNoKey, -1},
    {2, u"批量分类媒体生成", "Oskett_LrwBat", kNoKey, 96},
    {2, u"-", "Oskett_Seperator_3", kNoKey, -1},
    {2, u"批量固定媒体筛选", "Oskett_SelectFix", kNoKey, 96},
    {2, u"-", "Oskett_Seperator_4", kNoKey, -1},
    {2, u"批量分期媒体筛选", "Oskett_SelectIsu", kNoKey, 96},
    {2, u"-", "Oskett_Seperator_5", kNoKey, -1},
    {2, u"批量复式拆转单注", "Oskett_Combo2Stakes", kNoKey, 96},
    {2, u"-", "Oskett_Seperator_6", kNoKey, -1},
    {2, u"批量任N场智能媒体生成", "Oskett_IntRx", kNoKey, 96},
    {2, u"-", "Oskett_Seperator_7", kNoKey, -1},
    {2, u"批量注码分布→智能媒体", "Oskett_Prob2Int", kNoKey, 96},
    {1, u"-", "mnuBasicSeperatorFennory", kNoKey, -1},
    {1, u"足彩批量媒体处理...", "MediaBatch", kNoKey, 95},
    {1, u"媒体分组保存定制版...", "MediaGroupCustom", kNoKey, 98},
    {1, u"-", "mnuBasicSeperatorFilterCorvel", kNoKey, -1},
    {1, u"批量连续命中过滤(Corvel)", "CorvelFilterCtn", u"Ctrl+3", 99},
    {1, u"批量媒体过滤选取(Corvel)", "FilterCorvel", kNoKey, 99},
    {1, u"批量媒体定制统计(Corvel)", "StatCorvel", kNoKey, 99},
    {1, u"批量足彩单注合并(Corvel)", "CorvelMerge", kNoKey, 99},
    {1, u"批量足彩媒体替换(Corvel)", "CorvelReplace", kNoKey, 99},
    {1, u"批量媒体格式转换(Corvel)", "CorvelConvert", kNoKey, 99},
    {1, u"批量复式→单注集(Corvel)", "CorvelReverse", kNoKey, 99},
    {1, u"批量二等单注输出(Corvel)", "CorvelSecond", kNoKey, 99},
    {1, u"赔率顺序场次匹配(Corvel)", "CorvelIssueMatch", kNoKey, 99},
    {1, u"批量足彩复式分解(Corvel)", "CorvelDecompose", kNoKey, 99},
    {1, u"9转5单注媒体生成(Corvel)", "Corvel925", kNoKey, 99},
    {1, u"批量N转5单注生成(Corvel)", "Corvel925N", kNoKey, 99},
    {1, u"期望值对比过滤(Corvel)", "CorvelExpectFilter", kNoKey, 99},
    {1, u"媒体定制选取(Corvel)", "CorvelSelect", kNoKey, 99},
    {1, u"-", "mnuBasicSeperatorFilterHarnel", kNoKey, -1},
    {1, u"足彩奖金预测", "AwardHarnel", kNoKey, 106},
    {1, u"批量智能媒体生成", "IntHarnel", kNoKey, 98},
    {1, u"批量足彩媒体过滤", "FilterHarnel", kNoKey, 99},
    {1, u"-", "mnuBasicSeperatorOmbrastCover", kNoKey, -1},
    {1, u"足彩定制覆盖工具(Ombrast)", "OmbrastCover", kNoKey, 99},
    {1, u"足彩批量媒体映射(Ombrast)", "OmbrastMapX", kNoKey, 99},
    {1, u"-", "mnuBasicSeperatorQuibrel", kNoKey, -1},
    {1, u"批量单注智能媒体生成(Quibrel)", "IntQuibrel", kNoKey, 98},
    {1, u"-", "mnuBasicSeperatorTessup", kNoKey, -1},
    {1, u"批量智能媒体生成(Gorsk)", "IntGorsk", kNoKey, 98},
    {1, u"批量任n场智能媒体生成", "IntDornhal", kNoKey, 98},
    {1, u"批量智能媒体生成(Tessup)", "IntTessup", kNoKey, 99},
    {1, u"-", "mnuBasicSeperatorIntQuessa", kNoKey, -1},
    {1, u"批量智能媒体生成与筛选(Quessa)", "IntQuessa", kNoKey, 99},
    {1, u"-", "mnuBasicSeperator_Wenlorn", kNoKey, -1},
    {1, u"Wenlorn媒体处理工具", "Wenlorn", kNoKey, 98},
    {1, u"-", "mnuBasicSeperatorWenlornClass", kNoKey, -1},
    {1, u"批量媒体分类处理", "WenlornClass", kNoKey, 99},
    {1, u"-", "mnuBasicSeperatorDisperseBat", kNoKey, -1},
    {1, u"批量足彩媒体处理(Harvolt)", "DisperseBat", kNoKey, 99},
    {1, u"批量智能媒体生成(Harvolt)", "IntBatX", kNoKey, 95},
    {1, u"-", "mnuBasicSeperatorNandrik", kNoKey, -1},
    {1, u"媒体对比离散化(Nandrik)", "Nandrik_Disperse", kNoKey, 95},
    {1, u"-", "mnuBasicSeperatorIntBatD", kNoKey, -1},
    {1, u"批量任N场智能媒体生成", "IntBatD", kNoKey, 99},
    {1, u"-", "mnuBasicSeperatorVelsprin", kNoKey, -1},
    {1, u"批量媒体排序与统计", "Velsprin", kNoKey, 95},
    {1, u"-", "mnuBasicSeperator6", kNoKey, -1},
    {1, u"媒体定制转换", "MediaConvertPevrel", kNoKey, 83},
    {1, u"足彩定制分类", "MediaPrelund", kNoKey, 94},
    {1, u"-", "mnuBasicSeperator7", kNoKey, -1},
    {1, u"媒体场次置换", "MediaExchange", kNoKey, 98},
    {1, u"-", "mnuBasicSeperator8", kNoKey, -1},
    {1, u"单注集组合媒体生成", "Stake2MediaX", kNoKey, 98},

    {0, u"帮助(&H)", "mnuHelpTOP", kNoKey, -1},
    {1, u"帮助文本", "HelpChm", u"F1", 62},
    {1, u"-", "mnuHelpSeperator1", kNoKey, -1},
    {1, u"访问网站", "HelpHomePage", kNoKey, 23},
    {1, u"-", "mnuHelpSeperator3", kNoKey, -1},
    {1, u"关于Quarnelby(&A)", "HelpAbout", kNoKey, 18},
};

// A flat list, all at depth 0. "HitsCheck" is also a key in the main and media menus under another
// caption, so the key alone doesn't tell which of these items was chosen.
const Row kTreePopup[] = {
    {0, u"立即采集(&D)", "Download", kNoKey, 38}, {0, u"添加到任务队列(&A)", "Add", kNoKey, 54},
    {0, u"-", "Seperator1", kNoKey, -1},          {0, u"访问网站首页(&H)", "VisitHome", kNoKey, 25},
    {0, u"-", "Seperator2", kNoKey, -1},          {0, u"导出媒体覆盖集合(&E)", "StakeExport", kNoKey, 51},
    {0, u"-", "Seperator3", kNoKey, -1},          {0, u"媒体覆盖集合对奖(&C)", "HitsCheck", kNoKey, 58},
};

// The "离散化" items are added by the builder ("N-1" "Disperse-1" to "N-13" "Disperse-13").
const Row kMediaPopup[] = {
    {0, u"导入(&I)...", "Import", kNoKey, 12},
    {0, u"导入文件夹...", "ImportFolder", kNoKey, 12},
    {0, u"导出(&E)...", "Export", kNoKey, 13},
    {0, u"导出为超级媒体/超级对比方案...\t", "ExportZsmZcp", kNoKey, 103},
    {0, u"-", nullptr, kNoKey, -1},
    {0, u"分组保存(&G)...", "MediaGroup", kNoKey, 80},
    {0, u"分组保存专业版...", "MediaGroupPro", kNoKey, 80},
    {0, u"-", nullptr, kNoKey, -1},
    {0, u"智能媒体生成", "Intelligence", kNoKey, 77},
    {0, u"映射媒体生成", "MediaMapX", kNoKey, 95},
    {0, u"-", nullptr, kNoKey, -1},
    {0, u"媒体复式匹配", "MediaMatch", kNoKey, 78},
    {0, u"批量媒体替换", "MediaReplace", kNoKey, 79},
    {0, u"批量格式转换", "MediaConvert", kNoKey, 85},
    {0, u"-", nullptr, kNoKey, -1},
    {0, u"复制媒体复式", "MediaComboCopy", kNoKey, 14},
    {0, u"-", nullptr, kNoKey, -1},
    {0, u"分类保存", "AutoSaveClassified", kNoKey, 28},
    {1, u"按媒体名称", "AutoSaveByName", kNoKey, 28},
    {1, u"按复式注数", "AutoSaveByCount", kNoKey, 28},
    {1, u"按期望命中", "AutoSaveByExpect", kNoKey, 28},
    {1, u"按冷热指数", "AutoSaveByDegree", kNoKey, 28},
    {1, u"按首选个数", "AutoSaveBySla", kNoKey, 28},
    {1, u"按次选个数", "AutoSaveBySlb", kNoKey, 28},
    {1, u"按末选个数", "AutoSaveBySlc", kNoKey, 28},
    {1, u"按胜局个数", "AutoSaveByT3", kNoKey, 28},
    {1, u"按平局个数", "AutoSaveByT1", kNoKey, 28},
    {1, u"按负局个数", "AutoSaveByT0", kNoKey, 28},
    {1, u"按实中场次", "AutoSaveByHits", kNoKey, 28},
    {1, u"按胜平负码型", "AutoSaveBy310", kNoKey, 28},
    {1, u"按首次末码型", "AutoSaveByABC", kNoKey, 28},
    {1, u"按选择场次", "AutoSaveByGames", kNoKey, 28},
    {1, u"按序号奇偶", "AutoSaveByOddEven", kNoKey, 28},
    {0, u"-", nullptr, kNoKey, -1},
    {0, u"刷新显示", "Refresh", kNoKey, 21},
    {0, u"-", nullptr, kNoKey, -1},
    {0, u"媒体对奖...", "HitsCheck", kNoKey, 58},
    {0, u"-", nullptr, kNoKey, -1},
    {0, u"覆盖统计", "Stat-Cover", kNoKey, 31},
    {0, u"注码分布", "Stat-Distribute", kNoKey, 27},
    {0, u"-", nullptr, kNoKey, -1},
    {0, u"唯一化", "Exclude", kNoKey, 29},
    {1, u"媒体唯一化", "ExcludeMedia", kNoKey, 29},
    {1, u"复式唯一化", "ExcludeCombo", kNoKey, 29},
    {0, u"-", nullptr, kNoKey, -1},
    {0, u"离散化", "Disperse", kNoKey, 86},
    {0, u"-", nullptr, kNoKey, -1},
    {0, u"媒体过滤", "MediaFilter", kNoKey, 84},
    {0, u"媒体排序", "MediaRange", kNoKey, 52},
    {0, u"-", nullptr, kNoKey, -1},
    {0, u"定制媒体处理...", "Custom", kNoKey, 90},
    {1, u"媒体反转", "MediaReverseCorvel", kNoKey, 105},
    {1, u"-", nullptr, kNoKey, -1},
    {1, u"复式→单注集", "MediaReverse", kNoKey, 98},
    {1, u"-", nullptr, kNoKey, -1},
    {1, u"同对同错...", "SimuHits", kNoKey, 102},
    {1, u"分歧媒体/相同媒体...\t", "Diff_Same", kNoKey, 104},
    {1, u"-", nullptr, kNoKey, -1},
    {1, u"Corvel分类", "CorvelClassified", kNoKey, 90},
    {1, u"-", nullptr, kNoKey, -1},
    {1, u"冷热温媒体生成", "LRW", kNoKey, 95},
    {1, u"-", nullptr, kNoKey, -1},
    {1, u"Tromsel媒体处理", "MediaTromselFilter", kNoKey, 91},
    {1, u"Tromsel超级对比", "MediaTromselNew", kNoKey, 93},
    {1, u"-", nullptr, kNoKey, -1},
    {1, u"Ombrast媒体命中统计", "MediaOmbrast", kNoKey, 92},
    {1, u"-", nullptr, kNoKey, -1},
    {1, u"媒体批量单注过滤/离散化", "MediaFilterB", kNoKey, 84},
    {0, u"-", nullptr, kNoKey, -1},
    {0, u"仅保留14场媒体", "MediaOnly14", kNoKey, 87},
    {0, u"仅保留任9场媒体", "MediaOnly9", kNoKey, 88},
    {0, u"仅保留特定场次的媒体", "MediaOnlyX", kNoKey, 89},
    {0, u"-", nullptr, kNoKey, -1},
    {0, u"恢复标记为×的媒体", "Restore", kNoKey, 17},
    {0, u"-", nullptr, kNoKey, -1},
    {0, u"清除标记为×的媒体", "ClearKilled", kNoKey, 34},
    {0, u"清除选定媒体", "ClearSelected", kNoKey, 36},
    {0, u"清除全部媒体", "ClearAll", kNoKey, 33},
};

// Repeats the keys and pictures of the main menu's task commands, so a change to one of those
// commands has to be made in both tables. The separators have no key and can't be looked up one by
// one.
const Row kJobPopup[] = {
    {0, u"启动任务", "JobStart", kNoKey, 39},
    {0, u"停止任务", "JobStop", kNoKey, 40},
    {0, u"-", nullptr, kNoKey, -1},
    {0, u"启动全部任务", "JobStartAll", kNoKey, -1},
    {0, u"停止全部任务", "JobStopAll", kNoKey, -1},
    {0, u"-", nullptr, kNoKey, -1},
    {0, u"删除选定任务", "JobDeleteSelected", kNoKey, 36},
    {0, u"清除全部任务", "JobDeleteAll", kNoKey, 33},
};

// Carries "BasicOddsCopy" like the main menu, so SetOddsCopyCaption works on this popup as well
// and has to be called for each of the two menus.
const Row kBasicPopup[] = {
    {0, u"导入赔率...", "ImportOdds", kNoKey, 100},
    {0, u"导入赔率并保存...", "ImportSaveOdds", kNoKey, 101},
    {0, u"-", nullptr, kNoKey, -1},
    {0, u"复制赔率数据", "BasicOddsCopy", kNoKey, 68},
    {0, u"复制网友投票", "BasicVoteCopy", kNoKey, 70},
    {0, u"复制分布比例", "BasicDistCopy", kNoKey, 69},
    {0, u"-", nullptr, kNoKey, -1},
    {0, u"生成Kelvara基本信息文件", "BasicFactory", kNoKey, 66},
    {0, u"-", nullptr, kNoKey, -1},
    {0, u"智能媒体生成", "Intelligence", kNoKey, 77},
    {0, u"-", nullptr, kNoKey, -1},
    {0, u"媒体复式匹配", "MediaMatch", kNoKey, 78},
    {0, u"-", nullptr, kNoKey, -1},
    {0, u"批量媒体替换", "MediaReplace", kNoKey, 79},
    {0, u"-", nullptr, kNoKey, -1},
    {0, u"批量格式转换", "MediaConvert", kNoKey, 85},
};

// Null gives a null QString, which is how toolbar separators end up without caption and tip.
// Otherwise the text is read up to its terminating zero, since no length is passed.
QString text(const char16_t* s) { return s ? QString::fromUtf16(s) : QString(); }

// Fills in what the built items have in common: no help text, unchecked, enabled. Returns the new
// item's index, for use as the parent of later items.
int32_t addItem(KeyedMenu& m, const QString& caption, int32_t data, int32_t parent, int32_t picture,
                const QString& key) {
    return m.Add(caption, QString(), data, parent, picture, false, true, key);
}

// Adds the rows in order; `after(key, index)` may add items right after a row.
template <size_t N, typename After>
void addRows(KeyedMenu& m, const Row (&rows)[N], After after) {
    // Slot d holds the parent for a row of depth d. Slot 0 stays 0, the top level, for the whole
    // run; the others are overwritten as rows go by.
    int32_t parents[4] = {0, 0, 0, 0};  // the parent of each depth
    for (const Row& r : rows) {
        QString caption = text(r.caption);
        // Joins caption and shortcut in the form that CaptionText and ShortcutText take apart
        // again, for instance "帮助文本\tF1".
        if (r.shortcut) caption += QLatin1Char('\t') + text(r.shortcut);
        const QString key = r.key ? QString::fromLatin1(r.key) : QString();
        // Item data is 0 for every table row; nonzero data is given to the task items that
        // BuildMainMenu adds.
        const int32_t idx = addItem(m, caption, 0, parents[r.depth], r.picture, key);
        // Makes this row the parent of deeper rows that follow. In an empty menu "分类保存" becomes
        // item 11 and goes into parents[2], so the next row, "按媒体名称" at depth 2, is item 12 with
        // parent 11. Deeper slots aren't cleared, which is why a row must not skip a level. The
        // test keeps a row of depth 3 from writing past the array.
        if (r.depth + 1 < 4) parents[r.depth + 1] = idx;
        // Runs before the next row is added, so items added here get the indices right behind this
        // row. They bypass the parents array and leave the placing of later rows unchanged.
        after(key, idx);
    }
}

}  // namespace

// Appends to the menu without clearing it, as the other builders do; a rebuild needs an empty
// KeyedMenu, or the items appear twice. The first list in groups holds the basic-data tasks and
// the second the media tasks, as positions in taskTitles; further lists are ignored.
void BuildMainMenu(KeyedMenu& menu, const TaskGroupLists& groups, const QStringList& taskTitles) {
    addRows(menu, kMainMenu, [&](const QString& key, int32_t idx) {
        // The callback runs for every row, but tasks belong under "开始采集" alone. Its sub-menu
        // becomes: all media, separator, basic-data tasks, separator, media tasks, separator.
        if (key != QStringLiteral("JobAdd")) return;
        // This key exists once the menu has been built, not in the table; the toolbar's "开始采集"
        // drop-down refers to it.
        addItem(menu, QStringLiteral("全部媒体"), kTaskListData + 1, idx, 64, QStringLiteral("Job-All"));
        addItem(menu, kSep, 0, idx, -1, QStringLiteral("mnuJobSeperator3"));
        // Stands in for a group that wasn't supplied, so both loops can run unconditionally and
        // simply add nothing. Being static, it outlives the references bound to it.
        static const std::vector<int32_t> none;
        const std::vector<int32_t>& basic = groups.size() > 0 ? groups[0] : none;
        const std::vector<int32_t>& mediaTasks = groups.size() > 1 ? groups[1] : none;
        for (const int32_t t : basic) {
            // value() returns an empty string for a position outside the list, so a stale task
            // number is skipped by the next check and doesn't cause an access out of range.
            const QString title = taskTitles.value(t);
            if (title.trimmed().isEmpty()) continue;  // a task without a title is no item
            // The data carries the task number as an offset: task 5 gets kTaskItemData + 5, and
            // subtracting the base gives 5 back. Two basic tasks with one title share a key, and
            // IndexForKey would find the first, so the data is what identifies the task.
            addItem(menu, title, kTaskItemData + t, idx, taskPicture(title), QStringLiteral("Job-") + title);
        }
        // Added even when no basic task had a title, so the separators don't depend on the task
        // lists.
        addItem(menu, kSep, 0, idx, -1, QStringLiteral("mnuJobSeperator5"));
        // Media tasks get a key prefix of their own, so a media task and a basic-data task of the
        // same title keep apart keys; the commands go by the item data, not by the key.
        for (const int32_t t : mediaTasks) {
            const QString title = taskTitles.value(t);
            if (title.trimmed().isEmpty()) continue;
            // Same data base as for the basic tasks, so the number alone leads back to the title.
            // For the title "开奖结果" the keys are "Job-开奖结果" in the first group and "Job-Spec-开奖结果"
            // here.
            addItem(menu, title, kTaskItemData + t, idx, taskPicture(title),
                    QStringLiteral("Job-Spec-") + title);
        }
        addItem(menu, kSep, 0, idx, -1, QStringLiteral("mnuJobSeperator4"));
    });
}

void BuildTreePopup(KeyedMenu& menu) {
    // The table is complete in itself, so the callback does nothing.
    addRows(menu, kTreePopup, [](const QString&, int32_t) {});
}

void BuildMediaPopup(KeyedMenu& menu) {
    addRows(menu, kMediaPopup, [&](const QString& key, int32_t idx) {
        // The "离散化" row has no deeper rows in the table; its children are attached here, with idx
        // as their parent.
        if (key != QStringLiteral("Disperse")) return;
        // The thirteen items take the indices idx + 1 to idx + 13, and the separator that follows
        // in the table gets idx + 14. Their data is 0, so the number n can be read only from the
        // caption or the key.
        for (int n = 1; n <= 13; ++n)
            addItem(menu, QStringLiteral("N-%1").arg(n), 0, idx, 86, QStringLiteral("Disperse-%1").arg(n));
    });
}

void BuildJobPopup(KeyedMenu& menu) {
    addRows(menu, kJobPopup, [](const QString&, int32_t) {});
}

void BuildBasicPopup(KeyedMenu& menu) {
    addRows(menu, kBasicPopup, [](const QString&, int32_t) {});
}

// View 1 selects the win-rate wording; any other value gives the odds wording, which has to match
// the text in the main and basic tables so that switching back restores the original caption.
QString OddsCopyCaption(int oddsView) {
    return oddsView == 1 ? QStringLiteral("复制胜率数据") : QStringLiteral("复制赔率数据");
}

void SetOddsCopyCaption(KeyedMenu& menu, int oddsView) {
    // Tree, media and job popups have no such item; the lookup then returns 0 and the menu stays
    // as it is. Replacing the whole caption loses nothing here, because this row has no shortcut
    // text.
    const int32_t idx = menu.IndexForKey(QStringLiteral("BasicOddsCopy"));
    if (idx > 0) menu.SetCaption(idx, OddsCopyCaption(oddsView));
}

// ---- toolbar ------------------------------------------------------------------------------

const std::vector<ToolbarPosition>& ToolbarPositions() {
    using S = ToolStyle;
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. C++ guarantees that the initialiser runs once, even with several threads calling.
    static const std::vector<ToolbarPosition> t = [] {
        struct R {
            // nullptr doesn't by itself mean a separator: the "对奖" button has no key either, and
            // some separators do have one. Tell them apart by style.
            const char* key;
            const char16_t* caption;
            const char16_t* tip;
            S style;
        };
        // The place in this array becomes the button's index. Inserting or removing a row shifts
        // the later ones, and the numbers in ToolbarDropDowns must be shifted with them.
        const R rows[] = {
            {"Open", u"导入", u"导入媒体文件", S::Button},
            {"Save", u"导出", u"导出媒体·格式转换", S::Button},
            {nullptr, nullptr, nullptr, S::Separator},
            {"Classified", u"分类保存", u"分类保存媒体", S::DropDown},
            {nullptr, nullptr, nullptr, S::Separator},
            {"MediaFilter", u"过滤", u"媒体过滤", S::Button},
            {"MediaRange", u"排序", u"媒体排序", S::Button},
            {"Exclude", u"唯一化", u"媒体唯一化", S::DropDown},
            {"Disperse", u"离散化", u"离散化", S::DropDown},
            {nullptr, nullptr, nullptr, S::Separator},
            {"Cover", u"覆盖", u"覆盖统计", S::Button},
            {"Distribute", u"分布", u"注码分布", S::Button},
            {nullptr, u"对奖", u"媒体对奖", S::Button},
            {nullptr, nullptr, nullptr, S::Separator},
            {"Insert", u"开始采集", u"添加任务", S::DropDown},
            {"Start", u"启动", u"启动选定的任务", S::Button},
            {"Stop", u"停止", u"停止选定的任务", S::Button},
            {nullptr, nullptr, nullptr, S::Separator},
            {"Tools", u"工具", u"工具", S::DropDown},
            {nullptr, nullptr, nullptr, S::Separator},
            {"Exit", u"退出", u"退出软件", S::Button},
            {nullptr, nullptr, nullptr, S::Separator},
            {"Toto14_Db", u"14→Db", u"14场媒体入库", S::Button},
            {"Separator_Toto14", nullptr, nullptr, S::Separator},
            {"Any9_Db", u"R9→Db", u"任9场媒体入库", S::Button},
            {"Separator_Any9", nullptr, nullptr, S::Separator},
            {"NandrikFilter", u"Nandrik", u"Nandrik定制过滤", S::Button},
            {"Separator_NandrikFilter", nullptr, nullptr, S::Separator},
            {"VostridDCStat", u"命中统计", u"媒体定制统计", S::Button},
            {"Separator_VostridDCStat", nullptr, nullptr, S::Separator},
            {"MediaAveStat", u"平均命中", u"媒体平均命中统计", S::Button},
            {"Separator_MediaAveStat", nullptr, nullptr, S::Separator},
            {"MediaScenery", u"Tromsel足彩", u"310Tromsel足彩", S::Button},
            {"Separator_MediaScenery", nullptr, nullptr, S::Separator},
            {"MediaOskett", u"内测工具", u"Oskett2688", S::DropDown},
            {"Separator_MediaOskett", nullptr, nullptr, S::Separator},
            {"Sort_Up", u"升序", u"正组合", S::Button},
            {"Sort_Down", u"降序", u"反组合", S::Button},
            {"Separator_Sort", nullptr, nullptr, S::Separator},
        };
        std::vector<ToolbarPosition> v;
        // Counts from 0 and includes separators, unlike the one-based menu indices. "Open" is 0,
        // "Save" 1, the separator 2 and "Classified" 3.
        int i = 0;
        for (const R& r : rows)
            v.push_back(
                {i++, r.key ? QString::fromLatin1(r.key) : QString(), text(r.caption), text(r.tip), r.style});
        return v;
    }();
    return t;
}

const std::vector<DropDownLevel>& ToolbarDropDowns() {
    // Ties a toolbar position to a menu level: the key names the first item of the sub-menu in
    // question, not the sub-menu's own entry. Position 3, "分类保存", points to "AutoSaveByName", the
    // first child of "AutoSaveClassified". "Disperse-1" and "Job-All" come from the builders'
    // callbacks, so these keys can be found only after the menu concerned has been built.
    static const std::vector<DropDownLevel> t = {
        {3, MenuId::Main, QStringLiteral("AutoSaveByName")},
        {7, MenuId::Media, QStringLiteral("ExcludeMedia")},
        {8, MenuId::Media, QStringLiteral("Disperse-1")},
        {14, MenuId::Main, QStringLiteral("Job-All")},
        {18, MenuId::Main, QStringLiteral("BasicOddsCopy")},
        {34, MenuId::Main, QStringLiteral("Oskett_Filter")},
    };
    return t;
}

// The pointer refers to an element of the static table, so it stays valid and must not be deleted.
// Position 14 yields the "Job-All" entry; position 5, a plain button, yields nullptr, which
// callers have to check for.
const DropDownLevel* DropDownFor(int index) {
    for (const DropDownLevel& d : ToolbarDropDowns())
        if (d.index == index) return &d;
    return nullptr;
}

}  // namespace mainwin
