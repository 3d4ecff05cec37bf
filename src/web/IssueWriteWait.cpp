/*
 * Holds back writes of issue records while the installed gate gives a reason, and runs them first
 * in, first out once it gives none. WaitForIssueRecords either queues a write or tells the caller
 * to go ahead, and RunWaitingIssueWrites drains the same queue. Both ask the gate afresh, so no
 * held state is stored that could go stale.
 */
#include "web/IssueWriteWait.h"

#include <deque>
#include <utility>

#include "uikit/MainServices.h"

namespace web {

namespace IssueWriteWait_detail {

struct Waiting {
    std::function<void(MainServices*)> write;
    MainServices* services = nullptr;
};

struct WriteQueue {
    std::function<QString()> gate;
    std::deque<Waiting> waiting;
    bool running = false;  // RunWaitingIssueWrites is under way
};

WriteQueue& queue() {
    static WriteQueue q;
    return q;
}

QString heldText() {
    const WriteQueue& q = queue();
    return q.gate ? q.gate() : QString();
}

}  // namespace IssueWriteWait_detail

using namespace IssueWriteWait_detail;

void SetIssueWriteGate(std::function<QString()> gate) {
    WriteQueue& q = queue();
    const bool leaving = !gate;
    q.gate = std::move(gate);
    if (!leaving) return;
    for (Waiting& w : q.waiting) w.services = nullptr;  // the window that showed them is gone
    RunWaitingIssueWrites();
}

bool WaitForIssueRecords(std::function<void(MainServices*)> write, MainServices* services) {
    WriteQueue& q = queue();
    const QString why = heldText();
    if (why.isEmpty()) {
        // Free again: what waited is written first, so the writes keep their order.
        RunWaitingIssueWrites();
        return false;
    }
    q.waiting.push_back({std::move(write), services});
    if (services) services->SetPanelText(why);
    return true;
}

void RunWaitingIssueWrites() {
    WriteQueue& q = queue();
    // A queued write that itself calls WaitForIssueRecords comes back here; the nested call
    // returns at once, so the outer loop alone drains the queue.
    if (q.running) return;
    q.running = true;
    while (!q.waiting.empty() && heldText().isEmpty()) {
        // Moved out and popped before it runs, because the write can append to this queue.
        Waiting w = std::move(q.waiting.front());
        q.waiting.pop_front();
        try {
            if (w.write) w.write(w.services);
        } catch (...) {
        }
    }
    q.running = false;
}

std::size_t WaitingIssueWrites() { return queue().waiting.size(); }

}  // namespace web
