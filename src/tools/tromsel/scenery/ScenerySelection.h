#pragma once
// The three-step selection of the Scenery window over one media-set file (a list of media
// summaries, formats::LoadMediaSummariesD), and the split of the selection into itself and a
// subset.
//
//   step 1   rank by bet count or expectation and mark a share from the top (or the records
//            whose sla lies within a band of the first ranked record)
//   re-order all records ascending by their combo text (an exchange sort)
//   step 2a  of the runs of consecutive marked records, the one with the longest streak of
//            small media (bet count not above the small-media limit); the first wins ties
//   step 2b  the longest window of records whose sla and slb stay within the tolerances of
//            the window's first record
//   step 2c  above the limit: the largest group of equal picks on the leading 6 .. 1 matches
//   step 3   ranked by expectation, the longer of the two tolerance windows (A wins ties)
//
// Every step returns a new list; an empty list at any point ends the set with nothing.
// Ranking keys: order 1 (N+1)*amount+i, 2 its negative, 3 expect*10000*(N+1)+i, 4 its
// negative, 0 the position; the key is held as a float and the records are taken in the
// order cArraySort gives. The amount key is a Long: beyond its range it is the overflow
// (vb::Error 6), which SelectMediaSet turns into the empty selection.
#include <QString>
#include <cstdint>
#include <vector>

#include "formats/MediaListLoaders.h"

namespace scenery {

using SummaryList = std::vector<formats::MediaSummaryD>;

// The selection controls as the window shows them (the texts as typed, the option indexes).
struct SelectionTexts {
    int sortFirst = 2;    // optSortFirst: 0 注数升序, 1 注数降序, 2 期望升序, 3 期望降序
    int selectFirst = 0;  // optSelectFirst: 0 a share from the top, 1 the sla band
    QString firstPercent = QStringLiteral("81");
    QString firstSla = QStringLiteral("2");
    QString small = QStringLiteral("118");
    QString secondSla = QStringLiteral("2"), secondSlb = QStringLiteral("2");
    QString secondLimit = QStringLiteral("4");
    int sortThird = 0;  // optSortThird: 0 期望升序, 1 期望降序, 2 不筛选
    QString thirdSla = QStringLiteral("0"), thirdSlb = QStringLiteral("1");
    QString splitRange = QStringLiteral("3,23");
    QString subSet = QStringLiteral("33");
    int split = 0;  // OptSplit: 0 期望升序, 1 期望降序
};

// The numbers read from the texts (ReadSelectionSettings: each with its fallback when the text
// is no number); the defaults are those of the window's design values.
struct SelectionSettings {
    int sortFirst = 2;
    int selectFirst = 0;
    float firstShare = 0.81f;  // in (0, 1), else 0.81
    int32_t firstSla = 2;      // fallback 0
    bool smallSet = true;      // txtSmall is a number
    double smallPercent = 118;
    int32_t secondSla = 2, secondSlb = 2, secondLimit = 4;
    int sortThird = 0;
    int32_t thirdSla = 0, thirdSlb = 1;
    int32_t splitLo = 3, splitHi = 23;  // fallback 0 .. 999999999
    float subShare = 1.0f / 3.0f;       // in (0, 1], else 1/3
    int split = 0;
    // A whole-number setting held a number beyond a Long: its whole value overflows, and the
    // selection of every set fails (gives nothing).
    bool beyondLong = false;

    // Int(percent * average / 100), or Int(average * 0.81) without a number.
    int64_t SmallLimit(float average) const;
};
SelectionSettings ReadSelectionSettings(const SelectionTexts& t);

// The whole number nearest to share * n (halves to even), share taken as a float.
int32_t ShareCount(float share, int32_t n);

// The ranking family.
SummaryList RankAll(const SummaryList& list, int order);
// Step 1: the ranked list with Selected set (share mode for 0 <= share <= 1, else the band).
// Empty when the share rounds to no record.
SummaryList RankAndMark(const SummaryList& list, int order, float share, int32_t band);
// The first ShareCount(share, n) ranked records.
SummaryList RankAndTake(const SummaryList& list, int order, float share);

// Ascending by combo text without regard to case (locale order), by the exchange sort.
void SortByComboText(SummaryList& list);

// The run of marked records at or after `pos` (unmarked ones skipped) and its longest streak
// of records with Amount <= smallLimit; `pos` moves past the run.
struct SelectedRun {
    SummaryList records;
    int32_t streak = 0;
};
SelectedRun NextSelectedRun(const SummaryList& list, size_t& pos, int64_t smallLimit);
// Step 2a: the run with the longest small streak (the first on ties); empty when no run has
// a small record.
SummaryList ChooseSmallRun(const SummaryList& list, int64_t smallLimit);

int32_t ToleranceWindowLength(const SummaryList& list, size_t start, int32_t slaTol, int32_t slbTol);
SummaryList LongestToleranceWindow(const SummaryList& list, int32_t slaTol, int32_t slbTol);
// The largest group of records with equal masks on matches 1..k, in list order.
SummaryList LargestLeadingGroup(const SummaryList& list, int k);
SummaryList NarrowByLeadingMatches(const SummaryList& list, int32_t limit);

// Step 3: unchanged with 不筛选 or one record; else ranked by expectation, window B (the two
// tolerances exchanged) when it holds more records than window A, otherwise A.
SummaryList ThirdStep(const SummaryList& list, const SelectionSettings& s);

// Steps 1 to 3 over a loaded list with its average bet count.
SummaryList SelectFromSummaries(const SummaryList& list, float average, const SelectionSettings& s);
// Loads the file and selects; empty for a missing file, a set without media or any failure.
SummaryList SelectMediaSet(const QString& path, const SelectionSettings& s);

struct SplitResult {
    bool accepted = false;
    SummaryList subset;
};
SplitResult SplitSelection(const SummaryList& selection, const SelectionSettings& s);

}  // namespace scenery
