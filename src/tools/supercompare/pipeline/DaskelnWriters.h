#pragma once
// The four output writers of the super comparison run, over the set the stages leave:
//
//   WriteZsmFile       super-media file: heading 1 and heading 2 as lines when not empty, then
//                      "Y|" author "|" compact items "|" range 1 "|" range 2 "|保留" per media
//   WritePairZcpFile   comparison plan of every pair (i < j), with the run's own credit item
//   WriteGroupZcpFile  comparison plan of every media of group A with every media of group B
//                      (positions into the set, not deduplicated), with a credit item of its own
//   WriteAveZcpFile    average-hit plan: the bounds (offset mode: lowest expectation + low and
//                      highest + high cut to 0..14, with `decimals` digits; else low and high
//                      as they are), then every media's compact items
//
// Every file is GBK with CR LF, built whole and put in place through a temporary file, so a
// writer that fails leaves no file (and no part of one) and reports why; an empty set (or
// group) writes nothing. `yield` runs after items 1, 257, 513 ... of the two plans and the
// average-hit media.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "groups/PlanFiles.h"
#include "tools/supercompare/pipeline/DaskelnSteps.h"

namespace daskeln {

// The credit items of the two comparison plans (between "|" and ";").
QString PairPlanCredit();
QString GroupPlanCredit();

groups::PlanWrite WriteZsmFile(const MediaSet& set, const QString& path, const QString& range1,
                               const QString& range2, const QString& heading1, const QString& heading2);
groups::PlanWrite WritePairZcpFile(const MediaSet& set, const QString& matchRange, const QString& level,
                                   const QString& super, const QString& path,
                                   const std::function<void()>& yield = {});
groups::PlanWrite WriteGroupZcpFile(const MediaSet& set, const std::vector<int32_t>& groupA,
                                    const std::vector<int32_t>& groupB, const QString& matchRange,
                                    const QString& level, const QString& super, const QString& path,
                                    const std::function<void()>& yield = {});
groups::PlanWrite WriteAveZcpFile(const MediaSet& set, float low, float high, bool offset,
                                  const QString& path, int decimals, const std::function<void()>& yield = {});

}  // namespace daskeln
