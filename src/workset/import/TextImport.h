#pragma once
// Recognisers for text that arrives without a menu command (clipboard, a second start, a
// drop): a forecast post that may give one media, published sheets saved as one-line sheet
// files, and pasted odds or vote tables of the current issue. No widget code: the window
// shows the messages and adds the media these routines return.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/IssueRecord.h"
#include "model/cQuarnelby.h"

namespace wsimport {

// ---- forecast posts ----
// The media text (14 items, layout 0) of a forecast post, or "" when it gives none; issue and
// kind come from its "[胜负彩]" header (0 and "" without one).
QString ParseForecastText(const QString& text, int32_t& issue, QString& kind);

// ---- published sheets ----
// The folder of the sheet files ("顺NN.txt"); the Windows "D:\14\" becomes ~/14/.
QString SheetFolder();
QString SheetFilePath(const QString& folder, int32_t number);
// Sheet name (author) of a sheet number, "" for none.
QString SheetName(int32_t number);

// Sheet numbers 2, 8, 7 with their three item texts; both empty when the text is not a
// three-method sheet.
std::vector<int32_t> ParseThreeMethodSheet(const QString& text, QStringList& items);
int32_t IndexSheetKind(const QString& text);
int32_t ParseIndexSheet(const QString& text, QString& items);

// ---- pasted odds and votes ----
int32_t PastedDataKind(const QString& text, int32_t& issue);
model::SingleTable ParsePastedOdds(const QString& text);
model::SingleTable ParsePastedVotes(const QString& text);

struct PastedDataResult {
    int32_t kind = 0;            // 1 odds, 2 votes, 3 popularity, 0 none
    bool stored = false;         // a complete table went into the record
    int32_t targetIssue = 0;     // the issue whose record and file were written
    int32_t saveCode = -1;       // the issue file writer's result (-1: not called)
    bool recalcArrays = false;   // the caller derives the issue's arrays again
    bool showIssueInfo = false;  // the caller redraws the issue information
    QString message;             // the Main panel text ("" for none)
};

// Popularity data reader of the download side: a complete (3 x 14) table or the empty one.
using PopularityReader = std::function<model::SingleTable(const QString&)>;

// Takes pasted data into `record`, the record of `currentIssue`. The data is written only to
// the issue the text names (which must be the current one) or, when it names none, to the
// current issue; the record of any other issue is never touched. Without a current issue
// (0) nothing is stored. A table stored in the record whose issue file could not be written
// says so in `message` (the missing issue folder, or the file and the reason).
PastedDataResult ImportOddsVoteText(const QString& text, int32_t currentIssue, model::IssueRecord& record,
                                    const PopularityReader& popularity = {});

// ---- the whole text chain ----
struct TextImportResult {
    std::optional<model::cQuarnelby> media;  // the forecast media to add ("买彩网", kind, items)
    QString forecastMessage;                 // the Main panel text once that media is added
    QStringList sheetFiles;                  // sheet files written
    bool sheetTaken = false;                 // a sheet recogniser ended the chain
    PastedDataResult data;                   // the last step, when it ran
    bool failed = false;                     // a sheet file could not be written
    QString message;                         // the last Main panel text
};

// Runs forecast, three-method sheet, index sheet and pasted data in that order. An empty
// text does nothing. `forecastTaken`, when given, receives the forecast media as soon as it is
// made, before the later steps run (so an error in them leaves it taken).
using ForecastSink = std::function<void(const model::cQuarnelby& media, const QString& message)>;
TextImportResult RunTextChain(const QString& text, int32_t currentIssue, model::IssueRecord& record,
                              const QString& sheetFolder = SheetFolder(),
                              const PopularityReader& popularity = {},
                              const ForecastSink& forecastTaken = {});

}  // namespace wsimport
