#pragma once
// The plan writers of the Scenery window over media summaries (formats::MediaSummaryD, in the
// order the selection leaves them), on the shared writers of groups/PlanFiles.h: the
// super-media file (its head texts and range text as the caller passes them, "Y|" lines
// only), the comparison plan, the average-hit plan (the summaries' expectations, computed
// when the set was loaded) and the batch comparison plan of a selection and its subset.
#include <QString>
#include <functional>
#include <vector>

#include "formats/MediaListLoaders.h"
#include "groups/PlanFiles.h"

namespace scenery {

std::vector<groups::PlanMedia> PlanMediaOf(const std::vector<formats::MediaSummaryD>& summaries);

groups::PlanWrite WriteSceneryZsm(const std::vector<formats::MediaSummaryD>& summaries, const QString& path,
                                  const QString& rangeText, const QString& headE, const QString& headS);
groups::PlanWrite WriteSceneryZcp(const std::vector<formats::MediaSummaryD>& summaries,
                                  const QString& tolerance, const QString& base, const QString& super,
                                  const QString& path, const std::function<void()>& yield = {});
groups::PlanWrite WriteSceneryAveZcp(const std::vector<formats::MediaSummaryD>& summaries,
                                     const groups::AveRange& range, int decimals, const QString& path,
                                     const std::function<void()>& yield = {});
// Nothing when either set is empty; count = size of A + size of B.
groups::PlanWrite WriteSceneryCyf(const std::vector<formats::MediaSummaryD>& setA,
                                  const std::vector<formats::MediaSummaryD>& setB, const QString& parameter,
                                  const QString& path);

}  // namespace scenery
