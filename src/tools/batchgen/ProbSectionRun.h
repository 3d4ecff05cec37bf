#pragma once
// The probability-section runs without their window. Every single bet of the current issue
// has a position in the probability order (most probable first by odds); the order is
// cut into 20 sections of 240,000 positions (the last holds 222,969). A run draws single bets
// from the draw table of the chosen basis and keeps a bet only when its position falls into a
// checked section; finished groups of distinct bets are written as 16-byte single-bet files,
// in ascending position.
//
// The separate run fills `groups` groups for every checked section on its own; the union run
// fills `groups` groups from all checked sections together. A byte per position marks the
// bets of the group being built.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace batchgen {

inline constexpr int32_t kProbSections = 20;
inline constexpr int32_t kProbSectionPlaces = 240000;
inline constexpr int32_t kProbOrderSize = 4782969;  // 3^14

// The number of bets of section s (0..19): 240,000, or 222,969 for the last.
int32_t ProbSectionBets(int32_t section);

// The window's controls as they stand when a run starts.
struct ProbSectionControls {
    QString output;                              // txtOutput
    std::array<bool, kProbSections> sections{};  // chkSection(0..19)
    int32_t basis = 0;                           // optBase: 0 odds, 1 votes, 2 stake distribution
    bool enhanced = true;                        // chkEnhanced
    bool same = true;                            // chkSame
    QString groupText = QStringLiteral("10");    // txtGroup
    QString sizeText = QStringLiteral("100");    // txtSize
};

struct ProbSectionHooks {
    std::function<void(const QString&)> status;  // SetPanelText
    std::function<void(int32_t max, const QString& caption)> startProgress;
    std::function<void(int32_t)> setProgress;
    std::function<void()> stopProgress;
    std::function<void(const QString&)> progressText;  // lblProgress
    std::function<void(bool running)> runningChanged;  // lblProgress shown / hidden
    std::function<void()> yield;                       // a turn of the message loop
    bool* stop = nullptr;  // the window's stop flag: cleared when the run starts, set by Esc
    bool* busy = nullptr;  // the window's busy flag: set for the run; a run refuses while it is set
};

struct ProbSectionResult {
    bool refused = false;  // a check failed (or the window was busy): nothing started
    bool started = false;  // the run reached its start
    bool failed = false;   // missing odds or a file that could not be written
    bool stopped = false;  // Esc ended it
    bool ordered = false;  // the probability order was built by this run
    int32_t files = 0;
    QString status;  // the text left in the status panel
};

// The status texts.
QString ProbSectionDoneText();    // "批量单注智能媒体生成完毕。"
QString ProbSectionNoOddsText();  // the current issue has no odds to order by
QString ProbSectionFailedText(const QString& why);

// The file of group `group` (1-based) of `groups`: "区间ss第gg组(size).txt" for a section
// (0-based `section`), "区间合并_第gg组(size).txt" for the union; `folder` ends in a separator.
QString ProbSectionGroupPath(const QString& folder, bool unionRun, int32_t section, int32_t group,
                             int32_t groups, int32_t size);

// Writes the `size` marked bets of one section (the union: of the checked sections in turn,
// up to `size` bets) in ascending place as one single-bet file. `marks` holds 20 x 240,000
// bytes; `choiceOutcome` gives the result (0 "3", 1 "1", 2 "0") at choice rank r of match m
// at r * 14 + m. Returns the bets written: `size`, or 0 for size 0 or when fewer bets are
// marked, or -1 when the file cannot be written (`error` then says why).
int32_t WriteSectionGroup(const std::vector<uint8_t>& marks, int32_t section, int32_t size,
                          const std::array<int32_t, 42>& choiceOutcome, const QString& path,
                          const std::function<void()>& yield = {}, QString* error = nullptr);
int32_t WriteUnionGroup(const std::vector<uint8_t>& marks, const std::array<bool, kProbSections>& checked,
                        int32_t size, const std::array<int32_t, 42>& choiceOutcome, const QString& path,
                        const std::function<void()>& yield = {}, QString* error = nullptr);

// One run of "分别生成" (unionRun false) or "合并生成" (true) on the current issue.
ProbSectionResult RunProbSections(bool unionRun, const ProbSectionControls& controls,
                                  const ProbSectionHooks& hooks);

}  // namespace batchgen
