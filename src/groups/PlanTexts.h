#pragma once
// The condition texts of the outside betting program that the tools write from lists of
// media: comparison plans (.zcp) with their pairing rules, super-media files (.zsm) and the
// average-hit plan.
//
// Comparison plan, five lines, each ended by CR LF:
//   [过滤]
//   超级媒体对比过滤=<prefix><pair items>
//   [容错]
//   高级过滤=
//   总容错=N|0-0
// The prefix is "E|" level ";" BEL when a level tolerance is given, "S|" super ";" BEL when a
// super tolerance is given, and then the writer's own credit item "|" credit ";" when either
// was written (unless the head has no credit item). A pair item is key "-" key ":" range ";" BEL; a key is
// author "|" compact items. Nothing is escaped.
//
// Plans grow with the square of the media, so the builder hands its text on in pieces of
// about a megabyte to a sink (a string, or a GBK file written through a temporary file).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "model/BetCodes.h"

namespace groups {

// ";" and the bell character.
inline constexpr char16_t kComparisonTerminator[] = u";\a";

// The credit item of the comparison plans of the media groups and the batch plan tools.
extern const QString kZcpCredit;

struct ZcpHead {
    QString level;   // the "E|" item, left out when empty
    QString super;   // the "S|" item, left out when empty
    QString credit;  // the writer's credit item text (between "|" and ";")
    // Writers whose plans carry no credit item (the Tromsel and Scenery plans) turn it off.
    bool withCredit = true;
};

// The items that open the comparison line; empty when both tolerances are empty.
QString ZcpTolerancePrefix(const ZcpHead& head);
// author "|" the 14 masks in compact form; empty when a mask is above 7.
QString ZcpMediaKey(const QString& author, const model::MaskItems& masks);

enum class ZcpPairing {
    All,          // (i, j) for every i < j: n(n-1)/2 items
    Consecutive,  // (i, i+1): n-1 items
    Disjoint,     // (2i, 2i+1): floor(n/2) items, an odd last media stays unpaired
};

class ZcpPlanBuilder {
public:
    using Sink = std::function<bool(QStringView piece)>;
    // The plan as GBK bytes (files): each key is encoded once, not each item.
    using ByteSink = std::function<bool(QByteArrayView piece)>;
    // `yield` runs after pair items 1, 1 + yieldEvery, 1 + 2 yieldEvery, ... of the plan
    // (1, 257, 513, ... by default); with yieldEvery 0 instead after the items of each first
    // media (each outer record of a pairing).
    ZcpPlanBuilder(Sink sink, ZcpHead head, std::function<void()> yield = {}, int32_t yieldEvery = 256);
    ZcpPlanBuilder(ByteSink sink, ZcpHead head, std::function<void()> yield = {}, int32_t yieldEvery = 256);

    // The pair items of `keys` by the rule (the plan's first two lines are opened first).
    bool pairs(const QStringList& keys, ZcpPairing rule, const QString& range);
    // Every key of `a` (outer) with every key of `b` (inner).
    bool cross(const QStringList& a, const QStringList& b, const QString& range);
    // Closes line 2 and writes lines 3 to 5; hands on what is left. False when the sink
    // refused a piece (now or earlier).
    bool finish();
    int64_t items() const { return items_; }

private:
    bool open();
    void append(const QString& text);
    bool flush();
    template <typename S>
    bool emitPairs(S& buf, const QStringList& keys, ZcpPairing rule, const QString& range);
    template <typename S>
    bool emitCross(S& buf, const QStringList& a, const QStringList& b, const QString& range);
    template <typename S>
    bool item(S& buf, const S& firstDash, const S& secondTail);
    void recordDone();
    Sink sink_;
    ByteSink bytes_;
    ZcpHead head_;
    std::function<void()> yield_;
    QString buf_;
    QByteArray gbk_;
    bool opened_ = false;
    bool failed_ = false;
    int64_t items_ = 0;
    int32_t yieldEvery_ = 256;
    int32_t untilYield_ = 1;  // items to the next yield
};

// One plan of `keys` by the rule; the empty text for no keys.
QString BuildZcpText(const QStringList& keys, ZcpPairing rule, const QString& range, const ZcpHead& head);
// Grouped pairwise: keys cut into floor(n / size) groups of `size` consecutive keys (the rest
// in no group), one all-pairs plan per group. No plan for a size below 1.
std::vector<QString> BuildGroupedZcpTexts(const QStringList& keys, int32_t groupSize, const QString& range,
                                          const ZcpHead& head);
// Merged pairwise: one plan, each list pairing only its own keys (all pairs), the prefix once;
// it yields after the items of each first media. The empty text for no lists; `pairCount`
// receives the number of pair items.
QString BuildMergedZcpText(const std::vector<QStringList>& lists, const QString& range, const ZcpHead& head,
                           int64_t* pairCount = nullptr);
// A x B: every key of a with every key of b. The empty text when either list is empty.
QString BuildCrossZcpText(const QStringList& a, const QStringList& b, const QString& range,
                          const ZcpHead& head);

// Streams a plan (GBK bytes made in pieces) into `path` through a temporary file that
// replaces the target only when complete. False (target untouched, `error` set) when the
// producer or a write fails.
bool WritePlanFile(const QString& path, const std::function<bool(const ZcpPlanBuilder::ByteSink&)>& produce,
                   QString* error = nullptr);

// "Y|" author "|" compact items "|" range text "|保留" (the range text holds both ranges,
// "8-10|7-10").
QString SuperMediaLine(const QString& author, const QString& compact, const QString& rangeText);
// A super-media file: the "E|" and "S|" head lines when not empty, then the lines; each line
// ended by CR LF.
QString SuperMediaFileText(const QString& headE, const QString& headS, const QStringList& lines);

// The average-hit plan: "平均命中过滤=" lower "~" upper ";" BEL, one compact-items ";" BEL
// per media, then the tolerance lines. The bounds as the caller wrote them.
QString AverageHitPlanText(const QString& lower, const QString& upper, const QStringList& compactItems);
// The bounds of an average-hit plan over the media's expected hits. Offset mode: the lowest
// expectation (starting from 14) + lower and the highest (starting from 0) + upper, cut to
// 0..14, each with `decimals` decimals; otherwise lower and upper themselves as the
// shortest text of their single-precision values.
std::pair<QString, QString> AverageHitBounds(const std::vector<float>& expectations, float lower, float upper,
                                             bool offset, int decimals = 2);

}  // namespace groups
