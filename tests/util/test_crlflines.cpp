// The line walker of the tools' inputs: runs of one or more characters ended by CR LF or LF, read the
// same from raw bytes and from decoded text.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "util/CrLfLines.h"

namespace test_crlflines {

TEST(CrLfLines, RunsEndedByCrLfOrLfAreLines) {
    const struct {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a\r\nbc\r\n", {"a", "bc"}},
        {"a\r\nlast", {"a"}},
        {"a\nb\nc\n", {"a", "b", "c"}},
        {"a\nlast", {"a"}},
        {"\n\n\r\n", {}},
        {"\r\n\r\nx\r\n\r\n", {"x"}},
        {"mixed\nkept\r\n", {"mixed", "kept"}},
        {"in\rside\r\n", {"in\rside"}},
        {"\r\r\n", {"\r"}},
        {"a\r\r\nb\r\n", {"a\r", "b"}},
    };
    for (const auto& c : cases) {
        const QByteArray bytes(c.text);
        QStringList fromBytes;
        const int64_t nb = util::ForEachCrLfLine(QByteArrayView(bytes), [&](const char* p, qsizetype len) {
            fromBytes << QString::fromLatin1(p, len);
        });
        EXPECT_EQ(fromBytes, c.lines) << c.text;
        EXPECT_EQ(nb, c.lines.size()) << c.text;

        const QString text = QString::fromLatin1(bytes);
        QStringList fromText;
        const int64_t nt =
            util::ForEachCrLfLine(QStringView(text), [&](QStringView line) { fromText << line.toString(); });
        EXPECT_EQ(fromText, c.lines) << c.text;
        EXPECT_EQ(nt, c.lines.size()) << c.text;
    }
}

}  // namespace test_crlflines
