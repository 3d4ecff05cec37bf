#include "tools/kit/SharedHold.h"

#include <QFileInfo>
#include <QHash>
#include <array>
#include <map>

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

HoldRegistry& registry() {
    static HoldRegistry r;
    return r;
}

QString fileKey(const QString& path) { return QFileInfo(path).absoluteFilePath().toCaseFolded(); }

bool heldElsewhere(const HoldEntry& e) { return e.count > 0 && e.depth != turns::Depth(); }

QString heldText(const QString& holder, const QString& what) {
    if (holder.isEmpty()) return what + QStringLiteral("正被另一项运行使用，请等它完成后再试。");
    return QStringLiteral("「") + holder + QStringLiteral("」正在使用") + what +
           QStringLiteral("，请等它完成后再试。");
}

}  // namespace

QString SharedName(Shared one) {
    switch (one) {
        case Shared::WorkingSet:
            return QStringLiteral("媒体列表");
        case Shared::CurrentIssue:
            return QStringLiteral("当前期次");
        case Shared::CoverState:
            return QStringLiteral("覆盖分析");
        case Shared::DrawTable:
            return QStringLiteral("智能媒体概率表");
        case Shared::ClassTables:
            return QStringLiteral("媒体分类表");
        case Shared::MatchTables:
            return QStringLiteral("匹配结果表");
        case Shared::IssueTable:
            return QStringLiteral("期次列表");
        case Shared::MediaDb:
            return QStringLiteral("媒体数据库");
        default:
            return QString();
    }
}

QString Refusal(Shared states) {
    const HoldRegistry& r = registry();
    for (int b = 0; b < kStates; ++b) {
        const Shared one = Shared(1u << b);
        if (!any(states & one)) continue;
        const HoldEntry& e = r.states[size_t(b)];
        if (heldElsewhere(e)) return heldText(e.holder, SharedName(one));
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
    return QString();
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
    held_ = true;
}

Hold::~Hold() { release(); }

void Hold::release() {
    if (!held_) return;
    held_ = false;
    HoldRegistry& r = registry();
    bool freed = false;  // some state or file is free again
    for (int b = 0; b < kStates; ++b) {
        if (!any(uses_.states & Shared(1u << b))) continue;
        HoldEntry& e = r.states[size_t(b)];
        if (e.count > 0 && --e.count == 0) {
            e.holder.clear();
            freed = true;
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
    // A nested hold, or one whose states others still hold, frees nothing to wait for.
    if (!freed) return;
    // A hook may start work that takes holds of its own: run them on a copy.
    const auto hooks = r.releaseHooks;
    for (const auto& [id, hook] : hooks) {
        try {
            if (hook) hook();
        } catch (...) {
        }
    }
}

}  // namespace kit
