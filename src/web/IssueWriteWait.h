#pragma once
// Downloads and channel pages that write issue records (odds, votes, fixtures, results, the
// maker's data file) arrive like clipboard text: while a run holds the current issue or the
// issue table, what they would write waits, in the order it came, and is written when the
// hold ends. Nothing is dropped.
//
// The engine does not know the holds: the main window installs a gate that answers the text
// to show while writes must wait (naming the run that holds them), empty when they may be
// written, and calls RunWaitingIssueWrites when a hold ends.
#include <QString>
#include <cstddef>
#include <functional>

class MainServices;

namespace web {

// The gate: the waiting text while issue records are held, empty when they are free.
// Setting an empty gate (the main window going away) writes what waited at once, without a
// window to show it in.
void SetIssueWriteGate(std::function<QString()> gate);

// When the records are held: keeps `write` to be called with `services` when they are free,
// shows the waiting text and answers true. Otherwise answers false (the caller writes now).
bool WaitForIssueRecords(std::function<void(MainServices*)> write, MainServices* services);

// Writes what waited, in order, while the records are free; stops at the first that would
// wait again.
void RunWaitingIssueWrites();

// Writes waiting.
std::size_t WaitingIssueWrites();

}  // namespace web
