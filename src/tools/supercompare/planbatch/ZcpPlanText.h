#pragma once
// The comparison plans of the batch plan window: the media of one file loaded under its issue
// and put in the chosen order, their plan keys, and the readers of the three comparison
// parameters (match range "a~b|c~d", level and super tolerance "min-max") that the limit
// statistics use. The plan texts themselves come from groups/PlanTexts.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "formats/MediaListLoaders.h"

namespace kit {
class IssueScope;
}
namespace model {
struct IssueRecord;
}

namespace supercompare {

// The sort choices of the window's option buttons, 0 to 4: "不排序", "注数升序", "注数降序",
// "期望升序", "期望降序".
enum SortChoice : int { kNoSort = 0, kAmountUp = 1, kAmountDown = 2, kExpectUp = 3, kExpectDown = 4 };
// The caption of a sort choice ("不排序" for anything outside 1..4).
QString SortChoiceText(int sortChoice);

// The smallest issue number that a file name may hand to the plans.
constexpr int32_t kFirstFileIssue = 2004028;

// The issue box's text as an issue number: a number (halves to even) within a Long; nothing
// otherwise.
std::optional<int32_t> IssueBoxNumber(const QString& text);

struct ComparisonMedia {
    // False when the file gives no plan: missing, without media with bets, or its issue had
    // to come from an issue box that holds no number.
    bool ok = false;
    int32_t issue = 0;  // for the output names
    QString folder;     // with its trailing separator
    QString base;       // the name up to its first "."
    std::vector<formats::MediaSummaryB> records;
};

// Makes the listed issue current in the scope, reads its record anew from its files and
// derives it; that record, or nothing (the current issue left as it is) for an issue that is
// not listed.
model::IssueRecord* MakeIssueCurrentAfresh(kit::IssueScope& scope, int32_t issue);

// One file's media in the chosen order. The issue for the names is the one in the file name
// when useFileIssue is set and it is kFirstFileIssue or more, else the issue box's. With
// useFileIssue that issue is made current (refreshed and derived) while the media are read;
// the loader measures under the file name's own issue whenever the issue list holds it. The
// current issue's index is back when this returns, also through an exception; its record is
// not read again.
ComparisonMedia LoadComparisonMedia(const QString& path, int sortChoice, bool useFileIssue,
                                    const QString& issueBoxText);

// The records in the order of the sort choice (a new array). Keys: the position i for
// "不排序", n x bet count + i and n x expectation x 10000 + i ascending, their negatives
// descending, each held as a single-precision value and ordered by the number list's sort
// (so equal values keep file order ascending and reverse it descending). The bet-count key is
// formed in 64 bits, so no file is refused for a large product.
std::vector<formats::MediaSummaryB> SortMediaSummaries(const std::vector<formats::MediaSummaryB>& records,
                                                       int sortChoice);

// author "|" compact items, per record.
QStringList ZcpKeys(const std::vector<formats::MediaSummaryB>& records);

// "a~b|c~d" with four whole numbers (each may carry a "-"), nothing else around: the four
// numbers in the order written; an empty array otherwise.
std::vector<int32_t> ParseMatchRange(const QString& text);

struct Tolerance {
    int32_t min = 0;
    int32_t max = 0;
};
// "n" gives 0 to |n|; "a-b" (or "a,b") gives a to b in order; an empty text, three parts, a
// part that is no number and a negative bound give nothing. Fractions are cut down.
std::optional<Tolerance> ParseTolerance(const QString& text);
// Level min, level max, super min, super max; zeros where a text does not read.
std::vector<int32_t> ParseTolerancePair(const QString& level, const QString& super);

}  // namespace supercompare
