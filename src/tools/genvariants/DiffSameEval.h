#pragma once
// The divergent and same media of two base issues without their window: the twelve criterion
// arrays carried onto a target issue (DiffSameTable), their evaluation against a result text
// (the pattern texts and the labels of rows 0 to 12), the super-media text and the media of
// the chosen criteria, and the five-line settings text (.diff) of the window's inputs.
//
// Criterion c = 3 x kind + set: kind 0 票面胜平负 (the result of each match), 1 票面首次末 (the
// choice rank of each match's result), 2 赔率胜平负 and 3 赔率首次末 (the same in the favourite
// order); set 0 分歧 (the third value where the two issues differ), 1 相同 (the value where they
// agree), 2 综合 (both). A criterion array holds 14 values 0..2, any value above 2 unset.
#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/cQuarnelby.h"

namespace genvariants {

inline constexpr int kDiffSameRows = 12;

// The check box caption of criterion c ("票面胜平负-分歧：" ...); its name is the caption without
// the full-width colon.
QString DiffSameCaption(int c);
QString DiffSameName(int c);

// Empty (no entries), or exactly 12 entries, each 14 values or empty (the target could not
// be reached).
struct DiffSameTable {
    std::vector<std::vector<int32_t>> entries;
    bool complete() const { return entries.size() == size_t(kDiffSameRows); }
};

// The table of base issues A and B carried onto `target` (issue numbers). Empty when A or B
// is not listed or has no result of 14 codes; an entry is empty when the target is not
// listed, and the entries of kinds 1 to 3 are empty when one of the three issues has no odds
// of 14 matches. The current issue is the same afterwards as before.
DiffSameTable BuildDiffSameTable(int32_t issueA, int32_t issueB, int32_t target);

// The positions at which pattern and result both hold 0..2 and agree.
int32_t CountPatternHits(std::span<const int32_t> pattern, std::span<const int32_t> result);

// The window's inputs as the operations read them. A check value is the box's value: 0, 1 (the
// criterion is chosen) or 2 (a grey box, only from a settings text: kept, not chosen).
struct DiffSameInputs {
    std::array<int32_t, kDiffSameRows> checks{};
    std::array<QString, kDiffSameRows> rangeA, rangeB;
    QString faultA = QStringLiteral("E|0-1");
    QString faultB = QStringLiteral("S|0-0");
    DiffSameInputs();
};

// What the window shows: the pattern texts of rows 0..11 and the three labels of rows 0..12.
struct DiffSameView {
    std::array<QString, kDiffSameRows> patterns;
    std::array<QString, kDiffSameRows + 1> hits, evalA, evalB;
};

// The evaluation against the main window's result text (complete when it reads as 14
// results).
DiffSameView ShowDiffSameEval(const DiffSameTable& table, const DiffSameInputs& in,
                              const QString& resultText);

// The output of the chosen criteria whose ranges read: the super-media text (the fault lines
// as typed when they read, then one line per criterion), or the empty text when no criterion
// line was made; the media of those criteria (named "大赢家超级媒体", author the criterion's
// name) when `withMedia`.
struct DiffSameMedia {
    QString text;
    int32_t count = 0;
    std::vector<model::cQuarnelby> media;
};
DiffSameMedia BuildDiffSameMedia(const DiffSameTable& table, const DiffSameInputs& in, bool withMedia);

// The 12 check values joined by "~".
QString DiffSameChecksText(const std::array<int32_t, kDiffSameRows>& checks);

// The five lines of a settings file, each ended by CR LF.
QString DiffSameSettingsText(const DiffSameInputs& in);
// Applies a settings text: false (nothing changed) unless it splits at CR LF into exactly six
// pieces (five lines and what follows the last). A line of check values or range texts that
// does not hold 12 "~" pieces is skipped; the fault lines are taken as they are. A check piece
// that is no box value ends the applying there: the boxes before it are set, nothing after it
// changes, and `stoppedAt` gets its index (-1 when the whole text was applied).
bool ApplyDiffSameSettings(const QString& text, DiffSameInputs& in, int32_t* stoppedAt = nullptr);

}  // namespace genvariants
