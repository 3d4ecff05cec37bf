/*
 * Holds the issue records with their list of numbers and a number-to-position index, plus the
 * current issue both as a position and as a number. The public accessors of the table and the
 * current issue report to turns::Touch before reaching that state, while the internal helpers go
 * straight to it. A hook switches the position and the basis to the user's own for the length of a
 * turn and puts the run's values back afterwards.
 */
#include "model/IssueTable.h"

#include "model/MediaMeasures.h"
#include "platform/turns/Touch.h"
#include "platform/turns/Turns.h"
#include "platform/vb/VbError.h"

namespace model {
namespace detail {
// Declared [[noreturn]], so vb::raise must not come back here.
void raiseSubscript() { vb::raise(9); }
}  // namespace detail
namespace {
// Position p means the same issue in all three: g_list[p] is the number of g_table[p], and g_index
// maps that number back to p. Callers can resize g_table through IssueTable(), so its bounds are
// checked apart from those of g_list.
std::vector<IssueRecord> g_table;
std::vector<int32_t> g_list;
QHash<int32_t, int32_t> g_index;
int32_t g_currentIndex = -1;
int32_t g_currentIssue = 0;
int32_t g_userBasis = -1;

// What a run had current when a turn began, one entry per turn under way; only what was
// put back for the turn is switched again after it (a choice the user made meanwhile in
// a turn of a run that had switched nothing stays).
struct SwitchedView {
    int32_t index = -1;
    int32_t basis = 0;
    bool indexBack = false;
    bool basisBack = false;
};
std::vector<SwitchedView>& switchedViews() {
    static std::vector<SwitchedView> v;
    return v;
}

// The user's issue and basis for the length of a turn.
void userViewAroundTurn(bool beforeTurn) {
    std::vector<SwitchedView>& stack = switchedViews();
    if (beforeTurn) {
        SwitchedView v;
        v.index = g_currentIndex;
        v.basis = ExpectBasis;
        // A run may stand on position 7 while the user's issue is at 3: the turn then sees 3, and
        // 7 returns after it. With no user issue, or one not listed, the position is not switched.
        const int32_t user = g_currentIssue != 0 ? g_index.value(g_currentIssue, -1) : -1;
        if (user >= 0 && user != g_currentIndex) {
            g_currentIndex = user;
            v.indexBack = true;
        }
        if (g_userBasis >= 0 && g_userBasis != ExpectBasis) {
            ExpectBasis = g_userBasis;
            v.basisBack = true;
        }
        // Pushed even when nothing was switched, so that each end of a turn pops its own entry and
        // nested turns unwind in reverse order.
        stack.push_back(v);
        return;
    }
    if (stack.empty()) return;
    const SwitchedView v = stack.back();
    stack.pop_back();
    if (v.indexBack) g_currentIndex = v.index;
    if (v.basisBack) ExpectBasis = v.basis;
}

// Registers the hook during static initialisation; the comma expression only gives the constant a
// value.
[[maybe_unused]] const bool kUserViewHookAdded = (turns::AddHook(&userViewAroundTurn), true);
}  // namespace

std::vector<IssueRecord>& IssueTable(const turns::CallSite& at) {
    turns::Touch(turns::state::IssueTable, at);
    return g_table;
}
const QHash<int32_t, int32_t>& IssueIndex(const turns::CallSite& at) {
    turns::Touch(turns::state::IssueTable, at);
    return g_index;
}

int32_t IssuePosition(int32_t issue, const turns::CallSite& at) {
    turns::Touch(turns::state::IssueTable, at);
    return g_index.value(issue, -1);
}

namespace {
int32_t numberAt(int32_t position) {
    return position >= 0 && position < static_cast<int32_t>(g_list.size()) ? g_list[position] : 0;
}
IssueRecord* recordAt(int32_t position) {
    return position >= 0 && position < static_cast<int32_t>(g_table.size()) ? &g_table[position] : nullptr;
}
}  // namespace

int32_t IssueNumberAt(int32_t position, const turns::CallSite& at) {
    turns::Touch(turns::state::IssueTable, at);
    return numberAt(position);
}

const std::vector<int32_t>& IssueList(const turns::CallSite& at) {
    turns::Touch(turns::state::IssueTable, at);
    return g_list;
}

void SetIssueList(const std::vector<int32_t>& issues, const turns::CallSite& at) {
    turns::Touch(turns::state::IssueTable | turns::state::CurrentIssue, at);
    std::vector<int32_t> list;
    QHash<int32_t, int32_t> index;
    list.reserve(issues.size());
    for (int32_t issue : issues) {
        // Repeated numbers count once, at their first place. Going from 101, 102 to 102, 103, 102
        // gives the list 102, 103: the record of 102 moves from position 1 to 0, 103 starts blank
        // and the record of 101 is dropped.
        if (index.contains(issue)) continue;
        index.insert(issue, static_cast<int32_t>(list.size()));
        list.push_back(issue);
    }
    // Keep the records of issues that stay listed, wherever they now stand.
    std::vector<IssueRecord> table(list.size());
    for (size_t oldPos = 0; oldPos < g_list.size() && oldPos < g_table.size(); ++oldPos) {
        auto it = index.constFind(g_list[oldPos]);
        if (it != index.constEnd()) table[*it] = std::move(g_table[oldPos]);
    }
    // The current issue follows its record.
    if (g_currentIndex >= 0) {
        // Has to run while g_list still holds the old numbers; a current issue that is no longer
        // listed gives -1.
        const int32_t issue = numberAt(g_currentIndex);
        g_currentIndex = issue != 0 ? index.value(issue, -1) : -1;
    }
    // The old state is replaced only here, so the argument may be the reference that IssueList()
    // returns.
    g_table = std::move(table);
    g_list = std::move(list);
    g_index = std::move(index);
}

int32_t CurrentIssueIndex(const turns::CallSite& at) {
    turns::Touch(turns::state::CurrentIssue, at);
    return g_currentIndex;
}
void setCurrentIssueIndex(int32_t position, const turns::CallSite& at) {
    turns::Touch(turns::state::CurrentIssue, at);
    g_currentIndex = position;
}
int32_t CurrentIssue(const turns::CallSite& at) {
    turns::Touch(turns::state::CurrentIssue, at);
    return g_currentIssue;
}
void setCurrentIssue(int32_t issue, const turns::CallSite& at) {
    turns::Touch(turns::state::CurrentIssue, at);
    g_currentIssue = issue;
}

int32_t UserExpectBasis() { return g_userBasis; }
void setUserExpectBasis(int32_t basis) { g_userBasis = basis; }

// The pointer leads into g_table, so it must not be kept across SetIssueList or ResetIssueTable.
IssueRecord* RecordAt(int32_t position, const turns::CallSite& at) {
    turns::Touch(turns::state::IssueTable, at);
    return recordAt(position);
}
namespace detail {
IssueRecord* currentRecord() { return recordAt(g_currentIndex); }
}  // namespace detail

void ResetIssueTable() {
    g_table.clear();
    g_list.clear();
    g_index.clear();
    g_currentIndex = -1;
    g_currentIssue = 0;
    // Forgets the user's basis only; ExpectBasis itself keeps its value.
    g_userBasis = -1;
}

}  // namespace model
