/*
 * Turns the run tables filled by the collection pass into sorted text files per author and two
 * files for the whole run. WriteOddsMatchFiles sets the order: folders, author statistics,
 * first-odds comparison, all-odds comparison, then history and summary. The two comparisons leave
 * their limit ranges packed in CurrentAuthors, where the summary reads them, so they have to run
 * before it. The writers return false both for a failed write and for missing data, and
 * WriteOddsMatchFiles tells the two apart when it counts failures.
 */
#include "stats/OddsMatchStatFiles.h"

#include <QDir>
#include <QStringList>
#include <algorithm>

#include "model/IssueTable.h"
#include "model/OutcomeTable.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/turns/Touch.h"
#include "util/TextHelpers.h"

namespace stats {

namespace OddsMatchStatFiles_detail {

const QString kTab = QStringLiteral("\t");

QString withSlash(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\')) return folder;
    return folder + u'/';
}

// One issue of an author with its sort values. prize stands beside key because method 1 sorts by a
// float, while key holds whole numbers.
struct StatRow {
    int32_t issueIndex = 0;
    HitTuple tuple{};
    int64_t key = 0;
    float prize = 0;
};

const model::IssueRecord* recordOf(int32_t issueIndex) { return model::RecordAt(issueIndex); }

// The row's key by the sort method; false for a method without keys.
bool rowKey(int32_t method, StatRow& row) {
    const model::IssueRecord* r = recordOf(row.issueIndex);
    row.prize = r ? r->FirstPrize : 0;
    row.key = OddsMatchSortKey(method, row.issueIndex, row.tuple);
    // False keeps the row out of WriteAuthorStat's list, so an unknown method gives a file without
    // rows.
    return method >= 0 && method < kOddsMatchSortMethods;
}

// Orders rows ascending by their keys; equal keys keep issue order.
void sortRows(std::vector<StatRow>& rows, int32_t method) {
    // OddsMatchSortKey gives -1 for method 1, so sorting by key would leave the rows unsorted. For
    // equal values the stable sort keeps the order in which the callers added the rows, by rising
    // index.
    if (method == 1) {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const StatRow& a, const StatRow& b) { return a.prize < b.prize; });
    } else {
        std::stable_sort(rows.begin(), rows.end(),
                         [](const StatRow& a, const StatRow& b) { return a.key < b.key; });
    }
}

QStringList rowLines(const std::vector<StatRow>& rows) {
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(rows.size()));
    for (const StatRow& r : rows) lines << MatchStatRow(r.issueIndex, r.tuple);
    return lines;
}

// The author's subfolder is made by the run (WriteOddsMatchFiles); a missing one fails.
bool writeLines(const QString& path, const QStringList& lines) { return text::writeLinesAtomic(path, lines); }

QString runFileName(const QString& tag, int32_t fromIndex, int32_t toIndex, int32_t authors) {
    // Current issue 120, range 100 to 110 and 8 authors give, after the tag,
    // "[120][100-110](8).txt".
    return tag + u'[' + QString::number(model::IssueNumberAt(model::CurrentIssueIndex())) +
           QStringLiteral("][") + QString::number(model::IssueNumberAt(fromIndex)) + u'-' +
           QString::number(model::IssueNumberAt(toIndex)) + QStringLiteral("](") + QString::number(authors) +
           QStringLiteral(").txt");
}

// The limit-range routines. `all` compares sla, slb and slc; else sla alone.
bool oddsSame(OddsMatchTables& tables, int32_t fromIndex, int32_t toIndex, const QString& outFolder,
              const QString& author, bool write, bool all) {
    // Tested first, so that CurrentAuthors[author] below finds an existing entry and does not add
    // one.
    if (!tables.CurrentAuthors.contains(author) || !tables.AuthorIssueCounts.contains(author)) return false;
    const auto cur = tables.Tuple(model::CurrentIssueIndex(), author);
    if (!cur) return false;

    // The starting values lie the wrong way round on purpose: if no issue fits, 14 and 0 remain,
    // and LimitRangeText shows such a pair as "/".
    int32_t lowest = 14, highest = 0, count = 0;
    std::vector<StatRow> rows;
    for (int32_t j = fromIndex; j <= toIndex; ++j) {
        const auto t = tables.Tuple(j, author);
        // The current issue matches itself when it lies in the range, so its own hits then enter
        // the limits.
        if (!t || (*t)[TupleSla] != (*cur)[TupleSla]) continue;
        if (all && ((*t)[TupleSlb] != (*cur)[TupleSlb] || (*t)[TupleSlc] != (*cur)[TupleSlc])) continue;
        if (write) {
            StatRow row{j, *t};
            rowKey(11, row);
            rows.push_back(row);
        }
        ++count;
        lowest = std::min(lowest, (*t)[TupleHits]);
        highest = std::max(highest, (*t)[TupleHits]);
    }

    int32_t& stored = tables.CurrentAuthors[author];
    std::array<int32_t, 7> digits{};
    // The first-odds comparison starts from zero digits and drops the old value; the all-odds one
    // unpacks what is stored and fills digits 2 and 3. Limits 3 to 9 and then 4 to 8 give the
    // digits 3, 9, 4, 8, 0, 0, 0. In reverse order the first-odds comparison would wipe digits 2
    // and 3.
    if (all) {
        digits = model::UnpackBase15(stored);
        digits[2] = lowest;
        digits[3] = highest;
    } else {
        digits[0] = lowest;
        digits[1] = highest;
    }
    stored = model::PackBase15(std::vector<int32_t>(digits.begin(), digits.end()));
    // Without write the packed ranges are the whole result, and storing them counts as success.
    if (!write) return true;

    sortRows(rows, 11);
    QStringList lines = rowLines(rows);
    // With no fitting issue the file is still written, without lines and with (0) in its name.
    if (count > 0) {
        lines << QString();
        lines << QStringLiteral("极限范围：") + LimitRangeText(lowest, highest);
    }
    QString odds = QString::number((*cur)[TupleSla]);
    if (all) odds += u'-' + QString::number((*cur)[TupleSlb]) + u'-' + QString::number((*cur)[TupleSlc]);
    const QString name = (all ? QStringLiteral("[完全相同]") : QStringLiteral("[首赔相同]")) +
                         AuthorNameForFile(author) + u'[' + odds + QStringLiteral("](") +
                         QString::number(count) + QStringLiteral(").txt");
    return writeLines(AuthorFilePath(tables, outFolder, author, name), lines);
}

}  // namespace OddsMatchStatFiles_detail

// Gives the number by which rows are sorted ascending. Where several values count, weights join
// them into one number in which an earlier value outranks the later ones; this needs values from 0
// to 14. An issue without a record takes part with zero hits.
int64_t OddsMatchSortKey(int32_t method, int32_t issueIndex, const HitTuple& t) {
    const model::IssueRecord* r = OddsMatchStatFiles_detail::recordOf(issueIndex);
    const int64_t first = r ? r->FirstHits : 0, second = r ? r->SecondHits : 0, third = r ? r->ThirdHits : 0;
    const int64_t a = t[TupleSla], b = t[TupleSlb], c = t[TupleSlc];
    switch (method) {
        case 0:
            return issueIndex;
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
            // Methods 2 to 8 take the tuple fields 0 to 6, starting with the hits.
            return t[static_cast<size_t>(method - 2)];
        case 9:
            // Hits of 8, 4 and 2 give 1800 + 60 + 2 = 1862, and at index 37 the key is 18620037.
            // The index breaks ties and must stay below 10000, or it would run into the hits.
            return (first * 225 + second * 15 + third) * 10000 + issueIndex;
        case 10:
            return (a * 225 + b * 15 + c) * 10000 + issueIndex;
        case 11:
            // Six base-15 digits, from 15 to the 5th power (759375) down to 1. The index is not
            // part of this key, so equal rows rely on the stable sort.
            return first * 759375 + second * 50625 + third * 3375 + a * 225 + b * 15 + c;
        default:
            return -1;
    }
}

LimitRanges UnpackLimitRanges(int32_t packed) {
    // Digits 0 and 1 come from the first-odds comparison, 2 and 3 from the all-odds one.
    const auto d = model::UnpackBase15(packed);
    return LimitRanges{d[0], d[1], d[2], d[3]};
}

QString LimitRangeText(int32_t lowest, int32_t highest) {
    if (highest < lowest) return QStringLiteral("/");
    return QString::number(lowest) + u'-' + QString::number(highest);
}

QString MatchStatRow(int32_t issueIndex, const HitTuple& t) {
    const model::IssueRecord* r = OddsMatchStatFiles_detail::recordOf(issueIndex);
    const int32_t first = r ? r->FirstHits : 0, second = r ? r->SecondHits : 0, third = r ? r->ThirdHits : 0;
    const double prize = r ? r->FirstPrize : 0;
    QStringList cols;
    // The sums of two follow the single numbers: 8, 4 and 2 give 12, 10 and 6. Without a record
    // these cells hold 0, so the columns stay in place.
    cols << QString::number(model::IssueNumberAt(issueIndex)) << util::FormatNumberAuto(prize, 1)
         << QString::number(t[TupleHits]) << QString::number(first) << QString::number(second)
         << QString::number(third) << QString::number(first + second) << QString::number(first + third)
         << QString::number(second + third);
    for (int d = TupleSla; d <= TupleSlBc; ++d) cols << QString::number(t[static_cast<size_t>(d)]);
    return cols.join(OddsMatchStatFiles_detail::kTab);
}

QString AuthorNameForFile(const QString& author) {
    QString s = author;
    // Both marks are dropped, not replaced: "a*b?" becomes "ab". Other characters are left to
    // safeFileName in AuthorFilePath.
    s.remove(u'*');
    s.remove(u'?');
    return s;
}

QString AuthorFilePath(const OddsMatchTables& tables, const QString& outFolder, const QString& author,
                       const QString& name) {
    // The subfolder must be spelled as WriteOddsMatchFiles made it, so both put the source name
    // through safeFileName. Folder and file name go through it separately, which leaves the slash
    // between them alone.
    return OddsMatchStatFiles_detail::withSlash(outFolder) +
           text::safeFileName(tables.AuthorSources.value(author)) + u'/' + text::safeFileName(name);
}

bool WriteAuthorStat(const OddsMatchTables& tables, int32_t fromIndex, int32_t toIndex,
                     const QString& outFolder, const QString& author, int32_t sortMethod) {
    namespace d = OddsMatchStatFiles_detail;
    // The number in the file name is the issue count of the collection pass, not the number of
    // rows found here.
    const int32_t* n = tables.AuthorIssueCounts.find(author);
    if (!n) return false;
    std::vector<d::StatRow> rows;
    for (int32_t j = fromIndex; j <= toIndex; ++j) {
        const auto t = tables.Tuple(j, author);
        if (!t) continue;
        d::StatRow row{j, *t};
        if (d::rowKey(sortMethod, row)) rows.push_back(row);
    }
    d::sortRows(rows, sortMethod);
    const QString name = QStringLiteral("[统计]") + AuthorNameForFile(author) + u'(' + QString::number(*n) +
                         QStringLiteral(").txt");
    return d::writeLines(AuthorFilePath(tables, outFolder, author, name), d::rowLines(rows));
}

bool WriteFirstOddsSame(OddsMatchTables& tables, int32_t fromIndex, int32_t toIndex, const QString& outFolder,
                        const QString& author, bool write) {
    return OddsMatchStatFiles_detail::oddsSame(tables, fromIndex, toIndex, outFolder, author, write, false);
}

bool WriteAllOddsSame(OddsMatchTables& tables, int32_t fromIndex, int32_t toIndex, const QString& outFolder,
                      const QString& author, bool write) {
    return OddsMatchStatFiles_detail::oddsSame(tables, fromIndex, toIndex, outFolder, author, write, true);
}

// Writes a line per author of the current issue with the hit range for each first choice count
// from 2 to 14. It works the ranges out from the tuples and does not use the packed ones.
bool WriteMatchHistory(const OddsMatchTables& tables, int32_t fromIndex, int32_t toIndex,
                       const QString& outFolder) {
    namespace d = OddsMatchStatFiles_detail;
    if (tables.CurrentAuthors.isEmpty()) return false;
    QStringList lines;
    for (const auto& [author, value] : tables.CurrentAuthors.entries()) {
        (void)value;
        // One slot per base-15 digit, so a count from 0 to 14 can serve as the index.
        std::array<int32_t, 15> lowest, highest;
        lowest.fill(14);
        highest.fill(0);
        for (int32_t j = fromIndex; j <= toIndex; ++j) {
            const auto t = tables.Tuple(j, author);
            if (!t) continue;
            const size_t s = static_cast<size_t>((*t)[TupleSla]);
            lowest[s] = std::min(lowest[s], (*t)[TupleHits]);
            highest[s] = std::max(highest[s], (*t)[TupleHits]);
        }
        QStringList cells;
        // Thirteen cells, the first for count 2. Slots 0 and 1 are filled when such counts occur
        // but are not written.
        for (size_t s = 2; s <= 14; ++s) cells << LimitRangeText(lowest[s], highest[s]);
        lines << util::PadLeftB(author, 15) + d::kTab + cells.join(d::kTab);
    }
    const QString name =
        d::runFileName(QStringLiteral("[历史]"), fromIndex, toIndex, tables.CurrentAuthors.size());
    return d::writeLines(d::withSlash(outFolder) + text::safeFileName(name), lines);
}

// Needs both comparisons to have run: until then the stored value is a count of entries and would
// unpack to digits that are no limits.
bool WriteMatchSummary(const OddsMatchTables& tables, int32_t fromIndex, int32_t toIndex,
                       const QString& outFolder) {
    namespace d = OddsMatchStatFiles_detail;
    if (tables.CurrentAuthors.isEmpty()) return false;
    const int32_t current = model::CurrentIssueIndex();
    QStringList lines;
    for (const auto& [author, value] : tables.CurrentAuthors.entries()) {
        QString line = util::PadLeftB(author, 15) + d::kTab;
        const auto cur = tables.Tuple(current, author);
        const QString odds = cur ? QString::number((*cur)[TupleSla]) + u'-' +
                                       QString::number((*cur)[TupleSlb]) + u'-' +
                                       QString::number((*cur)[TupleSlc])
                                 : QStringLiteral("/");
        line += util::PadLeftB(odds, 15) + d::kTab;
        // For an author of the current issue without an issue in the range the comparisons return
        // early and store no limits, so the value must not be unpacked.
        if (tables.AuthorIssueCounts.contains(author)) {
            const LimitRanges r = UnpackLimitRanges(value);
            line += LimitRangeText(r.FirstLow, r.FirstHigh) + d::kTab + LimitRangeText(r.AllLow, r.AllHigh) +
                    d::kTab;
        } else {
            line += QStringLiteral("/\t/\t");
        }
        lines << line;
    }
    const QString name =
        d::runFileName(QStringLiteral("[汇总]"), fromIndex, toIndex, tables.CurrentAuthors.size());
    return d::writeLines(d::withSlash(outFolder) + text::safeFileName(name), lines);
}

int32_t WriteOddsMatchFiles(OddsMatchTables& tables, int32_t fromIndex, int32_t toIndex,
                            const QString& outFolder, int32_t sortMethod, int32_t outputs,
                            const std::function<void()>& afterAuthor,
                            const std::function<void(int32_t authors)>& loopStart) {
    turns::Touch(turns::state::MatchTables);
    const QString folder = OddsMatchStatFiles_detail::withSlash(outFolder);
    int32_t failed = 0;
    // Runs after an author whether the write worked or not, which keeps the steps in line with the
    // number given to loopStart.
    auto step = [&] {
        if (afterAuthor) afterAuthor();
    };
    if (outputs & (OddsOutStat | OddsOutFirstSame | OddsOutAllSame)) {
        // Made up front from the collected source names. The result of mkpath is not looked at; a
        // folder that is missing shows up as a failed write.
        for (const auto& [name, unused] : tables.MatchSources.entries()) {
            (void)unused;
            QDir().mkpath(folder + text::safeFileName(name));
        }
    }
    auto start = [&](qsizetype authors) {
        if (loopStart) loopStart(int32_t(authors));
    };
    if (outputs & OddsOutStat) {
        start(tables.AuthorIssueCounts.size());
        for (const auto& [author, n] : tables.AuthorIssueCounts.entries()) {
            (void)n;
            if (!WriteAuthorStat(tables, fromIndex, toIndex, folder, author, sortMethod)) ++failed;
            step();
        }
    }
    // An author of the current issue without issues in the range (or without a tuple) gets no
    // ranges; that is no failure.
    auto hasRanges = [&](const QString& author) {
        // Repeats the tests at the top of oddsSame, so a false returned although this holds comes
        // from a failed write.
        return tables.AuthorIssueCounts.contains(author) &&
               tables.Tuple(model::CurrentIssueIndex(), author).has_value();
    };
    // The names are copied out because the comparisons rewrite the values in CurrentAuthors while
    // the loops run.
    QStringList current;
    for (const auto& [author, v] : tables.CurrentAuthors.entries()) {
        (void)v;
        current << author;
    }
    // Also runs for history or summary, with write off unless its own output is chosen; the limits
    // are stored either way.
    if (outputs & (OddsOutFirstSame | OddsOutHistory | OddsOutSummary)) {
        start(current.size());
        for (const QString& author : current) {
            if (!WriteFirstOddsSame(tables, fromIndex, toIndex, folder, author, outputs & OddsOutFirstSame) &&
                hasRanges(author))
                ++failed;
            step();
        }
    }
    // Has to follow the first-odds loop, which clears the digits stored here.
    if (outputs & (OddsOutAllSame | OddsOutHistory | OddsOutSummary)) {
        start(current.size());
        for (const QString& author : current) {
            if (!WriteAllOddsSame(tables, fromIndex, toIndex, folder, author, outputs & OddsOutAllSame) &&
                hasRanges(author))
                ++failed;
            step();
        }
    }
    // False without authors means that there was nothing to write, so it is not counted.
    if ((outputs & OddsOutHistory) && !WriteMatchHistory(tables, fromIndex, toIndex, folder) &&
        !current.isEmpty())
        ++failed;
    if ((outputs & OddsOutSummary) && !WriteMatchSummary(tables, fromIndex, toIndex, folder) &&
        !current.isEmpty())
        ++failed;
    return failed;
}

}  // namespace stats
