// The frame the two matching windows share, driven through both windows alike: the pop-up
// save of the rows with a 超媒 range gives the same file from either window, the save
// dialogs start on the first file type each time, no button takes Enter from a window, the
// pop-up menu reads the same in both, an empty window shows its texts whole, and an opened
// .match file is what the table holds, whatever the window was asked while it was read; the
// strip's buttons, clicked, reach their own commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "AveRowsFixture.h"
#include "PictureChecks.h"
#include "model/IssueTable.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MouseUpButton.h"
#include "stats/MatchRuns.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "support/TurnInterference.h"
#include "tools/oddsmatch/MatchResultFile.h"
#include "tools/oddsmatch/frmOddsMatchAve.h"
#include "tools/oddsmatch/frmOddsMatchPro.h"
#include "uikit/FlexGrid.h"

namespace test_odds_match_frame {

using oddsmatch::OddsMatchFrame;
using stats::MatchRecord;

// One of the two windows: how to open it, its side file and rows, and where its 超媒 cell
// stands (grid rows from the end).
struct Window {
    const char* name;
    std::function<std::unique_ptr<OddsMatchFrame>(MainServices*)> open;
    QString (*sideFile)();
    std::vector<MatchRecord>& (*rows)();
    int superFromEnd;
    QString busyText;  // the refusal of a command while the window is busy
};

const Window kWindows[] = {
    {"frmOddsMatchPro", [](MainServices* m) { return std::make_unique<oddsmatch::frmOddsMatchPro>(m); },
     &oddsmatch::frmOddsMatchPro::SideFile, &stats::ProMatchTable, 2,
     QStringLiteral("综合匹配正在进行，请稍候。")},
    {"frmOddsMatchAve", [](MainServices* m) { return std::make_unique<oddsmatch::frmOddsMatchAve>(m); },
     &oddsmatch::frmOddsMatchAve::SideFile, &stats::AveMatchTable, 4,
     QStringLiteral("平均匹配正在进行，请稍候。")},
};

const char* const kKeys[] = {"OM_TextSource",    "OM_TextZsmFolder", "OM_TextExt_Pro",  "OM_TextSingle_Pro",
                             "OM_TextHitMinus",  "OM_TextHitLimit",  "OM_TextAveMinus", "OM_TextAveLimit",
                             "OM_TextAveAdjust", "OM_TextAveLimitA", "OddsMatchAvePos", "OddsMatchProPos"};

class OddsMatchFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        clean();
        model::ResetIssueTable();
        model::SetIssueList({2026001});
        model::setCurrentIssueIndex(0);
    }
    void TearDown() override {
        clean();
        model::ResetIssueTable();
    }
    static void clean() {
        for (const char* k : kKeys) {
            settings::DeleteSetting(QString::fromLatin1(k));
            settings::DeleteSetting(QStringLiteral("StatusA"), QString::fromLatin1(k));
        }
        for (const Window& w : kWindows) {
            QFile::remove(w.sideFile());
            w.rows().clear();
        }
        oddsmatch::AveMatchSessionState() = oddsmatch::AveMatchSession();
    }
    // The window opened on `rows` (through its side file, as at a reopening).
    std::unique_ptr<OddsMatchFrame> openOn(const Window& w, const std::vector<MatchRecord>& rows) {
        QString why;
        EXPECT_EQ(oddsmatch::SaveMatchResults(w.sideFile(), rows, &why), int32_t(rows.size()))
            << qPrintable(why);
        std::unique_ptr<OddsMatchFrame> f = w.open(&services);
        EXPECT_EQ(w.rows().size(), rows.size()) << w.name;
        return f;
    }
    static void closeEmpty(const Window& w, OddsMatchFrame& f) {
        w.rows().clear();
        f.close();
    }

    QTemporaryDir tmp;
    RecordingMainServices services;
    ui::ScriptedDialogService dialogs;
};

TEST_F(OddsMatchFrameTest, MenuSaveOfTheRowsWithASuperRangeGivesTheSameFileFromEitherWindow) {
    std::vector<MatchRecord> rows = ave_rows_fixture::MakeAveRows(5, 10);
    rows[0].SuperCond = QStringLiteral("4-9");
    rows[3].SuperCond = QStringLiteral("2-6");
    rows[4].SuperCond = QStringLiteral("1-3");
    QStringList files;
    for (const Window& w : kWindows) {
        std::unique_ptr<OddsMatchFrame> f = openOn(w, rows);
        // Row 2 shown; its 超媒 range typed and not yet stored, row 5's emptied.
        f->lvwMedia_ItemClick(4);
        f->grdMatchSingle->setText(f->grdMatchSingle->rows() - w.superFromEnd, 5, QString());
        f->lvwMedia_ItemClick(1);
        f->grdMatchSingle->setText(f->grdMatchSingle->rows() - w.superFromEnd, 5, QStringLiteral("5-8"));
        const QString file = tmp.path() + QStringLiteral("/%1.match").arg(QString::fromLatin1(w.name));
        dialogs.queueSave(file);
        f->mnu_HitsSavePro->trigger();
        EXPECT_EQ(services.panelText, QStringLiteral("导出匹配结果：3条。")) << w.name;
        EXPECT_EQ(dialogs.saveRequests.last().title, QStringLiteral("导出匹配结果")) << w.name;
        std::vector<MatchRecord> back;
        ASSERT_EQ(oddsmatch::LoadMatchResults(file, back, {}, nullptr), 3) << w.name;
        EXPECT_EQ(back[0].Index, 1) << w.name;
        EXPECT_EQ(back[1].SuperCond, QStringLiteral("5-8")) << w.name;
        EXPECT_EQ(back[2].Index, 4) << w.name;
        files << file;
        closeEmpty(w, *f);
    }
    ASSERT_EQ(files.size(), 2);
    // Compared whole; the bytes themselves would bury the message.
    EXPECT_TRUE(testing_support::fileBytes(files[0]) == testing_support::fileBytes(files[1]))
        << "the two windows wrote different files";
}

// A press and a release of the left button on `b`, as the user's click.
void clickStripButton(QWidget* b) {
    const QPointF p(4, 4);
    QMouseEvent down(QEvent::MouseButtonPress, p, b->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(b, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, p, b->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(b, &up);
}

// The strip's buttons reach their own commands when clicked: each asks its own dialog (left
// cancelled) or says its own text.
TEST_F(OddsMatchFrameTest, StripButtonsClickedReachTheirCommands) {
    const std::vector<MatchRecord> rows = ave_rows_fixture::MakeAveRows(3, 10);
    struct Case {
        const char* button;
        bool opens;         // an open dialog rather than a save dialog
        const char* title;  // the dialog's title, or empty for a status text
        const char* said;
    };
    const Case cases[] = {
        {"cmdResultImport", true, "打开匹配结果文件", ""},
        {"cmdResultExport", false, "导出匹配结果", ""},
        {"cmd2zsm", false, "输出为超媒文件", ""},
        {"cmdCheck", false, "", "彩果计算完毕。"},
    };
    for (const Window& w : kWindows) {
        std::unique_ptr<OddsMatchFrame> f = openOn(w, rows);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(w.name) + " " + c.button);
            auto* b = f->findChild<ui::MouseUpButton*>(QString::fromLatin1(c.button));
            ASSERT_TRUE(b);
            ASSERT_TRUE(b->isEnabled());
            const qsizetype opens = dialogs.openRequests.size(), saves = dialogs.saveRequests.size();
            services.panelText.clear();
            clickStripButton(b);
            if (*c.title == 0) {
                EXPECT_EQ(dialogs.openRequests.size() + dialogs.saveRequests.size(), opens + saves);
                EXPECT_EQ(services.panelText, QString::fromUtf8(c.said));
            } else if (c.opens) {
                ASSERT_EQ(dialogs.openRequests.size(), opens + 1);
                EXPECT_EQ(dialogs.openRequests.last().title, QString::fromUtf8(c.title));
            } else {
                ASSERT_EQ(dialogs.saveRequests.size(), saves + 1);
                EXPECT_EQ(dialogs.saveRequests.last().title, QString::fromUtf8(c.title));
            }
        }
        closeEmpty(w, *f);
    }
}

TEST_F(OddsMatchFrameTest, SaveDialogsStartOnTheFirstFileTypeEachTime) {
    const std::vector<MatchRecord> rows = ave_rows_fixture::MakeAveRows(2, 10);
    for (const Window& w : kWindows) {
        std::unique_ptr<OddsMatchFrame> f = openOn(w, rows);
        const std::function<void()> saves[] = {[&] { f->cmdResultExport_MouseUp(); },
                                               [&] { f->mnu_HitsSave_Click(1); },
                                               [&] { f->cmd2zsm_MouseUp(); }};
        for (const auto& save : saves) {
            // The last time "所有文件 (*.*)" was chosen.
            dialogs.queueSave(tmp.path() + QStringLiteral("/any"), 1);
            save();
            save();  // cancelled
            ASSERT_GE(dialogs.saveRequests.size(), 2) << w.name;
            EXPECT_EQ(dialogs.saveRequests.last().filterIndex, 0) << w.name;
            EXPECT_EQ(dialogs.saveRequests.last().filters.size(), 2) << w.name;
        }
        closeEmpty(w, *f);
    }
}

TEST_F(OddsMatchFrameTest, NoButtonTakesEnterFromTheWindow) {
    for (const Window& w : kWindows) {
        std::unique_ptr<OddsMatchFrame> f = w.open(&services);
        const QList<QPushButton*> buttons = f->findChildren<QPushButton*>();
        EXPECT_GE(buttons.size(), 18) << w.name;
        for (const QPushButton* b : buttons) {
            EXPECT_FALSE(b->autoDefault()) << w.name << ' ' << b->objectName().toStdString();
            EXPECT_FALSE(b->isDefault()) << w.name << ' ' << b->objectName().toStdString();
        }
        f->close();
    }
}

TEST_F(OddsMatchFrameTest, PopUpMenuReadsTheSameInBothWindows) {
    const QStringList expected = {QStringLiteral("清空“超媒”至行尾"), QString(),
                                  QStringLiteral("保存“超媒”不为空的项目"), QString(),
                                  QStringLiteral("保存“超媒”为空的项目")};
    for (const Window& w : kWindows) {
        std::unique_ptr<OddsMatchFrame> f = w.open(&services);
        EXPECT_EQ(f->Quick_Menu_Match->title(), QStringLiteral("快捷菜单")) << w.name;
        QStringList items;
        for (const QAction* a : f->Quick_Menu_Match->actions())
            items << (a->isSeparator() ? QString() : a->text());
        EXPECT_EQ(items, expected) << w.name;
        // Without rows the right button shows nothing.
        EXPECT_FALSE(f->grdMatchSingle_RightUp(QPoint(0, 0))) << w.name;
        f->close();
    }
}

// Services whose match runs only count that they ran.
class CountingRuns : public RecordingMainServices {
public:
    int runs = 0;
    void MediaMatchPro() override { ++runs; }
    void MediaMatchAve() override { ++runs; }
};

TEST_F(OddsMatchFrameTest, OpenedFileIsTheTableWhateverTheWindowIsAskedWhileItIsRead) {
    // Folders a match run would accept, so that one started meanwhile would go through.
    const QString root = tmp.path();
    for (const char* d : {"ext", "single", "source", "library"}) ASSERT_TRUE(QDir(root).mkpath(d));
    for (const char* f : {"ext/a.txt", "ext/b.txt", "single/1.txt", "single/2.txt", "single/3.txt",
                          "single/4.txt", "single/5.txt", "library/m.txt"})
        testing_support::putBytes(root + QLatin1Char('/') + QLatin1String(f), "x");
    const std::vector<MatchRecord> shown = ave_rows_fixture::MakeAveRows(2, 10);
    std::vector<MatchRecord> inFile = ave_rows_fixture::MakeAveRows(4, 10);
    inFile[0].SuperCond = QStringLiteral("3-7");
    inFile[3].SuperCond = QStringLiteral("1-2");
    for (const Window& w : kWindows) {
        const QString file = root + QStringLiteral("/%1.match").arg(QString::fromLatin1(w.name));
        QString why;
        ASSERT_EQ(oddsmatch::SaveMatchResults(file, inFile, &why), 4) << qPrintable(why);
        ASSERT_EQ(oddsmatch::SaveMatchResults(w.sideFile(), shown, &why), 2) << qPrintable(why);
        CountingRuns runs;
        std::unique_ptr<OddsMatchFrame> f = w.open(&runs);
        ASSERT_EQ(w.rows().size(), 2u) << w.name;
        f->txtMatchExt->setText(root + QStringLiteral("/ext"));
        f->txtMatchSingle->setText(root + QStringLiteral("/single"));
        f->txtZsmFolder->setText(root + QStringLiteral("/library"));
        if (auto* source = f->findChild<QLineEdit*>(QStringLiteral("txtSource")))
            source->setText(root + QStringLiteral("/source"));

        dialogs.queueOpen(QStringList{file});
        const qsizetype messages = dialogs.messages.size();
        QStringList refusals;
        testing_support::AtFirstTurn turn([&] {
            // Every command answered yes, had it asked.
            for (int i = 0; i < 3; ++i) dialogs.queueAnswer(ui::kYes);
            f->cmdMatchPro_MouseUp(0);
            refusals << runs.panelText;
            f->cmdClear_MouseUp(0);
            refusals << runs.panelText;
            f->mnu_HitsClear2End_Click();
            refusals << runs.panelText;
        });
        f->cmdResultImport_MouseUp();
        ASSERT_TRUE(turn.fired()) << w.name;
        EXPECT_EQ(refusals, QStringList(3, w.busyText)) << w.name;
        EXPECT_EQ(runs.runs, 0) << w.name;
        EXPECT_EQ(dialogs.messages.size(), messages) << w.name;
        EXPECT_EQ(runs.panelText, QStringLiteral("导入匹配结果：4条。")) << w.name;
        ASSERT_EQ(w.rows().size(), inFile.size()) << w.name;
        for (size_t i = 0; i < inFile.size(); ++i) {
            EXPECT_EQ(w.rows()[i].Index, inFile[i].Index) << w.name << ' ' << i;
            EXPECT_EQ(w.rows()[i].ItemsText, inFile[i].ItemsText) << w.name << ' ' << i;
            EXPECT_EQ(w.rows()[i].SuperCond, inFile[i].SuperCond) << w.name << ' ' << i;
        }
        // Free again once the file is in.
        EXPECT_FALSE(f->busy()) << w.name;
        closeEmpty(w, *f);
    }
}

TEST_F(OddsMatchFrameTest, OpeningAFileIsRefusedWhileAnotherRunHoldsTheMatchTables) {
    const std::vector<MatchRecord> shown = ave_rows_fixture::MakeAveRows(2, 10);
    const QString file = tmp.path() + QStringLiteral("/four.match");
    QString why;
    ASSERT_EQ(oddsmatch::SaveMatchResults(file, ave_rows_fixture::MakeAveRows(4, 10), &why), 4);
    for (const Window& w : kWindows) {
        std::unique_ptr<OddsMatchFrame> f = openOn(w, shown);
        const auto hold =
            testing_support::HoldElsewhere(kit::Uses{kit::Shared::MatchTables}, QStringLiteral("别的运行"));
        ASSERT_TRUE(*hold);
        dialogs.queueOpen(QStringList{file});
        f->cmdResultImport_MouseUp();
        // Refused, naming the holder; the table is as it was.
        EXPECT_TRUE(services.panelText.startsWith(QStringLiteral("「别的运行」")))
            << qPrintable(services.panelText);
        EXPECT_EQ(w.rows().size(), 2u) << w.name;
        EXPECT_FALSE(f->busy()) << w.name;
        closeEmpty(w, *f);
    }
}

// Set QC_GRAB_DIR to a folder to look at the pictures.
TEST_F(OddsMatchFrameTest, PictureOfEitherWindowBeforeARun) {
    const QString shots = qEnvironmentVariable("QC_GRAB_DIR");
    for (const Window& w : kWindows) {
        std::unique_ptr<OddsMatchFrame> f = w.open(&services);
        f->show();
        EXPECT_EQ(picture_checks::PictureProblems(*f), QStringList()) << w.name;
        if (!shots.isEmpty())
            EXPECT_TRUE(f->grab().save(shots + QStringLiteral("/%1.png").arg(QString::fromLatin1(w.name))));
        f->close();
    }
}

}  // namespace test_odds_match_frame
