#pragma once
// The run of the cold/warm/hot generator without its window: for every issue of the set and
// every task, the class's media from that issue's odds order, written as one super-media file
// (generate::ColdHotClasses, generate::ColdHotMediaExport).
//
// While the run works on an issue that issue is current (CurrentIssueIndex) and its record is
// refreshed from its files and derived. On every way out, a stop and a failure included, the
// current issue is put back and its record refreshed and derived again.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/coldhot/ColdHotTaskList.h"

namespace coldhot {

// The status texts of the run's checks and its end.
QString NoFolderText();       // "尚未指定媒体输出文件夹。"
QString MissingFolderText();  // "指定的媒体输出文件夹不存在。"
QString NoTaskText();         // "任务表为空，或未选定任务。"
QString DoneText();           // "冷热温媒体生成完毕。"
QString RunCaption();         // "冷热温媒体生成" (progress bar)

// The output root of a folder text: blanks around it removed; a folder that does not exist is
// created, one level only. Empty, with the status text in `message`, when the text is empty
// or the folder still does not exist. The root ends with "/".
QString PrepareRoot(const QString& folderText, QString* message);

struct ColdHotRunHooks {
    std::function<bool()> stopped;          // polled after each issue
    std::function<void(int32_t)> progress;  // k = 1, 2, ... before each issue
    std::function<void()> yield;            // after each task of each issue
};

struct ColdHotRunResult {
    int32_t issuesDone = 0;  // listed issues whose tasks were all run
    int32_t filesWritten = 0;
    int64_t linesWritten = 0;
    int32_t filesFailed = 0;         // tasks with media whose file could not be written
    QString firstFailure;            // the first failed write, its file and reason
    std::vector<int32_t> noOdds;     // listed issues skipped for want of odds
    std::vector<int32_t> notListed;  // issues that the issue list does not hold
    bool stopped = false;
};

// Runs the tasks over the issues (in the given order). Issues that IssueIndex does not hold
// are skipped; so are issues without odds, which the result names.
ColdHotRunResult RunColdHotTasks(const QString& root, bool byClass, const std::vector<int32_t>& issues,
                                 const std::vector<ColdHotTask>& tasks, const ColdHotRunHooks& hooks);

// The status at the end: DoneText(), then the issues skipped for want of odds and the files
// that could not be written, when there are any.
QString FinishText(const ColdHotRunResult& result);
// The status after a failure: "冷热温媒体生成失败：" + the failure's description.
QString FailureText(const QString& description);

}  // namespace coldhot
