/*
 * Turns texts and numbers into GBK bytes appended to a growing std::string. GbkTextCache::of looks
 * a text up first by storage address in a small slot table, then by content, and calls convert on
 * a miss in both. The converter, slots and stored texts belong to one cache object and change on
 * lookup without any locking. The Append functions keep no state between calls; AppendFixed2 works
 * out hundredths in integers and hands the digits to AppendInt.
 */
#include "workset/export/ExportBytes.h"

#include <iconv.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/text/TextFile.h"

namespace wsexport {

namespace {

iconv_t asConverter(void* c) { return static_cast<iconv_t>(c); }
// iconv_open reports failure with this value, not with null, so both the destructor and convert
// test against it.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

}  // namespace

GbkTextCache::GbkTextCache() : converter_(iconv_open("GBK", "UTF-16LE")) {}

GbkTextCache::~GbkTextCache() {
    if (asConverter(converter_) != kNoConverter) iconv_close(asConverter(converter_));
}

std::string GbkTextCache::convert(const QString& s) {
    char16_t wide = 0;
    for (QChar c : s) wide |= c.unicode();
    // The OR of all units stays below 0x80 only when every unit is ASCII; such texts, and all
    // texts when no converter could be opened, go through toGbk.
    if (wide < 0x80 || asConverter(converter_) == kNoConverter) {
        const QByteArray b = text::toGbk(s);
        return std::string(b.constData(), size_t(b.size()));
    }
    // As toGbk: a character GBK cannot hold, or a broken pair, becomes "?" for one UTF-16
    // unit.
    iconv_t cd = asConverter(converter_);
    // Resets the shared converter, so a text that ended in an error leaves no state for the next
    // one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out(size_t(s.size()) * 4 + 16, '\0');
    char* in = const_cast<char*>(reinterpret_cast<const char*>(s.utf16()));
    size_t inLeft = size_t(s.size()) * 2;
    char* o = out.data();
    size_t outLeft = out.size();
    // Resizing may move the buffer, so the write pointer is rebuilt from its offset.
    auto grow = [&] {
        const size_t used = size_t(o - out.data());
        out.resize(out.size() * 2);
        o = out.data() + used;
        outLeft = out.size() - used;
    };
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != size_t(-1)) break;
        // iconv has already advanced in and o past what it converted, so the loop resumes there
        // after growing.
        if (errno == E2BIG) {
            grow();
            continue;
        }
        if (outLeft < 2) grow();
        *o++ = '?';
        --outLeft;
        in += 2;
        inLeft = inLeft >= 2 ? inLeft - 2 : 0;
    }
    iconv(cd, nullptr, nullptr, &o, &outLeft);
    out.resize(size_t(o - out.data()));
    return out;
}

const GbkTextCache::Text& GbkTextCache::of(const QString& s) {
    const auto address = reinterpret_cast<uintptr_t>(s.constData());
    const size_t h =
        size_t(((uint64_t(address) ^ uint64_t(s.size())) * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits));
    Slot& slot = slots_[h];
    // The text >= 0 test keeps a never-filled slot from matching. Two texts sharing a slot merely
    // displace each other; the loser is found again through byContent_.
    if (slot.text >= 0 && slot.key.constData() == s.constData() && slot.key.size() == s.size())
        return texts_[size_t(slot.text)];
    auto it = byContent_.constFind(s);
    if (it == byContent_.constEnd()) {
        // A deque keeps references to its elements valid on push_back, so results handed out
        // earlier survive later lookups.
        texts_.push_back({convert(s), text::gbkWidth(s)});
        it = byContent_.insert(s, int32_t(texts_.size() - 1));
    }
    slot.key = s;
    slot.text = *it;
    return texts_[size_t(slot.text)];
}

void AppendInt(std::string& out, int64_t v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Example: 0.125 has shift -26, so scaled is 838860800; shifted right by 26 it gives 12 with a
// remainder of exactly one half, which rounds up to 13 and writes "0.13".
void AppendFixed2(std::string& out, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const uint32_t exponent = (bits >> 23) & 0xFFu;
    // v = mantissa * 2^shift exactly; the hundredths are mantissa * 100 * 2^shift, rounded.
    // Negative numbers, zeros of either sign beyond +0, tiny, huge and non-finite numbers
    // take Qt's own formatting.
    const int shift = int(exponent) - 150;
    if (bits != 0 && ((bits >> 31) != 0 || exponent == 0 || exponent == 0xFF || shift > 8)) {
        const QByteArray t = QString::number(double(v), 'f', 2).toLatin1();
        out.append(t.constData(), size_t(t.size()));
        return;
    }
    uint64_t hundredths = 0;
    if (bits != 0) {
        const uint64_t scaled = (uint64_t((bits & 0x7FFFFFu) | 0x800000u)) * 100u;  // below 2^31
        if (shift >= 0) {
            // Shift is at most 8 here, so the result stays below 2^39 and fits.
            hundredths = scaled << shift;
        } else if (-shift < 40) {
            const int s = -shift;
            hundredths = scaled >> s;
            if ((scaled & ((uint64_t(1) << s) - 1)) >= (uint64_t(1) << (s - 1))) ++hundredths;
        }
    }
    AppendInt(out, int64_t(hundredths / 100));
    const unsigned cents = unsigned(hundredths % 100);
    out += '.';
    out += char('0' + cents / 10);
    out += char('0' + cents % 10);
}

void AppendGbk(std::string& out, const char16_t* s, qsizetype n) {
    char16_t wide = 0;
    for (qsizetype i = 0; i < n; ++i) wide |= s[i];
    if (wide < 0x80) {
        const size_t at = out.size();
        out.resize(at + size_t(n));
        for (qsizetype i = 0; i < n; ++i) out[at + size_t(i)] = char(s[i]);
        return;
    }
    const QByteArray gbk = text::toGbk(QString(reinterpret_cast<const QChar*>(s), n));
    out.append(gbk.constData(), size_t(gbk.size()));
}

}  // namespace wsexport
