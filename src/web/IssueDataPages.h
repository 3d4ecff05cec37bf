#pragma once
// Odds, vote shares and fixtures of one issue read out of downloaded pages (the odds portal's
// odds and vote pages, the vote-share page, the fixture/odds XML file), and the publishing
// steps that store a complete table in the issue's record and file and show it.
//
// Data always goes to the issue the download was made for, whatever issue is current when it
// arrives; the issue information view is refreshed only when that issue is the current one.
// Nothing here raises: a page without a complete table stores nothing.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/IssueRecord.h"

class MainServices;

namespace web {

class cDocument;
class cJob;

// The fixture/odds XML of an issue. Fixtures and odds are empty tables unless 14 entries were
// read; closeDate -1 means none.
struct FixtureOddsXml {
    model::TeamNameTable fixtures;
    model::SingleTable odds;
    QString title;
    double closeDate = -1;
};

// Reads fixtures ("hometeam"/"guestteam", names fitted for the fixed-width display), odds
// ("plurl", 2.7 for a match without exactly one triple), close date (a single "fsendtime")
// and title (the distinct "simplegbname" values joined by "、"). True when 14 fixtures or 14
// odds rows were read.
bool ParseFixtureOddsXml(const QString& text, FixtureOddsXml& out);

// Which record field and issue file a table belongs to.
enum class IssueTableField { Odds, Votes };

// The publishing steps for a complete (3 x 14) table of `issue`: the table replaces the field
// of the issue's record (when the issue is listed), the issue file is written, the record's
// derived arrays are computed again, and, when the issue is the current one, the issue
// information is shown again with the basic list in front. The Main panel shows doneMessage,
// or the write failure when the file could not be written. An incomplete table does nothing
// and gives false; otherwise true when the file was written. While a run holds the issue
// records every writer here waits and writes when the hold ends (web/IssueWriteWait.h); a
// table that waits gives true, the maker's file answers its own line counts.
bool PublishIssueTable(int32_t issue, IssueTableField field, const model::SingleTable& table,
                       const QString& doneMessage, MainServices* services);

// The last publishing steps alone, after the caller stored and wrote what it had: derive the
// record of `issue` again, show it when it is current, and report doneMessage, or the files
// that could not be written (failedFiles) instead.
void ShowPublishedIssue(int32_t issue, const QString& doneMessage, const QStringList& failedFiles,
                        MainServices* services);

// The Main panel text for issue files that could not be written, with the reason of the last
// failed write.
QString IssueFileWriteFailedText(const QStringList& failedFiles);

// The record of a listed issue, ready to take new data: a record other than the current one
// may not have been read from its files yet, and is read now, so that what the new data leave
// alone is what the issue's files hold. nullptr for an issue that is not listed.
model::IssueRecord* IssueRecordToUpdate(int32_t issue);

// The issue a download was made for: `qihao` when it is one, else the current issue.
int32_t DownloadIssue(int32_t qihao);

// The readers of finished pages. Each returns the done flag.
// Odds portal odds page (task 110): ExtractOddsCells on the document's text.
bool ApplyOkoooOddsPage(cDocument& document, MainServices* services);
// Odds portal vote page (task 111): ExtractCommaPercents.
bool ApplyOkoooVotePage(cDocument& document, MainServices* services);
// Vote-share page (task 201): ExtractFontPercents on the job's body; an incomplete table shows
// nothing.
bool ApplyVoteSharePage(cJob& job, MainServices* services);
// The fixture/odds XML of `issue` (the odds channel's answer). The fixture file is written
// from the issue's record with what the XML brought; a record not yet read from its files
// (another issue than the current one, or one not listed) is read first, so a title or close
// date the XML lacks stays as the file has it.
bool ApplyFixtureOddsXml(const QString& text, int32_t issue, MainServices* services);

// The data service's combined data file (task 100), read with formats::ParseIssueText into the
// record of the document's issue (Qihao, else the current issue): each part the file holds
// whole (title, close date, 14 fixtures, 14 odds rows, 14 vote rows, result, prizes, notice,
// other issues' lines) replaces the record's, and the issue files of those parts are written
// again; the record is derived again, shown when current, and the Main panel says
// "足彩基本信息更新完毕。" (or names the files that could not be written); with no issue on the
// job and none current nothing is stored and no update is reported. A notice in the file
// goes to showBox with the title "系统通知", once per file. Returns the line counts per kind
// (formats::kIssueLineKinds entries; empty for an empty text).
std::vector<int32_t> ApplyMakerDataFile(
    cDocument& document, MainServices* services,
    const std::function<void(const QString& text, const QString& title)>& showBox = {});

}  // namespace web
