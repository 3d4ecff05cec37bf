/*
 * Sorts the media of each input file into classes and writes the chosen classes as text files.
 * RunClassifyByRange and RunClassifyByMatches check the inputs, then hand a per-file function to
 * runFiles, which drives progress, counts failed files and reports the closing text. The per-file
 * functions load summaries, keep class members as indexes into that list and look up the Source
 * lines when writing. One ListedInputs object goes through all files of a run. A failed write ends
 * its file, not the run.
 */
#include "tools/classify/CorvelClassEngine.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <vector>

#include "formats/MediaListLoaders.h"
#include "formats/MediaLoaders.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "tools/classify/ClassifyCommon.h"
#include "util/FileNames.h"
#include "util/cArraySort.h"
#include "util/cStringBuilder.h"

namespace classify {

namespace CorvelClassEngine_detail {

const QString kCorvelClassSource = QStringLiteral("QuarnelbyCenter.frmCorvelClassified");

struct FileParts {
    QString folder, base, ext;
};

// A given outputFolder is joined to the names as it stands, so it must already end with a
// separator; the input file's own folder gets one here.
FileParts partsOf(const QString& path, const QString& outputFolder) {
    FileParts p;
    util::ParseFileName(path, p.folder, p.base, p.ext);
    p.folder = outputFolder.isEmpty() ? WithSeparator(p.folder) : outputFolder;
    return p;
}

}  // namespace CorvelClassEngine_detail

using namespace CorvelClassEngine_detail;

// Reads 14 bytes and takes a nonzero mask as picked. Nonzero masks at indexes 0, 1 and 4 give
// 01_02_05, and 14 zero masks give an empty key.
QString PickedMatchKey(const uint8_t* masks) {
    QString key;
    for (int m = 0; m < 14; ++m) {
        if (masks[m] == 0) continue;
        if (!key.isEmpty()) key += QLatin1Char('_');
        key += QString::number(m + 1).rightJustified(2, QLatin1Char('0'));
    }
    return key;
}

ClassFileOutcome ClassifyMediaFile(const QString& path, const QString& outputFolder, int32_t min, int32_t max,
                                   bool descending, int32_t start, int32_t size,
                                   const std::function<void()>& yield, util::ListedInputs* listed) {
    ClassFileOutcome r;
    // A missing file is an empty outcome, not a failure, so it does not add to the run's failed
    // count.
    if (!QFileInfo(path).isFile()) return r;
    const FileParts parts = partsOf(path, outputFolder);
    const std::vector<formats::MediaSummary> media = formats::LoadMediaSummaries(path);
    // First-choice counts are 0..14: classes beyond hold no media.
    const int32_t lo = std::max<int32_t>(min, 0), hi = std::min<int32_t>(max, 14);
    std::vector<std::vector<int32_t>> classes(15);
    for (size_t p = 0; p < media.size(); ++p) {
        const int32_t v = media[p].FirstChoices;
        // The 0..14 test guards the index into classes, since min and max are not held to that
        // range here.
        if (v >= min && v <= max && v >= 0 && v <= 14) classes[size_t(v)].push_back(int32_t(p));
        if (yield) yield();
    }
    // The last rank wanted, summed in 64 bits because start and size may each be near the int32
    // limit: start 11 and size 10 give 20. A class with fewer media is skipped whole rather than
    // written short.
    const int64_t needed = int64_t(start) + int64_t(size) - 1;
    for (int32_t v = lo; v <= hi; ++v) {
        const std::vector<int32_t>& members = classes[size_t(v)];
        const int32_t c = int32_t(members.size());
        if (c >= needed && c > 0 && start >= 1 && size >= 1) {
            cArraySortLng keys;
            for (int32_t q = 0; q < c; ++q) {
                // Scaling by c leaves room for q, which stays below c, so keys are unique and ties
                // fall in file order: with c = 200, count 3 at q 7 and 8 gives 607 and 608, and
                // count 4 at q 0 gives 800. Descending turns the first two into 999999393 and
                // 999999392, so q 8 comes first.
                const int32_t k = media[size_t(members[size_t(q)])].ThirdChoices * c + q;
                keys.Add(descending ? 1000000000 - k : k);
            }
            util::cStringBuilder sb;
            for (int32_t rank = start; rank <= start + size - 1; ++rank)
                sb.Append(media[size_t(members[size_t(keys.ItemIdx(rank) - 1)])].Source + text::kCrLf);
            const QString name = parts.folder + parts.base + QLatin1Char('_') +
                                 QString::number(v).rightJustified(2, QLatin1Char('0')) + QLatin1Char('(') +
                                 QString::number(size) + QLatin1Char(')') + parts.ext;
            try {
                WriteTextOrRaise(util::ListedInputs::OutputName(listed, name), sb.ToString(),
                                 kCorvelClassSource);
            } catch (...) {
                r.failed = true;
                return r;
            }
            ++r.written;
        }
        if (yield) yield();
    }
    return r;
}

ClassFileOutcome ClassifyByMatches(const QString& path, const QString& outputFolder,
                                   const std::function<void()>& yield, util::ListedInputs* listed) {
    ClassFileOutcome r;
    if (!QFileInfo(path).isFile()) return r;
    const std::vector<formats::MediaSummary> media = formats::LoadMediaSummaries(path);
    if (media.empty()) return r;
    const FileParts parts = partsOf(path, outputFolder);
    // QHash has no fixed iteration order, so this list keeps the keys by first occurrence and sets
    // the order of writing.
    QStringList order;
    QHash<QString, std::vector<int32_t>> groups;
    for (size_t p = 0; p < media.size(); ++p) {
        const QString key = PickedMatchKey(media[p].Items.data());
        auto it = groups.find(key);
        if (it == groups.end()) {
            order << key;
            it = groups.insert(key, {});
        }
        it->push_back(int32_t(p));
        if (p % 729 == 728 && yield) yield();
    }
    for (const QString& key : order) {
        const std::vector<int32_t>& members = groups[key];
        util::cStringBuilder sb;
        for (const int32_t p : members) sb.Append(media[size_t(p)].Source + text::kCrLf);
        // Media without a picked match have an empty key, which gives a name such as base-(12).
        const QString name = parts.folder + parts.base + QLatin1Char('-') + key + QLatin1Char('(') +
                             QString::number(members.size()) + QLatin1Char(')') + parts.ext;
        try {
            WriteTextOrRaise(util::ListedInputs::OutputName(listed, name), sb.ToString(), kCorvelClassSource);
        } catch (...) {
            r.failed = true;
            return r;
        }
        ++r.written;
        if (yield) yield();
    }
    return r;
}

namespace CorvelClassEngine_detail {

void say(const CorvelClassHooks& h, const QString& t) {
    if (h.status) h.status(t);
}

// The callable gets a path and the shared ListedInputs and returns a ClassFileOutcome. Progress
// counts from 1, and both callers refuse an empty list beforehand.
template <typename One>
void runFiles(const QStringList& files, const QString& caption, const QString& done,
              const CorvelClassHooks& h, One one) {
    const int32_t n = int32_t(files.size());
    if (h.startProgress) h.startProgress(n, caption);
    int32_t failed = 0;
    util::ListedInputs listed(files);
    const text::FirstWriteFailure firstFailure;
    for (int32_t i = 1; i <= n; ++i) {
        if (h.setProgress) h.setProgress(i);
        if (one(files[i - 1], &listed).failed) ++failed;
        if (h.yield) h.yield();
    }
    say(h, listed.doneText(RunEndText(done, failed, firstFailure.text())));
}

}  // namespace CorvelClassEngine_detail

bool RunClassifyByRange(const QStringList& files, const CorvelClassInputs& in, const CorvelClassHooks& h) {
    // The folder is prepared before the checks, so a press refused below may already have made it.
    const QString folder = PrepareOutputFolder(in.output, false);
    int32_t min = 0, max = 0;
    if (!formats::ParseRange(in.range, min, max)) {
        say(h, QStringLiteral("尚未设置首赔范围，或首赔范围设置错误。"));
        return false;
    }
    const std::optional<double> from = vb::parseNumber(in.from), size = vb::parseNumber(in.size);
    // A start or a size below 1 would select nothing: refused here.
    if (!from || !size || vb::CLng(*from) < 1 || vb::CLng(*size) < 1) {
        say(h, QStringLiteral("选取方式设置错误。"));
        return false;
    }
    const int32_t start = vb::CLng(*from), count = vb::CLng(*size);
    if (files.isEmpty()) {
        say(h, QStringLiteral("媒体文件列表为空。"));
        return false;
    }
    runFiles(files, QStringLiteral("媒体定制分类"), QStringLiteral("媒体分类完毕。"), h,
             [&](const QString& path, util::ListedInputs* listed) {
                 return ClassifyMediaFile(path, folder, min, max, in.descending, start, count, h.yield,
                                          listed);
             });
    return true;
}

// Of the inputs this reads just the output folder; range, sort direction, start and size play no
// part.
bool RunClassifyByMatches(const QStringList& files, const CorvelClassInputs& in, const CorvelClassHooks& h) {
    const QString folder = PrepareOutputFolder(in.output, false);
    if (files.isEmpty()) {
        say(h, QStringLiteral("媒体文件列表为空。"));
        return false;
    }
    runFiles(files, QStringLiteral("按媒体所选场次分类"), QStringLiteral("媒体按场次分类完毕。"), h,
             [&](const QString& path, util::ListedInputs* listed) {
                 return ClassifyByMatches(path, folder, h.yield, listed);
             });
    return true;
}

}  // namespace classify
