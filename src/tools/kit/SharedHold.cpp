#include "tools/kit/SharedHold.h"

#include <QFileInfo>
#include <QHash>
#include <array>
#include <map>

#include "platform/turns/Touch.h"
#include "platform/turns/Turns.h"
#include "workset/MediaWorkingSet.h"

namespace kit {

namespace {

constexpr int kStates = 8;

// Who holds a state or a file, since which turn depth, how many nested holds.
struct HoldEntry {
    QString holder;
    int depth = 0;
    int count = 0;
};

struct HoldRegistry {
    std::array<HoldEntry, kStates> states;
    QHash<QString, HoldEntry> files;
    std::map<int, std::function<void()>> releaseHooks;
    int nextHook = 1;
};

void runReleaseHooks();

// Set while a kit hold ends: the end of the working set's own hold inside it runs no hooks,
// the kit's end runs them once.
bool g_inRelease = false;

void lowLevelHoldEnded() {
    if (!g_inRelease) runReleaseHooks();
}

HoldRegistry& registry() {
    static HoldRegistry r = [] {
        // A plain hold of the working-set layer (workset::SetHold) ends there: the work that
        // waited for the set runs then as well.
        turns::SetReleasedHook(&lowLevelHoldEnded);
        return HoldRegistry{};
    }();
    return r;
}

void runReleaseHooks() {
    // A hook may start work that takes holds of its own: run them on a copy.
    const auto hooks = registry().releaseHooks;
    for (const auto& [id, hook] : hooks) {
        try {
            if (hook) hook();
        } catch (...) {
        }
    }
}

QString fileKey(const QString& path) { return QFileInfo(path).absoluteFilePath().toCaseFolded(); }

bool heldElsewhere(const HoldEntry& e) { return e.count > 0 && e.depth != turns::Depth(); }

QString heldText(const QString& holder, const QString& what) {
    if (holder.isEmpty()) return what + QStringLiteral("正被另一项运行使用，请等它完成后再试。");
    return QStringLiteral("「") + holder + QStringLiteral("」正在使用") + what +
           QStringLiteral("，请等它完成后再试。");
}

}  // namespace

QString SharedName(Shared one) { return turns::StateName(uint32_t(one)); }

QString Refusal(Shared states) {
    const HoldRegistry& r = registry();
    for (int b = 0; b < kStates; ++b) {
        const Shared one = Shared(1u << b);
        if (!any(states & one)) continue;
        const HoldEntry& e = r.states[size_t(b)];
        if (heldElsewhere(e)) return heldText(e.holder, SharedName(one));
        // A hold of the working-set layer (a plain workset::SetHold) has no record here.
        QString holder;
        if (turns::Held(uint32_t(one), true, &holder)) {
            if (holder.isEmpty() && one == Shared::WorkingSet) return MediaWorkingSet::BusyText();
            return heldText(holder, SharedName(one));
        }
    }
    return QString();
}

QString Refusal(const Uses& uses) {
    if (uses.ws && any(uses.states & Shared::WorkingSet) && uses.ws->BusyForCaller())
        return uses.ws->BusyMessage();
    QString why = Refusal(uses.states);
    if (!why.isEmpty()) return why;
    const HoldRegistry& r = registry();
    for (const QString& f : uses.files) {
        const auto it = r.files.constFind(fileKey(f));
        if (it != r.files.constEnd() && heldElsewhere(*it))
            return heldText(it->holder,
                            QStringLiteral("文件“") + QFileInfo(f).fileName() + QStringLiteral("”"));
    }
    return QString();
}

QString HolderOf(Shared one) {
    const HoldRegistry& r = registry();
    for (int b = 0; b < kStates; ++b)
        if (any(one & Shared(1u << b)) && r.states[size_t(b)].count > 0) return r.states[size_t(b)].holder;
    QString holder;
    for (int b = 0; b < kStates; ++b)
        if (any(one & Shared(1u << b)) && turns::Held(1u << b, false, &holder) && !holder.isEmpty())
            return holder;
    return QString();
}

bool AnyHeldElsewhere(QString* holder) {
    const HoldRegistry& r = registry();
    auto found = [holder](const QString& who) {
        if (holder) *holder = who;
        return true;
    };
    for (const HoldEntry& e : r.states)
        if (heldElsewhere(e)) return found(e.holder);
    for (const HoldEntry& e : r.files)
        if (heldElsewhere(e)) return found(e.holder);
    // Holds of the working-set layer have no record here.
    QString who;
    if (turns::Held(turns::state::All, true, &who)) return found(who);
    return false;
}

int AddReleaseHook(std::function<void()> hook) {
    HoldRegistry& r = registry();
    const int id = r.nextHook++;
    r.releaseHooks.emplace(id, std::move(hook));
    return id;
}

void RemoveReleaseHook(int id) { registry().releaseHooks.erase(id); }

Hold::Hold(const Uses& uses, const QString& holder) : uses_(uses) {
    refusal_ = Refusal(uses_);
    if (!refusal_.isEmpty()) return;
    if (uses_.ws && any(uses_.states & Shared::WorkingSet)) {
        if (!uses_.ws->BeginOuterRun(holder)) {
            refusal_ = uses_.ws->BusyMessage();
            return;
        }
        wsHeld_ = true;
    }
    HoldRegistry& r = registry();
    const int depth = turns::Depth();
    auto take = [&](HoldEntry& e) {
        if (e.count++ == 0) {
            e.holder = holder;
            e.depth = depth;
        }
    };
    for (int b = 0; b < kStates; ++b)
        if (any(uses_.states & Shared(1u << b))) take(r.states[size_t(b)]);
    for (const QString& f : uses_.files) {
        fileKeys_.push_back(fileKey(f));
        take(r.files[fileKeys_.back()]);
    }
    note_ = turns::NoteHold(uint32_t(uses_.states), holder);
    mark_ = std::make_unique<turns::RunMark>(holder);
    held_ = true;
}

Hold::~Hold() { release(); }

void Hold::release() {
    if (!held_) return;
    held_ = false;
    mark_.reset();
    const bool outer = g_inRelease;
    g_inRelease = true;
    turns::EndHold(note_);
    HoldRegistry& r = registry();
    bool freed = false;  // some state or file is free again
    uint32_t ended = 0;  // states whose last kit hold ended here
    for (int b = 0; b < kStates; ++b) {
        if (!any(uses_.states & Shared(1u << b))) continue;
        HoldEntry& e = r.states[size_t(b)];
        if (e.count > 0 && --e.count == 0) {
            e.holder.clear();
            ended |= 1u << b;
        }
    }
    for (const QString& k : fileKeys_) {
        auto it = r.files.find(k);
        if (it != r.files.end() && --it->count <= 0) {
            r.files.erase(it);
            freed = true;
        }
    }
    if (wsHeld_) {
        wsHeld_ = false;
        try {
            uses_.ws->EndOuterRun();
        } catch (...) {
        }
    }
    g_inRelease = outer;
    // A state is free when no hold at all covers it any more: a kit hold nested in a plain
    // hold of the working set leaves the set held by the outer one.
    for (int b = 0; b < kStates; ++b)
        if ((ended & (1u << b)) && !turns::Held(1u << b)) freed = true;
    // A nested hold, or one whose states others still hold, frees nothing to wait for.
    if (!freed) return;
    runReleaseHooks();
}

}  // namespace kit
