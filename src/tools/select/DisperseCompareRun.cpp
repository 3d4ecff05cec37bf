/*
 * Thins one media set against another and writes what survives. The window's input is checked by
 * CheckDisperseCompare and then, for the per-media run, by CheckDisperseComparePlans, which
 * together fill the request. RunDisperseCompare picks the kept and the compared set from keepB,
 * loads both and hands them to one of the two runs. Both runs change the kept group in place and
 * read their results from it.
 */
#include "tools/select/DisperseCompareRun.h"

#include <QFileInfo>

#include "formats/MediaLoaders.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "util/FileNames.h"

namespace selecttool {

namespace DisperseCompareRun_detail {

const QString kSource = QStringLiteral("frmDisperseCompare");
const QString kCaption = QStringLiteral("对比离散化");

bool isFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// Turns a failed write into an exception with number 75, the VB path/file access error, so the
// callers need no check of their own.
void writeOrRaise(const QString& path, const QString& text) {
    QString error;
    if (!text::writeTextAtomic(path, text, &error))
        vb::raise(75, kSource, text::failedWriteText(QStringLiteral("文件写入失败"), path, error));
}

// The flag names the set, not its role: RunDisperseCompare passes keepB for the kept set and its
// opposite for the compared one.
QString emptySetMessage(bool setB) {
    return setB ? QStringLiteral("媒体集B文件中没有有效的媒体数据。")
                : QStringLiteral("媒体集A文件中没有有效的媒体数据。");
}

}  // namespace DisperseCompareRun_detail

int32_t DisperseCompareCode(int32_t formatIndex) { return formatIndex == 2 ? 4 : formatIndex; }

// The request is filled as the checks proceed, so after a refusal it is only partly set and must
// not be run.
QString CheckDisperseCompare(const DisperseCompareInput& in, DisperseCompareRequest& out) {
    using namespace DisperseCompareRun_detail;
    out.code = DisperseCompareCode(in.formatIndex);
    // Positions 0 to 13 are accepted and give k = 1 to 14; the -1 of an empty choice is refused.
    if (in.typeIndex < 0 || in.typeIndex > 13) return QStringLiteral("离散化类型设置错误。");
    out.k = in.typeIndex + 1;
    out.output = in.output.trimmed();
    if (out.output.isEmpty()) return QStringLiteral("尚未设置离散化结果的保存文件名。");
    out.pathA = in.pathA.trimmed();
    if (!isFile(out.pathA)) return QStringLiteral("媒体集A文件不存在。");
    out.pathB = in.pathB.trimmed();
    if (!isFile(out.pathB)) return QStringLiteral("媒体集B文件不存在。");
    out.keepB = in.keepB;
    // Switches plans off until CheckDisperseComparePlans sets them, so that check has to come
    // after this one.
    out.zcp = false;
    return QString();
}

QString CheckDisperseComparePlans(const DisperseCompareInput& in, DisperseCompareRequest& out) {
    out.zcp = in.zcp;
    if (!in.zcp) return QString();
    int32_t lo = 0, hi = 999999999;
    // An unused limit is parsed as an empty text. Both bounds are set again after a failure, so
    // whatever ParseRange left in them does not count.
    if (!formats::ParseRange(in.countRange ? in.countRangeText : QString(), lo, hi)) {
        lo = 0;
        hi = 999999999;
    }
    out.minRows = lo;
    out.maxRows = hi;
    out.range = in.range.trimmed();
    out.basic = in.basic.trimmed();
    out.super = in.super.trimmed();
    if (out.range.isEmpty() || out.basic.isEmpty() || out.super.isEmpty())
        return QStringLiteral("匹配范围/本级容错/超级容错设置错误。");
    return QString();
}

// The extension found in the output path is dropped in favour of the given one: d/a.txt with i =
// 3, n = 12 and ".zcp" gives d/a_03.zcp.
QString DisperseCompareFileName(const QString& output, int32_t i, int32_t n, const QString& extension) {
    QString folder, base, ext;
    util::ParseFileName(output, folder, base, ext);
    return folder + base + QLatin1Char('_') + util::PadToTotal(i, n) + extension;
}

QString DisperseCompareFileName(const QString& output, int32_t i, int32_t n) {
    QString folder, base, ext;
    util::ParseFileName(output, folder, base, ext);
    return folder + base + QLatin1Char('_') + util::PadToTotal(i, n) + ext;
}

int32_t DisperseComparePerMedia(groups::cMediaGroupA& kept, const groups::cMediaGroupA& compared,
                                const DisperseCompareRequest& r, const DisperseCompareHooks& hooks) {
    using namespace DisperseCompareRun_detail;
    const int32_t n = compared.Count();
    if (hooks.startProgress) hooks.startProgress(n, kCaption);
    int32_t files = 0;
    for (int32_t i = 1; i <= n; ++i) {
        // masks counts from 0, while MediaString and Author count from 1. The survivors stay
        // inside kept, where MediaText1, AfterCompare and SaveZcpFile read them, so all of these
        // must run before the next round.
        kept.DisperseComp(compared.masks(i - 1), r.k);
        const QString survivors = kept.MediaText1(r.code);
        if (!survivors.isEmpty()) {
            // The number is that of the compared media and not of the file, so the names of a run
            // have gaps where nothing survived.
            writeOrRaise(DisperseCompareFileName(r.output, i, n),
                         compared.MediaString(i, r.code) + text::kCrLf + survivors);
            ++files;
        }
        if (r.zcp) {
            // The compared media is a row of its own plan: 4 survivors make 5 rows, and a limit of
            // 6 to 10 would leave this plan out. Without survivors there is still 1 row.
            const int32_t rows = kept.AfterCompare() + 1;
            if (rows >= r.minRows && rows <= r.maxRows) {
                const QString plan = DisperseCompareFileName(r.output, i, n, QStringLiteral(".zcp"));
                if (kept.AfterCompare() < 1) {
                    writeOrRaise(plan, QString());  // the plan of a lone media is empty
                } else {
                    // The first row is the compared media with its author, in text code 3 whatever
                    // code the media files use.
                    const QString first = compared.Author(i) + QLatin1Char('|') + compared.MediaString(i, 3);
                    QString error;
                    if (!kept.SaveZcpFile(plan, first, r.range, r.basic, r.super, &error))
                        vb::raise(75, kSource,
                                  text::failedWriteText(QStringLiteral("文件写入失败"), plan, error));
                }
            }
        }
        if (hooks.setProgress) hooks.setProgress(i);
        if (hooks.yield) hooks.yield();
    }
    return files;
}

int32_t DisperseCompareWhole(groups::cMediaGroupA& kept, const groups::cMediaGroupA& compared,
                             const DisperseCompareRequest& r,
                             groups::cMediaGroupA::ProgressDisplay* progress) {
    using namespace DisperseCompareRun_detail;
    kept.DisperseCompare(compared.Combo(), r.k, progress);
    // With nothing left no write takes place, so a file already at the output path stays as it
    // was.
    if (kept.Count() > 0) writeOrRaise(r.output, kept.MediaText(r.code));
    return kept.Count();
}

QString RunDisperseCompare(const DisperseCompareRequest& r, bool wholeSet, const DisperseCompareHooks& hooks,
                           groups::cMediaGroupA::ProgressDisplay* progress,
                           const std::function<void(const QString&)>& showStatus) {
    using namespace DisperseCompareRun_detail;
    if (showStatus) showStatus(QStringLiteral("准备离散化 ......请稍候。"));
    const QString keptPath = r.keepB ? r.pathB : r.pathA;
    const QString comparedPath = r.keepB ? r.pathA : r.pathB;
    groups::cMediaGroupA kept = formats::LoadMediaGroupA(keptPath);
    // Checked before the other set is loaded, so when both are empty the message names the kept
    // one.
    if (kept.Count() < 1) return emptySetMessage(r.keepB);
    const groups::cMediaGroupA compared = formats::LoadMediaGroupA(comparedPath);
    if (compared.Count() < 1) return emptySetMessage(!r.keepB);
    if (!wholeSet) {
        const int32_t files = DisperseComparePerMedia(kept, compared, r, hooks);
        return QStringLiteral("对比离散化完毕，保存离散化媒体：") + QString::number(files) +
               QStringLiteral("组。");
    }
    const int32_t left = DisperseCompareWhole(kept, compared, r, progress);
    if (left > 0)
        return QStringLiteral("对比离散化完毕，保存离散化媒体：") + QString::number(left) +
               QStringLiteral("条。");
    return r.keepB ? QStringLiteral("离散化之后，媒体集B中没有符合条件的媒体数据。")
                   : QStringLiteral("离散化之后，媒体集A中没有符合条件的媒体数据。");
}

}  // namespace selecttool
