/*
 * Checks plan texts character by character against strings put together by hand. Media keys go
 * into the build functions, which pair them by a rule and set the pairs between a head made from
 * the tolerances and a fixed tail. The same plans are then streamed through ZcpPlanBuilder, whose
 * pairs or cross call comes before finish, to check when it yields and that the bytes written
 * equal the GBK form of the built text. Super media and average hit plans are checked on their
 * own.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "groups/PlanTexts.h"
#include "platform/text/TextFile.h"

namespace test_plan_texts {

using groups::ZcpHead;
using groups::ZcpPairing;

// Four media: authors A..D; A and D spelled out by hand below.
QStringList fourKeys() {
    // Bit 1 stands for "3", 2 for "1" and 4 for "0". The compact form puts several results in
    // parentheses and leaves a single one bare: 7 is (310), 6 is (10), 4 is 0.
    const model::MaskItems a = {1, 7, 4, 3, 2, 6, 5, 1, 3, 4, 6, 2, 7, 5};
    const model::MaskItems b = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const model::MaskItems c = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    // The last mask is empty, which the key writes as "#", so the key still has one sign for each
    // of the fourteen places.
    const model::MaskItems d = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0};
    return {groups::ZcpMediaKey(QStringLiteral("A"), a), groups::ZcpMediaKey(QStringLiteral("B"), b),
            groups::ZcpMediaKey(QStringLiteral("C"), c), groups::ZcpMediaKey(QStringLiteral("D"), d)};
}

const QString kA = QStringLiteral("A|3(310)0(31)1(10)(30)3(31)0(10)1(310)(30)");
const QString kB = QStringLiteral("B|33333333333333");
const QString kC = QStringLiteral("C|11111111111111");
const QString kD = QStringLiteral("D|0000000000000#");
// Ends each item: a semicolon and the control character \a, which is part of the format and must
// be kept.
const QString kT = QStringLiteral(";\a");
// Spells out the head for the values in kH; a change to either needs the same change in the other.
const QString kHead = QStringLiteral("[过滤]\r\n超级媒体对比过滤=E|0-22;\aS|0-10;\a|QC;");
const QString kTail = QStringLiteral("\r\n[容错]\r\n高级过滤=\r\n总容错=N|0-0\r\n");
const ZcpHead kH{QStringLiteral("0-22"), QStringLiteral("0-10"), QStringLiteral("QC")};
const QString kR = QStringLiteral("-2~2|-4~4");

// One expected pair item, for example "A|...-B|...:-2~2|-4~4" followed by the terminator. Each
// pair in these tests uses the same ranges.
QString pair(const QString& x, const QString& y) { return x + u'-' + y + u':' + kR + kT; }

TEST(PlanTexts, KeysAreAuthorAndCompactItems) {
    const QStringList k = fourKeys();
    EXPECT_EQ(k, (QStringList{kA, kB, kC, kD}));
}

TEST(PlanTexts, PairingRulesByteExact) {
    const QStringList k = fourKeys();
    // Four keys give 4 * 3 / 2 = 6 pairs, the earlier key first and in the outer loop, so no pair
    // comes twice or reversed.
    EXPECT_EQ(groups::BuildZcpText(k, ZcpPairing::All, kR, kH), kHead + pair(kA, kB) + pair(kA, kC) +
                                                                    pair(kA, kD) + pair(kB, kC) +
                                                                    pair(kB, kD) + pair(kC, kD) + kTail);
    // Neighbours only: four keys give three pairs, and B and C each appear in two of them.
    EXPECT_EQ(groups::BuildZcpText(k, ZcpPairing::Consecutive, kR, kH),
              kHead + pair(kA, kB) + pair(kB, kC) + pair(kC, kD) + kTail);
    EXPECT_EQ(groups::BuildZcpText(k, ZcpPairing::Disjoint, kR, kH),
              kHead + pair(kA, kB) + pair(kC, kD) + kTail);
    // Three media in the disjoint mode: the third stays unpaired; one media: the prefix alone.
    EXPECT_EQ(groups::BuildZcpText(k.mid(0, 3), ZcpPairing::Disjoint, kR, kH), kHead + pair(kA, kB) + kTail);
    // One key makes no pair but still gives head and tail, whereas an empty list gives an empty
    // string without either.
    EXPECT_EQ(groups::BuildZcpText(k.mid(0, 1), ZcpPairing::All, kR, kH), kHead + kTail);
    EXPECT_EQ(groups::BuildZcpText({}, ZcpPairing::All, kR, kH), QString());

    // Grouped (size 3 over four media: one group, the fourth media in none).
    const std::vector<QString> grouped = groups::BuildGroupedZcpTexts(k, 3, kR, kH);
    ASSERT_EQ(grouped.size(), 1u);
    EXPECT_EQ(grouped[0], kHead + pair(kA, kB) + pair(kA, kC) + pair(kB, kC) + kTail);
    // Size 1 makes a group of each media, hence four texts; size 0 makes none.
    EXPECT_EQ(groups::BuildGroupedZcpTexts(k, 1, kR, kH).size(), 4u);
    EXPECT_TRUE(groups::BuildGroupedZcpTexts(k, 0, kR, kH).empty());

    // Merged: each list pairs its own media; the prefix once.
    int64_t count = -1;
    // The lists are not mixed: B and C are never paired. The count covers the pairs of all lists,
    // 1 + 1 = 2, and starts at -1 so that a missing write would show.
    EXPECT_EQ(groups::BuildMergedZcpText({k.mid(0, 2), k.mid(2, 2)}, kR, kH, &count),
              kHead + pair(kA, kB) + pair(kC, kD) + kTail);
    EXPECT_EQ(count, 2);

    // A x B: every media of A with every media of B, A outer.
    EXPECT_EQ(groups::BuildCrossZcpText(k.mid(0, 2), k.mid(2, 2), kR, kH),
              kHead + pair(kA, kC) + pair(kA, kD) + pair(kB, kC) + pair(kB, kD) + kTail);
    // An empty side gives an empty string, not a head without pairs.
    EXPECT_EQ(groups::BuildCrossZcpText(k, {}, kR, kH), QString());
}

TEST(PlanTexts, PrefixFollowsTheTolerances) {
    // With neither tolerance set, the whole prefix is empty, even though a last field is given.
    // With one set, only its part is written, followed by the last field.
    EXPECT_EQ(groups::ZcpTolerancePrefix({QString(), QString(), QStringLiteral("QC")}), QString());
    EXPECT_EQ(groups::ZcpTolerancePrefix({QStringLiteral("0-22"), QString(), QStringLiteral("QC")}),
              QStringLiteral("E|0-22;\a|QC;"));
    EXPECT_EQ(groups::ZcpTolerancePrefix({QString(), QStringLiteral("0-10"), QStringLiteral("Other")}),
              QStringLiteral("S|0-10;\a|Other;"));
}

TEST(PlanTexts, SuperMediaAndAverageHitPlans) {
    // The two tolerance lines come first and each line ends with CRLF. An empty tolerance is left
    // out altogether, with no blank line in its place, as the next check shows.
    EXPECT_EQ(groups::SuperMediaFileText(QStringLiteral("E|0-33"), QStringLiteral("S|0-14"),
                                         {groups::SuperMediaLine(QStringLiteral("A"), QStringLiteral("3(31)"),
                                                                 QStringLiteral("8-10|7-10"))}),
              QStringLiteral("E|0-33\r\nS|0-14\r\nY|A|3(31)|8-10|7-10|保留\r\n"));
    EXPECT_EQ(groups::SuperMediaFileText(QString(), QString(), {QStringLiteral("Y|x")}),
              QStringLiteral("Y|x\r\n"));
    // The bounds are joined by "~" and each selection becomes an item of its own with the same
    // ending as the pairs above.
    EXPECT_EQ(
        groups::AverageHitPlanText(QStringLiteral("5.39"), QStringLiteral("12.36"),
                                   {QStringLiteral("3(31)"), QStringLiteral("0")}),
        QStringLiteral(
            "[过滤]\r\n平均命中过滤=5.39~12.36;\a3(31);\a0;\a\r\n[容错]\r\n高级过滤=\r\n总容错=N|0-0\r\n"));
}

TEST(PlanTexts, AverageHitBounds) {
    using groups::AverageHitBounds;
    // As offsets, the low bound is added to the smallest expectation and the high one to the
    // largest: 7.5 - 2.11 = 5.39 and 9.25 + 3.11 = 12.36.
    EXPECT_EQ(AverageHitBounds({7.5f, 9.25f}, -2.11f, 3.11f, true),
              std::make_pair(QString("5.39"), QString("12.36")));
    // Without offsets the bounds are written as given, whatever the expectations are. They are not
    // put in order either: 10.5 and 8 stay that way round.
    EXPECT_EQ(AverageHitBounds({7.5f, 9.25f}, 8, 11, false), std::make_pair(QString("8"), QString("11")));
    EXPECT_EQ(AverageHitBounds({7.5f}, 10.5f, 8, false), std::make_pair(QString("10.5"), QString("8")));
    // Offset bounds are cut to 0..14.
    EXPECT_EQ(AverageHitBounds({1.5f, 9.25f}, -2, 11, true, 1),
              std::make_pair(QString("0.0"), QString("14.0")));
    // An expectation that is no number lowers nothing and raises nothing.
    EXPECT_EQ(AverageHitBounds({7.5f, std::nanf(""), 9.25f}, -2.11f, 3.11f, true),
              std::make_pair(QString("5.39"), QString("12.36")));
}

TEST(PlanTexts, YieldsAfterItemsOneTwoFiftySevenAndOn) {
    // 34 keys give 561 all-pairs items: yields after items 1, 257 and 513, in text and in
    // file form alike.
    QStringList keys;
    for (int i = 0; i < 34; ++i) keys << QStringLiteral("作者%1|3").arg(i);
    for (bool bytes : {false, true}) {
        SCOPED_TRACE(bytes ? "bytes" : "text");
        std::vector<int64_t> at;
        // The yield callback needs the builder, which does not exist yet when the callback is
        // made, so it goes through this pointer. The pointer is null until it is set below, so a
        // yield during construction would crash.
        groups::ZcpPlanBuilder* self = nullptr;
        auto yield = [&] { at.push_back(self->items()); };
        QString text;
        QByteArray gbk;
        groups::ZcpPlanBuilder b =
            bytes ? groups::ZcpPlanBuilder(groups::ZcpPlanBuilder::ByteSink([&](QByteArrayView p) {
                                               gbk += p;
                                               return true;
                                           }),
                                           kH, yield)
                  : groups::ZcpPlanBuilder(groups::ZcpPlanBuilder::Sink([&](QStringView p) {
                                               text += p;
                                               return true;
                                           }),
                                           kH, yield);
        self = &b;
        ASSERT_TRUE(b.pairs(keys, ZcpPairing::All, kR));
        ASSERT_TRUE(b.finish());
        EXPECT_EQ(b.items(), 561);
        // One yield after the first item, then one every 256: 1, 257, 513. The next would come at
        // 769, beyond the 561 items.
        EXPECT_EQ(at, (std::vector<int64_t>{1, 257, 513}));
        // The local variable text does not hide the namespace here, since a name before :: is
        // looked up among namespaces and types only.
        if (bytes)
            EXPECT_EQ(gbk, text::toGbk(groups::BuildZcpText(keys, ZcpPairing::All, kR, kH)));
        else
            EXPECT_EQ(text, groups::BuildZcpText(keys, ZcpPairing::All, kR, kH));
    }
}

TEST(PlanTexts, StreamedFileIsGbkAndAtomic) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("p.zcp"));
    const QStringList k = fourKeys();
    // WritePlanFile supplies the sink and the callback reports success; finish must come last, as
    // the expected file includes the tail.
    ASSERT_TRUE(groups::WritePlanFile(path, [&](const groups::ZcpPlanBuilder::ByteSink& sink) {
        groups::ZcpPlanBuilder b(sink, kH);
        b.pairs(k, ZcpPairing::Consecutive, kR);
        return b.finish();
    }));
    EXPECT_EQ(text::readBytes(path), text::toGbk(kHead + pair(kA, kB) + pair(kB, kC) + pair(kC, kD) + kTail));
    // Chinese authors and a cross plan, encoded key by key.
    const QString path2 = dir.filePath(QStringLiteral("x.zcp"));
    const QStringList a{QStringLiteral("甲|3"), QStringLiteral("乙|(31)")}, b{QStringLiteral("丙|0")};
    ASSERT_TRUE(groups::WritePlanFile(path2, [&](const groups::ZcpPlanBuilder::ByteSink& sink) {
        groups::ZcpPlanBuilder p(sink, kH);
        p.cross(a, b, kR);
        return p.finish();
    }));
    // Encoding piece by piece must give the same bytes as encoding the whole text at once, also
    // where keys hold Chinese characters.
    EXPECT_EQ(text::readBytes(path2), text::toGbk(groups::BuildCrossZcpText(a, b, kR, kH)));
    // A sink that refuses leaves the old file as it was.
    QString err;
    // The path already holds the plan written first in this test, and the size checked afterwards
    // is that plan's.
    EXPECT_FALSE(groups::WritePlanFile(
        path, [](const groups::ZcpPlanBuilder::ByteSink&) { return false; }, &err));
    EXPECT_EQ(text::readBytes(path).size(),
              text::toGbk(kHead + pair(kA, kB) + pair(kB, kC) + pair(kC, kD) + kTail).size());
}

}  // namespace test_plan_texts
