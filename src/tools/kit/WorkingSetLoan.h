#pragma once
// A run that works on the main window's working set borrows it: the loan parks the user's
// media (with their kill marks, row cells, counters and current media, in memory), the run
// loads its input files into the set one after another (Load), and when the loan ends, also
// through an exception, the user's set is put back exactly as it was. The loan holds the set
// (kit::Hold) for its whole length: media that arrive meanwhile (clipboard, drop, import)
// wait and join the user's set when it is back; other runs and commands on the set are
// refused. A set that another run holds is not lent (the loan is false, refusal() says
// why, and Load does nothing).
#include <QString>
#include <cstdint>
#include <memory>

#include "tools/kit/SharedHold.h"

class MediaWorkingSet;

namespace kit {

class WorkingSetLoan {
public:
    // `holder` names the borrowing window in the refusals of others.
    WorkingSetLoan(MediaWorkingSet* workingSet, const QString& holder);
    ~WorkingSetLoan();
    WorkingSetLoan(const WorkingSetLoan&) = delete;
    WorkingSetLoan& operator=(const WorkingSetLoan&) = delete;

    explicit operator bool() const { return lent_; }
    // Why the set was not lent (empty when it was).
    QString refusal() const;
    // The number of the user's media parked.
    int32_t ParkedCount() const;

    // Replaces the borrowed set's content by the media of a media file: the file is read
    // whole, every line goes through the media text parser, and lines that give no media
    // (a negative bet count) are dropped. Returns the number of media loaded (0 for a
    // missing or unreadable file).
    int32_t Load(const QString& path);

private:
    struct State;
    MediaWorkingSet* ws_;
    std::unique_ptr<Hold> hold_;
    bool lent_ = false;
    std::unique_ptr<State> state_;
};

}  // namespace kit
