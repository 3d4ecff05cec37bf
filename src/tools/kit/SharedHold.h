#pragma once
// Program-wide holds on shared state. A run that hands the message loop turns names the
// shared state it uses across them and holds it for its whole length; meanwhile anything
// else that needs that state (another window's run, a main-window command that changes it)
// is refused with a text naming the window that holds it, and media that arrive for a held
// working set wait until the hold ends.
//
// A hold belongs to the code that took it: calls made by the holding run itself (outside
// every turn it handed out, see platform/turns) may take the same state again (the holds
// nest); code that runs inside one of its turns is someone else and is refused.
//
//     kit::RunScope run(*this, kit::Reporter::Main(main_),
//                       kit::Uses{kit::Shared::CoverState | kit::Shared::WorkingSet, ws});
//     if (!run) return;   // busy, or refused (the refusal is on the status line)
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class MediaWorkingSet;
namespace turns {
class RunMark;
}

namespace kit {

// The shared states a run can hold.
enum class Shared : uint32_t {
    None = 0,
    WorkingSet = 1u << 0,    // the main window's media list (held through the set itself)
    CurrentIssue = 1u << 1,  // the issue chosen in the main window and the expectation basis
    CoverState = 1u << 2,    // the cover panel's analysis (cover::SharedCoverState)
    DrawTable = 1u << 3,     // the outcome table of the intelligent generation
    ClassTables = 1u << 4,   // the bet-count and expectation class tables
    MatchTables = 1u << 5,   // the odds-matching result tables
    IssueTable = 1u << 6,    // the issue list and its records
    MediaDb = 1u << 7,       // the media database written by the database tools
};
constexpr Shared operator|(Shared a, Shared b) { return Shared(uint32_t(a) | uint32_t(b)); }
constexpr Shared operator&(Shared a, Shared b) { return Shared(uint32_t(a) & uint32_t(b)); }
constexpr bool any(Shared s) { return uint32_t(s) != 0; }

// The name of one state in the refusal texts ("媒体列表", "当前期次" ...).
QString SharedName(Shared one);

// What a run uses across its turns: states, the working set when it is among them, and
// files the run edits (compared by absolute path, case ignored).
struct Uses {
    Shared states = Shared::None;
    MediaWorkingSet* ws = nullptr;
    QStringList files;

    Uses() = default;
    Uses(Shared s, MediaWorkingSet* w = nullptr, QStringList f = {})
        : states(s), ws(w), files(std::move(f)) {}
};

// The refusal for the code running now: empty when every state and file of `uses` is free
// for it (not held, or held by the running code's own run). The working set is asked only
// when `uses.ws` is given.
QString Refusal(const Uses& uses);
// The same for states only (main-window commands).
QString Refusal(Shared states);
// Who holds a state now (empty when nobody).
QString HolderOf(Shared one);
// Whether another run holds any state or file now (a hold of the running code's own run does
// not count); who holds it through `holder` (empty when it gave no name).
bool AnyHeldElsewhere(QString* holder = nullptr);

// Called once each time a hold ends that was the last hold of a state or a file (a main
// window that deferred work for held states, such as clipboard text, does it then); the end
// of a nested hold calls none. Returns an id for RemoveReleaseHook.
int AddReleaseHook(std::function<void()> hook);
void RemoveReleaseHook(int id);

// One hold. Taken in the constructor; when any part is refused nothing is held and the
// refusal text says why. Ends with the object, also through an exception: the working set
// adds the media that waited, then, when a state or file is free again, the release hooks run.
class Hold {
public:
    Hold(const Uses& uses, const QString& holder);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    explicit operator bool() const { return held_; }
    bool held() const { return held_; }
    const QString& refusal() const { return refusal_; }

private:
    void release();

    Uses uses_;
    std::unique_ptr<turns::RunMark> mark_;  // the hold's owner is a run (platform/turns/Touch.h)
    int note_ = 0;
    bool held_ = false;
    bool wsHeld_ = false;
    QString refusal_;
    std::vector<QString> fileKeys_;
};

}  // namespace kit
