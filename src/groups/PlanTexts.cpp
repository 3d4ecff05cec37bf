#include "groups/PlanTexts.h"

#include <QSaveFile>
#include <algorithm>

#include "groups/GroupText.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbNumeric.h"
#include "util/FileNames.h"

namespace groups {

namespace PlanTexts_detail {

constexpr qsizetype kPiece = 1 << 20;
const QString kStart = QStringLiteral("[过滤]\r\n超级媒体对比过滤=");
const QString kEnd = QStringLiteral("\r\n[容错]\r\n高级过滤=\r\n总容错=N|0-0\r\n");

QString terminator() { return QString::fromUtf16(kComparisonTerminator); }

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
    if (!AppendMediaLine(key, masks, QString(), QString(), 3)) return QString();
    return key;
}

ZcpPlanBuilder::ZcpPlanBuilder(Sink sink, ZcpHead head, std::function<void()> yield)
    : sink_(std::move(sink)), head_(std::move(head)), yield_(std::move(yield)) {}

bool ZcpPlanBuilder::open() {
    if (opened_) return !failed_;
    opened_ = true;
    buf_.reserve(PlanTexts_detail::kPiece + 4096);
    buf_ += PlanTexts_detail::kStart;
    buf_ += ZcpTolerancePrefix(head_);
    return true;
}

bool ZcpPlanBuilder::flush() {
    if (failed_) return false;
    if (!buf_.isEmpty() && !sink_(QStringView(buf_))) failed_ = true;
    buf_.clear();
    return !failed_;
}

bool ZcpPlanBuilder::item(const QString& firstDash, const QString& secondTail) {
    buf_ += firstDash;
    buf_ += secondTail;
    if (++items_ % 256 == 1 && yield_) yield_();
    if (buf_.size() >= PlanTexts_detail::kPiece) return flush();
    return true;
}

namespace PlanTexts_detail {

// Each key as the first of a pair (key "-") and as the second (key ":" range terminator),
// made once so that an item is two appends.
struct PairParts {
    QStringList first, second;
    PairParts(const QStringList& keys, const QString& range, bool asFirst, bool asSecond) {
        const QString tail = u':' + range + terminator();
        if (asFirst) {
            first.reserve(keys.size());
            for (const QString& k : keys) first.append(k + u'-');
        }
        if (asSecond) {
            second.reserve(keys.size());
            for (const QString& k : keys) second.append(k + tail);
        }
    }
};

}  // namespace PlanTexts_detail

bool ZcpPlanBuilder::pairs(const QStringList& keys, ZcpPairing rule, const QString& range) {
    if (!open()) return false;
    const PlanTexts_detail::PairParts p(keys, range, true, true);
    const qsizetype n = keys.size();
    switch (rule) {
        case ZcpPairing::All:
            for (qsizetype i = 0; i + 1 < n; ++i)
                for (qsizetype j = i + 1; j < n; ++j)
                    if (!item(p.first[i], p.second[j])) return false;
            break;
        case ZcpPairing::Consecutive:
            for (qsizetype i = 0; i + 1 < n; ++i)
                if (!item(p.first[i], p.second[i + 1])) return false;
            break;
        case ZcpPairing::Disjoint:
            for (qsizetype i = 0; 2 * i + 1 < n; ++i)
                if (!item(p.first[2 * i], p.second[2 * i + 1])) return false;
            break;
    }
    return !failed_;
}

bool ZcpPlanBuilder::cross(const QStringList& a, const QStringList& b, const QString& range) {
    if (!open()) return false;
    const PlanTexts_detail::PairParts pa(a, range, true, false);
    const PlanTexts_detail::PairParts pb(b, range, false, true);
    for (const QString& x : pa.first)
        for (const QString& y : pb.second)
            if (!item(x, y)) return false;
    return !failed_;
}

bool ZcpPlanBuilder::finish() {
    if (!open()) return false;
    buf_ += PlanTexts_detail::kEnd;
    return flush();
}

QString BuildZcpText(const QStringList& keys, ZcpPairing rule, const QString& range, const ZcpHead& head) {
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
    for (qsizetype at = 0; at + groupSize <= keys.size(); at += groupSize)
        plans.push_back(BuildZcpText(keys.mid(at, groupSize), ZcpPairing::All, range, head));
    return plans;
}

QString BuildMergedZcpText(const std::vector<QStringList>& lists, const QString& range, const ZcpHead& head,
                           int64_t* pairCount) {
    if (pairCount) *pairCount = 0;
    if (lists.empty()) return QString();
    QString text;
    ZcpPlanBuilder b(PlanTexts_detail::into(text), head, util::detail::yieldToEvents);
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

bool WritePlanFile(const QString& path, const std::function<bool(const ZcpPlanBuilder::Sink&)>& produce,
                   QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    const ZcpPlanBuilder::Sink sink = [&file](QStringView piece) {
        const QByteArray bytes = text::toGbk(piece.toString());
        return file.write(bytes) == bytes.size();
    };
    if (!produce(sink)) {
        if (error) *error = file.errorString().isEmpty() ? QStringLiteral("写入中止") : file.errorString();
        file.cancelWriting();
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
    float lowest = 14, highest = 0;
    for (float e : expectations) {
        if (e > highest) highest = e;
        if (!(e >= lowest)) lowest = e;
    }
    float lo = lowest + lower, hi = highest + upper;
    if (!(lo >= 0)) lo = 0;
    if (hi > 14) hi = 14;
    const int d = std::max(decimals, 0);
    return {QString::number(double(lo), 'f', d), QString::number(double(hi), 'f', d)};
}

}  // namespace groups
