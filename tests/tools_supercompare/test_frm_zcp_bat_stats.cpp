// The limit statistics and the statistics export of the batch plan window offscreen: the
// list ordered by issue with its mode columns and limit row, the refusals, and the text saved
// from the list.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "SuperCompareFixture.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/ShellOpen.h"
#include "support/ClosesMeanwhile.h"
#include "support/NamedChild.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TurnInterference.h"
#include "support/WriteFaults.h"
#include "tools/panel/FileListPanel.h"
#include "tools/supercompare/planbatch/frmZcpBat.h"

namespace test_frm_zcp_bat_stats {

using supercompare::frmZcpBat;
using testing_support::child;
using namespace supercompare_fixture;

namespace {

void freshStart() {
    QFile::remove(app::SideFile(QStringLiteral("zcp.cbo")));
    QFile::remove(app::SideFile(QStringLiteral("WenlornZcp.txt")));
    for (const char* k : {"Zcp_Bat_cboOutput", "Zcp_Bat_txtRange", "Zcp_Bat_chkMode", "Zcp_Bat_txtGroupSize",
                          "Zcp_Bat_optSort", "Zcp_Bat_StatTextFile", "Zcp_Bat_Posi3"})
        settings::DeleteSetting(QString::fromLatin1(k));
}

QString hitting(const QString& author, int wrong) {
    QStringList p;
    for (int m = 0; m < 14; ++m) p << (m < wrong ? QStringLiteral("1") : QStringLiteral("3"));
    return line(author, p.join(u'-'));
}

QStringList column(const QTreeWidget* v, int c) {
    QStringList out;
    for (int i = 0; i < v->topLevelItemCount(); ++i) out << v->topLevelItem(i)->text(c);
    return out;
}

QStringList headers(const QTreeWidget* v) {
    QStringList out;
    for (int c = 0; c < v->columnCount(); ++c) out << v->headerItem()->text(c);
    return out;
}

void tick(frmZcpBat& w, std::initializer_list<int> on) {
    for (int i = 0; i < 5; ++i)
        w.findChild<QCheckBox*>(QStringLiteral("chkMode_%1").arg(i))
            ->setChecked(std::find(on.begin(), on.end(), i) != on.end());
}

class FrmZcpBatStats : public ::testing::Test {
protected:
    void SetUp() override {
        freshStart();
        issues_.list({2009069, 2009070, 2009071}, 1);
        issues_.result(2009069, QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3"));
        issues_.result(2009071, QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3"));
        x_ = in_.path() + QStringLiteral("/x2009071.txt");
        y_ = in_.path() + QStringLiteral("/y2009069.txt");
        z_ = in_.path() + QStringLiteral("/z2009071.txt");
        writeMedia(x_, {hitting("A", 4), hitting("B", 6), hitting("C", 5)});  // 10, 8, 9
        writeMedia(y_, {hitting("A", 0), hitting("B", 3)});                   // 14, 11
        writeMedia(z_, {hitting("A", 2)});                                    // 12
        main_.issues = QStringList{"2009069", "2009070", "2009071"};
        main_.issueIndex = 1;
    }
    void TearDown() override {
        ui::ShellOpen() = {};
        freshStart();
    }

    IssueData issues_;
    QTemporaryDir in_, out_;
    QString x_, y_, z_;
    RecordingMainServices main_;
    ui::ScriptedDialogService dialogs_;
};

}  // namespace

TEST_F(FrmZcpBatStats, ListOrderedByIssueWithColumnsAndLimitRow) {
    frmZcpBat w(&main_);
    QTreeWidget* v = w.fileList()->view();
    w.cmdStatNum();
    EXPECT_EQ(main_.panelText, QStringLiteral("尚未添加媒体文件，无法统计。"));
    w.fileList()->addPaths({x_, y_, z_}, false);
    tick(w, {0, 1, 2, 4});
    w.cmdStatNum();
    EXPECT_EQ(main_.panelText, QStringLiteral("数值统计完毕。"));
    EXPECT_TRUE(main_.calls.contains(QStringLiteral("StartProgress:3:1:数值统计")));
    EXPECT_FALSE(main_.progressRunning);
    EXPECT_EQ(model::CurrentIssueIndex(), 1);
    EXPECT_EQ(column(v, 0), QStringList({y_, x_, z_, "统计极限值"}));
    EXPECT_EQ(headers(v), QStringList({"文件名", "行数", "两两对比", "顺序对比", "分组对比"}));
    EXPECT_EQ(column(v, 2), QStringList({"3~3", "-1~2", "100~-100", "-1~3"}));
    EXPECT_EQ(column(v, 4), QStringList({"3~3", "2~2", "100~-100", "2~3"}));
    EXPECT_EQ(column(v, 1)[3], QString());
    // A second run replaces the columns and the limit row.
    tick(w, {1});
    w.cmdStatLogic();
    EXPECT_EQ(main_.panelText, QStringLiteral("容错统计完毕。"));
    EXPECT_EQ(column(v, 0), QStringList({y_, x_, z_, "统计极限值"}));
    EXPECT_EQ(headers(v), QStringList({"文件名", "行数", "顺序对比"}));
    EXPECT_EQ(column(v, 2), QStringList({"1|0", "0|0", "0|0", "0-1|0-0|1|0"}));
    w.show();
    w.resize(w.sizeHint());
    QTemporaryDir shots;
    EXPECT_TRUE(w.grab().save(shots.filePath(QStringLiteral("frmZcpBat_stats.png"))));
    // Files added later come after the limit row; the next run drops it wherever it stands.
    const QString late = in_.path() + QStringLiteral("/w2009070.txt");
    writeMedia(late, {hitting("A", 1)});
    w.fileList()->addPaths({late}, false);
    w.cmdStatNum();
    EXPECT_EQ(column(v, 0), QStringList({y_, late, x_, z_, "统计极限值"}));
    w.close();
}

TEST_F(FrmZcpBatStats, Refusals) {
    frmZcpBat w(&main_);
    QTreeWidget* v = w.fileList()->view();
    w.fileList()->addPaths({x_, y_, z_}, false);
    tick(w, {4});
    w.cmdStatNum();
    EXPECT_EQ(main_.panelText, QStringLiteral("期号或文件不完整，无法统计。"));
    EXPECT_EQ(column(v, 0), QStringList({y_, x_, z_}));
    tick(w, {});
    w.cmdStatNum();
    EXPECT_EQ(main_.panelText, QStringLiteral("尚未勾选对比方式，无法统计。"));
    tick(w, {0});
    QLineEdit* range = child<QLineEdit>(w, "txtRange");
    range->setText(QStringLiteral("-2~2|-4~4 "));
    w.cmdStatLogic();
    EXPECT_EQ(main_.panelText, QStringLiteral("匹配范围设置错误，无法统计。"));
    // The numeric statistics run without a readable range.
    w.cmdStatNum();
    EXPECT_EQ(main_.panelText, QStringLiteral("数值统计完毕。"));
    // An emptied group size keeps the one of the last run.
    tick(w, {3});
    QLineEdit* group = child<QLineEdit>(w, "txtGroupSize");
    group->setText(QStringLiteral("2"));
    w.cmdStatNum();
    EXPECT_EQ(column(v, 2), QStringList({"3~3", "2~2", "100~-100", "2~3"}));
    group->clear();
    w.cmdStatNum();
    EXPECT_EQ(main_.panelText, QStringLiteral("数值统计完毕。"));
    EXPECT_EQ(column(v, 2), QStringList({"3~3", "2~2", "100~-100", "2~3"}));
    // A group size beyond a Long is a number whose whole value overflows: the statistics end
    // with the overflow and the columns stay; it is never read as an empty box.
    for (const char* size : {"99999999999", "2147483648"}) {
        group->setText(QString::fromLatin1(size));
        w.cmdStatNum();
        EXPECT_EQ(main_.panelText, QStringLiteral("溢出")) << size;
        w.cmdStatLogic();
        EXPECT_EQ(main_.panelText, QStringLiteral("溢出")) << size;
        EXPECT_EQ(column(v, 2), QStringList({"3~3", "2~2", "100~-100", "2~3"}));
    }
    w.close();
    // A fresh window has no group size yet.
    frmZcpBat again(&main_);
    again.fileList()->addPaths({x_}, false);
    tick(again, {3});
    child<QLineEdit>(again, "txtGroupSize")->clear();
    again.cmdStatNum();
    EXPECT_EQ(main_.panelText, QStringLiteral("尚未设置“每组媒体条数”，无法统计。"));
    again.close();
}

TEST_F(FrmZcpBatStats, ExportOfTheList) {
    frmZcpBat w(&main_);
    QStringList opened;
    bool opens = true;  // what the desktop answers
    ui::ShellOpen() = [&](const QString& p) {
        opened << p;
        return opens;
    };
    w.fileList()->addPaths({x_, y_, z_}, false);
    // Two columns only, or Shift before any save: nothing.
    w.cmdExportList(0);
    EXPECT_TRUE(dialogs_.saveRequests.isEmpty());
    tick(w, {0, 1});
    w.cmdStatNum();
    w.cmdExportList(1);
    EXPECT_TRUE(dialogs_.saveRequests.isEmpty());
    EXPECT_TRUE(opened.isEmpty());

    const QString path = out_.path() + QStringLiteral("/stat.txt");
    dialogs_.queueSave(path);
    w.cmdExportList(0);
    ASSERT_EQ(dialogs_.saveRequests.size(), 1);
    EXPECT_EQ(dialogs_.saveRequests[0].title, QStringLiteral("统计结果保存为"));
    EXPECT_TRUE(dialogs_.saveRequests[0].overwritePrompt);
    EXPECT_EQ(main_.panelText, QStringLiteral("统计结果保存完毕。"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Zcp_Bat_StatTextFile")), path);
    const QString text = text::readText(path);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("期号\t行数\t文件名\t两两对比\t顺序对比"));
    const QStringList first = lines[1].split(u'\t'), second = lines[2].split(u'\t');
    EXPECT_EQ(first, QStringList({"2009069", w.fileList()->rowText(0, 1), "y2009069", "3~3", "3~3"}));
    EXPECT_EQ(second, QStringList({"2009071", w.fileList()->rowText(1, 1), "x2009071", "-1~2", "-1~2"}));
    EXPECT_EQ(lines[4], QStringLiteral("统计极限值\t\t\t-1~3\t-1~3"));
    // With a modifier the saved text opens; nothing is written.
    w.cmdExportList(2);
    EXPECT_EQ(opened, QStringList({path}));
    EXPECT_EQ(dialogs_.saveRequests.size(), 1);
    EXPECT_EQ(main_.panelText, QStringLiteral("统计结果保存完毕。"));
    // An open the desktop refuses is said in the status bar.
    opens = false;
    w.cmdExportList(2);
    EXPECT_EQ(main_.panelText,
              QStringLiteral("无法打开") + path + QStringLiteral("：系统中没有可以打开它的浏览器或程序。"));
    // The next save starts at the saved name; a failed write is reported, the name is kept.
    const QString other = out_.path() + QStringLiteral("/other.txt");
    dialogs_.queueSave(other);
    {
        testing_support::WriteFaultScope faults(text::WriteStage::AtRename);
        w.cmdExportList(0);
    }
    EXPECT_EQ(dialogs_.saveRequests[1].fileName, path);
    EXPECT_TRUE(main_.panelText.startsWith(QStringLiteral("统计结果保存失败")));
    EXPECT_FALSE(QFileInfo::exists(other));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Zcp_Bat_StatTextFile")), other);
    w.close();
}

TEST_F(FrmZcpBatStats, ALongListIsSavedWithTurnsForTheMessageLoop) {
    // 730 files and the limit row: while the text is built the message loop gets a turn
    // after its 728th row, besides the one before the save.
    QStringList files;
    for (int i = 0; i < 730; ++i) {
        files << in_.path() + QStringLiteral("/f%1.txt").arg(i);
        writeMedia(files.back(), {hitting("A", i % 14)});
    }
    frmZcpBat w(&main_);
    w.fileList()->addPaths(files, false);
    tick(w, {0});
    w.cmdStatNum();
    ASSERT_EQ(main_.panelText, QStringLiteral("数值统计完毕。"));
    const QString path = out_.path() + QStringLiteral("/long.txt");
    dialogs_.queueSave(path);
    int turns = 0;
    {
        testing_support::AtFirstTurn watch([] {}, [&] { ++turns; });
        w.cmdExportList(0);
    }
    EXPECT_EQ(main_.panelText, QStringLiteral("统计结果保存完毕。"));
    EXPECT_EQ(turns, 2);
    // The text holds every row: the header, 730 files and the limit row.
    const QStringList lines = text::readText(path).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 732);
    EXPECT_TRUE(lines.back().startsWith(QStringLiteral("统计极限值\t"))) << lines.back().toStdString();
    w.close();
}

// The save of the statistics hands the message loop turns: a close of the window meanwhile is
// refused (the close box) or put off (a close by code) until the file is written.
TEST_F(FrmZcpBatStats, AWindowClosedWhileTheStatisticsAreSavedStaysUntilTheyAre) {
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        files << in_.path() + QStringLiteral("/f%1.txt").arg(i);
        writeMedia(files.back(), {hitting("A", i)});
    }
    QPointer<frmZcpBat> w = new frmZcpBat(&main_);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    w->fileList()->addPaths(files, false);
    tick(*w, {0});
    w->cmdStatNum();
    ASSERT_EQ(main_.panelText, QStringLiteral("数值统计完毕。"));
    const QString path = out_.path() + QStringLiteral("/closed.txt");
    dialogs_.queueSave(path);
    testing_support::ClosesMeanwhile closes;
    {
        testing_support::AtFirstTurn watch([&] { closes = testing_support::CloseBoxThenCloseByCode(w); });
        w->cmdExportList(0);
    }
    EXPECT_TRUE(closes.boxRefused);
    EXPECT_TRUE(closes.codeWaits);
    // The close by code (the program ending) also asks the run to stop; the save does not
    // stop, so the whole file is written.
    EXPECT_TRUE(main_.panelText.startsWith(QStringLiteral("统计结果保存完毕。")))
        << main_.panelText.toStdString();
    EXPECT_EQ(text::readText(path).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 5);
    // The close by code comes once the save is over.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    delete w.data();
}

}  // namespace test_frm_zcp_bat_stats
