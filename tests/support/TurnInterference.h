#pragma once
// Interference with a run while it hands the message loop a turn.
//
// AtFirstTurn runs a function once, inside the first turn that the code under test hands out
// (the depth of turns already raised), as the handler of an event that arrived just then would:
// another window's run, a main-window command, a clipboard addition, an import; and, when
// asked, a look at the program's state inside every turn.
//
// HoldElsewhere / HoldWorkingSetElsewhere take a hold as another run would, from inside a
// turn, so that the code under test, which runs outside that turn, meets a held state.
#include <QString>
#include <functional>
#include <memory>

#include "platform/turns/Turns.h"
#include "tools/kit/SharedHold.h"
#include "workset/MediaWorkingSet.h"

namespace testing_support {

class AtFirstTurn {
public:
    // `everyTurn`, when given, runs at the start of every turn, the first one included (before
    // the interference), to look at what the rest of the program sees then.
    explicit AtFirstTurn(std::function<void()> interfere, std::function<void()> everyTurn = {})
        : interfere_(std::move(interfere)), everyTurn_(std::move(everyTurn)) {
        turns::SetInsideTurnHook([this] {
            if (everyTurn_) everyTurn_();
            if (fired_) return;
            fired_ = true;
            depth_ = turns::Depth();
            interfere_();
        });
    }
    ~AtFirstTurn() { turns::SetInsideTurnHook({}); }
    AtFirstTurn(const AtFirstTurn&) = delete;
    AtFirstTurn& operator=(const AtFirstTurn&) = delete;

    // Whether the code under test handed out a turn at all.
    bool fired() const { return fired_; }
    // The depth of turns at which the interference ran.
    int depth() const { return depth_; }

private:
    std::function<void()> interfere_;
    std::function<void()> everyTurn_;
    bool fired_ = false;
    int depth_ = 0;
};

inline std::unique_ptr<kit::Hold> HoldElsewhere(const kit::Uses& uses, const QString& holder) {
    turns::Turn turn;
    return std::make_unique<kit::Hold>(uses, holder);
}

inline bool HoldWorkingSetElsewhere(MediaWorkingSet& ws, const QString& holder) {
    turns::Turn turn;
    return ws.BeginOuterRun(holder);
}

}  // namespace testing_support
