/*
 * Turns text files of media and bets into bit patterns, so that matching and comparing come down
 * to a few integer operations for each pair. RunStakeFilter checks its request, loads both files
 * once and passes the same unchanged entries to FilterMediaEntriesByStake for one bet after
 * another. RunMediaDispersion goes file by file through DisperseMediaSetFile, which parses the
 * file once and calls DisperseMediaEntries for each level; that call leaves its marks in the
 * shared entries, so they are cleared between levels. Both runs return their refusals and results
 * as status text, and poll the stop hook only after an output has been dealt with.
 */
#include "tools/batchfilter/SingleBetFilterEngine.h"

#include <QFileInfo>
#include <bit>

#include "formats/MediaLineParser.h"
#include "model/cQuarnelby.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "tools/batchfilter/BatFilterEngine.h"
#include "tools/kit/RunEndText.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/RangeTexts.h"
#include "util/TextHelpers.h"

namespace batchfilter {

namespace SingleBetFilterEngine_detail {

// One bit at the low end of each match's three bits.
constexpr uint64_t kMatchLowBits = 01111111111111111ULL;  // 14 groups of 001

// The bet as bits: result o of match k at bit 3k + o; an open result sets none.
uint64_t packBet(const model::Stake& bet) {
    // Result 1 of match 2, for example, sets bit 3 * 2 + 1 = 7. At most one bit is set for a
    // match, so a popcount after the AND with a packed media counts matches.
    uint64_t b = 0;
    for (int k = 0; k < model::kMatches; ++k)
        if (bet[k] >= 0 && bet[k] <= 2) b |= uint64_t(1) << (3 * k + bet[k]);
    return b;
}

// The number of matches whose masks differ.
inline int maskDifferences(uint64_t a, uint64_t b) {
    // The shifts fold the three bits of a group onto its low bit, so a match counts once however
    // many of its bits differ: 011 against 110 gives 101, which counts as 1. Bits shifted in from
    // the next higher group land only on the upper two bits of a group, and kMatchLowBits removes
    // them.
    const uint64_t x = a ^ b;
    return std::popcount((x | (x >> 1) | (x >> 2)) & kMatchLowBits);
}

// Calling an empty std::function throws, and the hooks and yield callbacks are optional, so they
// are tested here first.
void call(const std::function<void()>& f) {
    if (f) f();
}

void show(const BetRunHooks& h, const QString& text) {
    if (h.status) h.status(text);
}

// Without a stop hook a run goes on to its end.
bool stopped(const BetRunHooks& h) { return h.stopped && h.stopped(); }

// The output folder of the filter: txtOutput's folder when usable, else `fallback`.
QString outputFolderOr(const QString& text, const QString& fallback) {
    // An empty result from BatOutputFolder is what counts as unusable.
    const QString folder = BatOutputFolder(text);
    return folder.isEmpty() ? fallback : folder;
}

}  // namespace SingleBetFilterEngine_detail

using namespace SingleBetFilterEngine_detail;

// The & 7 keeps a mask within its own three bits, so that a stray higher bit cannot spill into the
// next match. The bit order has to agree with packBet, or the AND in the filter would compare
// different results.
uint64_t PackMediaMasks(const model::MaskItems& items) {
    uint64_t p = 0;
    for (int k = 0; k < model::kMatches; ++k) p |= uint64_t(items[k] & 7) << (3 * k);
    return p;
}

// Works on the unpacked masks by table lookup, with the range test guarding the table's first
// index. The filter run counts on the packed form instead, so a change to what counts as a hit has
// to be made in packBet as well.
int32_t SingleBetHits(const model::MaskItems& items, const model::Stake& bet) {
    int32_t hits = 0;
    for (int k = 0; k < model::kMatches; ++k)
        if (bet[k] >= 0 && bet[k] <= 2) hits += model::MaskBits[bet[k]][items[k] & 7];
    return hits;
}

// All or nothing: an exception while reading, parsing or yielding discards the entries collected
// so far, so a caller cannot take a partly loaded set for a whole one. It also means that the
// caller sees a failed load and a file without media alike, as an empty vector.
std::vector<MediaTextEntry> LoadMediaSetEntries(const QString& path, const std::function<void()>& yield) {
    std::vector<MediaTextEntry> out;
    try {
        QString text;
        if (!ReadMediaFileText(path, text)) return out;
        const QStringList lines = BatMediaLines(text);
        out.reserve(size_t(lines.size()));
        for (qsizetype j = 0; j < lines.size(); ++j) {
            const model::cQuarnelby media = formats::ParseMediaTextLine(lines[j]);
            if (media.Amount() > 0) {
                MediaTextEntry e;
                e.Items = media.masks();
                e.Line = lines[j];
                // Packed once here, because each bet and each pairwise comparison later reads only
                // this number.
                e.packed = PackMediaMasks(e.Items);
                out.push_back(std::move(e));
            }
            if (j % 64 == 1) call(yield);
        }
    } catch (...) {
        out.clear();
    }
    return out;
}

// Unlike the media loader this lets a read error through to the caller. Only the order of the
// accepted lines numbers the bets, and RunStakeFilter puts that number into the output name.
model::cStakeSet ReadStakeFile(const QString& path, const std::function<void()>& yield) {
    model::cStakeSet set;
    const QFileInfo info(path);
    // A missing or empty file ends here, before the read that could raise.
    if (path.isEmpty() || !info.isFile() || info.size() == 0) return set;
    QString text;
    ReadMediaFileText(path, text);  // raises when the file cannot be read
    // Only lines ended by CR LF count: the text after the last LF is left out.
    const QStringList lines = BatMediaLines(text.left(text.lastIndexOf(QLatin1Char('\n')) + 1));
    // Without any LF, lastIndexOf gives -1 and left(0) an empty text, so a single unterminated
    // line yields no bet.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto bet = model::Str2Stake(lines[i])) set.AddStake(*bet);
        if (i % 2187 == 1) call(yield);
    }
    return set;
}

// Counts the hits of each entry with one AND and a popcount, and collects the passing lines in
// memory. The file is written only after the last entry, so a yield in between never leaves half
// an output behind.
int32_t FilterMediaEntriesByStake(const std::vector<MediaTextEntry>& entries, const model::Stake& bet,
                                  int32_t min, int32_t max, int32_t outside, const QString& outPath,
                                  const std::function<void()>& yield, util::ListedInputs* listed) {
    const uint64_t b = packBet(bet);
    const bool keepOutside = outside == 1;
    QString buffer;
    int32_t count = 0;
    for (size_t j = 0; j < entries.size(); ++j) {
        const int32_t hits = std::popcount(entries[j].packed & b);
        const bool inside = hits >= min && hits <= max;
        // With outside = 0 the entries inside the range pass, with outside = 1 the others. For the
        // range 6 to 12, an entry with 13 hits is not inside and so passes only when outside is 1.
        if (inside != keepOutside) {
            buffer += entries[j].Line;
            buffer += text::kCrLf;
            ++count;
        }
        if (j % 100 == 99) call(yield);
    }
    if (count > 0) BatWriteFile(outPath, buffer, listed);
    return count;
}

// Expects the Dropped marks to be false on entry, since a marked entry is neither compared nor
// written. File order decides the outcome: the first entry survives, and later ones are measured
// against survivors only. The work grows with the square of the number of entries.
int32_t DisperseMediaEntries(std::vector<MediaTextEntry>& entries, int32_t k, const QString& outPath,
                             const std::function<void()>& yield, util::ListedInputs* listed) {
    // Signed, so that an empty vector gives -1 and not a huge unsigned number.
    const int64_t last = int64_t(entries.size()) - 1;
    if (last < 0) return 0;
    for (int64_t i = 0; i < last; ++i) {
        // A dropped entry must not drop others. At k = 2, if B differs from A in one match it
        // goes; C, one match from B but two from A, stays.
        if (entries[size_t(i)].Dropped) continue;
        const uint64_t base = entries[size_t(i)].packed;
        for (int64_t j = i + 1; j <= last; ++j) {
            MediaTextEntry& e = entries[size_t(j)];
            // Level 1 drops only entries whose masks all equal those of an earlier survivor.
            if (!e.Dropped && maskDifferences(base, e.packed) < k) e.Dropped = true;
        }
        if (i % 243 == 1) call(yield);
    }
    QString buffer;
    int32_t count = 0;
    for (int64_t j = 0; j <= last; ++j) {
        if (!entries[size_t(j)].Dropped) {
            buffer += entries[size_t(j)].Line;
            buffer += text::kCrLf;
            ++count;
        }
        if (j % 729 == 728) call(yield);
    }
    if (count > 0) BatWriteFile(outPath, buffer, listed);
    return count;
}

// A file without media and a stop both return true, so neither is counted as a failure by the
// caller.
bool DisperseMediaSetFile(const QString& path, const std::vector<int32_t>& levels, const QString& outFolder,
                          const BetRunHooks& hooks, util::ListedInputs* listed, QString* error) {
    try {
        QString folder, base, ext;
        util::ParseFileName(path, folder, base, ext);
        std::vector<MediaTextEntry> entries = LoadMediaSetEntries(path, hooks.yield);
        if (entries.empty()) return true;
        for (size_t n = 0; n < levels.size(); ++n) {
            const int32_t k = levels[n];
            show(hooks, QStringLiteral("离散化：%1，N-%2 ...按 ESC 终止。").arg(base).arg(k));
            // Each level starts from the whole file; without the reset, the entries dropped at one
            // level would be missing from the next.
            if (n > 0)
                for (MediaTextEntry& e : entries) e.Dropped = false;
            DisperseMediaEntries(entries, k, outFolder + base + QStringLiteral("_N-%1").arg(k) + ext,
                                 hooks.yield, listed);
            if (stopped(hooks)) return true;
            call(hooks.yield);
        }
    } catch (const vb::Error& e) {
        // The rest of this file is skipped; the run goes on with the next one and counts this one.
        if (error) *error = e.description;
        return false;
    } catch (...) {
        // No text is put into error here, so the caller counts the failure without a reason to
        // show.
        return false;
    }
    return true;
}

bool ParseStakeHitRange(const QString& text, int32_t& min, int32_t& max) {
    try {
        return util::GetIntRange(text, min, max);
    } catch (const vb::Error&) {
        return false;  // a number beyond a Long is as unusable as no number
    }
}

// The checks run from cheap to costly, and each refusal returns before hooks.start, so the
// progress bar appears only once there are bets to work through.
QString RunStakeFilter(const StakeFilterRequest& r, const BetRunHooks& hooks) {
    const int32_t outside = r.outside ? 1 : 0;
    int32_t min = 0, max = 0;
    if (!ParseStakeHitRange(r.hitsText, min, max))
        return QStringLiteral("尚未设置单注匹配范围，或设置的范围无效。");
    const QString mediaPath = util::TrimBlanks(r.mediaPath);
    if (mediaPath.isEmpty() || !QFileInfo(mediaPath).isFile())
        return QStringLiteral("尚未指定媒体集文件，或指定的文件不存在。");
    const QString stakePath = util::TrimBlanks(r.stakePath);
    if (stakePath.isEmpty() || !QFileInfo(stakePath).isFile())
        return QStringLiteral("尚未指定单注集文件，或指定的文件不存在。");
    QString folder, base, ext;
    util::ParseFileName(mediaPath, folder, base, ext);
    // An unusable output text is no refusal here: the results then go beside the media file.
    const QString outFolder = outputFolderOr(r.outputText, folder);

    show(hooks, QStringLiteral("加载媒体数据 ..."));
    const std::vector<MediaTextEntry> entries = LoadMediaSetEntries(mediaPath, hooks.yield);
    if (entries.empty()) return QStringLiteral("指定的媒体集文件中没有媒体数据。");
    show(hooks, QStringLiteral("加载单注数据 ..."));
    const model::cStakeSet bets = ReadStakeFile(stakePath, hooks.yield);
    const int32_t n = bets.StakeCount();
    if (n <= 0) return QStringLiteral("指定的单注集文件中没有投注数据。");

    if (hooks.start) hooks.start(n);
    // One object serves the whole run, so that its closing text can cover the outputs of all bets.
    util::ListedInputs listed(r.listed);
    int32_t files = 0;
    for (int32_t i = 1; i <= n; ++i) {
        show(hooks, QStringLiteral("媒体过滤：%1 Of %2 ...按 ESC 终止。").arg(i).arg(n));
        if (hooks.progress) hooks.progress(i);
        // Bets are numbered from 1, and the same i goes into the file name: bet 3 gives the ending
        // _3 before the extension.
        const model::Stake bet = bets.Stake(i);
        const QString outPath = outFolder + base + QStringLiteral("_%1").arg(i) + ext;
        // A bet that no entry passes writes no file, so the numbers in the output names can have
        // gaps.
        if (FilterMediaEntriesByStake(entries, bet, min, max, outside, outPath, hooks.yield, &listed) > 0)
            ++files;
        call(hooks.yield);
        if (stopped(hooks)) break;
    }
    return listed.doneText(QStringLiteral("媒体过滤完毕，生成过滤结果文件：%1个。").arg(files));
}

// Here an unusable output folder does end the run, unlike in RunStakeFilter. A file that fails is
// only counted, and the loop goes on.
QString RunMediaDispersion(const QStringList& files, const std::array<bool, 13>& levels,
                           const QString& outputText, const BetRunHooks& hooks) {
    if (files.isEmpty()) return QStringLiteral("尚未添加媒体集文件。");
    std::vector<int32_t> list;
    // Box 0 stands for N-1 and box 12 for N-13; the levels are collected in rising order.
    for (int i = 0; i < 13; ++i)
        if (levels[size_t(i)]) list.push_back(i + 1);
    if (list.empty()) return QStringLiteral("尚未勾选离散化类型。");
    const QString outFolder = BatOutputFolder(outputText);
    if (outFolder.isEmpty())
        return QStringLiteral("尚未设置输出文件夹，或文件夹设置错误。") + util::FolderFailureText(outputText);

    if (hooks.start) hooks.start(int32_t(files.size()));
    int32_t failed = 0;
    QString firstError;
    util::ListedInputs listed(files);
    for (qsizetype f = 0; f < files.size(); ++f) {
        if (hooks.progress) hooks.progress(int32_t(f + 1));
        QString error;
        if (!DisperseMediaSetFile(files[f], list, outFolder, hooks, &listed, &error)) {
            ++failed;
            // Keeps the first failure that came with a text; a failure without one leaves the
            // place open for a later file.
            if (firstError.isEmpty()) firstError = error;
        }
        // DisperseMediaSetFile also returns early on a stop without saying so, so the hook has to
        // keep answering true until this loop has asked it too.
        if (stopped(hooks)) break;
        call(hooks.yield);
    }
    return listed.doneText(kit::RunEndText(QStringLiteral("批量离散化完毕。"), failed,
                                           QStringLiteral("个媒体集文件处理出错。"), firstError));
}

}  // namespace batchfilter
