/*
 * Draws random media that a run does not hold yet and supplies the steps around them: building and
 * testing the outcome table, picking a stake slot, and arranging and writing a finished group.
 * BuildIntMedia is the core. Its key set carries the media already drawn together with a memo of
 * the seeds that led to them, so known stretches of the random sequence are skipped instead of
 * drawn again.
 */
#include "generate/IntMediaBuilder.h"

#include <algorithm>

#include "filter/cFilter.h"
#include "generate/IntRuns.h"
#include "groups/cMediaGroupA.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "platform/text/TextFile.h"
#include "platform/turns/Touch.h"
#include "platform/vb/VbRnd.h"

namespace generate {

// One try lasts until a media passes the filter and the screen; rejected draws cost no try. If the
// run already holds that media, the try is spent. Repeat means that all tries went this way, with
// the last media left in out.
IntBuildResult BuildIntMedia(const model::DrawTable& table, int32_t triples, int32_t doubles, int32_t games,
                             const std::vector<int32_t>& fixedMatches, int32_t tries, IntBuildRun& run,
                             model::IntMasks& out, vb::RndGenerator& rnd) {
    const bool filtering = run.filter && run.filter->FilterOK();
    const bool screening = bool(run.screen);
    if (tries < 1) tries = 1;
    int32_t sinceYield = 0;
    model::IntMasks drawn{};
    TryMemo& memo = run.keys.memo();
    // A seed leads to the same media only under the same inputs, so the memo is given them before
    // it is asked for known tries.
    BindTryInputs(memo, table, triples, doubles, games, fixedMatches,
                  filtering ? reinterpret_cast<uintptr_t>(run.filter) : 0, screening ? 1 : 0);
    for (int32_t t = 0; t < tries;) {
        const uint32_t start = rnd.seed();
        TryMemo::Walk w;
        if (memo.walk(start, tries - t, w)) {
            // Tries already made in this run from here on: each gave a media the run holds.
            KeyMasks(w.key, out);
            // Puts the generator where the skipped draws would have left it, so the sequence goes
            // on as if they had been made.
            rnd.setSeed(w.end);
            run.draws += w.draws;
            bool yielded = false;
            // Makes up the yields of the skipped draws: 70 since the last yield plus 250 skipped
            // is 320, which gives three yields and carries 20 on.
            for (int64_t d = sinceYield + w.draws; d >= 100; d -= 100) {
                if (run.yield) run.yield();
                yielded = true;
            }
            sinceYield = int32_t((sinceYield + w.draws) % 100);
            // Esc during those tries ends the call as it would after a failed draw.
            if (yielded && w.draws > w.tries && run.stopped()) return IntBuildResult::Stopped;
            t += w.tries;
            continue;
        }
        uint32_t draws = 0;
        for (;;) {
            const bool ok = fixedMatches.empty()
                                ? model::GenIntMediaInto(table, triples, doubles, games, drawn, rnd)
                                : model::GenIntMediaCInto(table, triples, doubles, fixedMatches, drawn, rnd);
            if (!ok) return IntBuildResult::NoDraw;
            ++run.draws;
            ++draws;
            if (++sinceYield == 100) {
                sinceYield = 0;
                if (run.yield) run.yield();
            }
            if ((!filtering || run.filter->Filter(drawn)) && (!screening || run.screen(drawn))) break;
            // A media that failed the filter or the screen is never handed out: Esc ends the
            // call empty.
            if (run.stopped()) return IntBuildResult::Stopped;
        }
        out = drawn;
        const uint64_t key = MediaKey(drawn);
        // Recorded for a new media too: after the insert below its key is held either way, so the
        // same try made again can only give a repeat.
        memo.record({start, rnd.seed(), key, draws});
        if (run.keys.insert(key)) return IntBuildResult::New;
        ++t;
    }
    return IntBuildResult::Repeat;
}

IntBuildResult BuildIntMedia(int32_t triples, int32_t doubles, int32_t games,
                             const std::vector<int32_t>& fixedMatches, int32_t tries, IntBuildRun& run,
                             model::IntMasks& out) {
    turns::Touch(turns::state::DrawTable);
    return BuildIntMedia(model::OutcomeTable, triples, doubles, games, fixedMatches, tries, run, out,
                         vb::globalRnd());
}

bool GenUniqueBets(const model::DrawTable& table, int32_t triples, int32_t doubles, int32_t tries,
                   DrawnKeySet& keys, model::IntMasks& out, vb::RndGenerator& rnd) {
    return GenUniqueBets(table, triples, doubles, 14, tries, keys, out, rnd);
}

// The stake distribution is tested before the shared table is replaced, so that refusal keeps the
// old table; the later one leaves it empty.
bool BuildRunOutcomeTable(int32_t basedOn, QString* message) {
    if (basedOn == 2 && !model::coversMatches(model::StakeDistribution)) {
        if (message) *message = QStringLiteral("没有有效的注码分布数据。");
        return false;
    }
    turns::Touch(turns::state::DrawTable);
    model::OutcomeTable = BuildBasisTable(basedOn);
    if (model::OutcomeTable.empty()) {
        if (message) *message = QStringLiteral("赔率/投票/注码分布数据错误。");
        return false;
    }
    return true;
}

bool TableCompletesLayout(const model::DrawTable& table, int32_t triples, int32_t doubles) {
    if (table.size() != size_t(model::kDrawTableSize) || triples < 0 || doubles < 0) return false;
    if (int64_t(triples) + doubles > 14) return false;
    uint8_t present[14] = {};
    for (const int16_t tag : table) {
        // A tag is the match, counted from 0, times 16 plus the result: 50 is match 3, result 2.
        // The test below must come before k is used as an index.
        const int k = tag >> 4, o = tag & 15;
        if (tag < 0 || k > 13 || o > 2) return false;
        present[k] = uint8_t(present[k] | (1u << o));
    }
    int32_t two = 0, three = 0;  // matches whose block holds exactly two / all three results
    for (const uint8_t p : present) {
        const int n = (p & 1) + ((p >> 1) & 1) + ((p >> 2) & 1);
        if (n == 2) ++two;
        if (n == 3) ++three;
    }
    // Triples and doubles each need a second result. With ten two-result matches, four
    // three-result ones, 3 triples and 8 doubles, the 11 second results may use up all ten,
    // leaving one match for three triples: refused.
    const int32_t seconds = triples + doubles;
    if (seconds > two + three || triples > three) return false;
    // The second results may go to every two-result match first; the third ones still need
    // `triples` of the chosen matches to hold all three.
    return triples == 0 || seconds - std::min(seconds, two) >= triples;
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

// Renaming comes last so that the running numbers follow the sorted order and media dropped by
// Exclude use none up. The bet-count sort ignores the descending setting.
void ArrangeIntGroup(groups::cMediaGroupA& group, const GroupFinish& how, int32_t runningNumber) {
    if (how.sortKey == GroupFinish::kSortByBetCount)
        group.Sort(0);
    else if (how.sortKey >= 2 && how.sortKey <= 11)
        group.MediaSort(how.sortKey, how.descending ? 1 : 0);
    if (how.exclude) group.Exclude();
    group.Rename(how.name, how.authorPrefix, runningNumber, ZeroPattern(how.total));
}

bool WriteIntGroup(const groups::cMediaGroupA& group, const GroupFinish& how, const QString& path,
                   QString* error) {
    QString body = group.MediaText(how.formatCode);
    if (!how.firstLine.isEmpty()) body.prepend(how.firstLine + text::kCrLf);
    QString why;
    if (text::writeTextAtomic(path, body, &why)) return true;
    if (error) *error = text::failedWriteText(QStringLiteral("无法写入文件"), path, why);
    return false;
}

bool FinishIntGroup(groups::cMediaGroupA& group, const GroupFinish& how, int32_t& runningNumber,
                    const QString& path, QString* error) {
    if (group.Count() == 0) return true;
    ArrangeIntGroup(group, how, runningNumber);
    if (!WriteIntGroup(group, how, path, error)) return false;
    // Advances by what Exclude left: from 1, with 100 media of which 5 were dropped, the next
    // group starts at 96. A failed write returns earlier and leaves the number unchanged.
    runningNumber += group.Count();
    return true;
}

// Slots are equally likely, so a row filling two of four slots comes up about half the time. A
// draw of 0.6 over four slots gives 2.4, thus index 2; an empty pool gives -1.
int32_t DrawPoolSlot(const StakeSlots& pool, vb::RndGenerator& rnd) {
    if (pool.empty()) return -1;
    size_t at = size_t(double(rnd.next()) * double(pool.size()));
    if (at >= pool.size()) at = pool.size() - 1;
    return pool[at];
}

}  // namespace generate
