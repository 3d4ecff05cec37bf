// The fixed single-bet record walk: CR LF, LF alone and mixed record ends, the byte-order
// mark, cut and trailing bytes, and the two ways of looking at a 16-byte record's end.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>

#include "model/BetRecords.h"

namespace test_bet_records {

using model::BetRecordEnds;

namespace {

// The bets the walk hands on, or "-" when the bytes are no records.
QStringList walked(const QByteArray& bytes, BetRecordEnds ends) {
    QStringList out;
    int64_t next = 0;
    const int64_t n =
        model::ForEachBetRecord(bytes.constData(), bytes.size(), ends, [&](const char* bet, int64_t i) {
            EXPECT_EQ(i, next++);
            out << QString::fromLatin1(bet, model::kMatches);
        });
    EXPECT_EQ(n, model::CountBetRecords(bytes.constData(), bytes.size(), ends));
    if (n < 0) {
        EXPECT_TRUE(out.isEmpty());
        return {QStringLiteral("-")};
    }
    EXPECT_EQ(n, out.size());
    return out;
}

}  // namespace

TEST(BetRecords, LineEndsOfEitherKindAndWholeRecordsOnly) {
    const QByteArray a = "31031031031031", b = "3*1-0*********", c = "##############";
    const QStringList abc = {QString(a), QString(b), QString(c)};
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList unexamined, lineEnds;  // what each way of looking hands on
    };
    const Case cases[] = {
        {"empty", "", {}, {}},
        {"CR LF", a + "\r\n" + b + "\r\n" + c + "\r\n", abc, abc},
        {"LF alone", a + "\n" + b + "\n" + c + "\n", abc, abc},
        {"mixed", a + "\n" + b + "\r\n" + c + "\n", abc, abc},
        {"a UTF-8 mark first", "\xEF\xBB\xBF" + a + "\n" + b + "\r\n" + c + "\r\n", abc, abc},
        {"16 bytes whose end is no line end", a + "XY" + b + "\r\n", {QString(a), QString(b)}, {"-"}},
        {"a CR alone", a + "\r" + b + "\r", {"-"}, {"-"}},
        {"the last record without its end", a + "\n" + b, {"-"}, {"-"}},
        {"the last record cut short", a + "\r\n" + b.left(9), {"-"}, {"-"}},
        {"a blank line after the records", a + "\r\n\r\n", {"-"}, {"-"}},
        {"a line of 13 results", a + "\n" + b.left(13) + "\n", {"-"}, {"-"}},
        {"the mark alone", "\xEF\xBB\xBF", {}, {}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(walked(k.bytes, BetRecordEnds::Unexamined), k.unexamined) << k.name;
        EXPECT_EQ(walked(k.bytes, BetRecordEnds::LineEnds), k.lineEnds) << k.name;
    }
}

}  // namespace test_bet_records
