#pragma once
// Small pieces shared by the batch generation runs: reading a number from a text box the
// way the program always has, the output folder and the chosen layout, keeping the current
// issue across a run, scaling the progress bar, the window flags at the start and end of a
// run, the text of a failure, and naming the issues a run skipped.
#include <QString>
#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

namespace model {
struct BetCountRecord;
}

namespace generate {

// A whole number as VB reads a text box (IsNumeric, then CLng with halves rounded to even);
// nothing for a text that is no number, a value beyond a Long or (when `nonNegative`) a
// negative value.
std::optional<int32_t> RunWholeNumber(const QString& text, bool nonNegative = true);

// A count box of a run whose whole value the run takes: as RunWholeNumber, but a number beyond
// a Long raises the overflow (vb::Error 6), which ends the run on its error path.
std::optional<int32_t> RunCount(const QString& text, bool nonNegative = true);

// The draws per media of the generation windows' attempts box: its whole number, 10 when it
// holds no number, at least 1; nothing when the number does not fit a Long (the run then
// ends with the overflow).
std::optional<int32_t> RunAttempts(const QString& text);

// A folder text with a separator at its end (an empty text stays empty).
QString RunWithSlash(const QString& folder);

// The output folder of a run: the text without its blanks, made when missing, ending in "/";
// empty when the text is empty or names no folder.
QString RunOutputFolder(const QString& text);

// The bet-count record of a layout item ("96[1,5,1]": its head is the bet count); null for an
// empty text or a head that names no bet count.
const model::BetCountRecord* RunLayoutRecord(const QString& mediaText);

// Notes CurrentIssueIndex and puts it back when it goes out of scope, by any way.
class RunIssueKeeper {
public:
    RunIssueKeeper();
    ~RunIssueKeeper();
    RunIssueKeeper(const RunIssueKeeper&) = delete;
    RunIssueKeeper& operator=(const RunIssueKeeper&) = delete;

private:
    int32_t saved_;
};

// The progress bar takes a Long: a larger maximum is shown in steps of `step` units.
struct RunProgressScale {
    int64_t step = 1;
    explicit RunProgressScale(int64_t total);
    int32_t of(int64_t j) const { return int32_t(j / step); }
};

// The window flags and texts of a run that has started: the stop flag cleared, the busy flag
// set, the running look on; and at its end the busy flag cleared, the progress stopped and the
// running look off. `Hooks` is a run's hooks (stop, busy, stopProgress, runningChanged).
template <class Hooks>
void RunHooksStarted(const Hooks& h) {
    if (h.stop) *h.stop = false;
    if (h.busy) *h.busy = true;
    if (h.runningChanged) h.runningChanged(true);
}
template <class Hooks>
void RunHooksEnded(const Hooks& h) {
    if (h.busy) *h.busy = false;
    if (h.stopProgress) h.stopProgress();
    if (h.runningChanged) h.runningChanged(false);
}

// The description of a run's failure: a vb::Error's (its standard text when it has none) or
// a std::exception's. Any other exception is thrown on.
QString RunFailureText(std::exception_ptr failure);

// The status of a batch generation that failed: "批量智能媒体生成失败：" and why.
inline QString BatchGenFailedText(const QString& why) {
    return QStringLiteral("批量智能媒体生成失败：") + why;
}

// The issues a run skipped, for its status: the first ten joined by "、", then "等n期".
QString RunSkippedIssuesText(const std::vector<int32_t>& issues);

}  // namespace generate
