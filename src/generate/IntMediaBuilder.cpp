#include "generate/IntMediaBuilder.h"

#include <algorithm>

#include "filter/cFilter.h"
#include "generate/IntRuns.h"
#include "groups/cMediaGroupA.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbRnd.h"

namespace generate {

IntBuildResult BuildIntMedia(const model::DrawTable& table, int32_t triples, int32_t doubles, int32_t games,
                             const std::vector<int32_t>& fixedMatches, int32_t tries, IntBuildRun& run,
                             model::IntMasks& out, vb::RndGenerator& rnd) {
    const bool filtering = run.filter && run.filter->FilterOK();
    if (tries < 1) tries = 1;
    int32_t sinceYield = 0;
    model::IntMasks drawn{};
    for (int32_t t = 0; t < tries; ++t) {
        for (;;) {
            const bool ok = fixedMatches.empty()
                                ? model::GenIntMediaInto(table, triples, doubles, games, drawn, rnd)
                                : model::GenIntMediaCInto(table, triples, doubles, fixedMatches, drawn, rnd);
            if (!ok) return IntBuildResult::NoDraw;
            ++run.draws;
            if (++sinceYield == 100) {
                sinceYield = 0;
                if (run.yield) run.yield();
            }
            if (!filtering || run.filter->Filter(drawn)) break;
            // A media that failed the filter is never handed out: Esc ends the call empty.
            if (run.stopped()) return IntBuildResult::Stopped;
        }
        out = drawn;
        if (run.keys.insert(MediaKey(drawn))) return IntBuildResult::New;
    }
    return IntBuildResult::Repeat;
}

IntBuildResult BuildIntMedia(int32_t triples, int32_t doubles, int32_t games,
                             const std::vector<int32_t>& fixedMatches, int32_t tries, IntBuildRun& run,
                             model::IntMasks& out) {
    return BuildIntMedia(model::OutcomeTable, triples, doubles, games, fixedMatches, tries, run, out,
                         vb::globalRnd());
}

bool GenUniqueBets(const model::DrawTable& table, int32_t triples, int32_t doubles, int32_t tries,
                   DrawnKeySet& keys, model::IntMasks& out, vb::RndGenerator& rnd) {
    return GenUniqueBets(table, triples, doubles, 14, tries, keys, out, rnd);
}

bool BuildRunOutcomeTable(int32_t basedOn, QString* message) {
    if (basedOn == 2 && !model::coversMatches(model::StakeDistribution)) {
        if (message) *message = QStringLiteral("没有有效的注码分布数据。");
        return false;
    }
    model::OutcomeTable = BuildBasisTable(basedOn);
    if (model::OutcomeTable.empty()) {
        if (message) *message = QStringLiteral("赔率/投票/注码分布数据错误。");
        return false;
    }
    return true;
}

void ResetRunRandom(bool fixedStart) {
    if (fixedStart)
        RestartRandomFixed();
    else
        ReseedRandom();
}

QString ZeroPattern(int64_t total) {
    return QString(QString::number(std::max<int64_t>(total, 0)).size(), QLatin1Char('0'));
}

bool FinishIntGroup(groups::cMediaGroupA& group, const GroupFinish& how, int32_t& runningNumber,
                    const QString& path, QString* error) {
    if (group.Count() == 0) return true;
    group.Sort(0);
    if (how.exclude) group.Exclude();
    group.Rename(how.name, how.authorPrefix, runningNumber, ZeroPattern(how.total));
    QString body = group.MediaText(how.formatCode);
    if (!how.firstLine.isEmpty()) body.prepend(how.firstLine + text::kCrLf);
    if (!text::writeTextAtomic(path, body, error)) return false;
    runningNumber += group.Count();
    return true;
}

}  // namespace generate
