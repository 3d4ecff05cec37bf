/*
 * Counts how often the media of a file list cover each sub-bet code, then lists, selects and
 * exports codes by that count. CoverRun fills the CoverState, CoverRows turns its histogram into
 * rows, BuildCoverSelection turns their check marks into CoverExcluded, and ExportMergedCoverBets
 * obeys those marks, so the calls belong in this order. A new CoverRun clears the marks, and a
 * merged export then leaves nothing out until a selection is built again. MediaCheck stands apart:
 * it compares files with one result and does not use the state.
 */
#include "tools/cover/CoverEngine.h"

#include <cmath>

#include "formats/MediaLoaders.h"
#include "groups/cMediaGroupA.h"
#include "platform/text/TextFile.h"
#include "platform/turns/Touch.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbNumeric.h"
#include "util/FileNames.h"
#include "workset/export/StakeExport.h"

namespace cover {

CoverState& SharedCoverState() {
    // Runs on every access, not only on the one that constructs the state.
    turns::Touch(turns::state::CoverState);
    static CoverState state;
    return state;
}

namespace CoverEngine_detail {

void coverStart(const CoverHooks& h, int32_t n, const QString& caption) {
    if (h.start) h.start(n, caption);
}
void coverProgress(const CoverHooks& h, int32_t v) {
    if (h.progress) h.progress(v);
}
void coverStop(const CoverHooks& h) {
    if (h.stop) h.stop();
}
void coverYield(const CoverHooks& h) {
    if (h.yield) h.yield();
}
bool coverStopped(const CoverHooks& h) { return h.stopped && h.stopped(); }

// The bar's step for a maximum (it moves every hundredth).
int32_t stepOf(int64_t n) { return n >= 100 ? int32_t(n / 100) : 1; }

// The clamp keeps the table index at 14 or below; 14 games give 3^14 = 4,782,969 codes.
int32_t pow3(size_t n) { return model::Pow3[std::min<size_t>(n, 14)]; }

// The export places each code's digits at CoverGames, so these must still be the games the map was
// counted for.
wsexport::BetRecordLayout layoutOf(const CoverState& s) {
    wsexport::BetRecordLayout l;
    l.matches = s.CoverGames;
    l.open = '*';
    return l;
}

// A failure names the file and the reason.
CoverExportResult finish(wsexport::BetRecordWriter& out, const QString& path) {
    CoverExportResult r;
    // Read before the commit so that a failed export reports its writes as well; the second
    // reading below includes any made by the commit.
    r.writes = out.writes();
    if (!out.commit()) {
        r.ok = false;
        r.error = text::failedWriteText(QStringLiteral("导出覆盖集合失败。"), path, out.errorString());
        return r;
    }
    r.writes = out.writes();
    r.written = out.records();
    return r;
}

}  // namespace CoverEngine_detail

namespace ced = CoverEngine_detail;

float CoverFactor(size_t games) { return games == 14 ? 0.91f : 1.3f; }

int64_t CoverPrize(float total, size_t games, int32_t k) {
    // Guards the division; count 0 is shown by the callers as an empty cell or "∞", not as this 0.
    if (k < 1) return 0;
    // The single-precision 1.3 lies slightly below 1.3, and the floor makes that visible: total 10
    // with k = 1 gives 12, not 13.
    return int64_t(std::floor(double(total) * double(CoverFactor(games)) / double(k)));
}

std::vector<int32_t> OpenGamesOf(const std::vector<int32_t>& games) {
    std::vector<int32_t> open;
    for (int32_t m = 0; m < 14; ++m)
        if (std::find(games.begin(), games.end(), m) == games.end()) open.push_back(m);
    return open;
}

bool CoverRun(CoverState& s, const QStringList& files, const std::vector<int32_t>& games, int64_t lineTotal,
              const CoverHooks& h) {
    // This refusal comes before the state is touched, so an earlier analysis is still in place
    // after it. The later false returns leave CoverCountBets empty.
    if (files.isEmpty() || games.empty()) return false;
    s.CoverGames = games;
    s.CoverOpenGames = OpenGamesOf(games);
    const int32_t codes = ced::pow3(games.size());
    s.CoverMap.assign(size_t(codes), 0);
    s.CoverCountBets.clear();
    s.CoverExcluded.clear();
    s.CoverTotalBets = 0;
    int32_t highest = 0;
    // Declared outside the loop, like the highest count, so that both carry on from file to file
    // and the bar runs once over all lines.
    int32_t p = 0;
    const int32_t step = ced::stepOf(lineTotal);

    ced::coverStart(h, int32_t(std::min<int64_t>(lineTotal, INT32_MAX)), QStringLiteral("媒体拆分"));
    bool stopped = false;
    for (const QString& path : files) {
        groups::cMediaGroupA group = formats::LoadMediaGroupA(path);
        group.setProgressHandler([&h](int32_t& v) {
            ced::coverProgress(h, v);
            ced::coverYield(h);
        });
        s.CoverTotalBets += group.MediaCover(games, s.CoverMap, highest, p, step);
        ced::coverYield(h);
        // The handler above yields during a file, but a stop requested there takes effect only
        // when that file is finished.
        if (ced::coverStopped(h)) {
            stopped = true;
            break;
        }
    }
    // Closes the first progress on every path, before the return below or the start of the second
    // one.
    ced::coverStop(h);
    if (stopped || highest <= 0) return false;

    ced::coverStart(h, codes, QStringLiteral("覆盖分析"));
    // Built in a local and moved into the state at the end, so code that runs during a yield does
    // not meet a half-filled histogram. Entry i is the number of codes covered i times, entry 0
    // the uncovered ones, and all entries together add up to the number of codes.
    std::vector<int32_t> counts(size_t(highest) + 1, 0);
    const int32_t barStep = ced::stepOf(codes);
    for (int32_t i = 0; i < codes; ++i) {
        ++counts[size_t(s.CoverMap[size_t(i)])];
        if ((i + 1) % barStep == 0) ced::coverProgress(h, i + 1);
        if (i % 2187 == 1) ced::coverYield(h);
    }
    s.CoverCountBets = std::move(counts);
    return true;
}

std::vector<CoverRow> CoverRows(const CoverState& s, bool checkUncovered, const CoverHooks& h) {
    std::vector<CoverRow> rows;
    if (!s.hasAnalysis()) return rows;
    const int32_t top = s.highest();
    ced::coverStart(h, top + 1, QStringLiteral("显示覆盖列表"));
    for (int32_t k = 0; k <= top; ++k) {
        const int32_t b = s.CoverCountBets[size_t(k)];
        // Counts without bets get no row: a histogram of {5, 0, 3} gives rows for 0 and 2 only. A
        // row's position is therefore not its cover count.
        if (b != 0) {
            CoverRow r;
            r.count = k;
            r.bets = b;
            if (k >= 1) {
                r.checked = true;
                r.prize = QString::number(CoverPrize(s.CoverTotalBets, s.CoverGames.size(), k));
            } else {
                r.checked = checkUncovered;
            }
            rows.push_back(r);
        }
        ced::coverProgress(h, k + 1);
        if ((k + 1) % 16 == 1) ced::coverYield(h);
    }
    ced::coverStop(h);
    return rows;
}

int64_t CheckedBets(const std::vector<CoverRow>& rows) {
    int64_t n = 0;
    for (const CoverRow& r : rows)
        if (r.checked) n += r.bets;
    return n;
}

double RowPrizeValue(const CoverRow& row) {
    const std::optional<double> v = vb::parseNumber(row.prize);
    // One above the 5,000,000 that InCoverRange gives an uncovered sub-bet, so a prize range
    // ending at 5,000,000 does not reach this row.
    return v ? *v : 5000001.0;
}

int32_t BuildCoverSelection(CoverState& s, const std::vector<CoverRow>& rows) {
    // Starting from false means that a count without a row is never excluded. With four entries
    // and rows 0 unchecked, 1 checked and 3 unchecked, the result is {true, false, false, true}
    // and the return value 1.
    s.CoverExcluded.assign(s.CoverCountBets.size(), false);
    int32_t checked = 0;
    for (const CoverRow& r : rows) {
        if (r.checked) {
            ++checked;
        } else if (r.count >= 0 && size_t(r.count) < s.CoverExcluded.size()) {
            s.CoverExcluded[size_t(r.count)] = true;
        }
    }
    return checked;
}

QString CoverFileName(const CoverState& s, const QString& path, int32_t k) {
    QString folder, base, ext;
    util::ParseFileName(path, folder, base, ext);
    // With total 1000, 13 games, k = 7 and 40 bets, "out.txt" becomes "out_7_185(40).txt". The
    // number in brackets counts different codes, so it stays 40 when duplicates are kept and the
    // file holds 280 records.
    const QString prize =
        k >= 1 ? QString::number(CoverPrize(s.CoverTotalBets, s.CoverGames.size(), k)) : QStringLiteral("∞");
    const int32_t bets = k >= 0 && k <= s.highest() ? s.CoverCountBets[size_t(k)] : 0;
    return folder + base + QLatin1Char('_') + QString::number(k) + QLatin1Char('_') + prize +
           QLatin1Char('(') + QString::number(bets) + QLatin1Char(')') + ext;
}

CoverExportResult ExportCoverBets(const CoverState& s, const QString& path, int32_t k, bool keepDuplicates,
                                  const CoverHooks& h, util::ListedInputs* listed) {
    const QString target = util::ListedInputs::OutputName(listed, CoverFileName(s, path, k));
    wsexport::BetRecordWriter out(target, ced::layoutOf(s));
    const int32_t codes = int32_t(s.CoverMap.size());
    for (int32_t i = 0; i < codes && out.ok(); ++i) {
        const int32_t c = s.CoverMap[size_t(i)];
        // With duplicates kept, the number of copies passed is the cover count itself, which is 0
        // for an uncovered code; otherwise it is 1.
        if (c == k) out.add(i, keepDuplicates ? c : 1);
        if ((i + 1) % 2187 == 1) ced::coverYield(h);
    }
    return ced::finish(out, target);
}

CoverExportResult ExportMergedCoverBets(const CoverState& s, const QString& path, bool keepDuplicates,
                                        const CoverHooks& h) {
    const int32_t codes = int32_t(s.CoverMap.size());
    const int32_t step = ced::stepOf(codes);
    ced::coverStart(h, codes, QStringLiteral("导出单注"));
    wsexport::BetRecordWriter out(path, ced::layoutOf(s));
    for (int32_t i = 0; i < codes && out.ok(); ++i) {
        const int32_t c = s.CoverMap[size_t(i)];
        // The size test lets an empty CoverExcluded, as CoverRun leaves it, exclude nothing.
        const bool excluded = c >= 0 && size_t(c) < s.CoverExcluded.size() && s.CoverExcluded[size_t(c)];
        if (!excluded) out.add(i, keepDuplicates ? c : 1);
        const int32_t counter = i + 1;
        if (counter % step == 0) ced::coverProgress(h, counter);
        if (counter % 2187 == 1) ced::coverYield(h);
    }
    // The commit happens while the progress is still open, and the progress is closed whether or
    // not it succeeded.
    CoverExportResult r = ced::finish(out, path);
    ced::coverStop(h);
    return r;
}

int64_t MediaCheck(const QStringList& files, const model::Stake& result, const std::vector<int32_t>& games,
                   int64_t lineTotal, const CoverHooks& h,
                   const std::function<void(int j, const std::optional<int32_t>& hits)>& cell) {
    const int32_t step = ced::stepOf(lineTotal);
    ced::coverStart(h, int32_t(std::min<int64_t>(lineTotal, INT32_MAX)), QStringLiteral("媒体对奖"));
    int32_t p = 0;
    int64_t sum = 0;
    const size_t n = games.size();
    for (int j = 0; j < files.size(); ++j) {
        groups::cMediaGroupA group = formats::LoadMediaGroupA(files[j]);
        group.setProgressHandler([&h](int32_t& v) {
            ced::coverProgress(h, v);
            ced::coverYield(h);
        });
        std::vector<int32_t> d;
        try {
            d = group.Distribute1(result, games, p, step);
        } catch (...) {
            // The check ends here and the error reaches the caller: a sum over the files done so
            // far is no result. The failed file's cell is emptied so no earlier count is left
            // standing in it.
            if (cell) cell(j, std::nullopt);
            ced::coverStop(h);
            throw;
        }
        std::optional<int32_t> hits;
        // The entry at n is the number of media that hit at all n chosen matches; with 14 games or
        // fewer it lies below entries 15 and 16, which are compared here as bounds. If the bounds
        // are reversed the cell stays empty, which differs from 0, where media were counted but
        // none admits the result.
        if (d.size() > 16 && d[15] <= d[16] && n < d.size()) {
            hits = d[n];
            sum += d[n];
        }
        if (cell) cell(j, hits);
        ced::coverYield(h);
        // Checked after the cell is delivered, so the finished file is still shown. Unlike an
        // error, a stop returns the sum of the files done: cells 3, empty and 5 give 8.
        if (ced::coverStopped(h)) break;
    }
    ced::coverStop(h);
    return sum;
}

}  // namespace cover
