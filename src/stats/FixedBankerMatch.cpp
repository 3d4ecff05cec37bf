/*
 * Turns the media lines of one file into tab-separated rows of match-condition results and writes
 * them in file order or by ascending rank. Both engines read the lines, build rows through
 * buildRows and arrange them through outputOrder. They share BankerMatchState: FixedBankerMatch4
 * records the sorted positions that FixedBankerMatch3 then uses as ranks, so for a given path it
 * has to run first, and Reset comes before both.
 */
#include "stats/FixedBankerMatch.h"

#include <QStringList>
#include <algorithm>
#include <climits>
#include <numeric>
#include <vector>

#include "formats/MediaTextParser.h"
#include "model/IssueRecord.h"
#include "model/cQuarnelby.h"
#include "stats/MatchEngineFiles.h"
#include "stats/OddsMatchStatFiles.h"
#include "util/FileNames.h"
#include "util/cArraySort.h"

namespace stats {

namespace FixedBankerMatch_detail {

const QString kTab = QStringLiteral("\t");
// The rank for a media without a recorded position. It is far above real positions, yet below 2^24
// = 16,777,216, so a float still holds it exactly.
constexpr int32_t kAbsentOrder = 10000000;

// The twelve listed pairs (c1, c2) in rank order.
constexpr std::array<std::array<int32_t, 2>, 12> kListedPairs{{
    {8, 8},
    {8, 7},
    {7, 8},
    {7, 7},
    {8, 6},
    {7, 6},
    {6, 8},
    {6, 7},
    {8, 5},
    {7, 5},
    {6, 6},
    {8, 4},
}};

// Blanks (only blanks) removed at both ends.
QString trimBlanks(const QString& s) {
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == u' ') ++a;
    while (b > a && s[b - 1] == u' ') --b;
    return s.mid(a, b - a);
}

// The value of a numeric cell, 0 for any other.
int32_t cellValue(const QString& cell) {
    bool ok = false;
    const int32_t v = cell.toInt(&ok);
    return ok ? v : 0;
}

// The sum of the numeric cells at the given positions, as text.
QString sumCells(const QStringList& cells, std::initializer_list<int> at) {
    int32_t sum = 0;
    // A cell left empty by a failed step counts as 0, so the sum is still written.
    for (int i : at) sum += cellValue(cells[i]);
    return QString::number(sum);
}

// One media of a file: its line as read, its row cells and its rank value.
struct BankerRow {
    QString line;
    QStringList cells;
    int32_t rank = 0;
    QString key;
};

// The media of the lines in file order, each with its order key; a line that is no media
// is left out.
template <typename Fill>
std::vector<BankerRow> buildRows(const QString& path, const QStringList& lines, int32_t& failed, Fill fill) {
    std::vector<BankerRow> rows;
    for (const QString& line : lines) {
        // The guard sits inside the loop, so a failing line costs only its own row.
        GuardedMatchStep(failed, [&] {
            const model::cQuarnelby q = formats::ParseMediaText(line);
            // Only a negative amount drops the line; a media with amount 0 still gets a row.
            if (q.Amount() < 0) return;
            BankerRow row;
            row.line = line;
            // The key has a guard of its own: when it fails, the key stays empty and the row is
            // still written, but FixedBankerMatch4 records no position for it.
            GuardedMatchStep(failed, [&] { row.key = BankerOrderKey(path, q.Author(), q.Combo()); });
            // Runs after the key is set, because the fill of FixedBankerMatch3 looks up row.key.
            fill(q, row);
            rows.push_back(std::move(row));
        });
    }
    return rows;
}

// Row positions in output order: file order, or when sorting by ascending rank through the
// shared sorted list's index sort (which also settles the order among equal ranks). Rank
// values stay below 2^24, so the list's 4-byte floats hold them exactly.
std::vector<size_t> outputOrder(const std::vector<BankerRow>& rows, bool sorting) {
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    if (!sorting || rows.empty()) return order;
    cArraySort ranks;
    for (const BankerRow& row : rows) ranks.Add(float(row.rank));
    // ItemIdx takes a 1-based sorted place and gives a 1-based insertion position, hence the + 1
    // and - 1. Ranks 5, 2, 9 give the order 1, 0, 2.
    for (size_t i = 0; i < rows.size(); ++i) order[i] = size_t(ranks.ItemIdx(int32_t(i + 1)) - 1);
    return order;
}

QString statFileName(const QString& tag, bool sorting, const QString& mediaName) {
    return tag + (sorting ? QStringLiteral("[排序]") : QStringLiteral("[统计]")) + MatchNameAsTxt(mediaName);
}

QString issueText(const model::IssueRecord& current) { return QString::number(current.Issue); }

}  // namespace FixedBankerMatch_detail

void BankerMatchState::Reset() {
    PairRank.fill(0);
    int32_t rank = 0;
    // Ranks run from 1 in list order: {8, 8} puts 1 at index 88 and {8, 4} puts 12 at index 84. 0
    // stays free to mean that no rank is listed.
    for (const auto& p : FixedBankerMatch_detail::kListedPairs) PairRank[size_t(10 * p[0] + p[1])] = ++rank;
    Order.clear();
}

int32_t BankerRankValue(const BankerMatchState& state, int32_t c1, int32_t c2) {
    const int32_t at = 10 * c1 + c2;
    int32_t r = at >= 0 && at < int32_t(state.PairRank.size()) ? state.PairRank[size_t(at)] : 0;
    // A larger sum ranks earlier, and for equal sums the larger c1 does: (6, 5) gives 10000 - 330
    // - 6 = 9664, (5, 6) gives 9665. With counts up to 14 the value never falls below 9146, so
    // these rows stay behind the listed pairs.
    if (r == 0) r = 10000 - 30 * (c1 + c2) - c1;
    return r;
}

QString BankerOrderKey(const QString& path, const QString& author, const QString& combo) {
    // Only the author is trimmed. The path goes in as given, so both engines need the same path
    // text for a lookup to match.
    return path + u'~' + FixedBankerMatch_detail::trimBlanks(author) + u'~' + combo;
}

int32_t FixedBankerMatch4(const QString& path, const QString& outFolder, const MatchConditionTable& table,
                          const model::IssueRecord& current, BankerMatchState& state) {
    using namespace FixedBankerMatch_detail;
    int32_t failed = 0;
    QStringList lines;
    if (!ReadMatchMediaLines(path, lines, failed)) return failed;
    // Leaves before any folder is made.
    if (table.Count() == 0) return failed;

    const QString out = MatchFolderWithSlash(outFolder);
    const QString statFolder = out + QStringLiteral("4定4胆_统计_") + issueText(current) + u'/';
    const QString orderFolder = out + QStringLiteral("N定N胆_排序_") + issueText(current) + u'/';
    // The two folders succeed or fail separately. Even without either, the rows are built and
    // ordered, because FixedBankerMatch3 needs the positions in state.Order.
    const bool statOk = EnsureMatchFolder(statFolder, failed);
    const bool orderOk = EnsureMatchFolder(orderFolder, failed);
    const QString mediaName = util::FileNameOfPath(path);
    const bool sorting = state.SortFlag;

    auto count = [&](const model::cQuarnelby& q, int line) {
        // The callers below use 1-based table lines; the index passed on is 0-based.
        return MatchConditionCount(q, table, line - 1);
    };
    auto list = [&](const model::cQuarnelby& q, int line) { return MatchConditionList(q, table, line - 1); };

    std::vector<BankerRow> rows =
        buildRows(path, lines, failed, [&](const model::cQuarnelby& q, BankerRow& row) {
            QStringList& c = row.cells;
            // All 28 cells exist from the start, so a failed step leaves an empty cell and the
            // later columns do not shift.
            c = QStringList(28);
            GuardedMatchStep(failed, [&] { c[0] = MatchAuthorCell(q); });
            GuardedMatchStep(failed, [&] { c[1] = MatchHitsCell(q, current); });
            // Negative values are raised to 0, which keeps the index 10 x c1 + c2 in
            // BankerRankValue from going negative.
            const int32_t c1 = std::max(MatchConditionValue(q, table, 0), 0);
            const int32_t c2 = std::max(MatchConditionValue(q, table, 1), 0);
            c[2] = QString::number(c1);
            c[3] = QString::number(c2);
            row.rank = BankerRankValue(state, c1, c2);
            // These cells share one guard: a failure leaves that cell and those after it empty,
            // and the sums below take them as 0.
            GuardedMatchStep(failed, [&] {
                c[4] = count(q, 3);
                c[5] = list(q, 4);
                c[6] = list(q, 5);
                c[7] = count(q, 6);
                c[8] = count(q, 7);
                c[10] = count(q, 8);
                c[12] = count(q, 9);
                c[14] = count(q, 10);
                c[17] = list(q, 11);
                c[18] = list(q, 12);
                c[19] = count(q, 13);
                c[20] = count(q, 14);
                c[22] = count(q, 15);
                c[24] = count(q, 16);
                c[26] = count(q, 17);
            });
            // Each sum adds the group's base cell to the count on its left: c[7] = 3 and c[10] = 5
            // give c[11] = 8. The second group does the same with c[19] as its base.
            for (int i = 9; i <= 15; i += 2) c[i] = sumCells(c, {7, i - 1});
            for (int i = 21; i <= 27; i += 2) c[i] = sumCells(c, {19, i - 1});
            int32_t low1 = INT32_MAX, high1 = INT32_MIN, low2 = INT32_MAX, high2 = INT32_MIN;
            for (int i = 9; i <= 15; i += 2) {
                low1 = std::min(low1, cellValue(c[i]));
                high1 = std::max(high1, cellValue(c[i]));
                // The offset 12 leads from the sums at 9..15 to those at 21..27.
                low2 = std::min(low2, cellValue(c[i + 12]));
                high2 = std::max(high2, cellValue(c[i + 12]));
            }
            // The range of totals when one sum is taken from each group: sums of 6 to 9 and of 4
            // to 8 give 10-17.
            c[16] = QString::number(low1 + low2) + u'-' + QString::number(high1 + high2);
        });

    QStringList statLines, orderLines;
    int32_t position = 0;
    for (const size_t i : outputOrder(rows, sorting)) {
        const BankerRow& row = rows[i];
        ++position;
        statLines << row.cells.join(kTab);
        orderLines << row.line;
        // The first position of a key is kept, so media with equal keys share the earliest one.
        // Entries from earlier files stay, since the path is part of the key.
        if (sorting && !row.key.isEmpty() && !state.Order.contains(row.key))
            state.Order.insert(row.key, position);
    }
    if (statOk)
        WriteMatchRows(statFolder + statFileName(QStringLiteral("[4定4胆]"), sorting, mediaName), statLines,
                       failed);
    if (orderOk) WriteMatchRows(orderFolder + mediaName, orderLines, failed);
    return failed;
}

int32_t FixedBankerMatch3(const QString& path, const QString& outFolder, const MatchConditionTable& table,
                          const model::IssueRecord& current, const BankerMatchState& state,
                          const InsertionOrderedMap<QString, int32_t>& currentAuthors) {
    using namespace FixedBankerMatch_detail;
    int32_t failed = 0;
    QStringList lines;
    if (!ReadMatchMediaLines(path, lines, failed)) return failed;
    if (table.Count() == 0) return failed;

    const QString statFolder =
        MatchFolderWithSlash(outFolder) + QStringLiteral("3定3胆_统计_") + issueText(current) + u'/';
    const bool statOk = EnsureMatchFolder(statFolder, failed);
    const QString mediaName = util::FileNameOfPath(path);
    const bool sorting = state.SortFlag;

    auto count = [&](const model::cQuarnelby& q, int line) {
        return MatchConditionCount(q, table, line - 1);
    };
    auto list = [&](const model::cQuarnelby& q, int line) { return MatchConditionList(q, table, line - 1); };

    std::vector<BankerRow> rows =
        buildRows(path, lines, failed, [&](const model::cQuarnelby& q, BankerRow& row) {
            QStringList& c = row.cells;
            c = QStringList(27);
            const QStringList head = MatchHeadColumns(q, current, failed);
            for (int i = 0; i < 5; ++i) c[i] = head[i];
            GuardedMatchStep(failed, [&] {
                for (int k = 1; k <= 4; ++k) c[4 + k] = count(q, k);
                c[12] = list(q, 5);
                c[13] = list(q, 6);
                c[14] = count(q, 7);
                c[15] = count(q, 8);
                c[16] = count(q, 9);
                c[18] = count(q, 10);
                c[20] = count(q, 11);
                c[22] = count(q, 12);
                c[24] = count(q, 13);
                c[25] = list(q, 14);
                c[26] = list(q, 15);
            });
            // Here two base cells go into each sum: c[14] = 2, c[15] = 3 and c[16] = 4 give c[17]
            // = 9.
            for (int i = 17; i <= 23; i += 2) c[i] = sumCells(c, {14, 15, i - 1});
            // An author without an entry leaves c[9] and c[10] empty, and so does a range whose
            // low end is above its high end, each for its own cell.
            if (const int32_t* packed = currentAuthors.find(q.Author())) {
                const LimitRanges r = UnpackLimitRanges(*packed);
                if (r.FirstLow <= r.FirstHigh)
                    c[9] = QString::number(r.FirstLow) + u'-' + QString::number(r.FirstHigh);
                if (r.AllLow <= r.AllHigh)
                    c[10] = QString::number(r.AllLow) + u'-' + QString::number(r.AllHigh);
            }
            // If no position was recorded for this path, all rows get the same rank and the index
            // sort alone settles their order.
            row.rank = state.Order.value(row.key, kAbsentOrder);
        });

    QStringList statLines;
    for (const size_t i : outputOrder(rows, sorting)) statLines << rows[i].cells.join(kTab);
    if (statOk)
        WriteMatchRows(statFolder + statFileName(QStringLiteral("[3定3胆]"), sorting, mediaName), statLines,
                       failed);
    return failed;
}

}  // namespace stats
