// The second-prize expansion without a window: reading 16-byte records, the blocks in their
// order, the output names, the merge chunks, the bar of the file in hand, outputs that cannot
// be written, and a merged name taken earlier in the same run.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/text/TextFile.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/convert/SecondPrizeEngine.h"

namespace test_second_prize_engine {

using namespace convert;
using testing_support::fileBytes;
using testing_support::putBytes;

namespace {

// Latin-1 maps each byte to one character, so no input byte is lost or merged. The empty piece
// after the final CR LF is dropped, which makes size() the number of records.
QStringList records(const QByteArray& bytes) {
    QStringList out = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    if (!out.isEmpty() && out.back().isEmpty()) out.removeLast();
    return out;
}

// Fourteen result characters plus CR LF give the 16-byte record the reader expects; a shorter
// string here would shift the records behind it.
QByteArray bets(std::initializer_list<const char*> lines) {
    QByteArray b;
    for (const char* l : lines) b += QByteArray(l) + "\r\n";
    return b;
}

// Hidden files are listed as well, so a leftover of that kind would also break the exact
// comparisons of folder contents.
QStringList names(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

}  // namespace

TEST(SecondPrizeEngine, BlocksInTheirOrder) {
    QTemporaryDir d;
    const QString in = d.path() + "/in.txt";
    putBytes(in, bets({"31031031031031", "3*1-0*********", "##############"}) + "3x1y0z3a1b0c3d\r\n");
    const BetTable t = ReadBetRecords(in);
    // ASSERT rather than EXPECT, because the checks below index the table up to bet 3.
    ASSERT_EQ(t.count, 4);

    // A block is the bet itself followed by two variants for each fixed match: 1 + 14 * 2 = 29.
    // The variants go match by match, and the replacements run in the cycle 3, 1, 0, 3: a "3"
    // becomes 1 then 0, a "1" becomes 0 then 3, a "0" becomes 3 then 1. Match 14 therefore fills
    // the last two places, 27 and 28.
    const QStringList full = records(BlockRecords(SecondPrizeBlock(t, 0)));
    ASSERT_EQ(full.size(), 29);
    EXPECT_EQ(full.mid(0, 7),
              QStringList({"31031031031031", "11031031031031", "01031031031031", "30031031031031",
                           "33031031031031", "31331031031031", "31131031031031"}));
    EXPECT_EQ(full.mid(27), QStringList({"31031031031030", "31031031031033"}));

    // Only the three fixed matches vary, so the block has 1 + 3 * 2 = 7 records. Both "*" and "-"
    // are read as open and come out as "*". With no fixed match at all, the bet alone remains.
    EXPECT_EQ(records(BlockRecords(SecondPrizeBlock(t, 1))),
              QStringList({"3*1*0*********", "1*1*0*********", "0*1*0*********", "3*0*0*********",
                           "3*3*0*********", "3*1*3*********", "3*1*1*********"}));
    // The same open matches are "#" in the bet text, the form that goes into the per-bet file
    // names, where Windows would not accept "*".
    EXPECT_EQ(SecondPrizeBetText(t.bet(1)), "3#1#0#########");
    EXPECT_EQ(records(BlockRecords(SecondPrizeBlock(t, 2))), QStringList({"**************"}));
    EXPECT_EQ(SecondPrizeBetText(t.bet(2)), "##############");
    // Bytes 15 and 16 need not be CR LF; letters are open matches.
    EXPECT_EQ(SecondPrizeBetText(t.bet(3)), "3#1#0#3#1#0#3#");
    // An index outside the table, on either side, gives an empty block rather than an error.
    EXPECT_TRUE(SecondPrizeBlock(t, 4).codes.empty());
    EXPECT_TRUE(SecondPrizeBlock(t, -1).codes.empty());

    // Not a multiple of 16 bytes, or empty: no bets at all.
    putBytes(in, bets({"31031031031031"}) + "31031031031031");
    // 16 + 14 = 30 bytes: the first record is complete, yet it is not read either, since the
    // unfinished end rejects the whole file.
    EXPECT_EQ(ReadBetRecords(in).count, 0);
    putBytes(in, "");
    EXPECT_EQ(ReadBetRecords(in).count, 0);
    EXPECT_EQ(ReadBetRecords(d.path() + "/missing.txt").count, 0);
}

// Files saved on Linux or by an editor end their records in a LF alone, or mix both kinds: each
// record is still its 14 results, and the merged file holds every bet's whole block.
TEST(SecondPrizeEngine, RecordsEndedByALfAloneOrMixed) {
    QTemporaryDir d;
    QStringList sixteen;
    // Result m is picked by i shifted right by m % 4, modulo 3, and the last one by i % 3. For i =
    // 5 the first four are 0, 0, 1, 3. The sixteen bets all differ and have no open match, so each
    // expands to a full 29 records.
    for (int i = 0; i < 16; ++i) {
        QByteArray b(14, '3');
        for (int m = 0; m < 14; ++m) b[m] = "310"[(i >> (m % 4)) % 3];
        b[13] = "310"[i % 3];
        sixteen << QString::fromLatin1(b);
    }
    // The line ends are taken in rotation: seven records with three ends get CR LF at 0, 3 and 6,
    // and LF at 1, 2, 4 and 5.
    auto joined = [](const QStringList& lines, const QList<QByteArray>& ends) {
        QByteArray b;
        for (int i = 0; i < lines.size(); ++i) b += lines[i].toLatin1() + ends[i % ends.size()];
        return b;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList want;  // the bets read, in file order
    };
    // Sixteen LF records are 16 * 15 = 240 bytes, which also divides into fifteen 16-byte slices,
    // so the file length alone cannot tell the two forms apart. Ten LF records are 150 bytes, no
    // multiple of 16.
    const Case cases[] = {
        {"16 LF records (240 bytes, a multiple of 16)", joined(sixteen, {"\n"}), sixteen},
        {"10 LF records", joined(sixteen.mid(0, 10), {"\n"}), sixteen.mid(0, 10)},
        {"CR LF and LF mixed", joined(sixteen.mid(0, 7), {"\r\n", "\n", "\n"}), sixteen.mid(0, 7)},
        {"a UTF-8 mark before CR LF records", "\xEF\xBB\xBF" + joined(sixteen.mid(0, 3), {"\r\n"}),
         sixteen.mid(0, 3)},
        {"LF records, the last without its end", joined(sixteen.mid(0, 3), {"\n"}) + "31031031031031", {}},
    };
    const QString in = d.path() + "/lf.txt";
    for (const Case& c : cases) {
        putBytes(in, c.bytes);
        const BetTable t = ReadBetRecords(in);
        QStringList got;
        for (int32_t i = 0; i < t.count; ++i) got << SecondPrizeBetText(t.bet(i));
        EXPECT_EQ(got, c.want) << c.name;

        const SecondPrizeFileResult r = ExpandSecondPrizeFile(in, QString(), 1);
        EXPECT_EQ(r.bets, c.want.size()) << c.name;
        if (c.want.isEmpty()) continue;
        const QStringList merged = records(fileBytes(r.merged));
        EXPECT_EQ(merged.size(), 29 * c.want.size()) << c.name;
        // A failed EXPECT does not leave the loop, so this keeps the indexing below inside the
        // list. Each block opens with its own bet, hence the bets stand at 0, 29, 58 and so on.
        if (merged.size() != 29 * c.want.size()) continue;
        for (qsizetype i = 0; i < c.want.size(); ++i) EXPECT_EQ(merged[29 * i], c.want[i]) << c.name;
        // The cases share one input name and so one merged name; without the removal a later case
        // could pass on the file of the case before.
        QFile::remove(r.merged);
    }
}

TEST(SecondPrizeEngine, NamesBesideTheInputAndInAnOutputFolder) {
    QTemporaryDir d;
    const QString in = d.path() + "/F/a.b.txt";
    putBytes(in, bets({"3*1-0*********", "31031031031031"}));
    // The last argument selects the outputs: 1 the merged file, 2 the file per bet, 3 both. The
    // "(二等)" goes in before the first dot of the name, and the per-bet names also keep only the
    // part before that dot.
    SecondPrizeFileResult r = ExpandSecondPrizeFile(in, QString(), 3);
    EXPECT_EQ(r.bets, 2);
    EXPECT_EQ(r.merged, d.path() + "/F/a(二等).b.txt");
    EXPECT_EQ(r.betFiles, 2);
    EXPECT_TRUE(r.failed.isEmpty());
    EXPECT_EQ(names(d.path() + "/F"),
              QStringList({"a(二等).b.txt", "a.b.txt", "a_3#1#0#########.txt", "a_31031031031031.txt"}));
    EXPECT_EQ(records(fileBytes(r.merged)).size(), 7 + 29);
    EXPECT_EQ(records(fileBytes(d.path() + "/F/a_3#1#0#########.txt")).size(), 7);

    // An output folder equal to the input's in other letter case: the "(二等)" name.
    QDir().mkpath(d.path() + "/f");
    // The folders are compared without regard to letter case even where the file system holds them
    // as two, so the merged file goes beside the input and the given folder stays empty.
    r = ExpandSecondPrizeFile(in, d.path() + "/f/", 1);
    EXPECT_EQ(r.merged, d.path() + "/F/a(二等).b.txt");
    EXPECT_TRUE(QDir(d.path() + "/f").isEmpty());
    // Another folder: the input's own name there.
    QDir().mkpath(d.path() + "/out");
    // The folder is accepted without its closing slash too.
    r = ExpandSecondPrizeFile(in, d.path() + "/out", 3);
    EXPECT_EQ(r.merged, d.path() + "/out/a.b.txt");
    EXPECT_EQ(names(d.path() + "/out"),
              QStringList({"a.b.txt", "a_3#1#0#########.txt", "a_31031031031031.txt"}));

    // Only the per-bet files: an earlier merged file stays as it was.
    putBytes(d.path() + "/F/a(二等).b.txt", "old");
    r = ExpandSecondPrizeFile(in, QString(), 2);
    EXPECT_TRUE(r.merged.isEmpty());
    EXPECT_EQ(fileBytes(d.path() + "/F/a(二等).b.txt"), "old");
    // A file without bets writes nothing and leaves the merged file alone.
    putBytes(in, "31031031031031\r");
    // Fifteen bytes, a record cut off after its CR, count as no bets even when both kinds of
    // output are asked for.
    r = ExpandSecondPrizeFile(in, QString(), 3);
    EXPECT_EQ(r.bets, 0);
    EXPECT_EQ(fileBytes(d.path() + "/F/a(二等).b.txt"), "old");
}

TEST(SecondPrizeEngine, MergeChunksAreWholeBlocks) {
    QTemporaryDir d;
    const QByteArray one = bets({"31031031031031"});
    for (int n : {10000, 10001}) {
        const QString in = d.path() + QStringLiteral("/n%1.txt").arg(n);
        putBytes(in, one.repeated(n));
        const SecondPrizeFileResult r = ExpandSecondPrizeFile(in, QString(), 1);
        // The chunks are counted in records: 10,000 full blocks make exactly 290,000 and still fit
        // in one, while the next block starts a second chunk of 29.
        const std::vector<int32_t> want =
            n == 10000 ? std::vector<int32_t>{290000} : std::vector<int32_t>{290000, 29};
        EXPECT_EQ(r.chunks, want) << n;
        // Every record is 16 bytes in the output as well, and the chunk borders add nothing to the
        // file.
        EXPECT_EQ(QFileInfo(r.merged).size(), int64_t(n) * 29 * 16);
    }
    // Blocks of different sizes never overfill a chunk: 9,999 full blocks and three of seven
    // records leave room for only one more full block after the small ones.
    const QString mixed = d.path() + "/mixed.txt";
    putBytes(mixed, one.repeated(9999) + bets({"3*1-0*********"}).repeated(3) + one.repeated(2));
    const SecondPrizeFileResult r = ExpandSecondPrizeFile(mixed, QString(), 1);
    // The first chunk holds 289,971 + 21 = 289,992 records. One more full block would make
    // 290,021, over the 290,000, so it is not split and both remaining blocks form the second
    // chunk.
    EXPECT_EQ(r.chunks, (std::vector<int32_t>{9999 * 29 + 21, 58}));
}

TEST(SecondPrizeEngine, TheBarMovesAboutAHundredTimes) {
    QTemporaryDir d;
    const QByteArray one = bets({"31031031031031"});
    // With 99 bets the bar moves at each one; with 250 it moves once for two bets, 125 times. The
    // last value must equal the one given to start, so that the bar ends full.
    for (const auto& [n, moves] : {std::pair{99, 99}, std::pair{250, 125}}) {
        const QString in = d.path() + QStringLiteral("/p%1.txt").arg(n);
        putBytes(in, one.repeated(n));
        int32_t max = 0, count = 0, last = 0;
        bool stopped = false;
        SecondPrizeHooks h;
        h.start = [&](int32_t m) { max = m; };
        h.progress = [&](int32_t v) {
            ++count;
            last = v;
        };
        h.stop = [&] { stopped = true; };
        ExpandSecondPrizeFile(in, QString(), 2, h);
        EXPECT_EQ(max, n);
        EXPECT_EQ(count, moves) << n;
        EXPECT_EQ(last, n);
        EXPECT_TRUE(stopped);
    }
}

TEST(SecondPrizeEngine, OutputsThatCannotBeWrittenAreCounted) {
    QTemporaryDir d;
    const QString in = d.path() + "/w.txt";
    putBytes(in, bets({"31031031031031", "3*1-0*********"}));
    for (text::WriteStage stage : testing_support::kWriteStages) {
        // Set again for every stage, because the second half of the loop succeeds in replacing the
        // merged file.
        putBytes(d.path() + "/w(二等).txt", "old");
        {
            // The fault hits only paths containing this text, so the merged file fails while both
            // per-bet files are still written. The inner braces end the fault before the next one
            // is set.
            testing_support::WriteFaultScope faults(stage, QStringLiteral("(二等)"));
            const SecondPrizeFileResult r = ExpandSecondPrizeFile(in, QString(), 3);
            EXPECT_TRUE(r.merged.isEmpty()) << testing_support::stageName(stage);
            EXPECT_EQ(r.failed, QStringList({d.path() + "/w(二等).txt"}));
            EXPECT_EQ(r.betFiles, 2);
        }
        EXPECT_EQ(fileBytes(d.path() + "/w(二等).txt"), "old");
        // Now one per-bet file fails: the other one and the merged file are written all the same,
        // and only the failed path is listed.
        testing_support::WriteFaultScope faults(stage, QStringLiteral("3#1#0"));
        const SecondPrizeFileResult r = ExpandSecondPrizeFile(in, QString(), 3);
        EXPECT_EQ(r.failed, QStringList({d.path() + "/w_3#1#0#########.txt"}));
        EXPECT_EQ(r.betFiles, 1);
        EXPECT_FALSE(r.merged.isEmpty());
    }
    EXPECT_EQ(SecondPrizeDoneText(0, 0), "批量二等单注输出完毕。");
    EXPECT_EQ(SecondPrizeDoneText(2, 0), "批量二等单注输出完毕，2 个输出文件写入失败。");
}

TEST(SecondPrizeEngine, ALaterInputOfTheSameNameTakesTheNextFreeName) {
    QTemporaryDir d;
    const QString a = d.path() + "/x/2009069.txt", b = d.path() + "/y/2009069.txt";
    putBytes(a, bets({"31031031031031"}));
    putBytes(b, bets({"3*1-0*********"}));
    const QString out = d.path() + "/out/";
    QDir().mkpath(out);
    putBytes(out + "2009069.txt", "from an earlier run");
    // The run object carries the merged names already written from one call to the next, so both
    // calls must be given the same one. It starts empty, which is why the file on disk does not
    // count as taken.
    SecondPrizeRun run;
    const SecondPrizeFileResult ra = ExpandSecondPrizeFile(a, out, 1, {}, &run);
    EXPECT_EQ(ra.merged, out + "2009069.txt");  // an earlier run's file is replaced
    EXPECT_FALSE(ra.mergedRenamed);
    const SecondPrizeFileResult rb = ExpandSecondPrizeFile(b, out, 1, {}, &run);
    EXPECT_TRUE(rb.mergedRenamed);
    EXPECT_EQ(rb.merged, out + "2009069(2).txt");
    // The sizes tell the contents apart: 29 records from the first input, 7 from the second, so
    // neither overwrote the other.
    EXPECT_EQ(records(fileBytes(out + "2009069.txt")).size(), 29);
    EXPECT_EQ(records(fileBytes(out + "2009069(2).txt")).size(), 7);
    EXPECT_EQ(SecondPrizeDoneText(0, 1),
              "批量二等单注输出完毕，1 个合并文件与本次先写的文件同名，另存为编号文件名。");
}

}  // namespace test_second_prize_engine
