#pragma once
// The plan files that the Tromsel, Scenery and super comparison tools write from a result
// set, one writer per file type over a small record per media (PlanMedia). Each tool turns
// its own media (working-set media, media summaries) into PlanMedia in output order.
//
//   super-media file (.zsm)      optional "E|" and "S|" head lines, then one line per media:
//                                its source line, or "Y|" author "|" compact "|" ranges "|保留"
//   comparison plan (.zcp)       "超级媒体对比过滤=" with the "E|" / "S|" items (no credit item)
//                                and one pair item per pair b < k (n(n-1)/2 items)
//   average-hit plan (.zcp)      "平均命中过滤=" lower "~" upper, one compact item per media
//   batch comparison plan (.cyf) "[过滤设置]" and "批媒对比=0+Y;平均命中差;" parameter ";"
//                                A combos each followed by "$", ";", B combos joined by "$",
//                                "+N,0,0"
//
// Every text is GBK with CR LF, and every file is written whole through a temporary file
// that replaces the target only when complete: a writer that fails leaves the target as it
// was and reports 0 items with the reason. An empty media list writes nothing.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "groups/AveRange.h"

namespace groups {

struct PlanMedia {
    QString author;
    QString compact;  // the 14 masks in compact form (GetString layout 1)
    QString source;   // the line the media was read from
    QString combo;    // the 14 plain mask texts joined by "-"
    float expect = 0;
};

struct PlanWrite {
    int64_t count = 0;  // media lines, pair items or plan items written
    bool written = false;
    QString error;  // why the file could not be written; empty on success or when skipped
    bool failed() const { return !error.isEmpty(); }
};

enum class ZsmLines { Source, Super };

// Super-media file: headE and headS each as a line when not empty, then one line per media
// (its source, or its "Y|" line with `rangeText`, e.g. "8-10|7-10"). count = media lines.
PlanWrite WriteSuperMediaFile(const QString& path, const std::vector<PlanMedia>& media, ZsmLines lines,
                              const QString& rangeText, const QString& headE, const QString& headS);

// Comparison plan of every pair; `tolerance` is the pair's range ("-2~2|-4~4"), `base` and
// `super` the "E|" and "S|" items (left out when empty). Streams with bounded memory;
// `yield` runs after pair items 1, 257, 513 ... count = pair items.
PlanWrite WriteComparisonPlanFile(const QString& path, const std::vector<PlanMedia>& media,
                                  const QString& tolerance, const QString& base, const QString& super,
                                  const std::function<void()>& yield = {});

// Average-hit plan with the bounds of AverageHitBounds over the media's expectations
// (`decimals` digits in offset mode). `yield` runs after media 1, 257, 513 ... count = media.
PlanWrite WriteAverageHitPlanFile(const QString& path, const std::vector<PlanMedia>& media,
                                  const AveRange& range, int decimals,
                                  const std::function<void()>& yield = {});

// Batch comparison plan of set A against set B (their combo texts); nothing when either is
// empty. count = size of A + size of B.
PlanWrite WriteBatchComparePlanFile(const QString& path, const QStringList& combosA,
                                    const QStringList& combosB, const QString& parameter);
// Its text (both lines, each ended by CR LF).
QString BatchComparePlanText(const QStringList& combosA, const QStringList& combosB,
                             const QString& parameter);

}  // namespace groups
