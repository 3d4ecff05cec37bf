// Media files into the media groups: line taking, last-line fix, issue from the path, the
// multi-file loaders with a missing file, compact groups, and the range parser.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "formats/MediaLoaders.h"
#include "platform/regexp/VbRegExp.h"
#include "support/TestSupport.h"

namespace test_loaders {

using namespace formats;

namespace {

QString fx(const QString& name) { return testing_support::fixture(QStringLiteral("loaders/") + name); }

const QString kItems = QStringLiteral("3-31-310-3-31-3-10-3-0-3-3-30-0-1");

QStringList names(const groups::cMediaGroupA& g) {
    QStringList out;
    for (int32_t i = 1; i <= g.Count(); ++i) out << g.Name(i);
    return out;
}

}  // namespace

// ---- lines ----------------------------------------------------------------------------------

// The hand-written line scan takes exactly what the pattern "(.+)\r\n" matches once every bare
// LF is read as CR LF: every text of up to seven characters from "a", CR and LF.
TEST(MediaLoaderLines, ScanEqualsThePattern) {
    const regexp::VbRegExp re(QStringLiteral("(.+)\\r\\n"), true, false);
    const QChar alphabet[] = {QLatin1Char('a'), QLatin1Char('\r'), QLatin1Char('\n')};
    int checked = 0;
    for (int len = 0; len <= 7; ++len) {
        int total = 1;
        for (int i = 0; i < len; ++i) total *= 3;
        for (int code = 0; code < total; ++code) {
            QString text;
            for (int i = 0, c = code; i < len; ++i, c /= 3) text += alphabet[c % 3];
            const auto spans = detail::crLfLines(text);
            QString crLf = text;
            crLf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            crLf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            const auto matches = re.Execute(crLf);
            ASSERT_EQ(static_cast<int>(spans.size()), matches.Count()) << checked;
            for (int m = 0; m < matches.Count(); ++m)
                EXPECT_EQ(text.mid(spans[m].start, spans[m].length), matches[m].SubMatch(0)) << checked;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 3280);
}

// ---- single files ---------------------------------------------------------------------------

TEST(MediaLoaderA, MixedFormatsBlankAndUnreadableLinesAndAnOpenLastLine) {
    const QString path = fx(QStringLiteral("mixed-2009069.txt"));
    const groups::cMediaGroupA g = LoadMediaGroupA(path);
    ASSERT_EQ(g.Count(), 5);
    EXPECT_EQ(names(g), (QStringList{QStringLiteral("体育时报"), QStringLiteral("大赢家超级媒体"),
                                     QStringLiteral("足彩单注"), QStringLiteral("欢乐足彩媒体"),
                                     QStringLiteral("足彩复式")}));
    EXPECT_EQ(g.Author(1), QStringLiteral("老刘"));
    EXPECT_EQ(g.Source(1), QStringLiteral("体育时报\t老刘\t") + kItems);
    EXPECT_EQ(g.Source(5), QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-10"));  // read through the fix
    EXPECT_EQ(g.Amount(1), 48);
    EXPECT_EQ(g.Amount(3), 1);
    EXPECT_EQ(g.Amount(5), 2);
    EXPECT_EQ(g.Items(2), g.Items(1));  // compact and dash forms give the same masks
    EXPECT_EQ(g.Filename(), path);
    EXPECT_EQ(g.Issue(), 2009069);
    EXPECT_EQ(g.AllocationSize(), 6);  // the lines taken, read or not
}

TEST(MediaLoaderA, IssueFromTheNameOrTheFolder) {
    struct Case {
        QString file;
        int32_t issue;
    };
    const Case cases[] = {
        {QStringLiteral("mixed-2009069.txt"), 2009069},
        {QStringLiteral("toto-2009069/plain.txt"), 2009069},
        {QStringLiteral("old-2004027.txt"), 0},  // too old: default, Filename still set
        {QStringLiteral("dups.txt"), 0},
    };
    for (const Case& c : cases) {
        const groups::cMediaGroupA g = LoadMediaGroupA(fx(c.file));
        EXPECT_GT(g.Count(), 0) << c.file.toStdString();
        EXPECT_EQ(g.Issue(), c.issue) << c.file.toStdString();
        EXPECT_EQ(g.Filename(), fx(c.file)) << c.file.toStdString();
    }
    EXPECT_EQ(LoadCompactMediaFile(fx(QStringLiteral("toto-2009069/plain.txt"))).Issue(), 2009069);
}

TEST(MediaLoaderA, MissingEmptyAndLfOnlyFiles) {
    for (const QString& f : {QStringLiteral("no-such-file.txt"), QStringLiteral("empty.txt")}) {
        const groups::cMediaGroupA g = LoadMediaGroupA(fx(f));
        EXPECT_EQ(g.Count(), 0);
        EXPECT_TRUE(g.Filename().isEmpty());
        EXPECT_EQ(g.Issue(), 0);
        EXPECT_EQ(LoadMediaGroup(fx(f)).Count(), 0);
        EXPECT_EQ(LoadCompactMediaFile(fx(f)).Count(), 0);
        EXPECT_TRUE(LoadCompactMediaFile(fx(f)).Filename().isEmpty());
    }
    EXPECT_EQ(LoadMediaGroupA(QString()).Count(), 0);

    // LF alone ends a line as CR LF does; the open last line counts once the fix has ended it,
    // and not where no fix is made.
    const groups::cMediaGroupA lf = LoadMediaGroupA(fx(QStringLiteral("lf-only.txt")));
    ASSERT_EQ(lf.Count(), 3);
    EXPECT_EQ(lf.Source(1), QStringLiteral("31031031031031"));
    EXPECT_EQ(lf.Source(3), QStringLiteral("11111111111111"));
    EXPECT_EQ(LoadMediaGroup(fx(QStringLiteral("lf-only.txt"))).Count(), 2);
}

TEST(MediaLoaderA, FileNamesMatchWithoutRegardToCase) {
    const groups::cMediaGroupA g = LoadMediaGroupA(fx(QStringLiteral("MIXED-2009069.TXT")));
    EXPECT_EQ(g.Count(), 5);
    EXPECT_EQ(g.Issue(), 2009069);
}

TEST(MediaLoaderA, GroupStillGrowsAfterAFileWithoutLines) {
    groups::cMediaGroupA g = LoadMediaGroupA(fx(QStringLiteral("lf-only.txt")));
    QTemporaryDir tmp;
    const QString path = tmp.path() + QStringLiteral("/blank.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\r\n\r\n");
    f.close();
    groups::cMediaGroupA empty = LoadMediaGroupA(path);
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_EQ(empty.AllocationSize(), 0);
    EXPECT_EQ(empty.Filename(), path);
    for (int i = 1; i <= g.Count(); ++i) empty.AddMedia(g.Media(i));
    for (int i = 1; i <= g.Count(); ++i) empty.AddMedia(g.Media(i));
    EXPECT_EQ(empty.Count(), 2 * g.Count());
}

TEST(MediaLoaderOld, NoLastLineFixAndNoSource) {
    const groups::cMediaGroup g = LoadMediaGroup(fx(QStringLiteral("mixed-2009069.txt")));
    ASSERT_EQ(g.Count(), 4);  // the unterminated last line is dropped
    EXPECT_EQ(g.Name(1), QStringLiteral("体育时报"));
    EXPECT_EQ(g.Author(1), QStringLiteral("老刘"));
    EXPECT_EQ(g.Name(4), QStringLiteral("欢乐足彩媒体"));
    EXPECT_EQ(g.Items(3), (std::vector<uint8_t>{1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2, 4, 1, 2}));
    EXPECT_EQ(g.AllocationSize(), 5);
    EXPECT_THROW(g.Name(5), vb::Error);
    EXPECT_THROW(g.Items(0), vb::Error);
}

TEST(MediaLoaderCompact, GroupsAnywhereInTheText) {
    const groups::cMediaGroupA g = LoadCompactMediaFile(fx(QStringLiteral("compact.txt")));
    ASSERT_EQ(g.Count(), 2);
    EXPECT_EQ(g.Items(1), (std::vector<uint8_t>{1, 3, 4, 0, 1, 1, 2, 4, 7, 2, 1, 2, 4, 1}));
    EXPECT_EQ(g.Amount(1), 6);
    EXPECT_EQ(g.Items(2), std::vector<uint8_t>(14, 1));
    EXPECT_TRUE(g.Source(1).isEmpty());
    EXPECT_EQ(g.Filename(), fx(QStringLiteral("compact.txt")));
    EXPECT_EQ(g.Issue(), 0);
    EXPECT_EQ(g.AllocationSize(), 2);
}

// ---- several files --------------------------------------------------------------------------

TEST(MediaLoaderFiles, AMissingFileIsPassedOverByTheFirstLoaderAndEndsTheOthers) {
    const QStringList paths{fx(QStringLiteral("mixed-2009069.txt")), fx(QStringLiteral("gone.txt")),
                            fx(QStringLiteral("toto-2009069/plain.txt")), fx(QStringLiteral("empty.txt"))};
    // LoadMediaGroupAFiles reads the files after the missing one; LoadMediaGroupAFilesB and
    // LoadMediaGroupABatch open it as listed, so their load ends there with the first file's
    // media.
    for (int which = 0; which < 3; ++which) {
        QStringList skipped;
        const groups::cMediaGroupA g = which == 0   ? LoadMediaGroupAFiles(paths, &skipped)
                                       : which == 1 ? LoadMediaGroupAFilesB(paths, &skipped)
                                                    : LoadMediaGroupABatch(paths, QString(), &skipped);
        ASSERT_EQ(g.Count(), which == 0 ? 7 : 5) << which;
        EXPECT_EQ(g.Source(1), QString()) << which;  // no source, filename or issue
        EXPECT_EQ(g.Amount(5), 2) << which;          // the open last line of the first file
        if (which == 0) EXPECT_EQ(g.Name(6), QStringLiteral("足彩单注"));
        EXPECT_TRUE(g.Filename().isEmpty()) << which;
        EXPECT_EQ(g.Issue(), 0) << which;
        EXPECT_EQ(skipped, QStringList{fx(QStringLiteral("gone.txt"))}) << which;
        // LoadMediaGroupAFiles: the line count of the last file with text.
        EXPECT_EQ(g.AllocationSize(), which == 0 ? 2 : 1024) << which;
    }
    EXPECT_EQ(LoadMediaGroupAFiles({}).Count(), 0);
    EXPECT_EQ(LoadMediaGroupAFilesB({}).Count(), 0);
    EXPECT_EQ(LoadMediaGroupABatch({}, QStringLiteral("x")).Count(), 0);
}

TEST(MediaLoaderFiles, BatchKeepsNamesMatchingThePattern) {
    const QStringList paths{fx(QStringLiteral("names-a.txt")), fx(QStringLiteral("names-b.txt"))};
    groups::cMediaGroupA g = LoadMediaGroupABatch(paths, QStringLiteral("b"));
    EXPECT_EQ(names(g),
              (QStringList{QStringLiteral("Beta报"), QStringLiteral("ABC"), QStringLiteral("bravo")}));
    EXPECT_EQ(regexp::SharedRegExp().Pattern(), QStringLiteral("b"));  // left set
    g = LoadMediaGroupABatch(paths, QString());
    EXPECT_EQ(g.Count(), 5);
    g = LoadMediaGroupABatch(paths, QStringLiteral("^(足彩|晚)报$"));
    EXPECT_EQ(names(g), (QStringList{QStringLiteral("足彩报"), QStringLiteral("晚报")}));
    // A pattern that does not compile ends the load at the first name test.
    EXPECT_EQ(LoadMediaGroupABatch(paths, QStringLiteral("(")).Count(), 0);
}

// ---- ranges ---------------------------------------------------------------------------------

TEST(ParseRangeTest, Texts) {
    struct Case {
        QString text;
        bool ok;
        int32_t min, max;
    };
    const Case cases[] = {
        {QStringLiteral("8-10"), true, 8, 10},    {QStringLiteral("10-8"), true, 8, 10},
        {QStringLiteral("7"), true, 7, 7},        {QStringLiteral("10%-20%"), true, 10, 20},
        {QStringLiteral("3--5"), true, 3, 5},     {QStringLiteral("3,5"), true, 3, 5},
        {QStringLiteral(" 3 - 5 "), true, 3, 5},  {QStringLiteral("2.5"), true, 2, 2},
        {QStringLiteral("3.5-4.5"), true, 4, 4},  {QStringLiteral("5-"), false, -7, -7},
        {QStringLiteral("1-2-3"), false, -7, -7}, {QString(), false, -7, -7},
        {QStringLiteral("%"), false, -7, -7},     {QStringLiteral("a-b"), false, -7, -7},
        {QStringLiteral("-3"), false, -7, -7},    {QStringLiteral("99999999999"), false, -7, -7},
    };
    for (const Case& c : cases) {
        int32_t lo = -7, hi = -7;
        EXPECT_EQ(ParseRange(c.text, lo, hi), c.ok) << c.text.toStdString();
        EXPECT_EQ(lo, c.min) << c.text.toStdString();
        EXPECT_EQ(hi, c.max) << c.text.toStdString();
    }
}

// Only the batch-oriented loaders let queued events run, from the second line of a file on.
TEST(MediaLoaderFiles, BatchLoadersLetEventsRun) {
    const QStringList two{fx(QStringLiteral("toto-2009069/plain.txt"))};
    const QStringList one{fx(QStringLiteral("old-2004027.txt"))};
    struct Case {
        const char* what;
        QStringList paths;
        int which;
        bool runs;
    };
    const Case cases[] = {
        {"Files", two, 0, false},
        {"FilesB", two, 1, true},
        {"Batch", two, 2, true},
        {"FilesB, one line", one, 1, false},
    };
    for (const Case& c : cases) {
        bool ran = false;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
        const groups::cMediaGroupA g = c.which == 0   ? LoadMediaGroupAFiles(c.paths)
                                       : c.which == 1 ? LoadMediaGroupAFilesB(c.paths)
                                                      : LoadMediaGroupABatch(c.paths, QString());
        EXPECT_GT(g.Count(), 0) << c.what;
        EXPECT_EQ(ran, c.runs) << c.what;
        QCoreApplication::processEvents();  // the event of a loader that did not run it
        EXPECT_TRUE(ran) << c.what;
    }
}

}  // namespace test_loaders
