#pragma once
// The single-bet intelligent media run of "Skelvane定制功能" without its window. One repetition
// draws N single bets from the current issue's odds (one result per match, in proportion to
// its probability), ranks them by their expected hits (ascending, or descending as 100 minus
// the expectation), keeps the S bets of the ranking from position F on and writes them as
// lines of 14 result digits. A run repeats this K times and writes one file per repetition,
// or one file per M repetitions when merging; with uniqueness no single bet is drawn twice in
// the whole run (a flat mark per stake code).
//
// A unique draw that finds no new bet in 100 attempts leaves its slot empty: the slot ranks
// after every drawn bet, writes no line, and the final text counts such slots.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/BetCodes.h"
#include "model/OutcomeTable.h"
#include "tools/kit/RunScope.h"
#include "workset/save/NameTemplate.h"

namespace vb {
class RndGenerator;
}

namespace customgen {

// The window's controls as they stand when a run starts.
struct SkelvaneControls {
    QString countText = QStringLiteral("40000");  // N
    QString fromText = QStringLiteral("1");       // F
    QString sizeText = QStringLiteral("50");      // S
    QString loopText = QStringLiteral("100");     // K
    QString folderText;
    QString prefixText = QStringLiteral("智能单注_<日期时间>");
    QString mergeText = QStringLiteral("5");  // M
    bool descending = false;                  // optSort(1)
    bool enhanced = true;
    bool merge = false;    // chkMerge
    bool exclude = false;  // chkExclude: unique bets
};

// Where the run reports and the window's flags; `ended` runs once the busy flag is cleared.
struct SkelvaneHooks {
    kit::Reporter report;
    bool* busy = nullptr;
    bool* stop = nullptr;
    std::function<void()> ended;
    std::function<void()> yield;  // a turn of the message loop (every 100 draws)
    wssave::Clock clock;          // the date and time of the prefix; empty: the system clock
    QString holder;               // the window's caption in the refusals of other runs
    ui::ToolWindow* window = nullptr;  // its close box during the run says why (may be null)
};

struct SkelvaneResult {
    bool started = false;  // false: a run was already going on
    bool refused = false;  // a check failed (its message is the status)
    bool failed = false;   // a failure ended the run (its description is the status)
    bool stopped = false;  // Esc ended it after a repetition
    int32_t files = 0;
    int64_t emptySlots = 0;
    QString status;
};

SkelvaneResult RunSkelvane(const SkelvaneControls& c, const SkelvaneHooks& h);

inline QString SkelvaneDoneText() { return QStringLiteral("单注智能媒体生成完毕。"); }

// The prefix with "<日期时间>", "<日期>" and "<时间>" replaced (in that order, exact spelling) by
// the time `now`; other text stays as typed.
QString SkelvanePrefix(const QString& typed, const QDateTime& now);

// folder + prefix + "(" S ")_" n ".txt", or with M > 1 "(" S "×" M ")_" n; n padded with zeros
// to `width` digits.
QString SkelvaneFileName(const QString& folder, const QString& prefix, int32_t size, int32_t merge, int64_t n,
                         int32_t width);

// The draws of one run: single bets from a draw table of 14 matches, each result picked from
// its match's block of 1000 entries, keyed by the expectation under a share table.
class SkelvaneDrawer {
public:
    SkelvaneDrawer(const model::DrawTable& table, const model::OutcomeShares& expect, bool descending,
                   vb::RndGenerator& rnd);
    // Uniqueness over the whole run: a mark per stake code, all clear.
    void enableUnique();
    // One bet into `code`, its key into `key`. With uniqueness at most `attempts` draws look
    // for a bet not drawn before in the run; false (no bet) when all of them hit one.
    bool DrawSingleBet(model::StakeCode& code, float& key, bool unique, int32_t attempts = 100);
    // One repetition: `n` draws ranked by their keys (cArraySort's index sort), the lines of
    // ranking positions from .. from + size - 1 appended to `lines` (14 digits and CR LF each;
    // an empty slot writes none). `tick` runs after draws 1, 101, 201 ... of the run. Returns
    // the number of empty slots.
    int32_t Repetition(int32_t n, int32_t from, int32_t size, bool unique, QByteArray& lines,
                       const std::function<void()>& tick);

private:
    const model::DrawTable& table_;
    float shares_[3][model::kMatches] = {};
    bool descending_;
    vb::RndGenerator& rnd_;
    std::vector<uint8_t> seen_;
    std::vector<model::StakeCode> slots_;
    int64_t draws_ = 0;
};

}  // namespace customgen
