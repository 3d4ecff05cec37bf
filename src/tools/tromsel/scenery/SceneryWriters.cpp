/*
 * Hands the selected media to the shared plan writers. Three of the writers convert the summaries
 * through PlanMediaOf, while the batch comparison needs just the combo texts of its two sets. The
 * list order is kept throughout, so the ranking done before shows in what the shared writers
 * receive, and their result goes back to the caller unchanged.
 */
#include "tools/tromsel/scenery/SceneryWriters.h"

namespace scenery {

namespace SceneryWriters_detail {

// One text for each summary, duplicates included, so the lengths of the two lists match the sizes
// of the sets.
QStringList combos(const std::vector<formats::MediaSummaryD>& summaries) {
    QStringList out;
    out.reserve(qsizetype(summaries.size()));
    for (const formats::MediaSummaryD& s : summaries) out << s.Combination;
    return out;
}

}  // namespace SceneryWriters_detail

std::vector<groups::PlanMedia> PlanMediaOf(const std::vector<formats::MediaSummaryD>& summaries) {
    std::vector<groups::PlanMedia> out;
    out.reserve(summaries.size());
    for (const formats::MediaSummaryD& s : summaries) {
        // Only these four fields are filled; the others keep the defaults of PlanMedia.
        groups::PlanMedia p;
        p.author = s.Author;
        p.compact = s.Text;
        p.combo = s.Combination;
        // Taken over as loaded, so the average-hit plan does not work the expectation out again
        // here.
        p.expect = s.Expectation;
        out.push_back(std::move(p));
    }
    return out;
}

groups::PlanWrite WriteSceneryZsm(const std::vector<formats::MediaSummaryD>& summaries, const QString& path,
                                  const QString& rangeText, const QString& headE, const QString& headS) {
    // The line kind is fixed here; the range and head texts pass through unread.
    return groups::WriteSuperMediaFile(path, PlanMediaOf(summaries), groups::ZsmLines::Super, rangeText,
                                       headE, headS);
}

groups::PlanWrite WriteSceneryZcp(const std::vector<formats::MediaSummaryD>& summaries,
                                  const QString& tolerance, const QString& base, const QString& super,
                                  const QString& path, const std::function<void()>& yield) {
    // The yield function goes along so that the shared writer can call it; by default it is empty.
    return groups::WriteComparisonPlanFile(path, PlanMediaOf(summaries), tolerance, base, super, yield);
}

groups::PlanWrite WriteSceneryAveZcp(const std::vector<formats::MediaSummaryD>& summaries,
                                     const groups::AveRange& range, int decimals, const QString& path,
                                     const std::function<void()>& yield) {
    return groups::WriteAverageHitPlanFile(path, PlanMediaOf(summaries), range, decimals, yield);
}

groups::PlanWrite WriteSceneryCyf(const std::vector<formats::MediaSummaryD>& setA,
                                  const std::vector<formats::MediaSummaryD>& setB, const QString& parameter,
                                  const QString& path) {
    // The order of the sets matters: A is the selection and B the set it is compared with.
    return groups::WriteBatchComparePlanFile(path, SceneryWriters_detail::combos(setA),
                                             SceneryWriters_detail::combos(setB), parameter);
}

}  // namespace scenery
