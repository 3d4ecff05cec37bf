/*
 * Runs the Tromsel pipeline over a series of media files and writes up to three outputs for each.
 * RunTromselBatch takes its inputs from a folder or from the handed-over list, borrows the working
 * set, then loads, filters and writes one file after another. Output names pass through one
 * ListedInputs built from the run's inputs, which also supplies the closing report. The hand-over
 * is one object for the whole program, and the list run both reads and changes it, so its names
 * carry on from file to file and from run to run.
 */
#include "tools/tromsel/TromselBatch.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/Paths.h"
#include "platform/text/ReadableNames.h"
#include "platform/text/TextFile.h"
#include "platform/ui/UiYield.h"
#include "tools/kit/WorkingSetLoan.h"
#include "uikit/MainServices.h"
#include "util/FileNames.h"
#include "util/ListedInputs.h"
#include "workset/MediaWorkingSet.h"

namespace tromsel {

namespace TromselBatch_detail {

// The path's folder part (up to and including its last separator) and its file name.
std::pair<QString, QString> splitPath(const QString& path) {
    // The separator stays with the folder part, so first + second gives the path again and
    // FolderOutputNames can join the two without adding one.
    const int at = util::LastSeparator(path);
    return {path.left(at + 1), path.mid(at + 1)};
}

// The outputs of the run: no output replaces an input of the run; such an output takes a
// numbered name (folder mode: the copy number; list mode: the serial number of the name).
struct OutputWriter {
    util::ListedInputs inputs;
    // Refers to the result's own list, so the result must outlive the writer.
    QStringList& failed;
    void note(const groups::PlanWrite& w, const QString& path) {
        if (w.failed()) failed << path;
    }
};

}  // namespace TromselBatch_detail

TromselBatchHandOver& BatchHandOver() {
    static TromselBatchHandOver values;
    return values;
}

QString TromselListFilePath() { return app::SideFile(QStringLiteral("Tromselst")); }

QStringList GetZsmFiles(const QString& folder) {
    QStringList out;
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return out;
    QString dir = folder;
    if (!dir.endsWith(QChar('/')) && !dir.endsWith(QChar('\\'))) dir += QChar('/');
    for (const QString& path : text::listFolderReadable(dir)) {
        // Only the file name is tested, so a folder with ".zsm" in its own name selects nothing.
        // Lower-casing serves the test alone: the path goes out as it was listed. "A.ZSM" is
        // taken, while "a_超媒.zsm" and "a_超媒.zsm.txt" are passed over.
        const QString lower = TromselBatch_detail::splitPath(text::shownPath(path)).second.toLower();
        if (lower.contains(QStringLiteral(".zsm")) && !lower.contains(QStringLiteral("_超媒.zsm")))
            out << path;
    }
    return out;
}

QStringList ReadListFilePaths(const QString& listFile) {
    QStringList out;
    bool ok = false;
    const QString text = text::readText(listFile, &ok);
    if (!ok || text.isEmpty()) return out;
    // Both line ends count as one break, so no carriage return is left on the second field.
    static const QRegularExpression kTromselListLineEnd(QStringLiteral("\r\n|\n"));
    for (const QString& line : text.split(kTromselListLineEnd)) {
        if (line.isEmpty()) continue;
        const QStringList f = line.split(QChar('\t'));
        if (f.size() == 2 && QFileInfo(f[0]).isFile()) out << f[0];
    }
    return out;
}

void RestoreBatchOutputNames(TromselBatchHandOver& h) {
    // One name already set is enough to leave both alone: with zsmName given and zcpName empty,
    // the comparison plan stays unwanted whatever the stored switch says.
    if (!h.zsmName.isEmpty() || !h.zcpName.isEmpty()) return;
    if (settings::GetSetting(batchkeys::CheckZcp) == QStringLiteral("1"))
        h.zcpName = settings::GetSetting(batchkeys::ZcpFile);
    if (settings::GetSetting(batchkeys::CheckZsm) == QStringLiteral("1"))
        h.zsmName = settings::GetSetting(batchkeys::ZsmFile);
}

FolderOutputs FolderOutputNames(const QString& input) {
    const auto [folder, name] = TromselBatch_detail::splitPath(input);
    static const QRegularExpression kZsmPart(QStringLiteral("(\\.zsm)"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Only the name is rewritten, never the folder. The capture keeps the letter case of the
    // super-media ending, while the plans replace it: "A.ZSM" gives "A_超媒.ZSM", "A_对比.zcp" and
    // "A_平均.zcp".
    QString zsm = name, zcp = name, ave = name;
    zsm.replace(kZsmPart, QStringLiteral("_超媒\\1"));
    zcp.replace(kZsmPart, QStringLiteral("_对比.zcp"));
    ave.replace(kZsmPart, QStringLiteral("_平均.zcp"));
    return {folder + zsm, folder + zcp, folder + ave};
}

QString BatchProgressText(int32_t k, int32_t n) {
    return QStringLiteral("批量处理：") + QString::number(k) + QStringLiteral(" Of ") + QString::number(n) +
           QStringLiteral(" ...");
}

// Every check that can refuse the run comes before r.ran is set, and each puts its reason on the
// status line. A caller can therefore tell a refused run (ran false, files 0) from one that found
// nothing valid (ran true, valid 0).
TromselBatchResult RunTromselBatch(MainServices& services, MediaWorkingSet* ws,
                                   const TromselBatchRequest& request, const TromselBatchHooks& hooks) {
    using namespace TromselBatch_detail;
    TromselBatchResult r;
    const std::function<void()> yield =
        hooks.yield ? hooks.yield : std::function<void()>([] { ui::yield(); });
    TromselBatchHandOver& handOver = BatchHandOver();

    // 1 to 3: the inputs and, in list mode, the output names.
    QStringList inputs;
    if (request.folderMode) {
        inputs = GetZsmFiles(request.folder);
    } else {
        // The handed-over list wins; the list file is read only when that list is empty.
        inputs = !handOver.files.isEmpty() ? handOver.files : ReadListFilePaths(TromselListFilePath());
        RestoreBatchOutputNames(handOver);
    }
    if (inputs.isEmpty()) {
        services.SetPanelText(QStringLiteral("尚未指定要进行批量处理的媒体文件。"));
        return r;
    }
    // Folder mode needs no such test, since its names are derived from each input.
    if (!request.folderMode && handOver.zsmName.isEmpty() && handOver.zcpName.isEmpty() &&
        handOver.aveName.isEmpty()) {
        services.SetPanelText(QStringLiteral("尚未指定输出文件(Zsm/Zcp)名称。"));
        return r;
    }
    if (!ws) {
        services.SetPanelText(QStringLiteral("尚未导入媒体数据。"));
        return r;
    }
    // The loan has to live until the function returns: the loop loads every file through it and
    // the steps then read that file from *ws.
    kit::WorkingSetLoan loan(ws, QStringLiteral("Tromsel媒体处理"));
    if (!loan) {
        services.SetPanelText(loan.refusal());
        return r;
    }

    // 4 to 6: one file after another.
    r.ran = true;
    const int32_t n = int32_t(inputs.size());
    services.StartProgress(n, true, QStringLiteral(" Tromsel批量处理 "));
    // Built from the complete input list before the first write, so an output is also checked
    // against inputs whose turn has not come yet.
    OutputWriter out{util::ListedInputs(inputs), r.failedOutputs};
    const text::FirstWriteFailure firstFailure;
    const StepContext stepCtx{&services, yield};
    QString overflow;  // a ticked condition whose number does not fit its type
    for (int32_t k = 1; k <= n && overflow.isEmpty(); ++k) {
        if (hooks.fileStarted) hooks.fileStarted(k, n);
        yield();
        const QString& input = inputs[k - 1];
        // Set before the load, so files counts the files begun, including one that yields no media
        // and one whose settings end the batch.
        r.files = k;
        bool valid = false;
        // A file that loads no media is passed over without a message of its own; it shows only as
        // a gap between files and valid.
        if (loan.Load(input) > 0) {
            const TromselRunSettings s = hooks.settings ? hooks.settings() : TromselRunSettings();
            // Such a condition ends the batch here: it is never left out of a file's outputs.
            overflow = TickedConditionOverflow(s);
            if (!overflow.isEmpty()) break;
            LargestGroup record;
            // The first context is empty, so whatever runs under it shows no progress and takes no
            // message-loop turns. The second carries the services and the yield.
            const StepsOutcome steps = RunTromselSteps(*ws, s, record, StepContext{}, stepCtx);
            if (steps.end == StepsEnd::Kept) {
                valid = true;
                const TromselCandidates& c = steps.candidates;
                // An unusable range drops only the average-hit plan; the other two outputs are
                // still written.
                const groups::AveRange range = groups::ParseAveRange(s.avePara, s.aveOffset);
                const QString tol = s.zcpTolerance.trimmed(), base = s.basic.trimmed(),
                              super = s.super.trimmed();
                if (request.folderMode) {
                    const FolderOutputs names = FolderOutputNames(input);
                    if (s.zsm) {
                        // The derived name is only a proposal: outputName may return another one,
                        // so the write and the failure note both use the returned path.
                        const QString path = out.inputs.outputName(names.zsm);
                        out.note(WriteTromselZsm(*ws, c, path, false, s.zsmParams), path);
                    }
                    if (s.zcp) {
                        const QString path = out.inputs.outputName(names.zcp);
                        out.note(WriteTromselZcp(*ws, c, tol, base, super, path, yield), path);
                    }
                    if (s.ave && range.usable) {
                        const QString path = out.inputs.outputName(names.ave);
                        out.note(WriteAveZcp(*ws, c, range, s.afterDot, path, yield), path);
                    }
                } else {
                    // In list mode a non-empty name is what asks for an output; the switches
                    // s.zsm, s.zcp and s.ave are not consulted here.
                    if (!handOver.zsmName.isEmpty()) {
                        // The numbered name goes back into the hand-over, so the next file counts
                        // on from it instead of starting again at the name the user gave.
                        handOver.zsmName = out.inputs.serialName(handOver.zsmName, 10000);
                        const QString path = handOver.zsmName;
                        out.note(WriteTromselZsm(*ws, c, path, false, s.zsmParams), path);
                        // Stored whether or not the write succeeded, since note only records a
                        // failure and the run goes on.
                        settings::SaveSetting(batchkeys::ZsmFile, path);
                    }
                    if (!handOver.zcpName.isEmpty()) {
                        handOver.zcpName = out.inputs.serialName(handOver.zcpName, 10000);
                        const QString path = handOver.zcpName;
                        out.note(WriteTromselZcp(*ws, c, tol, base, super, path, yield), path);
                        settings::SaveSetting(batchkeys::ZcpFile, path);
                    }
                    if (!handOver.aveName.isEmpty() && range.usable) {
                        handOver.aveName = out.inputs.serialName(handOver.aveName, 10000);
                        const QString path = handOver.aveName;
                        out.note(WriteAveZcp(*ws, c, range, s.afterDot, path, yield), path);
                        settings::SaveSetting(batchkeys::AveFile, path);
                    }
                }
            }
        }
        // Counts files whose steps ended as Kept, even if one of their outputs could not be
        // written. With five inputs, one that loads nothing and one that does not end as Kept, the
        // report says 3.
        if (valid) ++r.valid;
        // Reached for skipped files too, so the bar arrives at n unless an overflow broke out of
        // the loop.
        services.SetProgress(k);
    }

    // 7 and 8: the user's set comes back with the loan; the report.
    if (hooks.finished) hooks.finished();
    // A batch ended by an overflow says so in place of the completion text; what the files
    // before it wrote, renamed or failed to write is told all the same.
    QString text = !overflow.isEmpty() ? overflow
                                       : QStringLiteral("Tromsel媒体批量处理完毕。处理有效文件：") +
                                             QString::number(r.valid) + QStringLiteral("个。");
    // Read after the loop, when every output name has been asked for.
    r.renamed = out.inputs.renamed();
    text = out.inputs.doneText(text);
    // Added after doneText, so failed writes are reported behind the completion or overflow text
    // and never replace it.
    if (!r.failedOutputs.isEmpty())
        text += QStringLiteral("有%1个输出文件未能写入。").arg(r.failedOutputs.size()) + firstFailure.text();
    services.SetPanelText(text);
    services.StopProgress();
    return r;
}

}  // namespace tromsel
