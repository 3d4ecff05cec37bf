#pragma once
// Uses of shared state, told by the code that makes them. Every layer may call this: the
// model (the current issue, the issue list), the working set, the tool windows' tables.
//
// A run that hands the message loop turns (see Turns.h) holds, through the tool kit's holds,
// every shared state it uses across them. The kit tells this registry which run is under way
// (RunMark) and which states it holds at which depth of turns (NoteHold). Code that touches a
// state calls Touch(); when the code running now belongs to a run that has already handed out
// a turn (its own code, at that run's depth of turns) and no hold at that depth covers the
// state, the use is recorded: the state, the run's holder and where the use was made. Such a
// use could have met another window's change of that state in any of the turns.
//
// Touch costs one integer test while no run is in that position: call it at the entry of an
// operation (a sort, a filter, a record's lookup), not inside a loop over the media.
#include <QString>
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/turns/CallSite.h"

namespace turns {

// The shared states (the same bits as kit::Shared).
namespace state {
constexpr uint32_t WorkingSet = 1u << 0;    // the working set's media and list
constexpr uint32_t CurrentIssue = 1u << 1;  // the current issue: index, record, expectation basis
constexpr uint32_t CoverState = 1u << 2;    // the cover panel's analysis
constexpr uint32_t DrawTable = 1u << 3;     // the outcome table of the intelligent generation
constexpr uint32_t ClassTables = 1u << 4;   // the bet-count and expectation class tables
constexpr uint32_t MatchTables = 1u << 5;   // the odds-matching result tables
constexpr uint32_t IssueTable = 1u << 6;    // the issue list and its records
constexpr uint32_t MediaDb = 1u << 7;       // the media database
constexpr uint32_t All = (1u << 8) - 1;
}  // namespace state

namespace detail {
// The states whose touch is a use without hold for the code running now (0 almost always).
// Written on the user-interface thread only; a worker thread that reads it records nothing.
extern std::atomic<uint32_t> g_unheld;
void RecordUse(uint32_t states, const CallSite& where);
}  // namespace detail

// The code running now uses `states`.
inline void Touch(uint32_t states, const CallSite& where = CallSite::current()) {
    if (detail::g_unheld.load(std::memory_order_relaxed) & states) [[unlikely]]
        detail::RecordUse(states, where);
}

// A run under way (a tool window's run, a hold's owner) at the depth of turns where it began.
// A turn handed out at that depth marks it as having yielded.
class RunMark {
public:
    explicit RunMark(const QString& holder);
    ~RunMark();
    RunMark(const RunMark&) = delete;
    RunMark& operator=(const RunMark&) = delete;

private:
    int id_;
};

// A hold of `states` taken now, at the current depth of turns, by `holder`. Returns its id.
int NoteHold(uint32_t states, const QString& holder);
// Ends a hold noted before (an unknown id is ignored).
void EndHold(int id);
// Whether any noted hold covers `state`; with `elsewhere`, only holds taken at another depth
// of turns than the current one (code that is not the holder's). The holder's name comes back
// through `holder` when given.
bool Held(uint32_t state, bool elsewhere = false, QString* holder = nullptr);
// Called after EndHold ended the last noted hold of a state (the tool kit runs the work that
// waited for the state then). One function; null removes it.
using ReleasedHook = void (*)();
void SetReleasedHook(ReleasedHook hook);

// While one lives, touches are not checked (the hooks around every turn put the user's state
// back for the others: that is not the run's use).
class Unchecked {
public:
    Unchecked();
    ~Unchecked();
    Unchecked(const Unchecked&) = delete;
    Unchecked& operator=(const Unchecked&) = delete;
};

// One recorded use without hold.
struct UnheldUse {
    uint32_t state = 0;  // one bit of state::
    QString holder;      // the run's window (empty: unnamed)
    QString where;       // the caller: function, file and line
    int count = 1;       // how many times the same use was made
};
// The name of a state ("媒体列表", "当前期次" ...).
QString StateName(uint32_t one);
// One line describing a use.
QString Describe(const UnheldUse& use);
// The uses recorded since the last call (each distinct use once, with its count).
std::vector<UnheldUse> TakeUnheldUses();

// Called by Turn: a turn begins at `depthBefore` (marks the runs there) / the depth changed.
void NoteTurnBegins(int depthBefore);
void NoteDepthChanged();

}  // namespace turns
