#pragma once
// The plan writers of the Tromsel window over its candidates (positions into the working
// set): the super-media file, the comparison plan and the average-hit plan, on the shared
// writers of groups/PlanFiles.h. The media are read at their positions when a writer runs;
// expectations under the current issue.
#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "groups/PlanFiles.h"
#include "tools/tromsel/TromselCandidates.h"

class MediaWorkingSet;

namespace tromsel {

// The ZSM options of the window: the switch chkZsmPara ("ZSM：") and txtZsmPara(0..3), the two
// ranges of a media line and the "E|" and "S|" head lines.
struct ZsmParams {
    bool on = true;
    std::array<QString, 4> para = {QStringLiteral("8-10"), QStringLiteral("7-10"), QStringLiteral("E|0-33"),
                                   QStringLiteral("S|0-14")};
};

// The candidates as plan records, in candidate order.
std::vector<groups::PlanMedia> PlanMediaOf(const MediaWorkingSet& ws, const TromselCandidates& candidates);

// Super lines are on when the switch is on and both trimmed ranges are not empty; then the
// trimmed head texts lead the file (also in plain mode). A media line is the media's source
// in plain mode or with super lines off, else its "Y|" line with range 0 "|" range 1.
groups::PlanWrite WriteTromselZsm(const MediaWorkingSet& ws, const TromselCandidates& candidates,
                                  const QString& path, bool plainMode, const ZsmParams& params);
// Every pair of candidates with the tolerance and the base and super ranges as given.
groups::PlanWrite WriteTromselZcp(const MediaWorkingSet& ws, const TromselCandidates& candidates,
                                  const QString& tolerance, const QString& base, const QString& super,
                                  const QString& path, const std::function<void()>& yield = {});
// The average-hit plan; `decimals` is OptTromselAfterDot.
groups::PlanWrite WriteAveZcp(const MediaWorkingSet& ws, const TromselCandidates& candidates,
                              const groups::AveRange& range, int decimals, const QString& path,
                              const std::function<void()>& yield = {});

}  // namespace tromsel
