/*
 * Keeps the registry behind Touch(): the runs under way, the holds they took, and a bit mask,
 * g_unheld, of the states whose use would be recorded right now. A change of runs, holds or depth
 * ends in recompute(), which rebuilds that mask, so Touch() needs just one load and test. When a
 * touched bit is in the mask, RecordUse() adds the use to a list that TakeUnheldUses() empties.
 * Apart from the mask, nothing here is locked, so the calls belong on the owner thread.
 */
#include "platform/turns/Touch.h"

#include <algorithm>
#include <thread>

#include "platform/turns/Turns.h"

namespace turns {

namespace detail {
// Relaxed order is enough because the mask guards no other data: a worker that sees a bit set is
// stopped by the thread test in RecordUse().
std::atomic<uint32_t> g_unheld{0};
}  // namespace detail

namespace {

struct Run {
    int id;
    int depth;
    QString holder;
    // Set by NoteTurnBegins() and never cleared, so a run counts as yielded until its RunMark is
    // destroyed.
    bool yielded = false;
};

struct HoldNote {
    int id;
    int depth;
    uint32_t states;
    QString holder;
};

struct Registry {
    std::vector<Run> runs;
    std::vector<HoldNote> holds;
    std::vector<UnheldUse> uses;
    int nextId = 1;
    // A counter, not a flag, so that nested Unchecked objects work.
    int unchecked = 0;
    ReleasedHook released = nullptr;
    // Runs, holds and turns belong to the user-interface thread, which makes the first mark.
    std::thread::id owner = std::this_thread::get_id();
};

Registry& reg() {
    static Registry r;
    return r;
}

// The states that the code running now would use without hold.
void recompute() {
    Registry& r = reg();
    const int d = Depth();
    bool yielded = false;
    for (const Run& run : r.runs)
        if (run.depth == d && run.yielded) yielded = true;
    if (!yielded || r.unchecked > 0) {
        detail::g_unheld.store(0, std::memory_order_relaxed);
        return;
    }
    // Holds count just at the depth where they were taken. With WorkingSet (bit 0) held at this
    // depth the mask becomes 0xFF & ~0x01 = 0xFE.
    uint32_t held = 0;
    for (const HoldNote& h : r.holds)
        if (h.depth == d) held |= h.states;
    detail::g_unheld.store(state::All & ~held, std::memory_order_relaxed);
}

}  // namespace

namespace detail {

void RecordUse(uint32_t states, const CallSite& where) {
    Registry& r = reg();
    if (std::this_thread::get_id() != r.owner) return;
    // Touch() gets here when one of its states is unheld, so the held ones must be masked out
    // again.
    const uint32_t unheld = states & g_unheld.load(std::memory_order_relaxed);
    const int d = Depth();
    QString holder;
    // Walks backwards so that the most recently started run at this depth gives the name.
    for (auto it = r.runs.rbegin(); it != r.runs.rend(); ++it)
        if (it->depth == d && it->yielded) {
            holder = it->holder;
            break;
        }
    QString file = QString::fromUtf8(where.file_name());
    const qsizetype src = file.lastIndexOf(QStringLiteral("src/"));
    // Keeps the path from its last "src/" on: "/home/x/src/platform/A.cpp" becomes
    // "src/platform/A.cpp".
    if (src >= 0) file = file.mid(src);
    const QString at = QString::fromUtf8(where.function_name()) + QStringLiteral(" (") + file +
                       QLatin1Char(':') + QString::number(where.line()) + QLatin1Char(')');
    for (uint32_t bit = 1; bit & state::All; bit <<= 1) {
        if (!(unheld & bit)) continue;
        auto same = std::find_if(r.uses.begin(), r.uses.end(), [&](const UnheldUse& u) {
            return u.state == bit && u.holder == holder && u.where == at;
        });
        if (same != r.uses.end()) {
            ++same->count;
            continue;
        }
        // At 64 distinct uses new ones are dropped, while the counts of those already listed still
        // grow.
        if (r.uses.size() >= 64) continue;
        r.uses.push_back(UnheldUse{bit, holder, at, 1});
    }
}

}  // namespace detail

RunMark::RunMark(const QString& holder) : id_(reg().nextId++) {
    reg().runs.push_back(Run{id_, Depth(), holder});
    recompute();
}

// Removes by id, not from the end, so marks may end in a different order than they began.
RunMark::~RunMark() {
    std::vector<Run>& runs = reg().runs;
    runs.erase(std::remove_if(runs.begin(), runs.end(), [this](const Run& r) { return r.id == id_; }),
               runs.end());
    recompute();
}

int NoteHold(uint32_t states, const QString& holder) {
    Registry& r = reg();
    const int id = r.nextId++;
    r.holds.push_back(HoldNote{id, Depth(), states & state::All, holder});
    recompute();
    return id;
}

void EndHold(int id) {
    Registry& r = reg();
    const auto it =
        std::find_if(r.holds.begin(), r.holds.end(), [id](const HoldNote& h) { return h.id == id; });
    if (it == r.holds.end()) return;
    const uint32_t states = it->states;
    r.holds.erase(it);
    recompute();
    uint32_t still = 0;
    // A state is released when no hold at any depth still has it. Ending a hold of bits 0x03 while
    // another has 0x01 releases 0x02 and calls the hook. The hook comes last, when the list and
    // mask are already up to date.
    for (const HoldNote& h : r.holds) still |= h.states;
    if ((states & ~still) && r.released) r.released();
}

bool Held(uint32_t one, bool elsewhere, QString* holder) {
    const int d = Depth();
    for (const HoldNote& h : reg().holds) {
        if (!(h.states & one) || (elsewhere && h.depth == d)) continue;
        if (holder) *holder = h.holder;
        return true;
    }
    return false;
}

void SetReleasedHook(ReleasedHook hook) { reg().released = hook; }

Unchecked::Unchecked() {
    ++reg().unchecked;
    detail::g_unheld.store(0, std::memory_order_relaxed);
}

Unchecked::~Unchecked() {
    // The count must drop first, or recompute() would still leave the mask at 0.
    --reg().unchecked;
    recompute();
}

QString StateName(uint32_t one) {
    switch (one) {
        case state::WorkingSet:
            return QStringLiteral("媒体列表");
        case state::CurrentIssue:
            return QStringLiteral("当前期次");
        case state::CoverState:
            return QStringLiteral("覆盖分析");
        case state::DrawTable:
            return QStringLiteral("智能媒体概率表");
        case state::ClassTables:
            return QStringLiteral("媒体分类表");
        case state::MatchTables:
            return QStringLiteral("匹配结果表");
        case state::IssueTable:
            return QStringLiteral("期次列表");
        case state::MediaDb:
            return QStringLiteral("媒体数据库");
        default:
            return QString();
    }
}

QString Describe(const UnheldUse& use) {
    QString text = QStringLiteral("use without hold: ") + StateName(use.state) +
                   QStringLiteral(" in the run of «") + use.holder +
                   QStringLiteral("» after its first turn, ") + QString::number(use.count) +
                   QStringLiteral(" time(s), at ") + use.where;
    return text;
}

std::vector<UnheldUse> TakeUnheldUses() {
    std::vector<UnheldUse> out;
    out.swap(reg().uses);
    return out;
}

// Does not rebuild the mask; the caller follows with NoteDepthChanged() once the depth is raised.
void NoteTurnBegins(int depthBefore) {
    for (Run& run : reg().runs)
        if (run.depth == depthBefore) run.yielded = true;
}

void NoteDepthChanged() { recompute(); }

}  // namespace turns
