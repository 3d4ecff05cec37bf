// The media match against a pattern and its result file text.
#include <gtest/gtest.h>

#include "model/cQuarnelby.h"
#include "stats/HitsPatternMatch.h"
#include "util/TextHelpers.h"

namespace test_hits_pattern {

// Builds a media from an item text through Init. The one-letter default name and author don't
// affect the scores, and the export cases pass other texts where the column widths matter.
model::cQuarnelby mediaOf(const QString& items, const QString& name = QStringLiteral("m"),
                          const QString& author = QStringLiteral("a")) {
    model::cQuarnelby m;
    m.Init(name, author, items);
    return m;
}

// "3" in matches 1 to 5, "31" elsewhere.
const QString kFive3 = QStringLiteral("3-3-3-3-3-31-31-31-31-31-31-31-31-31");

TEST(PatternMatch, ModesCountsAndRuns) {
    std::vector<model::cQuarnelby> list = {mediaOf(kFive3)};
    // The refs are pointers into list, so list has to outlive them and must not grow while they
    // are in use.
    const stats::MediaRefs refs = {&list[0]};
    // The items are copied into a vector of their own, because the pattern returned by
    // PatternOfText is a temporary that is gone after this statement.
    const std::vector<uint8_t> items = stats::PatternOfText(stats::PatternPresetText(0)).Items();
    struct Case {
        int32_t type;
        bool ctn;
        int32_t want;
    };
    // Preset 0 has "3" in every match. Types 0 and 2 don't let "31" agree with "3", so they find 5
    // matches, while types 1 and 3 do and find 14. With ctn set the score is the longest run,
    // which equals the plain count here because the agreeing matches are adjacent.
    const Case cases[] = {{0, false, 5}, {1, false, 14}, {2, false, 5}, {0, true, 5}, {3, true, 14}};
    for (const Case& c : cases)
        EXPECT_EQ(stats::PatternMatchResults(refs, items, c.type, c.ctn), std::vector<int32_t>{c.want})
            << c.type << " " << c.ctn;
    model::cQuarnelby none;
    // A media without items scores -1, which keeps it apart from a media that has items but agrees
    // nowhere and scores 0.
    const stats::MediaRefs noItems = {&none};
    EXPECT_EQ(stats::PatternMatchResults(noItems, items, 0, false), std::vector<int32_t>{-1});
}

// A media that agrees with the pattern in no match scores 0 (not "no items") and keeps its
// line in the result file, with an empty list of agreeing matches.
TEST(PatternMatch, AMediaAgreeingNowhereScoresZeroAndKeepsItsLine) {
    const QString all1 = QStringLiteral("1-1-1-1-1-1-1-1-1-1-1-1-1-1");
    std::vector<model::cQuarnelby> list = {mediaOf(all1, QStringLiteral("零")), mediaOf(kFive3)};
    const stats::MediaRefs refs = {&list[0], &list[1]};
    const model::cQuarnelby pattern = stats::PatternOfText(stats::PatternPresetText(0));
    struct Case {
        int32_t type;
        bool ctn;
        int32_t five3;
    };
    for (const Case& c : {Case{0, false, 5}, Case{1, false, 14}, Case{0, true, 5}, Case{3, true, 14}})
        EXPECT_EQ(stats::PatternMatchResults(refs, pattern.Items(), c.type, c.ctn),
                  (std::vector<int32_t>{0, c.five3}))
            << c.type << " " << c.ctn;
    const QStringList lines =
        stats::PatternExportText(refs, pattern, 0, false, {}).split(QStringLiteral("\r\n"));
    // Must hold before lines[3] and lines[4] are read. The sixth piece is the empty text after the
    // last CR LF.
    ASSERT_EQ(lines.size(), 6);
    // The columns are name, author, items, score and agreeing matches. Name and author are padded
    // to 23 and 31 bytes, and a Chinese character counts as 2, so one such character gets 21
    // blanks. Items are padded to 55, the length of fourteen "310" joined by thirteen dashes (42 +
    // 13).
    EXPECT_EQ(
        lines[3].split(QLatin1Char('\t')),
        (QStringList{QStringLiteral("零") + QString(21, QLatin1Char(' ')),
                     QStringLiteral("a") + QString(30, QLatin1Char(' ')),
                     all1 + QString(55 - all1.size(), QLatin1Char(' ')), QStringLiteral("0"), QString()}));
    // mid(3) skips the three padded columns and leaves the score and the match list.
    EXPECT_EQ(lines[4].split(QLatin1Char('\t')).mid(3),
              (QStringList{QStringLiteral("5"), QStringLiteral("1,2,3,4,5")}));
}

TEST(PatternMatch, PresetsCountsAndKeys) {
    EXPECT_EQ(stats::PatternPresetText(6),
              QStringLiteral("310-310-310-310-310-310-310-310-310-310-310-310-310-310"));
    EXPECT_EQ(stats::PatternPresetText(1), QStringLiteral("1-1-1-1-1-1-1-1-1-1-1-1-1-1"));
    // Presets run from 0 to 6, and an index past the last gives an empty text.
    EXPECT_TRUE(stats::PatternPresetText(7).isEmpty());
    // Three results in each of 14 matches make 3^14 = 4782969 bets.
    EXPECT_EQ(stats::PatternCountText(stats::PatternOfText(stats::PatternPresetText(6))),
              QStringLiteral("4782969注"));
    EXPECT_EQ(stats::PatternCountText(stats::PatternOfText(stats::PatternPresetText(0))),
              QStringLiteral("1注"));
    // An empty pattern gives no text at all, not a count of zero.
    EXPECT_TRUE(stats::PatternCountText(stats::PatternOfText(QString())).isEmpty());
    // Backspace and carriage return have to pass as well, or the filter would block editing keys.
    // A failure prints the character code because these two are not readable as text.
    for (QChar c : QStringLiteral("310-*?#\b\r"))
        EXPECT_TRUE(stats::PatternKeyAccepted(c)) << int(c.unicode());
    for (QChar c : QStringLiteral("2a, ")) EXPECT_FALSE(stats::PatternKeyAccepted(c)) << int(c.unicode());
}

TEST(PatternExport, HeaderFieldsAndWideNames) {
    std::vector<model::cQuarnelby> list = {
        mediaOf(kFive3, QStringLiteral("短名"), QStringLiteral("作者")),
        mediaOf(kFive3, QStringLiteral("一个非常非常长的媒体名称超过二十三"), QStringLiteral("b")),
        model::cQuarnelby(),  // no items: no line
    };
    const stats::MediaRefs refs = {&list[0], &list[1], &list[2]};
    const model::cQuarnelby pattern = stats::PatternOfText(stats::PatternPresetText(0));
    const QString text = stats::PatternExportText(refs, pattern, 2, true, {});
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 6);  // 2 header lines, the empty line, 2 media, and after the last CR LF
    EXPECT_EQ(lines[0], QStringLiteral("匹配复式：3-3-3-3-3-3-3-3-3-3-3-3-3-3"));
    // The second header line joins the name of mode 2 with the suffix for ctn.
    EXPECT_EQ(lines[1], QStringLiteral("匹配模式：反向匹配，连续"));
    EXPECT_TRUE(lines[2].isEmpty());
    EXPECT_TRUE(lines[5].isEmpty());
    const QStringList f = lines[3].split(QLatin1Char('\t'));
    ASSERT_EQ(f.size(), 5);
    EXPECT_EQ(f[0], QStringLiteral("短名") + QString(19, QLatin1Char(' ')));  // 4 bytes + 19 blanks
    EXPECT_EQ(f[1], QStringLiteral("作者") + QString(27, QLatin1Char(' ')));
    // kFive3 is 36 characters long (5 + 9 x 2 + 13 dashes), so 19 blanks follow.
    EXPECT_EQ(f[2], kFive3 + QString(55 - kFive3.size(), QLatin1Char(' ')));
    EXPECT_EQ(f[3], QStringLiteral("5"));          // the longest run under mode 2
    EXPECT_EQ(f[4], QStringLiteral("1,2,3,4,5"));  // every agreeing match
    const QStringList g = lines[4].split(QLatin1Char('\t'));
    // The 17 characters take 34 bytes. The name is neither cut nor padded, so columns line up only
    // for names that fit, and the tab is what separates the fields reliably.
    EXPECT_EQ(g[0], QStringLiteral("一个非常非常长的媒体名称超过二十三"));  // wider than 23 bytes: whole
    // Mode 2 is left out here because the header line above already contains its name.
    EXPECT_EQ(stats::PatternModeName(0) + stats::PatternModeName(1) + stats::PatternModeName(3),
              QStringLiteral("精确匹配模糊匹配相似匹配"));
}

}  // namespace test_hits_pattern
