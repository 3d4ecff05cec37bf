/*
 * The tests build small sets of media from digit strings, sort them into classes with a key per
 * media, and compare the names and lines of the text files a save leaves in a temporary folder.
 * Key texts are checked first, without a disk; the later tests run the whole save, from the set
 * through its keys to numbered files and the set's unsaved flag. The last test swaps the shared
 * share table and basis of the model and must put both back, since other tests read the same
 * globals.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "platform/text/TextFile.h"
#include "workset/MediaWorkingSet.h"
#include "workset/save/ClassifiedSave.h"

namespace ClassifiedSaveTest_unit {

namespace {

// A digit holds the picks of one match as bits: 1 is "3", 2 is "1", 4 is "0", so 7 is all three
// and 0 leaves the match unpicked. Fourteen characters are read without a length check, so a
// shorter string must not be passed.
model::cQuarnelby mk(const QString& name, const char* digits, const QString& author = QStringLiteral("A")) {
    model::MaskItems m{};
    for (int i = 0; i < 14; ++i) m[size_t(i)] = uint8_t(digits[i] - '0');
    model::cQuarnelby q;
    q.setName(name);
    q.setAuthor(author);
    q.setMasks(m);
    return q;
}

// Sorted by name, so expected lists follow name order and not the order of writing. Subfolders are
// left out.
QStringList filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files, QDir::Name); }

}  // namespace

TEST(ClassifiedSave, KeysOfClasses) {
    model::ResetIssueTable();
    const auto all = mk(QStringLiteral("m"), "11111111112244");   // 10 x "3", 2 x "1", 2 x "0"
    const auto nine = mk(QStringLiteral("m"), "11101101010101");  // picks 1,2,3,5,6,8,10,12,14
    // An empty result list stands for results not yet known, which turns the hits key into its
    // "unknown" form instead of a count of 0.
    const std::vector<int32_t> none;
    EXPECT_EQ(wssave::ClassifiedKey(all, wssave::ByCount, 1, none), QStringLiteral("注数-1"));
    EXPECT_EQ(wssave::ClassifiedKey(all, wssave::By310, 1, none), QStringLiteral("胜平负-10_2_2"));
    EXPECT_EQ(wssave::ClassifiedKey(all, wssave::ByHits, 1, none), QStringLiteral("命中-未知"));
    // Results are indexes into 3, 1, 0, so 0 means "3" came in. The ten "3" picks hit, the two "1"
    // and two "0" picks miss, which gives 10.
    const std::vector<int32_t> homeWins(14, 0);  // "3" in every match
    EXPECT_EQ(wssave::ClassifiedKey(all, wssave::ByHits, 1, homeWins), QStringLiteral("命中-10"));
    EXPECT_EQ(wssave::ClassifiedKey(mk(QStringLiteral("名 x"), "11111111111111"), wssave::ByName, 1, none),
              QStringLiteral("名 x"));
    EXPECT_EQ(wssave::ClassifiedKey(all, wssave::ByT0, 1, none), QStringLiteral("负局-2"));
    // Without an odds order the choices follow 3, 1, 0.
    EXPECT_EQ(wssave::ClassifiedKey(all, wssave::ByABC, 1, none), QStringLiteral("首次末-10_2_2"));
    EXPECT_EQ(wssave::ClassifiedKey(all, wssave::ByGames, 1, none), QStringLiteral("14场"));
    // The count is padded to two digits and the picked matches follow, counted from 1. With
    // fourteen picked the list is dropped, as the line before shows.
    EXPECT_EQ(wssave::ClassifiedKey(nine, wssave::ByGames, 1, none),
              QStringLiteral("09场-01_02_03_05_06_08_10_12_14"));
    // The third argument is the media's position in the set. The same media turns from odd to even
    // when it moves from 3 to 4, whatever its picks are.
    EXPECT_EQ(wssave::ClassifiedKey(all, wssave::ByOddEven, 3, none), QStringLiteral("奇数"));
    EXPECT_EQ(wssave::ClassifiedKey(all, wssave::ByOddEven, 4, none), QStringLiteral("偶数"));
    EXPECT_EQ(wssave::ClassifiedMenuKey(11), QStringLiteral("AutoSaveBy310"));
    EXPECT_EQ(wssave::ClassifiedCaption(14), QStringLiteral("按序号奇偶"));
}

TEST(ClassifiedSave, WritesClassesRenamesWithCountsAndSkipsKilled) {
    QTemporaryDir tmp;
    MediaWorkingSet ws;
    ws.Yield = nullptr;
    ws.AddMedia(mk(QStringLiteral("a"), "11111111112244"));
    ws.AddMedia(mk(QStringLiteral("b"), "11111111112244"));
    ws.AddMedia(mk(QStringLiteral("c"), "44444444444444"));
    ws.AddMedia(mk(QStringLiteral("d"), "11111111112244"));
    // Item counts from 1, so this is "d". It shares the picks of "a" and "b": if the save took it,
    // the file would be numbered (3) and not (2).
    ws.Item(4).setKilled(true);
    // Adding media marks the set unsaved. Without this check the flag being clear after the save
    // would prove nothing.
    ASSERT_TRUE(ws.MediaListDirty());
    const QStringList out = wssave::SaveMediaClassified(ws, wssave::By310, tmp.path(), 2009069, {}).files;
    EXPECT_EQ(filesIn(tmp.path()),
              QStringList({QStringLiteral("足彩-媒体数据-2009069-胜平负-0_0_14(1).txt"),
                           QStringLiteral("足彩-媒体数据-2009069-胜平负-10_2_2(2).txt")}));
    ASSERT_EQ(out.size(), 2);
    EXPECT_TRUE(out[0].endsWith(QStringLiteral("10_2_2(2).txt")));  // order of first occurrence
    const QStringList lines = text::readLines(out[0]);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("a") + QString(22, u' ') + u'\t'));
    EXPECT_FALSE(ws.MediaListDirty());

    // A second save appends under the plain names; the numbered names are taken, so the
    // files keep their plain names.
    wssave::SaveMediaClassified(ws, wssave::By310, tmp.path(), 2009069, {});
    // Two numbered files from the first save plus two plain ones. The second save again puts two
    // lines in the 10_2_2 class, wants the name with (2), and finds it in use.
    EXPECT_EQ(filesIn(tmp.path()).size(), 4);
    EXPECT_TRUE(QFile::exists(tmp.path() + QStringLiteral("/足彩-媒体数据-2009069-胜平负-10_2_2.txt")));
}

TEST(ClassifiedSave, MediaNamesNeverLeaveTheFolder) {
    QTemporaryDir tmp;
    // The target is a subfolder, so a file that climbed one level up would still land inside the
    // temporary folder, where the test can see it.
    const QString inner = tmp.path() + QStringLiteral("/out");
    ASSERT_TRUE(QDir().mkpath(inner));
    MediaWorkingSet ws;
    ws.Yield = nullptr;
    ws.AddMedia(mk(QStringLiteral("../../evil"), "11111111111111"));
    ws.AddMedia(mk(QStringLiteral("x/y\\z?"), "11111111111111"));
    wssave::SaveMediaClassified(ws, wssave::ByName, inner, 2009069, {});
    EXPECT_EQ(filesIn(tmp.path()), QStringList());
    EXPECT_EQ(filesIn(inner).size(), 2);
    // A slash kept from a media name would need a subfolder to exist; finding none shows the
    // separators did not reach the path.
    EXPECT_TRUE(QDir(inner).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST(ClassifiedSave, NothingWithoutFolderOrMedia) {
    MediaWorkingSet ws;
    ws.Yield = nullptr;
    EXPECT_TRUE(wssave::SaveMediaClassified(ws, 0, QDir::tempPath(), 1, {}).files.isEmpty());
    ws.AddMedia(mk(QStringLiteral("a"), "11111111111111"));
    EXPECT_TRUE(wssave::SaveMediaClassified(ws, 0, QStringLiteral("/no/such/folder"), 1, {}).files.isEmpty());
    // Neither refused call wrote the set, so it must still count as unsaved.
    EXPECT_TRUE(ws.MediaListDirty());
}

TEST(ClassifiedSave, PaddedLinesKeepFourteenItemFieldsAndByteWidths) {
    struct Case {
        QString name, author;
        const char* digits;
        QString line;
    };
    // The name field is 23 bytes wide and the author field 31: "n" takes 22 blanks, the two
    // Chinese characters take 4 bytes and so 19 blanks. The 40-byte author overruns its field and
    // is written uncut.
    const Case cases[] = {
        // Unpicked matches are written as "?", not left empty.
        {QStringLiteral("n"), QStringLiteral("a"), "11101101010101",
         QStringLiteral("n") + QString(22, u' ') + u'\t' + QStringLiteral("a") + QString(30, u' ') + u'\t' +
             QStringLiteral("3-3-3-?-3-3-?-3-?-3-?-3-?-3")},
        // A Chinese character counts two bytes; a name as wide as the field gets no blanks.
        {QStringLiteral("媒体"), QStringLiteral("彩友"), "72411111111111",
         QStringLiteral("媒体") + QString(19, u' ') + u'\t' + QStringLiteral("彩友") + QString(27, u' ') +
             u'\t' + QStringLiteral("310-1-0-3-3-3-3-3-3-3-3-3-3-3")},
        {QString(23, u'x'), QString(40, u'y'), "11111111111111",
         QString(23, u'x') + u'\t' + QString(40, u'y') + u'\t' +
             QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wssave::PaddedMediaTextLine(mk(c.name, c.digits, c.author), c.author), c.line) << c.digits;

    // The classified file of a nine-match media carries the same line.
    QTemporaryDir tmp;
    MediaWorkingSet ws;
    ws.Yield = nullptr;
    ws.AddMedia(mk(QStringLiteral("n"), "11101101010101", QStringLiteral("a")));
    const QStringList out = wssave::SaveMediaClassified(ws, wssave::ByGames, tmp.path(), 2009069, {}).files;
    ASSERT_EQ(out.size(), 1);
    EXPECT_TRUE(
        out[0].endsWith(QStringLiteral("足彩-媒体数据-2009069-09场-01_02_03_05_06_08_10_12_14(1).txt")));
    EXPECT_EQ(text::readLines(out[0]), QStringList({cases[0].line}));
}

TEST(ClassifiedSave, TwoDecimalClassesShareFilesBelowTheSecondDecimal) {
    // Media i picks "3" in match i, whose share is v[i], and all three results elsewhere:
    // Expect = 13 + v[i] and Degree = Expect * 300 / 40.
    const float v[] = {0.3708f, 0.3712f, 0.3760f};
    // Both globals are kept here and restored at the end. The checks between are EXPECT, which
    // carry on after a failure, so the restoring lines are still reached.
    const int32_t oldBasis = model::ExpectBasis;
    const model::OutcomeShares oldTable = model::StakeDistribution;
    model::OutcomeShares t(14);
    for (int i = 0; i < 3; ++i) t(0, i) = v[i];
    model::StakeDistribution = t;
    model::ExpectBasis = 2;
    MediaWorkingSet ws;
    ws.Yield = nullptr;
    for (int i = 0; i < 3; ++i) {
        // An array and not a pointer to a literal, because one digit is overwritten: i = 1 gives
        // "71777777777777".
        char d[15] = "77777777777777";
        d[i] = '1';
        ws.AddMedia(mk(QStringLiteral("m%1").arg(i + 1), d));
    }
    struct Case {
        wssave::ClassifiedKind cls;
        QStringList files;
    };
    // 13.3708 and 13.3712 both round to 13.37, while 13.3760 rounds to 13.38. Times 7.5 they give
    // 100.281, 100.284 and 100.32, so the first two share a file again.
    const Case cases[] = {
        {wssave::ByExpect,
         {QStringLiteral("足彩-媒体数据-2009069-期望-13.37(2).txt"),
          QStringLiteral("足彩-媒体数据-2009069-期望-13.38(1).txt")}},
        {wssave::ByDegree,
         {QStringLiteral("足彩-媒体数据-2009069-冷热-100.28(2).txt"),
          QStringLiteral("足彩-媒体数据-2009069-冷热-100.32(1).txt")}},
    };
    for (const Case& c : cases) {
        // A fresh folder for each kind, so the files of the first do not show up in the listing of
        // the second.
        QTemporaryDir tmp;
        wssave::SaveMediaClassified(ws, c.cls, tmp.path(), 2009069, {});
        EXPECT_EQ(filesIn(tmp.path()), c.files) << int(c.cls);
    }
    model::ExpectBasis = oldBasis;
    model::StakeDistribution = oldTable;
}

}  // namespace ClassifiedSaveTest_unit
