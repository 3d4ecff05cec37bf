// The issue selection dialog's files: issue lists in their three layouts, the chosen-issue
// reader of the tools, the sequence file and the range reader.
#include <gtest/gtest.h>

#include <QFile>

#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "uikit/IssueSelectFile.h"

namespace test_issueselect_file {

using namespace issueselect;

TEST(IssueSelectFile, ListLayoutsAndRoundTrip) {
    const QString path = app::AppFolder() + QStringLiteral("t.issue");
    const QString text = QStringLiteral(
        "2010001\t英超\t 12.50\t 8\t 4\t 2\t  12345\r\n"  // 7 fields
        "2003001\t旧期\t  1.00\t 9\t 3\t 2\t     10\r\n"  // older than 2004028: skipped
        "2004027\t旧期\t  1.00\t 9\t 3\t 2\t     10\r\n"
        "2004028\t首期\t  1.00\t 9\t 3\t 2\t     10\r\n"  // the first that may be chosen
        "2100000\t新\t  1.00\t 9\t 3\t 2\t     10\r\n"    // beyond the last issue
        "2010002\t意甲\tx\t 3.00\t     77\r\n"            // 5 fields
        "x\t2010003\t西甲\ty\t501.00\t      0\r\n"        // 6 fields: issue in field 2
        "2010004\ta\tb\tc\r\n"                            // 4 fields: skipped
        "2010005\ta\tb\tc\td\te\tf\tg\r\n"                // 8 fields: skipped
        "\r\n"
        "abc\tt\tp\t1\t2\t3\t4\r\n");
    ASSERT_TRUE(text::writeTextAtomic(path, text));
    const auto counts = [](int32_t issue) {
        return issue == 2010002
                   ? QStringList{QStringLiteral(" 7"), QStringLiteral(" 5"), QStringLiteral(" 2")}
                   : QStringList{};
    };
    const QList<IssueRow> rows = ReadIssueFile(path, counts);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0][0], QStringLiteral("2010001"));
    EXPECT_EQ(rows[1][0], QStringLiteral("2004028"));
    EXPECT_EQ(rows[2], (QStringList{QStringLiteral("2010002"), QStringLiteral("意甲"),
                                    QStringLiteral(" 3.00"), QStringLiteral(" 7"), QStringLiteral(" 5"),
                                    QStringLiteral(" 2"), QStringLiteral("     77")}));
    EXPECT_EQ(rows[3],
              (QStringList{QStringLiteral("2010003"), QStringLiteral("西甲"), QStringLiteral("501.00"),
                           QString(), QString(), QString(), QStringLiteral("      0")}));

    // The r.issue round trip: written, read back row for row, and as the tools read it.
    ASSERT_TRUE(WriteIssueFile(RightFile(), rows));
    EXPECT_EQ(ReadIssueFile(RightFile()), rows);
    EXPECT_EQ(ReadChosenIssues(), (QList<int32_t>{2010001, 2004028, 2010002, 2010003}));
    ASSERT_TRUE(WriteIssueFile(RightFile(), {}));
    EXPECT_FALSE(QFile::exists(RightFile()));
    EXPECT_TRUE(ReadChosenIssues().isEmpty());
}

TEST(IssueSelectFile, ChosenIssuesOnceInFileOrder) {
    const QString path = app::AppFolder() + QStringLiteral("c.issue");
    ASSERT_TRUE(text::writeTextAtomic(
        path, QStringLiteral("2010009\tx\r\n2010001\r\n2010001\ty\r\n2010009\tz\r\n999\tq\r\n"
                             "2004027\tw\r\n2099999\tv\r\n")));
    EXPECT_EQ(ReadChosenIssues(path), (QList<int32_t>{2010009, 2010001, 2099999}));
}

TEST(IssueSelectFile, SequenceFile) {
    const QString path = app::AppFolder() + QStringLiteral("s.txt");
    ASSERT_TRUE(text::writeTextAtomic(
        path, QStringLiteral("2010001 x 100\r\n2010001 200\r\n2010002\t\t300\r\n2010003 400 \r\n2010004\r\n"
                             "2010006 60.5\r\n2010007 61.5\r\n2010008 99999999999\r\n2010009 9\r\n"
                             "2010005 500")));
    const auto t = ReadSequenceFile(path);
    EXPECT_EQ(t.value(2010001), 100);   // first line wins
    EXPECT_EQ(t.value(2010002), 300);   // TABs read as blanks
    EXPECT_FALSE(t.contains(2010003));  // trailing blank: last piece empty
    EXPECT_FALSE(t.contains(2010005));  // no line end
    EXPECT_EQ(t.value(2010006), 60);    // halves to even
    EXPECT_EQ(t.value(2010007), 62);
    // A sequence beyond the 32-bit range ends the reading; the lines before it stay.
    EXPECT_FALSE(t.contains(2010008));
    EXPECT_FALSE(t.contains(2010009));
    EXPECT_TRUE(ReadSequenceFile(path + QStringLiteral("missing")).isEmpty());
    // LF line ends count as line ends; the piece after the last one is still not read.
    ASSERT_TRUE(text::writeTextAtomic(path, QStringLiteral("2010001 100\n2010002\t200\n2010005 500")));
    const auto lf = ReadSequenceFile(path);
    EXPECT_EQ(lf.value(2010001), 100);
    EXPECT_EQ(lf.value(2010002), 200);
    EXPECT_FALSE(lf.contains(2010005));
}

TEST(IssueSelectFile, Ranges) {
    struct Case {
        const char* text;
        bool ok;
        float xx, yy;
    } cases[] = {
        {"10-20", true, 10, 20},
        {"20,10", true, 10, 20},
        {"10%-20%", true, 10, 20},
        {"5", true, 5, 5},
        {"300-", true, 300, 1e9f},
        {"-20", true, -1e9f, 20},
        {"1-2-3", false, -1e9f, 1e9f},
        {"abc", false, -1e9f, 1e9f},
        {"", false, 7, 7},
        // decimal notation only: a hex or "D"-exponent part is no number
        {"1e1-3E1", true, 10, 30},
        {"&H10", false, -1e9f, 1e9f},
        {"1D2", false, -1e9f, 1e9f},
        {"10-&H20", true, 10, 1e9f},
        {".5-1.", true, 0.5f, 1},
    };
    for (const Case& c : cases) {
        float xx = 7, yy = 7;
        EXPECT_EQ(GetRange(QString::fromUtf8(c.text), xx, yy), c.ok) << c.text;
        EXPECT_EQ(xx, c.xx) << c.text;
        EXPECT_EQ(yy, c.yy) << c.text;
    }
    EXPECT_EQ(LeadingNumber(QStringLiteral("  12.50")), 12.5f);
    EXPECT_EQ(LeadingNumber(QStringLiteral("1,234.00")), 1234.0f);
    EXPECT_EQ(LeadingNumber(QStringLiteral("      0")), 0.0f);
    EXPECT_EQ(IsChoosableIssue(2004027), false);
    EXPECT_EQ(IsChoosableIssue(2004028), true);
    EXPECT_EQ(IsChoosableIssue(2099999), true);
    EXPECT_EQ(IsChoosableIssue(2100000), false);
}

}  // namespace test_issueselect_file
