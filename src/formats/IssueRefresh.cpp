/*
 * Keeps an issue record in step with its data files by comparing each file's last-modified time
 * with the time stored in the record. A differing time triggers a read, and the new time is stored
 * only once that read succeeds. The functions below that make an issue current or load it refresh
 * first and run CalcIssueArrays second, since the derived arrays build on the refreshed tables.
 * They share the program-wide current issue index, which the guard moves and puts back.
 */
#include "formats/IssueRefresh.h"

#include "formats/IssueFiles.h"
#include "model/IssueArrays.h"
#include "model/IssueTable.h"
#include "platform/vb/VbError.h"

namespace formats {
namespace {

// A reader whose file exists but cannot be read raises; for the refresh that is a failed
// read like any other.
template <typename F>
int32_t guarded(F&& read) {
    try {
        return read();
    } catch (const vb::Error&) {
        // -1 is neither IssueFileOk nor within 1..3, so both kinds of check below treat it as a
        // failed read and keep the old time.
        return -1;
    }
}

void refreshAndDerive(int32_t position) {
    model::IssueRecord* r = model::RecordAt(position);
    if (!r) return;
    RefreshIssueRecord(model::IssueNumberAt(position), *r, 0);
    model::CalcIssueArrays(position);
}

}  // namespace

CurrentIssueRefreshAtEnd::~CurrentIssueRefreshAtEnd() {
    try {
        // The index is read here, not at construction, so the record refreshed is the one current
        // at the end.
        refreshAndDerive(model::CurrentIssueIndex());
    } catch (...) {
    }
}

int32_t RefreshIssueRecord(int32_t issue, model::IssueRecord& rec, int32_t oddsKind) {
    int32_t bits = 0;
    const bool secondSet = oddsKind != 0;

    double d = GetGameFileDate(issue);
    if (d > 0) {
        // Tested for inequality, not for newer, so an older copy put in the file's place is read
        // too.
        if (d != rec.GameDate) {
            QString title;
            double closeDate = 0;
            if (LoadGameFile(issue, rec.TeamIds, rec.Teams, title, closeDate) == IssueFileOk) {
                rec.GameDate = d;
                rec.Title = title;
                rec.CloseDate = closeDate;
                bits |= RefreshGame;
            }
        }
    } else {
        rec.TeamIds.clear();
        rec.Teams.clear();
    }

    d = GetOddsFileDate(issue, secondSet);
    if (d > 0) {
        if (d != rec.OddsDate &&
            guarded([&] { return LoadOddsFile(issue, rec.Odds, secondSet); }) == IssueFileOk) {
            rec.OddsDate = d;
            bits |= RefreshOdds;
        }
    } else {
        rec.Odds.clear();
    }

    d = GetVoteFileDate(issue);
    if (d > 0) {
        if (d != rec.VoteDate && guarded([&] { return LoadVoteFile(issue, rec.Votes); }) == IssueFileOk) {
            rec.VoteDate = d;
            bits |= RefreshVotes;
        }
    } else {
        rec.Votes.clear();
    }

    d = GetResultFileDate(issue);
    if (d > 0) {
        if (d != rec.ResultDate) {
            const int32_t k = guarded([&] { return LoadResultFile(issue, rec.Results, rec.Prizes); });
            // Accepts only the flag values; 101, 102 and -1 fall outside.
            if (k >= 1 && k <= 3) {
                rec.ResultDate = d;
                // Moves the reader's flags to the RefreshBits: 1 becomes 8, 2 becomes 16, and 3
                // (both lines) becomes 24.
                bits |= k * 8;
            }
        }
    } else {
        rec.Results.clear();
        rec.Prizes.clear();
    }
    return bits;
}

bool SelectIssue(int32_t position) {
    if (!model::RecordAt(position)) return false;
    model::setCurrentIssueIndex(position);
    model::setCurrentIssue(model::IssueNumberAt(position));
    refreshAndDerive(position);
    return true;
}

bool EnsureIssueLoaded(int32_t position) {
    model::IssueRecord* r = model::RecordAt(position);
    if (!r) return false;
    if (r->Issue == 0) {
        const int32_t issue = model::IssueNumberAt(position);
        RefreshIssueRecord(issue, *r, 0);
        model::CalcIssueArrays(position);
        // Set last: if a step above raises, Issue stays 0 and the next call loads the record
        // again.
        r->Issue = issue;
    }
    return true;
}

IssueSwitchGuard::IssueSwitchGuard(int32_t issue) : saved_(model::CurrentIssueIndex()) {
    const int32_t pos = model::IssuePosition(issue);
    if (pos < 0) return;
    switched_ = true;
    model::setCurrentIssueIndex(pos);
    try {
        model::IssueRecord* r = model::RecordAt(pos);
        if (r) RefreshIssueRecord(issue, *r, 0);
        model::CalcIssueArrays(pos);
    } catch (...) {
        // A constructor that throws gets no destructor call, so the index has to be put back here.
        restore();
        throw;
    }
}

IssueSwitchGuard::~IssueSwitchGuard() { restore(); }

void IssueSwitchGuard::restore() noexcept {
    if (!switched_) return;
    switched_ = false;
    // Also the case when the guard was opened for the issue already current: no second refresh is
    // needed.
    if (model::CurrentIssueIndex() == saved_) return;
    model::setCurrentIssueIndex(saved_);
    try {
        refreshAndDerive(saved_);
    } catch (...) {
        // The index is back; a record that cannot be refreshed now is refreshed next time.
    }
}

}  // namespace formats
