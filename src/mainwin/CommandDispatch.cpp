/*
 * Turns menu clicks, toolbar clicks and key events into calls on a host. Static tables give each
 * command a list of variants; Run takes the first that fits the held modifiers, and RunAction
 * checks the action's conditions before it opens a window, runs a named operation or hands over to
 * runLocal for a step made of several operations. Menu items are enabled from the same tables, so
 * what is offered and what runs have one source. The registry keeps operations by name, while the
 * dispatcher reaches operations only through its host. A missing or failing operation gives a
 * result with ok false.
 */
#include "mainwin/CommandDispatch.h"

#include <exception>

#include "platform/vb/VbNumeric.h"
#include "tools/kit/RunEndText.h"

namespace mainwin {

namespace {
// The result for an operation that is missing or threw. Only ok is set here; the other fields keep
// their defaults.
OpResult failed() {
    OpResult r;
    r.ok = false;
    return r;
}
}  // namespace

// ---- operations ----------------------------------------------------------------------------

OperationRegistry& OperationRegistry::instance() {
    // Built on the first call and shared by the whole process. C++ makes sure that this
    // construction happens once even between threads, but add, remove and run take no lock of
    // their own.
    static OperationRegistry r;
    return r;
}

void OperationRegistry::add(const QString& name, Operation op) { ops_.insert(name, std::move(op)); }

void OperationRegistry::remove(const QString& name) { ops_.remove(name); }

OpResult OperationRegistry::run(const QString& name, const OpArgs& args) const {
    const auto it = ops_.constFind(name);
    // A name that was never added and one added with an empty callable end alike in failed(). An
    // exception thrown by the operation itself passes through to the caller.
    if (it == ops_.constEnd() || !*it) return failed();
    return (*it)(args);
}

// ---- tables ----------------------------------------------------------------------------------

namespace {

// Bits of the modifier mask: Shift and Ctrl together give 3, all three keys give 7. The variants,
// the hotkey rows and ParseShortcut share these values, so they must agree with the mask the host
// reports.
constexpr int32_t kShift = 1, kCtrl = 2, kAlt = 4;

// What the operations and steps change of the shared state (windows change nothing by being
// opened: their runs hold what they use).
kit::Shared changesOf(Act act, const QString& target) {
    using kit::Shared;
    // Windows leave here with None, though media() can still add the working set to them
    // afterwards.
    if (act != Act::Op && act != Act::Local) return Shared::None;
    static const QHash<QString, Shared> table = {
        {QStringLiteral("ImportMediaFiles"), Shared::WorkingSet},
        {QStringLiteral("ImportMediaFolder"), Shared::WorkingSet},
        {QStringLiteral("WordImport"), Shared::WorkingSet},
        {QStringLiteral("ClearAll"), Shared::WorkingSet},
        // The thinning commands run on an empty set too (they say "…：0条。" then), so they
        // carry no media guard; a held set still refuses them before they run or ask.
        {QStringLiteral("DisperseMedia"), Shared::WorkingSet},
        {QStringLiteral("KeepMediaOfMatchCount"), Shared::WorkingSet},
        {QStringLiteral("SelectMediaByMatches"), Shared::WorkingSet},
        {QStringLiteral("ShowSameMatches"), Shared::WorkingSet},
        {QStringLiteral("CorvelSelectMedia"), Shared::WorkingSet},
        {QStringLiteral("ExpectFilterDialog"), Shared::WorkingSet},
        {QStringLiteral("ExpectFilterSaved"), Shared::WorkingSet},
        // The stake distribution is the table of the third expectation basis.
        {QStringLiteral("StatDistribute"), Shared::CurrentIssue},
        // The probability order kept is the current issue's (a run that holds the issue reads it).
        {QStringLiteral("ProbabilityPosition"), Shared::CurrentIssue},
        {QStringLiteral("GenerateIntMedia"), Shared::WorkingSet | Shared::DrawTable},
        {QStringLiteral("ImportOdds"), Shared::CurrentIssue | Shared::IssueTable},
        {QStringLiteral("StartMultiIssueCollection"), Shared::CurrentIssue | Shared::IssueTable},
        // Stopping clears the set and puts the user's issue back.
        {QStringLiteral("StopCollection"), Shared::WorkingSet | Shared::CurrentIssue},
        {QStringLiteral("RunMediaMatch"), Shared::WorkingSet | Shared::MatchTables},
        {QStringLiteral("OddsMatchStatistics"), Shared::CurrentIssue | Shared::MatchTables},
        {QStringLiteral("MediaToDatabase"), Shared::MediaDb},
    };
    // A name missing from the table counts as changing nothing, and RunAction then starts it
    // without asking whether the shared state is held. A new operation that alters shared state
    // therefore needs a row above, or media() where the working set is all it touches.
    return table.value(target, Shared::None);
}

// The base of the builders below. The changes are looked up by the target's name, so it must be
// spelled exactly as in the table of changesOf.
Action make(Act act, const char* target) {
    Action a;
    a.act = act;
    a.target = QString::fromLatin1(target);
    a.changes = changesOf(act, a.target);
    return a;
}
Action modal(const char* window) { return make(Act::Modal, window); }
Action owned(const char* window) { return make(Act::Owned, window); }
Action ownedIfClosed(const char* window) { return make(Act::OwnedIfClosed, window); }
// Both numbers go to the operation as they are, except that kArgCurrentIssue in arg stands for an
// index filled in when the action runs.
Action op(const char* name, int32_t arg = 0, int32_t arg2 = 0) {
    Action a = make(Act::Op, name);
    a.arg = arg;
    a.arg2 = arg2;
    return a;
}
Action local(const char* step) { return make(Act::Local, step); }
// A toolbar button's body that opens the menu its arrow opens.
Action dropDown(int32_t index) {
    // The button's position travels in arg, from where runLocal passes it to the host's
    // showDropDown.
    Action a = make(Act::Local, "DropDown");
    a.arg = index;
    return a;
}
// Stands in toolbar rows where a modifier has no command. RunAction answers it with NoCommandText,
// so the click does not fall through to the plain variant.
Action nothing() { return {}; }

// Demands at least one media and marks the working set as touched, also for a window, so RunAction
// refuses the action while the set is busy or held. The mark is added to the changes found by name
// and does not replace them.
Action media(Action a) {
    a.guard = Guard::Media;
    a.changes = a.changes | kit::Shared::WorkingSet;
    return a;
}
// Writes the same guard field as media(). An action can carry one guard only, so if both were
// applied the outer one would win.
Action issueAbove1(Action a) {
    a.guard = Guard::IssueAbove1;
    return a;
}
// The panel shows text1, the number n of the result, then text2: for n = 5, ExcludeDuplicates
// gives 排除媒体：5条。 This wrapper and then, found and saved all write the say field, so the last one
// applied decides.
Action count(Action a, const char16_t* before, const char16_t* after) {
    a.say = Say::Count;
    a.text1 = QString::fromUtf16(before);
    a.text2 = QString::fromUtf16(after);
    return a;
}
// Takes the texts from count() and overrides only the mode; a result of 0 then leaves the panel as
// it was.
Action countIfAny(Action a, const char16_t* before, const char16_t* after) {
    a = count(std::move(a), before, after);
    a.say = Say::CountIfAny;
    return a;
}
// The text is said whatever the result was. For a modal window it comes after showModal returns,
// and also when that call threw.
Action then(Action a, const char16_t* message) {
    a.say = Say::Text;
    a.text1 = QString::fromUtf16(message);
    return a;
}
// ok chooses between the two texts, but a message in the result takes the place of both.
Action found(Action a, const char16_t* yes, const char16_t* no) {
    a.say = Say::Found;
    a.text1 = QString::fromUtf16(yes);
    a.text2 = QString::fromUtf16(no);
    return a;
}
// No text is stored here because say() builds it from the media, stake and file counts of the
// result.
Action saved(Action a) {
    a.say = Say::Saved;
    return a;
}

// Fits whatever is held, so it has to stand last in a list; a variant placed after it could not be
// reached.
Variant plain(Action a) { return {When::Always, 0, std::move(a)}; }
// Further modifiers do not hinder the match: allOf(kShift) also accepts Ctrl+Shift. When two
// variants overlap, the one listed first wins, so combinations must stand before their single
// keys.
Variant allOf(int32_t mask, Action a) { return {When::AllOf, mask, std::move(a)}; }
// One modifier of the mask is enough: a mask of 3 accepts Shift, Ctrl or both, but not Alt alone.
Variant anyOf(int32_t mask, Action a) { return {When::AnyOf, mask, std::move(a)}; }
// Fits only while the host reports a running collection; otherwise Run goes on to the variants
// after it.
Variant whileCollecting(int32_t mask, Action a) { return {When::AllOfWhileCollecting, mask, std::move(a)}; }

Command cmd(const char* key, std::vector<Variant> v) { return {QString::fromLatin1(key), std::move(v)}; }
// A single action becomes one plain variant, so modifiers do not change which action runs, though
// an operation still receives them in its mask.
Command cmd(const char* key, Action a) { return cmd(key, std::vector<Variant>{plain(std::move(a))}); }

// Shared actions.
Action showMediaFilter() { return media(ownedIfClosed("frmFilter")); }
// Carries no media guard, unlike the media filter and the sort window, so it can be opened with no
// media loaded.
Action showTromselFilter() { return ownedIfClosed("frmTromselFilter"); }
Action showDaskeln() { return ownedIfClosed("frmDaskeln"); }
Action showGroupAve() { return owned("frmGroupAve"); }
Action showMediaSort() { return media(ownedIfClosed("frmSort")); }
Action showOddsMatchPro() { return then(modal("frmOddsMatchPro"), u"定制匹配专业版。"); }
Action showOddsMatchAve() { return then(modal("frmOddsMatchAve"), u"足彩媒体平均匹配。"); }
// Without a result of 14 codes the check says so instead of reporting itself done.
Action hitsCheck() {
    return media(found(op("MediaHitsCheck"), u"媒体对奖完毕。", u"尚未更新或输入开奖号码。"));
}
// The argument is 0 from the ImportOdds key and 1 from ImportSaveOdds; both report with the same
// two texts.
Action importOdds(int32_t save) {
    return found(op("ImportOdds", save), u"赔率数据导入完毕。", u"未检索到有效的赔率数据。");
}
// Stays silent when nothing was deleted. The media pop-up's ClearKilled uses count() instead and
// so reports a 0 too.
Action deleted(Action a) { return media(countIfAny(std::move(a), u"删除媒体：", u"条。")); }

// The fifteen classified saves and their class modes.
const char* const kClassifiedKeys[15] = {
    "AutoSaveByName", "AutoSaveByCount", "AutoSaveByExpect", "AutoSaveByDegree", "AutoSaveBySla",
    "AutoSaveBySlb",  "AutoSaveBySlc",   "AutoSaveByT3",     "AutoSaveByT1",     "AutoSaveByT0",
    "AutoSaveByHits", "AutoSaveBy310",   "AutoSaveByABC",    "AutoSaveByGames",  "AutoSaveByOddEven",
};
void addClassifiedSaves(std::vector<Command>& t) {
    // The position of a key in kClassifiedKeys is the mode handed to SaveClassified:
    // AutoSaveByName passes 0 and AutoSaveBy310 passes 11. Reordering the keys without the modes
    // would make them save by another class.
    for (int mode = 0; mode < 15; ++mode)
        t.push_back(cmd(kClassifiedKeys[mode], media(saved(op("SaveClassified", mode)))));
}

// "Intelligence" and "MediaMatch" of the menu bar and of the pop-up menus.
Command intelligence() {
    // GenerateIntMedia has no media guard and may start from an empty set, yet its entry in
    // changesOf still makes it give way while the working set is busy or held.
    return cmd("Intelligence", {allOf(kCtrl, modal("frmSkelvane")), plain(op("GenerateIntMedia"))});
}
// The order settles clicks with two modifiers: Shift is tested first, so Ctrl+Shift exports. The
// menu bar is built without the Alt variant, so there Alt alone starts the plain run. The Ctrl
// variant has no media guard, unlike the Shift and plain ones.
Command mediaMatch(bool withAlt) {
    std::vector<Variant> v = {allOf(kShift, media(op("ExportMediaMatch"))),
                              allOf(kCtrl, op("OddsMatchStatistics"))};
    if (withAlt) v.push_back(allOf(kAlt, showOddsMatchPro()));
    v.push_back(plain(media(op("RunMediaMatch"))));
    return cmd("MediaMatch", std::move(v));
}
// Shared by the menu bar and the job pop-up. JobStart and JobStop pass 0, their All counterparts
// pass 1 to the same two operations.
void addJobCommands(std::vector<Command>& t) {
    t.push_back(cmd("JobStart", op("StartJobs", 0)));
    t.push_back(cmd("JobStop", op("StopJobs", 0)));
    t.push_back(cmd("JobStartAll", op("StartJobs", 1)));
    t.push_back(cmd("JobStopAll", op("StopJobs", 1)));
    t.push_back(cmd("JobDeleteSelected", op("DeleteSelectedJobs")));
    t.push_back(cmd("JobDeleteAll", op("DeleteAllJobs")));
}
void addCopyCommands(std::vector<Command>& t) {
    t.push_back(cmd("BasicOddsCopy", op("CopyOddsToClipboard", kArgCurrentIssue)));
    t.push_back(cmd("BasicVoteCopy", op("CopyVotesToClipboard", kArgCurrentIssue)));
    t.push_back(cmd("BasicDistCopy", op("CopyDistributionToClipboard")));
    t.push_back(cmd("BasicFactory", op("SaveKelvaraMatchFile")));
}

// The keys must equal those of the menu items, because FindCommand compares them exactly. An
// ordinary item whose key has no row here is shown disabled.
std::vector<Command> mainMenuCommands() {
    std::vector<Command> t;
    // 文件(&F)
    t.push_back(cmd("Import", op("ImportMediaFiles")));
    t.push_back(cmd("ImportFolder", op("ImportMediaFolder")));
    t.push_back(cmd("Export", media(op("ExportMedia"))));
    t.push_back(cmd("ExportZsmZcp", media(op("ExportZsmZcp"))));
    t.push_back(cmd("Diff_Same", issueAbove1(modal("frmDiffSame"))));
    t.push_back(cmd("ImportOdds", importOdds(0)));
    t.push_back(cmd("ImportSaveOdds", importOdds(1)));
    addClassifiedSaves(t);
    t.push_back(cmd("MediaGroup", media(op("GroupSaveMedia"))));
    t.push_back(cmd("MediaGroupPro", media(op("GroupSaveMediaPro"))));
    t.push_back(cmd("Exit", local("Exit")));
    // 媒体(&M)
    t.push_back(cmd("HitsCheck", hitsCheck()));
    t.push_back(cmd("SimuHits", media(op("SameRightWrongStat"))));
    t.push_back(cmd("Stat-Cover", media(local("StatCover"))));
    t.push_back(cmd("Stat-Distribute", media(local("StatDistribute"))));
    // Only the plain variant carries the media guard; with Shift or Ctrl the other window opens on
    // an empty set as well.
    t.push_back(cmd("MediaFilter", {anyOf(kShift | kCtrl, showTromselFilter()), plain(showMediaFilter())}));
    t.push_back(cmd("MediaRange", showMediaSort()));
    t.push_back(cmd("MediaReverseCorvel", media(op("ReverseMediaCorvel"))));
    t.push_back(cmd("MediaFilterB", modal("frmFilterB")));
    t.push_back(cmd("Restore", media(countIfAny(op("MediaRestore"), u"恢复媒体：", u"条。"))));
    t.push_back(cmd("ClearKilled", deleted(op("MediaClearKilled"))));
    t.push_back(cmd("ClearSelected", deleted(op("DeleteSelectedMedia"))));
    t.push_back(cmd("ClearAll", local("ClearAll")));
    // 任务(&J); the items of "开始采集" queue their jobs by item data.
    addJobCommands(t);
    // 工具(&T)
    addCopyCommands(t);
    t.push_back(cmd("OddsImportBat", modal("frmOddsImport")));
    t.push_back(cmd("OddsExportBat", modal("frmOddsExport")));
    t.push_back(intelligence());
    t.push_back(cmd("MediaMapX", owned("frmMediaMapX")));
    t.push_back(cmd("LRW", owned("frmLRW")));
    t.push_back(cmd("ZcpBat", owned("frmZcpBat")));
    t.push_back(cmd("Dist2Excel", owned("frmDist2Excel")));
    t.push_back(mediaMatch(false));
    t.push_back(cmd("MediaReplace", media(op("ReplaceMedia"))));
    t.push_back(cmd("MediaReverse", media(op("ReverseMedia"))));
    t.push_back(cmd("MediaConvert", op("ConvertMedia")));
    t.push_back(cmd("Nandrik_Cover", modal("frmCover")));
    t.push_back(cmd("IntBat9", modal("frmIntBat9")));
    t.push_back(cmd("Prob2IntMedia", modal("frmIntCorvel")));
    t.push_back(cmd("CorvelExtend", modal("frmCorvelExtend")));
    t.push_back(cmd("FilterBat", modal("frmFilterBat")));
    t.push_back(cmd("MediaSortSelect", modal("frmSortSelect")));
    t.push_back(cmd("Tamberl_Combo2Stakes", owned("frmCoverEx")));
    t.push_back(cmd("Word2Media", local("WordImport")));  // the Ctrl+W key's command
    // 定制(&T), 内测媒体工具
    t.push_back(cmd("Oskett_Filter", owned("frmFilterA")));
    t.push_back(cmd("Oskett_IntBat", owned("frmIntBat")));
    t.push_back(cmd("Oskett_LrwBat", owned("frmLRW")));
    t.push_back(cmd("Oskett_SelectFix", owned("frmSelectFix")));
    t.push_back(cmd("Oskett_SelectIsu", owned("frmSelectIsu")));
    t.push_back(cmd("Oskett_Combo2Stakes", owned("frmCombo2Stakes")));
    t.push_back(cmd("Oskett_IntRx", owned("frmIntBatX")));
    t.push_back(cmd("Oskett_Prob2Int", modal("frmIntCorvel")));
    // 定制(&T)
    t.push_back(cmd("MediaBatch", modal("frmBatch")));
    t.push_back(cmd("MediaGroupCustom", modal("frmGroupCustom")));
    t.push_back(cmd("CorvelFilterCtn", modal("frmCorvelFilterCtn")));
    t.push_back(cmd("FilterCorvel", modal("frmFilterCorvel")));
    t.push_back(cmd("StatCorvel", modal("frmCorvelStat")));
    t.push_back(cmd("CorvelMerge", owned("frmCorvelMerge")));
    t.push_back(cmd("CorvelReplace", owned("frmReplaceBat")));
    t.push_back(cmd("CorvelConvert", owned("frmFlt")));
    t.push_back(cmd("CorvelReverse", owned("frmCorvelReverse")));
    t.push_back(cmd("CorvelSecond", owned("frmCorvelSecond")));
    t.push_back(cmd("CorvelIssueMatch", owned("frmIssueMatch")));
    t.push_back(cmd("CorvelDecompose", owned("frmCorvelGen")));
    t.push_back(cmd("Corvel925", owned("frmCorvel925")));
    t.push_back(cmd("Corvel925N", owned("frmCorvel925N")));
    // A local step rather than modal(), because the choice made in the window has to be read back
    // and passed on to the filter once the window returns.
    t.push_back(cmd("CorvelExpectFilter", local("ExpectFilterDialog")));
    t.push_back(cmd("CorvelSelect", media(op("CorvelSelectMedia"))));
    t.push_back(cmd("AwardHarnel", modal("frmAward")));
    t.push_back(cmd("IntHarnel", modal("frmIntHarnel")));
    t.push_back(cmd("FilterHarnel", modal("frmFilterHarnel")));
    t.push_back(cmd("OmbrastCover", modal("frmCoverTool")));
    t.push_back(cmd("OmbrastMapX", modal("frmMapX")));
    t.push_back(cmd("IntQuibrel", modal("frmIntBatY")));
    t.push_back(cmd("IntGorsk", modal("frmIntGorsk")));
    t.push_back(cmd("IntDornhal", modal("frmIntBatZ")));
    t.push_back(cmd("IntTessup", modal("frmIntTessup")));
    t.push_back(cmd("IntQuessa", modal("frmIntBatM")));
    t.push_back(cmd("Wenlorn", owned("frmWenlorn")));
    t.push_back(cmd("WenlornClass", owned("frmWenlornClass")));
    t.push_back(cmd("DisperseBat", modal("frmDisperseBat")));
    t.push_back(cmd("IntBatX", owned("frmIntBatX")));
    t.push_back(cmd("Nandrik_Disperse", modal("frmDisperseCompare")));
    t.push_back(cmd("IntBatD", owned("frmIntBatD")));
    t.push_back(cmd("Velsprin", modal("frmSortStat")));
    t.push_back(cmd("MediaConvertPevrel", op("ConvertMediaPevrel")));
    t.push_back(cmd("MediaPrelund",
                    {anyOf(kShift | kCtrl | kAlt, modal("frmPrelund")), plain(modal("frmPrelund2020"))}));
    t.push_back(cmd("MediaExchange", media(op("ExchangeMedia"))));
    t.push_back(cmd("Stake2MediaX", modal("frmOmbrast1")));
    // 帮助(&H)
    t.push_back(cmd("HelpChm", local("HelpChm")));
    t.push_back(cmd("HelpHomePage", local("HelpHomePage")));
    t.push_back(cmd("HelpAbout", modal("frmAbout")));
    return t;
}

// The tree menu's choices are the tree's own steps; each gets the modifier state.
std::vector<Command> treePopupCommands() {
    // Keys are looked up within one source only, so HitsCheck here runs PopTree.HitsCheck and not
    // the media check that the same key starts in the menu bar. These rows carry no media guard.
    return {
        cmd("Download", op("PopTree.Download")),   cmd("Add", op("PopTree.Add")),
        cmd("VisitHome", op("PopTree.VisitHome")), cmd("StakeExport", op("PopTree.StakeExport")),
        cmd("HitsCheck", op("PopTree.HitsCheck")),
    };
}

std::vector<Command> mediaPopupCommands() {
    std::vector<Command> t;
    t.push_back(cmd("Import", op("ImportMediaFiles")));
    t.push_back(cmd("ImportFolder", op("ImportMediaFolder")));
    t.push_back(cmd("Export", media(op("ExportMedia"))));
    t.push_back(cmd("ExportZsmZcp", media(op("ExportZsmZcp"))));
    t.push_back(cmd("MediaGroup", media(op("GroupSaveMedia"))));
    t.push_back(cmd("MediaGroupPro", media(op("GroupSaveMediaPro"))));
    t.push_back(intelligence());
    t.push_back(cmd("MediaMapX", owned("frmMediaMapX")));
    t.push_back(mediaMatch(true));
    t.push_back(cmd("MediaReplace", media(op("ReplaceMedia"))));
    t.push_back(cmd("MediaConvert", op("ConvertMedia")));
    t.push_back(cmd("MediaComboCopy", media(op("CopyCurrentMedia"))));
    addClassifiedSaves(t);
    t.push_back(cmd("Refresh", media(then(op("RefreshMediaDisplay"), u"媒体列表已刷新。"))));
    t.push_back(cmd("HitsCheck", hitsCheck()));
    t.push_back(cmd("Stat-Cover", media(local("StatCover"))));
    t.push_back(cmd("Stat-Distribute", media(local("StatDistribute"))));
    // One operation serves both exclusions and tells them apart by the argument, 0 here and 1 in
    // the next row.
    t.push_back(cmd("ExcludeMedia", media(count(op("ExcludeDuplicates", 0), u"排除媒体：", u"条。"))));
    t.push_back(cmd("ExcludeCombo", media(count(op("ExcludeDuplicates", 1), u"排除媒体：", u"条。"))));
    // Makes the keys Disperse-1 to Disperse-13, each passing its own level to the operation. The
    // byte array has to live through the call because constData points into it; cmd then copies
    // the text.
    for (int level = 1; level <= 13; ++level) {
        const QByteArray key = "Disperse-" + QByteArray::number(level);
        Command c = cmd(key.constData(), count(op("DisperseMedia", level), u"离散化并排除媒体：", u"条。"));
        t.push_back(std::move(c));
    }
    // Has no modifier variant, unlike the item in the menu bar: this menu offers the other filter
    // window as an item of its own, MediaTromselFilter.
    t.push_back(cmd("MediaFilter", showMediaFilter()));
    t.push_back(cmd("MediaRange", showMediaSort()));
    t.push_back(cmd("MediaReverseCorvel", media(op("ReverseMediaCorvel"))));
    t.push_back(cmd("MediaReverse", media(op("ReverseMedia"))));
    t.push_back(cmd("SimuHits", media(op("SameRightWrongStat"))));
    t.push_back(cmd("Diff_Same", issueAbove1(modal("frmDiffSame"))));
    t.push_back(cmd("CorvelClassified", modal("frmCorvel")));
    t.push_back(cmd("LRW", owned("frmLRW")));
    t.push_back(cmd("MediaTromselFilter", showTromselFilter()));
    t.push_back(cmd("MediaTromselNew", showDaskeln()));
    t.push_back(cmd("MediaOmbrast", owned("frmOmbrast")));
    t.push_back(cmd("MediaFilterB", modal("frmFilterB")));
    t.push_back(cmd("MediaOnly14", count(op("KeepMediaOfMatchCount", 14), u"排除非14场媒体：", u"条。")));
    t.push_back(cmd("MediaOnly9", count(op("KeepMediaOfMatchCount", 9), u"排除非任9场媒体：", u"条。")));
    t.push_back(cmd("MediaOnlyX", count(op("SelectMediaByMatches"), u"排除非选定场次媒体：", u"条。")));
    t.push_back(cmd("Restore", media(countIfAny(op("MediaRestore"), u"恢复媒体：", u"条。"))));
    // Shift or Ctrl switches from clearing the killed media to MediaClearUnKilled, a choice the
    // menu bar's item of this key does not have.
    t.push_back(cmd("ClearKilled",
                    {anyOf(kShift | kCtrl, media(count(op("MediaClearUnKilled"), u"删除媒体：", u"条。"))),
                     plain(media(count(op("MediaClearKilled"), u"删除媒体：", u"条。")))}));
    t.push_back(cmd("ClearSelected", {anyOf(kShift | kCtrl, deleted(op("KeepSelectedMedia"))),
                                      plain(deleted(op("DeleteSelectedMedia")))}));
    t.push_back(cmd("ClearAll", local("ClearAll")));
    return t;
}

std::vector<Command> jobPopupCommands() {
    std::vector<Command> t;
    addJobCommands(t);
    return t;
}

std::vector<Command> basicPopupCommands() {
    std::vector<Command> t;
    t.push_back(cmd("ImportOdds", importOdds(0)));
    t.push_back(cmd("ImportSaveOdds", importOdds(1)));
    addCopyCommands(t);
    t.push_back(intelligence());
    t.push_back(mediaMatch(true));
    t.push_back(cmd("MediaReplace", media(op("ReplaceMedia"))));
    t.push_back(cmd("MediaConvert", op("ConvertMedia")));
    return t;
}

// Toolbar positions with a command; the bodies of 3, 8 and 18 (plain) open the menus of their
// arrows; separators raise no click.
std::vector<Command> toolbarCommands() {
    // The first argument is 1 for descending order, the second is 1 when a modifier is held. Rows
    // 36 and 37 pick from these four actions.
    const Action sortAsc = media(op("SortMediaByCombo", 0, 0)),
                 sortAscFwd = media(op("SortMediaByCombo", 0, 1));
    const Action sortDesc = media(op("SortMediaByCombo", 1, 0)),
                 sortDescFwd = media(op("SortMediaByCombo", 1, 1));
    // Each key is a button position in decimal, as ToolbarClick forms it, so moving a button means
    // changing its key. The order inside a row matters: in row 30 Ctrl+Shift would end at the
    // plain Ctrl variant if the combinations did not come first, and in row 6 Ctrl+Shift still
    // sorts because Ctrl is tested before the empty Shift action. In row 14, Ctrl without a
    // running collection falls through to the plain variant and adds jobs.
    return {
        cmd("0", {allOf(kShift, modal("frmDiffSame")), allOf(kCtrl, local("ProbabilityPosition")),
                  plain(op("ImportMediaFiles"))}),
        cmd("1", {anyOf(kShift | kCtrl, owned("frmLRW")), plain(media(op("ExportMedia")))}),
        cmd("3", dropDown(3)),
        cmd("5", {allOf(kShift, modal("frmZsmMerge")), allOf(kCtrl, showTromselFilter()),
                  plain(media(owned("frmFilter")))}),
        cmd("6", {allOf(kCtrl, showMediaSort()), allOf(kShift, nothing()), plain(showMediaSort())}),
        cmd("7", media(count(op("ExcludeDuplicates", 0), u"排除媒体：", u"条。"))),
        cmd("8", dropDown(8)),
        cmd("10", media(local("StatCover"))),
        cmd("11", media(local("StatDistribute"))),
        cmd("12",
            {anyOf(kShift | kCtrl, media(op("SameRightWrongStat"))), plain(media(op("MediaHitsCheck")))}),
        cmd("14",
            {allOf(kShift, op("StartMultiIssueCollection")), whileCollecting(kCtrl, local("StopCollection")),
             allOf(kAlt, op("AddAverageOddsJobs")), plain(local("AddMediaJobs"))}),
        cmd("15", {allOf(kCtrl, op("OddsMatchStatistics")), allOf(kShift, showOddsMatchPro()),
                   allOf(kAlt, showOddsMatchAve()), plain(op("StartJobs", 0))}),
        cmd("16", op("StopJobs", 0)),
        cmd("18", {allOf(kShift, op("MediaToDatabase")), allOf(kCtrl, showGroupAve()), plain(dropDown(18))}),
        cmd("20", {anyOf(kShift | kCtrl, nothing()), plain(local("Exit"))}),
        cmd("22", owned("frmMedia2Db14")),
        cmd("24", owned("frmMedia2Db9")),
        cmd("26", {allOf(kShift, modal("frmCover")), allOf(kCtrl, modal("frmDisperseCompare")),
                   plain(media(count(op("NandrikFilter"), u"过滤完毕。滤掉媒体：", u"条。")))}),
        cmd("28", owned("frmVostridDC")),
        cmd("30", {allOf(kCtrl | kAlt, modal("frmFilterBat")), allOf(kCtrl | kShift, owned("frmIntBat9")),
                   allOf(kCtrl, owned("frmCorvelClassified")), allOf(kShift, owned("frmCorvelInt")),
                   allOf(kAlt, owned("frmCorvelFilter")), plain(owned("frmAveStat"))}),
        cmd("32", owned("frmScenery")),
        cmd("34", {allOf(kShift, modal("frmZsmZcp")), plain(owned("frmFilterA"))}),
        cmd("36", {anyOf(kShift | kCtrl | kAlt, sortAscFwd), plain(sortAsc)}),
        cmd("37", {anyOf(kShift | kCtrl | kAlt, sortDescFwd), plain(sortDesc)}),
    };
}

// Masks are compared for equality here, unlike in the variants, so each combination needs its own
// row: Ctrl+0 and Alt+0 have one each, and Ctrl+Alt+0 finds none. Rows with kAnyMask accept
// whatever is held.
std::vector<Hotkey> hotkeyTable() {
    // The character code serves as the key code, which holds for digits and capital letters only.
    // A lower-case p would give 112, the code of F1.
    auto k = [](char c) { return int32_t(c); };
    return {
        {k('0'), kCtrl, owned("frmIntBatD")},
        {k('0'), kAlt, owned("frmIntBatD")},
        {k('1'), kCtrl, op("WriteMatchTextFiles")},
        {k('3'), kCtrl, owned("frmCorvelFilterCtn")},
        {k('5'), kCtrl, modal("frmSortBat")},
        {k('6'), kCtrl, local("ExpectFilterSaved")},
        {k('9'), kCtrl, owned("frmIntBat9")},
        {k('9'), kAlt, owned("frmIntBatD")},
        {k('B'), kCtrl, modal("frmBatch")},
        {k('D'), kCtrl, modal("frmOdds2Pl")},
        {k('E'), kCtrl, owned("frmZcpBat")},
        {k('E'), kCtrl | kShift, modal("frmWenlornClass")},
        {k('F'), kCtrl, modal("frmFilterB")},
        {k('G'), kCtrl, modal("frmPrelund2020")},
        {k('J'), kCtrl, modal("frmJoint")},
        {k('K'), kCtrl, modal("frmCorvelExtend")},
        {k('L'), kCtrl, modal("frmDisperseBat")},
        {k('L'), kAlt, modal("frmIntBatX")},
        {k('L'), kCtrl | kShift, owned("frmCorvelMerge")},
        {k('M'), kCtrl, modal("frmZsmMerge")},
        {k('N'), kCtrl, modal("frmIntBat9")},
        {k('O'), kCtrl, showOddsMatchPro()},
        {k('P'), kCtrl, showOddsMatchAve()},
        {k('Q'), kAnyMask, op("ShowSameMatches")},
        {k('R'), kCtrl, owned("frmReplaceBat")},
        {k('S'), kCtrl, modal("frmSortStat")},
        {k('T'), kCtrl, owned("frmCombo2Stakes")},
        {k('W'), kCtrl, local("WordImport")},
        {k('X'), kCtrl, owned("frmOmbrast")},
        {k('Y'), kCtrl, owned("frmCorvelClassified")},
        {112, kAnyMask, local("HelpChm")},  // F1, shown beside "帮助文本"
        {113, kAnyMask, local("ClipboardRejoin")},
        {123, kAnyMask, local("ClipboardRejoin")},
    };
}

// Bits outside the variant's own mask are ignored. With Ctrl+Shift held (3), allOf(kCtrl) fits
// because 3 & 2 is 2, while allOf(kCtrl | kAlt) does not because 3 & 6 is 2 and not 6.
bool applies(const Variant& v, int32_t mask, CommandHost& host) {
    switch (v.when) {
        case When::Always:
            return true;
        case When::AllOf:
            return (mask & v.mask) == v.mask;
        case When::AnyOf:
            return (mask & v.mask) != 0;
        case When::AllOfWhileCollecting:
            return (mask & v.mask) == v.mask && host.collectionRunning();
    }
    return false;
}

}  // namespace

const std::vector<Command>& Commands(Source source) {
    // All six tables are built on the first call, whichever source is asked for, and stay
    // unchanged until the program ends. FindCommand relies on this when it returns pointers into
    // them.
    static const std::vector<Command> mainMenu = mainMenuCommands();
    static const std::vector<Command> tree = treePopupCommands();
    static const std::vector<Command> mediaPop = mediaPopupCommands();
    static const std::vector<Command> job = jobPopupCommands();
    static const std::vector<Command> basic = basicPopupCommands();
    static const std::vector<Command> toolbar = toolbarCommands();
    switch (source) {
        case Source::MainMenu:
            return mainMenu;
        case Source::TreePopup:
            return tree;
        case Source::MediaPopup:
            return mediaPop;
        case Source::JobPopup:
            return job;
        case Source::BasicPopup:
            return basic;
        case Source::Toolbar:
            break;
    }
    return toolbar;
}

const Command* FindCommand(Source source, const QString& key) {
    // Menu items may have no key, and they must not match a row. A null result tells the caller
    // that there is no command; the search itself is case-sensitive and stops at the first match.
    if (key.isEmpty()) return nullptr;
    for (const Command& c : Commands(source))
        if (c.key == key) return &c;
    return nullptr;
}

const std::vector<Hotkey>& Hotkeys() {
    static const std::vector<Hotkey> t = hotkeyTable();
    return t;
}

// The first matching row wins. Ctrl+E (69, mask 2) finds frmZcpBat and Ctrl+Shift+E (69, mask 3)
// finds frmWenlornClass, while adding Alt to either finds nothing.
const Hotkey* FindHotkey(int32_t keyCode, int32_t mask) {
    for (const Hotkey& h : Hotkeys())
        if (h.keyCode == keyCode && (h.mask == kAnyMask || h.mask == mask)) return &h;
    return nullptr;
}

// Reads a shortcut text into the key code and mask that the hotkey table uses: Ctrl+Shift+E gives
// 69 and 3. Letter case and spaces around the parts do not matter. The outputs are written only on
// success, and either pointer may be null.
bool ParseShortcut(const QString& text, int32_t* keyCode, int32_t* mask) {
    const QStringList parts = text.split(QLatin1Char('+'));
    if (text.isEmpty() || parts.isEmpty()) return false;
    int32_t m = 0;
    // Every part before the last must be a modifier. An unknown or empty one, as in Ctrl++A,
    // rejects the whole text.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const QString p = parts[i].trimmed();
        if (p.compare(QStringLiteral("Ctrl"), Qt::CaseInsensitive) == 0)
            m |= kCtrl;
        else if (p.compare(QStringLiteral("Shift"), Qt::CaseInsensitive) == 0)
            m |= kShift;
        else if (p.compare(QStringLiteral("Alt"), Qt::CaseInsensitive) == 0)
            m |= kAlt;
        else
            return false;
    }
    const QString last = parts.last().trimmed().toUpper();
    int32_t code = 0;
    if (last.size() == 1 &&
        (last[0].isDigit() || (last[0] >= QLatin1Char('A') && last[0] <= QLatin1Char('Z')))) {
        code = last[0].unicode();
    } else if (last.size() >= 2 && last[0] == QLatin1Char('F')) {
        // A lone F was already taken as a letter above, so here a number from 1 to 24 has to
        // follow: F12 gives 123, while FX and F25 are rejected.
        bool ok = false;
        const int n = last.mid(1).toInt(&ok);
        if (!ok || n < 1 || n > 24) return false;
        code = 111 + n;  // F1 is 112
    } else {
        return false;
    }
    if (keyCode) *keyCode = code;
    if (mask) *mask = m;
    return true;
}

// Lists what each local step cannot do without: first the operations, then the windows. Available
// refuses a step that has no row, so a new branch in runLocal needs one even when both lists are
// empty. Operations a step can go without are left out, such as ClearAllMedia for StopCollection
// and RefreshMediaDisplay for StatDistribute.
const std::vector<LocalStep>& LocalSteps() {
    static const std::vector<LocalStep> t = {
        {QStringLiteral("Exit"), {}, {}},
        {QStringLiteral("HelpChm"), {}, {}},
        {QStringLiteral("HelpHomePage"), {}, {}},
        {QStringLiteral("DropDown"), {}, {}},
        {QStringLiteral("ClipboardRejoin"), {}, {}},
        {QStringLiteral("ClearAll"), {QStringLiteral("ClearAllMedia")}, {}},
        {QStringLiteral("StatCover"),
         {QStringLiteral("CoverStatistics"), QStringLiteral("ListCoverSets")},
         {}},
        {QStringLiteral("StatDistribute"),
         {QStringLiteral("MediaDistribute"), QStringLiteral("ShowDistributionInBasic")},
         {}},
        {QStringLiteral("ProbabilityPosition"),
         {QStringLiteral("ProbabilityOrderIssue"), QStringLiteral("CalcHitDistribution"),
          QStringLiteral("ResultProbabilityPosition")},
         {}},
        {QStringLiteral("StopCollection"), {QStringLiteral("StopMultiIssueCollection")}, {}},
        {QStringLiteral("AddMediaJobs"), {QStringLiteral("AddTaskJobs")}, {}},
        {QStringLiteral("ExpectFilterDialog"),
         {QStringLiteral("ExpFilterChoice"), QStringLiteral("ExpectCompareFilter")},
         {QStringLiteral("frmCorvelFilterExp")}},
        {QStringLiteral("ExpectFilterSaved"),
         {QStringLiteral("LoadExpectFilterSettings"), QStringLiteral("ExpFilterChoice"),
          QStringLiteral("ExpectCompareFilter")},
         {QStringLiteral("frmCorvelFilterExp")}},
        {QStringLiteral("WordImport"), {QStringLiteral("ImportWordMedia")}, {}},
    };
    return t;
}

// ---- dispatch --------------------------------------------------------------------------------

bool CommandDispatch::Available(const Action& a) {
    switch (a.act) {
        case Act::Nothing:
            // An empty variant must not keep a command enabled on its own.
            return false;
        case Act::Modal:
        case Act::Owned:
        case Act::OwnedIfClosed:
            return host_.hasTool(a.target);
        case Act::Op:
            return host_.hasOperation(a.target);
        case Act::Local:
            for (const LocalStep& s : LocalSteps()) {
                if (s.name != a.target) continue;
                for (const QString& o : s.needsOps)
                    if (!host_.hasOperation(o)) return false;
                for (const QString& w : s.needsTools)
                    if (!host_.hasTool(w)) return false;
                return true;
            }
            return false;
    }
    return false;
}

// One available variant is enough, whatever modifiers it asks for. If the click then picks a
// variant that is not available, RunAction says so in the panel.
bool CommandDispatch::Enabled(const Command& command) {
    for (const Variant& v : command.variants)
        if (Available(v.action)) return true;
    return false;
}

bool CommandDispatch::ItemEnabled(Source source, const KeyedMenu& menu, int32_t index) {
    if (!menu.Valid(index)) return false;
    // Separators and the menu bar's top-level menus stay enabled; the top level of a pop-up
    // menu holds commands like any other level.
    if (menu.IsSeparator(index)) return true;
    if (source == Source::MainMenu && menu.Parent(index) == 0) return true;
    // A sub-menu opener is enabled while one item of its sub-menu is.
    if (menu.HasChildren(index)) {
        // Separators are skipped because ItemEnabled reports them as enabled, and a sub-menu with
        // nothing else usable would then stay open to the user.
        for (const int32_t child : menu.Children(index))
            if (!menu.IsSeparator(child) && ItemEnabled(source, menu, child)) return true;
        return false;
    }
    // Task items are known by their item data instead of a key, and all of them depend on the one
    // operation that queues jobs.
    if (source == Source::MainMenu && menu.ItemData(index) >= kTaskListData)
        return host_.hasOperation(QStringLiteral("AddTaskJobs"));
    const Command* c = FindCommand(source, menu.Key(index));
    return c && Enabled(*c);
}

// RunAction and the local steps call operations through here. Checking the name first and catching
// exceptions lets a step of several operations go on when one of them is missing or fails.
OpResult CommandDispatch::op(const QString& name, const OpArgs& args) {
    if (!host_.hasOperation(name)) return failed();
    try {
        return host_.run(name, args);
    } catch (...) {
        // A failing step is skipped; the command goes on with its next step.
        return failed();
    }
}

void CommandDispatch::say(const Action& a, const OpResult& r) {
    switch (a.say) {
        case Say::None:
            break;
        case Say::Count:
            host_.setPanelText(a.text1 + QString::number(r.n) + a.text2);
            break;
        case Say::CountIfAny:
            if (r.n > 0) host_.setPanelText(a.text1 + QString::number(r.n) + a.text2);
            break;
        case Say::Text:
            host_.setPanelText(a.text1);
            break;
        case Say::Found:
            host_.setPanelText(!r.message.isEmpty() ? r.message : r.ok ? a.text1 : a.text2);
            break;
        case Say::Saved: {
            // A failure (a file that could not be written, a refusal) is said in its place.
            if (!r.message.isEmpty()) {
                host_.setPanelText(r.message);
                break;
            }
            // A run that saved nothing is reported only if it was stopped; otherwise the panel
            // keeps its text.
            if (r.n <= 0 && !r.stopped) break;
            host_.setPanelText(SavedMediaText(r.n, r.stakes, r.files, r.stopped));
            break;
        }
    }
}

// Joins the media, stake and file counts into one sentence: 12 media in 3 files begin with
// 保存媒体：12条， and end with 3个文件。 For a stopped run, kit::StoppedEndText makes the final text from
// this sentence and the file count.
QString CommandDispatch::SavedMediaText(int32_t media, float stakes, int32_t files, bool stopped) {
    const QString saved = QStringLiteral("保存媒体：") + QString::number(media) + QStringLiteral("条，") +
                          vb::numberToString(double(stakes), true) + QStringLiteral("注，") +
                          QString::number(files) + QStringLiteral("个文件。");
    return stopped ? kit::StoppedEndText(saved, files) : saved;
}

QString CommandDispatch::NoCommandText() { return QStringLiteral("这个按键组合没有对应的命令。"); }

QString CommandDispatch::UnavailableText() { return QStringLiteral("本程序不含这项功能，命令不可用。"); }

QString CommandDispatch::NoMediaText() { return QStringLiteral("没有媒体，请先导入媒体。"); }

QString CommandDispatch::NoHelpFileText(const QString& path) {
    return QStringLiteral("本程序没有安装帮助文件（找不到") + path + QStringLiteral("）。");
}

QString CommandDispatch::NoResultPlaceText() {
    return QStringLiteral("当前期没有完整的开奖结果和赔率，无法计算概率序列。");
}

QString CommandDispatch::NoEarlierIssueText() { return QStringLiteral("当前期次之前没有可以对比的期次。"); }

// The order of the checks decides which refusal the user reads: no command, not available, no
// media, set busy, state held, no earlier issue. Only the first that applies is said, and all of
// them come before a window opens or an operation starts, so a refused action has not begun its
// work.
void CommandDispatch::RunAction(const Action& a, int32_t mask) {
    if (a.act == Act::Nothing) {
        host_.setPanelText(NoCommandText());
        return;
    }
    if (!Available(a)) {
        host_.setPanelText(UnavailableText());
        return;
    }
    if (a.guard == Guard::Media && host_.mediaCount() <= 0) {
        host_.setPanelText(NoMediaText());
        return;
    }
    // Also covers actions without a media guard whose name is listed as changing the working set,
    // such as DisperseMedia.
    if (any(a.changes & kit::Shared::WorkingSet) && host_.workingSetBusy()) {
        host_.setPanelText(host_.workingSetBusyText());
        return;
    }
    // Actions that change no shared state skip this question. An empty answer lets the action go
    // on; any other answer is itself the text for the panel.
    if (any(a.changes)) {
        const QString why = host_.heldRefusal(a.changes);
        if (!why.isEmpty()) {
            host_.setPanelText(why);
            return;
        }
    }
    // Index 2 is the lowest that passes.
    if (a.guard == Guard::IssueAbove1 && host_.currentIssueIndex() <= 1) {
        host_.setPanelText(NoEarlierIssueText());
        return;
    }
    OpResult r;
    switch (a.act) {
        case Act::Nothing:
            return;
        case Act::Modal:
            // An exception from the window ends here, so it does not reach the event handler that
            // started the command.
            try {
                host_.showModal(a.target);
            } catch (...) {
            }
            break;
        case Act::OwnedIfClosed:
            // A window that is already open is left alone and nothing is said. Act::Owned, entered
            // below, calls showOwned in either case.
            if (host_.isToolOpen(a.target)) return;
            [[fallthrough]];
        case Act::Owned:
            try {
                host_.showOwned(a.target);
            } catch (...) {
            }
            break;
        case Act::Op: {
            OpArgs args;
            args.mask = mask;
            // The tables are built once and can hold only the marker, so the index is fetched at
            // the moment of the run.
            args.arg = a.arg == kArgCurrentIssue ? host_.currentIssueIndex() : a.arg;
            args.arg2 = a.arg2;
            r = op(a.target, args);
            break;
        }
        case Act::Local:
            runLocal(a, mask);
            // Local steps write their own panel texts. Returning here skips say(), so a say mode
            // set on a local action would have no effect.
            return;
    }
    say(a, r);
}

// The first variant that fits is final: when RunAction refuses it, the later ones are not tried,
// and a held modifier cannot turn into the plain command. The text at the end is reached only if
// the list has no plain variant and nothing fits.
void CommandDispatch::Run(const Command& command, int32_t mask) {
    for (const Variant& v : command.variants) {
        if (!applies(v, mask, host_)) continue;
        RunAction(v.action, mask);
        return;
    }
    host_.setPanelText(NoCommandText());
}

// Returns the number of jobs the operation reports as added. When that is 0, neither the panel nor
// the job list is touched. startNow becomes an argument of 1 or 0.
int32_t CommandDispatch::addTaskJobs(const std::vector<int32_t>& tasks, bool startNow) {
    OpArgs args;
    args.list = tasks;
    args.arg = startNow ? 1 : 0;
    const int32_t n = op(QStringLiteral("AddTaskJobs"), args).n;
    if (n > 0) {
        host_.setPanelText(QStringLiteral("添加任务：") + QString::number(n) + QStringLiteral("个。"));
        host_.showJobList(true);
    }
    return n;
}

// The window returns nothing itself; its choice is fetched afterwards through ExpFilterChoice. A
// negative n or n2, or a failed fetch, ends the step without filtering.
void CommandDispatch::expectFilterFromDialog() {
    try {
        host_.showModal(QStringLiteral("frmCorvelFilterExp"));
    } catch (...) {
    }
    const OpResult c = op(QStringLiteral("ExpFilterChoice"), {});
    if (c.n < 0 || c.n2 < 0 || !c.ok) return;  // cancelled
    OpArgs args;
    // The two numbers change places on the way: n2 goes out as arg and n as arg2.
    // ExpectFilterSaved does the same with the loaded settings, so both paths must be changed
    // together.
    args.arg = c.n2;  // the comparison kind
    args.arg2 = c.n;  // the option
    args.min = c.min;
    args.max = c.max;
    op(QStringLiteral("ExpectCompareFilter"), args);
}

// Runs a step by its name, after RunAction has checked its guard, the shared state and its row in
// LocalSteps. args holds only the modifier mask; branches that pass more fill a copy or a fresh
// object, so extra values do not reach the other calls.
void CommandDispatch::runLocal(const Action& a, int32_t mask) {
    const QString& s = a.target;
    OpArgs args;
    args.mask = mask;
    if (s == QStringLiteral("Exit")) {
        host_.exitProgram();
    } else if (s == QStringLiteral("HelpChm")) {
        const QString help = host_.helpFile();
        if (!host_.fileExists(help)) {
            host_.setPanelText(NoHelpFileText(help));
            return;
        }
        host_.openExternal(help);
    } else if (s == QStringLiteral("DropDown")) {
        host_.showDropDown(a.arg);
    } else if (s == QStringLiteral("HelpHomePage")) {
        host_.openExternal(host_.homePageAddress());
    } else if (s == QStringLiteral("ClipboardRejoin")) {
        host_.clipboardRejoin();
    } else if (s == QStringLiteral("ClearAll")) {
        // The ClearAll rows carry no media guard, so the empty set is answered here.
        if (host_.mediaCount() <= 0) {
            host_.setPanelText(NoMediaText());
            return;
        }
        if (op(QStringLiteral("ClearAllMedia"), args).n <= 0) return;  // the list view held no rows
        host_.setPanelText(QStringLiteral("全部媒体已清除。"));
        host_.setMediaText(QStringLiteral("媒体：0条，0注"));
    } else if (s == QStringLiteral("StatCover")) {
        // The number in the panel is the one from CoverStatistics; the result of the listing that
        // follows is not used.
        const int32_t n = op(QStringLiteral("CoverStatistics"), args).n;
        op(QStringLiteral("ListCoverSets"), args);
        host_.setPanelText(QStringLiteral("覆盖统计完毕，总计覆盖：") + QString::number(n) +
                           QStringLiteral("注。"));
    } else if (s == QStringLiteral("StatDistribute")) {
        // Has to run first, because the later operations work with the distribution it keeps.
        op(QStringLiteral("MediaDistribute"), args);  // keeps its result as the stake distribution
        host_.setPanelText(QStringLiteral("注码分布统计完毕。"));
        op(QStringLiteral("ShowDistributionInBasic"), args);
        host_.showJobList(false);
        // Bases count from 0, so 2 is the third one. Its table is the distribution just replaced,
        // which leaves the displayed media out of date; with another basis no refresh is needed.
        if (host_.expectBasis() == 2) op(QStringLiteral("RefreshMediaDisplay"), args);
    } else if (s == QStringLiteral("ProbabilityPosition")) {
        const int32_t issue = host_.currentIssueIndex();
        const OpResult last = op(QStringLiteral("ProbabilityOrderIssue"), args);
        // n is the issue that the kept order belongs to. If it is 7 while issue 8 is current, the
        // order is calculated again; if the two agree, that calculation is skipped.
        if (!last.ok || last.n != issue) {
            host_.setPanelText(QStringLiteral("概率排序 ..."));
            OpArgs c = args;
            c.arg = issue;
            op(QStringLiteral("CalcHitDistribution"), c);
        }
        OpArgs p = args;
        p.arg = issue;
        const OpResult place = op(QStringLiteral("ResultProbabilityPosition"), p);
        // Without a whole result (or the odds that rank it) no bet can be formed.
        host_.setPanelText(place.ok ? QStringLiteral("概率序列 = ") + QString::number(place.n)
                                    : NoResultPlaceText());
    } else if (s == QStringLiteral("StopCollection")) {
        const OpResult r = op(QStringLiteral("StopMultiIssueCollection"), args);  // n: the kept issue
        // ClearAllMedia is not a required operation of this step, so it is looked for here.
        // Without the check the media text could say 0 while the media are still there.
        if (host_.mediaCount() > 0 && host_.hasOperation(QStringLiteral("ClearAllMedia"))) {
            op(QStringLiteral("ClearAllMedia"), args);
            host_.setMediaText(QStringLiteral("媒体：0条，0注"));
        }
        // Without a usable index from the operation, the selected issue stays as it is.
        if (r.ok && r.n >= 0) host_.selectIssue(r.n);
        host_.setPanelText(QStringLiteral("多期批量采集被终止。"));
    } else if (s == QStringLiteral("AddMediaJobs")) {
        // Queues the same group as the menu item whose data is kTaskListData + 1, but started at
        // once without a look at Shift.
        addTaskJobs(host_.taskGroup(1), true);
    } else if (s == QStringLiteral("ExpectFilterDialog")) {
        expectFilterFromDialog();
    } else if (s == QStringLiteral("ExpectFilterSaved")) {
        // The saved choices of the expectation dialog, when usable, filter at once.
        const OpResult saved = op(QStringLiteral("LoadExpectFilterSettings"), args);
        // A failed load or a negative number means there is no usable saved choice, and the user
        // is asked through the dialog instead.
        if (saved.ok && saved.n >= 0 && saved.n2 >= 0) {
            OpArgs f;
            f.arg = saved.n2;
            f.arg2 = saved.n;
            f.min = saved.min;
            f.max = saved.max;
            op(QStringLiteral("ExpectCompareFilter"), f);
        } else {
            expectFilterFromDialog();
        }
    } else if (s == QStringLiteral("WordImport")) {
        QString last = host_.wordFileSetting();
        // A remembered file that no longer exists is dropped, so the chooser gets an empty path
        // instead of a dead one.
        if (!last.isEmpty() && !host_.fileExists(last)) last.clear();
        const QString chosen = host_.chooseWordFile(last);
        if (chosen.isEmpty() || !host_.fileExists(chosen)) return;
        // Stored before the import, so the choice is remembered even when the import fails.
        host_.saveWordFileSetting(chosen);
        OpArgs w = args;
        w.text = chosen;
        op(QStringLiteral("ImportWordMedia"), w);
    }
}

void CommandDispatch::MenuClick(const KeyedMenu& menu, int32_t index) {
    if (!menu.Valid(index)) return;
    const QString key = menu.Key(index);
    const int32_t data = menu.ItemData(index);
    const int32_t mask = host_.modifiers();
    // The key and the item data are handled independently: an item with both would run its command
    // first and then queue its jobs.
    if (const Command* c = FindCommand(Source::MainMenu, key)) Run(*c, mask);

    // The task items queue their jobs; Shift (read again now) adds them stopped.
    if (data >= kTaskListData && data <= kTaskListData + 6) {
        // The offset from kTaskListData is the group number, 0 to 6, so data of kTaskListData + 3
        // queues group 3.
        addTaskJobs(host_.taskGroup(data - kTaskListData), (host_.modifiers() & kShift) == 0);
    } else if (data >= kTaskItemData && data <= kTaskItemData + 9999) {
        // Here the offset is the number of one task, from 0 to 9999, passed on as a list of one.
        addTaskJobs({data - kTaskItemData}, (host_.modifiers() & kShift) == 0);
    }
}

// A key without a row in this source is ignored, with no text in the panel.
void CommandDispatch::PopupClick(Source source, const QString& key) {
    if (const Command* c = FindCommand(source, key)) Run(*c, host_.modifiers());
}

void CommandDispatch::ToolbarClick(int index) {
    if (const Command* c = FindCommand(Source::Toolbar, QString::number(index))) Run(*c, host_.modifiers());
}

// Uses the mask given by the caller and does not ask the host for the modifiers again. A
// combination without a row does nothing.
void CommandDispatch::KeyUp(int32_t keyCode, int32_t mask) {
    if (const Hotkey* h = FindHotkey(keyCode, mask)) RunAction(h->action, mask);
}

void CommandDispatch::KeyPress(int32_t charCode) {
    // 27 is the character code of Escape. The request goes straight to the host without the checks
    // of RunAction, so a busy working set does not hold it back.
    if (charCode == 27) host_.requestStop();
}

// This and the four entries below open the windows under the same checks as the menus. The mask
// can be 0 because RunAction uses it only for operations and local steps.
void CommandDispatch::ShowMediaFilterDialog() { RunAction(showMediaFilter(), 0); }
void CommandDispatch::ShowTromselFilter() { RunAction(showTromselFilter(), 0); }
void CommandDispatch::ShowDaskeln() { RunAction(showDaskeln(), 0); }
void CommandDispatch::ShowGroupAve() { RunAction(showGroupAve(), 0); }
void CommandDispatch::ShowMediaSortDialog() { RunAction(showMediaSort(), 0); }

}  // namespace mainwin
