/*
 * Looks up one ini value, reading the file again on each call. ReadProfileString loads the text,
 * findValue scans it line by line, and the result is cut to a limit in GBK bytes; ReadIniString
 * then strips comment, tabs and outer spaces. The cut comes first, so comment text counts towards
 * the limit.
 */
#include "platform/settings/Ini.h"

#include <QFileInfo>

#include "platform/text/TextFile.h"

namespace settings {

namespace {

bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

QStringView trimBlanks(QStringView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s.at(b))) ++b;
    while (e > b && isBlank(s.at(e - 1))) --e;
    return s.mid(b, e - b);
}

// Finds the key's value in the file's text.
std::optional<QString> findValue(const QString& content, const QString& section, const QString& key) {
    const QString wantSection = trimBlanks(section).toString();
    const QString wantKey = trimBlanks(key).toString();
    bool inSection = false;
    const QStringView all(content);
    qsizetype pos = 0;
    const qsizetype n = all.size();
    while (pos < n) {
        qsizetype eol = all.indexOf(QLatin1Char('\n'), pos);
        // A last line without a line feed ends at the end of the text.
        if (eol < 0) eol = n;
        QStringView line = all.mid(pos, eol - pos);
        pos = eol + 1;
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        line = trimBlanks(line);
        if (line.isEmpty()) continue;
        if (line.front() == QLatin1Char('[')) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            // A header without "]" is still accepted, with the rest of the line as its name.
            const QStringView name = trimBlanks(close < 0 ? line.mid(1) : line.mid(1, close - 1));
            if (inSection) return std::nullopt;  // the first section of the name is the one read
            inSection = name.compare(wantSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        if (trimBlanks(line.left(eq)).compare(wantKey, Qt::CaseInsensitive) != 0) continue;
        QStringView value = trimBlanks(line.mid(eq + 1));
        // The length test keeps a lone quote from being taken as both ends of a pair.
        if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value.toString();
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> ReadProfileString(const QString& iniFile, const QString& section, const QString& key,
                                         int maxBytes) {
    if (iniFile.isEmpty() || section.isEmpty() || key.isEmpty()) return std::nullopt;
    bool ok = false;
    const QString content = text::readText(iniFile, &ok);
    if (!ok) return std::nullopt;
    std::optional<QString> value = findValue(content, section, key);
    // A negative maxBytes switches the limit off.
    if (!value || maxBytes < 0) return value;
    if (text::gbkWidth(*value) <= maxBytes) return value;
    // Cut to the byte limit without splitting a character.
    QString cut;
    int width = 0;
    for (qsizetype i = 0; i < value->size(); ++i) {
        // A surrogate pair is measured and copied as one character, so the cut cannot leave half
        // of it.
        qsizetype len = (value->at(i).isHighSurrogate() && i + 1 < value->size()) ? 2 : 1;
        const QString ch = value->mid(i, len);
        const int w = text::gbkWidth(ch);
        // Stops at the first character that does not fit: with 238 of 239 bytes used, a two-byte
        // character is dropped, and so is everything after it.
        if (width + w > maxBytes) break;
        width += w;
        cut += ch;
        i += len - 1;
    }
    return cut;
}

QString ReadIniString(const QString& iniFile, const QString& section, const QString& key) {
    const std::optional<QString> raw = ReadProfileString(iniFile, section, key);
    if (!raw || raw->isEmpty()) return QString();
    QString v = *raw;
    const qsizetype comment = v.indexOf(QStringLiteral("//"));
    if (comment >= 0) v.truncate(comment);
    // Tabs go before the trimming, which knows only spaces: "5 ", a tab and "// note" end as "5".
    // Tabs inside the value vanish too.
    v.remove(QLatin1Char('\t'));
    qsizetype b = 0, e = v.size();
    while (b < e && v.at(b) == QLatin1Char(' ')) ++b;
    while (e > b && v.at(e - 1) == QLatin1Char(' ')) --e;
    return v.mid(b, e - b);
}

}  // namespace settings
