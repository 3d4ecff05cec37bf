/*
 * Filters the loaded media lines against the bets of a base file, writes one result file per bet
 * and then merges those files. RunCtnFilter checks its input, then for each bet packs the masks,
 * calls CtnFilterBet or CtnFilterBetV and collects the file name. Names carry a count token that
 * writeResult replaces just before writing. MergeResultFiles reads the results back from disk, so
 * it has to run last. Errors raised by one bet or by the merge are held until the end.
 */
#include "tools/select/CorvelFilterCtnEngine.h"

#include <QFileInfo>
#include <QHash>
#include <bit>

#include "formats/MediaLoaders.h"
#include "model/StakeFiles.h"
#include "platform/regexp/VbRegExp.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "tools/batchfilter/BatFilterEngine.h"
#include "util/FileNames.h"
#include "util/TextHelpers.h"

namespace selecttool {

namespace CorvelFilterCtnEngine_detail {

// The leading 0 makes the literal octal, so each digit 1 is one three-bit group with only its
// lowest bit set.
constexpr uint64_t kLowBits = 01111111111111111ULL;  // bit 3k of every match
const QString kCountToken = QStringLiteral("<条数>");

void callYield(const std::function<void()>& f) {
    if (f) f();
}

// Writes the text under the name with its count; raises when it cannot be written.
void writeResult(QString& name, int32_t count, const QString& body) {
    // The name changes before the write, so the caller's string holds the count even when the
    // write raises.
    name.replace(kCountToken, QStringLiteral("(%1)").arg(count));
    QString error;
    if (!text::writeTextAtomic(name, body, &error))
        throw vb::Error{75, QStringLiteral("QuarnelbyCenter.frmCorvelFilterCtn"),
                        text::failedWriteText(QStringLiteral("无法写入文件"), name, error)};
}

}  // namespace CorvelFilterCtnEngine_detail

using namespace CorvelFilterCtnEngine_detail;

// A result code of 0, 1 or 2 becomes a single bit, so code 2 gives mask 4. Any other code gives
// mask 0, which hits nothing and so breaks a run in ContinuousHits.
uint64_t PackBetMasks(const model::Stake& bet) {
    model::MaskItems items{};
    for (int k = 0; k < model::kMatches; ++k) {
        const int32_t o = bet[size_t(k)];
        items[size_t(k)] = (o >= 0 && o <= 2) ? uint8_t(1u << o) : uint8_t(0);
    }
    return batchfilter::PackMediaMasks(items);
}

// Reduces each match to one hit bit, then shortens every run by one per pass; the number of passes
// until nothing is left is the longest run. Hits in groups 0, 1, 2 and 5 give octal 100111, then
// 11, then 1, then 0, so the result is 3.
int32_t ContinuousHits(uint64_t packedMedia, uint64_t packedBet) {
    const uint64_t h = packedMedia & packedBet;
    // The shifts also carry bits of the next group into the upper two bits of each group; the mask
    // drops them.
    uint64_t x = (h | (h >> 1) | (h >> 2)) & kLowBits;
    int32_t n = 0;
    while (x) {
        x &= x >> 3;
        ++n;
    }
    return n;
}

bool GetCtnRange(const QString& text, int32_t& min, int32_t& max) {
    // A fixed pattern goes in front so that the expression for a full condition line fits: "2-5"
    // becomes that pattern followed by ",2,5". A lone "5" lacks the second comma and is refused.
    const QString line = QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3,") +
                         util::TrimBlanks(text).replace(QLatin1Char('-'), QLatin1Char(','));
    regexp::VbRegExp& re = regexp::SharedRegExp();
    re.setPattern(QStringLiteral("^([310\\*\\?]{1,3}(?:-[310\\*\\?]{1,3}){13}),(\\d{1,2}),(\\d{1,2})"));
    re.setMultiLine(false);
    const regexp::VbMatches m = re.Execute(line);
    if (m.isEmpty()) return false;
    min = m[0].SubMatches[1].toInt();
    max = m[0].SubMatches[2].toInt();
    if (min < 0) min = 0;
    // Two digits allow up to 99, but a bet has 14 matches: "2-20" becomes 2..14.
    if (max > 14) max = 14;
    return true;
}

QString CtnBetText(const model::Stake& bet) {
    return model::Stake2StarText(bet).replace(QLatin1Char('*'), QLatin1Char('#'));
}

int32_t CtnFilterBet(const std::vector<batchfilter::MediaTextEntry>& media, uint64_t packedBet, int32_t min,
                     int32_t max, int32_t type, QString& name, const std::function<void()>& yield) {
    QString body;
    int32_t count = 0;
    const bool outside = type == 1;
    for (size_t j = 0; j < media.size(); ++j) {
        const int32_t c = ContinuousHits(media[j].packed, packedBet);
        // Comparing with outside flips the test for removal. With the range 2..5, a run of 6 is
        // not inside, so type 1 keeps the line and type 0 drops it.
        if ((c >= min && c <= max) != outside) {
            body += media[j].Line;
            body += text::kCrLf;
            ++count;
        }
        if ((j + 1) % 729 == 0) callYield(yield);
    }
    writeResult(name, count, body);
    return count;
}

int32_t CtnFilterBetV(const std::vector<batchfilter::MediaTextEntry>& media, uint64_t packedBet, int32_t min,
                      int32_t max, int32_t type, QString& name, const std::function<void()>& yield) {
    const bool outside = type == 1;
    // Runs are kept as positions; the best run's text is built once at the end.
    size_t bestStart = 0, bestLen = 0, curStart = 0, curLen = 0;
    for (size_t j = 0; j < media.size(); ++j) {
        // A bet from PackBetMasks has at most one bit per match, so the bit count is the number of
        // matches hit, consecutive or not.
        const int32_t h = std::popcount(media[j].packed & packedBet);
        if ((h >= min && h <= max) != outside) {
            if (curLen == 0) curStart = j;
            ++curLen;
        } else {
            if (curLen > bestLen) {
                bestStart = curStart;
                bestLen = curLen;
            }
            curLen = 0;
        }
        if ((j + 1) % 729 == 0) callYield(yield);
    }
    if (curLen > bestLen) {
        bestStart = curStart;
        bestLen = curLen;
    }
    QString body;
    for (size_t j = bestStart; j < bestStart + bestLen; ++j) {
        body += media[j].Line;
        body += text::kCrLf;
    }
    writeResult(name, int32_t(bestLen), body);
    return int32_t(bestLen);
}

int32_t MergeResultFiles(const QStringList& files, QString merged, int32_t least, int32_t greatest,
                         const std::function<void()>& yield) {
    if (files.isEmpty() || merged.isEmpty()) return 0;
    QStringList order;
    QHash<QString, int32_t> counts;
    bool any = false;
    int64_t seen = 0;
    for (const QString& f : files) {
        // RunCtnFilter also passes the names of bets whose write failed; a name with no file
        // behind it is skipped.
        if (!QFileInfo(f).isFile()) continue;
        bool ok = true;
        const QString all = text::readText(f, &ok);
        if (!ok)
            throw vb::Error{75, QStringLiteral("QuarnelbyCenter.frmCorvelFilterCtn"),
                            QStringLiteral("无法读取过滤结果文件：") + f};
        // Every occurrence counts, also a second one in the same file: a source line taken
        // twice for every bet occurs more often than there are bets and is left out.
        for (QStringView piece : QStringView(all).split(QLatin1Char('\n'))) {
            // Result lines end in CR LF, so the split at LF leaves a CR behind, and the final line
            // end leaves an empty piece.
            if (piece.endsWith(QLatin1Char('\r'))) piece.chop(1);
            if (piece.isEmpty()) continue;
            any = true;
            // The key must own its characters: the views point into all, which is gone before the
            // counts are used.
            const QString line = piece.toString();
            if (++seen % 729 == 0) callYield(yield);
            auto it = counts.find(line);
            if (it == counts.end()) {
                counts.insert(line, 1);
                order.push_back(line);
            } else {
                ++it.value();
            }
        }
        callYield(yield);
    }
    if (!any) return 0;
    QString body;
    int32_t k = 0;
    for (const QString& line : order) {
        const int32_t c = counts.value(line);
        // With three bets the limits are 1..3: a line kept for two of them has count 2 and is
        // written once.
        if (c >= least && c <= greatest) {
            body += line;
            body += text::kCrLf;
            ++k;
        }
    }
    writeResult(merged, k, body);
    return k;
}

QString RunCtnFilter(const CtnRequest& request, const std::vector<batchfilter::MediaTextEntry>& media,
                     const CtnRunHooks& hooks) {
    if (media.empty()) return QStringLiteral("尚未在主窗口导入媒体数据。");
    const QString outFolder = batchfilter::BatOutputFolder(request.outputText);
    const QString baseFile = util::TrimBlanks(request.baseFile);
    if (baseFile.isEmpty() || !QFileInfo(baseFile).isFile())
        return QStringLiteral("尚未指定基准单注文件，无法过滤。");
    int32_t min = 0, max = 14;
    bool ok = request.vertical ? formats::ParseRange(request.rangeVText, min, max)
                               : GetCtnRange(request.rangeText, min, max);
    if (!ok) return QStringLiteral("过滤条件设置错误，无法过滤。");
    const int32_t type = request.remove ? 1 : 0;
    QString folder, base, ext;
    // Without an imported path, base and ext stay empty; given an output folder, the names then
    // begin with "_" and have no extension.
    if (!request.importedPath.isEmpty()) util::ParseFileName(request.importedPath, folder, base, ext);
    const QString dir = outFolder.isEmpty() ? folder : outFolder;
    // Names without a folder would land wherever the process happens to stand.
    if (dir.isEmpty()) return QStringLiteral("尚未设置输出文件夹，无法过滤。");

    model::StakeLoadReport report;
    const model::cStakeSet bets = model::LoadStakeSet(baseFile, &report);
    if (!report.found || bets.Filename().isEmpty())  // not opened, or a read cut short
        throw vb::Error{75, QStringLiteral("QuarnelbyCenter.frmCorvelFilterCtn"),
                        QStringLiteral("无法读取基准单注文件：") + baseFile};
    const int32_t n = bets.TotalCount();
    if (n <= 0) return QStringLiteral("指定的基准单注文件中，没有有效的单注数据。");

    const QString kind = request.vertical ? QStringLiteral("_纵向_") : QStringLiteral("_");
    if (hooks.start)
        hooks.start(n, request.vertical ? QStringLiteral("媒体纵向连续命中过滤")
                                        : QStringLiteral("媒体连续命中过滤"));
    QStringList results;
    QString firstFailure;
    for (int32_t i = 1; i <= n; ++i) {
        const model::Stake bet = model::cStakeSet::unpack(bets.record(i));
        QString name = dir + base + kind + CtnBetText(bet) + kCountToken + ext;
        try {
            if (request.vertical)
                CtnFilterBetV(media, PackBetMasks(bet), min, max, type, name, hooks.yield);
            else
                CtnFilterBet(media, PackBetMasks(bet), min, max, type, name, hooks.yield);
        } catch (const vb::Error& e) {
            if (firstFailure.isEmpty()) firstFailure = e.description;
        }
        // Pushed after the filter call, because only then does name hold the count instead of the
        // token.
        results.push_back(name);
        if (hooks.progress) hooks.progress(i);
        callYield(hooks.yield);
        // A stop leaves the files written so far in place and returns an empty text without
        // merging.
        if (hooks.stopped && hooks.stopped()) return QString();
    }
    if (hooks.status) hooks.status(QStringLiteral("合并过滤结果 ..."));
    const QString merged = dir + base + kind + QStringLiteral("合并") + kCountToken + ext;
    try {
        MergeResultFiles(results, merged, 1, n, hooks.yield);
    } catch (const vb::Error& e) {
        if (firstFailure.isEmpty()) firstFailure = e.description;
    }
    if (!firstFailure.isEmpty()) return firstFailure;
    return request.vertical ? QStringLiteral("媒体纵向连续命中过滤完毕。")
                            : QStringLiteral("媒体连续命中过滤完毕。");
}

}  // namespace selecttool
