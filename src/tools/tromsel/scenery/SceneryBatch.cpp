/*
 * Runs the Scenery selection over a list of media sets and writes the output files of each one.
 * RunSceneryBatch checks the request with SceneryRefusal, then for each set selects the media,
 * passes the selection to WriteSetOutputs and gathers paths, failures and report text. One
 * ListedInputs object serves the whole run: it picks the output names and later supplies the
 * closing message. Window access goes through optional hooks, so the run also works with none set.
 * The report is written once, after the loop.
 */
#include "tools/tromsel/scenery/SceneryBatch.h"

#include <QDir>

#include "groups/AveRange.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "tools/tromsel/scenery/SceneryWriters.h"
#include "util/FileNames.h"

namespace scenery {

namespace SceneryBatch_detail {

const QString kCrLf = QStringLiteral("\r\n");

}  // namespace SceneryBatch_detail

// The order must match the output indices, because WriteSetOutputs uses the same index for the
// path, the on flag and the writer.
std::array<QString, OutputCount> DefaultSceneryFiles() {
    const QString home = QDir::homePath() + QChar('/');
    return {home + QStringLiteral("Tromsel足彩A-1-0001.zsm"),
            home + QStringLiteral("Tromsel足彩B-1-0001.zsm"), home + QStringLiteral("Tromsel足彩MT-0001.zcp"),
            home + QStringLiteral("Tromsel足彩PJ-0001.zcp"), home + QStringLiteral("Tromsel足彩DB-0001.cyf")};
}

// No separator is added, so this relies on AppFolder() ending in one.
QString SceneryReportFile() { return app::AppFolder() + QStringLiteral("Tromselist.txt"); }

// An empty return means the run may start.
QString SceneryRefusal(const QStringList& sets, const std::array<bool, OutputCount>& on,
                       const std::array<bool, OutputCount>& grey) {
    if (sets.isEmpty()) return QStringLiteral("媒体集列表为空，无法进行批量处理。");
    bool any = false;
    // A grey output is enough to let the run start, although WriteSetOutputs writes only those
    // whose on flag is set.
    for (int o = 0; o < OutputCount; ++o) any = any || on[size_t(o)] || grey[size_t(o)];
    if (!any) return QStringLiteral("未勾选任何输出项目，无法进行批量处理。");
    return QString();
}

// files is both input and output: each entry used is replaced by the name actually chosen, and
// pathChanged marks it for the caller.
SetOutputs WriteSetOutputs(const SummaryList& selection, const SelectionSettings& sel,
                           const SceneryOutputSettings& out, std::array<QString, OutputCount>& files,
                           util::ListedInputs& inputs) {
    SetOutputs r;
    // A set that selected nothing writes nothing and lists nothing, whatever sizes the range
    // accepts.
    if (selection.empty()) return r;
    const SplitResult split = SplitSelection(selection, sel);
    // A refused split drops every output of the set, even those written from the whole selection.
    if (!split.accepted) return r;
    const groups::AveRange range = groups::ParseAveRange(out.avePara, out.aveOffset);
    for (int o = 0; o < OutputCount; ++o) {
        if (!out.on[size_t(o)]) continue;
        // An unusable range costs only this output; the others are still written.
        if (o == OutAve && !range.usable) continue;
        // Declared outside the try so that the handler can name the file. It is still empty if
        // serialName throws, and the trimmed entry is named instead.
        QString path;
        try {
            path = inputs.serialName(files[size_t(o)].trimmed(), 10000);
            if (path.isEmpty()) continue;
            // Stored before writing, so the new name stays even when the write fails.
            files[size_t(o)] = path;
            r.pathChanged[size_t(o)] = true;
            groups::PlanWrite w;
            switch (o) {
                case OutZsmA:
                    w = WriteSceneryZsm(selection, path, out.zsmPara[0], out.zsmPara[1], out.zsmPara[2]);
                    break;
                case OutZsmB:
                    w = WriteSceneryZsm(split.subset, path, out.zsmPara[3], out.zsmPara[4], out.zsmPara[5]);
                    break;
                case OutZcp:
                    w = WriteSceneryZcp(selection, out.tolerance, out.basic, out.super, path);
                    break;
                case OutAve:
                    w = WriteSceneryAveZcp(selection, range, out.afterDot, path);
                    break;
                default:
                    w = WriteSceneryCyf(selection, split.subset, out.cyfPara, path);
                    break;
            }
            if (w.failed()) r.failed << path;
            r.report += QStringLiteral("  ") + path + SceneryBatch_detail::kCrLf;
        } catch (...) {
            // This output is given up and named among the failures; the next output goes on.
            r.failed << (path.isEmpty() ? files[size_t(o)].trimmed() : path);
        }
    }
    return r;
}

SceneryBatchResult RunSceneryBatch(const QStringList& sets, const SceneryBatchHooks& hooks) {
    using namespace SceneryBatch_detail;
    SceneryBatchResult r;
    SceneryRunSettings first = hooks.settings ? hooks.settings() : SceneryRunSettings();
    r.status = SceneryRefusal(sets, first.outputs.on, first.outputs.grey);
    if (!r.status.isEmpty()) return r;

    r.ran = true;
    // sets is a reference, so the copy keeps the list steady if the caller's changes during yield.
    const QStringList list = sets;  // counted once, at the start
    const int32_t n = int32_t(list.size());
    if (hooks.startProgress) hooks.startProgress(n, QStringLiteral("310Tromsel足彩处理"));
    util::ListedInputs inputs(list);
    const text::FirstWriteFailure firstFailure;
    for (int32_t i = 1; i <= n; ++i) {
        if (hooks.setProgress) hooks.setProgress(i);
        const QString& path = list[i - 1];
        // Settings are read again from the second set on, so a change made during yield applies to
        // the next set. The refusal check is not repeated.
        SceneryRunSettings s = i == 1 ? first : (hooks.settings ? hooks.settings() : SceneryRunSettings());
        const SummaryList selection = SelectMediaSet(path, s.selection);
        const SetOutputs outs = WriteSetOutputs(selection, s.selection, s.outputs, s.files, inputs);
        for (int o = 0; o < OutputCount; ++o)
            if (outs.pathChanged[size_t(o)] && hooks.setFile) hooks.setFile(o, s.files[size_t(o)]);
        r.failedOutputs << outs.failed;
        r.report += QStringLiteral("·") + path + kCrLf + outs.report + kCrLf;
        r.sets = i;
        if (hooks.yield) hooks.yield();
        // Tested after the set is counted and reported, so a stop never cuts a set short, and the
        // report below is still written.
        if (hooks.stopped && hooks.stopped()) break;
    }

    const QString reportPath = SceneryReportFile();
    QString error;
    r.reportWritten = text::writeTextAtomic(reportPath, r.report, &error);
    if (!r.reportWritten) {
        r.status = text::failedWriteText(QStringLiteral("无法写入文件"), reportPath, error);
        return r;
    }
    r.renamed = inputs.renamed();
    r.status = inputs.doneText(QStringLiteral("310足彩Tromsel批量处理完毕。"));
    // Counts files over all sets: two failures in one set and one in another give 3.
    if (!r.failedOutputs.isEmpty())
        r.status +=
            QStringLiteral("有%1个输出文件未能写入。").arg(r.failedOutputs.size()) + firstFailure.text();
    return r;
}

}  // namespace scenery
