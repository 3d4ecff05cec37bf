/*
 * Works in two steps that meet through files on disk: the first writes media files for each issue,
 * the second reads them back by the same names and puts their ratios into workbooks. prepare fills
 * one ClassifyPlan before either step, and from then on both steps only read it. The
 * classification run names a file by issue and bet count, the merging run by issue and sequence
 * text, so they share the writing and workbook code and differ in the naming they hand over. A
 * step that fails gives back its message as text, which the run returns as its status.
 */
#include "tools/stattools/Dist2ExcelClassify.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "filter/ValueSets.h"
#include "formats/MediaLoaders.h"
#include "groups/cMediaGroupA.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "tools/stattools/DistRatioWorkbook.h"
#include "util/FolderWalk.h"
#include "util/RangeTexts.h"
#include "util/TextHelpers.h"
#include "workset/save/OutputFormats.h"

namespace stattools {

namespace Dist2ExcelClassify_detail {

// Everything a run works with, fixed by its checks.
struct ClassifyPlan {
    // Ends with "/", so "toto-<issue>" can be appended directly.
    QString root;
    QString excelFolder;  // empty: no workbooks (classify)
    // Not empty once prepare has succeeded, be it the user's folder or the temporary one; ends
    // with "/".
    QString mediaFolder;
    // Deletes its folder when the plan is destroyed, so the plan has to outlive the workbook step,
    // which still reads from there.
    std::unique_ptr<QTemporaryDir> temp;  // the run's own media folder, when it needs one
    int32_t code = 0;
    QString extension;
    // Its Keys are the bet counts of the run; prepare refuses an empty set.
    filter::BetCountSet set;
    QString sequence;  // the trimmed sequence text, as the merged files carry it
    std::vector<int32_t> issues;
    QString pattern, exclusion, label;
    QString output;  // the merged workbook
};

// A chosen output folder: trimmed, "/" at its end, made when missing; empty when not chosen.
QString outputFolder(bool on, const QString& typed) {
    QString f = text::normalizeSeparators(util::TrimBlanks(typed));
    // A ticked switch with a blank text counts as not chosen too.
    if (!on || f.isEmpty()) return {};
    if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
    if (!QFileInfo(f).isDir()) util::CreateFolderTree(f);
    return f;
}

// A fresh private folder for the run's media files.
QString MediaTempFolder(ClassifyPlan& p) {
    // Qt replaces the six X with characters that make the name unique, so two runs at once do not
    // share a folder.
    p.temp = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qc_media_temp_XXXXXX"));
    if (!p.temp->isValid()) return {};
    return p.temp->path() + QLatin1Char('/');
}

// The checks of both runs in their order; the message of the first that fails, else empty.
QString prepare(const Dist2ExcelInputs& in, bool merge, ClassifyPlan& p) {
    QString message;
    p.root = Dist2ExcelRoot(in.mediaRoot, message);
    if (!message.isEmpty()) return message;
    if (merge) {
        p.output = util::TrimBlanks(in.output);
        if (p.output.isEmpty()) return QStringLiteral("尚未设置输出文件(.xls)。");
    } else {
        p.excelFolder = outputFolder(in.excelOn, in.excelFolder);
    }
    p.mediaFolder = outputFolder(in.mediaOn, in.mediaFolder);
    // A merging run ends in a workbook in any case, a classification run only when an Excel folder
    // was given. Workbooks need the media files as their input, hence the temporary folder when
    // none was chosen; with neither output there is nothing to do.
    const bool workbooks = merge || !p.excelFolder.isEmpty();
    if (p.mediaFolder.isEmpty()) {
        if (!workbooks) return QStringLiteral("“输出表格”与“输出媒体”，至少需要选择其中一项。");
        p.mediaFolder = MediaTempFolder(p);
        if (p.mediaFolder.isEmpty()) return QStringLiteral("无法建立临时文件夹。");
    }
    const wssave::OutputFormat format =
        wssave::OutputFormatOrFirst(QStringLiteral("frmDist2Excel"), in.format);
    p.code = format.code;
    p.extension = format.extension;
    // Only the merging run puts this text into a file name (MergedMediaFile), so only there are
    // the blanks around it cut off.
    p.sequence = merge ? util::TrimBlanks(in.amount) : in.amount;
    p.set = filter::ParseBetCountSet(p.sequence);
    if (p.set.Count() == 0) return QStringLiteral("未设置媒体注数序列，或注数序列设置错误。");
    // The caller is asked for the issues only after the folder and sequence checks have passed; an
    // unset callback counts as an empty choice.
    p.issues = in.issues ? in.issues() : std::vector<int32_t>{};
    if (p.issues.empty()) return util::NoIssueSetText();
    p.exclusion = in.exclusion;
    p.pattern = Dist2ExcelPatternText(in.pattern);
    p.label = PatternLabel(in.pattern, in.exclusion);
    // The last check: an empty text from it means that the plan is complete and the run may start.
    return Dist2ExcelPatternFault(p.pattern, p.exclusion);
}

// Used for writing and for reading back, so a change of the name reaches both steps. Folder
// "D:/m/", issue 24001, label "全部媒体", amount 64 and extension ".txt" give
// "D:/m/24001-全部媒体-64.txt"; the extension has to bring its own dot.
QString ClassMediaFile(const ClassifyPlan& p, int32_t issue, int32_t amount) {
    return p.mediaFolder + QString::number(issue) + QLatin1Char('-') + p.label + QLatin1Char('-') +
           QString::number(amount) + p.extension;
}

// The sequence is typed text and may hold characters a file name cannot, so it goes through
// safeFileName; the label has been through it already.
QString MergedMediaFile(const ClassifyPlan& p, int32_t issue) {
    return p.mediaFolder + QString::number(issue) + QLatin1Char('-') + p.label + QLatin1Char('-') +
           text::safeFileName(p.sequence) + p.extension;
}

// Writes a media file; the failure's description when it could not be written.
QString writeMediaFile(const QString& path, const QString& lines) {
    QString error;
    if (text::writeTextAtomic(path, lines, &error)) return {};
    return text::failedWriteText(QStringLiteral("文件写入失败"), path, error);
}

// Ends the progress and the label on every way out of a phase.
class ClassifyPhase {
public:
    // Any hook may be unset, so each is tested before its call.
    ClassifyPhase(const Dist2ExcelHooks& h, int32_t max, const QString& caption) : h_(h) {
        if (h_.startProgress) h_.startProgress(max, caption);
        if (h_.labelVisible) h_.labelVisible(true);
    }
    ~ClassifyPhase() {
        if (h_.stopProgress) h_.stopProgress();
        if (h_.labelVisible) h_.labelVisible(false);
    }
    ClassifyPhase(const ClassifyPhase&) = delete;
    ClassifyPhase& operator=(const ClassifyPhase&) = delete;

private:
    // Only a reference: the hooks have to live longer than the phase.
    const Dist2ExcelHooks& h_;
};

// The media step: the files written, or the failure.
QString writeMediaFiles(const ClassifyPlan& p, bool merge, const Dist2ExcelHooks& h, int32_t& written) {
    // Declared first so that the early returns on a failed write also stop the progress and hide
    // the label.
    const ClassifyPhase phase(
        h, int32_t(p.issues.size()),
        merge ? QStringLiteral("加载媒体数据并按注数合并") : QStringLiteral("加载媒体数据并按注数分类"));
    for (size_t t = 0; t < p.issues.size(); ++t) {
        const int32_t issue = p.issues[t];
        if (h.progress) h.progress(int32_t(t + 1));
        if (h.label) h.label(QStringLiteral("加载数据：%1 ...").arg(issue));
        {
            // The group lives in a block of its own, so an issue's media are released before the
            // yield and before the next issue is loaded.
            const groups::cMediaGroupA group = formats::LoadMediaGroupAFiles(ListMatchedFiles(
                p.root + QStringLiteral("toto-") + QString::number(issue), p.pattern, p.exclusion));
            if (group.Count() != 0) {
                if (merge) {
                    // One text for the whole issue. It is empty when nothing was selected; then no
                    // file is written and the issue does not count in written.
                    const QString text = group.Media2Select(p.set.Keys, p.code);
                    if (!text.isEmpty()) {
                        const QString failure = writeMediaFile(MergedMediaFile(p, issue), text);
                        if (!failure.isEmpty()) return failure;
                        ++written;
                    }
                } else {
                    // One text per bet count, so a single issue can add several files to written.
                    // A failed write ends the run at once, and the files written before it stay in
                    // the folder.
                    for (const groups::AmountClass& c : group.Media2Classify(p.set.Keys, p.code)) {
                        if (c.Text.isEmpty()) continue;
                        const QString failure = writeMediaFile(ClassMediaFile(p, issue, c.Amount), c.Text);
                        if (!failure.isEmpty()) return failure;
                        ++written;
                    }
                }
            }
        }
        if (h.yield) h.yield();
    }
    return {};
}

// One workbook from one file per issue.
QString saveWorkbook(const ClassifyPlan& p, const std::function<QString(int32_t issue)>& fileOf,
                     const QString& path, const Dist2ExcelHooks& h, bool progressPerIssue) {
    // Each issue of the plan gets its row, including one for which the media step wrote no file.
    // DistRatioRowOf and Add decide by the media count whether it becomes a block or an entry
    // among the missing issues.
    DistRatioWorkbook book;
    for (size_t t = 0; t < p.issues.size(); ++t) {
        // True for the merging run, whose progress scale is the issues. The classification run
        // counts workbooks on its scale and passes false, else the bar would jump back within each
        // workbook.
        if (progressPerIssue && h.progress) h.progress(int32_t(t + 1));
        book.Add(DistRatioRowOf(p.issues[t], formats::LoadMediaGroupA(fileOf(p.issues[t]))));
        if (h.yield) h.yield();
    }
    QString error;
    return book.Save(path, &error) ? QString() : error;
}

}  // namespace Dist2ExcelClassify_detail

using namespace Dist2ExcelClassify_detail;

// The separators become regular expression alternatives, so "A、B;C" turns into "A|B|C" and accepts
// a name in which one of the three matches.
QString Dist2ExcelPatternText(const QString& typed) {
    QString t = typed;
    for (const QString& sep : {QStringLiteral("、"), QStringLiteral(";"), QStringLiteral("；"),
                               QStringLiteral("，"), QStringLiteral(",")})
        t.replace(sep, QStringLiteral("|"));
    return t.isEmpty() ? QStringLiteral(".*") : t;
}

// Typed "A;B" with the exclusion "C|D" gives "A,B不包含C,D" before safeFileName. The copies are
// needed because QString::replace changes the string it is called on.
QString PatternLabel(const QString& typed, const QString& exclusion) {
    QString label = typed.isEmpty() || typed == QLatin1String(".*")
                        ? QStringLiteral("全部媒体")
                        : QString(Dist2ExcelPatternText(typed)).replace(QLatin1Char('|'), QLatin1Char(','));
    if (!exclusion.isEmpty())
        label += QStringLiteral("不包含") + QString(exclusion).replace(QLatin1Char('|'), QLatin1Char(','));
    return text::safeFileName(label);
}

// The upper end is 3 to the 14th power: 14 matches with three outcomes each.
QString AllBetCountsText() { return QStringLiteral("1-4782969"); }

QString RunClassifyByBetCount(const Dist2ExcelInputs& in, const Dist2ExcelHooks& h) {
    ClassifyPlan p;
    if (const QString m = prepare(in, false, p); !m.isEmpty()) return m;
    int32_t written = 0;
    if (const QString failure = writeMediaFiles(p, false, h, written); !failure.isEmpty()) return failure;
    if (written == 0) return QStringLiteral("未搜索到有效的媒体数据。");
    // Without an Excel folder the media files are themselves the result, and the run ends here.
    if (p.excelFolder.isEmpty()) return QStringLiteral("足彩媒体数据分类并保存完毕。");
    {
        // The first phase ended inside writeMediaFiles, so this one starts the progress afresh,
        // with one step per bet count.
        const ClassifyPhase phase(h, p.set.Count(), QStringLiteral("批量生成注码分布数据并输出到Excel表格"));
        for (int32_t w = 0; w < p.set.Count(); ++w) {
            const int32_t n = p.set.Keys[size_t(w)];
            if (h.progress) h.progress(w + 1);
            if (h.label) h.label(QStringLiteral("批量生成：%1注 ...").arg(n));
            // The file lookup binds the bet count n, so each workbook reads only the files of its
            // own count.
            const QString failure = saveWorkbook(
                p, [&p, n](int32_t issue) { return ClassMediaFile(p, issue, n); },
                p.excelFolder + p.label + QLatin1Char('-') + QString::number(n) + QStringLiteral(".xlsx"), h,
                false);
            if (!failure.isEmpty()) return failure;
            if (h.yield) h.yield();
        }
    }
    return QStringLiteral("注码分布比例数据生成并输出完毕。");
}

QString RunMergeByBetCount(const Dist2ExcelInputs& in, const Dist2ExcelHooks& h) {
    ClassifyPlan p;
    if (const QString m = prepare(in, true, p); !m.isEmpty()) return m;
    int32_t written = 0;
    if (const QString failure = writeMediaFiles(p, true, h, written); !failure.isEmpty()) return failure;
    // No file from any issue means there is nothing to read back, so no workbook is made.
    if (written == 0) return QStringLiteral("未搜索到有效的媒体数据。");
    {
        const ClassifyPhase phase(h, int32_t(p.issues.size()),
                                  QStringLiteral("批量生成注码分布数据并输出到Excel表格"));
        // Progress goes by issue here, matching the maximum given to the phase above.
        const QString failure = saveWorkbook(
            p, [&p](int32_t issue) { return MergedMediaFile(p, issue); }, p.output, h, true);
        if (!failure.isEmpty()) return failure;
    }
    return QStringLiteral("注码分布比例数据生成并输出完毕。");
}

}  // namespace stattools
