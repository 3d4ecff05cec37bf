#pragma once
// A probability sequence as an object: given outcome probabilities for N games (1..14), all
// 3^N single bets of those games ranked by descending probability, with conversions between
// a bet's sequence number (its place in the ranking, from 1), the bet, its probability and
// a money figure (the integer part of 1.3 / probability).
//
// Bets handed out are outcome codes: the base-3 number of the bet's outcome indices
// (0 "3", 1 "1", 2 "0"), game 0 the most significant digit; for 14 games in match order that
// is a StakeCode. The ranking is built on the first reading after new probabilities.
#include <QString>
#include <cstdint>
#include <vector>

#include "model/IssueRecord.h"
#include "model/ProbSequence.h"

namespace model {

class cTotoSequ {
public:
    cTotoSequ() = default;

    // Builds the ranking when new probabilities are pending and there is at least one game.
    void Sort();

    // Probabilities: row = outcome index, one column per game (N = columns). Assigning the
    // same table again changes nothing; another table prepares the per-game orders and
    // marks the ranking out of date. More than 14 games raise run-time error 6.
    void setProb(const SingleTable& TotoProb);
    const SingleTable& Prob() const { return prob_; }

    // The match (0..13) of each game, used to read 14-match bets. Stored as given.
    void setGames(const std::vector<int32_t>& Games) { games_ = Games; }
    const std::vector<int32_t>& Games() const { return games_; }
    // Keeps the distinct numbers 0..13 in ascending order (empty when none).
    void setGamesList(const std::vector<int32_t>& list);
    const std::vector<int32_t>& GamesList() const { return games_; }
    // Match numbers 1..14 separated by ",", "-" or "_" (each a single match, no ranges);
    // the get form joins them by ",".
    void setGamesString(const QString& szGames);
    QString GamesString() const;

    // Per game the three probabilities in descending order (equal ones in outcome order).
    const SingleTable& ProbSorted() const { return probSorted_; }
    int32_t GamesCount() const { return n_; }
    int32_t StakeCount() const { return betCount_; }

    // The outcome code at every sequence number (entry k: number k + 1); empty without games.
    std::vector<int32_t> TotoSequStake();
    // The probability at every sequence number, non-increasing; empty without games.
    std::vector<float> TotoSequValue();
    // The sequence number of every outcome code 0..3^N - 1; empty without games.
    std::vector<int32_t> TotoSequIndex();

    // Outcome codes of the sequence numbers lSequ, lSequ + 1, ... (at most `count`, never
    // past the end); empty when lSequ is outside 1..StakeCount or count < 1.
    std::vector<int32_t> Sequ2TotoSet(int32_t lSequ, int32_t count);
    // The outcome code at a sequence number; -1 outside 1..StakeCount.
    int32_t Sequ2Long(int32_t lSequ);
    // The N outcome indices at a sequence number; empty outside 1..StakeCount.
    std::vector<int32_t> Sequ2Stake(int32_t lSequ);
    // The probability at a sequence number; 0 outside 1..StakeCount.
    float Sequ2Value(int32_t lSequ);
    // floor(1.3 / probability); 0 outside 1..StakeCount, for probability 0, and when the
    // figure does not fit a Long.
    int32_t Sequ2Money(int32_t lSequ);

    // A bet of N outcome indices (index i for game i), or of 14 (game i reads match
    // Games()[i]). Another length, an outcome outside 0..2, or a game without its match in
    // Games() gives 0.
    int32_t Stake2Sequ(const std::vector<int32_t>& bet);
    float Stake2Value(const std::vector<int32_t>& bet);
    // As Sequ2Money for the bet's probability; a figure that does not fit a Long raises
    // run-time error 6.
    int32_t Stake2Money(const std::vector<int32_t>& bet);

private:
    bool ProbChanged(const SingleTable& table) const;
    void ensureSorted();
    // The rank code of a bet, or -1 when the bet does not name one.
    int32_t rankCodeOf(const std::vector<int32_t>& bet) const;
    // The outcome code of a rank code.
    int32_t outcomeCodeOf(int32_t rankCode) const;
    // Rank code -> outcome code as the sum of two lookups (high and low digits).
    void buildCodeMaps(std::vector<int32_t>& hi, std::vector<int32_t>& lo, int32_t& loDigits) const;

    SingleTable prob_;
    SingleTable probSorted_;
    LongTable order_;
    LongTable ranks_;
    int32_t n_ = 0;
    int32_t betCount_ = 0;
    std::vector<ProbEntry> sequence_;  // rank codes and probabilities in sequence order
    std::vector<int32_t> positions_;   // rank code -> index in sequence_
    std::vector<int32_t> games_;
    bool needsSort_ = false;
};

}  // namespace model
