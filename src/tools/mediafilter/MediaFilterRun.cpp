/*
 * Runs the media filter: one sweep kills live media that fail the conditions, then an optional
 * sort orders the set by author. RunWorkingSetFilter is the entry for the real working set; it
 * takes the shared hold, wraps the set in a WorkingSetTarget and passes it to RunMediaFilter,
 * which knows the set only through FilterRunTarget. The sweep gives the message loop turns, so
 * other code can run in the middle of it; the busy flag and the hold exist for that.
 */
#include "tools/mediafilter/MediaFilterRun.h"

#include "model/cQuarnelby.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbNumeric.h"
#include "tools/kit/SharedHold.h"
#include "uikit/MainServices.h"
#include "workset/MediaWorkingSet.h"

namespace mediafilter {

QHash<QString, int32_t> AuthorOrder;

// ---- the working set as target ----

int32_t WorkingSetTarget::Count() const { return ws_.Count(); }
const model::cQuarnelby& WorkingSetTarget::Media(int32_t i) const { return ws_.Item(i); }
void WorkingSetTarget::Kill(int32_t i) { ws_.KillMedia(i); }
void WorkingSetTarget::KillsDone(int32_t killed) {
    if (killed > 0) ws_.setMediaListDirty(true);
}
int32_t WorkingSetTarget::MediaCount() const { return ws_.MediaCount(); }
float WorkingSetTarget::MediaStakes() const { return ws_.MediaStakes(); }
void WorkingSetTarget::SortByAuthor(QHash<QString, int32_t>& order) { ws_.MediaSortByAuthor(order); }

// ---- the run ----

QString FilterMediaText(int32_t count, float stakes) {
    return QStringLiteral("媒体：") + QString::number(count) + QStringLiteral("条，") +
           vb::numberToString(double(stakes), true) + QStringLiteral("注");
}

FilterRunResult RunMediaFilter(FilterRunTarget& target, MainServices& services, const filter::cFilter& filter,
                               const QHash<QString, int32_t>& authorOrder, bool& busy,
                               const std::function<void()>& yield, const QString& donePrefix) {
    FilterRunResult r;
    // Lives until the function returns, so each return below also ends this run's claim on the
    // flag.
    ui::BusyGuard guard(busy);
    if (!guard) {
        r.refused = true;
        return r;
    }
    // Copied only after the guard is won, so a refused run does not replace the order of the run
    // under way. The sort needs a copy it can change, as it may add authors.
    AuthorOrder = authorOrder;
    const bool filtering = filter.FilterOK();
    if (AuthorOrder.isEmpty() && !filtering) {
        services.SetPanelText(QStringLiteral("未设置过滤条件，无法过滤。"));
        return r;
    }
    if (filtering) {
        // A name or author pattern that does not compile would kill every media: say which
        // one is wrong and leave the set as it is.
        QString why;
        const int32_t bad = filter.BadPattern(&why);
        if (bad != 0) {
            services.SetPanelText((bad == 1 ? QStringLiteral("媒体名称过滤条件有误，未过滤：")
                                            : QStringLiteral("作者过滤条件有误，未过滤：")) +
                                  why);
            return r;
        }
    }
    r.ran = true;
    if (filtering) {
        // The count is fixed here, so media added during the sweep are not visited and the
        // progress total stays put.
        const int32_t n = target.Count();
        services.StartProgress(n, true, QStringLiteral("媒体过滤"));
        for (int32_t i = 1; i <= n; ++i) {
            if (i > target.Count()) break;  // the set shrank while the loop had a turn
            // Fetched anew for each position and not used after the yield, since a turn of the
            // message loop may change the set.
            const model::cQuarnelby& m = target.Media(i);
            // Media already killed are passed over, so they are neither counted in r.killed nor
            // taken off the stakes a second time.
            if (!m.Killed() && !filter.Eval(m)) {
                target.Kill(i);
                ++r.killed;
            }
            services.SetProgress(i);
            if (i % 32 == 1) {
                if (yield)
                    yield();
                else
                    ui::yield();
            }
        }
        services.StopProgress();
        // Must come before the totals are read for the panel text, because a target may settle its
        // live count here.
        target.KillsDone(r.killed);
        services.SetMediaText(FilterMediaText(target.MediaCount(), target.MediaStakes()));
    }
    // Sorting follows the sweep. With an order given, a sweep that killed nothing reports only the
    // sort, and donePrefix is not used.
    if (!AuthorOrder.isEmpty()) {
        target.SortByAuthor(AuthorOrder);
        if (r.killed > 0)
            services.SetPanelText(QStringLiteral("媒体过滤并完毕。滤掉媒体：") + QString::number(r.killed) +
                                  QStringLiteral("条。"));
        else
            services.SetPanelText(QStringLiteral("媒体排序完毕。"));
    } else {
        services.SetPanelText(donePrefix + QStringLiteral("滤掉媒体：") + QString::number(r.killed) +
                              QStringLiteral("条。"));
    }
    return r;
}

FilterRunResult RunWorkingSetFilter(MediaWorkingSet& ws, MainServices& services,
                                    const filter::cFilter& filter, const QHash<QString, int32_t>& authorOrder,
                                    bool& busy, const QString& holder, const std::function<void()>& yield,
                                    const QString& donePrefix) {
    FilterRunResult r;
    // A second start during this dialog's own run ends here without a message; a set held
    // elsewhere gets the refusal text below.
    if (busy) {
        r.refused = true;
        return r;
    }
    // Stays in scope until RunMediaFilter returns, so the hold also covers the turns given to the
    // message loop.
    const kit::Hold hold(kit::Uses{kit::Shared::WorkingSet | kit::Shared::CurrentIssue, &ws}, holder);
    if (!hold) {
        services.SetPanelText(hold.refusal());
        r.refused = true;
        return r;
    }
    WorkingSetTarget target(ws);
    return RunMediaFilter(target, services, filter, authorOrder, busy, yield, donePrefix);
}

}  // namespace mediafilter
