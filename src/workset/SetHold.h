#pragma once
// A run of the working-set layer that reads or changes the set across message-loop turns
// holds it for its length (MediaWorkingSet::BeginOuterRun): media that arrive meanwhile wait
// and join after it, other runs and changes are refused with a text that names `holder`.
// Inside a hold of the same run (a tool's kit hold) it nests and the outer holder stays named.
#include <QString>

#include "workset/MediaWorkingSet.h"

namespace workset {

class SetHold {
public:
    // The hold marks the set busy and changes none of its media: a reader of a const set takes
    // it too.
    SetHold(const MediaWorkingSet& ws, const QString& holder)
        : ws_(const_cast<MediaWorkingSet&>(ws)), held_(ws_.BeginOuterRun(holder)) {}
    ~SetHold() {
        if (!held_) return;
        try {
            ws_.EndOuterRun();
        } catch (...) {
            // The hold is over; a media that could not join is reported by the set itself.
        }
    }
    SetHold(const SetHold&) = delete;
    SetHold& operator=(const SetHold&) = delete;
    explicit operator bool() const { return held_; }

private:
    MediaWorkingSet& ws_;
    bool held_;
};

}  // namespace workset
