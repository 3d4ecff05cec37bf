/*
 * Checks how googletest prints Qt strings, string lists and byte arrays, first through
 * PrintToString and then in the message of a failed comparison. EXPECT_NONFATAL_FAILURE, from
 * gtest-spi.h, absorbs the failure it expects and looks for the given text in its message.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "platform/text/TextFile.h"

namespace test_qt_printers {

TEST(QtPrinters, ChineseTextsPrintAsReadableText) {
    EXPECT_EQ(::testing::PrintToString(QStringLiteral("体育时报\t3-1-0\r\n\"专家\"")),
              "\"体育时报\\t3-1-0\\r\\n\\\"专家\\\"\"");
    EXPECT_EQ(::testing::PrintToString(QString()), "null QString");
    EXPECT_EQ(::testing::PrintToString(QStringList{QStringLiteral("甲"), QStringLiteral("乙")}),
              "{ \"甲\", \"乙\" }");
    // Bytes: escaped where not printable, then the text they hold.
    EXPECT_EQ(::testing::PrintToString(text::toGbk(QStringLiteral("平a\n"))),
              "\"\\xC6\\xBDa\\n\" (as text: \"平a\\n\")");
    // Bytes that are all printable ASCII get no "as text" part.
    EXPECT_EQ(::testing::PrintToString(QByteArray("3-1-0")), "\"3-1-0\"");
}

TEST(QtPrinters, AFailedComparisonShowsBothTexts) {
    // The values as text (the expressions alone also hold the quoted literals).
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QStringLiteral("胜平负"), QStringLiteral("胜负")),
                            "Which is: \"胜平负\"");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QStringLiteral("胜平负"), QStringLiteral("胜负")),
                            "Which is: \"胜负\"");
    // A local variable may be used in the statement below; the fatal-failure counterpart of that
    // macro would not allow it.
    const QByteArray gbk = text::toGbk(QStringLiteral("平"));
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(gbk, QByteArray("x")), "(as text: \"平\")");
}

}  // namespace test_qt_printers
