#pragma once
// The working set: the media of the main window's media list, in list order, each with the
// cells of its row as they were last written, the killed marks, the two running counters
// (live media and their bets), the changed flag and the current media.
//
// The class holds no widgets. A list model (MediaListModel) shows it and listens through
// MediaWorkingSetListener; progress, panel texts and the stop request go through
// MainServices. Positions in the public members are 1-based, as the list's rows are
// numbered for the user; hot loops use at0().
//
// Operations that reorder or remove media reach the list in one reset; operations that
// change marks or cells in place report one changed range.
#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "model/cQuarnelby.h"
#include "platform/mem/HugePages.h"
#include "platform/turns/Touch.h"
#include "platform/turns/Turns.h"

class MainServices;
namespace filter {
class cFilterList;
}

// The cells of one row as written by the last row write (adding, refreshing, a sweep).
// Numbers are kept; the texts are made when the view asks (MediaWorkingSet::CellText).
struct MediaRowCells {
    int32_t amount = 0;
    float degree = 0;
    float expect = 0;
    int16_t t3 = 0, t1 = 0, t0 = 0, sla = 0, slb = 0, slc = 0;
    int16_t hits = -1;           // -1: the "实中" cell is empty
    int16_t same = -1;           // -1: the "相同" cell is empty
    bool comboReversed = false;  // the "组合" cell reads from match 14 back to match 1
};

class MediaWorkingSetListener {
public:
    virtual ~MediaWorkingSetListener() = default;
    virtual void aboutToReset() = 0;
    virtual void resetDone() = 0;
    virtual void aboutToAppend(int first0, int last0) = 0;
    virtual void appended() = 0;
    virtual void rowsChanged(int first0, int last0) = 0;
    // The working set is being destroyed; the listener must not reach it any more.
    virtual void workingSetGone() = 0;
    // Columns first0..last0 are about to be added after the others, and were added.
    virtual void aboutToAddColumns(int first0, int last0) {
        (void)first0;
        (void)last0;
    }
    virtual void columnsAdded() {}
};

class MediaWorkingSet {
public:
    // The 13 columns of the list, in display order.
    enum Column {
        ColName,
        ColAuthor,
        ColAmount,
        ColDegree,
        ColT3,
        ColT1,
        ColT0,
        ColSla,
        ColSlb,
        ColSlc,
        ColExpect,
        ColHits,
        ColCombo,
        ColumnCount
    };
    // The "相同" column, added after the 13 standard ones on first use.
    static constexpr int ColSame = ColumnCount;
    static QString ColumnCaption(int column);
    // The columns the list shows now: the 13 standard ones, and "相同" once it was added.
    int VisibleColumnCount() const { return sameColumn_ ? ColumnCount + 1 : ColumnCount; }

    struct Entry {
        Entry() = default;
        // Made in its place in the list, its cells blank until they are written.
        explicit Entry(model::cQuarnelby&& m) : media(std::move(m)) {}
        model::cQuarnelby media;
        MediaRowCells cells;
    };
    // The list of a million media is a block of some 200 MB written once from start to end
    // while an import adds them: on huge pages its first writes cost a few hundred page
    // faults instead of tens of thousands.
    using EntryList = std::vector<Entry, mem::HugePageAllocator<Entry>>;

    MediaWorkingSet();
    ~MediaWorkingSet();
    MediaWorkingSet(const MediaWorkingSet&) = delete;
    MediaWorkingSet& operator=(const MediaWorkingSet&) = delete;

    void setServices(MainServices* services) { services_ = services; }
    MainServices* services() const { return services_; }
    void setListener(MediaWorkingSetListener* l) { listener_ = l; }
    // The message-loop turn of long runs. The default hands the loop a turn at most every
    // 20 ms, so runs that ask for a turn every few media keep their speed. Whatever it is set
    // to runs as a turn (turns::Turn): what it does is someone else's work, not the run's.
    turns::TurnFunction Yield;

    // ---- the list ----
    // Every reader and change of the list tells the hold registry (platform/turns/Touch.h).
    int32_t Count(const turns::CallSite& at = turns::CallSite::current()) const {
        turns::Touch(turns::state::WorkingSet, at);
        return int32_t(list_.size());
    }
    bool isEmpty(const turns::CallSite& at = turns::CallSite::current()) const {
        turns::Touch(turns::state::WorkingSet, at);
        return list_.empty();
    }
    // Media at position i (1..Count); error 9 outside.
    const model::cQuarnelby& Item(int32_t i) const;
    model::cQuarnelby& Item(int32_t i);
    const MediaRowCells& Row(int32_t i) const;
    const Entry& at0(size_t i, const turns::CallSite& at = turns::CallSite::current()) const {
        turns::Touch(turns::state::WorkingSet, at);
        return list_[i];
    }
    QString CellText(int32_t i, int column) const;
    static QString CellText(const Entry& e, int column);

    int32_t MediaCount() const { return mediaCount_; }
    float MediaStakes() const { return mediaStakes_; }
    bool MediaListDirty() const { return dirty_; }
    // A run that hands the message loop turns, or an import, is under way. Meanwhile every
    // change (and a second run) is refused with BusyText() in the status line. Media added
    // while a run holds the set wait, in order, until the run ends (the run works on the
    // set it started with); an import adds its media itself.
    bool Busy() const { return holdDepth_ > 0 || importDepth_ > 0; }
    static QString BusyText();
    // The refusal while the set is busy: names the window whose run holds it when one does.
    QString BusyMessage() const;
    // Who holds the set (a window's caption; empty when no run holds it or it gave none).
    const QString& Holder() const { return holder_; }
    // The code running now is the holding run's own (outside every turn it handed out), so
    // it may use the set it holds. False when no run holds the set.
    bool HeldHere() const;
    // Busy for the code running now: an import is under way, or a run holds the set and the
    // code running now is not that run's own.
    bool BusyForCaller() const { return importDepth_ > 0 || (holdDepth_ > 0 && !HeldHere()); }
    // Media added while a run held the set, not in the list yet.
    size_t PendingCount() const { return pending_.size(); }
    // An import adds to the set; nests.
    void BeginImport() { ++importDepth_; }
    void EndImport() {
        if (importDepth_ > 0) --importDepth_;
        disengaged();
    }
    // A command of the main window is under way (it may hand the message loop turns while it
    // reads the set). Other commands and tools wait for it: Engaged() covers it beside Busy().
    void BeginCommand() { ++commandDepth_; }
    void EndCommand() {
        if (commandDepth_ > 0) --commandDepth_;
        disengaged();
    }
    bool Engaged() const { return BusyForCaller() || commandDepth_ > 0; }
    // Called when the last import and the last command under way have ended (the main window
    // lets in what arrived meanwhile). It must not throw.
    std::function<void()> Disengaged;
    void setMediaListDirty(bool on) { dirty_ = on; }

    // Media panel texts: "媒体：n条；m注" (after a recount) and "媒体：n条，m注" (after sort
    // dialog runs and condition-list filtering); m with the locale's thousands separators.
    static QString RecountText(int32_t n, float m);
    static QString RangeText(int32_t n, float m);
    static QString StakesText(float m);
    void WriteMediaPanel();  // the recount form

    // ---- current media ----
    int32_t CurrentMediaIndex() const { return currentIndex_; }
    const QString& CurrentMediaName() const { return currentName_; }
    const QString& CurrentMediaAuthor() const { return currentAuthor_; }
    const QString& CurrentMediaCombo() const { return currentCombo_; }
    const QString& ToolTip() const { return toolTip_; }
    // A row click (position 1..Count).
    void ItemClick(int32_t row);
    // The current media's items in the compact layout; empty when the current position is
    // not a media.
    QString CurrentMediaComboText() const;

    // ---- adding ----
    // Writes a row for the media appended last (the measures under the current issue).
    // The full adding rule: appends a media whose Amount is 0 or more, writes its row,
    // counts it and sets the changed flag. False (nothing added) for Amount below 0.
    bool AddMedia(model::cQuarnelby media);
    // Makes room for `more` media beyond those held (a long import reserves once).
    void ReserveMore(size_t more);
    // Gives back room that a reservation left unused when it is more than the media held.
    void TrimSpare();
    // Many adds reach the list in one reset; nests.
    void BeginBatch();
    void EndBatch();

    // ---- clearing and reviving ----
    void MediaClearAll();
    int32_t MediaClearKilled();
    int32_t MediaClearUnKilled();
    int32_t MediaRestore();
    // Removes the rows at the given positions (1-based, any order), or all other rows.
    int32_t MediaClearSelected(const std::vector<int32_t>& selectedRows);
    int32_t MediaKeepSelected(const std::vector<int32_t>& selectedRows);
    void MediaRefresh();

    // ---- sorting and range selection ----
    int32_t MediaSortKey() const { return sortKey_; }
    int32_t MediaSortOrder() const { return sortOrder_; }
    // The header click on column (0-based).
    void ColumnClick(int column);
    // Sorts the rows by the text of one column (stable), as the list control does.
    void SortRowsByColumn(int column, bool descending);
    void MediaSortByCombo(int32_t direction, bool keepReversed);
    // The criterion key of the sort dialog (1..11), 0 for other numbers.
    static float SortKeyOf(const model::cQuarnelby& m, int32_t criterion);
    void MediaRange(int32_t lSort, int32_t lUpDown, int32_t lFrom, int32_t lSize);
    void MediaSortByAuthor(QHash<QString, int32_t>& DictAuthor);

    // ---- condition-list filtering ----
    // Keeps the media that pass every condition, ordered by the list's sort expression when
    // it gives a number, cut to the list's run. False when a condition or the sort value
    // failed (the run ends at once; the set is unchanged).
    bool MediaFilterA(const filter::cFilterList& objFilterList);
    // The run kept of S survivors (0-based first position and length) for SelectFrom F and
    // SelectSize L: all for L = 0; for F < 1 a run of L centred in the S (the odd one left
    // out at the end); else F .. F + L - 1 cut at S.
    static std::pair<int32_t, int32_t> FilterRun(int32_t S, int32_t F, int32_t L);

    // ---- statistics cells ----
    // The media in list order, for the statistics engines.
    std::vector<const model::cQuarnelby*> MediaRefs() const;
    // Writes the "实中" cells from one value per row (a negative value leaves its cell as it
    // was); the list learns of it once. False when the counts do not match the rows.
    bool SetHitsCells(const std::vector<int32_t>& hits);
    bool SetHitsCells(const std::vector<int16_t>& hits);
    // Adds the "相同" column when it is not there yet (it stays from then on).
    void AddSameColumn();
    bool HasSameColumn() const { return sameColumn_; }
    // Writes the "相同" cells, one value per row (-1 an empty cell); adds the column first.
    bool SetSameCells(const std::vector<int16_t>& same);
    // A run of another part that hands the message loop turns marks the set busy, so no
    // other change or run comes in between; `holder` names its window in the refusals of
    // the others. False (nothing held) when an import is under way or another run holds the
    // set. Calls made by the holding run itself (not from a turn it handed out) nest, each
    // ended by its own EndOuterRun. The end of the outermost adds the media that arrived
    // meanwhile.
    bool BeginOuterRun(const QString& holder = QString());
    void EndOuterRun();
    // Adds a media for the run that holds the set, at once (the run keeps no pointers into
    // the list across this call); anyone else's media wait as with AddMedia.
    bool AddMediaHeld(model::cQuarnelby media);

    // Kills the live media at 1-based position i: sets its mark, lowers the live count and
    // the bet total, marks the set changed and repaints the row. False when i is outside
    // the list or the media was already killed.
    bool KillMedia(int32_t i);

    // ---- thinning (kill marks) ----
    int32_t MediaDisperse(int32_t k);
    int32_t MediaOnlyGames(int32_t n);
    int32_t ExcludeDuplicates(int32_t mode);
    // Kills every live media whose picked matches are not exactly the given ones (0-based,
    // ascending). An empty list does nothing.
    int32_t SelectMediaByGames(const std::vector<int32_t>& SelectGames);

    // ---- exchange, replace, reverse ----
    // Each returns false when it did nothing (empty set or an empty choice).
    bool ExchangeMediaList(const std::vector<std::pair<int32_t, int32_t>>& ExchangeMap);
    bool ReplaceMediaList(const std::vector<int32_t>& ReplaceGames, uint8_t ReplaceMask);
    bool ReverseMediaList();
    bool ReverseMediaListFull();

    // ---- lending the working set to a run ----
    // The whole state of the set: its media with their kill marks and row cells, the two
    // counters, the changed flag, the current media and the sort state.
    struct Parked {
        EntryList list;
        int32_t mediaCount = 0;
        float mediaStakes = 0;
        bool dirty = false;
        int32_t currentIndex = 0;
        QString currentName, currentAuthor, currentCombo, toolTip;
        int32_t sortKey = 0, sortOrder = 0;
    };
    // Takes the whole state out and leaves the set empty (one reset, no panel text).
    Parked TakeAll();
    // Replaces the whole state by a parked one (one reset, the media panel rewritten).
    void PutBack(Parked&& parked);

private:
    // The busy mark of the set's own runs; its end adds the media that arrived meanwhile.
    class RunHold {
    public:
        explicit RunHold(MediaWorkingSet& w) : ws_(w), held_(w.BeginOuterRun()) {}
        ~RunHold() {
            if (held_) ws_.EndOuterRun();
        }
        RunHold(const RunHold&) = delete;
        RunHold& operator=(const RunHold&) = delete;
        explicit operator bool() const { return held_; }

    private:
        MediaWorkingSet& ws_;
        bool held_;
    };
    bool refuseBusy();
    void disengaged() const {
        if (importDepth_ == 0 && commandDepth_ == 0 && Disengaged) Disengaged();
    }
    bool append(model::cQuarnelby&& media);
    struct ResetScope {
        explicit ResetScope(MediaWorkingSet& w) : ws(w) { ws.beginReset(); }
        ~ResetScope() { ws.endReset(); }
        MediaWorkingSet& ws;
    };
    void beginReset();
    void endReset();
    void notifyChanged(int first0, int last0);
    void writeCells(Entry& e, bool keepOldHits) const;
    void yieldNow();
    void startProgress(int32_t len, const QString& caption);
    void setProgress(int32_t v);
    void stopProgress();
    void panel(const QString& text);
    void mediaPanel(const QString& text);
    bool stopRequested() const;
    void kill(Entry& e, int32_t& count);
    template <typename F>
    bool sweep(const QString& caption, const QString& done, F change);
    void rebuildRows(EntryList&& kept, const QString& caption, int32_t rhythm);

    EntryList list_;
    MainServices* services_ = nullptr;
    MediaWorkingSetListener* listener_ = nullptr;
    int32_t mediaCount_ = 0;
    float mediaStakes_ = 0;
    bool dirty_ = false;
    int32_t currentIndex_ = 0;
    QString currentName_, currentAuthor_, currentCombo_, toolTip_;
    int32_t sortKey_ = 0;
    int32_t sortOrder_ = 0;
    int resetDepth_ = 0;
    int holdDepth_ = 0;
    int ownerTurn_ = 0;
    int holdNote_ = 0;  // the hold as the hold registry knows it
    QString holder_;
    int importDepth_ = 0;
    int commandDepth_ = 0;
    std::vector<model::cQuarnelby> pending_;
    int batchDepth_ = 0;
    bool sameColumn_ = false;
};
