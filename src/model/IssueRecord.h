#pragma once
// One issue's data: fixtures, odds, vote shares, results and prizes as read from the
// issue's files, plus the members derived from the odds (see IssueArrays.h).
#include <QString>
#include <cstdint>
#include <vector>

namespace model {

// A table of R rows (outcomes 0..2 for "3", "1", "0", or team rows) by match.
// The empty marker has no match entries (upper bound -1); the rows are always R.
// Storage is row-major: entry (row, match) is at row * Matches() + match.
template <typename T, int R>
class MatchTable {
public:
    static constexpr int Rows = R;

    MatchTable() = default;
    explicit MatchTable(int matches) { dim(matches); }

    int Matches() const { return n_; }
    // Upper bound of the match dimension: Matches() - 1, -1 for the empty marker.
    int UBound() const { return n_ - 1; }
    bool isEmpty() const { return n_ == 0; }

    // Gives the table `matches` match entries (0 .. matches - 1), all cleared.
    void dim(int matches) {
        n_ = matches > 0 ? matches : 0;
        v_.assign(static_cast<size_t>(R) * n_, T{});
    }
    // Back to the empty marker.
    void clear() {
        n_ = 0;
        v_.clear();
    }

    // Unchecked access (hot code).
    T& operator()(int row, int match) { return v_[static_cast<size_t>(row) * n_ + match]; }
    const T& operator()(int row, int match) const { return v_[static_cast<size_t>(row) * n_ + match]; }
    // Checked access: run-time error 9 outside the bounds.
    T& at(int row, int match);
    const T& at(int row, int match) const;

    const std::vector<T>& data() const { return v_; }

    bool operator==(const MatchTable& o) const { return n_ == o.n_ && v_ == o.v_; }
    bool operator!=(const MatchTable& o) const { return !(*this == o); }

private:
    int n_ = 0;
    std::vector<T> v_;
};

namespace detail {
[[noreturn]] void raiseSubscript();
}

template <typename T, int R>
T& MatchTable<T, R>::at(int row, int match) {
    if (row < 0 || row >= R || match < 0 || match >= n_) detail::raiseSubscript();
    return (*this)(row, match);
}
template <typename T, int R>
const T& MatchTable<T, R>::at(int row, int match) const {
    if (row < 0 || row >= R || match < 0 || match >= n_) detail::raiseSubscript();
    return (*this)(row, match);
}

using SingleTable = MatchTable<float, 3>;      // odds, probabilities, vote shares
using LongTable = MatchTable<int32_t, 3>;      // team ids, ranks and choices
using TeamNameTable = MatchTable<QString, 2>;  // row 0 home, row 1 away
// Per-match shares of the three results (row 0 "3", 1 "1", 2 "0"), normally 14 matches.
using OutcomeShares = SingleTable;

// The prize record (entries 0..6 or 0..7).
enum PrizeEntry : int {
    PrizeSales14 = 0,  // sales of the 14-match game
    PrizeFirstCount = 1,
    PrizeFirstAmount = 2,
    PrizeSecondCount = 3,
    PrizeSecondAmount = 4,
    PrizeAny9Count = 5,
    PrizeAny9Amount = 6,
    PrizeSalesAny9 = 7,  // sales of the any-9 game
};

// Result codes of Results: 0 "3", 1 "1", 2 "0", 3 "*", 4 "?".
struct IssueRecord {
    int32_t Issue = 0;             // seven-digit issue number; 0 while not loaded by an issue loader
    double GameDate = 0;           // last-modified time (VB date) of the game file when last read
    double OddsDate = 0;           // ... of the odds file
    double VoteDate = 0;           // ... of the vote file
    double ResultDate = 0;         // ... of the result file
    LongTable TeamIds;             // row 0 league or -1, rows 1/2 home/away position in its league
    TeamNameTable Teams;           // row 0 home, row 1 away
    std::vector<int32_t> Results;  // 0..13 result codes; empty when absent
    SingleTable Odds;              // decimal odds
    SingleTable Probs;             // derived: probabilities from the odds
    SingleTable Votes;             // vote shares as fractions
    std::vector<int32_t> Prizes;   // the prize record (7 or 8 entries); empty when absent
    LongTable OddsRanks;           // derived: choice rank (0 first choice) of each result
    LongTable OddsChoices;         // derived: the result at each choice rank
    LongTable TiedRanks;           // derived: ranks where equal odds share a rank
    LongTable FavOrder;            // derived: (0,1,2) when home odds <= away odds, else (2,1,0)
    LongTable AuxTable;            // sized by the derivation, never filled
    int32_t FirstHits = 0;         // derived: matches won by the first choice
    int32_t SecondHits = 0;
    int32_t ThirdHits = 0;
    float FirstPrize = 0;                 // derived: first-prize amount / 10000; 501 none paid; -1 unknown
    QString Title;                        // the game file's "竞猜" line
    QString OtherIssues;                  // fixture lines of other issues, each ended by CR LF
    QString Notice;                       // notice text of the maker's data file
    double CloseDate = 0;                 // sales close time (VB date)
    std::vector<int32_t> ChoiceOrderPos;  // derived: position of each match in ChoiceOrder
    std::vector<int32_t> ChoiceOrder;     // derived: matches by ascending first-choice odds
    std::vector<int32_t> HomeOrderPos;    // derived: position of each match in HomeOrder
    std::vector<int32_t> HomeOrder;       // derived: matches by ascending home-win odds
};

}  // namespace model
