// The interference harness on the generation tools: one run of each tool family that hands
// the message loop turns, undisturbed and then interfered with at its first turn. What the
// run holds (the draw table, the current issue, the working set, the media database) turns
// the others away with a text naming the run's window, the arrivals join the set after it,
// and its output equals the undisturbed run's.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>
#include <map>

#include "HoldsHarness.h"
#include "generate/IntRuns.h"
#include "model/IssueProbSequence.h"
#include "platform/ui/ModifierState.h"
#include "tools/batchgen/frmIntBatD.h"
#include "tools/batchgen/frmIntBatY.h"
#include "tools/customgen/frmSkelvane.h"
#include "tools/genvariants/frmIntBatM.h"
#include "tools/intbat9/frmIntBat9.h"
#include "tools/intmedia/IntMediaCommand.h"
#include "tools/intmedia/frmInt.h"
#include "tools/intmedia/frmIntBat.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/mediadb/frmMedia2Table.h"
#include "workset/grouptask/GroupTaskCommands.h"
#include "workset/grouptask/frmGroupPro.h"
#include "workset/save/GroupSave.h"

namespace test_holds_generation {

using Files = std::map<QString, QByteArray>;

class HoldsGenerationTest : public HoldsHarness {
protected:
    void SetUp() override {
        // The clipboard keeps the last row's post, which an equal post would not change: the
        // main window starts on an empty one.
        QGuiApplication::clipboard()->clear();
        HoldsHarness::SetUp();
        ASSERT_TRUE(out.isValid());
    }

    // A fresh, empty folder for one run's output.
    QString folder(const QString& name) {
        const QString path = out.path() + QLatin1Char('/') + name;
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        return path;
    }
    // Every file under a folder: its path below the folder and its bytes.
    static Files filesUnder(const QString& root) {
        Files files;
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            files[QDir(root).relativeFilePath(path)] = f.readAll();
        }
        return files;
    }

    // Equal outputs; otherwise the files that differ (the contents are long).
    static testing::AssertionResult SameFiles(const Files& disturbed, const Files& undisturbed) {
        if (disturbed == undisturbed) return testing::AssertionSuccess();
        QStringList differ;
        for (const auto& [name, bytes] : undisturbed) {
            const auto it = disturbed.find(name);
            if (it == disturbed.end() || it->second != bytes) differ << name;
        }
        for (const auto& [name, bytes] : disturbed)
            if (!undisturbed.count(name)) differ << name;
        return testing::AssertionFailure()
               << "outputs differ: " << differ.join(QStringLiteral(", ")).toStdString();
    }

    // A command that is not refused may open its dialog: it is closed again at once, so
    // that a row whose hold is missing fails instead of waiting for a user.
    static void closingDialogs(const std::function<void()>& f) {
        QTimer closer;
        closer.setInterval(0);
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        closer.start();
        f();
    }
    // The main window's 智能媒体 command (it rebuilds the draw table): the status it left.
    QString intMediaCommand() {
        closingDialogs([this] { runCommand(QStringLiteral("Intelligence")); });
        return main->GetPanelText();
    }

    // Other windows' generation runs (each rebuilds the draw table and draws from the
    // program's random source): the status each left.
    QString intBatMRun() {
        genvariants::frmIntBatM w(main.get());
        w.optBase[0]->setChecked(true);
        w.txtCount->setText(QStringLiteral("20"));
        w.txtRepeat->setText(QStringLiteral("2"));
        w.txtOutput->setText(folder(QStringLiteral("other")) + QStringLiteral("/m.txt"));
        w.cmdGen_MouseUp(0);
        return main->GetPanelText();
    }
    QString skelvaneRun() {
        customgen::frmSkelvane w(main.get());
        setUpSkelvane(w, folder(QStringLiteral("other")));
        w.cmdStart_Click();
        return main->GetPanelText();
    }
    static void setUpSkelvane(customgen::frmSkelvane& w, const QString& dir) {
        w.txtCount->setText(QStringLiteral("250"));
        w.txtFrom->setText(QStringLiteral("1"));
        w.txtSize->setText(QStringLiteral("9"));
        w.txtLoop->setText(QStringLiteral("2"));
        w.txtFolder->setText(dir);
        w.txtPrefix->setText(QStringLiteral("s"));
        w.chkMerge->setChecked(false);
        w.chkExclude->setChecked(false);
    }

    // Runs `run` undisturbed, then armed with `what`, each from the same random start; the
    // output of each (as `output` reads it) and what the interference met.
    template <class Run, class Output>
    void twice(Run run, Output output, const Interference& what, Files& undisturbed, Files& disturbed,
               Met& met) {
        generate::RestartRandomFixed();
        run();
        undisturbed = output();
        generate::RestartRandomFixed();
        {
            auto at = Arm(what, met);
            run();
        }
        disturbed = output();
    }

    // Every row of a table of a SQLite file, its fields joined by TABs, in row order.
    static QStringList tableRows(const QString& path, const QString& table) {
        QStringList rows;
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holds_rows"));
            db.setDatabaseName(path);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY rowid")));
            while (q.next()) {
                QStringList fields;
                for (int i = 0; i < q.record().count(); ++i) fields << q.value(i).toString();
                rows << fields.join(QLatin1Char('\t'));
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("holds_rows"));
        return rows;
    }

    // A row over a run that writes into a folder: undisturbed, then interfered with (and
    // another window's run from `other`); its output equal, `states` held under `caption`,
    // the arrivals joined. What the interference met, for the row's own checks.
    Met folderRow(const QString& caption, kit::Shared states, std::function<QString()> other,
                  const QString& name, const std::function<void(const QString& dir)>& run, size_t files) {
        const int before = ws().Count();
        Interference what;
        what.otherRun = std::move(other);
        Files undisturbed, disturbed;
        Met met;
        const QString dir = out.path() + QLatin1Char('/') + name;
        twice([&] { run(folder(name)); }, [&] { return filesUnder(dir); }, what, undisturbed, disturbed, met);
        EXPECT_EQ(undisturbed.size(), files);
        EXPECT_TRUE(SameFiles(disturbed, undisturbed));
        ExpectHeld(met, states, caption, before);
        ExpectArrivalsJoined(met, before);
        return met;
    }

    QTemporaryDir out;
};

// 智能媒体 (intmedia): the batch over issues makes each issue current and draws from its table.
TEST_F(HoldsGenerationTest, IntBatOverIssuesHoldsTheDrawTableAndTheIssue) {
    intmedia::frmIntBat w(main.get());
    w.cboMedia->setCurrentIndex(w.cboMedia->findText(QStringLiteral("1024[4,10,0]")));
    ASSERT_GE(w.cboMedia->currentIndex(), 0);
    w.txtGroup->setText(QStringLiteral("2"));
    w.txtCount->setText(QStringLiteral("20"));
    w.fraIssue->txtIssue->setText(QStringLiteral("2026001-2026003"));
    const int userIssue = model::CurrentIssueIndex();
    QString commandRefused;
    const auto other = [&] {
        commandRefused = intMediaCommand();
        return intBatMRun();
    };
    folderRow(
        w.windowTitle(), kit::Shared::DrawTable | kit::Shared::CurrentIssue, other, QStringLiteral("intbat"),
        [&](const QString& dir) {
            w.txtOutput->setText(dir);
            w.cmdGen_MouseUp();
        },
        6);
    EXPECT_TRUE(commandRefused.startsWith(QStringLiteral("「") + w.windowTitle() + QStringLiteral("」")))
        << commandRefused.toStdString();
    EXPECT_EQ(model::CurrentIssueIndex(), userIssue);
}

// The main window's 智能媒体 command: from its dialog's end to its run's, the draw table and
// the issue the dialog checked stay; the media it adds follow the user's.
TEST_F(HoldsGenerationTest, IntelligentMediaCommandHoldsTheDrawTableAndTheIssue) {
    const QString caption = intmedia::IntMediaHolder();
    // The dialog asks for five media of a layout on the odds, from the fixed random start.
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [] {
        auto* d = dynamic_cast<intmedia::frmInt*>(QApplication::activeModalWidget());
        if (!d) return;
        d->txtCount->setText(QStringLiteral("5"));
        d->cboMedia->setCurrentIndex(d->cboMedia->findText(QStringLiteral("1024[4,10,0]")));
        d->optBaseOn[0]->setChecked(true);
        d->chkSame->setChecked(true);
        d->cmdGen_Click();
    });
    answer.start();
    const auto madeMedia = [this] {
        Files f;
        for (int32_t i = ws().Count() - 4; i <= ws().Count(); ++i)
            f[ws().Item(i).Name()] = ws().Item(i).GetString(0).toUtf8();
        return f;
    };
    Interference what;
    what.otherRun = [&] { return skelvaneRun(); };
    Met met;
    runCommand(QStringLiteral("Intelligence"));
    ASSERT_EQ(ws().Count(), 15) << main->GetPanelText().toStdString();
    const Files undisturbed = madeMedia();
    const int before = ws().Count();
    {
        auto at = Arm(what, met);
        runCommand(QStringLiteral("Intelligence"));
    }
    answer.stop();
    EXPECT_EQ(main->GetPanelText(), QStringLiteral("智能媒体生成完毕。"));
    EXPECT_EQ(ws().Count(), before + 5);
    EXPECT_TRUE(SameFiles(madeMedia(), undisturbed));
    ExpectHeld(met, kit::Shared::DrawTable | kit::Shared::CurrentIssue, caption, before);
    ExpectArrivalsJoined(met, before + 5);
}

// customgen: the single-bet media draw from the current issue's table at every draw.
TEST_F(HoldsGenerationTest, SkelvaneHoldsTheDrawTable) {
    customgen::frmSkelvane w(main.get());
    const Met met = folderRow(
        w.windowTitle(), kit::Shared::DrawTable, [&] { return intBatMRun(); }, QStringLiteral("skelvane"),
        [&](const QString& dir) {
            setUpSkelvane(w, dir);
            w.cmdStart_Click();
        },
        2);
    // Nothing but the draw table is held: the commands and the issue box act.
    EXPECT_EQ(met.countAfterCommands, 10);  // cleared, then imported again
    EXPECT_NE(met.issueBoxAfter, met.issueBoxBefore);
}

// batchgen: the dispersed any-N batch makes each issue current and draws from its table.
TEST_F(HoldsGenerationTest, IntBatDHoldsTheDrawTableAndTheIssue) {
    batchgen::frmIntBatD w(main.get());
    w.cboMedia->setCurrentIndex(0);
    w.chkDisperse->setChecked(false);
    w.txtGroup->setText(QStringLiteral("2"));
    w.txtCount->setText(QStringLiteral("8"));
    w.fraIssue->optIssue[0]->setChecked(true);
    w.fraIssue->txtIssue->setText(QStringLiteral("2026002-2026003"));
    folderRow(
        w.windowTitle(), kit::Shared::DrawTable | kit::Shared::CurrentIssue, [&] { return skelvaneRun(); },
        QStringLiteral("intbatd"),
        [&](const QString& dir) {
            w.txtOutput->setText(dir);
            w.cmdGen_MouseUp();
        },
        4);
}

// batchgen: the probability-section batch builds the current issue's probability order after
// its first turn, from the issue's record by its position in the issue list.
TEST_F(HoldsGenerationTest, IntBatYHoldsTheDrawTableTheIssueAndTheIssueList) {
    batchgen::frmIntBatY w(main.get());
    w.optBase[0]->setChecked(true);
    w.chkSame->setChecked(true);
    for (QCheckBox* c : w.chkSection) c->setChecked(false);
    w.chkSection[0]->setChecked(true);
    w.txtGroup->setText(QStringLiteral("2"));
    w.txtSize->setText(QStringLiteral("3"));
    QString listHeld;
    const auto other = [&] {
        listHeld = kit::Refusal(kit::Shared::IssueTable);
        return skelvaneRun();
    };
    folderRow(
        w.windowTitle(), kit::Shared::DrawTable | kit::Shared::CurrentIssue, other, QStringLiteral("intbaty"),
        [&](const QString& dir) {
            // Each run builds the order again, so that its first turn comes before the build.
            model::ProbSequence().clear();
            w.txtOutput->setText(dir);
            w.cmdIntOneByOne_MouseUp();
        },
        2);
    EXPECT_TRUE(listHeld.startsWith(QStringLiteral("「") + w.windowTitle() + QStringLiteral("」")))
        << listHeld.toStdString();
}

// intbat9: one group per issue, each issue current while its media are drawn.
TEST_F(HoldsGenerationTest, IntBat9OneGroupHoldsTheDrawTableAndTheIssue) {
    intbat9::frmIntBat9 w(main.get());
    w.cboGames->setCurrentIndex(w.cboGames->findText(QStringLiteral("7")));
    w.cboGames_Click();
    w.cboMedia->setCurrentIndex(w.cboMedia->findText(QStringLiteral("96[1,5,1]")));
    ASSERT_GE(w.cboMedia->currentIndex(), 0);
    w.optGames[0]->setChecked(true);
    w.optBase[0]->setChecked(true);
    w.chkDisperse->setChecked(false);
    w.txtCount->setText(QStringLiteral("30"));
    w.fraIssue->optIssue[0]->setChecked(true);
    w.fraIssue->txtIssue->setText(QStringLiteral("2026001-2026002"));
    folderRow(
        w.windowTitle(), kit::Shared::DrawTable | kit::Shared::CurrentIssue, [&] { return skelvaneRun(); },
        QStringLiteral("intbat9"),
        [&](const QString& dir) {
            w.txtOutput->setText(dir);
            w.cmdOneGroup_MouseUp();
        },
        2);
}

// genvariants: batches drawn and screened by expectation, from a fixed random start.
TEST_F(HoldsGenerationTest, IntBatMHoldsTheDrawTable) {
    genvariants::frmIntBatM w(main.get());
    w.optBase[0]->setChecked(true);
    w.txtCount->setText(QStringLiteral("300"));
    w.txtRepeat->setText(QStringLiteral("3"));
    folderRow(
        w.windowTitle(), kit::Shared::DrawTable, [&] { return skelvaneRun(); }, QStringLiteral("intbatm"),
        [&](const QString& dir) {
            w.txtOutput->setText(dir + QStringLiteral("/pairs.txt"));
            w.cmdGen_MouseUp(ui::kShiftMask);  // the fixed random start
        },
        1);
}

// mediadb: the working set written into a media table inside one transaction.
TEST_F(HoldsGenerationTest, Media2TableHoldsTheMediaDatabase) {
    using mediadb_ui::frmMedia2Table;
    auto workingSet = [this] { return &ws(); };
    frmMedia2Table w(mediadb_ui::TableKind::Full14, workingSet, main.get());
    const QString caption = w.windowTitle();
    auto* db = w.findChild<QLineEdit*>(QStringLiteral("txtDb"));
    ASSERT_TRUE(db);
    const int before = ws().Count();
    int file = 0;
    QString path;
    QString deleteRefused, commandRefused;
    Interference what;
    what.otherRun = [&] {
        // The main window's 媒体→数据库 and another table window's delete.
        closingDialogs([this] {
            main->Menus().Dispatch().Run(
                *mainwin::FindCommand(mainwin::Source::Toolbar, QStringLiteral("18")), 1);
        });
        commandRefused = main->GetPanelText();
        frmMedia2Table other(mediadb_ui::TableKind::Full14, workingSet, main.get());
        other.findChild<QLineEdit*>(QStringLiteral("txtDb"))->setText(path);
        dialogs->queueAnswer(ui::kYes);
        other.cmdClear();
        deleteRefused = main->GetPanelText();
        return deleteRefused;
    };
    auto rows = [&] {
        Files f;
        f[QStringLiteral("rows")] =
            tableRows(path, QStringLiteral("media14")).join(QLatin1Char('\n')).toUtf8();
        return f;
    };
    Files undisturbed, disturbed;
    Met met;
    twice(
        [&] {
            path = out.path() + QStringLiteral("/db%1.mdb").arg(++file);
            db->setText(path);
            w.cmdOK();
        },
        rows, what, undisturbed, disturbed, met);
    EXPECT_FALSE(undisturbed[QStringLiteral("rows")].isEmpty());
    EXPECT_TRUE(SameFiles(disturbed, undisturbed));
    ExpectHeld(met, kit::Shared::MediaDb, caption, before);
    EXPECT_TRUE(commandRefused.startsWith(QStringLiteral("「") + caption + QStringLiteral("」")))
        << commandRefused.toStdString();
    ExpectArrivalsJoined(met, before);
}

// grouptask: the grouped save by tasks reads the working set by position across its turns.
TEST_F(HoldsGenerationTest, GroupSaveByTasksHoldsTheWorkingSet) {
    QString dir;
    const auto answer = [&](QWidget*, MainServices*) {
        wssave::GroupSaveSettings s;
        s.GroupSavePlan = {{2, 1}, {3, 2}, {1, 4}};
        s.GroupSaveFormat = 0;
        s.GroupSaveTemplate = dir + QStringLiteral("/<组号>-<步进>-<起始>-<条数>.<扩展名>");
        wssave::GroupSaveState() = s;
    };
    folderRow(
        grouptask::frmGroupPro::Caption(), kit::Shared::WorkingSet, {}, QStringLiteral("groups"),
        [&](const QString& into) {
            dir = into;
            EXPECT_EQ(grouptask::OpenGroupSavePro(ws(), main.get(), main.get(), answer), 3);
        },
        3);
}

}  // namespace test_holds_generation
