/*
 * Reads typed ranges, class files and list cells into pairs of bounds. The single-range readers
 * report success as a bool, while the class readers skip unusable lines and return what is left.
 * Each whole-number reader catches the error vb::CLng raises for a number that is too large, so
 * such a text is refused and the error does not reach the caller.
 */
#include "tools/hithistory/ombrast/OmbrastRangeTexts.h"

#include <QStringList>

#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "util/RangeTexts.h"

namespace ombrast {

namespace {

// Lines of a class file: CR LF or LF ends, the piece after the last end included.
QStringList classLines(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t.split(QLatin1Char('\n'));
}

// The two numbers of a usable class line.
bool classBounds(const QString& line, double& a, double& b) {
    // The shortest usable line has three characters, such as "1-2".
    if (line.size() < 3) return false;
    QString t = line;
    t.replace(QLatin1Char(','), QLatin1Char('-'));
    const QStringList p = t.split(QLatin1Char('-'));
    // A minus sign is a separator here too, so "-5-10" splits into three parts and is no class.
    if (p.size() != 2) return false;
    const auto x = vb::parseNumber(p[0]);
    const auto y = vb::parseNumber(p[1]);
    if (!x || !y) return false;
    a = *x;
    b = *y;
    return true;
}

}  // namespace

bool GetRangeLng(const QString& text, int32_t& lo, int32_t& hi) {
    if (text.isEmpty()) return false;
    QString t = text;
    t.replace(QChar(0xFF0C), QLatin1Char(','));
    // "-" separates and is never a sign: "-5" leaves the lower bound open and sets the upper one
    // to 5, and "8-" sets only the lower one.
    t.replace(QLatin1Char('-'), QLatin1Char(','));
    const QStringList p = t.split(QLatin1Char(','));
    // Set before the parts are judged, so after a false result for a text that is not empty the
    // bounds may already have changed. A caller has to go by the result.
    lo = -1000000000;
    hi = 1000000000;
    try {
        if (p.size() == 1) {
            const auto v = util::ParseDecimal(p[0]);
            if (!v) return false;
            lo = hi = vb::CLng(*v);
            return true;
        }
        if (p.size() != 2) return false;
        bool any = false;
        if (const auto a = util::ParseDecimal(p[0])) {
            lo = vb::CLng(*a);
            any = true;
        }
        if (const auto b = util::ParseDecimal(p[1])) {
            hi = vb::CLng(*b);
            any = true;
        }
        if (!any) return false;
        // "11-8" gives 8 to 11. An open end takes part as well: "2000000000-" exceeds the default
        // upper bound and gives 1000000000 to 2000000000.
        if (hi < lo) std::swap(lo, hi);
        return true;
    } catch (const vb::Error&) {
        // A number beyond the 32-bit range reads as no range.
        return false;
    }
}

std::vector<std::pair<int32_t, int32_t>> String2RangeLng(const QString& text) {
    std::vector<std::pair<int32_t, int32_t>> out;
    if (text.isEmpty()) return out;
    for (const QString& line : classLines(text)) {
        double a = 0, b = 0;
        if (!classBounds(line, a, b)) continue;
        // Caught per line, so one bound that is too large costs only its own line. "2.5-7.5"
        // becomes 2 to 8.
        try {
            int32_t lo = vb::CLng(a), hi = vb::CLng(b);
            if (lo > hi) std::swap(lo, hi);
            out.emplace_back(lo, hi);
        } catch (const vb::Error&) {
            // A bound beyond the 32-bit range: the line is not a class.
        }
    }
    return out;
}

std::vector<std::pair<float, float>> String2RangeSng(const QString& text) {
    std::vector<std::pair<float, float>> out;
    if (text.isEmpty()) return out;
    for (const QString& line : classLines(text)) {
        double a = 0, b = 0;
        if (!classBounds(line, a, b)) continue;
        float lo = float(a), hi = float(b);
        if (lo > hi) std::swap(lo, hi);
        out.emplace_back(lo, hi);
    }
    return out;
}

bool ParseRangeCell(const QString& text, int32_t& low, int32_t& high) {
    const QStringList p = text.split(QLatin1Char('-'));
    if (p.size() != 2) return false;
    const auto a = vb::parseNumber(p[0]);
    const auto b = vb::parseNumber(p[1]);
    if (!a || !b) return false;
    try {
        // Both conversions finish before either output is written, so an error in the second
        // leaves both untouched. The bounds keep their order; nothing is swapped here.
        const int32_t lo = vb::CLng(*a), hi = vb::CLng(*b);
        low = lo;
        high = hi;
        return true;
    } catch (const vb::Error&) {
        return false;
    }
}

}  // namespace ombrast
