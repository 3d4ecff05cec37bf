/*
 * Turns downloaded pages, XML and issue text into issue records and issue files. The usual path is
 * to parse the source, settle the issue number, let WaitForIssueRecords postpone the work while a
 * run holds the records, update the record, save the files, and finish in ShowPublishedIssue,
 * which recalculates, redraws and reports. Pages that give a single odds or vote table share
 * PublishIssueTable for all that follows parsing. Steps that may throw run inside tryStep, so one
 * failing step does not keep the later ones from running.
 */
#include "web/IssueDataPages.h"

#include <QDir>

#include "formats/IssueFiles.h"
#include "formats/IssueRefresh.h"
#include "formats/IssueText.h"
#include "model/IssueArrays.h"
#include "model/IssueTable.h"
#include "platform/script/Lexer.h"
#include "platform/text/TextFile.h"
#include "uikit/MainServices.h"
#include "web/GamePageTables.h"
#include "web/IssueWriteWait.h"
#include "web/PageRegex.h"
#include "web/cDocument.h"
#include "web/cJob.h"

namespace web {

namespace IssueDataPages_detail {

// A table is full when its upper bound is this less one, 13; that test decides throughout whether
// a table may be stored.
constexpr int kIssueMatches = 14;

void showMainText(MainServices* s, const QString& text) {
    if (s) s->SetPanelText(text);
}

// A name fitted for the fixed-width fixture display: two characters get two blanks between
// them, a three-character name has each blank doubled.
QString fitTeamName(const QString& name) {
    // "AB" becomes "A", two blanks, "B". A three-character name changes only if it contains a
    // blank: "A B" grows to four characters, while "ABC" stays as it is.
    if (name.size() == 2) return name.left(1) + QStringLiteral("  ") + name.mid(1);
    if (name.size() == 3) {
        QString out = name;
        return out.replace(QLatin1Char(' '), QStringLiteral("  "));
    }
    return name;
}

// Runs one step; an error inside it is passed over so the later steps still run.
template <typename F>
bool tryStep(F&& step) {
    // What the step had not yet assigned keeps its old value, so callers set a failure value or an
    // empty table beforehand and test that afterwards, mostly ignoring the result.
    try {
        step();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace IssueDataPages_detail

using namespace IssueDataPages_detail;

// Gives nullptr for an issue that is not in the list; callers then go without a record or use a
// scratch one. An issue other than the current one is loaded first, so that new values are laid
// over its stored ones; if loading throws, the record is returned all the same.
model::IssueRecord* IssueRecordToUpdate(int32_t issue) {
    const int32_t position = model::IssuePosition(issue);
    if (position < 0) return nullptr;
    if (position != model::CurrentIssueIndex()) tryStep([&] { formats::EnsureIssueLoaded(position); });
    return model::RecordAt(position);
}

// Each part is read on its own and left at its default when its count is wrong, so callers must
// test every part before using it, even after a true result.
bool ParseFixtureOddsXml(const QString& text, FixtureOddsXml& out) {
    out = FixtureOddsXml();
    QString xml = text;
    xml = detail::pageRegExp(QStringLiteral("&amp;nbsp;&amp;nbsp;")).Replace(xml, QStringLiteral("  "));
    // The form with the semicolon must be replaced before the form without it; the other way
    // round, "A&amp;nbsp;B" would become "A ;B" with a stray semicolon in the name.
    xml = detail::pageRegExp(QStringLiteral("&amp;nbsp;")).Replace(xml, QStringLiteral(" "));
    xml = detail::pageRegExp(QStringLiteral("&amp;nbsp")).Replace(xml, QStringLiteral(" "));

    static const regexp::VbRegExp teamsRe =
        detail::pageRegExp(QStringLiteral("hometeam=\"(.+?)\"\\s+guestteam=\"(.+?)\""));
    const regexp::VbMatches teams = teamsRe.Execute(xml);
    // Exactly 14 pairs are needed. With 13 or 15 there is no telling which match a pair belongs
    // to, so no fixture is taken.
    if (teams.Count() == kIssueMatches) {
        out.fixtures.dim(kIssueMatches);
        for (int m = 0; m < kIssueMatches; ++m) {
            out.fixtures(0, m) = fitTeamName(teams[m].SubMatches.value(0));
            out.fixtures(1, m) = fitTeamName(teams[m].SubMatches.value(1));
        }
    }

    static const regexp::VbRegExp linkRe = detail::pageRegExp(QStringLiteral("plurl=\"(.*?)\""));
    const QStringList links = detail::allGroups(linkRe, xml);
    // The odds are inside the plurl values, one value per match in page order; again only exactly
    // 14 are accepted.
    if (links.size() == kIssueMatches) {
        static const regexp::VbRegExp tripleRe = detail::pageRegExp(
            QStringLiteral("(\\d{1,2}\\.\\d{1,2}).*?(\\d{1,2}\\.\\d{1,2}).*?(\\d{1,2}\\.\\d{1,2})"));
        out.odds.dim(kIssueMatches);
        for (int m = 0; m < kIssueMatches; ++m) {
            // A link with 2.15, 3.20 and 3.05 gives one match and fills outcomes 0, 1 and 2 in
            // that order. A link with fewer than three such numbers gives no match and one with
            // six gives two; both put 2.7 in all three cells, so the table stays full.
            const regexp::VbMatches triple = tripleRe.Execute(links[m]);
            for (int k = 0; k < 3; ++k)
                out.odds(k, m) = triple.Count() == 1 ? triple[0].SubMatches.value(k).toFloat() : 2.7f;
        }
    }

    static const regexp::VbRegExp closeRe = detail::pageRegExp(QStringLiteral("fsendtime=\"(.+?)\""));
    const QStringList closes = detail::allGroups(closeRe, xml);
    double close = 0;
    // Several closing times, or one that cannot be parsed, leave closeDate at its default; callers
    // take a negative value as no date.
    if (closes.size() == 1 && script::parseDateText(closes.first().trimmed(), close)) out.closeDate = close;

    static const regexp::VbRegExp leagueRe = detail::pageRegExp(QStringLiteral("simplegbname=\"(.+?)\""));
    QStringList leagues;
    // Each league is kept once, in order of first appearance: A, B, A gives the title "A、B".
    for (const QString& league : detail::allGroups(leagueRe, xml))
        if (!leagues.contains(league)) leagues << league;
    out.title = leagues.join(QStringLiteral("、"));

    // A title or close date alone does not count as a successful read, though both are still in
    // the output.
    return out.odds.UBound() == kIssueMatches - 1 || out.fixtures.UBound() == kIssueMatches - 1;
}

// The result can still be 0 or less when there is no current issue, so callers check it before
// storing.
int32_t DownloadIssue(int32_t qihao) { return qihao > 0 ? qihao : model::CurrentIssue(); }

QString IssueFileWriteFailedText(const QStringList& failedFiles) {
    // The files of one issue lie in one folder: the reason of the last failed write stands for
    // them all.
    QStringList shown;
    for (const QString& f : failedFiles) shown << QDir::toNativeSeparators(f);
    // The reason is whatever lastWriteError() holds at this call, so another write between the
    // failed save and this point would change the text.
    return text::failedWriteText(QStringLiteral("数据已采集，但写入文件失败"),
                                 shown.join(QStringLiteral("、")), text::lastWriteError());
}

void ShowPublishedIssue(int32_t issue, const QString& doneMessage, const QStringList& failedFiles,
                        MainServices* services) {
    const int32_t position = model::IssuePosition(issue);
    // Derived arrays are recalculated for any listed issue, shown or not, and before the redraw,
    // which would otherwise run ahead of the new values.
    if (position >= 0) tryStep([&] { model::CalcIssueArrays(position); });
    // Only the issue on show is redrawn; data of another issue waits in its record.
    if (position >= 0 && position == model::CurrentIssueIndex() && services) {
        tryStep([&] { services->LoadBasicInfo(position); });
        tryStep([&] { services->ShowBasicList(); });
    }
    // The message comes last and outside the guarded steps, so it appears even if the redraw
    // fails. Any failed file replaces the done message.
    showMainText(services, failedFiles.isEmpty() ? doneMessage : IssueFileWriteFailedText(failedFiles));
}

// True means the file was written or the work was postponed; false means a table that is not full,
// no valid issue, or a failed write. After a failed write the record still holds the new table,
// because memory is updated first.
bool PublishIssueTable(int32_t issue, IssueTableField field, const model::SingleTable& table,
                       const QString& doneMessage, MainServices* services) {
    if (table.UBound() != kIssueMatches - 1 || issue <= 0) return false;
    // A run holds the issue records: the table is published when the hold ends.
    if (WaitForIssueRecords(
            [=](MainServices* s) { PublishIssueTable(issue, field, table, doneMessage, s); }, services))
        return true;
    // An issue missing from the list has no record to update, but its file is still written below.
    if (model::IssueRecord* record = IssueRecordToUpdate(issue))
        (field == IssueTableField::Odds ? record->Odds : record->Votes) = table;
    // Preset to failure so that a save that throws is counted as a failed write.
    int32_t code = formats::IssueFileWriteFailed;
    tryStep([&] {
        code = field == IssueTableField::Odds ? formats::SaveOddsFile(issue, table)
                                              : formats::SaveVoteFile(issue, table);
    });
    QStringList failed;
    if (code != formats::IssueFileOk)
        failed << (field == IssueTableField::Odds ? formats::IssueOddsFile(issue)
                                                  : formats::IssueVoteFile(issue));
    ShowPublishedIssue(issue, doneMessage, failed, services);
    return code == formats::IssueFileOk;
}

// ---- page readers -------------------------------------------------------------------------

bool ApplyOkoooOddsPage(cDocument& document, MainServices* services) {
    model::SingleTable odds;
    tryStep([&] { odds = ExtractOddsCells(document.Source()); });
    if (odds.UBound() != kIssueMatches - 1) {
        showMainText(services, QStringLiteral("本期澳客赔率数据尚未更新，请您稍后采集。"));
        return false;
    }
    // The result is not passed on: true from this reader means the page held a full table, while a
    // failed write is told on the panel.
    PublishIssueTable(DownloadIssue(document.Qihao()), IssueTableField::Odds, odds,
                      QStringLiteral("澳客赔率数据采集完毕。"), services);
    return true;
}

bool ApplyOkoooVotePage(cDocument& document, MainServices* services) {
    model::SingleTable votes;
    // Differs from the odds reader only in the cell pattern and the target field; a throwing
    // reader leaves the table empty and ends like a page without data.
    tryStep([&] { votes = ExtractCommaPercents(document.Source()); });
    if (votes.UBound() != kIssueMatches - 1) {
        showMainText(services, QStringLiteral("本期澳客投票数据尚未更新，请您稍后采集。"));
        return false;
    }
    PublishIssueTable(DownloadIssue(document.Qihao()), IssueTableField::Votes, votes,
                      QStringLiteral("澳客投票数据采集完毕。"), services);
    return true;
}

bool ApplyVoteSharePage(cJob& job, MainServices* services) {
    model::SingleTable votes;
    tryStep([&] {
        const QString body = job.Content();
        if (!body.isEmpty()) votes = ExtractFontPercents(body);
    });
    // No panel text here, unlike the two readers above: the caller learns of a page without votes
    // only from the false result.
    if (votes.UBound() != kIssueMatches - 1) return false;
    PublishIssueTable(DownloadIssue(job.Qihao()), IssueTableField::Votes, votes,
                      QStringLiteral("投注人气比例采集完毕。"), services);
    return true;
}

// True means the data was read and applied or postponed, even if a file could not be written. The
// text is parsed before any waiting, so unusable data is reported at once; a postponed call parses
// it again.
bool ApplyFixtureOddsXml(const QString& text, int32_t issue, MainServices* services) {
    FixtureOddsXml x;
    bool read = false;
    tryStep([&] { read = ParseFixtureOddsXml(text, x); });
    if (!read) {
        showMainText(services, QStringLiteral("本期对阵/赔率数据尚未更新，请您稍后采集。"));
        return false;
    }
    // Settled before the wait, so the postponed call keeps this issue even if another one has
    // become current by then.
    issue = DownloadIssue(issue);
    if (issue <= 0) return false;  // no issue the data could belong to
    // A run holds the issue records: the file is applied when the hold ends.
    if (WaitForIssueRecords([=](MainServices* s) { ApplyFixtureOddsXml(text, issue, s); }, services))
        return true;
    // An issue missing from the list still gets its files; its record is a scratch one, read
    // from the files the issue already has.
    model::IssueRecord scratch;
    model::IssueRecord* record = IssueRecordToUpdate(issue);
    if (!record) {
        tryStep([&] { formats::RefreshIssueRecord(issue, scratch, 0); });
        record = &scratch;
    }
    const bool haveFixtures = x.fixtures.UBound() == kIssueMatches - 1;
    // Only parts that were read replace the record's; the rest stay and go into the game file
    // along with them.
    if (haveFixtures) record->Teams = x.fixtures;
    if (!x.title.isEmpty()) record->Title = x.title;
    if (x.closeDate >= 0) record->CloseDate = x.closeDate;

    QStringList failed;
    // The game file holds teams, title and close date together, so any one of them calls for
    // writing it. Data with odds alone leaves it untouched.
    if (haveFixtures || !x.title.isEmpty() || x.closeDate >= 0) {
        int32_t code = formats::IssueFileWriteFailed;
        // A record without a close date (negative) writes no close-date line.
        tryStep([&] {
            code = formats::SaveGameFile(issue, record->Teams, record->Title,
                                         record->CloseDate < 0 ? 0 : record->CloseDate);
        });
        // Without 14 fixtures (none read, none on file) there is no fixture file to write:
        // that is not a failed write.
        if (code != formats::IssueFileOk && code != formats::IssueFileShort)
            failed << formats::IssueGameFile(issue);
    }
    if (x.odds.UBound() == kIssueMatches - 1) {
        record->Odds = x.odds;
        int32_t code = formats::IssueFileWriteFailed;
        tryStep([&] { code = formats::SaveOddsFile(issue, x.odds); });
        if (code != formats::IssueFileOk) failed << formats::IssueOddsFile(issue);
    }
    // For a scratch record the issue has no position in the list, so this call only shows the
    // message.
    ShowPublishedIssue(issue, QStringLiteral("对阵/赔率数据采集完毕。"), failed, services);
    return true;
}

// Returns the number of lines found per kind, indexed by the IssueLine constants, or an empty list
// when parsing fails. The counts describe the file, not what was saved.
std::vector<int32_t> ApplyMakerDataFile(cDocument& document, MainServices* services,
                                        const std::function<void(const QString&, const QString&)>& showBox) {
    const int32_t issue = DownloadIssue(document.Qihao());
    if (issue > 0) {
        // A run holds the issue records: the file is applied when the hold ends; the counts
        // answered now are the file's own.
        const QString source = document.Source();
        const int32_t qihao = issue;
        // The document and showBox are references that may not outlive this call, so the source
        // text, the issue and a copy of the function are kept, and a new cDocument is built when
        // the hold ends.
        auto box = showBox;
        if (WaitForIssueRecords(
                [source, qihao, box](MainServices* s) {
                    cDocument later;
                    later.setSource(source);
                    later.setQihao(qihao);
                    ApplyMakerDataFile(later, s, box);
                },
                services)) {
            // Counting goes into a throwaway record, so the records in use by the run stay
            // untouched.
            model::IssueRecord blank;
            std::vector<int32_t> counts;
            tryStep([&] { counts = formats::ParseIssueText(source, blank); });
            return counts;
        }
    }
    model::IssueRecord scratch;
    model::IssueRecord* record = issue > 0 ? IssueRecordToUpdate(issue) : nullptr;
    // Without an issue the scratch record stays blank and no file is written; parsing still serves
    // the counts and the notice box.
    if (!record) {
        if (issue > 0) tryStep([&] { formats::RefreshIssueRecord(issue, scratch, 0); });
        record = &scratch;
    }
    // Read into a copy: parts the file lacks stay as the record has them.
    model::IssueRecord parsed = *record;
    parsed.OtherIssues.clear();  // the file's list replaces the last one, it does not pile up
    std::vector<int32_t> counts;
    tryStep([&] { counts = formats::ParseIssueText(document.Source(), parsed); });
    // Only the copy has been written to so far, so returning here leaves the record unchanged.
    if (counts.empty()) return counts;
    // Titles, dates and the like need one line, but match tables need all 14: a file with 13 odds
    // lines leaves the record's odds and the odds file as they were.
    auto found = [&](int32_t kind, int32_t atLeast = 1) { return counts[size_t(kind)] >= atLeast; };

    const bool game = found(formats::IssueLineTitle) || found(formats::IssueLineClose) ||
                      found(formats::IssueLineFixture, kIssueMatches);
    if (found(formats::IssueLineTitle)) record->Title = parsed.Title;
    if (found(formats::IssueLineClose)) record->CloseDate = parsed.CloseDate;
    if (found(formats::IssueLineFixture, kIssueMatches)) record->Teams = parsed.Teams;
    const bool odds = found(formats::IssueLineOdds, kIssueMatches);
    if (odds) record->Odds = parsed.Odds;
    const bool votes = found(formats::IssueLineVotes, kIssueMatches);
    if (votes) record->Votes = parsed.Votes;
    const bool result = found(formats::IssueLineResult) || found(formats::IssueLinePrizes);
    if (found(formats::IssueLineResult)) record->Results = parsed.Results;
    if (found(formats::IssueLinePrizes)) record->Prizes = parsed.Prizes;
    // A notice line with no text clears the record's notice but opens no box.
    const bool notice = found(formats::IssueLineNotice) && !parsed.Notice.isEmpty();
    if (found(formats::IssueLineNotice)) record->Notice = parsed.Notice;
    // The list was emptied in the copy above, so without this test a file lacking such lines would
    // wipe the record's list.
    if (found(formats::IssueLineOtherIssue)) record->OtherIssues = parsed.OtherIssues;

    QStringList failed;
    if (issue > 0) {
        // The code starts as failure, so a throwing write adds its path to the failed list. A
        // short result is forgiven only where the caller says so, which is for the game file.
        auto save = [&](bool wanted, const QString& path, auto&& write, bool shortIsFine = false) {
            if (!wanted) return;
            int32_t code = formats::IssueFileWriteFailed;
            tryStep([&] { code = write(); });
            if (code != formats::IssueFileOk && !(shortIsFine && code == formats::IssueFileShort))
                failed << path;
        };
        // A game file needs 14 fixtures (the file's or the record's); without them there is
        // nothing to write, which is no failure.
        save(
            game, formats::IssueGameFile(issue),
            [&] {
                return formats::SaveGameFile(issue, record->Teams, record->Title,
                                             record->CloseDate < 0 ? 0 : record->CloseDate);
            },
            true);
        save(odds, formats::IssueOddsFile(issue), [&] { return formats::SaveOddsFile(issue, record->Odds); });
        save(votes, formats::IssueVoteFile(issue),
             [&] { return formats::SaveVoteFile(issue, record->Votes); });
        // Results and prizes share one file: when only one of them was read, the other is written
        // from the record, so it is not lost.
        save(result, formats::IssueResultFile(issue),
             [&] { return formats::SaveResultFile(issue, record->Results, record->Prizes); });
    }
    // Without an issue nothing was stored: no word of an update.
    if (issue > 0) ShowPublishedIssue(issue, QStringLiteral("足彩基本信息更新完毕。"), failed, services);
    // Guarded so that an error in the box cannot keep the counts from being returned.
    if (notice && showBox) tryStep([&] { showBox(parsed.Notice, QStringLiteral("系统通知")); });
    return counts;
}

}  // namespace web
