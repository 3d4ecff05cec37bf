/*
 * Joins single bets two at a time into multiple bets, match by match, and streams the results to a
 * file. A set is loaded into memory first; it is then merged with itself, as neighbours in
 * sequence or as pairs, into super-media lines, or crossed with a second set into bare lines. The
 * batch run repeats the self-merge per input and gathers counts and the first error. Output goes
 * through an atomic writer whose commit decides whether a file counts as written.
 */
#include "tools/convert/CorvelMergeEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <new>

#include "formats/MediaLineParser.h"
#include "groups/PlanTexts.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "util/CrLfLines.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/ListedInputs.h"

namespace convert {

namespace CorvelMergeEngine_detail {

// A line of exactly 14 of "3", "1", "0", "#", "*", "?" is a single bet to the media parser;
// read it directly. False when the line is of another form.
bool mergeBareBet(QStringView line, model::LiteStake& out, bool& picked) {
    // The length test comes first because the loop reads exactly this many characters. On a false
    // return `out` may be partly filled and must not be used.
    if (line.size() != model::kMatches) return false;
    picked = false;
    for (int m = 0; m < model::kMatches; ++m) {
        switch (line[m].unicode()) {
            case u'3':
                out[size_t(m)] = 0;
                break;
            case u'1':
                out[size_t(m)] = 1;
                break;
            case u'0':
                out[size_t(m)] = 2;
                break;
            case u'#':
            case u'*':
            case u'?':
                out[size_t(m)] = 3;
                // Continues the match loop, skipping the line that sets `picked`. A line of
                // fourteen "#" is therefore recognized but reported as holding no choice, and the
                // loader drops it.
                continue;
            default:
                return false;
        }
        picked = true;
    }
    return true;
}

// "Y|佚名|" and "|0-14|0-14|保留" as bytes, taken from the super-media line itself.
struct SuperLineParts {
    QByteArray prefix, suffix;
};
const SuperLineParts& superLineParts() {
    // Built once on first use, so the GBK conversion is not repeated for each output line. The
    // control character stands where the bet goes and is cut out again.
    static const SuperLineParts parts = [] {
        const QString mark(QChar(1));
        const QString line =
            groups::SuperMediaLine(QStringLiteral("佚名"), mark, QStringLiteral("0-14|0-14"));
        const qsizetype at = line.indexOf(mark);
        return SuperLineParts{text::toGbk(line.left(at)), text::toGbk(line.mid(at + 1))};
    }();
    return parts;
}

QString mergeOutputPath(const QString& input, const QString& folder, const QString& tag, int64_t lines) {
    QString inFolder, base, ext;
    util::ParseFileName(input, inFolder, base, ext);
    // The folder is joined as it stands, so it must already end with a separator.
    const QString dir = folder.isEmpty() ? inFolder : folder;
    return dir + base + tag + QLatin1Char('(') + QString::number(lines) + QStringLiteral(").zsm");
}

MergeFileResult writeMergeFile(const QString& path, const QString& folder, const QString& tag,
                               bool sequential, const std::function<void()>& yield,
                               const util::ListedInputs* listed) {
    MergeFileResult r;
    const QString input = util::FindExistingFile(path);
    // A missing input, like a set of fewer than two bets below, returns the result as constructed,
    // without an error text.
    if (input.isEmpty()) return r;
    try {
        bool readOk = true;
        const model::cStakeLite set = LoadLiteSet(input, yield, &readOk);
        if (!readOk) {
            r.end = MergeFileResult::End::Failed;
            r.error = QStringLiteral("无法读取文件：") + path;
            return r;
        }
        if (set.StakeCount() < 2) return r;
        // The count is part of the file name, so it has to be known before the first line is
        // written. Five bets in sequence give four lines.
        const int64_t lines = sequential ? int64_t(set.StakeCount()) - 1 : set.PairCount();
        r.path = mergeOutputPath(path, folder, tag, lines);
        if (listed) r.path = listed->avoid(r.path, &r.renamed);
        text::AtomicFileWriter out(r.path);
        const SuperLineParts& parts = superLineParts();
        int64_t done = 0;
        {
            CompactLineWriter lines(out);
            auto write = [&](const model::MaskItems& masks) {
                lines.putBytes(parts.prefix);
                lines.putMasks(masks);
                lines.putBytes(parts.suffix);
                lines.endLine();
                ++done;
                // Sequential merging yields at 728, 1457 and so on, pair merging at multiples of
                // 1024.
                if (yield && (sequential ? done % 729 == 728 : done % 1024 == 0)) yield();
                return out.ok();
            };
            if (sequential)
                set.ForEachMergedSequPair(write);
            else
                set.ForEachMergedPair(write);
        }
        if (!out.commit()) {
            r.end = MergeFileResult::End::Failed;
            r.error = text::failedWriteText(QStringLiteral("无法写入文件"), r.path, out.errorString());
            return r;
        }
        r.end = MergeFileResult::End::Written;
        r.lines = done;
    } catch (const std::bad_alloc&) {
        r.end = MergeFileResult::End::Failed;
        r.error = QStringLiteral("内存不足，无法合并：") + path;
    }
    return r;
}

}  // namespace CorvelMergeEngine_detail

using namespace CorvelMergeEngine_detail;

model::cStakeLite LoadLiteSet(const QString& path, const std::function<void()>& yield, bool* readOk) {
    model::cStakeLite set;
    // Stays true for a missing file as well; only a file that exists but cannot be read clears it.
    // Callers that care about the difference check for existence themselves.
    if (readOk) *readOk = true;
    const QString file = util::FindExistingFile(path);
    if (file.isEmpty()) return set;
    bool ok = false;
    const QString all = text::readText(file, &ok);
    if (!ok) {
        if (readOk) *readOk = false;
        return set;
    }
    int64_t index = 0;
    // Can be shared by all lines because a recognized line overwrites every match.
    model::LiteStake bet{};
    util::ForEachCrLfLine(QStringView(all), [&](QStringView line) {
        bool picked = false;
        if (mergeBareBet(line, bet, picked)) {
            if (picked) set.AddLiteStake(bet);
        } else {
            // Any other form goes through the media parser and is expanded to its single bets; a
            // line worth no bets adds nothing.
            const model::cQuarnelby q = formats::ParseMediaTextLine(line.toString());
            if (q.Amount() > 0)
                q.forEachStake([&set](const uint8_t* o) {
                    model::LiteStake s;
                    std::copy(o, o + model::kMatches, s.begin());
                    set.AddLiteStake(s);
                });
        }
        // With the index counted from 0 this fires at 1, 730, 1459, so a one-line file does not
        // yield.
        if (yield && index % 729 == 1) yield();
        ++index;
    });
    return set;
}

QString CombinePairText(const model::LiteStake& a, const model::LiteStake& b) {
    // Indexed by mask, where bit 1 is "3", bit 2 is "1" and bit 4 is "0". Mask 5 gives "(30)", and
    // an empty mask gives "#".
    static const char* const texts[8] = {"#", "3", "1", "(31)", "0", "(30)", "(10)", "(310)"};
    QString out;
    for (const model::ResultMask m : model::cStakeLite::MergeStakes(a, b)) out += QLatin1String(texts[m & 7]);
    return out;
}

QString CombinePairText(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
    model::LiteStake x{}, y{};
    for (int m = 0; m < model::kMatches; ++m) {
        // Missing entries count as open (3) and entries past the last match are ignored.
        const int32_t va = m < int(a.size()) ? a[size_t(m)] : 3;
        const int32_t vb = m < int(b.size()) ? b[size_t(m)] : 3;
        // The range is checked before narrowing; 256 cast first would become 0 and pass for a "3".
        x[size_t(m)] = uint8_t(va >= 0 && va <= 2 ? va : 3);
        y[size_t(m)] = uint8_t(vb >= 0 && vb <= 2 ? vb : 3);
    }
    return CombinePairText(x, y);
}

MergeFileResult WritePairMerge(const QString& path, const QString& folder, const std::function<void()>& yield,
                               const util::ListedInputs* listed) {
    return writeMergeFile(path, folder, QStringLiteral("_复式"), false, yield, listed);
}

// The differing tags keep both merges of one input apart even when their line counts agree.
MergeFileResult WriteSequMerge(const QString& path, const QString& folder, const std::function<void()>& yield,
                               const util::ListedInputs* listed) {
    return writeMergeFile(path, folder, QStringLiteral("_顺序合并复式"), true, yield, listed);
}

MergeRunResult RunSetMerge(const QStringList& files, const QString& folder, bool sequential,
                           const MergeRunHooks& hooks) {
    MergeRunResult r;
    if (hooks.start) hooks.start(int32_t(files.size()));
    // Built from the whole list before the loop, so output names can be checked against inputs
    // whose turn is still to come.
    const util::ListedInputs listed(files);
    for (const QString& f : files) {
        // Tested between files only: a file already begun is finished, and those not reached are
        // not counted.
        if (hooks.stopped && hooks.stopped()) break;
        const MergeFileResult one = sequential ? WriteSequMerge(f, folder, hooks.yield, &listed)
                                               : WritePairMerge(f, folder, hooks.yield, &listed);
        if (one.end == MergeFileResult::End::Written) {
            ++r.written;
            if (one.renamed) ++r.renamed;
        }
        if (one.end == MergeFileResult::End::Failed) {
            if (r.failed++ == 0) r.firstError = one.error;
        }
        // Counts skipped inputs too, so it can exceed written plus failed.
        ++r.files;
        if (hooks.yield) hooks.yield();
        if (hooks.progress) hooks.progress(r.files);
    }
    return r;
}

QString MergeRunStatus(const MergeRunResult& r, bool sequential) {
    const QString what = sequential ? QStringLiteral("单注集批量顺序合并") : QStringLiteral("单注集批量合并");
    // The note on renamed files appears only when nothing failed.
    if (r.failed == 0) return util::ListedInputs::WithRenamedNote(what + QStringLiteral("完毕。"), r.renamed);
    return what + QStringLiteral("出错：") + QString::number(r.failed) + QStringLiteral("个文件未能合并。") +
           r.firstError;
}

CombineResult CombineSetFiles(const QString& first, const QString& second, const QString& outPath,
                              const std::function<void()>& yield) {
    CombineResult r;
    if (util::FindExistingFile(first).isEmpty() || util::FindExistingFile(second).isEmpty()) return r;
    bool okA = true, okB = true;
    const model::cStakeLite a = LoadLiteSet(first, yield, &okA);
    const model::cStakeLite b = LoadLiteSet(second, yield, &okB);
    if (!okA || !okB) {
        r.ok = false;
        // When both files are unreadable, the first is named.
        r.error = QStringLiteral("无法读取文件：") + (okA ? second : first);
        return r;
    }
    // Widened before multiplying: two sets of 100000 bets give 10^10 lines, beyond 32 bits.
    const int64_t n = int64_t(a.StakeCount()) * int64_t(b.StakeCount());
    // Returning before the writer is opened means an empty set does not produce an empty file.
    if (n == 0) return r;
    text::AtomicFileWriter out(text::normalizeSeparators(outPath));
    {
        CompactLineWriter lines(out);
        // The writer's state is tested once per bet of the first set, so after a failure at most
        // one pass over the second set is wasted.
        for (int32_t i = 1; i <= a.StakeCount() && out.ok(); ++i) {
            const model::LiteStake& x = a.at(i);
            for (int32_t j = 1; j <= b.StakeCount(); ++j) {
                lines.putMasks(model::cStakeLite::MergeStakes(x, b.at(j)));
                lines.endLine();
            }
            if (yield) yield();
        }
    }
    if (!out.commit()) {
        r.ok = false;
        r.error = text::failedWriteText(QStringLiteral("无法写入文件"), outPath, out.errorString());
        return r;
    }
    // Set only after the commit, so a failed run does not report lines.
    r.count = n;
    return r;
}

}  // namespace convert
