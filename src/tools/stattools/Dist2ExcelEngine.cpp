/*
 * Collects the accepted media files of each chosen issue, turns them into ratio rows and saves
 * them as one workbook. The checks on the media root, the pattern and the file choice are
 * functions of their own, which the classification and merging runs call as well. They report by
 * message text, where an empty text means that the check passed.
 */
#include "tools/stattools/Dist2ExcelEngine.h"

#include <QFileInfo>

#include "formats/MediaLoaders.h"
#include "groups/cMediaGroupA.h"
#include "platform/text/Paths.h"
#include "platform/text/ReadableNames.h"
#include "platform/vb/VbError.h"
#include "tools/stattools/DistRatioWorkbook.h"
#include "util/FolderWalk.h"
#include "util/RangeTexts.h"
#include "util/TextHelpers.h"

namespace stattools {

// A vb::Error from the matching drops the names found so far, so a bad expression gives an empty
// list and not a partial one.
QStringList ListMatchedFiles(const QString& folder, const QString& pattern, const QString& exclusion) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return {};
    QStringList out;
    try {
        for (const QString& f : text::listFolderReadable(folder, text::ListKind::Files))
            if (util::AcceptFileNameEx(QFileInfo(f).fileName(), pattern, exclusion)) out << f;
    } catch (const vb::Error&) {
        return {};
    }
    return out;
}

QString Dist2ExcelPatternFault(const QString& pattern, const QString& exclusion) {
    // A plain name reaches the regular expressions of both (data files and ".*" skip them).
    const QString probe = QStringLiteral("probe.txt");
    // The two expressions are tried one at a time with the other left empty, so the message can
    // name the one at fault. The match result is of no interest; only the error counts.
    try {
        util::AcceptFileNameEx(probe, pattern, QString());
    } catch (const vb::Error&) {
        return QStringLiteral("文件名匹配表达式有误：") + pattern;
    }
    try {
        util::AcceptFileNameEx(probe, QString(), exclusion);
    } catch (const vb::Error&) {
        return QStringLiteral("不包含的表达式有误：") + exclusion;
    }
    return {};
}

QString Dist2ExcelRoot(const QString& typed, QString& message) {
    message.clear();
    QString root = text::normalizeSeparators(util::TrimBlanks(typed));
    if (root.isEmpty()) {
        message = QStringLiteral("尚未设置媒体文件夹。");
        return {};
    }
    if (!QFileInfo(root).isDir()) {
        message = QStringLiteral("媒体文件夹设置错误。");
        return {};
    }
    // Callers append "toto-<issue>" without a separator: "D:/media" becomes "D:/media/", and then
    // "D:/media/toto-24001".
    if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
    return root;
}

QString RunDistWorkbook(const Dist2ExcelInputs& in, const Dist2ExcelHooks& h) {
    QString message;
    const QString root = Dist2ExcelRoot(in.mediaRoot, message);
    if (!message.isEmpty()) return message;
    const QString output = util::TrimBlanks(in.output);
    if (output.isEmpty()) return QStringLiteral("尚未设置输出文件(.xls)。");
    // Asked for only after both paths have passed; an unset callback counts as no issues.
    const std::vector<int32_t> issues = in.issues ? in.issues() : std::vector<int32_t>{};
    if (issues.empty()) return util::NoIssueSetText();
    const QString fault = Dist2ExcelPatternFault(in.pattern, in.exclusion);
    if (!fault.isEmpty()) return fault;

    if (h.startProgress)
        h.startProgress(int32_t(issues.size()), QStringLiteral("批量生成注码分布数据并输出到Excel表格"));
    DistRatioWorkbook book;
    for (size_t t = 0; t < issues.size(); ++t) {
        if (h.progress) h.progress(int32_t(t + 1));
        const QString folder = root + QStringLiteral("toto-") + QString::number(issues[t]);
        {
            // The pattern is used as typed, not put through Dist2ExcelPatternText. The block
            // releases the group before the next issue is loaded; only its row stays in the book.
            const groups::cMediaGroupA group =
                formats::LoadMediaGroupAFiles(ListMatchedFiles(folder, in.pattern, in.exclusion));
            book.Add(DistRatioRowOf(issues[t], group));
        }
        if (h.yield) h.yield();
    }
    QString error;
    // The progress is stopped after saving, before the outcome is looked at, so a failed save ends
    // it too.
    const bool saved = book.Save(output, &error);
    if (h.stopProgress) h.stopProgress();
    return saved ? QStringLiteral("注码分布比例数据生成并输出完毕。") : error;
}

}  // namespace stattools
