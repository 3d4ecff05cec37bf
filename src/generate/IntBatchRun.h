#pragma once
// The batch generation over issues without its window: the checks of the window's inputs,
// then for every issue of a list the draw table of its odds or vote shares and a number of
// groups of unique random media of one bet-count layout, each group written as one media
// file in a folder per issue ("toto-<issue>") under the output folder.
//
// While the run works on an issue that issue is current (CurrentIssueIndex; a record never
// loaded is loaded once from its files). On every way out, a stop and a failure included,
// the current issue is put back. OutcomeTable is left holding the last issue's table and
// IntEnhanced the value the request gave; IntReverse is read as it stands.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace vb {
class RndGenerator;
}

namespace generate {

// The texts of the run (an empty issue list gives util::NoIssueSetText()).
QString IntBatCaption();        // "批量智能媒体生成" (progress bar)
QString IntBatDoneText();       // "批量智能媒体生成完毕。"
QString IntBatBadFolderText();  // "媒体输出文件夹设置错误。"
QString IntBatBadLayoutText();  // "指定的媒体注数类型无效。"
QString IntBatBadNumberText();  // "生成组数/每组条数设置错误。"
QString IntBatZeroText();       // "每组条数/生成组数不能设置为零。"

// What the window hands over, as its controls hold it.
struct IntBatInput {
    QString outputText;            // txtOutput
    bool votes = false;            // optBase(1)
    bool mapped = false;           // optType(1)
    int32_t formatCode = 0;        // the chosen optFormat button's media text code
    QString extension = ".txt";    // and its file extension
    std::vector<int32_t> issues;   // GetIssueSet (empty when the range text is not valid)
    int32_t layoutRow = -1;        // cboMedia's selected row of BetCountTable, -1 for none
    QString groupText, countText;  // txtGroup, txtCount
    bool enhanced = true;          // chkEnhanced
};

// The checked request of one run.
struct IntBatRequest {
    QString folder;  // the output folder, ending with a separator
    bool votes = false;
    bool mapped = false;
    int32_t formatCode = 0;
    QString extension;
    std::vector<int32_t> issues;
    int32_t triples = 0, doubles = 0, betCount = 0;
    int32_t groups = 0, count = 0;
    bool enhanced = true;
};

// The window's checks in their order: the output folder (created when missing, a failure
// there ignored), the issue list, the layout, the two numbers. An empty text when every check
// passed and `request` is filled; else the status text of the first check that failed.
// Numbers are read as VB reads them (IsNumeric, then rounded halves to even); a negative one
// counts as a text that is not a number, and one that does not fit a Long gives the failure
// text of the overflow ("批量智能媒体生成失败：溢出"): the run does not start.
QString CheckIntBatInput(const IntBatInput& input, IntBatRequest& request);

struct IntBatHooks {
    std::function<void(int32_t len, const QString& caption)> startProgress;
    std::function<void(int32_t)> setProgress;
    // A turn of the message loop: every 1,024th media (1, 1025, 2049 ...), after each group
    // and after each issue.
    std::function<void()> yield;
    // The stop flag (Esc), read after each turn; null: never stops.
    const bool* stop = nullptr;
};

struct IntBatResult {
    int64_t media = 0;               // media written
    int32_t files = 0;               // files written
    std::vector<int32_t> notListed;  // issues that IssueIndex does not hold: skipped
    std::vector<int32_t> noData;     // issues without the basis's shares: nothing written
    bool stopped = false;
    bool failed = false;
    QString failure;  // the failure's description
    QString status;   // the final status text
};

// Runs the checked request. Media are drawn from `rnd` (the program's source by default).
IntBatResult RunIntBatch(const IntBatRequest& request, const IntBatHooks& hooks);
IntBatResult RunIntBatch(const IntBatRequest& request, const IntBatHooks& hooks, vb::RndGenerator& rnd);

// The file name of group g: "智能媒体_", "票面" or "映射", "_", "赔率" or "投票", the bet count,
// "_", g zero-filled to the digits of groups, "(", count, ")" and the extension.
QString IntBatFileName(const IntBatRequest& request, int32_t g);

}  // namespace generate
