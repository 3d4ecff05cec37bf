// The export writer's byte pieces: two-decimal numbers as Qt writes them, and the GBK texts
// of names and authors converted once each.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/text/TextFile.h"
#include "workset/export/ExportBytes.h"

namespace ExportBytesTest_unit {

using namespace wsexport;

namespace {

std::string fixed2(float v) {
    std::string s;
    AppendFixed2(s, v);
    return s;
}

std::string qtFixed2(float v) { return QString::number(double(v), 'f', 2).toStdString(); }

std::string bytes(const QString& s) { return text::toGbk(s).toStdString(); }

}  // namespace

TEST(ExportBytes, TwoDecimalsAsQtWritesThem) {
    const float edges[] = {0.0f,
                           -0.0f,
                           0.125f,
                           0.375f,
                           100.125f,
                           0.005f,
                           0.015f,
                           2.675f,
                           1.005f,
                           0.994999f,
                           99.995f,
                           1e-7f,
                           1e-30f,
                           std::numeric_limits<float>::denorm_min(),
                           -1.5f,
                           -0.001f,
                           16777216.0f,
                           1e7f,
                           3e9f,
                           1e30f,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(),
                           7.25f,
                           94.57f,
                           300.0f,
                           100.0f};
    for (float v : edges) EXPECT_EQ(fixed2(v), qtFixed2(v)) << v;
    // Quarters, eighths and other halves of hundredths, and a spread of values of every size.
    for (int k = 0; k < 40000; ++k) {
        const float v = float(k) / 8.0f;
        ASSERT_EQ(fixed2(v), qtFixed2(v)) << v;
    }
    uint32_t s = 12345;
    for (int k = 0; k < 200000; ++k) {
        s = s * 1664525u + 1013904223u;
        float v;
        std::memcpy(&v, &s, sizeof v);
        ASSERT_EQ(fixed2(v), qtFixed2(v)) << s;
    }
}

TEST(ExportBytes, NamesConvertOnceAndFollowTheirText) {
    GbkTextCache cache;
    const QString name = QStringLiteral("体育时报");
    const QString shared = name;                                            // the same storage
    const QString equal = QStringLiteral("体育") + QStringLiteral("时报");  // other storage
    EXPECT_EQ(cache.of(name).gbk, bytes(name));
    EXPECT_EQ(cache.of(name).width, 8);
    EXPECT_EQ(cache.of(shared).gbk, bytes(name));
    EXPECT_EQ(cache.of(equal).gbk, bytes(name));
    EXPECT_EQ(cache.size(), 1u);
    // A text changed after it was met is its new text, not the old one's bytes.
    EXPECT_EQ(cache.of(QStringLiteral("老") + QStringLiteral("周")).gbk, bytes(QStringLiteral("老周")));
    QString changing = QStringLiteral("老周");
    changing.detach();
    EXPECT_EQ(cache.of(changing).gbk, bytes(QStringLiteral("老周")));
    changing[1] = QChar(u'王');
    EXPECT_EQ(cache.of(changing).gbk, bytes(QStringLiteral("老王")));
    changing.chop(1);
    EXPECT_EQ(cache.of(changing).gbk, bytes(QStringLiteral("老")));
    EXPECT_EQ(cache.of(changing).width, 2);
    // Many distinct texts (more than the cache's slots), each its own bytes; empty, ASCII and
    // unmappable texts as toGbk writes them.
    std::vector<QString> many;
    for (int k = 0; k < 10000; ++k) many.push_back(QStringLiteral("专家%1").arg(k));
    for (int round = 0; round < 2; ++round)
        for (const QString& t : many) ASSERT_EQ(cache.of(t).gbk, bytes(t)) << t.toStdString();
    for (const QString& t :
         {QString(), QStringLiteral(""), QStringLiteral("abc"), QStringLiteral("星😀湖"),
          QStringLiteral("欧元€"), QStringLiteral("尾") + QChar(0xDC00) + QStringLiteral("x") + QChar(0xD83D),
          QString(QChar(0xD83D))}) {
        EXPECT_EQ(cache.of(t).gbk, bytes(t));
        EXPECT_EQ(cache.of(t).width, text::gbkWidth(t));
    }
}

}  // namespace ExportBytesTest_unit
