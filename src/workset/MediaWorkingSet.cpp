// The working set's list, rows, counters, current media, adding and clearing, and the
// runs that rebuild the rows. Sorting is in WorksetSort.cpp, the kill-mark runs and the
// sweeps in WorksetThinning.cpp, condition-list filtering in WorksetFilter.cpp.
#include "workset/MediaWorkingSet.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <utility>

#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "platform/turns/Turns.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"
#include "uikit/MainServices.h"
#include "util/SystemHelpers.h"

namespace {

// Numbers 0 to 9 get one leading blank so that the cells sort as numbers by text.
QString smallNumber(int v) {
    QString s = QString::number(v);
    if (v >= 0 && v <= 9) s.prepend(QLatin1Char(' '));
    return s;
}

// Adds one blank when the text has at most blankUpTo characters. With a limit of 4, 3.5 becomes "
// 3.50" while 12.5 stays "12.50"; with a limit of 5, both get a blank.
QString fixed2(float v, int blankUpTo) {
    QString s = vb::Format(double(v), QStringLiteral("0.00"));
    if (s.size() <= blankUpTo) s.prepend(QLatin1Char(' '));
    return s;
}

// Null when there is no current record or its results do not number exactly kMatches, so a partly
// filled issue counts as having no result. The pointer leads into the record itself and must not
// outlive it.
const std::vector<int32_t>* currentResult() {
    const model::IssueRecord* r = model::CurrentRecord();
    if (!r || r->Results.size() != size_t(model::kMatches)) return nullptr;
    return &r->Results;
}

}  // namespace

MediaWorkingSet::MediaWorkingSet() {
    // Lets the interface run at most about once every 20 ms, however often a loop calls it. The
    // first call yields at once because the timer has not started. The timer restarts after
    // ui::yield returns, so the time spent there does not count towards the next gap.
    Yield = [timer = std::make_shared<QElapsedTimer>()] {
        if (timer->isValid() && timer->elapsed() < 20) return;
        ui::yield();
        timer->start();
    };
    list_.reserve(300);
}

MediaWorkingSet::~MediaWorkingSet() {
    // The listener holds a plain pointer to this object and must drop it now.
    if (listener_) listener_->workingSetGone();
}

QString MediaWorkingSet::ColumnCaption(int column) {
    static const char* const captions[ColumnCount] = {"媒体", "作者", "注数", "冷热", "t3",   "t1",  "t0",
                                                      "sla",  "slb",  "slc",  "期望", "实中", "组合"};
    // Answered before the range test because this column has no entry in captions.
    if (column == ColSame) return QStringLiteral("相同");
    if (column < 0 || column >= ColumnCount) return QString();
    return QString::fromUtf8(captions[column]);
}

// ---- the list ----

const model::cQuarnelby& MediaWorkingSet::Item(int32_t i) const {
    if (i < 1 || i > Count()) vb::raise(9);
    return list_[size_t(i - 1)].media;
}

model::cQuarnelby& MediaWorkingSet::Item(int32_t i) {
    // Positions count from 1, so both 0 and Count() + 1 raise error 9. The reference points into
    // list_ and is only good until the list is reallocated or reordered.
    if (i < 1 || i > Count()) vb::raise(9);
    return list_[size_t(i - 1)].media;
}

const MediaRowCells& MediaWorkingSet::Row(int32_t i) const {
    if (i < 1 || i > Count()) vb::raise(9);
    return list_[size_t(i - 1)].cells;
}

QString MediaWorkingSet::CellText(int32_t i, int column) const {
    // Unlike Item and Row, a position outside the list gives an empty text instead of an error.
    if (i < 1 || i > Count()) return QString();
    return CellText(list_[size_t(i - 1)], column);
}

QString MediaWorkingSet::CellText(const Entry& e, int column) {
    const MediaRowCells& c = e.cells;
    switch (column) {
        case ColName:
            return e.media.Name();
        case ColAuthor:
            return e.media.Author();
        case ColAmount:
            // Padding to seven places makes text order match number order: 120 becomes four blanks
            // and "120", which sorts before 1500 with its three blanks.
            return QString::number(c.amount).rightJustified(7, QLatin1Char(' '));
        case ColDegree:
            return fixed2(c.degree, 5);
        case ColT3:
            return smallNumber(c.t3);
        case ColT1:
            return smallNumber(c.t1);
        case ColT0:
            return smallNumber(c.t0);
        case ColSla:
            return smallNumber(c.sla);
        case ColSlb:
            return smallNumber(c.slb);
        case ColSlc:
            return smallNumber(c.slc);
        case ColExpect:
            return fixed2(c.expect, 4);
        case ColHits:
            // A negative count means that no result was known, which shows as an empty cell rather
            // than as 0.
            return c.hits < 0 ? QString() : smallNumber(c.hits);
        case ColCombo:
            return c.comboReversed ? e.media.Combo14to1() : e.media.Combo();
        case ColSame:
            return c.same < 0 ? QString() : smallNumber(c.same);
        default:
            return QString();
    }
}

// Fills the cells from the media's present values. keepOldHits is false for rows that are new or
// rebuilt, whose hits and "相同" cells start over, and true for a refresh, which keeps what a
// statistics run wrote there unless a current result gives a fresh hit count.
void MediaWorkingSet::writeCells(Entry& e, bool keepOldHits) const {
    const model::cQuarnelby& m = e.media;
    MediaRowCells& c = e.cells;
    c.amount = m.Amount();
    const model::RowMeasures r = model::MeasureRow(m);
    c.t3 = int16_t(r.t3);
    c.t1 = int16_t(r.t1);
    c.t0 = int16_t(r.t0);
    c.sla = int16_t(r.first);
    c.slb = int16_t(r.second);
    c.slc = int16_t(r.third);
    c.degree = r.degree;
    c.expect = r.expect;
    const std::vector<int32_t>* result = currentResult();
    const int32_t h = result ? m.hits(*result) : -1;
    // With no result h is -1: a refresh then leaves an old count of 5 alone, while a new row
    // stores -1 and shows nothing.
    if (h >= 0 || !keepOldHits) c.hits = int16_t(h);
    if (!keepOldHits) c.same = -1;  // a new row has no "相同" text
    c.comboReversed = false;
}

// ---- statistics cells ----

std::vector<const model::cQuarnelby*> MediaWorkingSet::MediaRefs() const {
    turns::Touch(turns::state::WorkingSet);
    // These pointers lead into list_, so they hold only while no entry is added, removed or moved.
    std::vector<const model::cQuarnelby*> refs;
    refs.reserve(list_.size());
    for (const Entry& e : list_) refs.push_back(&e.media);
    return refs;
}

bool MediaWorkingSet::SetHitsCells(const std::vector<int32_t>& hits) {
    // Counts are matched to rows by position alone; a different length means that they belong to
    // another state of the list, so nothing is written.
    if (hits.size() != list_.size()) return false;
    for (size_t i = 0; i < hits.size(); ++i)
        if (hits[i] >= 0) list_[i].cells.hits = int16_t(hits[i]);
    if (!list_.empty()) notifyChanged(0, int(list_.size()) - 1);
    return true;
}

bool MediaWorkingSet::SetHitsCells(const std::vector<int16_t>& hits) {
    return SetHitsCells(std::vector<int32_t>(hits.begin(), hits.end()));
}

void MediaWorkingSet::AddSameColumn() {
    if (sameColumn_) return;
    // The listener must hear of the column before it exists and again once it does, so the flag
    // changes between the two calls. A second call of this method does nothing.
    if (listener_) listener_->aboutToAddColumns(ColSame, ColSame);
    sameColumn_ = true;
    if (listener_) listener_->columnsAdded();
}

bool MediaWorkingSet::SetSameCells(const std::vector<int16_t>& same) {
    if (same.size() != list_.size()) return false;
    // The column comes before its cells. An empty vector for an empty list passes the size test
    // too, so the column then appears without rows.
    AddSameColumn();
    for (size_t i = 0; i < same.size(); ++i) list_[i].cells.same = same[i];
    if (!list_.empty()) notifyChanged(0, int(list_.size()) - 1);
    return true;
}

// The hold is the caller's own only at the turn depth recorded when it was taken; code running at
// another depth is treated as a stranger.
bool MediaWorkingSet::HeldHere() const { return holdDepth_ > 0 && turns::Depth() == ownerTurn_; }

// Takes the hold, or nests when the caller already has it: the depth goes from 1 to 2 and the
// first holder's name stays. False means nothing was taken, so only a true answer may be paired
// with EndOuterRun.
bool MediaWorkingSet::BeginOuterRun(const QString& holder) {
    if (importDepth_ > 0) return false;
    if (holdDepth_ > 0) {
        if (!HeldHere()) return false;
        ++holdDepth_;
        return true;
    }
    holdDepth_ = 1;
    ownerTurn_ = turns::Depth();
    holder_ = holder;
    holdNote_ = turns::NoteHold(turns::state::WorkingSet, holder);
    return true;
}

void MediaWorkingSet::EndOuterRun() {
    if (holdDepth_ == 0) return;
    // An inner end only counts down; the waiting media join when the outermost run ends.
    if (--holdDepth_ > 0) return;
    holder_.clear();
    // The registry hears of the end last: the media that waited join under the hold.
    const int note = std::exchange(holdNote_, 0);
    // The guard has its own copy of the note, since holdNote_ is already 0, and it runs on each
    // way out, including an exception from append.
    const auto endNote = qScopeGuard([note] { turns::EndHold(note); });
    if (pending_.empty()) return;
    // The queue is emptied into a local first, so media queued from here on land in a fresh
    // pending_ and not in the vector being walked.
    std::vector<model::cQuarnelby> arrived = std::move(pending_);
    pending_.clear();
    // The batch wraps all the appends in one reset, so the view is not told of each media
    // separately.
    BeginBatch();
    for (model::cQuarnelby& m : arrived) append(std::move(m));
    EndBatch();
    WriteMediaPanel();
}

QString MediaWorkingSet::BusyText() { return QStringLiteral("媒体列表正在处理中，请等它完成后再试。"); }

QString MediaWorkingSet::BusyMessage() const {
    // The holder is named only for a named run outside an import; otherwise the general text is
    // used.
    if (holdDepth_ > 0 && importDepth_ == 0 && !holder_.isEmpty())
        return QStringLiteral("「") + holder_ + QStringLiteral("」正在使用媒体列表，请等它完成后再试。");
    return BusyText();
}

// True means the caller must leave the list alone; the reason is then already on the panel.
bool MediaWorkingSet::refuseBusy() {
    turns::Touch(turns::state::WorkingSet);
    if (!BusyForCaller()) return false;
    panel(BusyMessage());
    return true;
}

// ---- panel texts ----

QString MediaWorkingSet::StakesText(float m) {
    // Clearing the option turns digit grouping on, with the locale's own separator: 1234567 reads
    // "1,234,567" in an English locale. Halves round away from zero, so 2.5 gives 3.
    QLocale loc;
    loc.setNumberOptions(loc.numberOptions() & ~QLocale::OmitGroupSeparator);
    return loc.toString(qlonglong(std::llround(double(m))));
}

QString MediaWorkingSet::RecountText(int32_t n, float m) {
    return QStringLiteral("媒体：%1条；%2注").arg(n).arg(StakesText(m));
}

// Differs from RecountText only in the comma between the two figures, where that one has a
// semicolon.
QString MediaWorkingSet::RangeText(int32_t n, float m) {
    return QStringLiteral("媒体：%1条，%2注").arg(n).arg(StakesText(m));
}

void MediaWorkingSet::WriteMediaPanel() { mediaPanel(RecountText(mediaCount_, mediaStakes_)); }

// ---- services ----

void MediaWorkingSet::yieldNow() { Yield(); }
// The services are optional: without them progress and panel calls do nothing and stopRequested
// answers false, so runs work without a main window.
void MediaWorkingSet::startProgress(int32_t len, const QString& caption) {
    if (services_) services_->StartProgress(len, true, caption);
}
void MediaWorkingSet::setProgress(int32_t v) {
    if (services_) services_->SetProgress(v);
}
void MediaWorkingSet::stopProgress() {
    if (services_) services_->StopProgress();
}
void MediaWorkingSet::panel(const QString& text) {
    if (services_) services_->SetPanelText(text);
}
void MediaWorkingSet::mediaPanel(const QString& text) {
    if (services_) services_->SetMediaText(text);
}
bool MediaWorkingSet::stopRequested() const { return services_ && services_->StopRequested(); }

void MediaWorkingSet::beginReset() {
    // Resets nest, and only the outermost one reaches the listener, because a Qt model must not
    // begin a reset inside another.
    if (resetDepth_++ == 0 && listener_) listener_->aboutToReset();
}
void MediaWorkingSet::endReset() {
    if (--resetDepth_ == 0 && listener_) listener_->resetDone();
}
void MediaWorkingSet::notifyChanged(int first0, int last0) {
    // During a reset the view rereads everything anyway. The order test also drops the range 0 to
    // -1 that an empty list produces.
    if (resetDepth_ == 0 && listener_ && first0 <= last0) listener_->rowsChanged(first0, last0);
}

// Takes the stakes off the total at once but only counts the media in `count`; the caller must
// subtract that from mediaCount_ itself, as KillMedia does.
void MediaWorkingSet::kill(Entry& e, int32_t& count) {
    e.media.setKilled(true);
    mediaStakes_ -= float(e.media.Amount());
    ++count;
}

bool MediaWorkingSet::KillMedia(int32_t i) {
    if (i < 1 || i > Count()) return false;
    Entry& e = list_[size_t(i - 1)];
    // A second kill would take the same stakes off the total twice.
    if (e.media.Killed()) return false;
    int32_t n = 0;
    kill(e, n);
    mediaCount_ -= n;
    dirty_ = true;
    notifyChanged(i - 1, i - 1);
    return true;
}

// ---- current media ----

void MediaWorkingSet::ItemClick(int32_t row) {
    // The old choice is cleared first, so a click outside the rows leaves no current media.
    currentCombo_.clear();
    currentName_.clear();
    currentAuthor_.clear();
    currentIndex_ = 0;
    if (row < 1 || row > Count()) return;
    currentCombo_ = CellText(row, ColCombo);
    currentName_ = CellText(row, ColName);
    currentAuthor_ = CellText(row, ColAuthor);
    currentIndex_ = row;
    toolTip_ = QString::number(row) + QStringLiteral("：") + currentCombo_;
}

QString MediaWorkingSet::CurrentMediaComboText() const {
    // Checked again because the list may have become shorter since the click.
    if (currentIndex_ < 1 || currentIndex_ > Count()) return QString();
    return list_[size_t(currentIndex_ - 1)].media.GetString(1);
}

// ---- adding ----

bool MediaWorkingSet::AddMedia(model::cQuarnelby media) {
    if (media.Amount() < 0) return false;
    if (holdDepth_ > 0) {
        // A run holds pointers into the list: the media joins when the run ends.
        pending_.push_back(std::move(media));
        // True means accepted, not yet listed: Count() grows when EndOuterRun appends the media.
        return true;
    }
    return append(std::move(media));
}

bool MediaWorkingSet::AddMediaHeld(model::cQuarnelby media) {
    if (media.Amount() < 0) return false;
    // Here the holder itself may add at once, unlike in AddMedia, so it must not keep pointers
    // into the list across this call. Media from elsewhere still wait.
    if (holdDepth_ > 0 && !HeldHere()) {
        pending_.push_back(std::move(media));
        return true;
    }
    return append(std::move(media));
}

bool MediaWorkingSet::append(model::cQuarnelby&& media) {
    const int row = Count();
    // Inside a reset or batch the row must not be announced by itself, as the reset already covers
    // it.
    const bool single = resetDepth_ == 0 && listener_;
    if (single) listener_->aboutToAppend(row, row);
    // Made in its place in the list (a row that cannot be written leaves the list as it was).
    list_.emplace_back(std::move(media));
    try {
        writeCells(list_.back(), false);
    } catch (...) {
        list_.pop_back();
        throw;
    }
    // The totals move only after the cells are written, so an exception above leaves them in step
    // with the list.
    ++mediaCount_;
    mediaStakes_ += float(list_.back().media.Amount());
    dirty_ = true;
    if (single) listener_->appended();
    return true;
}

void MediaWorkingSet::ReserveMore(size_t more) {
    const size_t need = list_.size() + more;
    // Grows by at least half, so that many small requests do not each move the list: with capacity
    // 300, size 290 and 20 more, 310 are needed and 450 reserved.
    if (need > list_.capacity()) list_.reserve(std::max(need, list_.capacity() + list_.capacity() / 2));
}

void MediaWorkingSet::TrimSpare() {
    // Gives memory back only when the spare room exceeds both the list's size and 4096 entries.
    // With 1000 entries a capacity of 6000 is trimmed; with 10000 entries a capacity of 18000
    // stays.
    if (list_.capacity() - list_.size() > std::max<size_t>(list_.size(), 4096)) list_.shrink_to_fit();
}

void MediaWorkingSet::BeginBatch() {
    ++batchDepth_;
    beginReset();
}

void MediaWorkingSet::EndBatch() {
    // An end without a begin is ignored; it would otherwise close a reset that belongs to someone
    // else.
    if (batchDepth_ <= 0) return;
    --batchDepth_;
    endReset();
}

// ---- lending the working set to a run ----

MediaWorkingSet::Parked MediaWorkingSet::TakeAll() {
    Parked p;
    {
        ResetScope r(*this);
        p.list = std::move(list_);
        // A moved-from container has no promised content, so it is emptied explicitly.
        list_.clear();
    }
    p.mediaCount = std::exchange(mediaCount_, 0);
    p.mediaStakes = std::exchange(mediaStakes_, 0.0f);
    p.dirty = std::exchange(dirty_, false);
    p.currentIndex = std::exchange(currentIndex_, 0);
    p.currentName = std::exchange(currentName_, QString());
    p.currentAuthor = std::exchange(currentAuthor_, QString());
    p.currentCombo = std::exchange(currentCombo_, QString());
    p.toolTip = std::exchange(toolTip_, QString());
    // The sort settings are copied, not cleared: the emptied set keeps sorting the same way until
    // PutBack restores the saved ones.
    p.sortKey = sortKey_;
    p.sortOrder = sortOrder_;
    return p;
}

void MediaWorkingSet::PutBack(Parked&& p) {
    {
        ResetScope r(*this);
        // Replaces whatever the list holds by now; the totals and the current media below are
        // overwritten to match, not added up.
        list_ = std::move(p.list);
    }
    mediaCount_ = p.mediaCount;
    mediaStakes_ = p.mediaStakes;
    dirty_ = p.dirty;
    currentIndex_ = p.currentIndex;
    currentName_ = std::move(p.currentName);
    currentAuthor_ = std::move(p.currentAuthor);
    currentCombo_ = std::move(p.currentCombo);
    toolTip_ = std::move(p.toolTip);
    sortKey_ = p.sortKey;
    sortOrder_ = p.sortOrder;
    WriteMediaPanel();
}

// ---- clearing and reviving ----

void MediaWorkingSet::MediaClearAll() {
    if (list_.empty() || refuseBusy()) return;
    {
        ResetScope r(*this);
        EntryList().swap(list_);  // a cleared million media gives its memory back
    }
    util::ReleaseFreeMemory();
    mediaCount_ = 0;
    mediaStakes_ = 0;
    panel(QStringLiteral("全部媒体已清除。"));
    mediaPanel(QStringLiteral("媒体：0条，0注"));
    toolTip_.clear();
    dirty_ = false;
}

int32_t MediaWorkingSet::MediaClearKilled() {
    const size_t before = list_.size();
    if (refuseBusy()) return 0;
    // Leaving early spares the view a reset when there is nothing to remove.
    if (std::none_of(list_.begin(), list_.end(), [](const Entry& e) { return e.media.Killed(); })) return 0;
    ResetScope r(*this);
    // The totals need no change, because killed media were taken out of them when they were
    // marked.
    list_.erase(std::remove_if(list_.begin(), list_.end(), [](const Entry& e) { return e.media.Killed(); }),
                list_.end());
    return int32_t(before - list_.size());
}

int32_t MediaWorkingSet::MediaClearUnKilled() {
    if (refuseBusy()) return 0;
    const size_t before = list_.size();
    // The totals start from zero and are built up again from the media that stay. Of 10 rows with
    // 3 killed, those 3 are revived and kept, and the answer is 7.
    mediaCount_ = 0;
    mediaStakes_ = 0;
    {
        ResetScope r(*this);
        EntryList kept;
        for (Entry& e : list_) {
            if (!e.media.Killed()) continue;
            e.media.setKilled(false);
            ++mediaCount_;
            mediaStakes_ += float(e.media.Amount());
            // The move comes last, since the entry's mark and amount are used just above.
            kept.push_back(std::move(e));
        }
        list_ = std::move(kept);
    }
    WriteMediaPanel();
    return int32_t(before - list_.size());
}

int32_t MediaWorkingSet::MediaRestore() {
    if (list_.empty() || refuseBusy()) return 0;
    int32_t n = 0;
    for (Entry& e : list_) {
        if (!e.media.Killed()) continue;
        e.media.setKilled(false);
        // Undoes what kill subtracted; the number of revived media is added to mediaCount_ after
        // the loop.
        mediaStakes_ += float(e.media.Amount());
        ++n;
    }
    mediaCount_ += n;
    notifyChanged(0, Count() - 1);
    WriteMediaPanel();
    return n;
}

namespace {
// Turns 1-based positions into one flag per row. Duplicates and positions outside the list do no
// harm: {2, 2, 9} with three rows gives 0, 1, 0.
std::vector<char> selectionMask(const std::vector<int32_t>& rows, size_t n) {
    std::vector<char> sel(n, 0);
    for (int32_t r : rows)
        if (r >= 1 && size_t(r) <= n) sel[size_t(r - 1)] = 1;
    return sel;
}
}  // namespace

int32_t MediaWorkingSet::MediaClearSelected(const std::vector<int32_t>& selectedRows) {
    if (refuseBusy()) return 0;
    std::vector<char> sel = selectionMask(selectedRows, list_.size());
    // With no valid row selected the list is left untouched and the view is not reset.
    if (std::find(sel.begin(), sel.end(), 1) == sel.end()) return 0;
    int32_t n = 0;
    EntryList kept;
    kept.reserve(list_.size());
    ResetScope r(*this);
    for (size_t i = 0; i < list_.size(); ++i) {
        Entry& e = list_[i];
        if (!sel[i]) {
            kept.push_back(std::move(e));
            continue;
        }
        // A killed media already left the totals, so only live ones are subtracted here.
        if (!e.media.Killed()) {
            mediaStakes_ -= float(e.media.Amount());
            --mediaCount_;
        }
        dirty_ = true;
        ++n;
    }
    list_ = std::move(kept);
    WriteMediaPanel();
    return n;
}

int32_t MediaWorkingSet::MediaKeepSelected(const std::vector<int32_t>& selectedRows) {
    if (refuseBusy()) return 0;
    std::vector<char> sel = selectionMask(selectedRows, list_.size());
    if (std::find(sel.begin(), sel.end(), 1) == sel.end()) return 0;
    std::vector<int32_t> others;
    for (size_t i = 0; i < sel.size(); ++i)
        if (!sel[i]) others.push_back(int32_t(i + 1));
    if (others.empty()) {
        WriteMediaPanel();
        return 0;
    }
    // Keeping is done by removing the complement: with three rows and {2} selected, rows 1 and 3
    // go and the answer is 2.
    return MediaClearSelected(others);
}

void MediaWorkingSet::MediaRefresh() {
    if (list_.empty() || refuseBusy()) return;
    // The loop yields, so other code can run between two rows; the hold lasts until the method
    // returns.
    RunHold busy(*this);
    const int32_t n = Count();
    startProgress(n, QStringLiteral("刷新显示"));
    // Count() is read again each round, so the index stays inside the list even if it got shorter
    // during a yield.
    for (int32_t i = 1; i <= n && i <= Count(); ++i) {
        writeCells(list_[size_t(i - 1)], true);
        setProgress(i);
        // Yields at rows 1, 17, 33 and so on, so the first yield comes right after the first row.
        if (i % 16 == 1) yieldNow();
    }
    notifyChanged(0, Count() - 1);
    stopProgress();
}

// ---- rebuilding ----

void MediaWorkingSet::rebuildRows(EntryList&& kept, const QString& caption, int32_t rhythm) {
    // Counted before the move below empties `kept`. The method rewrites rows and cells only;
    // mediaCount_ and mediaStakes_ remain the caller's concern.
    const int32_t n = int32_t(kept.size());
    startProgress(n, caption);
    {
        // One reset spans the whole loop, so the listener hears of the new rows once, when their
        // cells are complete.
        ResetScope r(*this);
        list_ = std::move(kept);
        for (int32_t i = 1; i <= n; ++i) {
            writeCells(list_[size_t(i - 1)], false);
            dirty_ = true;
            setProgress(i);
            // rhythm must not be 0. A rhythm of 16 yields at rows 1, 17 and 33, while a rhythm of
            // 1 never yields, as the remainder is then 0.
            if (i % rhythm == 1) yieldNow();
        }
    }
    stopProgress();
}
