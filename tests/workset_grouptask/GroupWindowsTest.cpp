// The grouped-save windows offscreen: the task dialog's hand-over and what it keeps between
// openings, the grouped save operation over the working set, and the custom grouping window
// over a file list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <cerrno>
#include <functional>
#include <memory>
#include <optional>

#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/turns/Turns.h"
#include "platform/ui/KeyedListModel.h"
#include "platform/ui/ShellOpen.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbError.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TurnInterference.h"
#include "support/WriteFaults.h"
#include "workset/MediaWorkingSet.h"
#include "workset/grouptask/GroupTaskCommands.h"
#include "workset/grouptask/GroupTaskFrame.h"
#include "workset/grouptask/frmGroupCustom.h"
#include "workset/grouptask/frmGroupPro.h"
#include "workset/save/GroupSave.h"

namespace GroupWindowsTest_unit {

using grouptask::frmGroupCustom;
using grouptask::frmGroupPro;

namespace {

void forgetProState() {
    for (const char* k :
         {"pro_txtStep", "pro_txtStart", "pro_Group_optFormat", "pro_Group_cboOutput", "pro_TaskFileName"})
        settings::DeleteSetting(QString::fromLatin1(k));
    QFile::remove(frmGroupPro::TaskFile());
    QFile::remove(frmGroupPro::HistoryFile());
    wssave::GroupSaveState() = wssave::GroupSaveSettings{};
}

void forgetCustomState() {
    for (const char* k : {"Custom_txtStep", "Custom_txtStart", "Custom_Group_cboOutput",
                          "Custom_Group_chkSort", "Custom_Group_chkLog", "Custom_TaskFileName",
                          "Custom_ListFileName", "Custom_Group_AddFile", "Custom_Group_Folder"})
        settings::DeleteSetting(QString::fromLatin1(k));
    for (const QString& f :
         {frmGroupCustom::TaskFile(), frmGroupCustom::HistoryFile(), frmGroupCustom::ListFile()})
        QFile::remove(f);
}

// The custom grouping window with one input file of `bytes` under the issue `issue` of the
// stand-in's issue box, the window's saved state forgotten before it opens, and one task
// that takes every media.
struct OneFileGroup {
    bool forgotten = (forgetCustomState(), true);
    QTemporaryDir dir;
    QString input = dir.filePath(QStringLiteral("a.txt"));
    RecordingMainServices rec;
    frmGroupCustom w{&rec};
    // `output`: the output template, relative to the test's folder.
    OneFileGroup(const QByteArray& bytes, const QString& issue, const QString& output) {
        EXPECT_TRUE(text::writeBytesAtomic(input, bytes));
        rec.issues = {issue};
        rec.issueIndex = 0;
        w.cboOutput()->setCurrentText(dir.filePath(output));
        w.addPaths({input}, false);
        w.taskFrame()->txtStart()->setText(QStringLiteral("1"));
        w.taskFrame()->txtStep()->setText(QStringLiteral("1"));
        w.taskFrame()->cmdAdd();
    }
};

// A user's tick on a row of the task list.
void userTick(grouptask::GroupTaskFrame* f, int row, bool on) {
    f->taskModel()->setData(f->taskModel()->index(row, 0), on ? Qt::Checked : Qt::Unchecked,
                            Qt::CheckStateRole);
}

// The working set of a grouped save, its services showing issue 2009069 in the issue box.
struct SaveSet {
    RecordingMainServices rec;
    MediaWorkingSet ws;
    SaveSet() {
        rec.issues = {QStringLiteral("2009069")};
        rec.issueIndex = 0;
        ws.setServices(&rec);
        ws.Yield = nullptr;
    }
};

model::cQuarnelby media(int n) {
    model::cQuarnelby m;
    model::MaskItems items{};
    items.fill(1);
    m.setMasks(items);
    m.setName(QString::number(n));
    m.setAuthor(QStringLiteral("a"));
    return m;
}

}  // namespace

TEST(GroupProDialog, HandsOverTickedTasksFormatAndTemplateAndKeepsItsState) {
    forgetProState();
    RecordingMainServices rec;
    {
        frmGroupPro d(&rec);
        ASSERT_EQ(d.cboOutput()->count(), 1);
        EXPECT_EQ(d.cboOutput()->currentText(), grouptask::DefaultTemplate());
        EXPECT_TRUE(d.optFormat(0)->isChecked());
        EXPECT_EQ(d.taskFrame()->txtStart()->text(), QStringLiteral("1,2,3,4,5"));
        EXPECT_EQ(d.taskFrame()->txtStep()->text(), QStringLiteral("5,10"));
        d.taskFrame()->cmdAdd();
        EXPECT_EQ(rec.panelText, QStringLiteral("添加分组任务：10个。"));
        EXPECT_EQ(d.taskFrame()->lblTotal()->text(), QStringLiteral("10"));
        EXPECT_EQ(d.taskFrame()->taskModel()->text(9, 0), QStringLiteral("10"));
        userTick(d.taskFrame(), 1, false);
        EXPECT_EQ(d.taskFrame()->lblTotal()->text(), QStringLiteral("9 Of 10"));
        d.optFormat(2)->setChecked(true);
        d.cboOutput()->setCurrentText(QStringLiteral("/g/<组号>.txt "));
        d.history()->remember();
        d.cmdOK();
        EXPECT_FALSE(d.cancelled());
    }
    const wssave::GroupSaveSettings& s = wssave::GroupSaveState();
    ASSERT_EQ(s.GroupSavePlan.size(), 9u);
    EXPECT_EQ(s.GroupSavePlan[0].Step, 5);
    EXPECT_EQ(s.GroupSavePlan[1].Start, 3);
    EXPECT_EQ(s.GroupSavePlan[8].Step, 10);
    EXPECT_EQ(s.GroupSaveFormat, 2);
    EXPECT_EQ(s.GroupSaveTemplate, QStringLiteral("/g/<组号>.txt "));  // untrimmed
    EXPECT_TRUE(
        text::readText(frmGroupPro::TaskFile()).startsWith(QStringLiteral("5\t1\r\n5\t2\t0\r\n5\t3\r\n")));
    EXPECT_EQ(text::readText(frmGroupPro::HistoryFile()),
              grouptask::DefaultTemplate() + QStringLiteral("\r\n/g/<组号>.txt \r\n"));

    {
        frmGroupPro d(&rec);  // everything comes back
        EXPECT_TRUE(d.optFormat(2)->isChecked());
        EXPECT_EQ(d.cboOutput()->currentIndex(), 1);
        EXPECT_EQ(d.taskFrame()->lblTotal()->text(), QStringLiteral("9 Of 10"));
        d.taskFrame()->cmdClear();  // an empty list leaves the task file as it was
        d.cmdCancel();
    }
    EXPECT_TRUE(s.GroupSavePlan.empty());  // a cancel empties the tasks only
    EXPECT_EQ(s.GroupSaveFormat, 2);
    EXPECT_EQ(s.GroupSaveTemplate, QStringLiteral("/g/<组号>.txt "));
    {
        frmGroupPro d(&rec);
        EXPECT_EQ(d.taskFrame()->tasks().count(), 10);
        d.taskFrame()->cmdClearAll();  // unticked rows are saved as such
        EXPECT_EQ(d.taskFrame()->lblTotal()->text(), QStringLiteral("0 Of 10"));
        d.cmdOK();
        EXPECT_TRUE(s.GroupSavePlan.empty());
    }
    EXPECT_EQ(text::readText(frmGroupPro::TaskFile()).count(QStringLiteral("\t0\r\n")), 10);
}

TEST(GroupProDialog, ANewTemplateJoinsTheHistoryWhenTheFocusLeavesTheCombo) {
    forgetProState();
    frmGroupPro d(nullptr);
    QComboBox* combo = d.cboOutput();
    struct Case {
        QString text;
        Qt::FocusReason reason;
        int items;  // afterwards
    } cases[] = {
        {QStringLiteral("/a/<组号>.txt"), Qt::PopupFocusReason, 1},  // its list opened: not yet
        {QStringLiteral("/a/<组号>.txt"), Qt::TabFocusReason, 2},
        {QStringLiteral("/a/<组号>.txt"), Qt::MouseFocusReason, 2},  // already known
        {QStringLiteral("/A/<组号>.txt"), Qt::MouseFocusReason, 3},  // case counts
    };
    for (const Case& c : cases) {
        combo->setCurrentText(c.text);
        QFocusEvent out(QEvent::FocusOut, c.reason);
        QApplication::sendEvent(combo, &out);
        EXPECT_EQ(combo->count(), c.items) << c.text.toStdString() << " " << int(c.reason);
        EXPECT_EQ(combo->currentText(), c.text);
    }
    EXPECT_EQ(combo->currentIndex(), 2);

    // Typing a prefix of a known template keeps the typed text as it stands.
    d.show();
    QApplication::setActiveWindow(&d);
    combo->setFocus();
    combo->setEditText(QString());
    for (QChar c : QStringLiteral("/a/<组")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(combo, &press);
    }
    EXPECT_EQ(combo->currentText(), QStringLiteral("/a/<组"));
    d.cmdCancel();
}

TEST(GroupProDialog, StoredChoicesOutsideTheirRangeFallBack) {
    struct Case {
        const char* index;
        const char* format;
        int wantIndex;
        int wantFormat;
    } cases[] = {
        {"-1", "3", 0, 0}, {"5", "1", 0, 1}, {"1.9", "x", 1, 0}, {"abc", "2", 0, 2}, {"1", "01", 1, 0},
    };
    for (const Case& c : cases) {
        forgetProState();
        ASSERT_TRUE(text::writeTextAtomic(frmGroupPro::HistoryFile(), QStringLiteral("a\r\nb\r\n")));
        settings::SaveSetting(QStringLiteral("pro_Group_cboOutput"), QString::fromLatin1(c.index));
        settings::SaveSetting(QStringLiteral("pro_Group_optFormat"), QString::fromLatin1(c.format));
        frmGroupPro d(nullptr);
        EXPECT_EQ(d.cboOutput()->currentIndex(), c.wantIndex) << c.index;
        EXPECT_TRUE(d.optFormat(c.wantFormat)->isChecked()) << c.format;
        d.cmdCancel();
    }
}

TEST(GroupProDialog, TypingInTheBoxesKeepsDigitsBlanksAndCommas) {
    forgetProState();
    frmGroupPro d(nullptr);
    QLineEdit* box = d.taskFrame()->txtStart();
    box->clear();
    for (const QString& key :
         {QStringLiteral("1"), QStringLiteral("a"), QStringLiteral(","), QStringLiteral(" "),
          QStringLiteral("2"), QStringLiteral("."), QStringLiteral("x"), QStringLiteral("，"),
          QStringLiteral("😀"), QStringLiteral("3")}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
        QApplication::sendEvent(box, &press);
    }
    EXPECT_EQ(box->text(), QStringLiteral("1, 23"));
    // Text committed by an input method is filtered the same way.
    for (const QString& commit : {QStringLiteral("，4a"), QStringLiteral(" 5"), QStringLiteral("中")}) {
        QInputMethodEvent ime;
        ime.setCommitString(commit);
        QApplication::sendEvent(box, &ime);
    }
    EXPECT_EQ(box->text(), QStringLiteral("1, 234 5"));
    box->setText(QStringLiteral("1，2"));  // pasted text is not filtered; adding splits it
    d.taskFrame()->txtStep()->setText(QStringLiteral("4"));
    d.taskFrame()->cmdAdd();
    EXPECT_EQ(d.taskFrame()->tasks().count(), 2);
    d.cmdCancel();
}

TEST(GroupProDialog, TaskListExportAndImport) {
    forgetProState();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.task"));
    RecordingMainServices rec;
    ui::ScriptedDialogService dialogs;
    frmGroupPro d(&rec);
    d.taskFrame()->cmdExportTask();  // empty list: no dialog
    EXPECT_TRUE(dialogs.saveRequests.isEmpty());
    d.taskFrame()->txtStart()->setText(QStringLiteral("1,2"));
    d.taskFrame()->txtStep()->setText(QStringLiteral("3"));
    d.taskFrame()->cmdAdd();
    dialogs.queueSave(file);
    d.taskFrame()->cmdExportTask();
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_EQ(dialogs.saveRequests[0].title, QStringLiteral("导出任务清单"));
    EXPECT_EQ(dialogs.saveRequests[0].defaultExt, QStringLiteral("task"));
    EXPECT_EQ(rec.panelText, QStringLiteral("任务清单保存完毕。"));
    EXPECT_EQ(text::readBytes(file), QByteArray("3\t1\r\n3\t2\r\n"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("pro_TaskFileName")), file);

    d.taskFrame()->cmdAdd();
    dialogs.queueOpen(QStringList{file});
    d.taskFrame()->cmdImportTask();
    EXPECT_EQ(dialogs.openRequests[0].fileName, file);
    EXPECT_EQ(dialogs.openRequests[0].title, QStringLiteral("导入任务清单"));
    EXPECT_EQ(rec.panelText, QStringLiteral("导入分组任务：2条。"));
    EXPECT_EQ(d.taskFrame()->tasks().count(), 2);
    d.cmdCancel();
}

TEST(GroupProDialog, TheOperationWritesOneFilePerNonEmptyGroup) {
    QTemporaryDir dir;
    SaveSet set;
    RecordingMainServices& rec = set.rec;
    MediaWorkingSet& ws = set.ws;
    workset::WorksetContext c;
    c.workingSet = [&ws]() { return &ws; };
    c.services = [&rec]() -> MainServices* { return &rec; };
    int shown = 0;
    wssave::GroupSaveSettings answer;
    auto ops = grouptask::GroupTaskOperations(c, [&](QWidget*, MainServices*) {
        ++shown;
        wssave::GroupSaveState() = answer;
    });
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].name, QStringLiteral("GroupSaveMediaPro"));

    EXPECT_EQ(ops[0].run(0, 0), 0);  // empty set: no dialog
    EXPECT_EQ(shown, 0);
    for (int i = 1; i <= 23; ++i) ws.AddMedia(media(i));
    answer.GroupSavePlan = {{5, 1}, {5, 30}, {10, 5}};
    answer.GroupSaveFormat = 2;
    answer.GroupSaveTemplate = dir.filePath(QStringLiteral("<期号>-<组号>-<步进>-<起始>-<条数>.<扩展名>"));
    EXPECT_EQ(ops[0].run(0, 0), 2);
    EXPECT_EQ(rec.panelText, QStringLiteral("媒体数据分组保存完毕。总计保存：2组。"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList({"2009069-1-5-1-5.txt", "2009069-2-10-5-2.txt"}));
    EXPECT_EQ(
        text::readText(dir.filePath(QStringLiteral("2009069-2-10-5-2.txt"))).count(QStringLiteral("\r\n")),
        2);

    // No task handed over (a cancel, or nothing ticked): nothing written, nothing said.
    rec.panelText.clear();
    answer.GroupSavePlan.clear();
    EXPECT_EQ(ops[0].run(0, 0), 0);
    EXPECT_TRUE(rec.panelText.isEmpty());
    answer.GroupSavePlan = {{1, 1}};
    answer.GroupSaveTemplate.clear();
    EXPECT_EQ(ops[0].run(0, 0), 0);
    EXPECT_TRUE(rec.panelText.isEmpty());
    EXPECT_EQ(shown, 3);
}

// The save reads the set by position across the turns it hands out: while it runs the set
// is held under the dialog's caption, a clear is refused and an added media waits.
TEST(GroupProDialog, TheSaveHoldsTheSetItReadsByPosition) {
    QTemporaryDir dir;
    SaveSet set;
    RecordingMainServices& rec = set.rec;
    MediaWorkingSet& ws = set.ws;
    ws.Yield = [] {};  // a turn without events: the interference below runs inside it
    for (int i = 1; i <= 12; ++i) ws.AddMedia(media(i));
    const auto answer = [&](QWidget*, MainServices*) {
        wssave::GroupSaveSettings s;
        s.GroupSavePlan = {{1, 1}, {1, 1}};  // every media, twice
        s.GroupSaveFormat = 2;
        s.GroupSaveTemplate = dir.filePath(QStringLiteral("<组号>.<扩展名>"));
        wssave::GroupSaveState() = s;
    };
    QString refused;
    size_t waiting = 0;
    {
        testing_support::AtFirstTurn at([&] {
            ws.MediaClearAll();
            refused = rec.panelText;
            ws.AddMedia(media(13));
            waiting = ws.PendingCount();
        });
        EXPECT_EQ(grouptask::OpenGroupSavePro(ws, &rec, nullptr, answer), 2);
        ASSERT_TRUE(at.fired());
    }
    EXPECT_EQ(refused, QStringLiteral("「媒体分组保存专业版」正在使用媒体列表，请等它完成后再试。"));
    EXPECT_EQ(waiting, 1u);
    for (const char* f : {"1.txt", "2.txt"})
        EXPECT_EQ(text::readText(dir.filePath(QString::fromLatin1(f))).count(QStringLiteral("\r\n")), 12)
            << f;
    EXPECT_EQ(ws.Count(), 13);  // the media that waited joined at the end
    EXPECT_FALSE(ws.Busy());
}

// The save holds the set under the dialog's caption whichever way it is started: through the
// dialog's operation or called alone.
TEST(GroupProDialog, TheSaveAloneHoldsTheSetUnderTheDialogsCaption) {
    struct Start {
        const char* what;
        std::function<int32_t(MediaWorkingSet&, RecordingMainServices&, const QString& templ)> run;
    };
    const Start starts[] = {
        {"operation",
         [](MediaWorkingSet& ws, RecordingMainServices& rec, const QString& templ) {
             return grouptask::OpenGroupSavePro(ws, &rec, nullptr, [templ](QWidget*, MainServices*) {
                 wssave::GroupSaveSettings s;
                 s.GroupSavePlan = {{1, 1}};
                 s.GroupSaveFormat = 2;
                 s.GroupSaveTemplate = templ;
                 wssave::GroupSaveState() = s;
             });
         }},
        {"save alone",
         [](MediaWorkingSet& ws, RecordingMainServices& rec, const QString& templ) {
             return wssave::SaveGroupsByPlan(ws, {{1, 1}}, 2, templ, 2009069, &rec);
         }},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.what);
        QTemporaryDir dir;
        SaveSet set;
        set.ws.Yield = [] {};
        for (int i = 1; i <= 4; ++i) set.ws.AddMedia(media(i));
        QString refused;
        {
            testing_support::AtFirstTurn at([&] {
                set.ws.MediaClearAll();
                refused = set.rec.panelText;
            });
            EXPECT_EQ(start.run(set.ws, set.rec, dir.filePath(QStringLiteral("<组号>.<扩展名>"))), 1);
            ASSERT_TRUE(at.fired());
        }
        EXPECT_EQ(refused, QStringLiteral("「") + frmGroupPro::Caption() +
                               QStringLiteral("」正在使用媒体列表，请等它完成后再试。"));
        EXPECT_EQ(set.ws.Count(), 4);
    }
}

// A set that another run holds is left alone: nothing is written and its refusal stays on
// the status line, no completion text over it.
TEST(GroupProDialog, ASetHeldElsewhereKeepsItsRefusalOnTheStatusLine) {
    QTemporaryDir dir;
    SaveSet set;
    for (int i = 1; i <= 4; ++i) set.ws.AddMedia(media(i));
    ASSERT_TRUE(testing_support::HoldWorkingSetElsewhere(set.ws, QStringLiteral("别的运行")));
    const auto answer = [&](QWidget*, MainServices*) {
        wssave::GroupSaveSettings s;
        s.GroupSavePlan = {{1, 1}};
        s.GroupSaveTemplate = dir.filePath(QStringLiteral("<组号>.<扩展名>"));
        wssave::GroupSaveState() = s;
    };
    EXPECT_EQ(grouptask::OpenGroupSavePro(set.ws, &set.rec, nullptr, answer), 0);
    EXPECT_EQ(set.rec.panelText, QStringLiteral("「别的运行」正在使用媒体列表，请等它完成后再试。"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    set.ws.EndOuterRun();
}

// An issue box that gives no issue number ends the save before any group: the failure's
// description is the status text, never a completion.
TEST(GroupProDialog, AnIssueBoxWithoutANumberIsReportedAsAFailure) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"abc", "类型不匹配"}, {"", "类型不匹配"}, {"99999999999", "溢出"},  // past a 32-bit issue number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QTemporaryDir dir;
        SaveSet set;
        set.rec.issues = {QString::fromUtf8(c.text)};
        for (int i = 1; i <= 4; ++i) set.ws.AddMedia(media(i));
        const auto answer = [&](QWidget*, MainServices*) {
            wssave::GroupSaveSettings s;
            s.GroupSavePlan = {{1, 1}};
            s.GroupSaveTemplate = dir.filePath(QStringLiteral("<期号>-<组号>.<扩展名>"));
            wssave::GroupSaveState() = s;
        };
        set.rec.panelHistory.clear();
        EXPECT_EQ(grouptask::OpenGroupSavePro(set.ws, &set.rec, nullptr, answer), 0);
        EXPECT_EQ(set.rec.panelHistory, QStringList({QString::fromUtf8(c.shown)}));
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
        EXPECT_FALSE(set.ws.Busy());
    }
}

// A folder that cannot be made or a file that cannot be written ends the save: the files
// before it stay and count, the status line names what failed, and no completion is shown.
TEST(GroupProDialog, AFailedWriteIsReportedInsteadOfTheCompletion) {
    const struct {
        const char* what;
        bool blockFolder;  // a plain file where the second group's folder goes; else a failed write
        const char* said;
    } cases[] = {
        {"folder", true, "无法创建文件夹：%1/2"},
        {"file", false, "无法写入文件：%1/2/g.txt（"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        SaveSet set;
        for (int i = 1; i <= 4; ++i) set.ws.AddMedia(media(i));
        if (c.blockFolder)
            ASSERT_TRUE(text::writeTextAtomic(dir.filePath(QStringLiteral("2")), QStringLiteral("x")));
        std::optional<testing_support::WriteFaultScope> fault;
        if (!c.blockFolder) fault.emplace(text::WriteStage::BeforeData, QStringLiteral("/2/g.txt"));
        const auto answer = [&](QWidget*, MainServices*) {
            wssave::GroupSaveSettings s;
            s.GroupSavePlan = {{1, 1}, {1, 2}, {1, 3}};
            s.GroupSaveTemplate = dir.filePath(QStringLiteral("<组号>/g.txt"));
            wssave::GroupSaveState() = s;
        };
        set.rec.panelHistory.clear();
        EXPECT_EQ(grouptask::OpenGroupSavePro(set.ws, &set.rec, nullptr, answer), 1);
        EXPECT_EQ(set.rec.panelHistory.size(), 1);
        EXPECT_TRUE(set.rec.panelText.startsWith(QStringLiteral("媒体数据分组保存中止（已保存：1组），") +
                                                 QString::fromUtf8(c.said).arg(dir.path())))
            << set.rec.panelText.toStdString();
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("1/g.txt"))));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("3/g.txt"))));
        EXPECT_FALSE(set.rec.progressRunning);
        EXPECT_FALSE(set.ws.Busy());
    }
}

// Services that fail once the media that waited for the save join the list.
class FailingAtJoin : public RecordingMainServices {
public:
    bool fail = false;
    void SetMediaText(const QString& s) override {
        if (fail) vb::raise(5);
        RecordingMainServices::SetMediaText(s);
    }
};

// A failure while the waiting media join at the end of the hold does not end the program:
// the hold is over and the groups written are counted.
TEST(GroupProDialog, AFailureAsTheWaitingMediaJoinEndsTheHoldQuietly) {
    QTemporaryDir dir;
    FailingAtJoin rec;
    rec.issues = {QStringLiteral("2009069")};
    rec.issueIndex = 0;
    MediaWorkingSet ws;
    ws.setServices(&rec);
    ws.Yield = [] {};
    for (int i = 1; i <= 4; ++i) ws.AddMedia(media(i));
    const auto answer = [&](QWidget*, MainServices*) {
        wssave::GroupSaveSettings s;
        s.GroupSavePlan = {{1, 1}, {2, 1}};
        s.GroupSaveTemplate = dir.filePath(QStringLiteral("<组号>.<扩展名>"));
        wssave::GroupSaveState() = s;
    };
    {
        testing_support::AtFirstTurn at([&] {
            ws.AddMedia(media(5));
            rec.fail = true;
        });
        EXPECT_EQ(grouptask::OpenGroupSavePro(ws, &rec, nullptr, answer), 2);
        ASSERT_TRUE(at.fired());
    }
    EXPECT_FALSE(ws.Busy());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"1.txt", "2.txt"}));
}

TEST(GroupCustomWindow, RunsOverTheListedFilesWithItsChecksAndMessages) {
    forgetCustomState();
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/");
    QDir().mkpath(root + QStringLiteral("a"));
    QDir().mkpath(root + QStringLiteral("B"));
    const QString lower = root + QStringLiteral("a/1.txt");
    const QString upper = root + QStringLiteral("B/1.txt");
    ASSERT_TRUE(text::writeBytesAtomic(lower, QByteArray("low\r\n")));
    ASSERT_TRUE(text::writeBytesAtomic(upper, QByteArray("UP\r\n")));
    RecordingMainServices rec;
    rec.issues = {QStringLiteral("2009069")};
    rec.issueIndex = 0;
    QStringList opened;
    bool opens = true;  // what the desktop answers
    ui::ShellOpen() = [&](const QString& p) {
        opened << p;
        return opens;
    };
    ui::ScriptedDialogService dialogs;

    auto* w = new frmGroupCustom(&rec);
    w->clock = [] { return QDateTime(QDate(2009, 6, 14), QTime(8, 0, 1)); };
    EXPECT_TRUE(w->chkLog()->isChecked());
    EXPECT_TRUE(w->chkSort()->isChecked());
    w->cboOutput()->setCurrentText(QStringLiteral("  "));
    w->cmdOK();
    EXPECT_EQ(rec.panelText, QStringLiteral("尚未设置输出文件，无法分组。"));
    const QString templ = root + QStringLiteral("out/<组号>(条数).<扩展名>");
    w->cboOutput()->setCurrentText(QStringLiteral(" ") + templ);
    w->cmdOK();
    EXPECT_EQ(rec.panelText, QStringLiteral("尚未添加媒体文件，无法分组。"));
    w->addPaths({lower, upper}, false);
    EXPECT_EQ(w->lblFiles()->text(), QStringLiteral("2"));
    EXPECT_EQ(w->lblLines()->text(), QStringLiteral("2"));
    w->addPaths({lower}, true);  // a modifier held: counted 0
    EXPECT_EQ(w->lblFiles()->text(), QStringLiteral("3"));
    EXPECT_EQ(w->lblLines()->text(), QStringLiteral("2"));
    w->cmdOK();
    EXPECT_EQ(rec.panelText, QStringLiteral("尚未添加分组任务，无法分组。"));

    w->taskFrame()->txtStart()->setText(QStringLiteral("1"));
    w->taskFrame()->txtStep()->setText(QStringLiteral("1"));
    w->taskFrame()->cmdAdd();
    w->cmdOK();  // sorted by character codes: B before a
    EXPECT_TRUE(rec.panelHistory.contains(QStringLiteral("媒体文件名排序 ...")));
    EXPECT_EQ(rec.panelText, QStringLiteral("媒体分组完毕。总计分组：1个。"));
    EXPECT_EQ(text::readBytes(root + QStringLiteral("out/1(3).txt")), QByteArray("UP\r\nlow\r\nlow\r\n"));
    EXPECT_EQ(w->logFile(), root + QStringLiteral("out/log-2009-06-14 08：00：01.log"));
    EXPECT_TRUE(QFile::exists(w->logFile()));

    w->chkSort()->setChecked(false);  // the order on screen counts
    w->cmdOK();
    EXPECT_EQ(text::readBytes(root + QStringLiteral("out/1(3).txt")), QByteArray("low\r\nUP\r\nlow\r\n"));

    w->cmdBrowse(2);  // Ctrl: the last log
    w->cmdBrowse(1);  // Shift: the template's folder
    w->cmdBrowse(3);  // Shift with Ctrl: the file chooser (cancelled here)
    EXPECT_EQ(opened, QStringList({w->logFile(), root + QStringLiteral("out/")}));
    const QString typed = w->cboOutput()->currentText();
    w->cboOutput()->setCurrentText(dir.path() + QStringLiteral("\\out\\<组号>.txt"));
    w->cmdBrowse(1);  // a folder written with backslashes opens as well
    EXPECT_EQ(opened.value(2), root + QStringLiteral("out/"));
    // An open the desktop refuses is said in the status bar, for the folder and the log.
    opens = false;
    w->cmdBrowse(1);
    EXPECT_EQ(rec.panelText, QStringLiteral("无法打开") + root +
                                 QStringLiteral("out/：系统中没有可以打开它的浏览器或程序。"));
    w->cmdBrowse(2);
    EXPECT_EQ(rec.panelText, QStringLiteral("无法打开") + w->logFile() +
                                 QStringLiteral("：系统中没有可以打开它的浏览器或程序。"));
    opens = true;
    w->cboOutput()->setCurrentText(typed);
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_EQ(dialogs.saveRequests[0].title, QStringLiteral("媒体分组文件保存为"));
    EXPECT_TRUE(dialogs.saveRequests[0].fileName.isEmpty());  // the template names no existing file

    w->chkLog()->setChecked(false);
    w->cmdOK();
    EXPECT_TRUE(w->logFile().isEmpty());
    w->show();
    w->close();  // deletes nothing here: no delete-on-close outside the registry
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Custom_Group_chkSort")), QStringLiteral("0"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Custom_Group_chkLog")), QStringLiteral("0"));
    EXPECT_EQ(text::readText(frmGroupCustom::ListFile()), lower + QStringLiteral("\t1\r\n") + upper +
                                                              QStringLiteral("\t1\r\n") + lower +
                                                              QStringLiteral("\t0\r\n"));
    EXPECT_EQ(text::readText(frmGroupCustom::TaskFile()), QStringLiteral("1\t1\r\n"));
    delete w;
    ui::ShellOpen() = {};
}

// An issue box that gives no issue number ends the run before any group: the window shows
// the failure's description, never a completion with no groups.
TEST(GroupCustomWindow, AnIssueBoxWithoutANumberIsReportedAsAFailure) {
    OneFileGroup g(QByteArray("1\r\n"), QStringLiteral("abc"), QStringLiteral("out/<期号>-<组号>.txt"));
    QTemporaryDir& dir = g.dir;
    RecordingMainServices& rec = g.rec;
    frmGroupCustom& w = g.w;
    rec.panelHistory.clear();
    w.cmdOK();
    EXPECT_EQ(rec.panelText, QStringLiteral("类型不匹配"));
    for (const QString& said : rec.panelHistory)
        EXPECT_FALSE(said.startsWith(QStringLiteral("媒体分组完毕"))) << said.toStdString();
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("out"))).exists());
    EXPECT_TRUE(w.logFile().isEmpty());
}

// A log that cannot be written (its folder part still holds a token) leaves the groups
// written and is named in the closing report.
TEST(GroupCustomWindow, ALogThatCannotBeWrittenIsSaid) {
    OneFileGroup g(QByteArray("1\r\n"), QStringLiteral("2009069"), QStringLiteral("<期号>/<组号>.txt"));
    QTemporaryDir& dir = g.dir;
    RecordingMainServices& rec = g.rec;
    frmGroupCustom& w = g.w;
    w.cmdOK();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("2009069/1.txt"))));
    EXPECT_TRUE(rec.panelText.startsWith(QStringLiteral("媒体分组完毕。总计分组：1个。日志文件未能写入：")))
        << rec.panelText.toStdString();
    EXPECT_TRUE(rec.panelText.contains(QStringLiteral("<期号>/log-"))) << rec.panelText.toStdString();
    EXPECT_TRUE(w.logFile().isEmpty());
}

// The close box and 取 消 at a turn of the run are refused; each says why where the user
// looks while the progress bar runs, and the run goes on to its end.
TEST(GroupCustomWindow, ACloseDuringTheRunIsRefusedAndSaysWhy) {
    OneFileGroup g(QByteArray("1\r\n2\r\n"), QStringLiteral("2009069"), QStringLiteral("out/<组号>.txt"));
    RecordingMainServices& rec = g.rec;
    frmGroupCustom& w = g.w;
    w.show();
    QStringList said;
    {
        testing_support::AtFirstTurn at([&] {
            w.close();
            w.cmdCancel();
            said = rec.notices;
        });
        w.cmdOK();
        ASSERT_TRUE(at.fired());
    }
    // The grouping cannot be stopped: the word offers no Esc.
    const QString why =
        QStringLiteral("「") + w.windowTitle() + QStringLiteral("」正在运行，请等它完成后再关闭。");
    EXPECT_EQ(said, QStringList({why, why}));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(rec.panelText, QStringLiteral("媒体分组完毕。总计分组：1个。"));
    rec.notices.clear();
    w.close();  // idle: it closes without a word
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(rec.notices.isEmpty());
}

// The said text of a failed write: what failed, the file and the system's reason.
bool saysFailedWrite(const QStringList& said, const QString& what, const QString& file) {
    const QString head = what + QStringLiteral("：") + file + QStringLiteral("（") +
                         text::writeErrorReason(ENOSPC) + QStringLiteral("）");
    for (const QString& s : said)
        if (s.contains(head)) return true;
    return false;
}

// A write of the windows' own files that fails on a full disk is said, naming the file and
// the reason: the exported task list (where the completion was said before), and the task
// list, the template history and the file list written as the windows close.
TEST(GroupTaskWindows, AFailedWriteOfTheirFilesIsSaid) {
    QTemporaryDir dir;
    const QString exported = dir.filePath(QStringLiteral("t.task"));
    const struct {
        const char* what;
        bool custom;
        bool exportTasks;  // else the window closes
        QString file;
        const char* said;
    } cases[] = {
        {"pro export", false, true, exported, "任务清单保存失败"},
        {"custom export", true, true, exported, "任务清单保存失败"},
        {"pro task file", false, false, frmGroupPro::TaskFile(), "任务清单保存失败"},
        {"pro history", false, false, frmGroupPro::HistoryFile(), "输出文件列表保存失败"},
        {"custom task file", true, false, frmGroupCustom::TaskFile(), "任务清单保存失败"},
        {"custom history", true, false, frmGroupCustom::HistoryFile(), "输出文件列表保存失败"},
        {"custom file list", true, false, frmGroupCustom::ListFile(), "文件清单保存失败"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        forgetProState();
        forgetCustomState();
        RecordingMainServices rec;
        ui::ScriptedDialogService dialogs;
        std::unique_ptr<QDialog> w;
        grouptask::GroupTaskFrame* tasks = nullptr;
        if (c.custom) {
            auto* g = new frmGroupCustom(&rec);
            g->addPaths({exported}, true);
            tasks = g->taskFrame();
            w.reset(g);
        } else {
            auto* g = new frmGroupPro(&rec);
            tasks = g->taskFrame();
            w.reset(g);
        }
        tasks->cmdAdd();
        QFile::remove(exported);
        const QString name = QFileInfo(c.file).fileName();
        {
            const testing_support::WriteErrorScope full(text::WriteStage::HalfData, ENOSPC, name);
            if (c.exportTasks) {
                dialogs.queueSave(exported);
                tasks->cmdExportTask();
            } else {
                w->reject();
            }
            ASSERT_EQ(full.failed().size(), 1);
        }
        EXPECT_TRUE(saysFailedWrite(rec.panelHistory, QString::fromUtf8(c.said), c.file))
            << rec.panelHistory.join(u'|').toStdString();
        EXPECT_FALSE(rec.panelHistory.contains(QStringLiteral("任务清单保存完毕。")));
    }
    forgetProState();
    forgetCustomState();
}

// A group whose file cannot be written still counts, as the run goes on with the next task,
// but the closing text says how many could not be written and names the first with its
// reason; a log that cannot be written is named with its reason too.
TEST(GroupCustomWindow, GroupFilesAndALogThatCannotBeWrittenAreNamedWithTheReason) {
    forgetCustomState();
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(text::writeBytesAtomic(input, QByteArray("1\r\n")));
    RecordingMainServices rec;
    rec.issues = {QStringLiteral("2009069")};
    rec.issueIndex = 0;
    frmGroupCustom w(&rec);
    w.chkLog()->setChecked(false);
    w.cboOutput()->setCurrentText(dir.filePath(QStringLiteral("<组号>.txt")));
    w.addPaths({input}, false);
    w.taskFrame()->txtStart()->setText(QStringLiteral("1"));
    w.taskFrame()->txtStep()->setText(QStringLiteral("1,2,3"));
    w.taskFrame()->cmdAdd();
    {
        const testing_support::WriteErrorScope full(text::WriteStage::HalfData, ENOSPC,
                                                    QStringLiteral("/2.txt"));
        w.cmdOK();
    }
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("1.txt"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("2.txt"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("3.txt"))));
    EXPECT_EQ(rec.panelText,
              QStringLiteral("媒体分组完毕。总计分组：3个。有1个分组文件未能写入。") +
                  text::failedWriteText(QStringLiteral("无法写入文件"), dir.filePath(QStringLiteral("2.txt")),
                                        text::writeErrorReason(ENOSPC)));

    // The log goes into the template's folder; its write meets a full disk.
    w.chkLog()->setChecked(true);
    const QString folder = dir.filePath(QStringLiteral("logs/"));
    w.cboOutput()->setCurrentText(folder + QStringLiteral("<组号>.txt"));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        const testing_support::WriteErrorScope full(text::WriteStage::HalfData, ENOSPC,
                                                    QStringLiteral(".log"));
        w.cmdOK();
    }
    EXPECT_TRUE(rec.panelText.startsWith(QStringLiteral("媒体分组完毕。总计分组：3个。日志文件未能写入：") +
                                         folder + QStringLiteral("log-")))
        << rec.panelText.toStdString();
    EXPECT_TRUE(
        rec.panelText.endsWith(QStringLiteral("（") + text::writeErrorReason(ENOSPC) + QStringLiteral("）")))
        << rec.panelText.toStdString();
}

TEST(GroupCustomWindow, FileListComesBackSortsAndEmptiesItsFile) {
    forgetCustomState();
    ASSERT_TRUE(text::writeTextAtomic(frmGroupCustom::ListFile(),
                                      QStringLiteral("/m/b.txt\t9\r\n/m/a.txt\t10\r\n/m/c.txt\t3\tx\r\n")));
    frmGroupCustom w(nullptr);
    EXPECT_EQ(w.fileModel()->count(), 0);
    w.activate();
    EXPECT_EQ(w.GetListFiles(), QStringList({"/m/b.txt", "/m/a.txt"}));
    EXPECT_EQ(w.lblLines()->text(), QStringLiteral("19"));

    w.columnClick(0);  // the remembered column is the path column: the first click sorts descending
    EXPECT_EQ(w.GetListFiles(), QStringList({"/m/b.txt", "/m/a.txt"}));
    w.columnClick(0);
    EXPECT_EQ(w.GetListFiles(), QStringList({"/m/a.txt", "/m/b.txt"}));
    w.columnClick(1);  // counts sort as text: "10" before "9"
    EXPECT_EQ(w.GetListFiles(), QStringList({"/m/a.txt", "/m/b.txt"}));

    w.cmdClearSelected();  // nothing selected: nothing changes
    EXPECT_EQ(w.fileModel()->count(), 2);
    w.lvwFile()->selectionModel()->select(w.fileModel()->index(0, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.cmdClearSelected();
    EXPECT_EQ(w.GetListFiles(), QStringList({"/m/b.txt"}));
    EXPECT_EQ(w.lblLines()->text(), QStringLiteral("9"));
    EXPECT_TRUE(QFile::exists(frmGroupCustom::ListFile()));
    w.lvwFile()->selectionModel()->select(w.fileModel()->index(0, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.cmdClearSelected();  // the last row: the list file goes
    EXPECT_FALSE(QFile::exists(frmGroupCustom::ListFile()));
    EXPECT_EQ(w.lblFiles()->text(), QStringLiteral("0"));

    ui::ScriptedDialogService dialogs;
    w.cmdExportList();  // empty list: no dialog
    EXPECT_TRUE(dialogs.saveRequests.isEmpty());
}

TEST(GroupCustomWindow, FilesAndFoldersAreAddedThroughTheDialogs) {
    forgetCustomState();
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/");
    QDir().mkpath(root + QStringLiteral("sub"));
    for (const char* name : {"x.txt", "y.doc", "sub/z.zsm"})
        ASSERT_TRUE(text::writeBytesAtomic(root + QString::fromLatin1(name), QByteArray("1\r\n2\r\n")));
    RecordingMainServices rec;
    ui::ScriptedDialogService dialogs;
    frmGroupCustom w(&rec);
    dialogs.queueOpen({root + QStringLiteral("x.txt"), root + QStringLiteral("y.doc")}, 1);
    w.cmdFiles(0);
    EXPECT_EQ(dialogs.openRequests[0].title, QStringLiteral("选择媒体文件"));
    EXPECT_TRUE(dialogs.openRequests[0].multiSelect);
    EXPECT_EQ(w.lblLines()->text(), QStringLiteral("4"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Custom_Group_AddFile")), root + QStringLiteral("x.txt"));
    w.cmdFiles(0);  // cancelled; the filter entry of the last use is offered again
    EXPECT_EQ(dialogs.openRequests[1].filterIndex, 1);
    EXPECT_EQ(w.fileModel()->count(), 2);

    dialogs.queueFolder(root);
    w.cmdFolder(0);
    EXPECT_EQ(dialogs.folderTitles.value(0), QStringLiteral("请选择媒体文件存放文件夹："));
    EXPECT_EQ(w.GetListFiles().mid(2),
              QStringList({root + QStringLiteral("x.txt"), root + QStringLiteral("sub/z.zsm")}));
    EXPECT_EQ(w.lblLines()->text(), QStringLiteral("8"));
    EXPECT_TRUE(rec.calls.contains(QStringLiteral("StartProgress:2:1:添加媒体文件")));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Custom_Group_Folder")), root);

    const QString list = root + QStringLiteral("f.list");
    dialogs.queueSave(list);
    w.cmdExportList();
    EXPECT_EQ(rec.panelText, QStringLiteral("文件清单保存完毕。"));
    w.cmdClearList();
    EXPECT_EQ(w.lblFiles()->text(), QStringLiteral("0"));
    dialogs.queueOpen(QStringList{list});
    w.cmdImportList();
    EXPECT_EQ(rec.panelText, QStringLiteral("导入文件清单：4条。"));
    EXPECT_EQ(w.lblLines()->text(), QStringLiteral("8"));
}

// The adds hand out turns (two before the files are listed, one after each file of a folder):
// the close box meanwhile is refused and says why, so the window, deleted when it closes, is
// not deleted under the add, and the add completes.
TEST(GroupCustomWindow, ACloseDuringAnAddIsRefusedAndTheAddCompletes) {
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/");
    for (const char* name : {"a.txt", "b.txt", "c.zsm"})
        ASSERT_TRUE(text::writeBytesAtomic(root + QString::fromLatin1(name), QByteArray("1\r\n2\r\n")));
    const QString list = root + QStringLiteral("f.list");
    struct Add {
        const char* what;
        int turn;  // the turn of the add at which the close comes
    };
    const Add adds[] = {{"folder", 1}, {"folder", 2}, {"folder", 4}, {"files", 1}, {"list", 2}};
    for (const Add& add : adds) {
        const std::string what = std::string(add.what) + " at turn " + std::to_string(add.turn);
        SCOPED_TRACE(what);
        forgetCustomState();
        if (std::string(add.what) == "list")
            ASSERT_TRUE(text::writeBytesAtomic(list, (root + QStringLiteral("a.txt\t2\r\n")).toLocal8Bit()));
        RecordingMainServices rec;
        ui::ScriptedDialogService dialogs;
        grouptask::RegisterGroupTaskWindows([&rec]() -> MainServices* { return &rec; });
        ui::ToolWindowRegistry& reg = ui::ToolWindowRegistry::instance();
        QPointer<frmGroupCustom> w =
            qobject_cast<frmGroupCustom*>(reg.ensure(QStringLiteral("frmGroupCustom"), nullptr));
        ASSERT_TRUE(w);
        w->show();
        QCoreApplication::processEvents();
        const int before = w->fileModel()->count();
        int turn = 0;
        bool refused = false;
        turns::SetInsideTurnHook([&] {
            if (++turn != add.turn || !w) return;
            refused = !w->close();  // the close box
            // What the message loop does with a window closed and deleted meanwhile.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        if (std::string(add.what) == "folder") {
            dialogs.queueFolder(root);
            w->cmdFolder(0);
        } else if (std::string(add.what) == "files") {
            dialogs.queueOpen({root + QStringLiteral("a.txt"), root + QStringLiteral("b.txt")});
            w->cmdFiles(0);
        } else {
            dialogs.queueOpen(QStringList{list});
            w->cmdImportList();
        }
        turns::SetInsideTurnHook({});
        ASSERT_TRUE(w) << "the window was deleted under the add";
        EXPECT_TRUE(refused);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(rec.notices, QStringList({QStringLiteral("「") + w->windowTitle() +
                                            QStringLiteral("」正在运行，请等它完成后再关闭。")}));
        // A folder's three files or the two chosen join the list; a list file replaces it.
        const int rows = std::string(add.what) == "folder"  ? before + 3
                         : std::string(add.what) == "files" ? before + 2
                                                            : 1;
        EXPECT_EQ(w->fileModel()->count(), rows);
        // Idle again, it closes.
        EXPECT_TRUE(w->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(w);
    }
    forgetCustomState();
}

TEST(GroupCustomWindow, RegisteredWindowOpensAndCloses) {
    forgetCustomState();
    RecordingMainServices rec;
    grouptask::RegisterGroupTaskWindows([&rec]() -> MainServices* { return &rec; });
    ui::ToolWindowRegistry& reg = ui::ToolWindowRegistry::instance();
    ASSERT_TRUE(reg.contains(QStringLiteral("frmGroupCustom")));
    QWidget* w = reg.ensure(QStringLiteral("frmGroupCustom"), nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("媒体分组保存定制版"));
    w->show();
    EXPECT_TRUE(reg.close(QStringLiteral("frmGroupCustom")));
    EXPECT_FALSE(reg.isOpen(QStringLiteral("frmGroupCustom")));
}

}  // namespace GroupWindowsTest_unit
