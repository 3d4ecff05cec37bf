// The condition panel of the filter dialogs: panel values to cFilter, to the condition file
// and to the stored settings and back; author order; key rules; history and condition files.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "filter/FilterFile.h"
#include "platform/text/TextFile.h"
#include "support/TestSupport.h"
#include "tools/mediafilter/FilterFiles.h"
#include "tools/mediafilter/FilterPanel.h"

namespace test_filter_panel {

using namespace mediafilter;

// A condition reaches the filter only if its box is ticked and its text parses. The limits of a
// condition that fails either test keep their defaults, which is why the checks below also look at
// untouched ranges.
TEST(MediaFilterPanel, BuildFilterSetsOnlyTickedConditionsThatParse) {
    FilterPanelValues v;
    // The default values already hold text, such as 5,13 in the first range box, but without a
    // tick they set no condition.
    filter::cFilter none = BuildFilter(v);
    EXPECT_FALSE(none.FilterOK());

    v.chkMedia = true;
    v.media = QStringLiteral("体坛");
    v.chkAuthor = true;
    v.author = QString();  // empty pattern sets nothing
    v.chkStakes = true;
    // The larger number comes first on purpose: the two are put in order, so 2048,128 becomes a
    // minimum of 128 and a maximum of 2048.
    v.stakes = QStringLiteral("2048,128");
    v.chk310[0] = true;
    v.t310[0] = QStringLiteral("13,5");
    v.chk310[1] = true;
    // A single number serves as both limits, so 7 becomes the range 7 to 7.
    v.t310[1] = QStringLiteral("7");
    v.chk310[2] = true;
    v.t310[2] = QStringLiteral("1,2,3");  // three numbers: no condition
    v.t310[3] = QStringLiteral("2,3");    // parses but not ticked
    v.chkDegree = true;
    v.degree = QStringLiteral("98.5,120.25");
    v.chkExpect = true;
    // The box is ticked but its text is not a number, so Expect_Min stays at its default of
    // -10000.
    v.expect = QStringLiteral("abc");
    const filter::cFilter f = BuildFilter(v);
    EXPECT_EQ(f.MediaPtrn, QStringLiteral("体坛"));
    EXPECT_TRUE(f.AuthorPtrn.isEmpty());
    EXPECT_FLOAT_EQ(f.Stakes_Min, 128);
    EXPECT_FLOAT_EQ(f.Stakes_Max, 2048);
    EXPECT_EQ(f.t3_min, 5);
    EXPECT_EQ(f.t3_max, 13);
    EXPECT_EQ(f.t1_min, 7);
    EXPECT_EQ(f.t1_max, 7);
    // The three numbers in t310[2] are rejected as a whole. The first two are not taken as a
    // range, and the limits stay at 0 and 14.
    EXPECT_EQ(f.t0_min, 0);
    EXPECT_EQ(f.t0_max, 14);
    // t310[3] feeds the sla limits. They stay wide open because the missing tick outweighs a text
    // that parses.
    EXPECT_EQ(f.sla_min, 0);
    EXPECT_EQ(f.sla_max, 14);
    EXPECT_FLOAT_EQ(f.Degree_Min, 98.5f);
    EXPECT_FLOAT_EQ(f.Degree_Max, 120.25f);
    EXPECT_FLOAT_EQ(f.Expect_Min, -10000);
    // chkHits was left off, so no single bet is set, although the panel's default values include
    // one.
    EXPECT_TRUE(f.Stake().empty());
}

// The hits condition combines the single bet in kai with the range in hits under one tick. The
// filter takes it only when the bet yields exactly fourteen results.
TEST(MediaFilterPanel, HitsConditionNeedsFourteenResults) {
    FilterPanelValues v;
    v.chkHits = true;
    v.hits = QStringLiteral("12,6");
    // The range 12,6 parses, but three results are not a full bet, so the whole condition is
    // dropped.
    v.kai = QStringLiteral("3-1-0");
    EXPECT_TRUE(BuildFilter(v).Stake().empty());

    // Typed without separators: the key release inserts them, and the condition applies.
    v.kai = FormatKaiText(QStringLiteral("310310310310*?"));
    // Fourteen bare characters become 27, with a dash between neighbours and none at either end.
    // The placeholders * and ? count as results here.
    EXPECT_EQ(v.kai, QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-*-?"));
    const filter::cFilter f = BuildFilter(v);
    ASSERT_EQ(f.Stake().size(), 14u);
    // Stake() holds positions in the order 3, 1, 0 and not the digits themselves: 3 is stored as
    // 0, 1 as 1 and 0 as 2.
    EXPECT_EQ(f.Stake()[0], 0);
    EXPECT_EQ(f.Stake()[1], 1);
    EXPECT_EQ(f.Stake()[2], 2);
    // The range was typed as 12,6 and comes out ordered, as it does for the other ranges.
    EXPECT_EQ(f.Hits_Min(), 6);
    EXPECT_EQ(f.Hits_Max(), 12);
    // A bet split over lines still reads.
    v.kai = QStringLiteral("3-1-0-3-1-0-3\r\n-1-0-3-1-0-3-3");
    EXPECT_EQ(BuildFilter(v).Stake().size(), 14u);

    // These texts come back unchanged: eleven characters are too few, an x among fourteen is not a
    // result, and a text that already has its dashes must not gain more. The last case matters
    // because formatting runs again on later key releases.
    for (const char* t : {"31031031031", "31031031031x31", "3-1-0-3-1-0-3-1-0-3-1-0-3-1"})
        EXPECT_EQ(FormatKaiText(QString::fromUtf8(t)), QString::fromUtf8(t)) << t;
}

// The order maps an author to a rank counted from 0. A blank, an ASCII comma or a line break ends
// a name, and empty pieces between separators are skipped.
TEST(MediaFilterPanel, AuthorOrderKeepsFirstMentionAndOnlyAsciiCommaSeparates) {
    // The pieces are 张三, 李四, an empty one, 张三, 王五，赵六 and 李四. Repeats neither move a name nor use
    // up a rank, so three entries with ranks 0, 1 and 2 remain.
    const auto order = BuildAuthorOrder(true, QStringLiteral("  张三 李四,,张三\r\n王五，赵六\r\n李四  "));
    ASSERT_EQ(order.size(), 3);
    EXPECT_EQ(order.value(QStringLiteral("张三")), 0);
    EXPECT_EQ(order.value(QStringLiteral("李四")), 1);
    // The full-width comma is part of the name, so this is one author and not two.
    EXPECT_EQ(order.value(QStringLiteral("王五，赵六")), 2);
    // An empty map means that no ordering is wanted. It results from a cleared sort box as well as
    // from a text that holds no name.
    EXPECT_TRUE(BuildAuthorOrder(false, QStringLiteral("张三")).isEmpty());
    EXPECT_TRUE(BuildAuthorOrder(true, QStringLiteral("  \r\n ")).isEmpty());
    // Only blanks are trimmed from the ends: a TAB or a full-width blank there belongs to the
    // name beside it, as it would inside the text.
    const auto edges = BuildAuthorOrder(true, QStringLiteral("\t张三 李四\u3000"));
    EXPECT_EQ(edges.keys().size(), 2);
    // The fallback of -1 is needed because value() returns 0 for a missing key, which would look
    // like the first rank.
    EXPECT_EQ(edges.value(QStringLiteral("\t张三"), -1), 0);
    EXPECT_EQ(edges.value(QStringLiteral("李四\u3000"), -1), 1);
}

// The condition file must carry the complete panel state, including the texts of conditions that
// are off; otherwise loading a file would lose values the user only unticked for a while.
TEST(MediaFilterPanel, ConditionFileRoundTripAndAllOffForm) {
    FilterPanelValues off;
    const QString text = WriteFilterFile(off);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // Twelve lines have eleven line breaks between them. A break after the last line would make
    // split() return a thirteenth, empty part.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_FALSE(text.endsWith(QStringLiteral("\r\n")));
    for (const QString& l : lines) EXPECT_TRUE(l.endsWith(QStringLiteral("\t0"))) << l.toStdString();
    // A line holds the condition's name, its text and its tick as 0 or 1, separated by TABs.
    EXPECT_EQ(lines[5], QStringLiteral("胜局\t5,13\t0"));
    // This line has four fields instead of three, because the bet and its hit range share one
    // tick.
    EXPECT_EQ(lines[11], QStringLiteral("单注命中\t3-3-3-3-3-3-3-3-3-3-3-3-3-3\t6,12\t0"));

    FilterPanelValues v;
    v.chkMedia = true;
    v.media = QStringLiteral("足彩.*");
    v.chkStakes = true;
    v.stakes = QStringLiteral("10,20");
    v.chk310 = {false, true, false, false, false, true};
    v.t310[5] = QStringLiteral("9");
    v.chkHits = true;
    v.kai = QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1");
    v.hits = QStringLiteral("8,14");
    // The expect text changes while its tick stays off, so the round trip also shows that the text
    // of an inactive condition is kept.
    v.expect = QStringLiteral("1.5,2");
    FilterPanelValues back;
    back.chkAuthor = true;  // a present line overrides what the panel held
    // The return value counts the lines that were applied. The written file names all twelve
    // conditions, so the author tick set just above is overwritten with 0.
    EXPECT_EQ(ReadFilterFile(WriteFilterFile(v), back), 12);
    EXPECT_EQ(back, v);
}

// The reader goes by the name at the start of a line, so lines may come in any order or be absent.
// What a file does not mention keeps its former value.
TEST(MediaFilterPanel, ConditionFileReaderRules) {
    FilterPanelValues v;
    v.hits = QStringLiteral("1,2");
    // The lines cover a bet without range or tick, a blank line, a tick that is not a number, a
    // name without a value, an unknown name, a range without a tick and a complete range line.
    const QString text = QStringLiteral(
        "单注命中\t3-1-0\r\n\r\n媒体作者\t张三\tx\r\n注数范围\r\n未知\t1\r\n胜局\t7\r\n次选\t1,2\t0");
    // The bet, author, 胜局 and 次选 lines count. The blank line, the unknown name and the name
    // without a value do not.
    EXPECT_EQ(ReadFilterFile(text, v), 4);
    EXPECT_EQ(v.kai, QStringLiteral("3-1-0"));
    EXPECT_EQ(v.hits, QStringLiteral("1,2"));  // kept
    // For the bet line a missing tick field leaves the condition off, unlike the plain range line
    // checked below.
    EXPECT_FALSE(v.chkHits);
    EXPECT_EQ(v.author, QStringLiteral("张三"));
    // The x in the tick field does not switch the condition on, though the author text of the same
    // line is still taken.
    EXPECT_FALSE(v.chkAuthor);
    // With no tick field at all, the 胜局 line switches its condition on. The default was off, so
    // the tick comes from the line being present.
    EXPECT_TRUE(v.chk310[0]);
    EXPECT_EQ(v.t310[0], QStringLiteral("7"));
    EXPECT_FALSE(v.chk310[4]);
    EXPECT_EQ(v.stakes, QStringLiteral("128,2048"));  // a line without a value is skipped
}

// The ticks and texts are stored as joined strings. A string is applied only if it splits into
// exactly the expected number of parts, so an incomplete setting cannot shift values into the
// wrong boxes.
TEST(MediaFilterPanel, StoredStatesNeedTheirExactPartCounts) {
    FilterPanelValues v;
    v.chkAuthor = v.chk310[3] = v.chkHits = true;
    v.t310[2] = QStringLiteral("1,9");
    // An empty text must still take its place among the stored parts, or the count would no longer
    // match on reading.
    v.kai = QString();
    // The twelve parts are media, author, stakes, the six ranges, degree, expect and hits. That
    // puts the author at index 1, chk310[3] at index 6 and hits at index 11.
    EXPECT_EQ(CheckStatesText(v), QStringLiteral("0~1~0~0~0~0~1~0~0~0~0~1"));
    FilterPanelValues back;
    EXPECT_TRUE(ApplyCheckStates(CheckStatesText(v), back));
    EXPECT_TRUE(ApplyTextStates(TextStatesText(v), back));
    // The media pattern is copied over first, so the comparison does not test whether the stored
    // texts carry it.
    back.media = v.media;
    EXPECT_EQ(back, v);

    FilterPanelValues keep;
    EXPECT_FALSE(ApplyCheckStates(QStringLiteral("1~1~1"), keep));
    EXPECT_FALSE(ApplyTextStates(QString(), keep));
    EXPECT_FALSE(ApplyTextStates(QStringLiteral("a~$~b"), keep));
    // A refused string changes nothing: the parts that could be read are not applied either.
    EXPECT_EQ(keep, FilterPanelValues());

    const QString author = QStringLiteral("张三\r\n李四");
    // Line breaks are replaced by a marker, so the author list fits into a one-line setting.
    // Reading reverses this.
    EXPECT_EQ(AuthorTextToSetting(author), QStringLiteral("张三^|^李四"));
    EXPECT_EQ(AuthorTextFromSetting(AuthorTextToSetting(author)), author);
}

// FilterKey returns the code itself when the box accepts it and 0 when the key is to be swallowed.
TEST(MediaFilterPanel, KeyRules) {
    struct Case {
        KeyBox box;
        int16_t code;
        bool passes;
    };
    // A double-byte character is given as a negative 16-bit code, so a rule that looks only at
    // ASCII values must decide about negative codes as well.
    const int16_t chinese = int16_t(-12345);
    // Code 8 is Backspace and must pass, or the user could not correct a typed range. The Stakes
    // box is the one that lets the double-byte code through here; the range and decimal boxes
    // refuse it.
    const Case cases[] = {
        {KeyBox::Range310, '5', true},
        {KeyBox::Range310, ',', true},
        {KeyBox::Range310, '.', false},
        {KeyBox::Range310, 8, true},
        {KeyBox::Range310, chinese, false},
        {KeyBox::Hits, '-', false},
        {KeyBox::Stakes, chinese, true},
        {KeyBox::Stakes, 'a', false},
        {KeyBox::Stakes, '9', true},
        {KeyBox::Real, '.', true},
        {KeyBox::Real, chinese, false},
        {KeyBox::Kai, '2', false},
        {KeyBox::Kai, '?', true},
        {KeyBox::Kai, '*', true},
        {KeyBox::Kai, '-', true},
        {KeyBox::Kai, '1', true},
        {KeyBox::Kai, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterKey(c.box, c.code), c.passes ? c.code : 0) << int(c.box) << " " << c.code;
}

TEST(MediaFilterFiles, HistoryListsLoadSaveAndDefault) {
    // The process id in the name keeps test processes that run at the same time from using the
    // same file.
    const QString path = QDir::tempPath() + QStringLiteral("/h24_hist_") +
                         QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".mlst");
    ASSERT_TRUE(text::writeBytesAtomic(path, QByteArray("\r\n\r\n\r\n")));
    HistoryList empty;
    LoadHistoryList(empty, path);
    // A file of blank lines yields no entries, so the list falls back to the one pattern that
    // matches any name.
    EXPECT_EQ(empty.entries, QStringList{QStringLiteral(".*")});

    HistoryList h;
    ASSERT_TRUE(text::writeTextAtomic(path, QStringLiteral("体坛\r\n.*\r\n\r\n体坛\r\nABC\r\nabc\r\n")));
    LoadHistoryList(h, path);
    // The repeated 体坛 and the blank line are dropped and the order of first appearance is kept.
    // ABC and abc both stay, because the comparison is case-sensitive.
    EXPECT_EQ(h.entries, (QStringList{QStringLiteral("体坛"), QStringLiteral(".*"), QStringLiteral("ABC"),
                                      QStringLiteral("abc")}));
    // remember() returns true only if the text was new and has been added.
    EXPECT_FALSE(h.remember(QStringLiteral("ABC")));
    EXPECT_TRUE(h.remember(QString()));  // the empty text is an entry like any other
    EXPECT_TRUE(h.remember(QStringLiteral("新")));
    ASSERT_TRUE(SaveHistoryList(h.entries, path));
    HistoryList again;
    LoadHistoryList(again, path);  // the empty entry is not read back
    EXPECT_EQ(again.entries, (QStringList{QStringLiteral("体坛"), QStringLiteral(".*"), QStringLiteral("ABC"),
                                          QStringLiteral("abc"), QStringLiteral("新")}));
    // Saving an empty list counts as success and leaves no file behind, so the next load starts
    // from the default entry again.
    EXPECT_TRUE(SaveHistoryList({}, path));
    EXPECT_FALSE(QFileInfo::exists(path));
    HistoryList missing;
    LoadHistoryList(missing, path);
    EXPECT_EQ(missing.entries, QStringList{QStringLiteral(".*")});
}

// The second argument is the number of entries, so with 3 the valid positions are 0 to 2. A
// fraction is cut off, not rounded: 1.9 gives 1. Text that is no number and positions out of range
// give -1, which means no selection.
TEST(MediaFilterFiles, ComboIndexFromSetting) {
    EXPECT_EQ(ComboIndexFromSetting(QStringLiteral("2"), 3), 2);
    EXPECT_EQ(ComboIndexFromSetting(QStringLiteral("1.9"), 3), 1);
    EXPECT_EQ(ComboIndexFromSetting(QStringLiteral("3"), 3), -1);
    EXPECT_EQ(ComboIndexFromSetting(QStringLiteral("-1"), 3), -1);
    EXPECT_EQ(ComboIndexFromSetting(QStringLiteral("x"), 3), -1);
    EXPECT_EQ(ComboIndexFromSetting(QString(), 3), -1);
}

TEST(MediaFilterFiles, SettingsFileRoundTripAndImportOfEmptyFile) {
    const QString path = FilterSettingPath();
    EXPECT_TRUE(path.endsWith(QStringLiteral("QuarnelbyCenter.Filter.txt")));
    // The path is fixed and other tests write to it too, so a leftover file has to go before the
    // missing-file case can be checked.
    QFile::remove(path);
    FilterPanelValues v;
    EXPECT_FALSE(LoadConditionFile(path, v));
    // A failed load leaves the values exactly as they were.
    EXPECT_EQ(v, FilterPanelValues());

    v.chkAuthor = true;
    v.author = QStringLiteral("张三|李四");
    v.chk310[4] = true;
    v.t310[4] = QStringLiteral("3,4");
    ASSERT_TRUE(SaveConditionFile(path, v));
    EXPECT_EQ(text::readBytes(path), text::toGbk(WriteFilterFile(v)));  // GBK, as the tools read it
    FilterPanelValues back;
    ASSERT_TRUE(LoadConditionFile(path, back));
    EXPECT_EQ(back, v);
    // The tools build their condition from the same file.
    const filter::cFilter f = filter::LoadFilterFile(path);
    EXPECT_EQ(f.AuthorPtrn, QStringLiteral("张三|李四"));
    // The fifth range box, t310[4], ends up in the slb limits, here 3 to 4.
    EXPECT_EQ(f.slb_min, 3);
    EXPECT_EQ(f.slb_max, 4);
    EXPECT_TRUE(f.MediaPtrn.isEmpty());

    const QString emptyFile = QDir(testing_support::programFolder()).filePath(QStringLiteral("empty.txt"));
    ASSERT_TRUE(text::writeBytesAtomic(emptyFile, QByteArray()));
    FilterPanelValues before = back;
    // An empty file is refused instead of being read as a panel with everything off.
    EXPECT_FALSE(ImportConditionFile(emptyFile, back));
    EXPECT_EQ(back, before);
}

TEST(MediaFilterFiles, TempFilesDeletesOnlyWhatItMade) {
    ASSERT_TRUE(TempFiles::EnsureFolder());
    const QString mine = TempFolder() + QStringLiteral("mine.tmp");
    const QString other = TempFolder() + QStringLiteral("other.tmp");
    ASSERT_TRUE(text::writeTextAtomic(mine, QStringLiteral("x")));
    ASSERT_TRUE(text::writeTextAtomic(other, QStringLiteral("y")));
    TempFiles t;
    t.add(mine);
    // This file is registered but does not exist, so it must not be counted: deleteAll() returns 1
    // for two registered names.
    t.add(TempFolder() + QStringLiteral("gone.tmp"));
    EXPECT_EQ(t.deleteAll(), 1);
    EXPECT_FALSE(QFileInfo::exists(mine));
    EXPECT_TRUE(QFileInfo::exists(other));
    // The object was not told about this file, so the test removes it itself.
    QFile::remove(other);
}

}  // namespace test_filter_panel
