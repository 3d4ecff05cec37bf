// Batch media mapping per issue without a window: the pattern read under the current issue
// and laid onto other issues by odds order, uniqueness, the output files, issues without
// odds or outside the table, the checks in order, the stop, and the current issue put back.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTemporaryDir>

#include "formats/IssueFiles.h"
#include "formats/IssueRefresh.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "support/RecordingMainServices.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/convert/MapXEngine.h"
#include "tools/convert/frmMapX.h"
#include "tools/kit/IssueChoice.h"
#include "tools/kit/IssueRangePanel.h"
#include "tools/panel/FileListPanel.h"
#include "util/RangeTexts.h"

namespace test_mapx_engine {

using testing_support::fileBytes;
using testing_support::putBytes;
using namespace convert;

namespace {

// Odds with the favourite fav[m] at 1.10 + 0.01 * rank[m] (so the odds order puts match m at
// position rank[m]), the next result at 3.40 and the last at 5.10.
model::SingleTable oddsOf(const int fav[14], const int rank[14]) {
    model::SingleTable odds(14);
    for (int m = 0; m < 14; ++m) {
        odds(fav[m], m) = 1.10f + 0.01f * float(rank[m]);
        odds((fav[m] + 1) % 3, m) = 3.40f;
        odds((fav[m] + 2) % 3, m) = 5.10f;
    }
    return odds;
}

// Issue C = 2008001 (current): favourite "3" everywhere, match m at position m.
// Issue T = 2008050: favourite "0" everywhere, match m at position 13 - m.
// Issue 2008086 is listed without odds; 2008090 has C's odds.
const int kFavC[14] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const int kFavT[14] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
const int kRankUp[14] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
const int kRankDown[14] = {13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};

class MapXTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        savedRoot_ = app::StoreRoot();
        app::SetStoreRoot(data_.path() + QLatin1Char('/'));
        model::ResetIssueTable();
        model::SetIssueList({2008001, 2008050, 2008086, 2008090});
        for (const int32_t issue : {2008001, 2008050, 2008086, 2008090})
            ASSERT_TRUE(QDir().mkpath(app::IssueFolder(issue)));
        ASSERT_EQ(formats::SaveOddsFile(2008001, oddsOf(kFavC, kRankUp)), 0);
        ASSERT_EQ(formats::SaveOddsFile(2008050, oddsOf(kFavT, kRankDown)), 0);
        ASSERT_EQ(formats::SaveOddsFile(2008090, oddsOf(kFavC, kRankUp)), 0);
        ASSERT_TRUE(formats::SelectIssue(0));
        out_ = tmp_.path() + "/out";
        in_ = tmp_.path() + "/media.mt.txt";
    }
    void TearDown() override {
        model::ResetIssueTable();
        app::SetStoreRoot(savedRoot_);
    }
    QString outFile(int32_t issue) const { return out_ + QStringLiteral("/toto-%1/media.mt.txt").arg(issue); }

    QTemporaryDir data_, tmp_;
    QString savedRoot_, out_, in_;
};

}  // namespace

TEST_F(MapXTest, PatternsLaidOntoOtherIssues) {
    // m1: the favourite "3" at match 1 only, "310" at match 2, nothing at match 14.
    putBytes(in_, text::toGbk(QStringLiteral("m1\ta\t3-310-1-1-1-1-1-1-1-1-1-1-1-?\r\n"
                                             "m1\tb\t3-310-1-1-1-1-1-1-1-1-1-1-1-?\r\n"
                                             "no media here\r\n"
                                             "m2\tc\t0-0-0-0-0-0-0-0-0-0-0-0-0-0\r\n")));
    MapXSummary s;
    const QString status = RunMediaMapX({in_}, {2008001, 2008050}, out_, true, {}, &s);
    EXPECT_EQ(status, QStringLiteral("媒体批量映射完毕。"));
    EXPECT_EQ(s.written, 2);
    // Onto the current issue itself: the same masks, the choice pattern as author; the
    // duplicate collapsed to the first.
    EXPECT_EQ(
        fileBytes(outFile(2008001)),
        text::toGbk(QStringLiteral("m1\ta-abc-b-b-b-b-b-b-b-b-b-b-b-?\t3-310-1-1-1-1-1-1-1-1-1-1-1-?\r\n"
                                   "m2\tc-c-c-c-c-c-c-c-c-c-c-c-c-c\t0-0-0-0-0-0-0-0-0-0-0-0-0-0\r\n")));
    // Onto T: position p holds match 13 - p there, whose favourite is "0", second "3", third "1".
    EXPECT_EQ(
        fileBytes(outFile(2008050)),
        text::toGbk(QStringLiteral("m1\ta-abc-b-b-b-b-b-b-b-b-b-b-b-?\t?-3-3-3-3-3-3-3-3-3-3-3-310-0\r\n"
                                   "m2\tc-c-c-c-c-c-c-c-c-c-c-c-c-c\t1-1-1-1-1-1-1-1-1-1-1-1-1-1\r\n")));
    EXPECT_EQ(model::CurrentIssueIndex(), 0);

    // Every file is read under the issue current at the start, also after a file mapped
    // onto another issue.
    const QString second = tmp_.path() + "/second.mt.txt";
    QFile::copy(in_, second);
    RunMediaMapX({in_, second}, {2008050}, out_, true, {}, &s);
    EXPECT_EQ(fileBytes(out_ + "/toto-2008050/second.mt.txt"), fileBytes(outFile(2008050)));

    // Without uniqueness the duplicate stays.
    RunMediaMapX({in_}, {2008090}, out_, false, {}, &s);
    EXPECT_EQ(fileBytes(outFile(2008090)).count('\n'), 3);
}

TEST_F(MapXTest, IssuesWithoutOddsOrOutsideTheTable) {
    putBytes(in_, "m\ta\t3-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n");
    const QString other = tmp_.path() + "/gone.txt";
    QList<int32_t> steps;
    MapXHooks hooks;
    int32_t max = 0;
    hooks.start = [&](int32_t n) { max = n; };
    hooks.progress = [&](int32_t i) { steps << i; };
    MapXSummary s;
    const QString status = RunMediaMapX({in_, other}, {2008086, 2007001, 2008050}, out_, true, hooks, &s);
    EXPECT_EQ(status, QStringLiteral("媒体批量映射完毕。没有赔率数据的期次：1期。"));
    EXPECT_EQ(max, 6);
    EXPECT_EQ(steps, (QList<int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(QFileInfo::exists(out_ + "/toto-2008086"));
    EXPECT_FALSE(QFileInfo::exists(out_ + "/toto-2007001"));
    // A missing input gives an empty output file for every issue written.
    EXPECT_EQ(fileBytes(out_ + "/toto-2008050/gone.txt"), QByteArray());
    EXPECT_EQ(s.written, 2);
    EXPECT_EQ(model::CurrentIssueIndex(), 0);
}

TEST_F(MapXTest, ChecksInOrderStopAndFailures) {
    putBytes(in_, "m\ta\t3-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n");
    EXPECT_EQ(RunMediaMapX({}, {}, "  ", true), QStringLiteral("媒体输出文件夹设置错误。"));
    EXPECT_EQ(RunMediaMapX({}, {}, out_, true), util::NoIssueSetText());
    EXPECT_EQ(RunMediaMapX({}, {2008050}, out_, true), QStringLiteral("尚未添加媒体集文件。"));
    // The current issue without odds: no pattern can be read.
    ASSERT_TRUE(formats::SelectIssue(2));
    EXPECT_EQ(RunMediaMapX({in_}, {2008050}, out_, true), QStringLiteral("当前期次没有赔率数据，无法映射。"));
    ASSERT_TRUE(formats::SelectIssue(0));

    // Esc after the first pair: what is written stays, the current issue is as before.
    MapXHooks hooks;
    hooks.stopped = [] { return true; };
    MapXSummary s;
    EXPECT_EQ(RunMediaMapX({in_, in_}, {2008050, 2008090}, out_, true, hooks, &s),
              QStringLiteral("媒体批量映射完毕。"));
    EXPECT_TRUE(s.stopped);
    EXPECT_EQ(s.written, 1);
    EXPECT_FALSE(QFileInfo::exists(outFile(2008090)));
    EXPECT_EQ(model::CurrentIssueIndex(), 0);

    // A file that cannot be written ends the run at once, naming the file and the reason: the
    // files written before stay, no later pair is written, the current issue is put back.
    QFile::remove(outFile(2008050));
    const QString second = tmp_.path() + "/second.txt";
    putBytes(second, "n\tb\t1-1-1-1-1-1-1-1-1-1-1-1-1-1\r\n");
    const QString secondOut = out_ + QStringLiteral("/toto-2008090/second.txt");
    {
        testing_support::WriteFaultScope faults(text::WriteStage::AtRename, "toto-2008090/media");
        MapXSummary f;
        EXPECT_EQ(RunMediaMapX({in_, second}, {2008050, 2008090}, out_, true, {}, &f),
                  QStringLiteral("媒体批量映射中止，无法写入文件：") + outFile(2008090) +
                      QStringLiteral("（写入中断）"));
        EXPECT_EQ(faults.hits(), 1);
        EXPECT_EQ(f.written, 1);
        EXPECT_EQ(f.failed, 1);
    }
    EXPECT_TRUE(QFileInfo::exists(outFile(2008050)));
    EXPECT_FALSE(QFileInfo::exists(outFile(2008090)));
    EXPECT_FALSE(QFileInfo::exists(out_ + QStringLiteral("/toto-2008050/second.txt")));
    EXPECT_FALSE(QFileInfo::exists(secondOut));
    EXPECT_EQ(model::CurrentIssueIndex(), 0);
}

TEST_F(MapXTest, WindowRunAndSharedSettings) {
    const char* keys[] = {"MediaMapX_txtOutput", "MediaMapX_txtIssue", "MediaMapX_optIssue",
                          "MediaMapX_chkExclude", "MediaMapX_frmPosition1"};
    for (const char* k : keys) settings::DeleteSetting(QString::fromLatin1(k));
    QFile::remove(app::SideFile(QStringLiteral("MapX.lst")));
    QFile::remove(app::SideFile(QStringLiteral("r.issue")));
    putBytes(in_, "m\ta\t3-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n");
    RecordingMainServices main;
    {
        convert::frmMapX w(&main);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("批量媒体映射"));
        auto* output = w.findChild<QLineEdit*>(QStringLiteral("txtOutput"));
        EXPECT_TRUE(w.findChild<QCheckBox*>(QStringLiteral("chkExclude"))->isChecked());
        EXPECT_EQ(w.issuePanel()->txtIssue->text(), QStringLiteral("2008001-2008086"));
        w.cmdMapX();
        EXPECT_EQ(main.panelText, QStringLiteral("媒体输出文件夹设置错误。"));
        // A range bound beyond a Long overflows when the issue set is formed, after the folder
        // check: the run ends through its error path, writing nothing.
        w.issuePanel()->txtIssue->setText(QStringLiteral("99999999999-2008086"));
        w.cmdMapX();
        EXPECT_EQ(main.panelText, QStringLiteral("媒体输出文件夹设置错误。"));
        output->setText("  " + out_ + "  ");
        w.fileList()->addPaths({in_}, false);
        w.cmdMapX();
        EXPECT_EQ(main.panelText, vb::standardDescription(6));
        EXPECT_TRUE(QDir(out_).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
        EXPECT_EQ(model::CurrentIssueIndex(), 0);
        w.fileList()->clearList();
        // A text that names no span: no issues.
        w.issuePanel()->txtIssue->setText(QStringLiteral("2008001-2008050-2008086"));
        w.cmdMapX();
        EXPECT_EQ(main.panelText, util::NoIssueSetText());
        w.issuePanel()->txtIssue->setText(QStringLiteral("2008001-2008086"));
        // "高级选择：" before any choice: no issues.
        w.issuePanel()->optIssue[1]->setChecked(true);
        w.cmdMapX();
        EXPECT_EQ(main.panelText, util::NoIssueSetText());
        w.issuePanel()->optIssue[0]->setChecked(true);
        w.cmdMapX();
        EXPECT_EQ(main.panelText, QStringLiteral("尚未添加媒体集文件。"));
        w.fileList()->addPaths({in_}, false);
        w.cmdMapX();
        EXPECT_EQ(main.panelText, QStringLiteral("媒体批量映射完毕。没有赔率数据的期次：1期。"));
        EXPECT_TRUE(main.calls.contains(QStringLiteral("StartProgress:3:1:批量映射")));
        EXPECT_TRUE(QFileInfo::exists(outFile(2008050)));
        EXPECT_EQ(model::CurrentIssueIndex(), 0);
        w.findChild<QCheckBox*>(QStringLiteral("chkExclude"))->setChecked(false);
        w.issuePanel()->txtIssue->setText(QStringLiteral("2008050-"));
        w.adjustSize();
        if (qEnvironmentVariableIsSet("QC_GRAB_DIR"))
            w.grab().save(qEnvironmentVariable("QC_GRAB_DIR") + QStringLiteral("/frmMapX.png"));
        w.close();
    }
    EXPECT_EQ(settings::GetSetting(QStringLiteral("MediaMapX_txtOutput")), out_);  // written trimmed
    EXPECT_EQ(settings::GetSetting(QStringLiteral("MediaMapX_optIssue")), QStringLiteral("0"));
    convert::frmMapX again(&main);
    EXPECT_EQ(again.issuePanel()->txtIssue->text(), QStringLiteral("2008050-"));
    EXPECT_FALSE(again.findChild<QCheckBox*>(QStringLiteral("chkExclude"))->isChecked());
    EXPECT_EQ(again.findChild<QLineEdit*>(QStringLiteral("txtOutput"))->text(), out_);
    again.fileList()->activate();
    EXPECT_EQ(again.fileList()->GetListFiles(), QStringList{in_});
    again.fileList()->clearList();
    again.close();
    for (const char* k : keys) settings::DeleteSetting(QString::fromLatin1(k));
}

TEST(MapXIssueRanges, RangeTextsAsTheWindowReadsThem) {
    model::ResetIssueTable();
    model::SetIssueList({2008001, 2008050, 2008086, 2008090});
    const std::vector<int32_t> middle{2008001, 2008050, 2008086};
    EXPECT_EQ(kit::IssueSetOfRange("2008001-2008086"), middle);
    EXPECT_EQ(kit::IssueSetOfRange("2008086-2008001"), middle);
    EXPECT_EQ(kit::IssueSetOfRange("2008001,2008086"), middle);
    EXPECT_EQ(kit::IssueSetOfRange("2008001-"), (std::vector<int32_t>{2008001, 2008050, 2008086, 2008090}));
    EXPECT_EQ(kit::IssueSetOfRange("-2008086"), middle);
    EXPECT_TRUE(kit::IssueSetOfRange("-").empty());
    EXPECT_TRUE(kit::IssueSetOfRange("2008001,2008050,2008086").empty());
    model::ResetIssueTable();
}

}  // namespace test_mapx_engine
