// Media files into record arrays with their measures: records in file order without gaps,
// unique mask sets, measures under the file's own issue with the current issue put back on
// every path, expectation texts, average bet counts and author numbers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>

#include "formats/IssueRefresh.h"
#include "formats/MediaLineParser.h"
#include "formats/MediaListLoaders.h"
#include "mainwin/MainStartup.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "support/TestSupport.h"

namespace test_loaders_list {

using namespace formats;

namespace {

QString fx(const QString& name) { return testing_support::fixture(QStringLiteral("loaders/") + name); }

// The lines of list-2026003.txt that give records, in file order.
const QStringList kListLines{
    QStringLiteral("报A\t冷1:3-5-8\t3-1-0-3-1-0-3-1-0-3-1-0-3-31"),
    QStringLiteral("报B\t专家:12\t3-1-0-3-1-0-3-1-0-3-1-0-31-31"),
    QStringLiteral("报E\t专家:99999999999\t3-1-0-3-1-0-3-1-0-3-1-0-3-1"),
    QStringLiteral("报C\t专家\t3-1-0-3-1-0-3-1-0-3-1-310-310-1"),
};

struct Measures {
    int32_t sla, slb, slc;
    float expect, degree;
};

// The measures of a line under the record at a position (the current issue is put back).
Measures measuresAt(const QString& line, int32_t position) {
    const int32_t saved = model::CurrentIssueIndex();
    model::setCurrentIssueIndex(position);
    const model::cQuarnelby m = ParseMediaTextLine(line);
    const Measures r{m.sla(), m.slb(), m.slc(), m.Expect(), m.Degree()};
    model::setCurrentIssueIndex(saved);
    return r;
}

// The example issues 2026001 .. 2026004, with 2026001 (position 0) selected.
class ListLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        ASSERT_TRUE(testing_support::copyExamples(tmp_.path()));
        root_ = tmp_.path() + QStringLiteral("/Media/");
        app::SetStoreRoot(root_);
        model::ResetIssueTable();
        model::SetIssueList(mainwin::ListIssueNumbers(app::StoreRoot()));
        for (int32_t p = 0; p < 4; ++p) ASSERT_TRUE(EnsureIssueLoaded(p));
        ASSERT_TRUE(SelectIssue(0));
    }
    void TearDown() override {
        model::ResetIssueTable();
        app::SetStoreRoot(QString());
    }
    // A copy of a fixture under another name in the temporary folder.
    QString copyAs(const QString& fixtureName, const QString& newName) {
        const QString to = tmp_.path() + QLatin1Char('/') + newName;
        QFile::remove(to);
        EXPECT_TRUE(QFile::copy(fx(fixtureName), to));
        return to;
    }

    QTemporaryDir tmp_;
    QString root_;
};

}  // namespace

TEST_F(ListLoaderTest, RecordsInFileOrderWithoutGaps) {
    const auto recs = LoadMediaFileToList(fx(QStringLiteral("list-2026003.txt")), false);
    ASSERT_EQ(recs.size(), 4u);  // the unreadable line and the open last line are left out
    for (size_t i = 0; i < recs.size(); ++i) EXPECT_EQ(recs[i].Source, kListLines[static_cast<int>(i)]);
    EXPECT_EQ(recs[0].Name, QStringLiteral("报A"));
    EXPECT_EQ(recs[0].Author, QStringLiteral("冷1:3-5-8"));
    EXPECT_EQ(recs[1].Items, (model::MaskItems{1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2, 4, 3, 3}));
    EXPECT_EQ(recs[3].Count3, 6);  // two of them in the groups "310"
    EXPECT_EQ(recs[3].Count1, 7);
    EXPECT_EQ(recs[3].Count0, 5);
    EXPECT_EQ(model::CurrentIssueIndex(), 0);  // this loader measures under the current issue

    for (const QString& f : {QStringLiteral("nothing-here.txt"), QStringLiteral("empty.txt")}) {
        EXPECT_TRUE(LoadMediaFileToList(fx(f), false).empty()) << f.toStdString();
        EXPECT_TRUE(LoadMediaSummaries(fx(f)).empty()) << f.toStdString();
        EXPECT_TRUE(LoadMediaSummariesE(fx(f)).empty()) << f.toStdString();
    }
    // LF ends a line as CR LF does; the open last line is no line.
    const QString lf = fx(QStringLiteral("lf-only.txt"));
    ASSERT_EQ(LoadMediaFileToList(lf, false).size(), 2u);
    EXPECT_EQ(LoadMediaFileToList(lf, false)[1].Source, QStringLiteral("33333333333333"));
    EXPECT_EQ(LoadMediaSummaries(lf).size(), 2u);
    EXPECT_EQ(LoadMediaSummariesE(lf).size(), 2u);
}

TEST_F(ListLoaderTest, UniqueMaskSetsKeepTheFirst) {
    const auto unique = LoadMediaFileToList(fx(QStringLiteral("dups.txt")), true);
    ASSERT_EQ(unique.size(), 2u);
    EXPECT_EQ(unique[0].Name, QStringLiteral("足彩单注"));  // the single bet came first
    EXPECT_EQ(unique[1].Source, QStringLiteral("33333333333333"));
    EXPECT_EQ(LoadMediaFileToList(fx(QStringLiteral("dups.txt")), false).size(), 3u);
}

TEST_F(ListLoaderTest, MeasuredUnderTheFilesIssueAndSwitchedBack) {
    const QString path = fx(QStringLiteral("list-2026003.txt"));
    const int32_t pos3 = model::IssuePosition(2026003);
    ASSERT_EQ(pos3, 2);
    // The fixture's media measure differently under the two issues.
    const Measures under3 = measuresAt(kListLines[3], pos3);
    const Measures under1 = measuresAt(kListLines[3], 0);
    ASSERT_TRUE(under3.sla != under1.sla || under3.slc != under1.slc || under3.expect != under1.expect);

    const auto s = LoadMediaSummaries(path);
    EXPECT_EQ(model::CurrentIssueIndex(), 0);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[3].FirstChoices, under3.sla);
    EXPECT_EQ(s[3].ThirdChoices, under3.slc);
    EXPECT_EQ(s[3].Source, kListLines[3]);
    EXPECT_FALSE(s[3].Marked);

    const auto b = LoadMediaSummariesB(path, true);
    EXPECT_EQ(model::CurrentIssueIndex(), 0);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[3].SecondChoices, under3.slb);
    EXPECT_FLOAT_EQ(b[3].Expectation, under3.expect);
    EXPECT_FLOAT_EQ(b[3].Degree, under3.degree);

    // D's load ends at the author number beyond a Long; the issue is switched back as well.
    float avg = -1;
    EXPECT_TRUE(LoadMediaSummariesD(path, avg).empty());
    EXPECT_EQ(model::CurrentIssueIndex(), 0);

    const auto e = LoadMediaSummariesE(path);
    EXPECT_EQ(model::CurrentIssueIndex(), 0);
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[3].ThirdChoices, under3.slc);
    EXPECT_FLOAT_EQ(e[3].Degree, under3.degree);
    EXPECT_EQ(e[3].ToolNumber, 0);
    EXPECT_EQ(e[3].Flag, -1);

    // C measures under the current issue whatever the file's name says.
    const auto c = LoadMediaSummariesC(path);
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[3].FirstChoices, under1.sla);
    EXPECT_FLOAT_EQ(c[3].Expectation, under1.expect);
    EXPECT_EQ(model::CurrentIssueIndex(), 0);
    EXPECT_EQ(model::CurrentIssue(), 2026001);
}

TEST_F(ListLoaderTest, UnlistedIssueAndNoCompleteLineLeaveTheIndexAlone) {
    const Measures under1 = measuresAt(kListLines[3], 0);
    const auto s =
        LoadMediaSummaries(copyAs(QStringLiteral("list-2026003.txt"), QStringLiteral("list-2025050.txt")));
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[3].FirstChoices, under1.sla);
    EXPECT_EQ(model::CurrentIssueIndex(), 0);

    // Another issue's file whose only line has no CR LF: nothing read, the index back.
    EXPECT_TRUE(LoadMediaSummaries(fx(QStringLiteral("single-2026003.txt"))).empty());
    EXPECT_EQ(model::CurrentIssueIndex(), 0);
    float avg = -1;
    EXPECT_TRUE(LoadMediaSummariesD(fx(QStringLiteral("single-2026003.txt")), avg).empty());
    EXPECT_EQ(avg, 0.0f);
    EXPECT_EQ(model::CurrentIssueIndex(), 0);
}

TEST_F(ListLoaderTest, AFileOfTheCurrentIssueRefreshesItsRecord) {
    ASSERT_TRUE(SelectIssue(2));  // 2026003
    // The odds file changes behind the program's back: every match's "0" becomes the favourite.
    const QString odds = root_ + QStringLiteral("toto-2026003/toto-2026003-odds.txt");
    QStringList rows;
    for (int m = 0; m < 14; ++m) rows << QStringLiteral("9.00\t5.00\t1.20");
    ASSERT_TRUE(text::writeLinesAtomic(odds, rows));
    namespace fs = std::filesystem;
    fs::last_write_time(odds.toStdString(),
                        fs::last_write_time(odds.toStdString()) + std::chrono::seconds(5));

    const auto s = LoadMediaSummaries(fx(QStringLiteral("list-2026003.txt")));
    EXPECT_EQ(model::CurrentIssueIndex(), 2);
    EXPECT_FLOAT_EQ(model::CurrentRecord()->Odds(2, 0), 1.20f);
    ASSERT_EQ(s.size(), 4u);
    // "3-1-0-3-1-0-3-1-0-3-1-310-310-1" admits the first choice ("0") in the matches 3, 6
    // and 9 and in the two groups "310": five first choices.
    EXPECT_EQ(s[3].FirstChoices, 5);
    EXPECT_EQ(s[3].FirstChoices, measuresAt(kListLines[3], 2).sla);
}

TEST_F(ListLoaderTest, SummaryBWithoutMeasures) {
    const auto b = LoadMediaSummariesB(fx(QStringLiteral("list-2026003.txt")), false);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[1].Author, QStringLiteral("专家:12"));
    EXPECT_EQ(b[1].Text, QStringLiteral("310310310310(31)(31)"));
    EXPECT_EQ(b[1].Amount, 4);
    EXPECT_GT(b[1].Expectation, 0.0f);
    EXPECT_FALSE(b[1].Items.has_value());
    EXPECT_EQ(b[1].Count3 + b[1].Count1 + b[1].Count0, 0);
    EXPECT_EQ(b[1].FirstChoices + b[1].SecondChoices + b[1].ThirdChoices, 0);
    EXPECT_EQ(b[1].Degree, 0.0f);
    const auto full = LoadMediaSummariesB(fx(QStringLiteral("list-2026003.txt")), true);
    ASSERT_TRUE(full[1].Items.has_value());
    EXPECT_EQ(full[1].Count3, 6);
}

TEST_F(ListLoaderTest, SummaryDAverageAndAuthorNumbers) {
    float avg = -1;
    // The author number of 专家:99999999999 overflows: the load ends and gives nothing.
    EXPECT_TRUE(LoadMediaSummariesD(fx(QStringLiteral("list-2026003.txt")), avg).empty());
    EXPECT_EQ(avg, 0.0f);
    // Without that line: media of 2, 4 and 9 bets.
    const QString without = tmp_.path() + QStringLiteral("/list-2026003.txt");
    {
        QByteArray bytes = text::readBytes(fx(QStringLiteral("list-2026003.txt")));
        QList<QByteArray> lines = bytes.split('\n');
        lines.removeAt(3);
        QFile f(without);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join('\n'));
    }
    avg = -1;
    const auto d = LoadMediaSummariesD(without, avg);
    EXPECT_EQ(model::CurrentIssueIndex(), 0);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d.back().FirstChoices, measuresAt(kListLines[3], model::IssuePosition(2026003)).sla);
    EXPECT_FLOAT_EQ(avg, 5.0f);
    EXPECT_EQ(d[0].AuthorNo, 3);
    EXPECT_EQ(d[1].AuthorNo, 12);
    EXPECT_EQ(d[2].AuthorNo, 0);
    EXPECT_EQ(d[2].Author, QStringLiteral("专家"));
    EXPECT_EQ(d[2].Amount, 9);
    EXPECT_EQ(d[2].Combination, QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-310-310-1"));
    EXPECT_EQ(d[2].Text, QStringLiteral("31031031031(310)(310)1"));

    avg = -1;
    EXPECT_TRUE(LoadMediaSummariesD(fx(QStringLiteral("empty.txt")), avg).empty());
    EXPECT_EQ(avg, 0.0f);
}

TEST(AuthorNumberTest, DigitsAfterTheFirstColon) {
    EXPECT_EQ(AuthorNumber(QStringLiteral("冷1:3-5-8")), 3);
    EXPECT_EQ(AuthorNumber(QStringLiteral("专家:12")), 12);
    EXPECT_EQ(AuthorNumber(QStringLiteral("专家")), 0);
    EXPECT_EQ(AuthorNumber(QStringLiteral("a:b")), 0);
    EXPECT_EQ(AuthorNumber(QStringLiteral("a:b:7")), 7);  // the first colon a digit follows
    EXPECT_EQ(AuthorNumber(QStringLiteral("x:2147483647")), 2147483647);
    try {
        AuthorNumber(QStringLiteral("x:2147483648"));
        FAIL() << "no overflow";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number, 6);
    }
}

TEST(ExpectationTextTest, SortsLikeTheValues) {
    EXPECT_EQ(ExpectationText(9.5f), QStringLiteral(" 9.50"));
    EXPECT_EQ(ExpectationText(10.25f), QStringLiteral("10.25"));
    EXPECT_EQ(ExpectationText(0.0f), QStringLiteral(" 0.00"));
    EXPECT_EQ(ExpectationText(2.675f), QStringLiteral(" 2.68"));  // from the Single's own digits
    EXPECT_LT(ExpectationText(9.99f), ExpectationText(10.0f));
}

TEST_F(ListLoaderTest, OnlyTheBlockEditorsLoaderLetsEventsRun) {
    const QString path = fx(QStringLiteral("list-2026003.txt"));
    bool ran = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
    EXPECT_EQ(LoadMediaSummaries(path).size(), 4u);
    EXPECT_FALSE(ran);
    EXPECT_EQ(LoadMediaSummariesE(path).size(), 4u);
    EXPECT_TRUE(ran);
}

}  // namespace test_loaders_list
