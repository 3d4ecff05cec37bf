/*
 * Builds the plan texts and streams large ones to a sink. A ZcpPlanBuilder opens the plan on its
 * first call, adds pair items through pairs or cross, and closes it with finish; its text collects
 * in one buffer that flush hands on when it reaches kPiece and at the end. Which constructor was
 * used decides whether that buffer holds UTF-16 text or GBK bytes, and the item code is a template
 * over both. A refused piece marks the builder as failed for good. The Build functions collect the
 * pieces in a string, and WritePlanFile sends them to a temporary file.
 */
#include "groups/PlanTexts.h"

#include <algorithm>
#include <vector>

#include "groups/GroupText.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbNumeric.h"
#include "util/FileNames.h"

namespace groups {

namespace PlanTexts_detail {

constexpr qsizetype kPiece = 1 << 20;
// There is no line end after "=", because the prefix and the items continue this line; kEnd starts
// with the CR LF that closes it.
const QString kStart = QStringLiteral("[过滤]\r\n超级媒体对比过滤=");
const QString kEnd = QStringLiteral("\r\n[容错]\r\n高级过滤=\r\n总容错=N|0-0\r\n");

QString terminator() { return QString::fromUtf16(kComparisonTerminator); }

// The sink keeps a reference to the string, so the string must outlive the builder. It accepts
// every piece, which is why the Build functions ignore the results of pairs and finish.
ZcpPlanBuilder::Sink into(QString& text) {
    return [&text](QStringView piece) {
        text += piece;
        return true;
    };
}

}  // namespace PlanTexts_detail

QString ZcpTolerancePrefix(const ZcpHead& head) {
    const QString t = PlanTexts_detail::terminator();
    QString p;
    if (!head.level.isEmpty()) p += QStringLiteral("E|") + head.level + t;
    if (!head.super.isEmpty()) p += QStringLiteral("S|") + head.super + t;
    if (!p.isEmpty()) p += u'|' + head.credit + u';';
    return p;
}

QString ZcpMediaKey(const QString& author, const model::MaskItems& masks) {
    QString key = author + u'|';
    // Code 3 writes only the masks, so name and author can be empty here. On a bad mask the key
    // begun with the author is dropped and the empty text returned.
    if (!AppendMediaLine(key, masks, QString(), QString(), 3)) return QString();
    return key;
}

// A yieldEvery below 0 is treated as 0, which moves the yield from item to recordDone.
ZcpPlanBuilder::ZcpPlanBuilder(Sink sink, ZcpHead head, std::function<void()> yield, int32_t yieldEvery)
    : sink_(std::move(sink)),
      head_(std::move(head)),
      yield_(std::move(yield)),
      yieldEvery_(std::max(yieldEvery, 0)) {}

// A set bytes_ is what switches append, flush, pairs and cross to the GBK buffer; sink_ stays
// empty.
ZcpPlanBuilder::ZcpPlanBuilder(ByteSink sink, ZcpHead head, std::function<void()> yield, int32_t yieldEvery)
    : bytes_(std::move(sink)),
      head_(std::move(head)),
      yield_(std::move(yield)),
      yieldEvery_(std::max(yieldEvery, 0)) {}

void ZcpPlanBuilder::append(const QString& text) {
    if (bytes_)
        gbk_ += text::toGbk(text);
    else
        buf_ += text;
}

bool ZcpPlanBuilder::open() {
    // A later call adds nothing and only reports whether a piece was refused, so the opening lines
    // and the prefix stand once however many lists are added.
    if (opened_) return !failed_;
    opened_ = true;
    // The extra 4096 leave room for the item that carries the buffer past kPiece, so that it
    // normally need not grow.
    if (bytes_)
        gbk_.reserve(PlanTexts_detail::kPiece + 4096);
    else
        buf_.reserve(PlanTexts_detail::kPiece + 4096);
    append(PlanTexts_detail::kStart);
    append(ZcpTolerancePrefix(head_));
    return true;
}

bool ZcpPlanBuilder::flush() {
    if (failed_) return false;
    if (bytes_) {
        // The sink gets a view of the buffer that is emptied right after, so it must use or copy
        // the piece before it returns. A refused piece is dropped, not kept for another try.
        if (!gbk_.isEmpty() && !bytes_(QByteArrayView(gbk_))) failed_ = true;
        gbk_.truncate(0);
    } else {
        if (!buf_.isEmpty() && sink_ && !sink_(QStringView(buf_))) failed_ = true;
        buf_.truncate(0);
    }
    return !failed_;
}

// Appends one pair item from its two prepared halves and counts it, whether or not the flush that
// may follow succeeds. False tells the pairing loops to stop.
template <typename S>
bool ZcpPlanBuilder::item(S& buf, const S& firstDash, const S& secondTail) {
    buf += firstDash;
    buf += secondTail;
    ++items_;
    // A countdown instead of a division per item.
    if (yieldEvery_ > 0 && --untilYield_ == 0) {
        untilYield_ = yieldEvery_;
        if (yield_) yield_();
    }
    // The size is tested after both halves are in, so a piece passed on here ends with a whole
    // item. The limit counts characters in the text buffer and bytes in the GBK one.
    if (buf.size() >= PlanTexts_detail::kPiece) return flush();
    return true;
}

namespace PlanTexts_detail {

// The unused pointer only selects the overload for the buffer type. The text version returns its
// argument by reference, so the result must be copied within the same expression, as push_back
// does.
inline const QString& encoded(const QString& s, QString*) { return s; }
inline QByteArray encoded(const QString& s, QByteArray*) { return text::toGbk(s); }

// Each key as the first of a pair (key "-") and as the second (key ":" range terminator),
// made (and for files encoded) once, so that an item is two appends.
template <typename S>
struct PairParts {
    std::vector<S> first, second;
    // GBK has no shift state, so halves encoded separately and joined give the same bytes as
    // encoding the whole item. The flags let emitCross build just the half that each list needs.
    PairParts(const QStringList& keys, const QString& range, bool asFirst, bool asSecond) {
        const QString tail = u':' + range + terminator();
        if (asFirst) {
            first.reserve(size_t(keys.size()));
            for (const QString& k : keys) first.push_back(encoded(k + u'-', static_cast<S*>(nullptr)));
        }
        if (asSecond) {
            second.reserve(size_t(keys.size()));
            for (const QString& k : keys) second.push_back(encoded(k + tail, static_cast<S*>(nullptr)));
        }
    }
};

}  // namespace PlanTexts_detail

void ZcpPlanBuilder::recordDone() {
    if (yieldEvery_ == 0 && yield_) yield_();
}

template <typename S>
bool ZcpPlanBuilder::emitPairs(S& buf, const QStringList& keys, ZcpPairing rule, const QString& range) {
    const PlanTexts_detail::PairParts<S> p(keys, range, true, true);
    const size_t n = size_t(keys.size());
    switch (rule) {
        case ZcpPairing::All:
            // Writing i + 1 < n instead of i < n - 1 matters because n is unsigned: for no keys n
            // - 1 would wrap round. Three keys give (0,1), (0,2), (1,2).
            for (size_t i = 0; i + 1 < n; ++i) {
                const S& first = p.first[i];
                for (size_t j = i + 1; j < n; ++j)
                    if (!item(buf, first, p.second[j])) return false;
                recordDone();
            }
            break;
        case ZcpPairing::Consecutive:
            for (size_t i = 0; i + 1 < n; ++i) {
                if (!item(buf, p.first[i], p.second[i + 1])) return false;
                recordDone();
            }
            break;
        case ZcpPairing::Disjoint:
            // Five keys give (0,1) and (2,3); for i = 2 the partner would be index 5, so key 4
            // stays alone.
            for (size_t i = 0; 2 * i + 1 < n; ++i) {
                if (!item(buf, p.first[2 * i], p.second[2 * i + 1])) return false;
                recordDone();
            }
            break;
    }
    return !failed_;
}

template <typename S>
bool ZcpPlanBuilder::emitCross(S& buf, const QStringList& a, const QStringList& b, const QString& range) {
    const PlanTexts_detail::PairParts<S> pa(a, range, true, false);
    const PlanTexts_detail::PairParts<S> pb(b, range, false, true);
    for (const S& x : pa.first) {
        for (const S& y : pb.second)
            if (!item(buf, x, y)) return false;
        recordDone();
    }
    return !failed_;
}

bool ZcpPlanBuilder::pairs(const QStringList& keys, ZcpPairing rule, const QString& range) {
    if (!open()) return false;
    return bytes_ ? emitPairs(gbk_, keys, rule, range) : emitPairs(buf_, keys, rule, range);
}

bool ZcpPlanBuilder::cross(const QStringList& a, const QStringList& b, const QString& range) {
    if (!open()) return false;
    return bytes_ ? emitCross(gbk_, a, b, range) : emitCross(buf_, a, b, range);
}

// Opening here too gives a plan without pairs its first lines. Call it once and last, since each
// successful call appends the closing lines again.
bool ZcpPlanBuilder::finish() {
    if (!open()) return false;
    append(PlanTexts_detail::kEnd);
    return flush();
}

QString BuildZcpText(const QStringList& keys, ZcpPairing rule, const QString& range, const ZcpHead& head) {
    // Only an empty list gives the empty text; a single key gives a full plan without pair items.
    if (keys.isEmpty()) return QString();
    QString text;
    ZcpPlanBuilder b(PlanTexts_detail::into(text), head, util::detail::yieldToEvents);
    b.pairs(keys, rule, range);
    b.finish();
    return text;
}

std::vector<QString> BuildGroupedZcpTexts(const QStringList& keys, int32_t groupSize, const QString& range,
                                          const ZcpHead& head) {
    std::vector<QString> plans;
    if (groupSize < 1) return plans;
    // Ten keys in groups of 4 give groups starting at 0 and 4; at 8 the next would end at 12, so
    // the last two keys are left out.
    for (qsizetype at = 0; at + groupSize <= keys.size(); at += groupSize)
        plans.push_back(BuildZcpText(keys.mid(at, groupSize), ZcpPairing::All, range, head));
    return plans;
}

QString BuildMergedZcpText(const std::vector<QStringList>& lists, const QString& range, const ZcpHead& head,
                           int64_t* pairCount) {
    // Set first, so that the early return for no lists also reports 0.
    if (pairCount) *pairCount = 0;
    if (lists.empty()) return QString();
    QString text;
    ZcpPlanBuilder b(PlanTexts_detail::into(text), head, util::detail::yieldToEvents, 0);
    // One builder serves all lists, so the item counts add up: lists of 3 and 4 keys give 3 + 6 =
    // 9 pairs.
    for (const QStringList& keys : lists) b.pairs(keys, ZcpPairing::All, range);
    b.finish();
    if (pairCount) *pairCount = b.items();
    return text;
}

QString BuildCrossZcpText(const QStringList& a, const QStringList& b, const QString& range,
                          const ZcpHead& head) {
    if (a.isEmpty() || b.isEmpty()) return QString();
    QString text;
    ZcpPlanBuilder p(PlanTexts_detail::into(text), head, util::detail::yieldToEvents);
    p.cross(a, b, range);
    p.finish();
    return text;
}

bool WritePlanFile(const QString& path, const std::function<bool(const ZcpPlanBuilder::ByteSink&)>& produce,
                   QString* error) {
    text::AtomicFileWriter file(path);
    if (!file.open()) {
        if (error) *error = file.errorString();
        return false;
    }
    // The sink refers to the local file object, so produce must not keep it for use after it
    // returns.
    const ZcpPlanBuilder::ByteSink sink = [&file](QByteArrayView piece) {
        return file.write(piece.data(), piece.size());
    };
    if (!produce(sink)) {
        // The reason is read before cancel. If the file reports none, the producer itself gave up,
        // and the text for an aborted write is used.
        if (error) *error = file.errorString().isEmpty() ? QStringLiteral("写入中止") : file.errorString();
        file.cancel();
        return false;
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

QString SuperMediaLine(const QString& author, const QString& compact, const QString& rangeText) {
    return QStringLiteral("Y|") + author + u'|' + compact + u'|' + rangeText + QStringLiteral("|保留");
}

QString SuperMediaFileText(const QString& headE, const QString& headS, const QStringList& lines) {
    const QString crlf = QStringLiteral("\r\n");
    QString out;
    if (!headE.isEmpty()) out += headE + crlf;
    if (!headS.isEmpty()) out += headS + crlf;
    for (const QString& l : lines) out += l + crlf;
    return out;
}

QString AverageHitPlanText(const QString& lower, const QString& upper, const QStringList& compactItems) {
    const QString t = PlanTexts_detail::terminator();
    QString out = QStringLiteral("[过滤]\r\n平均命中过滤=") + lower + u'~' + upper + t;
    for (const QString& c : compactItems) out += c + t;
    out += PlanTexts_detail::kEnd;
    return out;
}

std::pair<QString, QString> AverageHitBounds(const std::vector<float>& expectations, float lower, float upper,
                                             bool offset, int decimals) {
    if (!offset) return {vb::numberToString(lower, true), vb::numberToString(upper, true)};
    // The starting values are the opposite ends of 0 to 14, so any expectation inside replaces
    // them. With 7.2 and 9.5, lower -1, upper 1 and two decimals the result is "6.20" and "10.50".
    float lowest = 14, highest = 0;
    for (float e : expectations) {
        if (e > highest) highest = e;
        if (e < lowest) lowest = e;
    }
    float lo = lowest + lower, hi = highest + upper;
    // The negated test is also true for a NaN, which a plain lo < 0 would let through.
    if (!(lo >= 0)) lo = 0;
    if (hi > 14) hi = 14;
    const int d = std::max(decimals, 0);
    return {QString::number(double(lo), 'f', d), QString::number(double(hi), 'f', d)};
}

}  // namespace groups
