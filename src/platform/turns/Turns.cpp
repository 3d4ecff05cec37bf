/*
 * Counts the turns under way and runs the hooks around each. A Turn calls the hooks, marks the
 * runs at the old depth as yielded, and raises the depth; its destructor lowers the depth and
 * calls the hooks in reverse. Both end by refreshing the touch mask for the new depth.
 */
#include "platform/turns/Turns.h"

#include <QCoreApplication>
#include <algorithm>
#include <vector>

#include "platform/turns/Touch.h"

namespace turns {

namespace {

int g_depth = 0;
std::function<void()> g_insideHook;
bool g_insideHookRunning = false;

std::vector<Hook>& hooks() {
    static std::vector<Hook> h;
    return h;
}

}  // namespace

int Depth() { return g_depth; }

void AddHook(Hook hook) {
    if (!hook) return;
    std::vector<Hook>& h = hooks();
    if (std::find(h.begin(), h.end(), hook) == h.end()) h.push_back(hook);
}

Turn::Turn() {
    {
        const Unchecked puttingBack;
        for (Hook h : hooks()) h(true);
    }
    NoteTurnBegins(g_depth);
    ++g_depth;
    NoteDepthChanged();
    if (g_insideHook && !g_insideHookRunning) {
        // The hook may hand out turns of its own; it is not called again meanwhile.
        const std::function<void()> hook = g_insideHook;
        g_insideHookRunning = true;
        // An exception leaving the constructor would skip the destructor, and the depth would stay
        // raised.
        try {
            hook();
        } catch (...) {
        }
        g_insideHookRunning = false;
    }
}

Turn::~Turn() {
    // Lowered before the hooks, so they see the same depth as in the constructor.
    --g_depth;
    {
        const Unchecked switchingAgain;
        const std::vector<Hook>& h = hooks();
        for (auto it = h.rbegin(); it != h.rend(); ++it) (*it)(false);
    }
    NoteDepthChanged();
}

void TurnFunction::operator()() const {
    if (!f_) return;
    Turn turn;
    f_();
}

void SetInsideTurnHook(std::function<void()> hook) { g_insideHook = std::move(hook); }

void HandTurn(QEventLoop::ProcessEventsFlags flags) {
    if (!QCoreApplication::instance()) return;
    Turn turn;
    QCoreApplication::processEvents(flags);
}

}  // namespace turns
