#pragma once
// The lines of a text read the way the tools read their inputs ("(.+)\r\n"): every run of one
// or more characters that is ended by a line end, CR LF or a bare LF alike (the CR is not part
// of the line). Empty lines and a last line without a line end are not lines.
#include <QByteArrayView>
#include <QStringView>
#include <cstdint>
#include <cstring>

namespace util {

// Calls visit(const char* line, qsizetype length) for each line of the bytes, in order.
// Returns the number of lines.
template <typename Visit>
int64_t ForEachCrLfLine(QByteArrayView bytes, Visit&& visit) {
    const char* data = bytes.data();
    const qsizetype size = bytes.size();
    int64_t lines = 0;
    qsizetype start = 0;
    while (start < size) {
        const void* hit = std::memchr(data + start, '\n', static_cast<size_t>(size - start));
        if (!hit) break;
        const qsizetype lf = static_cast<const char*>(hit) - data;
        const qsizetype end = lf > start && data[lf - 1] == '\r' ? lf - 1 : lf;
        if (end > start) {
            ++lines;
            visit(data + start, end - start);
        }
        start = lf + 1;
    }
    return lines;
}

// The same over a decoded text: visit(QStringView line).
template <typename Visit>
int64_t ForEachCrLfLine(QStringView text, Visit&& visit) {
    int64_t lines = 0;
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        const qsizetype lf = text.indexOf(u'\n', start);
        if (lf < 0) break;
        const qsizetype end = lf > start && text[lf - 1] == u'\r' ? lf - 1 : lf;
        if (end > start) {
            ++lines;
            visit(text.mid(start, end - start));
        }
        start = lf + 1;
    }
    return lines;
}

}  // namespace util
