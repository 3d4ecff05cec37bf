#pragma once
// Small pieces shared by the batch generation runs: reading a number from a text box the
// way the program always has, keeping the current issue across a run, scaling the progress
// bar, and naming the issues a run skipped.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace generate {

// A whole number as VB reads a text box (IsNumeric, then CLng with halves rounded to even);
// nothing for a text that is no number, a value beyond a Long or (when `nonNegative`) a
// negative value.
std::optional<int32_t> RunWholeNumber(const QString& text, bool nonNegative = true);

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

// The issues a run skipped, for its status: the first ten joined by "、", then "等n期".
QString RunSkippedIssuesText(const std::vector<int32_t>& issues);

}  // namespace generate
