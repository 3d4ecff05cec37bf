/*
 * Reads an issue's draw out of two kinds of web page with regular expressions and stores it in the
 * issue's record and result file. The parsers only write to a results text and a figure list owned
 * by the caller, so what one page gave is still there for the next. ApplyDrawResults takes both
 * afterwards. While the records are held it defers itself with its own copies of the values.
 */
#include "web/DrawResultPages.h"

#include "formats/IssueFiles.h"
#include "formats/IssueRefresh.h"
#include "model/BetCodes.h"
#include "model/IssueTable.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "uikit/MainServices.h"
#include "web/IssueWriteWait.h"
#include "web/IssueDataPages.h"
#include "web/PageRegex.h"

namespace web {

namespace DrawResultPages_detail {

constexpr int kDrawMatches = 14;
constexpr int kPendingFigures = 8;

const QString& allOpen() {
    static const QString s = QStringLiteral("*-*-*-*-*-*-*-*-*-*-*-*-*-*");
    return s;
}

// False when the page names an issue other than `issue`; a page naming none passes.
bool pageIsFor(const regexp::VbRegExp& re, const QString& text, int32_t issue) {
    // The page gives the issue in five digits, so 24015 becomes 2024015 before the comparison.
    const QString digits = detail::firstGroup(re, text);
    if (digits.isNull()) return true;
    return digits.toInt() + 2000000 == issue;
}

// Exactly 14 cells rebuild the results text ("3", "1", "0" kept, anything else "*").
bool readResults(const regexp::VbRegExp& re, const QString& text, QString& pendingResult) {
    const QStringList cells = detail::allGroups(re, text);
    // With 13 or 15 cells the function leaves before touching pendingResult, so text from an
    // earlier page survives.
    if (cells.size() != kDrawMatches) return false;
    QStringList items;
    for (const QString& c : cells)
        items << (c == QLatin1String("3") || c == QLatin1String("1") || c == QLatin1String("0")
                      ? c
                      : QStringLiteral("*"));
    pendingResult = items.join(QLatin1Char('-'));
    return true;
}

void clearAllOpen(QString& pendingResult) {
    if (pendingResult == allOpen()) pendingResult.clear();
}

void ensureFigures(std::vector<int32_t>& prizes) {
    // Later code indexes up to 7, so a list of another size restarts as eight zeros; one of the
    // right size keeps its figures.
    if (prizes.size() != size_t(kPendingFigures)) prizes.assign(kPendingFigures, 0);
}

// VB's CLng of a text: a number rounded half to even, else error 13.
int32_t longOfText(const QString& text) {
    const std::optional<double> v = vb::parseNumber(text);
    if (!v) throw vb::Error(13, QStringLiteral("QuarnelbyCenter"), QStringLiteral("类型不匹配"));
    return vb::CLng(*v);
}

}  // namespace DrawResultPages_detail

using namespace DrawResultPages_detail;

int32_t ParsePrizeResultPage(const QString& text, int32_t issue, QString& pendingResult,
                             std::vector<int32_t>& pendingPrizes) {
    static const regexp::VbRegExp issueRe = detail::pageRegExp(QStringLiteral("(\\d{5})期开奖"));
    static const regexp::VbRegExp salesRe =
        detail::pageRegExp(QStringLiteral("胜负彩销量[\\s\\S]*?>(.+?)<[\\s\\S]*?任九销量[\\s\\S]*?>(.+?)<"));
    static const regexp::VbRegExp prizeRe =
        detail::pageRegExp(QStringLiteral("<td>一等奖[\\s\\S]*?<td>(.+?)<[\\s\\S]*?<td>(.+?)<[\\s\\S]*?") +
                           QStringLiteral("二等奖[\\s\\S]*?<td>(.+?)<[\\s\\S]*?<td>(.+?)<[\\s\\S]*?") +
                           QStringLiteral("任九[\\s\\S]*?<td>(.+?)<[\\s\\S]*?<td>(.+?)<"));
    static const regexp::VbRegExp resultRe = detail::pageRegExp(QStringLiteral("cfont5[\\s\\S]*?>(.+?)<"));

    ensureFigures(pendingPrizes);
    int32_t count = 0;
    if (!pageIsFor(issueRe, text, issue)) {
        clearAllOpen(pendingResult);
        return 0;
    }
    const regexp::VbMatches sales = salesRe.Execute(text);
    if (sales.Count() > 0) {
        for (int g = 0; g < 2; ++g) {
            QString figure = sales[0].SubMatches.value(g);
            // "1,234,567元" has to become 1234567 to parse. A figure that is still not numeric
            // leaves the pending one alone, while the part counts as read.
            figure.remove(QLatin1Char(',')).remove(QStringLiteral("元"));
            if (const std::optional<double> v = vb::parseNumber(figure))
                pendingPrizes[size_t(g)] = vb::CLng(*v);
        }
        count = 1;
    }
    const regexp::VbMatches prizes = prizeRe.Execute(text);
    if (prizes.Count() > 0) {
        for (int k = 0; k < 6; ++k) {
            // Slots 0 and 1 hold the sales, so group k belongs to slot 2 + k. A slot already
            // filled is skipped before its text is converted and cannot raise the error.
            if (pendingPrizes[size_t(2 + k)] != 0) continue;
            QString figure = prizes[0].SubMatches.value(k);
            pendingPrizes[size_t(2 + k)] = longOfText(figure.remove(QLatin1Char(',')));
        }
        count += 1;
    }
    // Fourteen open cells also count as a part read, although the pending text is emptied
    // afterwards.
    if (readResults(resultRe, text, pendingResult)) count += 1;
    clearAllOpen(pendingResult);
    return count;
}

bool ParseResultInfoPage(const QString& text, int32_t issue, QString& pendingResult) {
    static const regexp::VbRegExp issueRe = detail::pageRegExp(QStringLiteral("(\\d{5})期开奖信息"));
    static const regexp::VbRegExp resultRe =
        detail::pageRegExp(QStringLiteral("tdfx font_red td8[\\s\\S]*?>(.?)<"));
    bool read = false;
    if (pageIsFor(issueRe, text, issue)) read = readResults(resultRe, text, pendingResult);
    clearAllOpen(pendingResult);
    return read;
}

void ApplyDrawResults(int32_t issue, const QString& pendingResult, const std::vector<int32_t>& pendingPrizes,
                      MainServices* services) {
    if (issue <= 0) return;
    // A run holds the issue records: the draw is stored when the hold ends.
    if (WaitForIssueRecords(
            [=](MainServices* s) { ApplyDrawResults(issue, pendingResult, pendingPrizes, s); }, services))
        return;
    // Used when the issue has no record to update: it feeds the result file and ends with this
    // call. A refresh that throws is ignored, and the pending values go on top of whatever it
    // holds.
    model::IssueRecord scratch;
    model::IssueRecord* record = IssueRecordToUpdate(issue);
    if (!record) {
        try {
            formats::RefreshIssueRecord(issue, scratch, 0);
        } catch (...) {
        }
        record = &scratch;
    }
    const std::optional<model::Stake> stake = model::Str2WildStake(pendingResult);
    // Without a stake the record keeps its earlier results, and 14 of those are enough for the
    // file to be written below.
    if (stake) record->Results.assign(stake->begin(), stake->end());
    std::vector<int32_t> figures = pendingPrizes;
    ensureFigures(figures);
    bool anyFigure = false;
    for (int32_t v : figures) anyFigure = anyFigure || v != 0;
    if (anyFigure) {
        // Entry k is the page slot copied to record slot k. The page lists both sales first, but
        // the record keeps the any-9 sales last, so page slot 1 lands in slot 7 and slots 2 to 7
        // move down by one.
        static constexpr int kFrom[kPendingFigures] = {0, 2, 3, 4, 5, 6, 7, 1};
        record->Prizes.assign(kPendingFigures, 0);
        for (int k = 0; k < kPendingFigures; ++k) record->Prizes[size_t(k)] = figures[size_t(kFrom[k])];
    }
    // Prize figures without sales or results are in the record by now, but go no further than
    // that.
    if (figures[0] == 0 && !stake && figures[1] == 0) return;

    // The result file takes 14 results, or a prize record of seven figures; an eight-figure
    // record without results leaves the file as it is.
    const bool fileTakesIt = record->Results.size() == size_t(kDrawMatches) || record->Prizes.size() == 7;
    if (fileTakesIt) {
        // Starting from the failure code makes an exception in SaveResultFile count as a failed
        // write, so it is reported as well.
        int32_t code = formats::IssueFileWriteFailed;
        try {
            code = formats::SaveResultFile(issue, record->Results, record->Prizes);
        } catch (...) {
        }
        if (code == formats::IssueFileOk) {
            record->ResultDate = formats::GetResultFileDate(issue);
        } else if (code == formats::IssueFileWriteFailed && services) {
            services->SetPanelText(IssueFileWriteFailedText({formats::IssueResultFile(issue)}));
        }
    }
    const int32_t position = model::IssuePosition(issue);
    // Without the check for a negative position, two negative values would compare equal and
    // LoadBasicInfo would be called with one.
    if (services && position >= 0 && position == model::CurrentIssueIndex())
        services->LoadBasicInfo(position);
}

}  // namespace web
