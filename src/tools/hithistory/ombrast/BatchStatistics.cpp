/*
 * Replays the match-range statistics over a span of chosen issues and records how often each
 * issue's ranges missed its own result. PlanBatchStatistics turns the settings and the typed
 * recent count into a span of positions. RunBatchStatistics walks that span, has RangeCheckIssue
 * judge each target, formats the counts with FormatBatchLine and writes to the names given by
 * BatchTargetFile. The smallest and largest values gather along the way and close the summary,
 * which is written last.
 */
#include "tools/hithistory/ombrast/BatchStatistics.h"

#include <QDir>
#include <algorithm>
#include <cmath>

#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "tools/hithistory/ombrast/HistoryMediaCache.h"
#include "tools/hithistory/ombrast/RangeExports.h"

namespace ombrast {

namespace BatchStatistics_detail {

const QString kTab = QStringLiteral("\t");

QString shareText(int32_t part, int32_t whole) {
    // No rows give "0%" without a decimal, and the division by zero is avoided. Otherwise 1 of 8
    // is 0.125 and shows as 12.5 percent.
    if (whole == 0) return QStringLiteral("0%");
    return vb::FormatPercent(double(part) / whole, 1);
}

// Raising on failure lets the target loop go on without checking each write; the error leaves
// RunBatchStatistics at once.
void writeOrRaise(const QString& path, const QString& text) {
    QString error;
    if (!text::writeTextAtomic(path, text, &error))
        vb::raise(75, QStringLiteral("QuarnelbyCenter.frmOmbrast"),
                  text::failedWriteText(QStringLiteral("文件写入失败"), path, error));
}

// Smallest and largest values over the targets.
struct Extremes {
    // Positions 2 and 5 are shares, so their minimum starts at 1 and not at a large count. After a
    // first target with 120 rows and 6 faults, the first three values of both arrays are 120, 6
    // and about 0.05.
    double minV[6] = {100000000, 100000000, 1, 100000000, 100000000, 1};
    double maxV[6] = {0, 0, 0, 0, 0, 0};
    void take(const double v[6]) {
        for (int i = 0; i < 6; ++i) {
            minV[i] = std::min(minV[i], v[i]);
            maxV[i] = std::max(maxV[i], v[i]);
        }
    }
    static QString line(const QString& head, const double v[6]) {
        QString out = head;
        for (int i = 0; i < 6; ++i)
            out += kTab + (i == 2 || i == 5 ? vb::FormatPercent(v[i], 1) : vb::numberToString(v[i]));
        return out;
    }
};

}  // namespace BatchStatistics_detail

namespace bsd = BatchStatistics_detail;

BatchLine FormatBatchLine(int32_t faults, int32_t advancedFaults, int32_t total, int32_t advancedTotal) {
    BatchLine b;
    b.share = total ? float(double(faults) / total) : 0.0f;
    b.advancedShare = advancedTotal ? float(double(advancedFaults) / advancedTotal) : 0.0f;
    // The order of the fields has to match the summary heading and the values array in
    // RunBatchStatistics. The percentages come from the counts, not from the rounded float shares.
    b.text = QString::number(total) + bsd::kTab + QString::number(faults) + bsd::kTab +
             bsd::shareText(faults, total) + bsd::kTab + QString::number(advancedTotal) + bsd::kTab +
             QString::number(advancedFaults) + bsd::kTab + bsd::shareText(advancedFaults, advancedTotal);
    return b;
}

BatchPlan PlanBatchStatistics(const RangeSettings& s, int32_t chosenCount, const QString& recentText) {
    BatchPlan p;
    // The count is filled in even for a refused plan, and first then stays 0. Whether a plan may
    // be run is therefore told by message alone.
    p.count = chosenCount;
    if (s.MediaRoot.isEmpty() || !QDir(s.MediaRoot).exists()) {
        p.message = QStringLiteral("尚未指定媒体文件夹。");
        return p;
    }
    if (chosenCount == 0) {
        p.message = QStringLiteral("尚未指定统计期次，无法统计。");
        return p;
    }
    // The earliest target is position MinIssues, which has that many issues before it. With a
    // limit of 30, at least 31 issues are needed, and a plan that passes has at least one target.
    if (chosenCount - 1 < s.MinIssues) {
        p.message = QStringLiteral("统计期数不能少于：") + QString::number(int64_t(s.MinIssues) + 1) +
                    QStringLiteral("期。");
        return p;
    }
    int64_t recent = chosenCount;
    // The bound keeps the rounded value within 32 bits for CLng. A text that is no number, or a
    // value below 1, leaves all chosen issues as recent.
    if (const auto v = vb::parseNumber(recentText); v && std::fabs(*v) < 2147483647.5) {
        const int32_t n = vb::CLng(*v);
        if (n >= 1) recent = n;
    }
    // With 100 issues and a limit of 30, a recent count of 20 gives first = 80 and 20 targets; a
    // count of 90 gives 10, raised to 30, and 70 targets.
    p.first = int32_t(std::max<int64_t>(int64_t(chosenCount) - recent, s.MinIssues));
    return p;
}

QString BatchTargetFile(const QString& summaryPath, int32_t issue, const QString& suffix) {
    // The folder is split off first, so that a dot or ".txt" in a folder name is left alone.
    // Without a separator slash is -1, the folder is empty and the name is the whole path.
    const int slash =
        std::max(summaryPath.lastIndexOf(QLatin1Char('/')), summaryPath.lastIndexOf(QLatin1Char('\\')));
    const QString folder = summaryPath.left(slash + 1);
    QString name = summaryPath.mid(slash + 1);
    const QString tag = QLatin1Char('_') + QString::number(issue);
    // The match is case-sensitive. "sum.txt" with issue 101 and ".zsm" becomes "sum_101.zsm",
    // while "sum.TXT" takes the way below.
    if (name.contains(QStringLiteral(".txt")))
        return folder + name.replace(QStringLiteral(".txt"), tag + suffix);
    // A dot at the very start belongs to the base name and begins no extension. "sum.dat" gives
    // "sum_101.dat" for the table and "sum_101.zsm" for the media; "sum.zsm" gives "sum_101.txt"
    // for the table, so the two never share a name.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    if (suffix == QStringLiteral(".txt")) {
        // The table keeps the summary's extension, unless that would be the super-media file's
        // name.
        const QString e = ext.compare(QStringLiteral(".zsm"), Qt::CaseInsensitive) == 0 ? suffix : ext;
        return folder + base + tag + e;
    }
    return folder + base + tag + suffix;
}

void RunBatchStatistics(BatchInput& in, const ScanHooks& hooks) {
    const int32_t targets = in.plan.count - in.plan.first;
    if (hooks.progress.start) hooks.progress.start(targets, true, QStringLiteral(" 批量统计"));
    // The destructor also runs when an error is raised, so the progress display ends however the
    // run is left.
    struct Stop {
        const ScanHooks& h;
        ~Stop() {
            if (h.progress.stop) h.progress.stop();
        }
    } stop{hooks};
    QString summary =
        QStringLiteral("期号\t总数\t错误\t百分比\t总数\t错误\t百分比") + text::kCrLf + text::kCrLf;
    bsd::Extremes ext;
    // Each issue's media are read once for all targets that take it as history.
    HistoryMediaCache history;
    for (int32_t t = in.plan.first; t < in.plan.count; ++t) {
        if (hooks.progress.progress) hooks.progress.progress(t - in.plan.first + 1);
        if (hooks.yield) hooks.yield();
        const int32_t issue = in.chosen[size_t(t)];
        RangeCheckOutput out;
        // Positions 0 to t, with the target last: t = 30 passes 31 issues, 30 of them history.
        const std::vector<int32_t> issues(in.chosen.begin(), in.chosen.begin() + t + 1);
        RangeCheckIssue(issues, in.settings, out, hooks, in.reread, &history);
        // An offset that stopped reading (edited during the run) makes this a target that
        // cannot be judged: its zeros are written like those of a target without a result.
        // Any other reason (a condition file read only in part) ends the run with its text.
        if (!out.message.isEmpty() && !out.offsetUnread)
            vb::raise(5, QStringLiteral("QuarnelbyCenter.frmOmbrast"), out.message);
        const BatchLine line = FormatBatchLine(out.faults, out.advancedFaults, out.rows, out.advancedRows);
        const double values[6] = {double(out.rows),           double(out.faults),
                                  double(line.share),         double(out.advancedRows),
                                  double(out.advancedFaults), double(line.advancedShare)};
        // A target without a result takes part with its zeros, so a single one brings every
        // minimum down to 0.
        ext.take(values);
        bsd::writeOrRaise(BatchTargetFile(in.summaryPath, issue, QStringLiteral(".txt")),
                          out.tableText + text::kCrLf + line.text + text::kCrLf);
        summary += QString::number(issue) + bsd::kTab + line.text + text::kCrLf;
        // Without rows there are no ranges to export, and the target gets its table file only.
        if (out.LastRowCount > 0) {
            // The last argument of FaultLine selects the form of the line: true for the one after
            // the ranges in the condition file, false for the one that heads the super-media file.
            const auto tol = in.faultOn ? FaultLine(true, in.faultText, out.LastRowCount, true) : QString();
            QString exp = out.ItemRangeText;
            if (!tol.isEmpty()) exp += text::kCrLf + tol + text::kCrLf;
            bsd::writeOrRaise(BatchTargetFile(in.summaryPath, issue, QStringLiteral(".Exp.txt")), exp);
            const QString head =
                in.faultOn ? FaultLine(true, in.faultText, out.LastRowCount, false) : QString();
            bsd::writeOrRaise(BatchTargetFile(in.summaryPath, issue, QStringLiteral(".zsm")),
                              (head.isEmpty() ? QString() : head + text::kCrLf) + out.SuperMediaText);
        }
    }
    summary += text::kCrLf + bsd::Extremes::line(QStringLiteral("最小值"), ext.minV) + text::kCrLf +
               bsd::Extremes::line(QStringLiteral("最大值"), ext.maxV) + text::kCrLf;
    // A run ended by an error does not get here: the target files already written stay, but no
    // summary is written for them.
    bsd::writeOrRaise(in.summaryPath, summary);
}

}  // namespace ombrast
