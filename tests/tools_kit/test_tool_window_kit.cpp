// The tool-window kit offscreen: the window base with its Esc and close rules, the run scope
// with its status and progress, the own status line over the button row, the issue scope and
// the working-set loan.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <functional>
#include <stdexcept>

#include "formats/IssueRefresh.h"
#include "mainwin/MainStartup.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/turns/Turns.h"
#include "platform/ui/OwnStatus.h"
#include "platform/ui/ToolWindow.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbError.h"
#include "support/RecordingMainServices.h"
#include "support/RenderChecks.h"
#include "support/TestSupport.h"
#include "tools/kit/GenWindowKit.h"
#include "tools/kit/IssueScope.h"
#include "tools/kit/RunScope.h"
#include "tools/kit/WorkingSetLoan.h"
#include "workset/MediaWorkingSet.h"

namespace test_tool_window_kit {

namespace {

// A tool window with a text box, a button row and a run of `steps` steps that calls `onStep`
// at each one and yields.
class KitWindow : public ui::ToolWindow {
public:
    explicit KitWindow(MainServices* main) : main_(main) {
        setWindowTitle(QStringLiteral("工具窗口"));
        auto* root = new QVBoxLayout(this);
        txt = new QLineEdit(this);
        root->addWidget(txt);
        row = new QWidget(this);
        auto* bar = new QHBoxLayout(row);
        bar->setContentsMargins(0, 0, 0, 0);
        cmdRun = new QPushButton(QStringLiteral("过  滤"), row);
        cmdCancel = new QPushButton(QStringLiteral("取  消"), row);
        bar->addWidget(cmdRun);
        bar->addStretch();
        bar->addWidget(cmdCancel);
        root->addWidget(row);
        own = new ui::OwnStatus(this, cmdRun);
        root->addWidget(own->statusLine());
        own->setText(QStringLiteral("足彩媒体集批量单注过滤/离散化。"));
        QObject::connect(cmdCancel, &QPushButton::clicked, this, [this] { cancel(); });
    }

    void run(bool ownStatus = false) {
        kit::RunScope scope(*this, ownStatus ? kit::Reporter::Own(own) : kit::Reporter::Main(main_));
        if (!scope) return;
        ++runs;
        scope.exec([&] {
            scope.startProgress(steps, true, QStringLiteral("测试运行"));
            scope.setStatus(QStringLiteral("运行完毕。"));  // replaced when a step fails
            for (int i = 1; i <= steps; ++i) {
                if (onStep) onStep(i);
                done = i;
                scope.setProgress(i);
                ui::yield();
                if (scope.stopped()) break;
            }
            events << QStringLiteral("run end");
        });
    }

    bool userCloseNext = false;
    MainServices* main_;
    QLineEdit* txt;
    QWidget* row;
    QPushButton *cmdRun, *cmdCancel;
    ui::OwnStatus* own;
    int steps = 5, done = 0, runs = 0;
    std::function<void(int)> onStep;
    QStringList events;

protected:
    void unload() override { events << QStringLiteral("unload"); }
    bool userClose(const QCloseEvent* e) const override { return userCloseNext || ToolWindow::userClose(e); }
};

void pressEsc(QWidget* w) {
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &esc);
}

TEST(ToolWindow, EscStopsOnlyARunningRunAndNeverCloses) {
    RecordingMainServices main;
    KitWindow w(&main);
    w.show();
    pressEsc(w.txt);  // from a control, before the run
    EXPECT_TRUE(w.stopRequested());
    EXPECT_TRUE(w.isVisible());
    w.run();
    EXPECT_EQ(w.done, 5);  // the run cleared the flag when it started
    EXPECT_EQ(main.panelText, QStringLiteral("运行完毕。"));
    EXPECT_FALSE(main.progressRunning);

    w.onStep = [&](int i) {
        if (i == 2) pressEsc(w.txt);
    };
    w.run();
    EXPECT_EQ(w.done, 2);
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.busy());
}

// A text box that counts the Esc presses it is given.
class EscCountingEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    int escapes = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) ++escapes;
        QLineEdit::keyPressEvent(e);
    }
};

TEST(ToolWindow, EscInAnotherWindowLeavesTheRunAloneAndReachesThatWindow) {
    RecordingMainServices main;
    // The running window is made last, so its application-wide key filter is asked first
    // about every key.
    KitWindow other(&main);
    QWidget mainWindow;
    auto* mainEdit = new EscCountingEdit(&mainWindow);
    KitWindow w(&main);
    other.show();
    mainWindow.show();
    w.show();
    other.run();  // clears its stop flag
    ASSERT_FALSE(other.stopRequested());
    w.onStep = [&](int i) {
        if (i == 2) pressEsc(mainEdit);
        if (i == 3) pressEsc(other.txt);
    };
    w.run();
    EXPECT_EQ(w.done, 5);  // neither Esc stopped the run
    EXPECT_EQ(main.panelText, QStringLiteral("运行完毕。"));
    EXPECT_EQ(mainEdit->escapes, 1);     // the main window's control got its key
    EXPECT_TRUE(other.stopRequested());  // and so did the other tool window
    EXPECT_TRUE(other.isVisible());
}

TEST(ToolWindow, DuringARunUserClosesCancelAndASecondStartAreRefused) {
    RecordingMainServices main;
    KitWindow w(&main);
    w.show();
    w.onStep = [&](int i) {
        if (i != 2) return;
        EXPECT_TRUE(w.busy());
        w.userCloseNext = true;  // the close box
        EXPECT_FALSE(w.close());
        w.userCloseNext = false;
        w.cmdCancel->click();
        const QStringList before = main.calls;
        w.run();  // a second press
        EXPECT_EQ(main.calls, before);
        EXPECT_EQ(w.runs, 1);
    };
    w.run();
    EXPECT_EQ(w.done, 5);  // the refused closes did not stop it
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.closePending());
    EXPECT_EQ(w.events, QStringList{"run end"});

    // Idle: Cancel closes and unloads once.
    w.cmdCancel->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.events, (QStringList{"run end", "unload"}));
}

// The close box during a run is refused and says why where the run reports (the main
// window's status line or the window's own); the run goes on and its end text follows.
// Once the run has ended nothing is said any more: the close box closes.
TEST(ToolWindow, TheCloseBoxDuringARunSaysWhyItIsRefused) {
    const QString why = QStringLiteral("「工具窗口」正在运行，请等它完成或按Esc停止后再关闭。");
    for (const bool own : {false, true}) {
        RecordingMainServices main;
        KitWindow w(&main);
        w.show();
        const auto said = [&] { return own ? w.own->text() : main.panelText; };
        QString duringRun;
        w.onStep = [&](int i) {
            if (i != 2) return;
            w.userCloseNext = true;
            EXPECT_FALSE(w.close());
            w.userCloseNext = false;
            duringRun = said();
        };
        w.run(own);
        EXPECT_EQ(duringRun, why) << own;
        // On the main window it is a notice: the run's progress bar covers the status line.
        EXPECT_EQ(main.notices, own ? QStringList() : QStringList{why}) << own;
        EXPECT_EQ(w.done, 5);
        EXPECT_EQ(said(), QStringLiteral("运行完毕。"));
        EXPECT_TRUE(w.isVisible());
        w.userCloseNext = true;
        EXPECT_TRUE(w.close());
        EXPECT_EQ(said(), QStringLiteral("运行完毕。"));
    }
}

// A run that keeps its window busy without a RunScope names the main window as where a
// refused close box or Cancel says why, for the run's length only.
TEST(BusyNotice, ARefusedCloseOrCancelOfARunWithoutAScopeSaysWhy) {
    RecordingMainServices main;
    KitWindow w(&main);
    w.show();
    const QString why = w.busyCloseText();
    {
        ui::BusyGuard busy(w.busyFlag());
        const kit::BusyNotice notice(w, &main);
        w.userCloseNext = true;
        EXPECT_FALSE(w.close());
        w.userCloseNext = false;
        w.cmdCancel->click();
        EXPECT_TRUE(w.isVisible());
    }
    EXPECT_EQ(main.notices, QStringList({why, why}));
    {
        ui::BusyGuard busy(w.busyFlag());  // busy again, no notice named: nothing is said
        w.cmdCancel->click();
    }
    EXPECT_EQ(main.notices.size(), 2);
    w.cmdCancel->click();  // idle: Cancel closes
    EXPECT_FALSE(w.isVisible());
}

TEST(ToolWindow, ACloseByCodeEndsTheRunFirst) {
    RecordingMainServices main;
    KitWindow w(&main);
    w.show();
    w.onStep = [&](int i) {
        if (i == 2) {
            EXPECT_FALSE(w.close());  // refused for now, the run is told to stop
        }
    };
    w.run();
    EXPECT_EQ(w.done, 2);
    EXPECT_EQ(main.panelText, QStringLiteral("运行完毕。（已停止）"));
    EXPECT_FALSE(main.progressRunning);
    EXPECT_TRUE(w.closePending());
    QApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.events, (QStringList{"run end", "unload"}));

    // reject() by code likewise.
    w.show();
    w.events.clear();
    w.onStep = [&](int i) {
        if (i == 1) w.reject();
    };
    w.run();
    EXPECT_TRUE(w.isVisible());
    QApplication::processEvents();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.events, (QStringList{"run end", "unload"}));
}

TEST(ToolWindow, AWindowThatDeletesItselfOnCloseIsDeletedAfterTheRun) {
    RecordingMainServices main;
    QPointer<KitWindow> w = new KitWindow(&main);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    w->onStep = [&](int i) {
        if (i == 2) EXPECT_FALSE(w->close());
    };
    w->run();
    ASSERT_TRUE(w);  // not under the run
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
}

// Esc during a run: the end text stays and says that the run was stopped and how many files
// its own code wrote; a run of another window inside one of its turns writes files of its own,
// which are not counted. A run that writes no file says only that it was stopped, and one that
// ends before Esc is pressed says nothing of the kind.
TEST(RunScope, AStoppedRunKeepsItsEndTextAndSaysWhatItWrote) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        bool writes;
        int escAt;  // 0: no Esc
        QString said;
    };
    const Case cases[] = {
        {true, 3, QStringLiteral("运行完毕。（已停止：已写出3个文件）")},
        {true, 1, QStringLiteral("运行完毕。（已停止：已写出1个文件）")},
        {false, 2, QStringLiteral("运行完毕。（已停止）")},
        {true, 0, QStringLiteral("运行完毕。")},
    };
    for (const Case& c : cases) {
        RecordingMainServices main, otherMain;
        KitWindow w(&main), other(&otherMain);
        other.steps = 1;
        other.onStep = [&](int) {
            EXPECT_TRUE(
                text::writeTextAtomic(dir.filePath(QStringLiteral("other.txt")), QStringLiteral("b")));
        };
        w.onStep = [&](int i) {
            if (c.writes)
                EXPECT_TRUE(text::writeTextAtomic(dir.filePath(QStringLiteral("f%1.txt").arg(i)),
                                                  QStringLiteral("a")));
            if (i == 1) {
                turns::Turn turn;  // another window's run inside a turn of this one
                other.run();
            }
            if (i == c.escAt) pressEsc(w.txt);
        };
        w.run();
        EXPECT_EQ(main.panelText, c.said) << c.escAt;
        EXPECT_EQ(otherMain.panelText, QStringLiteral("运行完毕。"));
    }
}

TEST(RunScope, AFailureEndsTheRunWithItsTextAndRestoresTheIssue) {
    RecordingMainServices main;
    KitWindow w(&main);
    model::ResetIssueTable();
    model::SetIssueList({2026001, 2026002});
    model::setCurrentIssueIndex(1);
    w.onStep = [&](int i) {
        if (i == 3) throw vb::Error(6, QStringLiteral("QuarnelbyCenter"), QStringLiteral("溢出"));
    };
    {
        kit::RunScope scope(w, kit::Reporter::Main(&main));
        ASSERT_TRUE(scope);
        const bool ok = scope.exec([&] {
            kit::IssueScope issues;
            scope.startProgress(4, true, QStringLiteral("分期"));
            scope.setStatus(QStringLiteral("分期媒体筛选并保存完毕。"));
            issues.SetExpectBasis(3);
            model::setCurrentIssueIndex(0);
            w.onStep(3);
        });
        EXPECT_FALSE(ok);
        EXPECT_EQ(scope.failure(), QStringLiteral("溢出"));
        EXPECT_EQ(model::CurrentIssueIndex(), 1);
        EXPECT_EQ(model::ExpectBasis, 0);
    }
    EXPECT_FALSE(main.progressRunning);
    EXPECT_EQ(main.panelText, QStringLiteral("溢出"));
    EXPECT_FALSE(w.busy());

    // A run that raises through its window's handler without exec shows no success text.
    main.panelHistory.clear();
    try {
        kit::RunScope scope(w, kit::Reporter::Main(&main));
        scope.startProgress(4, true, QStringLiteral("x"));
        scope.setStatus(QStringLiteral("完毕。"));
        throw std::runtime_error("write failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(main.panelHistory.isEmpty());
    EXPECT_FALSE(main.progressRunning);
    EXPECT_FALSE(w.busy());
    model::ResetIssueTable();
}

TEST(OwnStatus, TheBarCoversTheButtonRowWhileShown) {
    RecordingMainServices main;
    KitWindow w(&main);
    w.resize(420, 160);
    w.show();
    QApplication::processEvents();
    QRect during;
    w.onStep = [&](int i) {
        if (i == 2) {
            during = w.own->progressBar()->geometry();
            EXPECT_TRUE(w.own->progressShown());
            EXPECT_EQ(w.own->progressBar()->value(), 1);
            EXPECT_EQ(w.own->progressBar()->maximum(), 5);
        }
    };
    w.run(true);
    const QRect rowRect(w.row->mapTo(&w, QPoint(0, 0)), w.row->size());
    EXPECT_TRUE(during.contains(QRect(w.cmdRun->mapTo(&w, QPoint(0, 0)), w.cmdRun->size())));
    EXPECT_TRUE(during.contains(QRect(w.cmdCancel->mapTo(&w, QPoint(0, 0)), w.cmdCancel->size())));
    EXPECT_EQ(during.top(), w.cmdRun->mapTo(&w, QPoint(0, 0)).y());
    EXPECT_EQ(during.height(), w.cmdRun->height());
    EXPECT_LE(during.left(), rowRect.left());
    EXPECT_GE(during.right(), rowRect.right());
    EXPECT_FALSE(w.own->progressShown());
    EXPECT_EQ(w.own->text(), QStringLiteral("运行完毕。"));
    EXPECT_TRUE(main.calls.isEmpty());  // nothing went to the main window

    // Pictures of the window idle and during a run, for looking at by hand.
    const QString dir = qEnvironmentVariable("QC_KIT_SHOTS");
    if (!dir.isEmpty()) {
        w.grab().save(dir + "/kit_idle.png");
        w.onStep = [&](int i) {
            if (i == 3) w.grab().save(dir + "/kit_running.png");
        };
        w.run(true);
    }
}

// The own status line is where the user looks while the bar lies over the button row: a
// close box refused during the run, and a Cancel, say why there, drawn in the window's
// picture, clear of the bar.
TEST(OwnStatus, ARefusedCloseOrCancelIsOnTheLineTheBarLeavesFree) {
    RecordingMainServices main;
    KitWindow w(&main);
    w.resize(460, 160);
    w.show();
    QApplication::processEvents();
    const QString why = w.busyCloseText();
    const auto expectLineSays = [&](const char* where) {
        SCOPED_TRACE(where);
        ASSERT_TRUE(w.own->progressShown());
        testing_support::expectShown(w, w.grab().toImage(), "staBar", why);
        QLabel* line = w.own->statusLine();
        const QRect r(line->mapTo(&w, QPoint(0, 0)), line->size());
        EXPECT_FALSE(r.intersects(w.own->progressBar()->geometry())) << "the bar covers the line";
        EXPECT_EQ(w.childAt(r.center()), line);
    };
    w.onStep = [&](int i) {
        if (i != 2) return;
        w.own->setText(QStringLiteral("进行中"));
        w.userCloseNext = true;
        EXPECT_FALSE(w.close());
        w.userCloseNext = false;
        expectLineSays("close box");
        w.own->setText(QStringLiteral("进行中"));
        w.cancel();
        expectLineSays("Cancel");
    };
    w.run(true);
    EXPECT_EQ(w.done, 5);
    EXPECT_TRUE(main.calls.isEmpty());
}

// A text too long for the own status line shows whole in the line's tooltip, and only then;
// a wider window that fits the text drops the tooltip.
TEST(OwnStatus, ATextThatDoesNotFitShowsWholeInTheTooltip) {
    RecordingMainServices main;
    KitWindow w(&main);
    w.resize(300, 160);
    w.show();
    QApplication::processEvents();
    const QString longText = QStringLiteral(
        "无法写入文件 /home/用户/足彩媒体/toto-2026001/智能媒体_赔率96_01(1000).txt：磁盘已满");
    w.own->setText(longText);
    EXPECT_EQ(w.own->statusLine()->toolTip(), longText);
    w.own->setText(QStringLiteral("完毕。"));
    EXPECT_TRUE(w.own->statusLine()->toolTip().isEmpty());
    w.own->setText(longText);
    w.resize(1400, 160);
    QApplication::processEvents();
    EXPECT_TRUE(w.own->statusLine()->toolTip().isEmpty());
}

TEST(IssueScope, SwitchesLoadOnceAndRestoreOnEveryExit) {
    QTemporaryDir tmp;
    ASSERT_TRUE(testing_support::copyExamples(tmp.path()));
    app::SetStoreRoot(tmp.path() + "/Media/");
    model::ResetIssueTable();
    model::SetIssueList(mainwin::ListIssueNumbers(app::StoreRoot()));
    ASSERT_TRUE(formats::SelectIssue(3));
    model::ExpectBasis = 1;
    {
        kit::IssueScope s;
        EXPECT_FALSE(s.Switch(2099001));  // not listed
        EXPECT_EQ(model::CurrentIssueIndex(), 3);
        ASSERT_TRUE(s.Switch(2026001));
        EXPECT_EQ(model::CurrentIssueIndex(), 0);
        EXPECT_EQ(model::IssueTable()[0].Issue, 2026001);  // loaded and derived
        EXPECT_EQ(model::IssueTable()[0].ChoiceOrder.size(), 14u);
        EXPECT_EQ(model::IssueTable()[1].Issue, 0);  // untouched records stay unloaded
        s.SetExpectBasis(0);
        {
            kit::ExpectBasisScope b(2);
            EXPECT_EQ(model::ExpectBasis, 2);
        }
        EXPECT_EQ(model::ExpectBasis, 0);
        ASSERT_TRUE(s.SwitchTo(2));
        EXPECT_FALSE(s.SwitchTo(4));
        EXPECT_EQ(model::CurrentIssueIndex(), 2);
    }
    EXPECT_EQ(model::CurrentIssueIndex(), 3);
    EXPECT_EQ(model::ExpectBasis, 1);
    model::ExpectBasis = 0;
    model::ResetIssueTable();
    app::SetStoreRoot(QString());
}

model::cQuarnelby mediaOf(const QString& name, const char* digits) {
    model::cQuarnelby m;
    m.setName(name);
    model::MaskItems items{};
    for (int i = 0; i < 14; ++i) items[size_t(i)] = uint8_t(digits[i] - '0');
    m.setMasks(items);
    return m;
}

TEST(WorkingSetLoan, TheUserSetComesBackWithItsKillMarksAlsoAfterAFailure) {
    RecordingMainServices main;
    MediaWorkingSet ws;
    ws.setServices(&main);
    ws.Yield = nullptr;
    ws.AddMedia(mediaOf("甲", "11111111111111"));
    ws.AddMedia(mediaOf("乙", "33111111111111"));
    ws.AddMedia(mediaOf("丙", "77111111111111"));
    ASSERT_TRUE(ws.KillMedia(2));
    const int32_t count = ws.MediaCount();
    const float stakes = ws.MediaStakes();

    QTemporaryDir tmp;
    const QString file = tmp.path() + "/in.txt";
    ASSERT_TRUE(text::writeTextAtomic(
        file,
        QStringLiteral(
            "A\t张\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n不是媒体\r\nB\t李\t31-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n")));
    try {
        kit::WorkingSetLoan loan(&ws, QStringLiteral("测试"));
        ASSERT_TRUE(loan);
        EXPECT_EQ(loan.ParkedCount(), 3);
        EXPECT_EQ(ws.Count(), 0);
        EXPECT_EQ(loan.Load(file), 2);
        EXPECT_EQ(ws.Item(2).Amount(), 2);
        EXPECT_EQ(loan.Load(tmp.path() + "/missing.txt"), 0);
        EXPECT_EQ(ws.Count(), 0);
        EXPECT_EQ(loan.Load(file), 2);
        throw std::runtime_error("run failed");
    } catch (const std::runtime_error&) {
    }
    ASSERT_EQ(ws.Count(), 3);
    EXPECT_EQ(ws.Item(1).Name(), QStringLiteral("甲"));
    EXPECT_TRUE(ws.Item(2).Killed());
    EXPECT_FALSE(ws.Item(3).Killed());
    EXPECT_EQ(ws.MediaCount(), count);
    EXPECT_FLOAT_EQ(ws.MediaStakes(), stakes);

    // An empty user set comes back empty.
    MediaWorkingSet empty;
    empty.Yield = nullptr;
    {
        kit::WorkingSetLoan loan(&empty, QStringLiteral("测试"));
        EXPECT_EQ(loan.Load(file), 2);
    }
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_EQ(empty.MediaCount(), 0);
}

// The hooks a generation window hands its run: status and progress reach the main window's
// services (and nothing happens without them); the stop and busy flags are the window's own.
TEST(GenRunHooks, ReachTheServicesAndTheWindowFlags) {
    struct Hooks {
        std::function<void(const QString&)> status;
        std::function<void(int32_t, const QString&)> startProgress;
        std::function<void(int32_t)> setProgress;
        std::function<void()> stopProgress;
        std::function<void()> yield;
        bool* stop = nullptr;
        bool* busy = nullptr;
    };
    ui::ToolWindow w;
    RecordingMainServices main;
    Hooks h;
    kit::FillGenRunHooks(h, &main, w);
    h.status(QStringLiteral("生成完毕。"));
    h.startProgress(10, QStringLiteral("生成"));
    h.setProgress(4);
    EXPECT_EQ(main.progressValue, 4);
    h.stopProgress();
    h.yield();
    EXPECT_EQ(main.calls,
              QStringList({QStringLiteral("SetPanelText:生成完毕。"),
                           QStringLiteral("StartProgress:10:1:生成"), QStringLiteral("StopProgress")}));
    EXPECT_EQ(h.stop, &w.stopFlag());
    EXPECT_EQ(h.busy, &w.busyFlag());

    Hooks none;
    kit::FillGenRunHooks(none, nullptr, w);
    none.status(QStringLiteral("x"));
    none.startProgress(3, QString());
    none.setProgress(1);
    none.stopProgress();
    EXPECT_EQ(none.stop, &w.stopFlag());
}

}  // namespace

}  // namespace test_tool_window_kit
