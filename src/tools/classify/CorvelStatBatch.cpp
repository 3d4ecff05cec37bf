/*
 * Produces one text report per media file, setting the file's counterpart for each chosen issue
 * against that issue's result. DistBatchFile drives the work: BatchCompareText switches the
 * current issue, asks SearchFile for the matching path, loads the media and hands their hits to a
 * kernel of CorvelStatEngine; the finished text is then written under the name from
 * BatchCompareFileName. The folder listings in the setup are shared state that grows as searches
 * run, so a file added to an already listed folder is not found by the pattern search.
 */
#include "tools/classify/CorvelStatBatch.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <exception>

#include "formats/MediaLoaders.h"
#include "groups/cMediaGroupA.h"
#include "model/IssueTable.h"
#include "platform/text/Paths.h"
#include "platform/text/ReadableNames.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbNumeric.h"
#include "tools/classify/ClassifyCommon.h"
#include "tools/classify/CorvelStatEngine.h"
#include "tools/kit/IssueScope.h"
#include "tools/kit/RunEndText.h"
#include "util/FileNames.h"
#include "util/ListedInputs.h"

namespace classify {

namespace CorvelStatBatch_detail {

// For kind 0 v must be a fraction, since percentage formatting multiplies by a hundred: 0.25 with
// two decimals reads 25.00%. The other kinds are pair counts and ignore decimals.
QString valueText(double v, int32_t kind, int32_t decimals) {
    if (kind == 0) return vb::FormatPercent(v, decimals);
    return vb::numberToString(v);
}

// The files of a folder, in listing order (names that are not text through their readable
// names).
QStringList filesIn(const QString& dir) { return text::listFolderReadable(dir, text::ListKind::Files); }

}  // namespace CorvelStatBatch_detail

using namespace CorvelStatBatch_detail;

QString SearchFile(const QString& fileName, int32_t issue, bool force, FolderListings* listings) {
    static const QRegularExpression issueNumber(QStringLiteral("20\\d{5}"));
    QString candidate = fileName;
    // Folder names change along with the file name: for issue 2023045, "2023001/a2023001(9).txt"
    // becomes "2023045/a2023045(9).txt".
    candidate.replace(issueNumber, QString::number(issue));
    if (QFileInfo(text::normalizeSeparators(candidate)).isFile()) return candidate;
    static const QRegularExpression ending(QStringLiteral("\\.(txt|zsm|mt)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = ending.match(fileName);
    if (!m.hasMatch()) return candidate;
    const QString ext = m.captured(0);
    // The ending was matched in fileName but can be cut from candidate by length, because the
    // replacement touches digits alone and none of the three endings holds a digit.
    QString stem = candidate.left(candidate.size() - ext.size());
    static const QRegularExpression count(QStringLiteral("\\(\\d+?\\)$"));
    // "a2023045(9)" is cut to "a2023045", so a file of that issue with another count, such as
    // "a2023045(120).txt", can match.
    stem.remove(count);
    const int sep = util::LastSeparator(stem);
    const QString folder = sep >= 0 ? stem.left(sep + 1) : QString();
    const QString namePart = stem.mid(sep + 1);
    // The name and ending are escaped so that brackets, dots and plus signs in them match
    // literally; the free part between them takes in a count or any other suffix.
    const QRegularExpression wanted(QLatin1Char('^') + QRegularExpression::escape(namePart) +
                                        QStringLiteral(".*") + QRegularExpression::escape(ext) +
                                        QLatin1Char('$'),
                                    QRegularExpression::CaseInsensitiveOption);
    const QString dir = folder.isEmpty() ? QStringLiteral(".") : text::normalizeSeparators(folder);
    FolderListings own;
    FolderListings& kept = listings ? *listings : own;
    auto at = kept.find(dir);
    if (at == kept.end()) at = kept.insert(dir, filesIn(dir));
    for (const QString& listed : *at) {
        const QString name = QFileInfo(listed).fileName();  // a readable name shows the entry's name
        if (!wanted.match(name).hasMatch()) continue;
        // An entry whose shown path equals itself is returned under the folder as the caller
        // spelled it; for any other entry the listed path is returned whole.
        return text::shownPath(listed) == listed ? folder + name : listed;
    }
    return force ? candidate : QString();
}

QString BatchKindName(int32_t kind, bool signedFamily) {
    static const char* const absolute[] = {"两两对比", "顺序对比A", "顺序对比B"};
    static const char* const signedNames[] = {"两两差", "顺序差A", "顺序差B"};
    if (kind < 0 || kind > 2) return {};
    return QString::fromUtf8(signedFamily ? signedNames[kind] : absolute[kind]);
}

QString BatchCompareText(const QString& path, const BatchCompareSetup& setup,
                         const std::function<void()>& yield) {
    kit::IssueScope scope;
    double min = 10000000, max = 0;
    QString out = QStringLiteral("期号\t") + setup.valuesText + QStringLiteral("\r\n\r\n");
    for (const int32_t issue : setup.issues) {
        // An issue gets no row when it cannot be switched to, has no record with 14 results, or
        // its file yields no media. Such an issue leaves min and max alone and does not reach
        // yield.
        if (!scope.Switch(issue)) continue;
        const model::IssueRecord* rec = model::CurrentRecord();
        if (!rec || rec->Results.size() != 14) continue;
        const groups::cMediaGroupA group =
            formats::LoadMediaGroupA(SearchFile(path, issue, false, setup.listings.get()));
        if (group.Count() == 0) continue;
        const std::vector<int32_t> hits = group.HitsList(rec->Results);
        double v = 0;
        if (setup.signedFamily) {
            v = double(DistCompareVal(hits, setup.values, setup.kind));
            // The signed kernel gives percent points for kind 0, so 25 becomes the fraction 0.25
            // that valueText expects. The absolute kernel already returns a fraction.
            if (setup.kind == 0) v /= 100.0;
        } else {
            v = double(DistCompare(hits, setup.values, setup.kind));
        }
        // Narrowing after the division in double makes the row and the smallest and largest values
        // agree on the same single-precision number.
        v = double(float(v));
        if (v < min) min = v;
        if (v > max) max = v;
        out += QString::number(issue) + QLatin1Char('\t') + valueText(v, setup.kind, setup.decimals) +
               QStringLiteral("\r\n");
        if (yield) yield();
    }
    out += QStringLiteral("\r\n最小值\t") + valueText(min, setup.kind, setup.decimals) +
           QStringLiteral("\r\n最大值\t") + valueText(max, setup.kind, setup.decimals) +
           QStringLiteral("\r\n");
    return out;
}

QString BatchCompareFileName(const QString& path, const BatchCompareSetup& setup) {
    QString folder, base, ext;
    util::ParseFileName(path, folder, base, ext);
    return WithSeparator(setup.outputFolder) + base + QLatin1Char('_') +
           BatchKindName(setup.kind, setup.signedFamily) + QLatin1Char('_') +
           text::safeFileName(setup.valuesText) + QStringLiteral(".txt");
}

bool DistBatchFile(const QString& path, const BatchCompareSetup& setup, const std::function<void()>& yield,
                   util::ListedInputs* listed) {
    if (setup.issues.empty()) return false;
    try {
        const QString text = BatchCompareText(path, setup, yield);
        // The text is complete before anything is written, so a failure while evaluating leaves no
        // partial result file behind.
        WriteTextOrRaise(util::ListedInputs::OutputName(listed, BatchCompareFileName(path, setup)), text,
                         QStringLiteral("QuarnelbyCenter.frmCorvelStat"));
        return true;
    } catch (const std::exception&) {
        // Failures end here as false, which lets a caller count this file and go on with the next.
        return false;
    } catch (...) {
        return false;
    }
}

QString BatchCompareEndText(bool signedFamily, int32_t failedFiles, const QString& firstFailure) {
    const QString done = signedFamily ? QStringLiteral("批量对比(非绝对值)统计完毕。")
                                      : QStringLiteral("批量对比分布统计完毕。");
    return kit::RunEndText(done, failedFiles, QStringLiteral("个文件未能写出结果。"), firstFailure);
}

}  // namespace classify
