/*
 * Runs a two-stage cover. RunComboCover checks the request, calls CoverAndSelect once per
 * combination of k listed files, then once more over the files those calls wrote. Both stages
 * share one CoverState, whose map has a counter per sub-bet code and is zeroed at the start of
 * each step, so only the intermediate files carry results from the first stage to the second. Stop
 * requests are read between files and between steps, not inside the loops over codes.
 */
#include "tools/cover/ComboCover.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "formats/MediaLoaders.h"
#include "groups/cMediaGroupA.h"
#include "model/BetRecords.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "util/Combinations.h"
#include "util/FileNames.h"
#include "util/ListedInputs.h"
#include "util/RangeTexts.h"
#include "workset/export/StakeExport.h"

namespace cover {

namespace ComboCover_detail {

void comboYield(const CoverHooks& h) {
    if (h.yield) h.yield();
}
bool comboStopped(const CoverHooks& h) { return h.stopped && h.stopped(); }

// GetHitsRange, a value beyond a Long counting as unusable.
bool comboRange(const QString& text, int32_t& lo, int32_t& hi) {
    try {
        return util::GetHitsRange(text, lo, hi);
    } catch (const vb::Error&) {
        return false;
    }
}

// Adds the records of a step's file to the map (each record a media of one sub-bet, ended by
// CR LF or a LF alone); false, with the map untouched, when the file is not wholly such records.
bool countRecordFile(const QString& path, const std::vector<int32_t>& games, std::vector<int32_t>& map,
                     int32_t& maxCount, float& total) {
    QFile f(path);
    if (!text::openForReading(f)) return false;
    const QByteArray bytes = f.readAll();
    // Codes are held back until the whole file has been accepted. The caller hands a refused file
    // to the media loader, which would count again anything already added to the map.
    std::vector<int32_t> codes;
    codes.reserve(size_t(bytes.size() / (model::kMatches + 1)));
    bool records = true;
    const int64_t n = model::ForEachBetRecord(
        bytes.constData(), bytes.size(), model::BetRecordEnds::LineEnds, [&](const char* p, int64_t) {
            for (int k = 0; k < model::kMatches; ++k)
                if (p[k] != '3' && p[k] != '1' && p[k] != '0' && p[k] != '*') records = false;
            // The chosen matches form a base-3 number, the first one being the highest digit, with
            // "3", "1" and "0" as digits 0, 1 and 2. For games {0, 2} a record starting "1*0"
            // gives 1 × 3 + 2 = 5. Each game must be below kMatches and the map must have 3^games
            // entries for both indexes to stay in range.
            int32_t code = 0;
            for (const int32_t m : games) {
                const char c = p[m];
                // An open chosen match has no single digit, so such a file is left to the media
                // loader; "*" at the other matches is expected.
                if (c == '*') records = false;
                code = code * 3 + (c == '3' ? 0 : c == '1' ? 1 : 2);
            }
            codes.push_back(code);
        });
    if (n < 0 || !records) return false;
    for (const int32_t c : codes) {
        const int32_t v = ++map[size_t(c)];
        if (v > maxCount) maxCount = v;
    }
    total += float(n);
    return true;
}

}  // namespace ComboCover_detail

namespace ccd = ComboCover_detail;

bool InCoverRange(int32_t coverCount, int32_t gameCount, float total, int mode, int32_t rangeMin,
                  int32_t rangeMax) {
    if (mode == 0) return rangeMin <= coverCount && coverCount <= rangeMax;
    double prize = 5000000.0;
    // Count 0 has no quotient and keeps the fixed prize. With total 1000, 13 games and count 7,
    // 1000 × 1.3 / 7 = 185.7 is floored to 185, so a range of 185 to 200 selects the sub-bet. Both
    // ends of a range belong to it.
    if (coverCount != 0) {
        const double v =
            std::floor(double(total) * double(CoverFactor(size_t(gameCount))) / double(coverCount));
        if (!std::isfinite(v)) return false;
        prize = double(float(v));
    }
    return double(rangeMin) <= prize && prize <= double(rangeMax);
}

// CoverGames is left to the caller; the open matches, the map and the analysis are replaced here.
// A return before the commit has ok true and wroteFile false, so wroteFile, not ok, tells whether
// there is a file to read.
StepResult CoverAndSelect(CoverState& s, const QStringList& paths, const std::vector<int32_t>& games,
                          int mode, int32_t rangeMin, int32_t rangeMax, const QString& outputPath,
                          const CoverHooks& h, bool recordFiles) {
    StepResult r;
    if (paths.isEmpty()) return r;
    const int32_t g = int32_t(games.size());
    s.CoverOpenGames = OpenGamesOf(games);
    const int32_t codes = model::Pow3[std::min(g, 14)];
    s.CoverMap.assign(size_t(codes), 0);
    s.CoverCountBets.clear();
    s.CoverExcluded.clear();
    s.CoverTotalBets = 0;
    int32_t maxCount = 0;
    for (const QString& p : paths) {
        // Both routes add to the same map, maximum and total, so record files and other media
        // files can be mixed in one list.
        if (!recordFiles || !ccd::countRecordFile(p, games, s.CoverMap, maxCount, s.CoverTotalBets)) {
            const groups::cMediaGroupA group = formats::LoadMediaGroupA(p);
            s.CoverTotalBets += group.MediaCover1(games, s.CoverMap, maxCount);
        }
        ccd::comboYield(h);
        // After a stop the map holds the counts of the files done so far, while CoverCountBets
        // stays empty.
        if (ccd::comboStopped(h)) return r;
    }
    if (maxCount <= 0) return r;
    std::vector<int32_t> counts(size_t(maxCount) + 1, 0);
    for (int32_t c = 0; c < codes; ++c) {
        // Entry i is the number of codes covered i times: map values {0, 2, 2} give {1, 0, 2}. The
        // index fits because maxCount is the largest value in the map.
        ++counts[size_t(s.CoverMap[size_t(c)])];
        if (c % 2187 == 1) ccd::comboYield(h);
    }
    s.CoverCountBets = std::move(counts);

    wsexport::BetRecordLayout layout;
    layout.matches = games;
    layout.open = '*';
    wsexport::BetRecordWriter out(outputPath, layout);
    for (int32_t c = 0; c < codes && out.ok(); ++c) {
        // Uncovered codes are tested too, and a selected code is added once whatever its count.
        // The second stage depends on this to count combinations instead of media.
        if (InCoverRange(s.CoverMap[size_t(c)], g, s.CoverTotalBets, mode, rangeMin, rangeMax)) out.add(c);
        if ((c + 1) % 2187 == 1) ccd::comboYield(h);
    }
    // A write error ends the loop above through ok() and is reported here. A selection that
    // matches nothing also reaches the commit and, if that succeeds, counts as a written file with
    // 0 records.
    if (!out.commit()) {
        r.ok = false;
        r.error = out.errorString();
        if (r.error.isEmpty()) r.error = QStringLiteral("写入文件失败。");
        return r;
    }
    r.wroteFile = true;
    r.written = out.records();
    return r;
}

// For "out.txt", positions {0, 4} and n = 12 the name is "out_01,05.txt".
QString ComboStepName(const QString& outputPath, const std::vector<int32_t>& positions, int32_t n) {
    QString folder, base, ext;
    util::ParseFileName(outputPath, folder, base, ext);
    QStringList parts;
    for (const int32_t p : positions) parts << util::PadToTotal(p + 1, n);
    return folder + base + QLatin1Char('_') + parts.join(QLatin1Char(',')) + ext;
}

QStringList ComboModes(int32_t n) {
    QStringList items;
    // The bounds match the check in RunComboCover, which refuses k below 2 and k = n. Three files
    // give only "3 选 2", fewer give an empty list.
    for (int32_t k = 2; k <= n - 1; ++k)
        items << QString::number(n) + QStringLiteral(" 选 ") + QString::number(k);
    return items;
}

ComboResult RunComboCover(CoverState& s, const ComboRequest& q, const CoverHooks& h) {
    ComboResult r;
    if (q.games.empty()) {
        r.status = QStringLiteral("尚未选择场次。");
        return r;
    }
    // Set here because CoverAndSelect does not do it. A run refused by one of the checks below has
    // already changed it.
    s.CoverGames = q.games;
    const int32_t n = int32_t(q.files.size());
    if (n == 0) {
        r.status = QStringLiteral("尚未添加媒体集文件。");
        return r;
    }
    if (q.k < 2 || q.k >= n) {
        r.status = QStringLiteral("尚未选择组合方式，或组合方式设置错误。");
        return r;
    }
    // Every combination is one cover step with a file of its own: a mode with more steps than
    // any run could finish is refused before its table is built.
    const int64_t steps = util::CombinationCount(n, q.k, kMaxComboSteps);
    if (steps > kMaxComboSteps) {
        // The count as a whole number however large (a table this size is never built).
        long double count = 1;
        // Multiplying before dividing keeps every partial result whole, since after round i it is
        // the number of ways to take i from n - k + i. For n = 5, k = 2 the rounds give 4, then 4
        // × 5 / 2 = 10.
        for (int32_t i = 1; i <= q.k; ++i) count = count * (n - q.k + i) / i;
        r.status = QStringLiteral("组合方式“%1 选 %2”共有%3种组合，超过%4种，无法运行，请选择较少的组合。")
                       .arg(n)
                       .arg(q.k)
                       .arg(QString::number(double(std::roundl(count)), 'f', 0))
                       .arg(kMaxComboSteps);
        return r;
    }
    const util::CombTable table = util::ComboTable(n, q.k);
    const QString out = q.output.trimmed();
    if (out.isEmpty()) {
        r.status = QStringLiteral("尚未指定组合覆盖输出文件。");
        return r;
    }
    int32_t min1 = 0, max1 = 0, min2 = 0, max2 = 0;
    if (!ccd::comboRange(q.range1, min1, max1)) {
        r.status = QStringLiteral("尚未设置组合覆盖选取范围，或范围设置错误。");
        return r;
    }
    if (!ccd::comboRange(q.range2, min2, max2)) {
        r.status = QStringLiteral("尚未设置最终覆盖选取范围，或范围设置错误。");
        return r;
    }
    // Nothing creates the output's folder: a run into a folder that is not there is refused
    // before it starts instead of ending with nothing saved.
    if (!QFileInfo(QFileInfo(out).absolutePath()).isDir()) {
        r.status = QStringLiteral("组合覆盖输出文件夹不存在。");
        return r;
    }
    const int32_t combos = table.Count;
    // The extra unit is the final cover: six combinations give a bar of 7.
    if (h.start) h.start(combos + 1, QStringLiteral("媒体组合覆盖"));
    // No intermediate or final file replaces a listed media file.
    util::ListedInputs listed(q.files);
    QStringList names;
    QString failure;
    for (int32_t j = 0; j < combos; ++j) {
        if (h.progress) h.progress(j + 1);
        std::vector<int32_t> positions;
        QStringList paths;
        for (int32_t p = 0; p < q.k; ++p) {
            positions.push_back(table.at(p, j));
            paths << q.files[table.at(p, j)];
        }
        const QString name = listed.outputName(ComboStepName(out, positions, n));
        names << name;
        const StepResult step = CoverAndSelect(s, paths, q.games, q.mode1, min1, max1, name, h);
        if (step.wroteFile) r.intermediate << name;
        // A failed step does not end the run. The first failure is kept for the status text, and
        // the final cover works with the files that were written.
        if (!step.ok && failure.isEmpty()) failure = text::fileAndReason(name, step.error);
        if (ccd::comboStopped(h)) {
            r.stopped = true;
            break;
        }
        ccd::comboYield(h);
    }
    if (!r.stopped) {
        // Only what this run wrote: a file of the same name left by an earlier run is not
        // counted.
        const QString target = listed.outputName(out);
        // Four files taken two at a time make six combinations, so min2 = max2 = 6 keeps only the
        // sub-bets that passed all of them. In prize mode the total is now the number of
        // intermediate records. With no intermediate file the step returns at once and an existing
        // output file stays.
        const StepResult last =
            CoverAndSelect(s, r.intermediate, q.games, q.mode2, min2, max2, target, h, true);
        r.written = last.written;
        if (!last.ok && failure.isEmpty()) failure = text::fileAndReason(target, last.error);
        if (ccd::comboStopped(h)) r.stopped = true;
    }
    if (h.progress) h.progress(combos + 1);
    if (h.stop) h.stop();
    // Removal has to wait until the final step has read these files; it also follows a stop or a
    // failure.
    if (!q.keep)
        for (const QString& name : names)
            if (QFileInfo::exists(name)) QFile::remove(name);
    if (r.stopped) {
        r.status = QStringLiteral("媒体组合覆盖被终止。");
    } else if (!failure.isEmpty()) {
        r.failed = true;
        r.status = QStringLiteral("媒体组合覆盖未能完成，文件无法写入：") + failure;
    } else {
        r.status = listed.doneText(QStringLiteral("媒体组合覆盖完毕，保存单注：") +
                                   QString::number(r.written) + QStringLiteral("注。"));
    }
    return r;
}

}  // namespace cover
