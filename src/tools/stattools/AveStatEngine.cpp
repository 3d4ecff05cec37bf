/*
 * Measures how well the media of each issue hit its result, and turns the figures into table
 * cells, a sort order and export text. ScanIssueHits walks the issue folders and leaves one row of
 * raw sums per issue, followed by three spare rows. CalcStatExtremes fills those with minimum,
 * maximum and sum over chosen rows, and SummaryRowCells reads them, so it must run in between.
 * RowValues derives the averages for both the extremes and the displayed rows, which keeps the two
 * consistent.
 */
#include "tools/stattools/AveStatEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "filter/FilterFile.h"
#include "formats/IssueRefresh.h"
#include "model/BetCodes.h"
#include "model/IssueTable.h"
#include "model/cQuarnelby.h"
#include "platform/text/Paths.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "tools/kit/IssueMediaWalk.h"
#include "util/FolderWalk.h"
#include "util/cArraySort.h"

namespace stattools {

namespace AveStatEngine_detail {

QString number(double v, int32_t digits) { return vb::FormatNumber(v, digits); }

}  // namespace AveStatEngine_detail

using namespace AveStatEngine_detail;

// A table of 10 holds 7 issues at indexes 0 to 6 and the summaries at 7, 8 and 9. An empty table
// gives 0.
int32_t IssueRowCount(const IssueHitTable& table) {
    return table.size() >= 3 ? int32_t(table.size()) - 3 : 0;
}

// A prize of 25000 becomes 2.5, while a prize of 0 is replaced by noWinnerPrize, which is taken
// undivided. Ten media with 60 hits and an expected sum of 55 give an average of 6 and a deviation
// of 0.5; a positive deviation means more hits than expected. Without media the averages keep
// their initial values, which avoids a division by zero.
IssueHitValues RowValues(const IssueHitStat& row, float noWinnerPrize) {
    IssueHitValues v;
    v.PrizeWan = row.Prize != 0 ? float(row.Prize / 10000.0) : noWinnerPrize;
    if (row.MediaTotal != 0) {
        v.AvgHits = float(row.HitSum / row.MediaTotal);
        v.AvgDeviation = v.AvgHits - float(row.ExpectSum / row.MediaTotal);
        v.MathDeviation = v.AvgHits - float(row.MathExpSum / row.MediaTotal);
    }
    return v;
}

AveStatFilter LoadAveStatFilter(const QString& path) {
    AveStatFilter f;
    f.condition = filter::LoadFilterFile(path, &f.cut);
    // True when the file brings no stake of kMatches entries yet limits the hits more tightly than
    // 0 to 14. Such a limit needs something to compare with, and MediaPassesFilter supplies each
    // issue's result.
    f.hitsByResult = f.condition.Stake().size() != size_t(model::kMatches) &&
                     (f.condition.Hits_Min() > 0 || f.condition.Hits_Max() < 14);
    return f;
}

// The filter is not const because its stake is replaced for the issue in hand; an issue without a
// record gives an empty stake.
bool MediaPassesFilter(const model::cQuarnelby& media, bool filterOn, AveStatFilter& filter,
                       int32_t issueIndex) {
    if (!filterOn) return true;
    if (filter.hitsByResult) {
        const model::IssueRecord* rec = model::RecordAt(issueIndex);
        filter.condition.setStake(rec ? rec->Results : std::vector<int32_t>{});
    }
    return filter.condition.Eval(media);
}

// Only the file name is matched, not the folder. For 9 games the marked names are kept, for any
// other number the unmarked ones, so 13 and 14 get the same list and the scan still has to check
// each media's own game count.
QStringList AveStatMediaFiles(const QString& folder, int32_t games) {
    static const QRegularExpression anyNine(QStringLiteral("任9|R9"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList all;
    util::ListMediaFilesNoData(folder, all);
    QStringList out;
    for (const QString& f : all)
        if (anyNine.match(QFileInfo(f).fileName()).hasMatch() == (games == 9)) out << f;
    return out;
}

// The folder name is appended directly to root, so root must end with a separator. Invalid
// arguments give an empty table before any progress is started.
IssueHitTable ScanIssueHits(const QString& root, int32_t games, const std::vector<int32_t>& issues,
                            bool filterOn, AveStatFilter& filter, const AveStatHooks& hooks) {
    if (root.isEmpty() || !QFileInfo(text::normalizeSeparators(root)).isDir() || issues.empty() ||
        games < 1 || games > 14)
        return {};
    IssueHitTable table;
    table.reserve(issues.size() + 3);
    const formats::CurrentIssueRefreshAtEnd refreshBack;  // ends after the walk's own scope
    if (hooks.startProgress) hooks.startProgress(int32_t(issues.size()), QStringLiteral("媒体命中统计"));
    // These two are shared by the callbacks below: beginIssue resets them, media adds to the sums,
    // and endIssue stores the row.
    IssueHitStat s;
    int32_t position = 0;
    kit::IssueMediaWalk walk;
    walk.files = [&](int32_t issue) {
        return AveStatMediaFiles(root + QStringLiteral("toto-") + QString::number(issue) + QLatin1Char('/'),
                                 games);
    };
    walk.errorSource = QStringLiteral("QuarnelbyCenter.frmAveStat");
    walk.reached = [&](int32_t k) {
        if (hooks.progress) hooks.progress(k + 1);
    };
    walk.beginIssue = [&](const kit::IssueMediaStep& step) {
        s = IssueHitStat{};
        s.Issue = step.issue;
        s.Result = step.record->Results;
        // With fewer than seven prizes the field stays as reset.
        if (step.record->Prizes.size() >= 7) s.Prize = step.record->Prizes[2];
        position = step.position;
    };
    walk.media = [&](const model::cQuarnelby& media) {
        if (media.Games() != games) return;
        if (!MediaPassesFilter(media, filterOn, filter, position)) return;
        const int32_t hits = media.hits(s.Result);
        // Skipped before any total is touched, so MediaTotal counts exactly the media whose hits
        // are in the sums.
        if (hits < 0) return;
        s.MediaTotal = vb::checkedAdd(s.MediaTotal, int32_t(1));
        s.BetTotal = vb::checkedAdd(s.BetTotal, media.Amount());
        s.ExpectSum += media.Expect();
        s.MathExpSum += media.MathExp();
        s.HitSum += hits;
    };
    walk.endIssue = [&] {
        // An issue without counted media gets no row, so table indexes need not match those of
        // issues. Moving from s is fine because beginIssue assigns it afresh.
        if (s.MediaTotal > 0) table.push_back(std::move(s));
    };
    walk.yield = hooks.yield;
    walk.stop = hooks.stop;
    kit::WalkIssueMedia(issues, walk);
    if (table.empty()) {
        if (hooks.stopProgress) hooks.stopProgress();
        return {};
    }
    table.resize(table.size() + 3);
    if (hooks.stopProgress) hooks.stopProgress();
    return table;
}

// The summary rows reuse the fields with another meaning: HitSum holds average hits, ExpectSum and
// MathExpSum hold deviations, and Prize is already divided by 10000. They must therefore not go
// through RowValues again.
void CalcStatExtremes(IssueHitTable& table, const std::vector<int32_t>& rows, float noWinnerPrize,
                      const AveStatHooks& hooks) {
    const int32_t n = IssueRowCount(table);
    if (n == 0 || rows.empty()) return;
    if (hooks.startProgress) hooks.startProgress(int32_t(rows.size()), QStringLiteral("统计极限值"));
    IssueHitStat& lo = table[size_t(n)];
    IssueHitStat& hi = table[size_t(n + 1)];
    IssueHitStat& sum = table[size_t(n + 2)];
    sum = IssueHitStat{};
    // The starting bounds lie far outside normal values, so the first row replaces them. They
    // remain if no index in rows is valid.
    lo.Prize = lo.HitSum = lo.ExpectSum = lo.MathExpSum = 1e8;
    lo.MediaTotal = lo.BetTotal = 100000000;
    hi.Prize = hi.HitSum = hi.ExpectSum = hi.MathExpSum = -1e8;
    hi.MediaTotal = hi.BetTotal = -100000000;
    const auto low = [](double& field, float v) {
        if (v < float(field)) field = v;
    };
    const auto high = [](double& field, float v) {
        if (v > float(field)) field = v;
    };
    int32_t done = 0;
    for (const int32_t h : rows) {
        // An index outside the issue rows is left out of the figures but still advances the
        // progress; a repeated index counts twice.
        if (h >= 0 && h < n) {
            const IssueHitStat& row = table[size_t(h)];
            const IssueHitValues v = RowValues(row, noWinnerPrize);
            low(lo.Prize, v.PrizeWan);
            high(hi.Prize, v.PrizeWan);
            lo.MediaTotal = std::min(lo.MediaTotal, row.MediaTotal);
            hi.MediaTotal = std::max(hi.MediaTotal, row.MediaTotal);
            lo.BetTotal = std::min(lo.BetTotal, row.BetTotal);
            hi.BetTotal = std::max(hi.BetTotal, row.BetTotal);
            low(lo.HitSum, v.AvgHits);
            high(hi.HitSum, v.AvgHits);
            low(lo.ExpectSum, v.AvgDeviation);
            high(hi.ExpectSum, v.AvgDeviation);
            low(lo.MathExpSum, v.MathDeviation);
            high(hi.MathExpSum, v.MathDeviation);
            sum.Prize += v.PrizeWan;
            sum.MediaTotal = vb::checkedAdd(sum.MediaTotal, row.MediaTotal);
            sum.BetTotal = vb::checkedAdd(sum.BetTotal, row.BetTotal);
            sum.HitSum += v.AvgHits;
            sum.ExpectSum += v.AvgDeviation;
            sum.MathExpSum += v.MathDeviation;
        }
        if (hooks.progress) hooks.progress(++done);
    }
    if (hooks.stopProgress) hooks.stopProgress();
}

QStringList AveStatColumnTitles() {
    return {QStringLiteral("期号"),     QStringLiteral("开奖号码"), QStringLiteral("单注奖金"),
            QStringLiteral("媒体条数"), QStringLiteral("媒体注数"), QStringLiteral("平均命中"),
            QStringLiteral("平均偏差"), QStringLiteral("数学偏差")};
}

QStringList IssueRowCells(const IssueHitStat& row, int32_t digits, float noWinnerPrize) {
    const IssueHitValues v = RowValues(row, noWinnerPrize);
    // The order must match AveStatColumnTitles, and AveStatSortOrder relies on the result being
    // column 1.
    return {QString::number(row.Issue),      model::Stake2DashText(row.Result), number(v.PrizeWan, 1),
            QString::number(row.MediaTotal), QString::number(row.BetTotal),     number(v.AvgHits, digits),
            number(v.AvgDeviation, digits),  number(v.MathDeviation, digits)};
}

QStringList SummaryRowCells(const IssueHitTable& table, int32_t which, int32_t rowCount, int32_t digits) {
    static const char16_t* const labels[] = {u"最小值", u"最大值", u"平均值"};
    const int32_t n = IssueRowCount(table);
    if (n == 0 || which < 0 || which > 2) return {};
    const IssueHitStat& r = table[size_t(n + which)];
    const QString label = QString::fromUtf16(labels[which]);
    if (which < 2)
        return {label,
                QString(),
                number(r.Prize, 1),
                QString::number(r.MediaTotal),
                QString::number(r.BetTotal),
                number(r.HitSum, digits),
                number(r.ExpectSum, digits),
                number(r.MathExpSum, digits)};
    // The third row holds sums, so rowCount must be the number of rows that CalcStatExtremes added
    // up. A sum of 30 over 4 rows gives 7.5 in the decimal columns but 7 in the two integer ones.
    const int32_t m = rowCount > 0 ? rowCount : 1;
    return {label,
            QString(),
            number(r.Prize / m, 1),
            QString::number(r.MediaTotal / m),
            QString::number(r.BetTotal / m),
            number(r.HitSum / m, digits),
            number(r.ExpectSum / m, digits),
            number(r.MathExpSum / m, digits)};
}

// A row with an empty first cell becomes a blank line and is not counted in written. Other rows
// are cut or padded to eight cells.
QString AveStatExportText(const QStringList& titles, const std::vector<QStringList>& rows, int32_t& written) {
    const QString crlf = QStringLiteral("\r\n");
    QString out = titles.join(QLatin1Char('\t')) + crlf + crlf;
    written = 0;
    for (const QStringList& r : rows) {
        if (r.value(0).isEmpty()) {
            out += crlf;
            continue;
        }
        QStringList cells = r.mid(0, 8);
        while (cells.size() < 8) cells << QString();
        out += cells.join(QLatin1Char('\t')) + crlf;
        ++written;
    }
    return out;
}

// Returns zero-based row indexes in sorted order. A result that does not parse sorts as -1, but a
// non-numeric cell in any other column gives nullopt for the whole sort, as a summary label in
// column 0 would.
std::optional<std::vector<int32_t>> AveStatSortOrder(const std::vector<QStringList>& rows, int32_t column,
                                                     bool descending) {
    const int32_t n = int32_t(rows.size());
    cArraySort keys;
    keys.setAllocationSize(n > 0 ? n : 1);
    for (const QStringList& r : rows) {
        const QString cell = r.value(column);
        if (column == 1) {
            const std::optional<model::Stake> s = model::Str2Stake(cell);
            keys.Add(s ? float(model::Stake2Code(*s)) : -1.0f);
            continue;
        }
        const std::optional<double> v = vb::parseNumber(cell);
        if (!v) return std::nullopt;
        keys.Add(float(*v));
    }
    std::vector<int32_t> order;
    order.reserve(size_t(n));
    // ItemIdx counts from 1 in both its argument and its result, hence the final -1. Descending
    // order reads the same ranking from the end: with three rows, ranks 3, 2, 1.
    for (int32_t i = 1; i <= n; ++i) order.push_back(keys.ItemIdx(descending ? n - i + 1 : i) - 1);
    return order;
}

}  // namespace stattools
