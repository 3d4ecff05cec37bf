// The menus, toolbar and keyboard commands on the main window itself (offscreen): what is
// built, what is enabled, and that clicks and keys reach the registries.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "MainwinFixture.h"
#include "mainwin/MainMenus.h"
#include "mainwin/WebLinks.h"
#include "mainwin/frmMain.h"
#include "model/IssueProbSequence.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "model/cQuarnelby.h"
#include "platform/ui/ModifierState.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "support/ScriptedDialogService.h"
#include "tools/intmedia/frmInt.h"
#include "workset/MediaWorkingSet.h"

namespace test_menus_window {

using namespace mainwin;

namespace {

// Registers operations for one test and removes them afterwards.
struct ScopedOps {
    QStringList names;
    QStringList* log;
    explicit ScopedOps(QStringList* calls) : log(calls) {}
    void add(const QString& name, int32_t n = 0) {
        names << name;
        OperationRegistry::instance().add(name, [this, name, n](const OpArgs& a) {
            *log << QStringLiteral("%1(%2,%3)").arg(name).arg(a.arg).arg(a.mask);
            OpResult r;
            r.n = n;
            return r;
        });
    }
    ~ScopedOps() {
        for (const QString& n : names) OperationRegistry::instance().remove(n);
    }
};

QAction* actionByKey(MainMenus& m, MenuId id, const QString& key) {
    return m.Action(id, m.Menu(id).IndexForKey(key));
}

void releaseKey(QWidget* target, int key, Qt::KeyboardModifiers mods) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

}  // namespace

class MenusWindowTest : public MainwinTest {};

TEST_F(MenusWindowTest, MenuBarPopupsAndToolbarAreBuilt) {
    frmMain w;
    w.Load(QString());
    MainMenus& m = w.Menus();
    ASSERT_TRUE(m.Built());

    QStringList titles;
    for (QAction* a : w.menuBar()->actions()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"文件(&F)", "媒体(&M)", "任务(&J)", "工具(&T)", "定制(&T)", "帮助(&H)"}));
    QMenu* file = m.SubMenu(MenuId::Main, m.Menu(MenuId::Main).IndexForKey("mnuFileTOP"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->actions().size(), 15);
    EXPECT_TRUE(file->actions()[5]->isSeparator());
    EXPECT_EQ(file->actions()[9]->menu(),
              m.SubMenu(MenuId::Main, m.Menu(MenuId::Main).IndexForKey("AutoSaveClassified")));
    EXPECT_EQ(actionByKey(m, MenuId::Main, "Word2Media")->text(), "Word => 媒体\tCtrl+W");

    EXPECT_EQ(m.Popup(MenuId::Basic)->actions().size(), 16);
    EXPECT_EQ(m.Popup(MenuId::Job)->actions().size(), 8);
    EXPECT_EQ(m.Popup(MenuId::Tree), nullptr);  // the tree view has its own
    EXPECT_EQ(m.Popup(MenuId::Media)->actions().size(), 44);

    QToolBar* bar = m.Toolbar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->actions().size(), 39);
    EXPECT_EQ(m.ToolButton(0)->text(), "导入");
    EXPECT_EQ(m.ToolButton(2), nullptr);
    EXPECT_EQ(m.ToolButton(34)->toolTip(), "Oskett2688");
    // The arrows show the levels of the menus.
    EXPECT_EQ(m.ToolButton(3)->menu(), m.DropDownMenu(3));
    EXPECT_EQ(m.DropDownMenu(3)->objectName(), "AutoSaveClassified");
    EXPECT_EQ(m.DropDownMenu(7)->objectName(), "Exclude");
    EXPECT_EQ(m.DropDownMenu(8)->objectName(), "Disperse");
    EXPECT_EQ(m.DropDownMenu(14)->objectName(), "JobAdd");
    EXPECT_EQ(m.DropDownMenu(18)->objectName(), "mnuToolsTOP");
    EXPECT_EQ(m.DropDownMenu(34)->objectName(), "Oskett2688");
    EXPECT_EQ(m.ToolButton(5)->menu(), nullptr);
}

TEST_F(MenusWindowTest, ItemsFollowWhatIsRegistered) {
    frmMain w;
    w.Load(QString());
    MainMenus& m = w.Menus();
    auto& reg = ui::ToolWindowRegistry::instance();
    const QString name = "frmIntBat";
    // Start from a state where these windows and the operation are not there.
    OperationRegistry::instance().remove("ExcludeDuplicates");
    m.RefreshEnabled();
    EXPECT_TRUE(actionByKey(m, MenuId::Main, "Exit")->isEnabled());
    if (!reg.contains(name)) EXPECT_FALSE(actionByKey(m, MenuId::Main, "Oskett_IntBat")->isEnabled());
    EXPECT_FALSE(actionByKey(m, MenuId::Media, "ExcludeMedia")->isEnabled());
    if (!reg.contains("frmMedia2Db14")) EXPECT_FALSE(m.ToolButton(22)->isEnabled());
    EXPECT_TRUE(m.ToolButton(3)->isEnabled());  // its arrow still opens the saves

    reg.add(name, [](QWidget* owner) { return new QWidget(owner); });
    QStringList calls;
    ScopedOps ops(&calls);
    ops.add("ExcludeDuplicates", 2);
    m.RefreshEnabled();
    QAction* intBat = actionByKey(m, MenuId::Main, "Oskett_IntBat");
    ASSERT_TRUE(intBat->isEnabled());
    intBat->trigger();
    ASSERT_TRUE(reg.isOpen(name));
    EXPECT_EQ(reg.window(name)->parentWidget(), &w);  // owned by the main window

    // The media menu's de-duplication, from the pop-up and from the toolbar arrow's level.
    ASSERT_TRUE(w.WorkingSet());
    model::cQuarnelby media;
    model::MaskItems masks{};
    masks.fill(1);
    media.setMasks(masks);
    ASSERT_TRUE(w.WorkingSet()->AddMedia(media));
    QAction* exclude = actionByKey(m, MenuId::Media, "ExcludeMedia");
    EXPECT_TRUE(exclude->isEnabled());
    ASSERT_TRUE(m.DropDownMenu(7)->actions().contains(exclude));
    exclude->trigger();
    EXPECT_EQ(calls, QStringList{"ExcludeDuplicates(0,0)"});
    EXPECT_EQ(w.GetPanelText(), "排除媒体：2条。");
    EXPECT_TRUE(reg.close(name));

    // A window registered later enables its toolbar button when the main window is activated.
    if (!reg.contains("frmMedia2Db14")) {
        reg.add("frmMedia2Db14", [](QWidget* owner) { return new QWidget(owner); });
        EXPECT_FALSE(m.ToolButton(22)->isEnabled());
    }
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&w, &activate);
    EXPECT_TRUE(m.ToolButton(22)->isEnabled());
    m.ToolButton(22)->click();
    EXPECT_TRUE(reg.isOpen("frmMedia2Db14"));
    EXPECT_TRUE(reg.close("frmMedia2Db14"));
}

TEST_F(MenusWindowTest, ToolbarReadsTheModifiersAtTheClick) {
    frmMain w;
    w.Load(QString());
    QStringList calls;
    ScopedOps ops(&calls);
    ops.add("StartMultiIssueCollection");
    ops.add("AddTaskJobs", 2);
    w.TaskGroups = {{}, {3, 4}};
    w.Menus().RefreshEnabled();
    QToolButton* insert = w.Menus().ToolButton(14);
    ASSERT_TRUE(insert->isEnabled());
    {
        ui::ScopedModifierState shift(ui::kShiftMask);
        insert->click();
    }
    insert->click();
    EXPECT_EQ(calls, (QStringList{"StartMultiIssueCollection(0,1)", "AddTaskJobs(1,0)"}));
    EXPECT_EQ(w.GetPanelText(), "添加任务：2个。");
    EXPECT_FALSE(w.lvwJob()->isHidden());
}

TEST_F(MenusWindowTest, KeysTypedAnywhereInTheWindow) {
    frmMain w;
    w.Load(QString());
    QStringList calls;
    ScopedOps ops(&calls);
    ops.add("ShowSameMatches");
    ops.add("WriteMatchTextFiles");
    releaseKey(w.lvwBasic(), Qt::Key_A, Qt::NoModifier);
    releaseKey(w.lvwBasic(), Qt::Key_1, Qt::NoModifier);
    releaseKey(w.lvwBasic(), Qt::Key_1, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(calls.isEmpty());
    releaseKey(w.lvwBasic(), Qt::Key_Q, Qt::NoModifier);
    releaseKey(&w, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(calls, (QStringList{"ShowSameMatches(0,0)", "WriteMatchTextFiles(0,2)"}));
    // Esc asks a run to stop.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &esc);
    EXPECT_TRUE(w.StopRequested());
}

TEST_F(MenusWindowTest, OddsViewRenamesTheCopyItems) {
    frmMain w;
    w.Load(QString());
    w.setOddsView(1);
    EXPECT_EQ(actionByKey(w.Menus(), MenuId::Main, "BasicOddsCopy")->text(), "复制胜率数据");
    EXPECT_EQ(actionByKey(w.Menus(), MenuId::Basic, "BasicOddsCopy")->text(), "复制胜率数据");
    w.setOddsView(0);
    EXPECT_EQ(actionByKey(w.Menus(), MenuId::Main, "BasicOddsCopy")->text(), "复制赔率数据");
}

TEST_F(MenusWindowTest, PopupMenusOpenOverTheirLists) {
    frmMain w;
    w.Load(QString());
    Q_EMIT w.lvwMedia()->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(w.Menus().Popup(MenuId::Media)->isVisible());
    w.Menus().Popup(MenuId::Media)->hide();
    Q_EMIT w.lvwBasic()->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(w.Menus().Popup(MenuId::Basic)->isVisible());
    w.Menus().Popup(MenuId::Basic)->hide();
}

TEST_F(MainwinTest, WordFileChooserCancelledChoosesNothing) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    MainCommandHost host(w);
    // Cancelled: no file, so the last document is not extracted again.
    EXPECT_EQ(host.chooseWordFile(QStringLiteral("/docs/last.docx")), QString());
    ASSERT_EQ(dialogs.openRequests.size(), 1);
    EXPECT_EQ(dialogs.openRequests[0].fileName, QStringLiteral("/docs/last.docx"));
    dialogs.queueOpen(QStringList{QStringLiteral("/docs/new.docx")});
    EXPECT_EQ(host.chooseWordFile(QStringLiteral("/docs/last.docx")), QStringLiteral("/docs/new.docx"));
}

// Ctrl+W's Word dialog never keeps a name that is not a file on disk (a /proc file, which a
// dialog starting at it could read for ever): the next dialog starts at the last document
// that could be read, and a name stored before is not offered either.
TEST_F(MainwinTest, TheWordDialogNeverOffersANameThatIsNotAFileOnDisk) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    MainCommandHost host(w);
    CommandDispatch d(host);
    const QString doc = QDir(home).filePath(QStringLiteral("last.docx"));
    testing_support::putBytes(doc, "PK");
    const QString proc = QStringLiteral("/proc/self/status");
    ASSERT_TRUE(QFileInfo(proc).isFile());
    settings::SaveSetting(kWordFileKey, doc);
    dialogs.queueOpen(QStringList{proc});
    d.KeyUp('W', 2);
    ASSERT_EQ(dialogs.openRequests.size(), 1);
    EXPECT_EQ(dialogs.openRequests[0].fileName, doc);
    EXPECT_EQ(settings::GetSetting(kWordFileKey), doc);
    dialogs.queueOpen(ui::FileDialogResult{});
    d.KeyUp('W', 2);
    ASSERT_EQ(dialogs.openRequests.size(), 2);
    EXPECT_EQ(dialogs.openRequests[1].fileName, doc);
    // A name stored by an earlier run.
    settings::SaveSetting(kWordFileKey, proc);
    dialogs.queueOpen(ui::FileDialogResult{});
    d.KeyUp('W', 2);
    ASSERT_EQ(dialogs.openRequests.size(), 3);
    EXPECT_EQ(dialogs.openRequests[2].fileName, QString());
    settings::DeleteSetting(kWordFileKey);
}

// 帮助文本 and the home page say in the status bar when there is nothing to open them with.
TEST_F(MainwinTest, HelpAndHomePageSayWhyTheyCannotOpen) {
    frmMain w;
    MainCommandHost host(w);
    const QString help = host.helpFile();
    ASSERT_FALSE(QFileInfo::exists(help));
    host.openExternal(help);
    EXPECT_EQ(w.GetPanelText(), QStringLiteral("找不到文件") + help + QStringLiteral("。"));
    // F1 and 帮助文本 say that the program has no help file installed.
    w.Load(QString());
    for (const int32_t mask : {0, 2}) {
        w.SetPanelText(QString());
        w.Form_KeyUp(112, mask);
        EXPECT_EQ(w.GetPanelText(), CommandDispatch::NoHelpFileText(help));
    }
    EXPECT_TRUE(CommandDispatch::NoHelpFileText(help).contains(QStringLiteral("没有安装帮助文件")));
    w.SetPanelText(QString());
    const int32_t item = w.Menus().Menu(MenuId::Main).IndexForKey(QStringLiteral("HelpChm"));
    ASSERT_GT(item, 0);
    w.Menus().Click(MenuId::Main, item);
    EXPECT_EQ(w.GetPanelText(), CommandDispatch::NoHelpFileText(help));
    setWebOpener([](const QString&) { return false; });
    host.openExternal(QStringLiteral("http://home.example:8080"));
    EXPECT_EQ(w.GetPanelText(), OpenFailedText(QStringLiteral("http://home.example:8080")));
    QStringList opened;
    setWebOpener([&](const QString& a) {
        opened << a;
        return true;
    });
    w.SetPanelText(QString());
    host.openExternal(QStringLiteral("http://home.example:8080"));
    setWebOpener({});
    EXPECT_EQ(opened, QStringList{QStringLiteral("http://home.example:8080")});
    EXPECT_EQ(w.GetPanelText(), QString());
}

// The menu's "智能媒体生成": the dialog is answered as a user would (a layout, a count, the
// same media each time, the generate button released), and the media join the working set.
TEST_F(MenusWindowTest, IntelligenceRunsTheDialogsRequestIntoTheWorkingSet) {
    const QString taskFile = home + QStringLiteral("QuarnelbyCenter.imt");
    QFile::remove(taskFile);
    for (const char* k : {"IntStakeCount", "IntLinesCount", "IntBasedOn", "IntEnhanced", "IntCheckGroup",
                          "Int_chkReverse", "Int_chkSame", "TotoInt_Position1"})
        settings::DeleteSetting(QString::fromLatin1(k));
    frmMain w;
    w.Load(QString());
    model::IssueRecord* rec = model::CurrentRecord();
    ASSERT_NE(rec, nullptr);
    model::OutcomeShares odds(14);
    for (int m = 0; m < 14; ++m) {
        odds(0, m) = 0.5f;
        odds(1, m) = 0.3f;
        odds(2, m) = 0.2f;
    }
    rec->Probs = odds;
    MediaWorkingSet& ws = *w.WorkingSet();
    QAction* item = actionByKey(w.Menus(), MenuId::Main, QStringLiteral("Intelligence"));
    ASSERT_TRUE(item && item->isEnabled());

    // Answers the dialog once it is up: `fill` sets its controls, then `button` is clicked.
    auto answerWith = [](std::function<void(intmedia::frmInt&)> fill, const char* button) {
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, fill, button] {
            auto* d = dynamic_cast<intmedia::frmInt*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            poll->stop();
            poll->deleteLater();
            fill(*d);
            auto* b = d->findChild<QPushButton*>(QString::fromLatin1(button));
            ASSERT_NE(b, nullptr);
            const QPointF at(b->rect().center());
            QMouseEvent press(QEvent::MouseButtonPress, at, b->mapToGlobal(at), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QMouseEvent release(QEvent::MouseButtonRelease, at, b->mapToGlobal(at), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(b, &press);
            QApplication::sendEvent(b, &release);
        });
        poll->start(10);
    };
    auto layout72 = [](intmedia::frmInt& d) {
        d.cboMedia->setCurrentIndex(d.cboMedia->findText(QStringLiteral("72[9,3,2]")));
        d.txtCount->setText(QStringLiteral("9"));
        d.chkSame->setChecked(true);
    };

    // Cancelled: nothing joins.
    answerWith(layout72, "cmdCancel");
    item->trigger();
    EXPECT_EQ(ws.MediaCount(), 0);

    answerWith(layout72, "cmdGen");
    item->trigger();
    ASSERT_EQ(ws.MediaCount(), 9);
    EXPECT_EQ(w.GetPanelText(), QStringLiteral("智能媒体生成完毕。"));
    EXPECT_FLOAT_EQ(ws.MediaStakes(), 9 * 72.0f);
    for (int32_t i = 0; i < 9; ++i) {
        const model::cQuarnelby& q = ws.at0(size_t(i)).media;
        EXPECT_EQ(q.Name(), QStringLiteral("智能媒体%1").arg(i + 1));
        EXPECT_EQ(q.Author(), QStringLiteral("赔率虚拟[72]"));
        EXPECT_EQ(q.Amount(), 72);
    }

    // The same request again (the dialog kept the choices) gives the same media.
    answerWith([](intmedia::frmInt& d) { EXPECT_TRUE(d.chkSame->isChecked()); }, "cmdGen");
    item->trigger();
    ASSERT_EQ(ws.MediaCount(), 18);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(ws.at0(i).media.GetString(0), ws.at0(i + 9).media.GetString(0)) << i;

    // The task list: 2 x 8 and 2 x 32, named 智能媒体1..4 in task order.
    answerWith(
        [](intmedia::frmInt& d) {
            d.cmdClear_Click();
            d.txtMedia->setText(QStringLiteral("8,32"));
            d.txtRepeat->setText(QStringLiteral("2"));
            d.txtLoop->setText(QStringLiteral("1"));
            d.cmdAdd_Click();
        },
        "cmdTask");
    item->trigger();
    ASSERT_EQ(ws.MediaCount(), 22);
    const QStringList authors{"赔率虚拟[8]", "赔率虚拟[8]", "赔率虚拟[32]", "赔率虚拟[32]"};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ws.at0(size_t(18 + i)).media.Name(), QStringLiteral("智能媒体%1").arg(i + 1));
        EXPECT_EQ(ws.at0(size_t(18 + i)).media.Author(), authors[i]);
    }
    EXPECT_TRUE(QFile::exists(taskFile));
    ui::ScriptedDialogService dialogs;
    dialogs.queueAnswer(ui::kYes);  // the new media are not saved
    ASSERT_TRUE(w.ExitProgram());
    QFile::remove(taskFile);
}

}  // namespace test_menus_window

namespace test_menus_window {

using namespace mainwin;

// The bodies of the toolbar buttons 分类保存, 离散化 and 工具 open the menu of their arrow.
TEST_F(MainwinTest, AButtonBodyWithAMenuOpensIt) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());
    MainMenus& m = w.Menus();
    for (const int index : {3, 8, 18}) {
        QToolButton* b = m.ToolButton(index);
        ASSERT_TRUE(b) << index;
        EXPECT_TRUE(b->isEnabled()) << index;
        w.SetPanelText(QStringLiteral("<before>"));
        b->click();
        QApplication::processEvents();
        QWidget* shown = QApplication::activePopupWidget();
        EXPECT_EQ(shown, m.DropDownMenu(index)) << index;
        EXPECT_EQ(w.GetPanelText(), QStringLiteral("<before>")) << index;
        if (shown) shown->close();
    }
}

// Ctrl on 导入: the place of the current issue's result in the order of all 3^14 bets by the
// probability the odds give them ("概率序列 = n", counted from 1), the order made once per issue.
TEST_F(MenusWindowTest, CtrlOnImportShowsTheResultsPlaceInTheProbabilityOrder) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());
    w.cboIssue()->setCurrentIndex(0);
    ASSERT_EQ(model::CurrentIssueIndex(), 0);
    model::IssueRecord* r = model::CurrentRecord();
    ASSERT_TRUE(r && r->OddsChoices.Matches() == 14 && r->Results.size() == 14);
    QToolButton* import = w.Menus().ToolButton(0);
    auto press = [&] {
        const ui::ScopedModifierState ctrl(ui::kCtrlMask);
        import->click();
        return w.GetPanelText();
    };
    const std::vector<int32_t> result = r->Results;
    // Every match won by its first choice is the most probable bet, every third choice the least.
    for (int m = 0; m < 14; ++m) r->Results[size_t(m)] = r->OddsChoices(0, m);
    EXPECT_EQ(press(), QStringLiteral("概率序列 = 1"));
    EXPECT_EQ(model::ProbSequenceIssue(), 0);
    for (int m = 0; m < 14; ++m) r->Results[size_t(m)] = r->OddsChoices(2, m);
    EXPECT_EQ(press(), QStringLiteral("概率序列 = 4782969"));
    // The order of this issue is kept: a second press reads it without ordering again.
    const int32_t lastCode = 4782968;
    ASSERT_EQ(model::ProbSequenceRank().size(), size_t(4782969));
    model::ProbSequenceRank()[size_t(lastCode)] = 41;
    EXPECT_EQ(press(), QStringLiteral("概率序列 = 42"));
    // The issue's own result: its place holds the result's bet.
    r->Results = result;
    model::CalcProbSequence(0, model::ProbSequence(), model::ProbSequenceRank());
    const QString said = press();
    ASSERT_TRUE(said.startsWith(QStringLiteral("概率序列 = "))) << said.toStdString();
    const int place = said.mid(7).toInt();
    ASSERT_GE(place, 1);
    int32_t code = 0;
    for (int m = 0; m < 14; ++m) code = code * 3 + r->OddsRanks(result[size_t(m)], m);
    EXPECT_EQ(model::ProbSequence()[size_t(place - 1)].Code, code);

    // Another issue is ordered again; one without a result says so.
    w.cboIssue()->setCurrentIndex(3);
    ASSERT_TRUE(model::CurrentRecord()->Results.empty());
    EXPECT_EQ(press(), CommandDispatch::NoResultPlaceText());
    EXPECT_EQ(model::ProbSequenceIssue(), 3);
    ASSERT_TRUE(w.ExitProgram());
}

}  // namespace test_menus_window
