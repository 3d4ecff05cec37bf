#pragma once
// Media files read into plain arrays of records with their measures already computed, one
// record per media with at least one bet, in file order, so that a tool can sort and pick
// without keeping a media object per media.
//
// Lines are the runs that a line end ends (see MediaLoaders.h), without the last-line fix: an
// unterminated last line is not read. A missing or empty file, or one without a media with a
// bet, gives an empty array. An error while reading, parsing or measuring ends the load with
// an empty array.
//
// The measures depend on the issue. The loaders marked "file's issue" measure under the issue
// named in the path when the issue table lists it: only CurrentIssueIndex is switched (the
// record refreshed and derived) and it is put back, with its record refreshed and derived,
// before the loader returns, whatever way it returns. An unlisted issue leaves the current
// issue as it is.
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/BetCodes.h"

namespace formats {

struct MediaListRecord {
    model::MaskItems Items{};
    QString Name;
    QString Author;
    int32_t Count3 = 0;  // t3
    int32_t Count1 = 0;  // t1
    int32_t Count0 = 0;  // t0
    QString Source;      // the line as read, without CR LF
};

struct MediaSummary {
    QString Source;  // the line as read, without CR LF
    model::MaskItems Items{};
    // Expect with two decimals and a digit before the point, a blank in front when that
    // takes four characters or fewer, so the texts sort like the values up to 99.99.
    QString ExpectText;
    int32_t FirstChoices = 0;  // sla
    int32_t ThirdChoices = 0;  // slc
    bool Marked = false;
};

struct MediaSummaryB {
    QString Author;
    QString Text;  // GetString(1)
    int32_t Amount = 0;
    float Expectation = 0;
    // The fields below only with measures; otherwise no items and 0.
    std::optional<model::MaskItems> Items;
    int32_t Count3 = 0;
    int32_t Count1 = 0;
    int32_t Count0 = 0;
    int32_t FirstChoices = 0;   // sla
    int32_t SecondChoices = 0;  // slb
    int32_t ThirdChoices = 0;   // slc
    float Degree = 0;           // cold/hot index
    bool Marked = false;
};

struct MediaSummaryD {
    model::MaskItems Items{};
    QString Author;
    int32_t Amount = 0;
    QString Combination;  // Combo
    QString Text;         // GetString(1)
    int32_t Count3 = 0;
    int32_t Count1 = 0;
    int32_t Count0 = 0;
    int32_t FirstChoices = 0;
    int32_t SecondChoices = 0;
    int32_t ThirdChoices = 0;
    int32_t AuthorNo = 0;  // AuthorNumber(Author)
    float Expectation = 0;
    float Degree = 0;
    bool Marked = false;
};

struct MediaSummaryE {
    model::MaskItems Items{};
    QString Author;
    int32_t Amount = 0;
    QString Combination;  // Combo
    QString Text;         // GetString(1)
    int32_t FirstChoices = 0;
    int32_t SecondChoices = 0;
    int32_t ThirdChoices = 0;
    int32_t ToolNumber = 0;  // the calling tool's own use
    int32_t Flag = -1;       // True
    float Expectation = 0;
    float Degree = 0;
    bool Marked = false;
};

// Current issue. With uniqueOnly, a media whose 14 masks equal those of a media already
// stored is dropped, whatever its name and author.
std::vector<MediaListRecord> LoadMediaFileToList(const QString& path, bool uniqueOnly);
// File's issue.
std::vector<MediaSummary> LoadMediaSummaries(const QString& path);
// File's issue. Without measures only author, text, bet count and expectation are filled.
std::vector<MediaSummaryB> LoadMediaSummariesB(const QString& path, bool withMeasures);
// Current issue; all measures.
std::vector<MediaSummaryB> LoadMediaSummariesC(const QString& path);
// File's issue. averageAmount = mean bet count of the records returned (0 for none). A media
// whose author number does not fit a Long is skipped; the others are kept.
std::vector<MediaSummaryD> LoadMediaSummariesD(const QString& path, float& averageAmount);
// File's issue. Lets the user interface run after the 2nd, 12th, 22nd ... line, while the
// file's issue is current for the load: the caller holds the current issue for it (a run of
// the tools layer: kit::Shared::CurrentIssue), so that no issue change comes in between.
std::vector<MediaSummaryE> LoadMediaSummariesE(const QString& path);

// The digits right after the first ":" that a digit follows, as a Long ("冷1:3-5-8" gives 3);
// 0 without such digits. Uses the shared regular-expression object (its pattern stays set).
// Digits beyond the Long range raise error 6.
int32_t AuthorNumber(const QString& author);

// The expectation text of MediaSummary.
QString ExpectationText(float expect);

}  // namespace formats
