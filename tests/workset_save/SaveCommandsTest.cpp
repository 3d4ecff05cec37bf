/*
 * Runs the save commands of the working set from the operation table down to the files on disk,
 * and the options dialog for grouped saves. The dialog, or a hook in its place, leaves its choices
 * in the shared GroupSaveState, which SaveMediaGroups reads afterwards to split the media and
 * report on the status line. That state and the stored settings outlive a single test, so each
 * test sets or clears what it depends on. Scripted dialogs, recorded services and injected write
 * errors stand in for the user and the disk.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <cerrno>

#include "model/IssueTable.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TurnInterference.h"
#include "support/WriteFaults.h"
#include "workset/MediaWorkingSet.h"
#include "workset/save/ClassifiedSave.h"
#include "workset/save/GroupSave.h"
#include "workset/save/SaveCommands.h"
#include "workset/save/frmGroup.h"

namespace SaveCommandsTest_unit {

namespace {

// Adds n media named m1 to mn with equal masks, so tests can tell them apart by name while their
// bet counts agree.
void fill(MediaWorkingSet& ws, int n) {
    ws.Yield = nullptr;
    for (int i = 1; i <= n; ++i) {
        model::MaskItems m{};
        for (auto& x : m) x = 1;
        // The mask 3 has two bits set and the others one, so the product over the matches is 2.
        m[0] = 3;  // 2 bets each
        model::cQuarnelby q;
        q.setName(QStringLiteral("m%1").arg(i));
        q.setAuthor(QStringLiteral("a"));
        q.setMasks(m);
        ws.AddMedia(q);
    }
}

// The result points into the given vector, so the vector has to stay alive while it is used; a
// name not found gives null.
const workset::WorksetOperation* find(const std::vector<workset::WorksetOperation>& ops, const char* name) {
    for (const auto& op : ops)
        if (op.name == QLatin1String(name)) return &op;
    return nullptr;
}

// The dialog reads these keys when it is built and writes them when it closes, so a value left
// behind would change the defaults the next test expects.
void clearGroupSettings() {
    for (const char* k : {"OptionGroup", "Group_optFormat", "TextGroupSize", "TextFolder", "TextGroupCount"})
        settings::DeleteSetting(QString::fromLatin1(k));
}

}  // namespace

TEST(SaveCommands, ClassifiedSaveAsksForAFolderAndCounts) {
    model::ResetIssueTable();
    QTemporaryDir tmp;
    MediaWorkingSet ws;
    RecordingMainServices svc;
    ws.setServices(&svc);
    fill(ws, 3);
    // Leaves m1 and m3, which is why the save below returns 2 and writes no file for m2.
    ws.KillMedia(2);
    workset::WorksetContext ctx;
    ctx.workingSet = [&ws] { return &ws; };
    ctx.services = [&svc]() -> MainServices* { return &svc; };
    const auto ops = wssave::SaveOperations(ctx);
    const auto* op = find(ops, "SaveClassified");
    ASSERT_TRUE(op);

    ui::ScriptedDialogService dialogs;
    // The folder is kept between saves, so it is emptied first to make the start the same in any
    // test order.
    wssave::ClassifiedSaveFolder().clear();
    // A cancelled choice writes nothing.
    EXPECT_EQ(op->run(wssave::ByName, 0), 0);
    EXPECT_TRUE(wssave::ClassifiedSaveFolder().isEmpty());  // a cancelled choice is remembered as none
    // Only the second run has an answer waiting; the first found the queue empty, which counts as
    // a cancelled choice.
    dialogs.queueFolder(tmp.path());
    EXPECT_EQ(op->run(wssave::ByName, 0), 2);
    EXPECT_EQ(wssave::ClassifiedSaveFolder(), tmp.path());  // the next browse starts there
    EXPECT_EQ(dialogs.folderTitles, QStringList({QStringLiteral("请选择媒体存放文件夹："),
                                                 QStringLiteral("请选择媒体存放文件夹：")}));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files),
              QStringList({QStringLiteral("足彩-媒体数据-0-m1(1).txt"),
                           QStringLiteral("足彩-媒体数据-0-m3(1).txt")}));
    // The progress range is 3, the number of media added, although only 2 are saved.
    EXPECT_TRUE(svc.calls.contains(QStringLiteral("StartProgress:3:1:分类保存媒体")));
    EXPECT_FALSE(svc.progressRunning);

    // Sorting by count puts both remaining media in one file, as each has 2 bets: 2 media, 2 + 2 =
    // 4 stakes, 1 file.
    const wssave::ClassifiedSaveOutcome r =
        wssave::RunClassifiedSave(ws, wssave::ByCount, tmp.path(), nullptr);
    EXPECT_EQ(r.media, 2);
    EXPECT_FLOAT_EQ(r.stakes, 4);
    EXPECT_EQ(r.files, 1);
}

TEST(SaveCommands, GroupSaveRunsTheChosenSplitAndReports) {
    QTemporaryDir tmp;
    MediaWorkingSet ws;
    RecordingMainServices svc;
    fill(ws, 10);
    workset::WorksetContext ctx;
    ctx.workingSet = [&ws] { return &ws; };
    ctx.services = [&svc]() -> MainServices* { return &svc; };
    struct Case {
        int32_t mode, size, count;
        QString folder;
        int32_t groups;
        bool text;
    };
    // Ten media in threes count as 3 groups in mode 0, so the tenth makes no group of its own. In
    // mode 1 the count of 2 ends the split after two groups.
    const Case cases[] = {
        {1, 3, 2, tmp.path(), 2, true},
        {0, 3, -1, tmp.path(), 3, true},
        {7, 3, -1, tmp.path(), 0, true},   // unknown mode: nothing, 0 groups
        {-1, 0, -1, QString(), 0, false},  // cancelled dialog
        {0, 0, -1, tmp.path(), 0, false},  // size 0 passes the dialog, writes nothing
        {0, 3, -1, tmp.path() + QStringLiteral("/none"), 0, false},  // no such folder
    };
    for (const Case& c : cases) {
        // Without this, a case that reports nothing would still show the text of the case before
        // it.
        svc.panelText.clear();
        wssave::SaveHooks hooks;
        // The hook takes the place of the dialog and answers the same way, by filling the shared
        // state. It refers to the current case, so it is built anew in each round.
        hooks.askGroups = [&c] {
            auto& s = wssave::GroupSaveState();
            s.GroupSaveMode = c.mode;
            s.GroupSaveSize = c.size;
            s.GroupSaveCount = c.count;
            s.GroupSaveFolder = c.folder;
            s.GroupSaveFormat = 0;
        };
        const auto ops = wssave::SaveOperations(ctx, hooks);
        EXPECT_EQ(find(ops, "GroupSaveMedia")->run(0, 0), c.groups) << c.mode;
        // An unknown mode still reports 0 groups, whereas a cancelled dialog, size 0 or a missing
        // folder leaves the status line empty.
        const QString expected =
            c.text ? QStringLiteral("保存媒体数据%1组，每组%2条。").arg(c.groups).arg(c.size) : QString();
        EXPECT_EQ(svc.panelText, expected) << c.mode;
    }
    // No dialog on an empty set.
    MediaWorkingSet empty;
    // The flag proves that the empty set is noticed before the question is asked, not just that
    // nothing is saved.
    bool asked = false;
    EXPECT_EQ(wssave::SaveMediaGroups(empty, &svc, [&asked] { asked = true; }), 0);
    EXPECT_FALSE(asked);
}

// A group file that cannot be written ends the save: the status line names it with the reason
// and the groups written before it, and no count of groups takes its place.
TEST(SaveCommands, GroupSaveThatCannotWriteAFileSaysWhich) {
    QTemporaryDir tmp;
    MediaWorkingSet ws;
    RecordingMainServices svc;
    fill(ws, 9);
    // The state is filled in beforehand, so the empty hook passed below acts like a dialog
    // accepted without changes.
    auto& s = wssave::GroupSaveState();
    s.GroupSaveMode = 0;
    s.GroupSaveSize = 3;
    s.GroupSaveCount = -1;
    s.GroupSaveFolder = tmp.path();
    s.GroupSaveFormat = 0;
    {
        // Makes the write of the file ending in "_2.txt" fail halfway with a full disk. The block
        // ends the fault before the folder is listed.
        testing_support::WriteErrorScope full(text::WriteStage::HalfData, ENOSPC, QStringLiteral("_2.txt"));
        // The result is 0 even though the first group was written; the status line alone tells of
        // that group.
        EXPECT_EQ(wssave::SaveMediaGroups(ws, &svc, [] {}), 0);
        ASSERT_EQ(full.failed().size(), 1);
        EXPECT_EQ(svc.panelText, QStringLiteral("保存媒体数据中止（已保存：1组），") +
                                     text::failedWriteText(QStringLiteral("无法写入文件"), full.failed()[0],
                                                           text::writeErrorReason(ENOSPC)));
    }
    // Nine media in threes would give 3 files. Only the first is there: the half-written second is
    // not left behind and the third is not started.
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files).size(), 1);
}

// A run that takes the set while the options dialog is open leaves the save nothing to do:
// nothing is written and the refusal naming that run stays on the status line, in each split.
TEST(SaveCommands, GroupSaveOnASetHeldElsewhereKeepsTheRefusal) {
    for (int32_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        QTemporaryDir tmp;
        MediaWorkingSet ws;
        RecordingMainServices svc;
        ws.setServices(&svc);
        fill(ws, 6);
        // The hold is taken inside the hook, after the set was found to have media and before the
        // split begins, which is the gap this test is about.
        const auto ask = [&] {
            auto& s = wssave::GroupSaveState();
            s.GroupSaveMode = mode;
            s.GroupSaveSize = 2;
            s.GroupSaveCount = -1;
            s.GroupSaveFolder = tmp.path();
            s.GroupSaveFormat = 0;
            ASSERT_TRUE(testing_support::HoldWorkingSetElsewhere(ws, QStringLiteral("别的运行")));
        };
        // Forgets messages from filling the set, so the history holds those of the save alone.
        svc.panelHistory.clear();
        // The whole history is compared below, not just the last text, so a group count shown
        // before or after the refusal would fail too.
        EXPECT_EQ(wssave::SaveMediaGroups(ws, &svc, ask), 0);
        EXPECT_EQ(svc.panelHistory,
                  QStringList({QStringLiteral("「别的运行」正在使用媒体列表，请等它完成后再试。")}));
        EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files).isEmpty());
        // Gives the set back before it is destroyed at the end of the round.
        ws.EndOuterRun();
    }
}

TEST(SaveCommands, FilterOperationsReachTheWorkingSet) {
    model::ResetIssueTable();
    MediaWorkingSet ws;
    fill(ws, 2);
    workset::WorksetContext ctx;
    // No services are set in this context, so both filter operations also have to work without
    // them.
    ctx.workingSet = [&ws] { return &ws; };
    const auto ops = wssave::SaveOperations(ctx);
    EXPECT_EQ(find(ops, "CorvelSelectMedia")->run(0, 0), 0);
    EXPECT_EQ(ws.MediaCount(), 0);
    // The first filter left no media, so they are brought back to give the second one something to
    // keep: it returns 2.
    ws.MediaRestore();
    EXPECT_EQ(find(ops, "NandrikFilter")->run(0, 0), 2);
    // With no working set open, each operation has to return 0 and not touch the null pointer.
    workset::WorksetContext none;
    none.workingSet = [] { return static_cast<MediaWorkingSet*>(nullptr); };
    for (const auto& op : wssave::SaveOperations(none)) EXPECT_EQ(op.run(0, 0), 0) << op.name.toStdString();
}

TEST(GroupDialog, RestoresSettingsAndRefusesWhatDoesNotFit) {
    clearGroupSettings();
    QTemporaryDir tmp;
    ui::ScriptedDialogService dialogs;  // each refusal says why
    {
        // The set has 50 media but the default group size is 100, so the first OK is refused
        // without any change to the fields.
        wssave::frmGroup dlg(50);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("媒体分组保存选项"));
        EXPECT_EQ(dlg.txtSize->text(), QStringLiteral("100"));
        EXPECT_EQ(dlg.txtGroupCount->text(), QStringLiteral("自动"));
        EXPECT_EQ(dlg.optGroup->checkedId(), 0);
        EXPECT_EQ(dlg.optFormat->checkedId(), 0);
        dlg.txtPath->setText(tmp.path());
        dlg.show();
        dlg.cmdOK_Click();  // 100 media per group with 50 in the set
        EXPECT_TRUE(dlg.isVisible());
        dlg.txtSize->setText(QString());
        dlg.cmdOK_Click();  // not a number
        EXPECT_TRUE(dlg.isVisible());
        dlg.txtSize->setText(QStringLiteral("20"));
        dlg.txtPath->setText(tmp.path() + QStringLiteral("/a/b"));  // two levels missing
        dlg.cmdOK_Click();
        EXPECT_TRUE(dlg.isVisible());
        dlg.txtPath->setText(tmp.path() + QStringLiteral("/a"));  // one level is made
        dlg.optGroup->button(2)->setChecked(true);
        dlg.optFormat->button(1)->setChecked(true);
        dlg.cmdOK_Click();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    // A copy, so the values of the accepted dialog can be checked apart from the shared state that
    // the next dialog changes.
    const wssave::GroupSaveSettings s = wssave::GroupSaveState();
    EXPECT_EQ(s.GroupSaveMode, 2);
    EXPECT_EQ(s.GroupSaveSize, 20);
    // The text "自动" is stored in the settings as it stands but becomes -1 in the state.
    EXPECT_EQ(s.GroupSaveCount, -1);
    EXPECT_EQ(s.GroupSaveFormat, 1);
    EXPECT_EQ(s.GroupSaveFolder, tmp.path() + QStringLiteral("/a"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("OptionGroup")), QStringLiteral("2"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("TextGroupCount")), QStringLiteral("自动"));

    // The next dialog starts from the stored values; a stored text that is no number is passed over.
    settings::SaveSetting(QStringLiteral("TextGroupSize"), QStringLiteral("x"));
    // There is no button 5, so the new dialog has to fall back to button 0 and not end up with
    // none checked.
    settings::SaveSetting(QStringLiteral("OptionGroup"), QStringLiteral("5"));
    wssave::frmGroup dlg(50);
    EXPECT_EQ(dlg.optGroup->checkedId(), 0);
    EXPECT_EQ(dlg.optFormat->checkedId(), 1);
    // The unreadable "x" leads back to the default 100, not to the 20 accepted before.
    EXPECT_EQ(dlg.txtSize->text(), QStringLiteral("100"));
    EXPECT_EQ(dlg.txtPath->text(), tmp.path() + QStringLiteral("/a"));
    dlg.txtGroupCount->setText(QStringLiteral("4"));
    dlg.show();
    dlg.cmdCancel->click();
    // Mode -1, size 0 and an empty folder are how a cancelled dialog looks to the grouped save,
    // which then writes nothing.
    EXPECT_EQ(wssave::GroupSaveState().GroupSaveMode, -1);
    EXPECT_EQ(wssave::GroupSaveState().GroupSaveSize, 0);
    EXPECT_TRUE(wssave::GroupSaveState().GroupSaveFolder.isEmpty());
    EXPECT_EQ(wssave::GroupSaveState().GroupSaveFormat, 1);  // kept
    EXPECT_EQ(settings::GetSetting(QStringLiteral("TextGroupCount")),
              QStringLiteral("4"));  // written on cancel too
    clearGroupSettings();
}

TEST(GroupDialog, BrowseTakesOnlyAnExistingFolder) {
    clearGroupSettings();
    QTemporaryDir tmp;
    ui::ScriptedDialogService dialogs;
    wssave::frmGroup dlg(5);
    const QString before = dlg.txtPath->text();
    dialogs.queueFolder(tmp.path() + QStringLiteral("/missing"));
    dlg.cmdBrowse->click();
    EXPECT_EQ(dlg.txtPath->text(), before);
    // The path ends at the null character: the text after it is cut off, and what remains is an
    // existing folder, so it is taken.
    dialogs.queueFolder(tmp.path() + QChar(u'\0') + QStringLiteral("junk"));
    dlg.cmdBrowse->click();
    EXPECT_EQ(dlg.txtPath->text(), tmp.path());
    EXPECT_EQ(dialogs.folderTitles.value(0), QStringLiteral("请选择媒体存放文件夹："));
}

TEST(GroupDialog, ARefusedOkSaysWhy) {
    clearGroupSettings();
    QTemporaryDir tmp;
    ui::ScriptedDialogService dialogs;
    struct Case {
        const char* size;
        const char* folder;  // "" empty, "t" the temporary folder
        const char* says;
    };
    // Each row breaks one rule only, so the single message expected can come from no other check.
    const Case cases[] = {
        {"100", "t", "每组媒体条数（100条）大于媒体总数（10条），无法分组。"},
        {"abc", "t", "每组媒体条数必须是整数。"},
        {"5", "", "请选择媒体存放文件夹。"},
    };
    for (const Case& c : cases) {
        dialogs.messages.clear();
        wssave::frmGroup dlg(10);
        // Size and folder are set for each row, so values stored by the dialog before do not
        // matter.
        dlg.txtSize->setText(QString::fromUtf8(c.size));
        dlg.txtPath->setText(*c.folder ? tmp.path() : QString());
        dlg.show();
        dlg.cmdOK_Click();
        EXPECT_TRUE(dlg.isVisible()) << c.size;  // the dialog stays open
        ASSERT_EQ(dialogs.messages.size(), 1) << c.size;
        EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8(c.says));
        dlg.reject();
    }
    // Ten media in groups of ten: accepted without a word.
    dialogs.messages.clear();
    // The limit itself is allowed: a group of 10 from 10 media fits, and only a larger size is
    // refused.
    wssave::frmGroup dlg(10);
    dlg.txtSize->setText(QStringLiteral("10"));
    dlg.txtPath->setText(tmp.path());
    dlg.show();
    dlg.cmdOK_Click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    clearGroupSettings();
}

TEST(GroupDialog, OkMakesOneMissingFolderLevelOnly) {
    clearGroupSettings();
    ui::ScriptedDialogService dialogs;
    struct Case {
        const char* rel;  // below a fresh temporary folder
        bool accepted;
        const char* made;  // the folder that must exist afterwards ("" for none)
    };
    const Case cases[] = {
        {"", true, ""},       // the folder itself exists
        {"/a", true, "/a"},   // one level is made
        {"/a/", true, "/a"},  // a trailing "/" names the same folder
        {"/a/b", false, ""},  // two levels missing
        {"/a/b/", false, ""},
    };
    for (const Case& c : cases) {
        // Each row needs its own folder. If "/a" were left from an earlier row, "/a/b" would lack
        // just one level and be accepted.
        QTemporaryDir tmp;
        wssave::frmGroup dlg(50);
        dlg.txtSize->setText(QStringLiteral("10"));
        dlg.txtPath->setText(tmp.path() + QString::fromLatin1(c.rel));
        dlg.show();
        dlg.cmdOK_Click();
        EXPECT_EQ(!dlg.isVisible(), c.accepted) << c.rel;
        if (*c.made) EXPECT_TRUE(QFileInfo(tmp.path() + QString::fromLatin1(c.made)).isDir()) << c.rel;
        // A refusal must leave nothing behind, so not even the first of the two missing levels may
        // have been made.
        if (!c.accepted) EXPECT_FALSE(QFileInfo::exists(tmp.path() + QStringLiteral("/a"))) << c.rel;
        // Closes a dialog that was refused and is still open, before the temporary folder goes
        // away.
        dlg.reject();
    }
    clearGroupSettings();
}

}  // namespace SaveCommandsTest_unit
