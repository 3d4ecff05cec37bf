// The batch window and its file list offscreen: counts, list file, Esc, busy close.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <cerrno>

#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TurnInterference.h"
#include "support/WriteFaults.h"
#include "tools/batch/BatchFileList.h"
#include "tools/batch/frmBatch.h"

namespace test_batch_window {

using namespace batch;

namespace {
void writeRaw(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}  // namespace

TEST(BatchFileListWidget, CountsRemovalClearingAndListFile) {
    QTemporaryDir d;
    const QString dir = d.path() + "/";
    writeRaw(dir + "a.txt", "1\r\n2\r\n3\r\n");
    writeRaw(dir + "b.txt", "1\r\n2\r\n3");
    RecordingMainServices main;
    BatchFileList list(&main);
    list.addPaths({dir + "a.txt", dir + "a.txt", dir + "b.txt"}, false);
    EXPECT_EQ(list.rowCount(), 3);  // the same file twice is listed twice
    EXPECT_EQ(list.totalLines(), 8);
    list.addPaths({dir + "a.txt"}, true);  // a modifier held: counted 0
    EXPECT_EQ(list.rowLines(3), QStringLiteral("0"));
    EXPECT_EQ(list.totalLines(), 8);
    EXPECT_EQ(list.findChild<QLabel*>("lblFiles")->text(), QStringLiteral("4"));
    EXPECT_EQ(list.findChild<QLabel*>("lblLines")->text(), QStringLiteral("8"));

    const QString lst = dir + "Batch.lst";
    list.SaveFileList(lst);
    EXPECT_EQ(text::readText(lst).split("\r\n").first(), dir + "a.txt\t3");
    BatchFileList again(nullptr);
    again.LoadFileList(lst);
    EXPECT_EQ(again.rowCount(), 4);
    EXPECT_EQ(again.totalLines(), 8);

    // Removing every row deletes the list file; clearing an empty list leaves it alone.
    for (int i = 0; i < 4; ++i) list.selectRow(i);
    list.removeSelected(lst);
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(list.totalLines(), 0);
    EXPECT_FALSE(QFile::exists(lst));
    writeRaw(lst, "x\t1\r\n");
    list.clearList(lst);
    EXPECT_TRUE(QFile::exists(lst));
    again.clearList(lst);
    EXPECT_FALSE(QFile::exists(lst));
}

TEST(BatchFileListWidget, FolderTreeAddsMatchingFilesWithProgress) {
    QTemporaryDir d;
    const QString dir = d.path() + "/";
    writeRaw(dir + "x/a.txt", "1\r\n");
    writeRaw(dir + "x/y/b.ZSM", "1\r\n2\r\n");
    writeRaw(dir + "x/c.dat", "1\r\n");
    RecordingMainServices main;
    ui::ScriptedDialogService dlg;
    dlg.queueFolder(dir + "x/");
    BatchFileList list(&main);
    list.addFolder(0);
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.totalLines(), 3);
    EXPECT_EQ(main.calls, (QStringList{QStringLiteral("StartProgress:2:1:添加媒体文件"),
                                       QStringLiteral("StopProgress")}));
    EXPECT_EQ(main.progressMoves, 2);
    list.addFolder(0);  // cancelled: nothing added, the next start is the program folder
    EXPECT_EQ(list.rowCount(), 2);
    EXPECT_TRUE(LastMediaFolder().isEmpty());
}

// Every row of the file list carries the same small file icon.
TEST(BatchFileListWidget, EveryRowShowsTheFileIcon) {
    QTemporaryDir d;
    const QString dir = d.path() + "/";
    writeRaw(dir + "a.txt", "1\r\n");
    BatchFileList list(nullptr);
    list.addPaths({dir + "a.txt", dir + "a.txt"}, false);
    auto* tree = list.findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(tree->topLevelItem(i)->icon(0).isNull()) << i;
}

// The count boxes take digits (and "," where a list of counts goes) when typed; a pasted text
// is not filtered, the runs read whatever it holds.
TEST(BatchWindow, CountBoxesFilterWhatIsTypedNotWhatIsPasted) {
    RecordingMainServices main;
    frmBatch w(&main);
    const struct {
        const char* box;
        bool comma;
    } boxes[] = {
        {"txtFrom", false}, {"txtSize", false}, {"txtFromM", false}, {"txtSize3", true}, {"txtSizeM", true}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.box);
        auto* e = w.findChild<QLineEdit*>(QString::fromLatin1(b.box));
        ASSERT_NE(e, nullptr);
        e->clear();
        for (const char* typed : {"1", "-", ".", ",", "x", "2"}) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(typed));
            QApplication::sendEvent(e, &key);
        }
        EXPECT_EQ(e->text(), b.comma ? QStringLiteral("1,2") : QStringLiteral("12"));
        QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
        QApplication::sendEvent(e, &backspace);
        EXPECT_EQ(e->text(), b.comma ? QStringLiteral("1,") : QStringLiteral("1"));
        e->clear();
        QApplication::clipboard()->setText(QStringLiteral("10，20-3.5"));
        e->paste();
        EXPECT_EQ(e->text(), QStringLiteral("10，20-3.5"));
    }
}

// A template typed into the merge template box joins the history when the box loses the
// focus, as its last item and selected, so that the next opening selects it again.
// The file list and the template history that the window writes when it closes: on a full
// disk each is said in the main window's status bar with its file and the reason, and the old
// files stay as they were.
TEST(BatchWindow, SideFilesThatCannotBeWrittenWhenTheWindowClosesAreSaid) {
    const QString list = app::SideFile("Batch.lst"), history = app::SideFile("batch.cbo");
    writeRaw(list, "old list\r\n");
    writeRaw(history, "old history\r\n");
    RecordingMainServices main;
    {
        frmBatch w(&main);
        w.fileList()->addPaths({QStringLiteral("/m/a.txt")}, true);
        testing_support::WriteErrorScope full(text::WriteStage::HalfData, ENOSPC,
                                              QStringLiteral("QuarnelbyCenter."));
        w.close();
        EXPECT_EQ(full.failed().size(), 2);
    }
    EXPECT_EQ(main.panelText,
              QStringLiteral("文件清单保存失败：") + list + QStringLiteral("（磁盘空间不足）；") +
                  QStringLiteral("输出文件列表保存失败：") + history + QStringLiteral("（磁盘空间不足）"));
    EXPECT_EQ(text::readBytes(list), QByteArray("old list\r\n"));
    EXPECT_EQ(text::readBytes(history), QByteArray("old history\r\n"));
    QFile::remove(list);
    QFile::remove(history);
}

TEST(BatchWindow, ATypedTemplateJoinsTheHistorySelectedAndComesBackSelected) {
    QFile::remove(app::SideFile("batch.cbo"));
    settings::DeleteSetting("MediaBatch_cboOutput");
    RecordingMainServices main;
    const QString typed = QStringLiteral("/tmp/<期号>-<名称>(<选取>)<扩展名>");
    {
        frmBatch w(&main);
        auto* combo = w.findChild<QComboBox*>("cboOutput");
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), 1);  // the default template
        combo->lineEdit()->clear();
        for (const QChar c : typed) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(combo->lineEdit(), &key);
        }
        ASSERT_EQ(combo->currentText(), typed);
        EXPECT_EQ(combo->currentIndex(), 0);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(combo, &out);
        EXPECT_EQ(combo->count(), 2);
        EXPECT_EQ(combo->currentIndex(), 1);
        EXPECT_EQ(combo->currentText(), typed);
    }
    EXPECT_EQ(settings::GetSetting("MediaBatch_cboOutput"), QStringLiteral("1"));
    frmBatch again(&main);
    EXPECT_EQ(again.findChild<QComboBox*>("cboOutput")->currentText(), typed);
}

TEST(BatchWindow, SettingsRoundTripEscAndBusyClose) {
    // No list: a window closed by an earlier test may have left its file list behind.
    QFile::remove(app::SideFile("Batch.lst"));
    RecordingMainServices main;
    settings::SaveSetting("MediaBatch_Games", "1~0~0~0~0~0~0~0~0~0~0~0~0~1");
    settings::SaveSetting("MediaBatch_optFormat", "2");
    {
        frmBatch w(&main);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("足彩批量媒体处理"));
        BatchSettings s = w.currentSettings();
        EXPECT_TRUE(s.games[0]);
        EXPECT_TRUE(s.games[13]);
        EXPECT_FALSE(s.games[1]);
        EXPECT_EQ(s.optFormat, 2);
        s.sortSize = "55";
        w.applySettings(s);

        // Esc while idle only sets the stop flag: the window stays open.
        w.show();
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&w, &esc);
        EXPECT_TRUE(w.stopRequested());
        QApplication::processEvents();
        EXPECT_TRUE(w.isVisible());

        // No list: the runs only report.
        w.cmdSelect(0);
        EXPECT_EQ(main.panelText, QStringLiteral("尚未添加媒体文件。"));
    }
    EXPECT_EQ(settings::GetSetting("MediaBatch_SortSize"), QStringLiteral("55"));
    EXPECT_TRUE(QFile::exists(app::SideFile("batch.cbo")));  // the default template was kept
}

TEST(BatchWindow, EachMatchNumberStandsAloneOverItsBox) {
    RecordingMainServices main;
    frmBatch w(&main);
    w.show();
    QApplication::processEvents();
    if (!qEnvironmentVariableIsEmpty("QC_BATCH_PNG")) w.grab().save(qEnvironmentVariable("QC_BATCH_PNG"));
    QList<QRect> labels, boxes;
    for (int i = 0; i < 14; ++i) {
        auto* l = w.findChild<QLabel*>(QStringLiteral("lblGame%1").arg(i));
        auto* c = w.findChild<QCheckBox*>(QStringLiteral("chkGame%1").arg(i));
        ASSERT_TRUE(l && c) << i;
        EXPECT_EQ(l->text(), QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(l->isVisible() && c->isVisible()) << i;
        labels << QRect(l->mapTo(&w, QPoint(0, 0)), l->size());
        boxes << QRect(c->mapTo(&w, QPoint(0, 0)), c->size());
    }
    for (int i = 0; i < 14; ++i) {
        for (int j = i + 1; j < 14; ++j)
            EXPECT_FALSE(labels[i].intersects(labels[j])) << "labels " << i + 1 << " and " << j + 1;
        // Over its own box: above it, and its middle within the box's width.
        EXPECT_LE(labels[i].bottom(), boxes[i].top()) << i + 1;
        EXPECT_GE(labels[i].center().x(), boxes[i].left()) << i + 1;
        EXPECT_LE(labels[i].center().x(), boxes[i].right()) << i + 1;
        if (i > 0) EXPECT_GT(labels[i].left(), labels[i - 1].left()) << i + 1;
    }
}

TEST(BatchWindow, ACloseByCodeDuringARunStopsItAndClosesAfterIt) {
    QTemporaryDir d;
    const QString dir = d.path() + "/";
    for (const char* n : {"a.txt", "b.txt", "c.txt"}) writeRaw(dir + n, "x\r\n");
    RecordingMainServices main;
    ui::ScriptedDialogService dlg;
    dlg.queueFolder(dir + "out/");
    frmBatch w(&main);
    w.fileList()->addPaths({dir + "a.txt", dir + "b.txt", dir + "c.txt"}, false);
    w.show();
    // The main window closes the tool window while the run is on its first file (the
    // progress label is shown then).
    struct CloseOnShow : QObject {
        frmBatch* w = nullptr;
        int closes = 0;
        bool closed = true;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Show && closes++ == 0) closed = w->close();
            return false;
        }
    } closer;
    closer.w = &w;
    w.findChild<QLabel*>("lblProgress")->installEventFilter(&closer);
    w.cmdClassifiedByGames();
    EXPECT_EQ(closer.closes, 1);
    EXPECT_FALSE(closer.closed);         // not under the run
    EXPECT_EQ(main.progressMoves, 1);    // the run stopped after the file in hand
    EXPECT_FALSE(main.progressRunning);  // and ended normally
    EXPECT_TRUE(w.isVisible());
    QApplication::processEvents();
    EXPECT_FALSE(w.isVisible());  // then the window closed
}

// The batch window whose next close can be made the user's (the close box of the window
// system).
struct UserClosedBatch : frmBatch {
    using frmBatch::frmBatch;
    bool closeBox = false;
    bool userClose(const QCloseEvent* e) const override { return closeBox || frmBatch::userClose(e); }
};

TEST(BatchWindow, DuringAYieldingRunTheUsersCloseAndCancelAreRefusedAndEscStopsTheRun) {
    QTemporaryDir d;
    const QString dir = d.path() + "/";
    const QStringList files = {dir + "a.txt", dir + "b.txt", dir + "c.txt", dir + "d.txt"};
    for (const QString& f : files) writeRaw(f, "3-1-0-3-1-0-3-1-0-#-#-#-#-#\r\n");
    RecordingMainServices main;
    ui::ScriptedDialogService dlg;
    dlg.queueFolder(dir + "out/");
    UserClosedBatch w(&main);
    w.fileList()->addPaths(files, false);
    w.show();
    // Runs at the run's first yield (after the first file): the close box, Cancel, then Esc
    // pressed in a text box.
    struct During {
        bool ran = false, busy = false, closeAccepted = true, visibleAfterClose = false,
             visibleAfterCancel = false, stopAfterClose = true, stopAfterCancel = true, stopAfterEsc = false;
        int movesThen = -1;
    } at;
    QTimer::singleShot(0, &w, [&] {
        at.ran = true;
        at.busy = w.busy();
        at.movesThen = main.progressMoves;
        w.closeBox = true;
        at.closeAccepted = w.close();
        w.closeBox = false;
        at.stopAfterClose = w.stopRequested();
        at.visibleAfterClose = w.isVisible();
        QWidget* cancel = w.findChild<QPushButton*>("cmdCancel");
        const QPointF p(3, 3);
        QMouseEvent down(QEvent::MouseButtonPress, p, cancel->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                         {});
        QApplication::sendEvent(cancel, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, p, cancel->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                       {});
        QApplication::sendEvent(cancel, &up);
        at.visibleAfterCancel = w.isVisible();
        at.stopAfterCancel = w.stopRequested();
        QLineEdit* box = w.findChild<QLineEdit*>();
        ASSERT_NE(box, nullptr);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &esc);
        at.stopAfterEsc = w.stopRequested();
    });
    w.cmdClassifiedByGames();
    ASSERT_TRUE(at.ran);
    EXPECT_TRUE(at.busy);
    EXPECT_EQ(at.movesThen, 1);
    EXPECT_FALSE(at.closeAccepted);   // the close box is refused
    EXPECT_FALSE(at.stopAfterClose);  // and does not stop the run
    EXPECT_TRUE(at.visibleAfterClose);
    EXPECT_TRUE(at.visibleAfterCancel);  // so is Cancel
    EXPECT_FALSE(at.stopAfterCancel);
    EXPECT_TRUE(at.stopAfterEsc);
    EXPECT_EQ(main.progressMoves, 2);  // Esc stopped the run after the file in hand
    EXPECT_FALSE(main.progressRunning);
    EXPECT_FALSE(w.busy());
    QApplication::processEvents();
    EXPECT_TRUE(w.isVisible());  // nothing closes the window afterwards
    // The two files done are in the class folder, the others are not.
    EXPECT_EQ(
        testing_support::folderListing(dir + "out/"),
        (QStringList{"a-9场-01_02_03_04_05_06_07_08_09(1).txt", "b-9场-01_02_03_04_05_06_07_08_09(1).txt"}));
}

// A count typed beyond a Long ends the merge, the group merge and the selections with the
// overflow text before anything is written: the earlier merge result stays, no selection or
// group-merge file appears, and no completion text is shown. In the group merge's list of
// counts one such count is enough.
TEST(BatchWindow, ACountBeyondALongEndsTheRunWithTheOverflowAndWritesNothing) {
    enum Run { Mix, Select, ReplaceSelect, MixGroup };
    struct Case {
        Run run;
        const char* from;
        const char* size;
        bool overflow;
    } const cases[] = {
        {Mix, "99999999999", "10", true},          {Mix, "1", "99999999999,5", true},
        {Mix, "2147483648", "10", true},           {Mix, "1", "10", false},
        {Select, "1", "2147483648", true},         {Select, "1", "99999999999", true},
        {Select, "99999999999", "5", true},        {Select, "1", "5", false},
        {ReplaceSelect, "1", "99999999999", true}, {ReplaceSelect, "1", "5", false},
        {MixGroup, "1", "5,99999999999", true},    {MixGroup, "1", "99999999999", true},
        {MixGroup, "1", "7-5,-99999999999", true}, {MixGroup, "1", "5,7", false},
    };
    // One window for all cases (building one takes a while).
    RecordingMainServices main;
    frmBatch w(&main);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " / " + c.size + " run " + std::to_string(int(c.run)));
        QTemporaryDir d;
        const QString dir = d.path() + "/";
        const QStringList files = {dir + "a.txt", dir + "b.txt"};
        writeRaw(files[0], "3-1-0-3-1-0-3-1-0-#-#-#-#-#\r\n3-1-0-3-1-0-3-1-0-3-#-#-#-#\r\n");
        writeRaw(files[1], "1-1-0-3-1-0-3-1-0-#-#-#-#-#\r\n");
        const QString merged = dir + "merged.txt";
        writeRaw(merged, "earlier result\r\n");
        QDir().mkpath(dir + "out");
        main.panelText.clear();
        main.panelHistory.clear();
        BatchSettings s = w.currentSettings();
        s.outputMix = merged;
        s.output.clear();
        s.outputSel = dir + "out/";
        s.sortFromM = s.sortFrom = c.from;
        s.sortSizeM = s.sortSize = c.size;
        s.rangeCheck = s.rangeCheckM = true;
        s.optSelect = 0;  // the range mode
        s.games[0] = true;
        w.applySettings(s);
        w.findChild<QComboBox*>("cboOutput")->setEditText(QString());  // the group merge's own names
        w.fileList()->clearList();
        w.fileList()->addPaths(files, false);
        if (c.run == Mix) w.cmdMix();
        if (c.run == Select) w.cmdSelect(0);
        if (c.run == ReplaceSelect) w.cmdReplaceSelect(0);
        if (c.run == MixGroup) w.cmdMixGroup();
        QStringList written = testing_support::folderListing(dir + "out/");
        for (const QString& f : testing_support::folderListing(dir))
            if (f.contains(QStringLiteral("_合并("))) written << f;
        if (c.overflow) {
            EXPECT_EQ(main.panelText, QStringLiteral("溢出"));
            EXPECT_EQ(text::readText(merged), QStringLiteral("earlier result\r\n"));
            EXPECT_TRUE(written.isEmpty()) << written.join(", ").toStdString();
            for (const QString& t : main.panelHistory)
                EXPECT_FALSE(t.contains(QStringLiteral("完毕"))) << t.toStdString();
        } else if (c.run == MixGroup) {
            EXPECT_EQ(main.panelText, QStringLiteral("媒体分组合并完毕。"));
            EXPECT_EQ(written.size(), 2) << written.join(", ").toStdString();
        } else if (c.run == Mix) {
            EXPECT_EQ(main.panelText, QStringLiteral("媒体合并完毕。"));
            EXPECT_NE(text::readText(merged), QStringLiteral("earlier result\r\n"));
        } else {
            EXPECT_EQ(written.size(), 2)
                << written.join(", ").toStdString() << main.panelHistory.join(" / ").toStdString();
        }
        EXPECT_FALSE(main.progressRunning);
        EXPECT_FALSE(w.busy());
    }
}

namespace {
int filesUnder(const QString& folder, const QString& part = QString()) {
    int n = 0;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        if (it.next().contains(part)) ++n;
    return n;
}
}  // namespace

// The close box and then Esc at the first turn of each of the window's runs over the list:
// the close is refused and says why on the status line; the run ends early with its own end
// text and the note that it was stopped, with the files it had written by then (appends and
// renamed class files among them), which are the files in its output.
TEST(BatchWindow, ARunStoppedAtItsFirstTurnSaysSoAndWhatItWrote) {
    struct Case {
        const char* run;
        QString done;
        QString part = QString();  // in the names of outputs beside the sources (none: in "out")
    };
    const Case cases[] = {
        {"classify", QStringLiteral("批量媒体分类保存完毕")},
        {"merge", QStringLiteral("媒体文件合并完毕。")},
        {"select", QStringLiteral("批量媒体选取完毕"), QStringLiteral("_选取")},
        {"replace", QStringLiteral("批量媒体替换完毕。"), QStringLiteral("_替换")},
    };
    for (const Case& c : cases) {
        const std::string name = c.run;
        QTemporaryDir d;
        const QString dir = d.path() + "/";
        QStringList files;
        for (const char* n : {"g1/a.txt", "g2/b.txt", "g3/c.txt", "g4/d.txt"}) {
            writeRaw(dir + n, "3-1-0-3-1-0-3-1-0-#-#-#-#-#\r\n");
            files << dir + n;
        }
        RecordingMainServices main;
        ui::ScriptedDialogService dlg;
        QDir().mkpath(dir + "out");
        dlg.queueFolder(dir + "out/");
        UserClosedBatch w(&main);
        w.fileList()->addPaths(files, false);
        w.findChild<QCheckBox*>(QStringLiteral("chkGame0"))->setChecked(true);
        BatchSettings s = w.currentSettings();  // the outputs beside their sources
        s.output.clear();
        s.outputSel.clear();
        w.applySettings(s);
        w.show();
        QString closeSaid;
        {
            testing_support::AtFirstTurn at([&] {
                w.closeBox = true;
                EXPECT_FALSE(w.close()) << name;
                w.closeBox = false;
                closeSaid = main.panelText;
                // The engine's bar covers the status line: the word is the main window's
                // notice, which shows over it.
                EXPECT_TRUE(main.progressRunning) << name;
                EXPECT_EQ(main.notices, QStringList({w.busyCloseText()})) << name;
                w.requestStop();
            });
            if (name == "classify") w.cmdClassifiedByGames();
            if (name == "merge") w.cmdFileMerge();
            if (name == "select") w.cmdSelect(0);
            if (name == "replace") w.cmdReplace(0);
            EXPECT_TRUE(at.fired()) << name;
        }
        EXPECT_EQ(closeSaid, w.busyCloseText()) << name;
        EXPECT_FALSE(w.busy()) << name;
        const int written = c.part.isEmpty() ? filesUnder(dir + "out/") : filesUnder(dir, c.part);
        EXPECT_GT(written, 0) << name;
        EXPECT_LT(written, 4) << name;  // the run did stop early
        EXPECT_EQ(main.panelText, c.done + QStringLiteral("（已停止：已写出%1个文件）").arg(written))
            << name << ": " << main.panelHistory.join(" / ").toStdString();
    }
}

TEST(BatchWindow, RegistryOpensAndClosesTheWindow) {
    RegisterBatchWindow([] { return static_cast<MainServices*>(nullptr); });
    auto& reg = ui::ToolWindowRegistry::instance();
    ASSERT_TRUE(reg.contains("frmBatch"));
    QWidget* w = reg.ensure("frmBatch", nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(reg.close("frmBatch"));
}

}  // namespace test_batch_window
