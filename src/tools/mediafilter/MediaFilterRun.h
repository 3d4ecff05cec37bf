#pragma once
// The run of the media filter dialog: kill the live media of the working set that fail a
// fixed-field condition, then order the set by a list of authors. Widget-free; the window
// hands in the working set (through FilterRunTarget), the main window's services and the
// message-loop turn.
#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>

#include "filter/cFilter.h"

class MainServices;
class MediaWorkingSet;
namespace model {
class cQuarnelby;
}

namespace mediafilter {

// The author order of the last run (author to rank from 0); the working set's author sort
// adds the authors it meets. Replaced at the start of every run.
extern QHash<QString, int32_t> AuthorOrder;

// What the run needs of the working set. Positions are 1-based.
class FilterRunTarget {
public:
    virtual ~FilterRunTarget() = default;
    virtual int32_t Count() const = 0;
    virtual const model::cQuarnelby& Media(int32_t i) const = 0;
    // Marks media i killed (with the killed picture) and takes its bets off the stake total.
    virtual void Kill(int32_t i) = 0;
    // After the sweep: the live count drops by `killed`; the set counts as changed when
    // anything was killed (an earlier change mark stays).
    virtual void KillsDone(int32_t killed) = 0;
    virtual int32_t MediaCount() const = 0;
    virtual float MediaStakes() const = 0;
    virtual void SortByAuthor(QHash<QString, int32_t>& order) = 0;
};

// The working set of the main window as a run target.
class WorkingSetTarget : public FilterRunTarget {
public:
    explicit WorkingSetTarget(MediaWorkingSet& ws) : ws_(ws) {}
    int32_t Count() const override;
    const model::cQuarnelby& Media(int32_t i) const override;
    void Kill(int32_t i) override;
    void KillsDone(int32_t killed) override;
    int32_t MediaCount() const override;
    float MediaStakes() const override;
    void SortByAuthor(QHash<QString, int32_t>& order) override;

private:
    MediaWorkingSet& ws_;
};

struct FilterRunResult {
    bool ran = false;      // false: nothing to do, or refused while another run is busy
    bool refused = false;  // a run was already under way
    int32_t killed = 0;
};

// The Media panel text after a run: "媒体：" count "条，" stakes "注".
QString FilterMediaText(int32_t count, float stakes);

// One run. `busy` is the dialog's busy flag: a run started while it is set is refused.
// `yield` is called at media 1, 33, 65 ... (ui::yield when empty). A run without an author
// order closes with `donePrefix` + "滤掉媒体：k条。" (the media filter dialog's prefix is
// "媒体过滤完毕。").
FilterRunResult RunMediaFilter(FilterRunTarget& target, MainServices& services, const filter::cFilter& filter,
                               const QHash<QString, int32_t>& authorOrder, bool& busy,
                               const std::function<void()>& yield = {},
                               const QString& donePrefix = QStringLiteral("媒体过滤完毕。"));

// A run over the main window's working set. The set and the current issue (the conditions
// measure the media under it) are held for the run's length and name `holder` in the refusals
// of others; media that arrive meanwhile join the set after it. A set or issue that another
// run holds is not filtered: its refusal goes to the status line (refused true).
FilterRunResult RunWorkingSetFilter(MediaWorkingSet& ws, MainServices& services,
                                    const filter::cFilter& filter, const QHash<QString, int32_t>& authorOrder,
                                    bool& busy, const QString& holder,
                                    const std::function<void()>& yield = {},
                                    const QString& donePrefix = QStringLiteral("媒体过滤完毕。"));

}  // namespace mediafilter
