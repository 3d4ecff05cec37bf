/*
 * Checks how file name templates turn tokens such as <期号> into the values of a save. The three
 * conversions treat leftovers differently: FileName2ConvertReg drops unknown tokens,
 * FileName2Convert keeps them, and FileName2ConvertIntBat9 keeps them and can drop the separator
 * before an empty group. Each takes a clock as its last argument, so date and time tokens have
 * known results here.
 */
#include <gtest/gtest.h>

#include "workset/save/NameTemplate.h"

namespace NameTemplateTest_unit {

using wssave::FileName2ConvertReg;

namespace {
// The hour, minute and second have one digit each, so the expected 080509 also proves the zero
// padding.
QDateTime fixedClock() { return QDateTime(QDate(2009, 6, 7), QTime(8, 5, 9)); }

// Group 3, step 5 and start 2 all differ, so a token that takes the wrong value shows up.
QString conv(const QString& t, int32_t count = 12) {
    return FileName2ConvertReg(t, 2009069, 3, 5, 2, count, QStringLiteral("txt"), fixedClock);
}
}  // namespace

TEST(NameTemplate, WorkedExample) {
    EXPECT_EQ(conv(QStringLiteral("D:\\媒体分组\\<期号>-第<组号>组[步进=<步进>&起始=<起始>](条数).<扩展名>")),
              QStringLiteral("D:\\媒体分组\\2009069-第3组[步进=5&起始=2](12).txt"));
}

TEST(NameTemplate, TokenTable) {
    // A closed token runs from the first "<" to the next ">": "a<b<c>d" loses "<b<c>" and gives
    // "ad". An unclosed or reversed bracket is plain text.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain/name.txt", "plain/name.txt"},
        {"<期号>/<期号>.txt", "2009069/2009069.txt"},
        {"<组号>_<序号>", "3_3"},
        {"<步进>_<步进长度>", "5_5"},
        {"<起始>_<起始位置>", "2_2"},
        {"<扩展名>_<后缀>", "txt_txt"},
        {"<日期>", "20090607"},
        {"<时间>", "080509"},
        {"<日期时间>", "20090607080509"},
        {"(条数)<条数>", "(12)12"},
        {"(媒体条数)<媒体条数>", "(12)12"},
        {"a<注数>b<期 号>c", "abc"},
        {"a<b<c>d", "ad"},
        {"a<b", "a<b"},
        {"x>y<", "x>y<"},
    };
    for (const Case& c : cases) EXPECT_EQ(conv(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(NameTemplate, NegativeNumbersAndLiteralValues) {
    // A regular expression replacement could read "$1" and "\&" as references, so the extension
    // has to arrive unchanged.
    EXPECT_EQ(FileName2ConvertReg(QStringLiteral("<起始>.<后缀>"), 1, 1, 1, -4, 0, QStringLiteral("$1\\&"),
                                  fixedClock),
              QStringLiteral("-4.$1\\&"));
}

TEST(NameTemplate, EngineWithOwnTokensReadsClockPerStep) {
    int reads = 0;
    wssave::NameTemplate t([&] {
        ++reads;
        return fixedClock();
    });
    // "<ABC>" also matches "<abc>" here, while the unregistered "<x>" becomes empty text and
    // leaves the last "-".
    t.token({QStringLiteral("<ABC>")}, 7).clockToken({QStringLiteral("<日期>")}, QStringLiteral("yyyyMMdd"));
    EXPECT_EQ(t.apply(QStringLiteral("<abc>-<日期>-<x>")), QStringLiteral("7-20090607-"));
    EXPECT_EQ(reads, 1);
}

TEST(NameTemplate, GenerationTemplateKeepsUnknownTokens) {
    auto conv2 = [](const char* t, const char* group = "03", int32_t count = 100) {
        return wssave::FileName2Convert(QString::fromUtf8(t), QStringLiteral("赔率"), 2009069,
                                        QStringLiteral("2048"), count, QString::fromUtf8(group), fixedClock);
    };
    EXPECT_EQ(conv2("D:\\我的媒体\\<期号>_<依据>_<注数>_<条数>_<组号>.txt"),
              QStringLiteral("D:\\我的媒体\\2009069_赔率_2048_100_03.txt"));
    // The short token <期> gives 9069, which is 2009069 without its first three digits.
    EXPECT_EQ(conv2("<期>-<组号>(条数)"), QStringLiteral("9069-03(100)"));
    // Unknown tokens stay; the comparison is exact, so another case is unknown too.
    EXPECT_EQ(conv2("<作者>_<期号>_<基于>_<媒体注数>_<媒体条数>_<期号X>"),
              QStringLiteral("<作者>_2009069_赔率_2048_100_<期号X>"));
    EXPECT_EQ(conv2("<日期>_<时间>_<日期时间>"), QStringLiteral("20090607_080509_20090607080509"));
    EXPECT_EQ(conv2("a_<组号>.txt", ""), QStringLiteral("a_.txt"));
    // The grouped-save template still drops what it does not know.
    EXPECT_EQ(conv(QStringLiteral("<作者>_<期号>")), QStringLiteral("_2009069"));
}

TEST(NameTemplate, AnyNBatchTemplateFillsTaskListAndDropsAnEmptyGroup) {
    auto conv9 = [](const char* t, const char* stake, const char* group) {
        return wssave::FileName2ConvertIntBat9(QString::fromUtf8(t), QStringLiteral("赔率"), 2009069,
                                               QString::fromUtf8(stake), 1000, QString::fromUtf8(group),
                                               fixedClock);
    };
    const char* def = "D:\\足彩媒体\\<期号>_<依据>_<注数>_Q<次序>_<条数>_<组号>.txt";
    EXPECT_EQ(conv9(def, "96", "03"), QStringLiteral("D:\\足彩媒体\\2009069_赔率_96_Q<次序>_1000_03.txt"));
    // The "_" before the empty group goes too, so the name ends in "1000.txt" and not "1000_.txt".
    EXPECT_EQ(conv9(def, "96", ""), QStringLiteral("D:\\足彩媒体\\2009069_赔率_96_Q<次序>_1000.txt"));
    EXPECT_EQ(conv9("<期号>-<组号>.txt|<组号>x", "96", ""), QStringLiteral("2009069.txt|x"));
    // An empty stake text is written as "任务表" by both stake tokens.
    EXPECT_EQ(conv9("<注数>_<媒体注数>_<期>(条数)", "", "1"), QStringLiteral("任务表_任务表_9069(1000)"));
    EXPECT_EQ(conv9("<基于><作者>_<日期>", "8", "1"), QStringLiteral("赔率<作者>_20090607"));
}

}  // namespace NameTemplateTest_unit
