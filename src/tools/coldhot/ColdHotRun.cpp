/*
 * Carries out a media run: PrepareRoot turns the folder text into a usable root, RunColdHotTasks
 * goes through the issues and, inside each, the tasks, and FinishText words the result. Each issue
 * is made current, refreshed and derived, in that order, before its tasks start. A stop is asked
 * about only between issues, so an issue once begun goes through its whole task list. Skipped
 * issues and failed files are collected in the result and do not end the run. An exception does
 * end it, and the restore object still puts the current issue back.
 */
#include "tools/coldhot/ColdHotRun.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "formats/IssueRefresh.h"
#include "generate/ColdHotClasses.h"
#include "model/BetCodes.h"
#include "model/GlobalTables.h"
#include "model/IssueArrays.h"
#include "model/IssueTable.h"
#include "platform/text/TextFile.h"
#include "util/FolderWalk.h"

namespace coldhot {

namespace ColdHotRun_detail {

// Notes the current issue; when the run ends, by any way, puts it back and refreshes and
// derives its record again.
class CurrentIssueRestore {
public:
    // Has to be built before the loop moves the index, since it notes whatever is current at that
    // moment.
    CurrentIssueRestore() : saved_(model::CurrentIssueIndex()) {}
    ~CurrentIssueRestore() {
        model::setCurrentIssueIndex(saved_);
        // An exception leaving a destructor ends the program, so whatever the refresh throws is
        // held here.
        try {
            if (model::IssueRecord* r = model::RecordAt(saved_)) {
                formats::RefreshIssueRecord(model::IssueNumberAt(saved_), *r, 0);
                model::CalcIssueArrays(saved_);
            }
        } catch (...) {
            // The index is back; a record that cannot be refreshed now is refreshed next time.
        }
    }
    // Not copyable: a copy would restore the issue a second time when it went out of scope.
    CurrentIssueRestore(const CurrentIssueRestore&) = delete;
    CurrentIssueRestore& operator=(const CurrentIssueRestore&) = delete;

private:
    int32_t saved_;
};

// At most this many skipped issues are named; the rest are counted.
constexpr size_t kNamedIssues = 10;

}  // namespace ColdHotRun_detail

QString NoFolderText() { return QStringLiteral("尚未指定媒体输出文件夹。"); }
QString MissingFolderText() { return QStringLiteral("指定的媒体输出文件夹不存在。"); }
QString NoTaskText() { return QStringLiteral("任务表为空，或未选定任务。"); }
QString DoneText() { return QStringLiteral("冷热温媒体生成完毕。"); }
QString RunCaption() { return QStringLiteral("冷热温媒体生成"); }

QString PrepareRoot(const QString& folderText, QString* message) {
    QString root = folderText.trimmed();
    if (root.isEmpty()) {
        if (message) *message = NoFolderText();
        return {};
    }
    if (!QFileInfo(root).isDir()) text::makeFolder(root);  // one level; a failure shows below
    if (!QFileInfo(root).isDir()) {
        if (message) *message = MissingFolderText() + util::FolderFailureText(root);
        return {};
    }
    // Either separator counts as an ending: "D:\out\" stays as it is, "D:\out" becomes "D:\out/".
    if (!root.endsWith(QLatin1Char('/')) && !root.endsWith(QLatin1Char('\\'))) root += QLatin1Char('/');
    if (message) message->clear();
    return root;
}

ColdHotRunResult RunColdHotTasks(const QString& root, bool byClass, const std::vector<int32_t>& issues,
                                 const std::vector<ColdHotTask>& tasks, const ColdHotRunHooks& hooks) {
    ColdHotRunResult result;
    ColdHotRun_detail::CurrentIssueRestore restore;
    const text::FirstWriteFailure firstFailure;
    int32_t k = 0;
    for (const int32_t issue : issues) {
        // Skipped issues count as well, so the progress value keeps step with the position in the
        // issue set.
        ++k;
        if (hooks.progress) hooks.progress(k);
        const int32_t pos = model::IssuePosition(issue);
        model::IssueRecord* record = model::RecordAt(pos);
        if (!record) {
            result.notListed.push_back(issue);
        } else {
            model::setCurrentIssueIndex(pos);
            formats::RefreshIssueRecord(issue, *record, 0);
            model::CalcIssueArrays(pos);
            if (record->Issue == 0) record->Issue = issue;
            if (!generate::HasColdHotOrder(*record)) {
                // Without odds there is no odds order: nothing of this issue is written.
                result.noOdds.push_back(issue);
            } else {
                for (const ColdHotTask& t : tasks) {
                    // The three counts add up to 14: 5 singles and 6 doubles leave 3 triples. A
                    // negative count would index outside the power tables below, so such a task is
                    // passed over.
                    const int32_t triples = 14 - t.Singles - t.Doubles;
                    if (triples < 0 || t.Singles < 0 || t.Doubles < 0) continue;
                    // With 6 doubles and 3 triples this is 2^6 x 3^3 = 64 x 27 = 1728.
                    const int32_t betCount = model::Pow2[size_t(t.Doubles)] * model::Pow3[size_t(triples)];
                    int32_t lines = 0;
                    size_t made = 0;
                    {
                        const std::vector<generate::ColdHotRecord> records =
                            generate::ColdHotClasses(t.ClassType, pos, t.Singles, t.Doubles);
                        made = records.size();
                        lines = generate::ColdHotMediaExport(records, root, issue, t.ClassType, betCount,
                                                             byClass);
                    }  // the list is released before the next task
                    // Zero lines can mean two things, and `made` tells them apart: without records
                    // there was nothing to write, with records the write failed. Only the first
                    // failure's text is kept.
                    if (lines > 0) {
                        ++result.filesWritten;
                        result.linesWritten += lines;
                    } else if (made > 0 && ++result.filesFailed == 1) {
                        result.firstFailure = firstFailure.text();
                    }
                    if (hooks.yield) hooks.yield();
                }
                ++result.issuesDone;
            }
        }
        if (hooks.stopped && hooks.stopped()) {
            result.stopped = true;
            break;
        }
    }
    return result;
}

QString FinishText(const ColdHotRunResult& result) {
    QString text = DoneText();
    if (!result.noOdds.empty()) {
        QStringList named;
        // With 12 skipped issues the first 10 are named and "等12期" follows: the figure is the
        // total, not the 2 left unnamed.
        for (size_t i = 0; i < result.noOdds.size() && i < ColdHotRun_detail::kNamedIssues; ++i)
            named << QString::number(result.noOdds[i]);
        text += QStringLiteral("以下期次没有赔率，已跳过：") + named.join(QStringLiteral("、"));
        if (result.noOdds.size() > ColdHotRun_detail::kNamedIssues)
            text += QStringLiteral("等%1期").arg(result.noOdds.size());
        text += QStringLiteral("。");
    }
    if (result.filesFailed > 0)
        text += QStringLiteral("有%1个媒体文件未能写入。").arg(result.filesFailed) + result.firstFailure;
    return text;
}

QString FailureText(const QString& description) {
    return QStringLiteral("冷热温媒体生成失败：") + description;
}

}  // namespace coldhot
