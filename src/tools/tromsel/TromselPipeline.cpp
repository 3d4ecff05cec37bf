#include "tools/tromsel/TromselPipeline.h"

#include <QFile>
#include <algorithm>
#include <optional>

#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "tools/kit/SharedHold.h"
#include "tools/tromsel/TromselSteps.h"
#include "uikit/MainServices.h"
#include "util/FileNames.h"
#include "workset/MediaWorkingSet.h"
#include "workset/import/ImportCommands.h"

namespace tromsel {

namespace TromselPipeline_detail {

// A whole number from a numeric text (halves to even); nothing for any other text and for a
// value beyond a Long.
std::optional<int32_t> wholeNumber(const QString& text) {
    const std::optional<double> v = vb::parseNumber(text);
    if (!v) return std::nullopt;
    try {
        return vb::CLng(*v);
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}

// What the run holds while it hands the loop turns: the working set and the current issue
// (the filter measures under it) in the program-wide table for the whole run, and the set
// itself (MediaWorkingSet::BeginOuterRun), which the reload of step 9 lets go while it
// imports. Between the two the table still names the run, so commands, other runs and
// arriving media keep waiting.
class RunHold {
public:
    explicit RunHold(MediaWorkingSet& ws) : ws_(ws) {
        holdSet();
        if (set_ && *set_)
            states_.emplace(kit::Uses{kit::Shared::WorkingSet | kit::Shared::CurrentIssue}, kHolder);
    }
    bool held() const { return states_ && *states_; }
    QString refusal() const {
        if (set_ && !*set_) return set_->refusal();
        if (states_ && !*states_) return states_->refusal();
        return ws_.BusyMessage();
    }
    void releaseSet() { set_.reset(); }
    void holdSet() { set_.emplace(kit::Uses{kit::Shared::WorkingSet, &ws_}, kHolder); }

private:
    static inline const QString kHolder = QStringLiteral("Tromsel媒体处理");
    MediaWorkingSet& ws_;
    std::optional<kit::Hold> set_;
    std::optional<kit::Hold> states_;
};

}  // namespace TromselPipeline_detail

StepNumbers ReadStepNumbers(const TromselRunSettings& s) {
    using TromselPipeline_detail::wholeNumber;
    StepNumbers n;
    n.tromselMatches = CheckedMatches(s.games);
    n.tromselOn = s.processTromsel && !n.tromselMatches.empty();
    n.specialMatches = CheckedMatches(s.specialGames);
    n.specialOn = s.specialTromsel && !n.specialMatches.empty();
    n.min = wholeNumber(s.txtMin).value_or(-1);
    n.max = wholeNumber(s.txtMax).value_or(2000000000);
    n.specialMin = wholeNumber(s.txtSpecialMin).value_or(-1);
    n.specialMax = wholeNumber(s.txtSpecialMax).value_or(2000000000);
    n.same = wholeNumber(s.txtSpecialSame).value_or(11);
    if (n.same < 0 || n.same > 14) n.same = 11;
    return n;
}

std::pair<int32_t, int32_t> SortRange(const TromselRunSettings& s, int32_t count) {
    using TromselPipeline_detail::wholeNumber;
    const int32_t last = count - 1;
    int64_t from = 0, to = last;
    const auto f = wholeNumber(s.txtFrom);
    const auto z = wholeNumber(s.txtSize);
    if (s.range && f && z) {
        from = int64_t(*f) - 1;
        to = from + *z - 1;
        if (from < 0) from = 0;
        if (to > last) to = last;
        if (to < from) {
            from = 0;
            to = last;
        }
    }
    return {int32_t(from), int32_t(to)};
}

StepsOutcome RunTromselSteps(const MediaWorkingSet& ws, const TromselRunSettings& s, LargestGroup& record,
                             const StepContext& filterCtx, const StepContext& stepCtx) {
    StepsOutcome out;
    const StepNumbers n = ReadStepNumbers(s);
    const CommonFilterState state =
        MakeCommonFilterState(s.filterNormal, s.filterTromsel, s.filterValues, s.types);
    TromselCandidates c = CommonFilterPass(ws, state, filterCtx);
    if (c.empty()) {
        out.end = StepsEnd::NoneAfterFilter;
        return out;
    }
    if (s.sort && s.sortKey >= 0) {
        const auto [from, to] = SortRange(s, int32_t(c.size()));
        c = SortSelectCandidates(ws, c, s.sortKey, s.descending, from, to);
    }
    record.clear();
    if (n.tromselOn) {
        c = TromselStep(ws, c, n.tromselMatches, n.min, n.max, record, stepCtx);
        if (c.empty()) {
            out.end = StepsEnd::NoneAfterTromsel;
            return out;
        }
    }
    if (n.specialOn) {
        c = SpecialStep(ws, c, n.specialMatches, n.same, n.specialMin, n.specialMax, record, stepCtx);
        if (c.empty()) {
            out.end = StepsEnd::NoneAfterSpecial;
            return out;
        }
    }
    out.candidates = std::move(c);
    return out;
}

QString StepsEndText(StepsEnd end) {
    switch (end) {
        case StepsEnd::Kept:
            return QString();
        case StepsEnd::NoneAfterFilter:
            return QStringLiteral("没有符合过滤条件的媒体数据。");
        case StepsEnd::NoneAfterTromsel:
            return QStringLiteral("Tromsel处理后，没有符合条件的媒体数据。");
        case StepsEnd::NoneAfterSpecial:
            return QStringLiteral("特殊处理后，没有符合条件的媒体数据。");
    }
    return QString();
}

QString TickedConditionOverflow(const TromselRunSettings& s) {
    if (s.filterNormal) {
        try {
            (void)BuildTromselFilter(s.filterValues, true);
        } catch (const vb::Error& e) {
            return e.description;
        }
    }
    if (s.filterTromsel && s.shownTypeBeyondItsType) return vb::standardDescription(6);
    return QString();
}

QString TromselTempFileName(const QString& issueBoxText, const QDateTime& when) {
    return app::AppFolder() + issueBoxText + QChar('_') + when.toString(QStringLiteral("yyyyMMdd")) +
           when.toString(QStringLiteral("hhmmss")) + QStringLiteral(".zsm");
}

TromselRunResult RunTromselPipeline(MainServices& services, MediaWorkingSet& ws, const TromselRunSettings& s,
                                    const TromselRunHooks& hooks) {
    TromselRunResult r;
    r.zsmPath = s.zsmPath;
    r.zcpPath = s.zcpPath;
    r.avePath = s.avePath;
    const std::function<void()> yield =
        hooks.yield ? hooks.yield : std::function<void()>([] { ui::yield(); });

    // 1. The working set.
    if (ws.Count() == 0) {
        services.SetPanelText(QStringLiteral("尚未导入媒体数据。"));
        return r;
    }
    TromselPipeline_detail::RunHold held(ws);
    if (!held.held()) {
        services.SetPanelText(held.refusal());
        return r;
    }

    // 2. A ticked common-filter range whose number does not fit its type ends the run here:
    // the condition is never left out of a run that then reports success.
    // The same holds for a row of the shown type that is on, with Tromsel过滤 ticked.
    if (const QString overflow = TickedConditionOverflow(s); !overflow.isEmpty()) {
        services.SetPanelText(overflow);
        return r;
    }

    // 2 to 6.
    LargestGroup record;
    const StepContext ctx{&services, yield};
    StepsOutcome steps = RunTromselSteps(ws, s, record, ctx, ctx);
    if (steps.end != StepsEnd::Kept) {
        services.SetPanelText(StepsEndText(steps.end));
        return r;
    }
    TromselCandidates c = std::move(steps.candidates);

    QStringList failedTexts;  // each failed output with its reason
    auto failed = [&](const groups::PlanWrite& w, const QString& path) {
        if (!w.failed()) return;
        r.failedOutputs << path;
        failedTexts << text::fileAndReason(path, w.error);
    };

    // 7. The temporary result file.
    r.tempFile =
        TromselTempFileName(services.IssueBoxText(), hooks.now ? hooks.now() : QDateTime::currentDateTime());
    const groups::PlanWrite temp = WriteTromselZsm(ws, c, r.tempFile, true, s.zsmParams);
    int32_t count = int32_t(temp.count);

    // 8. The super-media file.
    if (s.zsm && !s.zsmPath.isEmpty()) {
        services.SetPanelText(QStringLiteral("输出超级媒体ZSM文件 ..."));
        const QString path = s.increaseZsm ? util::NextFreeFileName(s.zsmPath, 10000) : s.zsmPath;
        const groups::PlanWrite w = WriteTromselZsm(ws, c, path, false, s.zsmParams);
        count = int32_t(w.count);
        failed(w, path);
        if (w.written && s.increaseZsm) r.zsmPath = path;
    }

    // 9. The survivors become the working set (read back from the temporary file, which must
    // exist: a set is never cleared for a file that could not be written).
    if (s.display && count > 0 && temp.written) {
        held.releaseSet();
        ws.MediaClearAll();
        if (hooks.loadMediaFiles)
            hooks.loadMediaFiles(QStringList{r.tempFile});
        else
            wsimport::LoadMediaFiles(QStringList{r.tempFile}, &services);
        held.holdSet();
        for (int i = 0; i < 3; ++i) yield();
        c.clear();
        const int32_t loaded = std::min(count, ws.Count());
        for (int32_t i = 1; i <= loaded; ++i) c.push_back(i);
    }

    // 10. The average-hit range.
    const groups::AveRange range = groups::ParseAveRange(s.avePara, s.aveOffset);

    // 11. The comparison plan.
    if (s.zcp && !s.zcpPath.isEmpty() && count > 0) {
        const QString path = s.increaseZcp ? util::NextFreeFileName(s.zcpPath, 10000) : s.zcpPath;
        services.SetPanelText(QStringLiteral("输出媒体对比ZCP文件 ..."));
        const groups::PlanWrite w = WriteTromselZcp(ws, c, s.zcpTolerance.trimmed(), s.basic.trimmed(),
                                                    s.super.trimmed(), path, yield);
        r.pairs = w.count;
        failed(w, path);
        if (w.written && s.increaseZcp) r.zcpPath = path;
    }

    // 12. The average-hit plan.
    if (s.ave && !s.avePath.isEmpty() && count > 0 && range.usable) {
        const QString path = s.increaseAve ? util::NextFreeFileName(s.avePath, 10000) : s.avePath;
        services.SetPanelText(QStringLiteral("输出平均命中ZCP文件 ..."));
        const groups::PlanWrite w = WriteAveZcp(ws, c, range, s.afterDot, path, yield);
        failed(w, path);
        if (w.written && s.increaseAve) r.avePath = path;
    }

    // 13. The report.
    r.count = count;
    QString text = QStringLiteral("过滤完毕。符合条件媒体：") + QString::number(count) +
                   QStringLiteral("条，生成对比条件：") + QString::number(r.pairs) + QStringLiteral("对。");
    if (!temp.written) {
        r.failedOutputs.prepend(r.tempFile);
        failedTexts.prepend(text::fileAndReason(r.tempFile, temp.error));
    }
    if (!r.failedOutputs.isEmpty())
        text += QStringLiteral("无法写入文件：") + failedTexts.join(QStringLiteral("，"));
    services.SetPanelText(text);
    QFile::remove(r.tempFile);
    r.toolTip = record.toolTip();
    r.finished = true;
    return r;
}

}  // namespace tromsel
