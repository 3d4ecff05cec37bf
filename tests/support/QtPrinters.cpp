/*
 * Gives GoogleTest readable, unambiguous forms of Qt strings. Both printers escape what would be
 * invisible or confusing inside quotes; the byte printer adds a decoded reading through the same
 * quoting helper when bytes of 0x80 or above occur.
 */
#include "QtPrinters.h"

#include <ostream>

#include "platform/text/TextFile.h"

namespace {

// The text in quotes, with quotes, backslashes and control characters escaped.
void printQuoted(const QString& s, std::ostream* os) {
    QString out;
    out.reserve(s.size() + 2);
    out += u'"';
    for (const QChar c : s) {
        switch (c.unicode()) {
            case '"':
                out += QStringLiteral("\\\"");
                break;
            case '\\':
                out += QStringLiteral("\\\\");
                break;
            case '\r':
                out += QStringLiteral("\\r");
                break;
            case '\n':
                out += QStringLiteral("\\n");
                break;
            case '\t':
                out += QStringLiteral("\\t");
                break;
            default:
                // The remaining control characters become two lower-case hex digits, so 0x1B
                // prints as \x1b.
                if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                    out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
                else
                    out += c;
        }
    }
    out += u'"';
    *os << out.toUtf8().toStdString();
}

}  // namespace

QT_BEGIN_NAMESPACE

void PrintTo(const QString& s, std::ostream* os) {
    // An empty string prints as "", so a null one needs its own wording to be told apart.
    if (s.isNull()) {
        *os << "null QString";
        return;
    }
    printQuoted(s, os);
}

void PrintTo(const QByteArray& b, std::ostream* os) {
    std::string out = "\"";
    bool high = false;
    static const char kHex[] = "0123456789ABCDEF";
    for (const char ch : b) {
        // char may be signed; without the cast, high bytes would be negative and break the range
        // tests and the kHex index.
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += char(c);
            continue;
        }
        // Control bytes alone do not ask for the decoded text.
        high = high || c >= 0x80;
        out += '\\';
        if (c == '"' || c == '\\') {
            out += char(c);
        } else if (c == '\r') {
            out += 'r';
        } else if (c == '\n') {
            out += 'n';
        } else {
            out += 'x';
            // High half first: 0xE4 gives E, then 4. A tab has no short form here and prints as
            // \x09.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    out += '"';
    *os << out;
    if (high) {
        *os << " (as text: ";
        printQuoted(text::decodeFileBytes(b), os);
        *os << ")";
    }
}

QT_END_NAMESPACE
