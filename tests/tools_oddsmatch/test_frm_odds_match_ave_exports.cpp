// The export buttons of the average matching window offscreen: the folder and file choosers
// and what they remember, the row order of each export, the status texts, the media library
// checks, the DLL path and a failed write.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "AveRowsFixture.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "platform/text/TextFile.h"
#include "platform/ui/ModifierState.h"
#include "stats/MatchRuns.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/WriteFaults.h"
#include "tools/oddsmatch/AveMatchEngine.h"
#include "tools/oddsmatch/MatchResultFile.h"
#include "tools/oddsmatch/frmOddsMatchAve.h"
#include "uikit/FlexGrid.h"

namespace test_frm_odds_match_ave_exports {

using ave_rows_fixture::MakeAveRows;
using oddsmatch::frmOddsMatchAve;
using stats::AveMatchRow;

QStringList entries(const QString& dir) {
    QStringList n = QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(n.begin(), n.end());
    return n;
}

class AveExportButtonsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        out = tmp.path() + QStringLiteral("/out/");
        library = tmp.path() + QStringLiteral("/lib/");
        QDir().mkpath(library);
        model::ResetIssueTable();
        model::SetIssueList({2026001});
        model::setCurrentIssueIndex(0);
        model::GroupSize = 36;
        model::MatchPrecision = 2;
        QFile::remove(frmOddsMatchAve::SideFile());
        stats::AveMatchTable().clear();
    }
    void TearDown() override {
        QFile::remove(frmOddsMatchAve::SideFile());
        stats::AveMatchTable().clear();
        model::BettingDllFile = model::DefaultBettingDllFile();
        model::ResetIssueTable();
    }
    // The window opens on these rows (through its side file), shown in descending RowNo order.
    std::unique_ptr<frmOddsMatchAve> open(int count, int files = 10) {
        std::vector<AveMatchRow> rows = MakeAveRows(count, files);
        std::reverse(rows.begin(), rows.end());
        EXPECT_EQ(oddsmatch::SaveMatchResults(frmOddsMatchAve::SideFile(), rows), count);
        auto f = std::make_unique<frmOddsMatchAve>(&services);
        f->txtZsmFolder->setText(library);
        return f;
    }
    static std::vector<AveMatchRow>& rows() { return stats::AveMatchTable(); }
    QTemporaryDir tmp;
    QString out, library;
    RecordingMainServices services;
    ui::ScriptedDialogService dialogs;
};

TEST_F(AveExportButtonsTest, RowTextsInRowNoOrderAppended) {
    auto f = open(3);
    ASSERT_EQ(rows().front().RowNo(), 3);
    rows()[0].FileName = QStringLiteral("7B.zsm");
    f->grdMatchSingle->setText(1, 5, QStringLiteral("3-5"));  // typed into the shown row (RowNo 3)
    dialogs.queueFolder(out);                                 // missing: made
    f->cmd2Text_MouseUp(0);
    EXPECT_EQ(dialogs.folderTitles.last(), QStringLiteral("请选择文本文件输出文件夹："));
    EXPECT_EQ(services.panelText, QStringLiteral("匹配统计文本保存完毕。"));
    EXPECT_EQ(rows().front().RowNo(), 3);  // the shown order stays
    EXPECT_EQ(rows().front().GroupRange()[0], QStringLiteral("3-5"));
    const QStringList a = text::readLines(out + QStringLiteral("[平均匹配]12A.txt"));
    ASSERT_EQ(a.size(), 2);
    std::vector<AveMatchRow> one = {rows()[2]};
    EXPECT_EQ(a[0], oddsmatch::AveMatchRowText(one, 0, false, 2));  // RowNo 1 first
    EXPECT_EQ(text::readLines(out + QStringLiteral("[平均匹配]7B.txt")).size(), 1);

    // Again, with Shift (the shown order), into the remembered folder: lines added.
    dialogs.queueFolder(out);
    f->cmd2Text_MouseUp(ui::kShiftMask);
    EXPECT_EQ(dialogs.folderStarts.last(), out);
    const QStringList b = text::readLines(out + QStringLiteral("[平均匹配]12A.txt"));
    ASSERT_EQ(b.size(), 4);
    EXPECT_EQ(b[2], a[1]);  // RowNo 2 first in the shown order
    EXPECT_EQ(b[3], a[0]);

    // A remembered folder that is gone is forgotten; a cancelled chooser writes nothing.
    QDir(out).removeRecursively();
    services.panelText.clear();
    f->cmd2Text_MouseUp(0);
    EXPECT_TRUE(dialogs.folderStarts.last().isEmpty());
    EXPECT_TRUE(services.panelText.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(out));
}

// The chooser's answer becomes the remembered folder, so a cancelled chooser forgets it: the
// next chooser of that button starts at no folder.
TEST_F(AveExportButtonsTest, ACancelledFolderChooserForgetsTheRememberedFolder) {
    auto f = open(3);
    struct Button {
        const char* name;
        std::function<void()> press;
        ui::DialogMemory& memory;
    };
    const Button buttons[] = {{"导出文本", [&] { f->cmd2Text_MouseUp(0); }, f->TextFolder},
                              {"分组文本", [&] { f->cmd2Group_MouseUp(0); }, f->GroupFolder},
                              {"描述表", [&] { f->cmd2Table_MouseUp(0); }, f->TableFolder}};
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.name);
        QDir().mkpath(out);
        dialogs.queueFolder(out);
        b.press();
        EXPECT_EQ(b.memory.lastFolder(), out);
        services.panelText.clear();
        b.press();  // cancelled: nothing written, nothing said
        EXPECT_EQ(dialogs.folderStarts.last(), out);
        EXPECT_TRUE(services.panelText.isEmpty());
        EXPECT_TRUE(b.memory.lastFolder().isEmpty());
        b.press();
        EXPECT_TRUE(dialogs.folderStarts.last().isEmpty());
    }
}

TEST_F(AveExportButtonsTest, GroupTextsAndTables) {
    auto f = open(30);
    dialogs.queueFolder(out);
    f->cmd2Group_MouseUp(0);
    EXPECT_EQ(dialogs.folderTitles.last(), QStringLiteral("请选择分组输出文件夹："));
    EXPECT_EQ(services.panelText, QStringLiteral("匹配统计文本分组保存完毕。"));
    EXPECT_TRUE(entries(out).isEmpty());  // fewer rows than a group
    model::GroupSize = 10;
    dialogs.queueFolder(out);
    f->cmd2Group_MouseUp(ui::kCtrlMask);  // no author, the shown order
    EXPECT_EQ(entries(out).size(), 3);
    EXPECT_EQ(text::readLines(out + QStringLiteral("[分组文本]01-10.txt")).value(0),
              QStringLiteral("30\t") + oddsmatch::AveMatchRowText(rows(), 0, true, 2));

    // Description tables: no file numbers (-1) give no table, the group folders still come.
    for (AveMatchRow& r : rows()) r.FileNumber = r.FileLetter = -1;
    f->lvwMedia_DblClick();  // shown again: MaxFileNumber -1
    const QString tables = tmp.path() + QStringLiteral("/tables");
    dialogs.queueFolder(tables);
    f->cmd2Table_MouseUp(0);
    EXPECT_EQ(dialogs.folderTitles.last(), QStringLiteral("请选择描述表文件输出目录："));
    EXPECT_EQ(entries(tables),
              QStringList({QStringLiteral("媒体条件描述表_A"), QStringLiteral("媒体条件描述表_B")}));
    EXPECT_TRUE(entries(tables + QStringLiteral("/媒体条件描述表_A")).isEmpty());
    EXPECT_EQ(services.panelText, QStringLiteral("媒体条件描述表输出完毕。"));

    // With numbers: one table per source file, rows in RowNo order.
    for (AveMatchRow& r : rows()) {
        r.FileNumber = 7;
        r.FileLetter = 65;
        r.GroupRange()[0] = QString::number(r.RowNo() % 5) + QStringLiteral("-9");
    }
    rows()[4].FileNumber = 12;
    f->lvwMedia_DblClick();
    dialogs.queueFolder(tables);
    f->cmd2Table_MouseUp(0);
    const QStringList lines = text::readLines(tables + QStringLiteral("/媒体条件描述表_A/投注表07A.txt"));
    ASSERT_EQ(lines.size(), 29);
    EXPECT_EQ(lines[0], QStringLiteral("1\t1--9"));
    EXPECT_TRUE(QFile::exists(tables + QStringLiteral("/媒体条件描述表_B/投注表12A.txt")));
}

TEST_F(AveExportButtonsTest, SuperMediaFile) {
    auto f = open(2);
    for (AveMatchRow& r : rows()) r.GroupRange()[1] = QStringLiteral("2-4");
    f->grdMatchSingle->setText(1, 5, QStringLiteral("3-5"));  // typed, not stored: not written
    dialogs.queueSave(out + QStringLiteral("s.ZSM"));
    QDir().mkpath(out);
    f->cmd2zsm_MouseUp();
    EXPECT_EQ(dialogs.saveRequests.last().title, QStringLiteral("输出为超媒文件"));
    EXPECT_EQ(dialogs.saveRequests.last().defaultExt, QStringLiteral("zsm"));
    EXPECT_EQ(services.panelText, QStringLiteral("保存超级媒体文件：1个。"));
    EXPECT_EQ(entries(out), QStringList({QStringLiteral("s_B.zsm")}));
    EXPECT_EQ(text::readLines(out + QStringLiteral("s_B.zsm")).size(), 2);
    EXPECT_EQ(f->ZsmFileName.lastFile(), out + QStringLiteral("s.ZSM"));
    f->cmd2zsm_MouseUp();  // cancelled: the name is forgotten
    EXPECT_TRUE(f->ZsmFileName.lastFile().isEmpty());
}

TEST_F(AveExportButtonsTest, OperationRecordButtons) {
    auto f = open(2, 5);
    f->txtZsmFolder->setText(tmp.path() + QStringLiteral("/none"));
    f->cmdHitData_MouseUp(0);
    EXPECT_EQ(services.panelText, QStringLiteral("媒体库文件夹不存在。"));
    f->txtZsmFolder->setText(QStringLiteral(" ") + library + QStringLiteral(" "));
    f->cmdAveData_MouseUp(0);
    EXPECT_EQ(services.panelText, QStringLiteral("媒体库文件夹下没有文件。"));
    EXPECT_TRUE(dialogs.saveRequests.isEmpty());

    for (int p = 1; p <= 2; ++p)
        ASSERT_TRUE(text::writeTextAtomic(library + QString::number(p) + QStringLiteral(".zsm"),
                                          QStringLiteral("Y|L%1|31031031031031|1-2|3-4|保留\r\n").arg(p)));
    QDir().mkpath(out);
    ASSERT_EQ(rows()[0].RowNo(), 2);
    rows()[0].GroupRange()[0] = QStringLiteral("6-8");
    rows()[1].GroupRange()[0] = QStringLiteral("3-5");
    f->lvwMedia_DblClick();  // shown again, so the grid holds what the rows hold
    dialogs.queueSave(out + QStringLiteral("h.data"));
    f->cmdHitData_MouseUp(0);
    EXPECT_EQ(dialogs.saveRequests.last().title, QStringLiteral("输出为超媒Data文件"));
    EXPECT_EQ(services.panelText, QStringLiteral("超媒Data文件输出完毕。"));
    EXPECT_EQ(entries(out), QStringList({QStringLiteral("h_A.data")}));
    // In RowNo order 1.zsm meets the row of RowNo 1 (shown second); with a modifier the rows are
    // paired with the library files by their shown position.
    const QString l1 = QStringLiteral("\r\nL1\r\n31031031031031\r\n");
    EXPECT_TRUE(text::readText(out + QStringLiteral("h_A.data")).contains(l1 + QStringLiteral("3\r\n5\r\n")));
    dialogs.queueSave(out + QStringLiteral("h.data"));
    f->cmdHitData_MouseUp(ui::kAltMask);
    EXPECT_TRUE(text::readText(out + QStringLiteral("h_A.data")).contains(l1 + QStringLiteral("6\r\n8\r\n")));
    EXPECT_EQ(rows()[0].RowNo(), 2);

    model::BettingDllFile = QStringLiteral("/opt/a/ZZMTPJ.dll");
    for (AveMatchRow& r : rows()) r.AveAdjRange() = QStringLiteral("1.50-3.00");
    dialogs.queueSave(out + QStringLiteral("v.data"));
    f->cmdAveData_MouseUp(0);
    EXPECT_EQ(dialogs.saveRequests.last().title, QStringLiteral("输出为平均命中Data文件"));
    EXPECT_EQ(services.panelText, QStringLiteral("媒体平均命中Data文件输出完毕。"));
    EXPECT_TRUE(text::readText(out + QStringLiteral("v_平均加减.data"))
                    .contains(QStringLiteral("\r\n/opt/a/ZZMTPJ.dll\r\n")));
    EXPECT_TRUE(services.calls.contains(QStringLiteral("StartProgress:6:1: 输出Data文本 ")));
    // The path found first stays while the window is open.
    model::BettingDllFile = QStringLiteral("/opt/b/ZZMTPJ.dll");
    dialogs.queueSave(out + QStringLiteral("v.data"));
    f->cmdAveData_MouseUp(0);
    EXPECT_TRUE(text::readText(out + QStringLiteral("v_平均加减.data")).contains(QStringLiteral("/opt/a/")));
    EXPECT_EQ(f->AveDataFileName.lastFile(), out + QStringLiteral("v.data"));

    // A failed write: the reason, not the completion text; the old file stays.
    const QString before = text::readText(out + QStringLiteral("h_A.data"));
    for (AveMatchRow& r : rows()) r.GroupRange()[0] = QStringLiteral("4-6");
    {
        testing_support::WriteFaultScope fault(text::WriteStage::AtRename, QStringLiteral("h_A"));
        dialogs.queueSave(out + QStringLiteral("h.data"));
        f->cmdHitData_MouseUp(0);
    }
    EXPECT_NE(services.panelText, QStringLiteral("超媒Data文件输出完毕。"));
    EXPECT_TRUE(services.panelText.contains(QStringLiteral("h_A.data")));
    EXPECT_EQ(text::readText(out + QStringLiteral("h_A.data")), before);
    EXPECT_FALSE(services.progressRunning);
}

}  // namespace test_frm_odds_match_ave_exports
