#pragma once
// Message-loop turns handed out by long runs. The program has one user-interface thread: a
// run that hands the loop a turn lets every other part of the program act until the turn
// ends, and only then. Code that runs outside any turn of a run is that run's own work (or
// work it called); code that runs inside one is someone else's. Turns nest: a run started
// inside a turn hands out turns of its own.
//
// Every turn goes through a Turn, so that:
//   - Depth() tells how many turns are under way, which lets a holder of shared state tell
//     its own nested calls (same depth as when it took the state) from others (deeper);
//   - program-wide hooks put back, for the length of the turn, what a run switched for its
//     own work (the current issue of a history walk), and switch it again afterwards.
#include <QEventLoop>
#include <functional>
#include <type_traits>

namespace turns {

// The number of turns under way now (0 outside any).
int Depth();

// A hook run around every turn: leave(true) just before the turn (the state the run switched
// is put back for the others), leave(false) just after it (the run's state comes back).
// Hooks run in the order added before a turn and in reverse order after it.
using Hook = void (*)(bool beforeTurn);
// Adds a program-wide hook once (a second add of the same hook is ignored).
void AddHook(Hook hook);

// One turn: the hooks run, the depth grows by one for the turn's lifetime.
class Turn {
public:
    Turn();
    ~Turn();
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
};

// A turn given as a function (a run's yield hook): calling it calls the function inside a
// Turn, so even a stand-in that processes no events is seen by the rest of the program as a
// turn of the run. Assigns and tests like a std::function.
class TurnFunction {
public:
    TurnFunction() = default;
    TurnFunction(std::nullptr_t) {}
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TurnFunction>>>
    TurnFunction(F&& f) : f_(std::forward<F>(f)) {}
    TurnFunction& operator=(std::nullptr_t) {
        f_ = nullptr;
        return *this;
    }
    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TurnFunction>>>
    TurnFunction& operator=(F&& f) {
        f_ = std::forward<F>(f);
        return *this;
    }
    explicit operator bool() const { return bool(f_); }
    void operator()() const;

private:
    std::function<void()> f_;
};

// For tests: called at the start of every turn, inside it (the depth already raised), as a
// handler of an event that arrived meanwhile would be. An empty function removes it.
void SetInsideTurnHook(std::function<void()> hook);

// Hands the message loop one turn: pending events are processed (all, or all but the user's
// input) inside a Turn. Does nothing without an application object.
void HandTurn(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

}  // namespace turns
