// Generation on the bundled example data with the windows' default settings: the repeated
// generation with screening on its default basis, the stake distribution, and the Corvel
// generation, as a new user meets them after the README's first step.
#include <QtTest/qtestspontaneevent.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <functional>

#include "MainwinFixture.h"
#include "mainwin/MainMenus.h"
#include "mainwin/frmMain.h"
#include "model/MediaMeasures.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/ui/ToolWindow.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TurnInterference.h"
#include "tools/batchfilter/frmFilterB.h"
#include "tools/batchgen/frmIntBatD.h"
#include "tools/batchgen/frmIntBatX.h"
#include "tools/batchgen/frmIntBatY.h"
#include "tools/batchgen/frmIntBatZ.h"
#include "tools/batchgen/frmIntHarnel.h"
#include "tools/coldhot/frmLRW.h"
#include "tools/customgen/frmCorvelInt.h"
#include "tools/customgen/frmIntGorsk.h"
#include "tools/customgen/frmSkelvane.h"
#include "tools/genvariants/frmIntBatM.h"
#include "tools/intbat9/frmIntBat9.h"
#include "tools/intmedia/frmIntBat.h"
#include "tools/kit/IssueRangePanel.h"

namespace test_example_generation {

using namespace mainwin;

class ExampleGenerationTest : public MainwinTest {};

TEST_F(ExampleGenerationTest, DefaultSettingsGenerateOnTheExampleIssue) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());
    model::StakeDistribution = model::OutcomeShares();
    auto& registry = ui::ToolWindowRegistry::instance();
    // The README's first step: the sample media in the working set.
    dialogs.queueOpen(QStringList{home + QStringLiteral("sample-media.txt")});
    w.Menus().Dispatch().ToolbarClick(0);
    ASSERT_EQ(w.GetPanelText(), QStringLiteral("导入文件：1个，11行；媒体：10条，224注。"));

    // 批量智能媒体生成与筛选 on its default basis (注码分布, none counted yet: a third each).
    auto* batM =
        qobject_cast<genvariants::frmIntBatM*>(registry.ensure(QStringLiteral("frmIntBatM"), nullptr));
    ASSERT_TRUE(batM);
    ASSERT_TRUE(batM->optBase[2]->isChecked());
    const QString out = home + QStringLiteral("m.txt");
    batM->txtOutput->setText(out);
    batM->cmdGen_MouseUp(0);
    EXPECT_TRUE(w.GetPanelText().startsWith(QStringLiteral("批量智能媒体生成并筛选完毕。总计输出：")))
        << w.GetPanelText().toStdString();
    EXPECT_GT(text::readLines(out).size(), 100);

    // After 分布 over the ten media some result of some match has no stakes: the run says
    // which instead of only that the data is wrong.
    w.Menus().Dispatch().ToolbarClick(11);
    ASSERT_EQ(w.GetPanelText(), QStringLiteral("注码分布统计完毕。"));
    batM->cmdGen_MouseUp(0);
    const QString refused = w.GetPanelText();
    EXPECT_TRUE(refused.startsWith(QStringLiteral("智能媒体生成依据的数据有错误。注码分布第")))
        << refused.toStdString();
    EXPECT_TRUE(refused.endsWith(QStringLiteral("场有为0的概率，无法建立抽签表。"))) << refused.toStdString();
    registry.close(QStringLiteral("frmIntBatM"));
    model::StakeDistribution = model::OutcomeShares();

    // Corvel generation (odds of the current issue) into its default folder layout.
    auto* corvel =
        qobject_cast<customgen::frmCorvelInt*>(registry.ensure(QStringLiteral("frmCorvelInt"), &w));
    ASSERT_TRUE(corvel);
    const QString folder = home + QStringLiteral("corvel/");
    QDir().mkpath(folder);
    if (corvel->txtFolder->text().isEmpty()) corvel->txtFolder->setText(folder);
    corvel->cmdGen_MouseUp();
    EXPECT_TRUE(w.GetPanelText().startsWith(QStringLiteral("智能媒体生成完毕。")))
        << w.GetPanelText().toStdString();
    registry.close(QStringLiteral("frmCorvelInt"));
}

struct Row {
    const char* window;
    std::function<QLineEdit*(QWidget*)> output;
    std::function<void(QWidget*)> run;
    QString atDefaults;                  // the end text with the defaults
    std::function<void(QWidget*)> step;  // the user's one step when the defaults cannot run
    QString afterStep;
};

// The windows that generate media from the example data, with the step each needs (which
// checks the default it replaces when `checkDefaults`).
std::vector<Row> generationRows(bool checkDefaults = true) {
    const QString noIssue = QStringLiteral("尚未设定期次，或设置的期次有误。");
    // The one step for the windows whose range names no example issue: the example issues typed.
    const auto exampleIssues = [checkDefaults](QWidget* x) {
        kit::IssueRangePanel* panel = nullptr;
        if (auto* lrw = qobject_cast<coldhot::frmLRW*>(x)) panel = lrw->issuePanel();
        if (auto* bat9 = qobject_cast<intbat9::frmIntBat9*>(x)) panel = bat9->fraIssue;
        if (auto* bat = qobject_cast<intmedia::frmIntBat*>(x)) panel = bat->fraIssue;
        if (auto* batD = qobject_cast<batchgen::frmIntBatD*>(x)) panel = batD->fraIssue;
        ASSERT_TRUE(panel && panel->txtIssue);
        if (checkDefaults) EXPECT_EQ(panel->txtIssue->text(), QStringLiteral("2008001-2008086"));
        panel->txtIssue->setText(QStringLiteral("2026001-2026004"));
    };
    return {
        {"frmSkelvane", [](QWidget* x) { return qobject_cast<customgen::frmSkelvane*>(x)->txtFolder; },
         [](QWidget* x) { qobject_cast<customgen::frmSkelvane*>(x)->cmdStart_Click(); },
         QStringLiteral("单注智能媒体生成完毕。")},
        {"frmLRW", [](QWidget* x) { return qobject_cast<coldhot::frmLRW*>(x)->txtFolder; },
         [](QWidget* x) { qobject_cast<coldhot::frmLRW*>(x)->cmdLRW_MouseUp(); }, noIssue,
         [exampleIssues](QWidget* x) {  // and one task of the chosen class and bet count added
             exampleIssues(x);
             qobject_cast<coldhot::frmLRW*>(x)->cmdAdd_MouseUp(0);
         },
         QStringLiteral("冷热温媒体生成完毕。")},
        {"frmIntBat9", [](QWidget* x) { return qobject_cast<intbat9::frmIntBat9*>(x)->txtOutput; },
         [](QWidget* x) { qobject_cast<intbat9::frmIntBat9*>(x)->cmdGen_MouseUp(); }, noIssue, exampleIssues,
         QStringLiteral("批量智能媒体生成完毕，总计执行：10次。")},
        {"frmIntBat", [](QWidget* x) { return qobject_cast<intmedia::frmIntBat*>(x)->txtOutput; },
         [](QWidget* x) { qobject_cast<intmedia::frmIntBat*>(x)->cmdGen_MouseUp(); }, noIssue, exampleIssues,
         QStringLiteral("批量智能媒体生成完毕。")},
        {"frmIntBatD", [](QWidget* x) { return qobject_cast<batchgen::frmIntBatD*>(x)->txtOutput; },
         [](QWidget* x) { qobject_cast<batchgen::frmIntBatD*>(x)->cmdGen_MouseUp(); }, noIssue, exampleIssues,
         QStringLiteral("批量智能媒体生成完毕。")},
        {"frmIntBatX", [](QWidget* x) { return qobject_cast<batchgen::frmIntBatX*>(x)->txtOutput; },
         [](QWidget* x) { qobject_cast<batchgen::frmIntBatX*>(x)->cmdInt_MouseUp(); },
         QStringLiteral("批量智能媒体生成完毕。")},
        {"frmIntHarnel", [](QWidget* x) { return qobject_cast<batchgen::frmIntHarnel*>(x)->txtOutput; },
         [](QWidget* x) { qobject_cast<batchgen::frmIntHarnel*>(x)->cmdInt_MouseUp(0); },
         QStringLiteral("批量智能媒体生成完毕。")},
        {"frmIntBatY", [](QWidget* x) { return qobject_cast<batchgen::frmIntBatY*>(x)->txtOutput; },
         [](QWidget* x) { qobject_cast<batchgen::frmIntBatY*>(x)->cmdIntOneByOne_MouseUp(); },
         QStringLiteral("尚未勾选任何区间。"),
         [](QWidget* x) { qobject_cast<batchgen::frmIntBatY*>(x)->chkSection[0]->setChecked(true); },
         QStringLiteral("批量单注智能媒体生成完毕。")},
        {"frmIntGorsk", [](QWidget* x) { return qobject_cast<customgen::frmIntGorsk*>(x)->txtOutput; },
         [](QWidget* x) { qobject_cast<customgen::frmIntGorsk*>(x)->cmdInt_MouseUp(); },
         QStringLiteral("批量智能媒体生成完毕。")},
        {"frmIntBatZ", [](QWidget* x) { return qobject_cast<batchgen::frmIntBatZ*>(x)->txtOutput; },
         [](QWidget* x) { qobject_cast<batchgen::frmIntBatZ*>(x)->cmdInt_MouseUp(); },
         QStringLiteral("批量智能媒体生成完毕。")},
    };
}

int filesUnder(const QString& folder) {
    int n = 0;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next()) ++n;
    return n;
}

// Every window that generates media from the example data runs with the settings it opens
// with; only the output box is pointed at a folder of the test (a name template keeps its name).
// The windows whose defaults name something the example data cannot give say why (the issue
// range 2008001-2008086 names no example issue; 批量单注智能媒体生成 has no section ticked), and
// run once the user has taken that one step. Each run ends with its done text and writes files.
TEST_F(ExampleGenerationTest, EveryGenerationWindowRunsOnTheExampleDataWithItsDefaults) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());
    model::StakeDistribution = model::OutcomeShares();
    auto& registry = ui::ToolWindowRegistry::instance();
    for (const Row& r : generationRows()) {
        const QString name = QString::fromLatin1(r.window);
        QWidget* win = registry.ensure(name, &w);
        ASSERT_TRUE(win) << r.window;
        win->show();  // its first activation restores what it keeps
        win->activateWindow();
        QApplication::processEvents();
        QLineEdit* out = r.output(win);
        ASSERT_TRUE(out) << r.window;
        const QString folder = home + QStringLiteral("gen-") + name + QLatin1Char('/');
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString given = out->text().trimmed();
        out->setText(given.contains(QLatin1Char('<')) ? folder + QFileInfo(given).fileName() : folder);
        w.SetPanelText(QString());
        r.run(win);
        if (r.step) {
            EXPECT_EQ(w.GetPanelText(), r.atDefaults) << r.window;
            EXPECT_EQ(filesUnder(folder), 0) << r.window;
            r.step(win);
            w.SetPanelText(QString());
            r.run(win);
        }
        const QString done = r.step ? r.afterStep : r.atDefaults;
        EXPECT_TRUE(w.GetPanelText().startsWith(done)) << r.window << ": " << w.GetPanelText().toStdString();
        EXPECT_FALSE(w.GetPanelText().contains(QStringLiteral("未能完成")))
            << r.window << ": " << w.GetPanelText().toStdString();
        EXPECT_GT(filesUnder(folder), 0) << r.window;
        registry.close(name);
    }
}

// The close box and then Esc at the first turn of each generation window's run (批量智能媒体
// 生成与筛选 among them): the close is refused and says why on the status line;
// the run ends early (a repeated run its first repetition), and its end text is the one it
// leaves when it finishes, followed by the note that it was stopped and how many files it had
// written by then, which are the files in its output folder.
TEST_F(ExampleGenerationTest, AGenerationRunStoppedAtItsFirstTurnSaysSoAndWhatItWrote) {
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());
    model::StakeDistribution = model::OutcomeShares();
    auto& registry = ui::ToolWindowRegistry::instance();
    std::vector<Row> rows = generationRows(false);  // the windows keep what the test before typed
    rows.push_back({"frmIntBatM",
                    [](QWidget* x) { return qobject_cast<genvariants::frmIntBatM*>(x)->txtOutput; },
                    [](QWidget* x) { qobject_cast<genvariants::frmIntBatM*>(x)->cmdGen_MouseUp(0); },
                    QStringLiteral("批量智能媒体生成并筛选完毕。总计输出：")});
    for (const Row& r : rows) {
        const QString name = QString::fromLatin1(r.window);
        auto* win = qobject_cast<ui::ToolWindow*>(registry.ensure(name, &w));
        ASSERT_TRUE(win) << r.window;
        win->show();
        win->activateWindow();
        QApplication::processEvents();
        if (r.step) r.step(win);
        QLineEdit* out = r.output(win);
        ASSERT_TRUE(out) << r.window;
        const QString folder = home + QStringLiteral("stop-") + name + QLatin1Char('/');
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString given = out->text().trimmed();
        if (name == QStringLiteral("frmIntBatM"))
            out->setText(folder + QStringLiteral("m.txt"));
        else
            out->setText(given.contains(QLatin1Char('<')) ? folder + QFileInfo(given).fileName() : folder);
        w.SetPanelText(QString());
        QString closeRefused;
        {
            // The close box first (refused, and said so), then Esc.
            testing_support::AtFirstTurn esc([&] {
                QCloseEvent e;
                QSpontaneKeyEvent::setSpontaneous(&e);  // sendEvent would clear the mark
                static_cast<QObject*>(win)->event(&e);
                closeRefused = w.GetPanelText();
                win->requestStop();
            });
            r.run(win);
            EXPECT_TRUE(esc.fired()) << r.window;
        }
        EXPECT_EQ(closeRefused, win->busyCloseText()) << r.window;
        EXPECT_TRUE(win->isVisible()) << r.window;
        EXPECT_FALSE(win->busy()) << r.window;
        const QString said = w.GetPanelText();
        const QString done = r.step ? r.afterStep : r.atDefaults;
        // 批量任选N场智能媒体生成 repeats its run 执行次数 times: Esc ends only the first.
        const QString note = name == QStringLiteral("frmIntBat9")
                                 ? QStringLiteral("（第1次已停止，其余9次已完整执行；已写出") +
                                       QString::number(filesUnder(folder)) + QStringLiteral("个文件）")
                                 : QStringLiteral("（已停止：已写出") + QString::number(filesUnder(folder)) +
                                       QStringLiteral("个文件）");
        EXPECT_TRUE(said.startsWith(done)) << r.window << ": " << said.toStdString();
        EXPECT_TRUE(said.endsWith(note))
            << r.window << ": " << said.toStdString() << " / " << note.toStdString();
        registry.close(name);
    }
}

// Relative folders and files typed into the windows are taken from the program folder, not
// from the folder the program was started in: each generation window with the output folder
// "rel-<window>/", and the batch bet filter with its media set, bets and output all relative.
// Nothing lands in the folder of the start.
TEST_F(ExampleGenerationTest, RelativePathsTypedIntoTheWindowsAreTakenFromTheProgramFolder) {
    QTemporaryDir started;
    ASSERT_TRUE(started.isValid());
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(started.path()));  // the folder the program was started in
    ASSERT_TRUE(app::EnterAppFolder());
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());
    model::StakeDistribution = model::OutcomeShares();
    auto& registry = ui::ToolWindowRegistry::instance();
    for (const Row& r : generationRows(false)) {
        const QString name = QString::fromLatin1(r.window);
        QWidget* win = registry.ensure(name, &w);
        ASSERT_TRUE(win) << r.window;
        win->show();
        win->activateWindow();
        QApplication::processEvents();
        if (r.step) r.step(win);
        QLineEdit* out = r.output(win);
        ASSERT_TRUE(out) << r.window;
        const QString relative = QStringLiteral("rel-") + name + QLatin1Char('/');
        QDir(home + relative).removeRecursively();
        QDir().mkpath(home + relative);
        const QString given = out->text().trimmed();
        out->setText(given.contains(QLatin1Char('<')) ? relative + QFileInfo(given).fileName() : relative);
        r.run(win);
        EXPECT_GT(filesUnder(home + relative), 0) << r.window << ": " << w.GetPanelText().toStdString();
        registry.close(name);
    }

    RecordingMainServices rec;
    {
        batchfilter::frmFilterB f(&rec);
        f.show();
        QDir().mkpath(home + QStringLiteral("in"));
        ASSERT_TRUE(text::writeTextAtomic(home + QStringLiteral("in/bets.txt"),
                                          QStringLiteral("33333333333333\r\n11111111111111\r\n")));
        f.findChild<QLineEdit*>(QStringLiteral("txtMedia"))->setText(QStringLiteral("sample-media.txt"));
        f.findChild<QLineEdit*>(QStringLiteral("txtStake"))->setText(QStringLiteral("in/bets.txt"));
        f.findChild<QLineEdit*>(QStringLiteral("txtHits"))->setText(QStringLiteral("0,14"));
        f.output()->setText(QStringLiteral("rel-filter"));
        f.cmdFilter();
        EXPECT_GT(filesUnder(home + QStringLiteral("rel-filter")), 0)
            << f.findChild<QLabel*>(QStringLiteral("staBar"))->text().toStdString();
    }
    EXPECT_EQ(filesUnder(started.path()), 0);
    QDir::setCurrent(before);
}

}  // namespace test_example_generation
