/*
 * Sorts a batch of media files into classes by a key of three counts and writes each class of an
 * accepted size as a comparison plan of paired media. PrepareWenlornJob turns the raw control
 * texts into one WenlornJob, which RunWenlornFiles then hands unchanged to ClassifyFileToZcp for
 * each listed file. There the list is sorted, cut, thinned and grouped in that order, so each step
 * works on what the one before left. One ListedInputs is shared by the whole run, and the failures
 * gathered on the way end in the text of WenlornEndText.
 */
#include "tools/classify/WenlornClassEngine.h"

#include <QFileInfo>
#include <QHash>
#include <exception>

#include "groups/PlanTexts.h"
#include "groups/cMediaGroupA.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "tools/classify/ClassifyCommon.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/RangeTexts.h"
#include "util/TextHelpers.h"
#include "util/cArraySort.h"

namespace classify {

// The key stays unique and reversible while the second and third counts are at most 14: they then
// add at most 14 x 15 + 14 = 224, below the 255 that one unit of the first count is worth. Counts
// 6, 5 and 3 give 1530 + 75 + 3 = 1608.
int32_t ClassKey(const formats::MediaSummaryB& r, int32_t mode) {
    if (mode == 2) return r.Count3 * 255 + r.Count1 * 15 + r.Count0;
    return r.FirstChoices * 255 + r.SecondChoices * 15 + r.ThirdChoices;
}

// Undoes ClassKey: 1608 / 255 is 6, the remainder 78 / 15 is 5, and 1608 % 15 is 3, giving
// "06-05-03". The last count can be taken from the whole key because 255 is itself a multiple of
// 15.
QString ClassKeyText(int32_t key) {
    auto two = [](int32_t n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); };
    return two(key / 255) + QLatin1Char('-') + two((key % 255) / 15) + QLatin1Char('-') + two(key % 15);
}

// The hash only finds the class of a key; the order comes from the vectors, since a QHash has no
// dependable order of its own. Keys 1608, 900, 1608 give the keys {1608, 900} with the members {0,
// 2} and {1}.
ClassGroups GroupByClassKey(const std::vector<formats::MediaSummaryB>& records, int32_t mode) {
    ClassGroups g;
    QHash<int32_t, int32_t> at;
    for (size_t i = 0; i < records.size(); ++i) {
        const int32_t key = ClassKey(records[i], mode);
        auto it = at.find(key);
        if (it == at.end()) {
            // The count is read before the key is appended, so it is the index the new class is
            // about to get.
            at.insert(key, g.count());
            g.keys.push_back(key);
            g.members.push_back({int32_t(i)});
        } else {
            g.members[size_t(*it)].push_back(int32_t(i));
        }
    }
    return g;
}

QString WenlornZcpCredit() { return QStringLiteral("本功能由Ostrel足彩(ostrel.example)为Wenlorn定制开发"); }

// Each record becomes a row "Author|Text" and the builder pairs the rows. The item count is copied
// out inside the callback because the builder lives only there. It is also copied when a step
// fails, so success has to be read from `written`, not from the result.
int64_t WriteClassZcp(const std::vector<formats::MediaSummaryB>& records, const QString& path,
                      const QString& range, const QString& level, const QString& super, bool* written,
                      const std::function<void()>& yield) {
    // Cleared first, so that the early return for an empty list also reports that nothing was
    // written.
    if (written) *written = false;
    if (records.empty()) return 0;
    QStringList rows;
    rows.reserve(qsizetype(records.size()));
    for (const formats::MediaSummaryB& r : records) rows << r.Author + QLatin1Char('|') + r.Text;
    int64_t items = 0;
    const bool ok = groups::WritePlanFile(path, [&](const groups::ZcpPlanBuilder::ByteSink& sink) {
        groups::ZcpPlanBuilder b(sink, groups::ZcpHead{level, super, WenlornZcpCredit()}, yield, 256);
        const bool done = b.pairs(rows, groups::ZcpPairing::All, range) && b.finish();
        items = b.items();
        return done;
    });
    if (written) *written = ok;
    return items;
}

// The order is tied to the cases of WenlornSortValue: entry 0 is key 1, entry 8 is key 9. A name
// that is moved or inserted here needs the same change there.
QStringList WenlornSortKeyNames() {
    return {QStringLiteral("注数"), QStringLiteral("胜局"),     QStringLiteral("平局"),
            QStringLiteral("负局"), QStringLiteral("首选"),     QStringLiteral("次选"),
            QStringLiteral("末选"), QStringLiteral("冷热指数"), QStringLiteral("期望命中")};
}

float WenlornSortValue(const formats::MediaSummaryB& r, int32_t sortKey) {
    switch (sortKey) {
        case 1:
            return float(r.Amount);
        case 2:
            return float(r.Count3);
        case 3:
            return float(r.Count1);
        case 4:
            return float(r.Count0);
        case 5:
            return float(r.FirstChoices);
        case 6:
            return float(r.SecondChoices);
        case 7:
            return float(r.ThirdChoices);
        case 8:
            return r.Degree;
        case 9:
            return r.Expectation;
        default:
            return 0;
    }
}

namespace WenlornClassEngine_detail {

// Copies the records at the 0-based positions in `at`, in the order of `at`, so one helper serves
// both to reorder and to filter. The positions are not checked and must lie within `from`.
std::vector<formats::MediaSummaryB> pick(const std::vector<formats::MediaSummaryB>& from,
                                         const std::vector<int32_t>& at) {
    std::vector<formats::MediaSummaryB> out;
    out.reserve(at.size());
    for (const int32_t i : at) out.push_back(from[size_t(i)]);
    return out;
}

// Two is the floor whatever the range says, because a plan is made of pairs and a single media has
// none. With a range of 3 to 23, classes of 3 and of 23 are both taken.
bool sizeAccepted(const WenlornJob& job, int32_t s) {
    return s >= 2 && s >= job.countMin && s <= job.countMax;
}

}  // namespace WenlornClassEngine_detail

using namespace WenlornClassEngine_detail;

WenlornFileOutcome ClassifyFileToZcp(const QString& path, const WenlornJob& job, int32_t fileIndex,
                                     const std::function<void()>& yield, util::ListedInputs* listed) {
    WenlornFileOutcome out;
    try {
        if (!QFileInfo(path).isFile()) return out;
        std::vector<formats::MediaSummaryB> list = formats::LoadMediaSummariesB(path, true);
        if (list.empty()) return out;
        QString folder, base, ext;
        util::ParseFileName(path, folder, base, ext);
        // Without an output folder the plans go beside the media file. With one, each file gets a
        // numbered subfolder, which keeps apart the plans of files that share a base name.
        QString classFolder = WithSeparator(folder);
        if (!job.outputFolder.isEmpty()) {
            classFolder = WithSeparator(job.outputFolder) + QStringLiteral("对比") +
                          util::PadToTotal(fileIndex, job.fileCount) + QLatin1Char('/');
            util::CreateFolderTree(classFolder);
        }
        // Sort.
        if (job.sortKey >= 1 && job.sortKey <= 9) {
            // The sorter is used as ascending, so a descending sort feeds it negated values.
            // ItemIdx gives 1-based positions, hence the - 1 before they go to pick.
            cArraySort keys;
            for (const formats::MediaSummaryB& r : list) {
                const float v = WenlornSortValue(r, job.sortKey);
                keys.Add(job.descending ? -v : v);
            }
            std::vector<int32_t> order;
            order.reserve(list.size());
            for (int32_t i = 1; i <= keys.Count(); ++i) order.push_back(keys.ItemIdx(i) - 1);
            list = pick(list, order);
        }
        // Select.
        const int32_t n = int32_t(list.size());
        // With from = 11, d = 50 and n = 40, the run would end at 60 and is cut to 40, leaving
        // media 11 to 40. The sum is made in 64 bits so that a huge start cannot overflow. A start
        // beyond the list ends the file without an error, and from = 0 skips the cut.
        const int32_t d = util::SelectCount(job.size, n);
        if (job.from >= 1 && d >= 1) {
            if (job.from > n) return out;
            const int64_t last = std::min<int64_t>(int64_t(job.from) + d - 1, n);
            list = std::vector<formats::MediaSummaryB>(list.begin() + (job.from - 1), list.begin() + last);
        }
        // Discretize.
        if (job.distance != 0) {
            std::vector<model::MaskItems> rows;
            rows.reserve(list.size());
            // A record without items still gets a default row, because `rows`, `skip` and `list`
            // are matched by position.
            for (const formats::MediaSummaryB& r : list) rows.push_back(r.Items.value_or(model::MaskItems{}));
            std::vector<uint8_t> skip(list.size(), 0);
            groups::DisperseMarks(rows, skip, job.distance);
            std::vector<int32_t> kept;
            for (size_t i = 0; i < list.size(); ++i)
                if (!skip[i]) kept.push_back(int32_t(i));
            list = pick(list, kept);
        }
        // Classify.
        const ClassGroups classes = GroupByClassKey(list, job.mode);
        if (classes.count() == 0) return out;
        auto write = [&](const std::vector<formats::MediaSummaryB>& members, const QString& name) {
            bool ok = false;
            WriteClassZcp(members, util::ListedInputs::OutputName(listed, classFolder + name), job.range,
                          job.level, job.super, &ok, yield);
            if (ok)
                ++out.written;
            else
                ++out.failed;
        };
        if (job.onePass) {
            for (int32_t c = 0; c < classes.count(); ++c) {
                const int32_t s = int32_t(classes.members[size_t(c)].size());
                if (!sizeAccepted(job, s)) continue;
                write(pick(list, classes.members[size_t(c)]), base + QLatin1Char('_') +
                                                                  ClassKeyText(classes.keys[size_t(c)]) +
                                                                  QStringLiteral("(%1).zcp").arg(s));
            }
            return out;
        }
        // Only the largest first-pass classes are split further: keep = 4 takes four of seven
        // classes, and all of three. Zero means no limit.
        int32_t limit = job.keep <= classes.count() ? job.keep : classes.count();
        if (job.keep == 0) limit = classes.count();
        cArraySort bySize;
        // Negated sizes bring the largest class to rank 1.
        for (const std::vector<int32_t>& m : classes.members) bySize.Add(-float(m.size()));
        for (int32_t r = 1; r <= limit; ++r) {
            const int32_t c = bySize.ItemIdx(r) - 1;
            const std::vector<formats::MediaSummaryB> first = pick(list, classes.members[size_t(c)]);
            // 3 - mode swaps modes 1 and 2, so the second pass splits by the key the first did not
            // use. The count range is tested on these subclasses only, not on the first-pass
            // class.
            const ClassGroups sub = GroupByClassKey(first, 3 - job.mode);
            for (int32_t k = 0; k < sub.count(); ++k) {
                const int32_t s = int32_t(sub.members[size_t(k)].size());
                if (!sizeAccepted(job, s)) continue;
                // The subclass positions refer to `first`, not to `list`; picking from `list`
                // would write the wrong media.
                write(pick(first, sub.members[size_t(k)]),
                      base + QLatin1Char('_') + ClassKeyText(classes.keys[size_t(c)]) + QLatin1Char('_') +
                          ClassKeyText(sub.keys[size_t(k)]) + QStringLiteral("(%1).zcp").arg(s));
            }
        }
    } catch (...) {
        // The file ends here; the run goes on with the next one and counts this one.
        out.error = true;
    }
    return out;
}

// Each refusal returns at once, so `job` may be half filled and is usable only when nothing is
// returned. The output folder is prepared last, so a refused run creates none.
std::optional<QString> PrepareWenlornJob(const QStringList& files, const WenlornInputs& in, WenlornJob& job) {
    job = {};
    if (files.isEmpty()) return QStringLiteral("尚未添加媒体文件。");
    job.fileCount = int32_t(files.size());
    job.sortKey = in.chkSort && in.sortIndex >= 0 && in.sortIndex < 9 ? in.sortIndex + 1 : 0;
    job.descending = in.descending;
    if (in.chkRange) {
        QString size = util::TrimBlanks(in.size);
        // The percent sign, plain or full-width, is removed only for the numeric test.
        // ParseSelectSize gets the untouched text, where "50%" can still be told from "50".
        size.remove(QLatin1Char('%')).remove(QChar(0xFF05));
        const QString from = util::TrimBlanks(in.from);
        if (!vb::IsNumeric(from) || !vb::IsNumeric(size)) return QStringLiteral("媒体选取区间设置错误。");
        job.from = vb::CLng(*vb::parseNumber(from));
        job.size = util::ParseSelectSize(in.size).value_or(0.0f);
    }
    if (in.chkDisperse) {
        // An index of -1, nothing chosen, becomes 0 and is refused by the test below; index 3
        // becomes distance 4.
        job.distance = in.disperseIndex + 1;
        if (job.distance < 1 || job.distance > 13) return QStringLiteral("离散化类型设置错误。");
    }
    job.onePass = in.onePass;
    job.mode = in.classIndex + 1;
    if (job.mode != 1 && job.mode != 2) return QStringLiteral("分类方式设置错误。");
    // A count range that does not read admits any class; a bound beyond a Long is the
    // overflow, which ends the run before anything is written.
    int32_t lo = 0, hi = 0;
    bool counted = false;
    try {
        counted = util::GetHitsRange(in.chkCountRange ? in.countRange : QString(), lo, hi);
    } catch (const vb::Error& e) {
        return e.description;
    }
    if (counted) {
        job.countMin = lo;
        job.countMax = hi;
    } else {
        job.countMin = 0;
        job.countMax = 999999999;
    }
    const std::optional<double> keep = vb::parseNumber(in.max);
    job.keep = keep ? vb::CLng(*keep) : 4;
    job.range = util::TrimBlanks(in.range);
    job.level = util::TrimBlanks(in.basic);
    job.super = util::TrimBlanks(in.super);
    if (job.range.isEmpty() || job.level.isEmpty() || job.super.isEmpty())
        return QStringLiteral("匹配范围/本级容错/超级容错设置错误。");
    job.outputFolder = PrepareOutputFolder(in.output, true);
    return std::nullopt;
}

// The stop flag is read between files, so a file under way is finished first. `renamed` is
// assigned, not added up, because the shared `listed` keeps the count for the whole run.
WenlornRunTotals RunWenlornFiles(const QStringList& files, const WenlornJob& job, const WenlornRunHooks& h) {
    const int32_t n = int32_t(files.size());
    WenlornRunTotals totals;
    util::ListedInputs listed(files);
    for (int32_t i = 1; i <= n; ++i) {
        if (h.showFile) h.showFile(i, n);
        const WenlornFileOutcome one = ClassifyFileToZcp(files[i - 1], job, i, h.yield, &listed);
        totals.renamed = listed.renamed();
        totals.failedPlans += one.failed;
        if (one.error) ++totals.failedFiles;
        if (h.setProgress) h.setProgress(i);
        if (h.stopped && h.stopped()) break;
        if (h.yield) h.yield();
    }
    return totals;
}

// Two failed plans and one failed file give "批量媒体分类处理完毕，2 个对比文件未能写入，1 个媒体文件处理出错。". One file can
// count in both numbers, when a plan failed before an error ended it.
QString WenlornEndText(const WenlornRunTotals& totals) {
    QStringList faults;
    if (totals.failedPlans > 0) faults << QStringLiteral("%1 个对比文件未能写入").arg(totals.failedPlans);
    if (totals.failedFiles > 0) faults << QStringLiteral("%1 个媒体文件处理出错").arg(totals.failedFiles);
    const QString done = faults.isEmpty() ? QStringLiteral("批量媒体分类处理完毕。")
                                          : QStringLiteral("批量媒体分类处理完毕，") +
                                                faults.join(QStringLiteral("，")) + QStringLiteral("。");
    return util::ListedInputs::WithRenamedNote(done, totals.renamed);
}

}  // namespace classify
