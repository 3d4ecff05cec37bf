/*
 * Builds all 14-match tickets with a given number of singles and doubles, the other matches being
 * triples, and writes them to a GBK text file. A class fixes which odds ranks of a match a single
 * and a double cover; the issue's OddsChoices turn those ranks into outcomes. Each record keeps
 * two views of one ticket: Items by match number and RankPattern by place in the favourite order.
 * The export takes the layout from the bet count through BetCountRow, not from the records, so the
 * caller has to pass the bet count that belongs to them.
 */
#include "generate/ColdHotClasses.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <exception>

#include "generate/BetCountIndex.h"
#include "model/BetCodes.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "model/OutcomeTable.h"
#include "platform/text/TextFile.h"
#include "util/Combinations.h"
#include "util/FolderWalk.h"

namespace generate {

namespace ColdHotClasses_detail {

constexpr int kMatchCount = 14;

// The ranks of one class: the singles' rank and the doubles' rank pair.
struct ClassRanks {
    int single;
    int pairLow;
    int pairHigh;
};

// Indexed by class number, so the rows must stay in the order of ColdHotClassNames. The three
// classes of a group share the single's rank and differ in the pair that a double covers.
constexpr std::array<ClassRanks, kColdHotClassCount> kClassRanks = {{
    {2, 1, 2},  // 冷1
    {2, 0, 2},  // 冷2
    {2, 0, 1},  // 冷3
    {1, 0, 1},  // 温1
    {1, 0, 2},  // 温2
    {1, 1, 2},  // 温3
    {0, 0, 1},  // 热1
    {0, 0, 2},  // 热2
    {0, 1, 2},  // 热3
}};

// The k-element subsets of 0..n-1 in lexicographic order; the one empty subset for k = 0.
util::CombTable subsets(int32_t n, int32_t k) {
    // The count of 1 matters: the loops of ColdHotClasses then run once with nothing to place.
    // With a count of 0, a ticket without singles or without doubles would give no records at all.
    if (k == 0) {
        util::CombTable t;
        t.R = 0;
        t.Count = 1;
        return t;
    }
    return util::ComboTable(n, k);
}

// An empty folder stays empty, so that the path remains relative instead of starting at the root.
QString withSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

}  // namespace ColdHotClasses_detail

const std::vector<QString>& ColdHotClassNames() {
    static const std::vector<QString> names = {
        QStringLiteral("冷1"), QStringLiteral("冷2"), QStringLiteral("冷3"),
        QStringLiteral("温1"), QStringLiteral("温2"), QStringLiteral("温3"),
        QStringLiteral("热1"), QStringLiteral("热2"), QStringLiteral("热3")};
    return names;
}

QString ColdHotClassName(int32_t classType) {
    if (classType < 0 || classType >= kColdHotClassCount) return {};
    return ColdHotClassNames()[size_t(classType)];
}

// The match is exact; the position in the name list is the class number that the other functions
// take.
int32_t ColdHotClassOf(const QString& name) {
    const std::vector<QString>& names = ColdHotClassNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return int32_t(i);
    return -1;
}

// Choose the singles among 14 matches, then the doubles among the rest: 8 singles and 4 doubles
// give 3003 * 15 = 45045. This is also the number of records ColdHotClasses makes for a usable
// issue. The largest case, 252252 for 5 and 5, fits easily in 32 bits.
int32_t ColdHotLineCount(int32_t singles, int32_t doubles) {
    if (singles < 0 || doubles < 0 || singles + doubles > ColdHotClasses_detail::kMatchCount) return 0;
    return model::Combin(14, singles) * model::Combin(14 - singles, doubles);
}

// The gate for ColdHotClasses, which afterwards uses these values unchecked: the outcomes become
// shift amounts and the places become array indexes. The table sizes are tested first because the
// loop reads all 14 matches.
bool HasColdHotOrder(const model::IssueRecord& issue) {
    using ColdHotClasses_detail::kMatchCount;
    if (issue.Odds.Matches() < kMatchCount || issue.OddsChoices.Matches() < kMatchCount) return false;
    if (issue.ChoiceOrderPos.size() != size_t(kMatchCount)) return false;
    // The odds test asks for "not greater than zero" rather than "zero or less", so a NaN is
    // refused too.
    for (int m = 0; m < kMatchCount; ++m) {
        // Odds of zero or less are no odds: a match left blank in the odds file.
        for (int k = 0; k < 3; ++k)
            if (!(issue.Odds(k, m) > 0.0f)) return false;
        for (int k = 0; k < 3; ++k) {
            const int32_t o = issue.OddsChoices(k, m);
            if (o < 0 || o > 2) return false;
        }
        const int32_t p = issue.ChoiceOrderPos[size_t(m)];
        if (p < 0 || p >= kMatchCount) return false;
    }
    return true;
}

std::vector<ColdHotRecord> ColdHotClasses(int32_t classType, int32_t issueIndex, int32_t singles,
                                          int32_t doubles) {
    const model::IssueRecord* issue = model::RecordAt(issueIndex);
    if (!issue) return {};
    return ColdHotClasses(classType, *issue, singles, doubles);
}

std::vector<ColdHotRecord> ColdHotClasses(int32_t classType, const model::IssueRecord& issue, int32_t singles,
                                          int32_t doubles) {
    using namespace ColdHotClasses_detail;
    if (classType < 0 || classType >= kColdHotClassCount) return {};
    if (singles < 0 || doubles < 0 || singles + doubles > kMatchCount) return {};
    if (!HasColdHotOrder(issue)) return {};
    try {
        const ClassRanks ranks = kClassRanks[size_t(classType)];
        // In a rank mask, bit r stands for rank r. Class 0 has the single at rank 2 and the pair 1
        // and 2, which gives 4 and 6.
        const uint8_t singleRank = uint8_t(1 << ranks.single);
        const uint8_t doubleRank = uint8_t((1 << ranks.pairLow) | (1 << ranks.pairHigh));

        // Per match: its place in the favourite order and its masks as a single, a double
        // and a triple.
        std::array<uint8_t, kMatchCount> place{}, singleMask{}, doubleMask{};
        // Here the bits stand for outcomes. If ranks 0, 1, 2 of a match are the outcomes 0, 2, 1,
        // class 0 gives the single mask 1 << 1 = 2 and the double mask (1 << 2) | (1 << 1) = 6.
        for (int m = 0; m < kMatchCount; ++m) {
            place[size_t(m)] = uint8_t(issue.ChoiceOrderPos[size_t(m)]);
            singleMask[size_t(m)] = uint8_t(1 << issue.OddsChoices(ranks.single, m));
            doubleMask[size_t(m)] = uint8_t((1 << issue.OddsChoices(ranks.pairLow, m)) |
                                            (1 << issue.OddsChoices(ranks.pairHigh, m)));
        }

        const util::CombTable a = subsets(kMatchCount, singles);
        // These subsets count positions among the matches left over by the singles, not match
        // numbers; the rest array below translates them.
        const util::CombTable b = subsets(kMatchCount - singles, doubles);
        const size_t total = size_t(a.Count) * size_t(b.Count);
        std::vector<ColdHotRecord> out(total);
        size_t next = 0;
        for (int32_t ia = 0; ia < a.Count; ++ia) {
            // The record with this subset's singles and every other match a triple; each
            // double subset then overwrites its matches.
            ColdHotRecord base;
            // 7 has all three bits set, a triple; a match chosen neither as single nor as double
            // keeps it.
            base.Items.fill(7);
            base.RankPattern.fill(7);
            std::array<bool, kMatchCount> isSingle{};
            for (int32_t j = 0; j < a.R; ++j) {
                const int32_t m = a.at(j, ia);
                isSingle[size_t(m)] = true;
                base.Items[size_t(m)] = singleMask[size_t(m)];
                // Items goes by match, RankPattern by the match's place in the favourite order, so
                // the same pick usually lands at different positions in the two arrays.
                base.RankPattern[place[size_t(m)]] = singleRank;
            }
            // The matches that are not singles, ascending. With matches 0 and 2 as singles it
            // starts 1, 3, 4, so position 1 of a double subset means match 3.
            std::array<int32_t, kMatchCount> rest{};
            int32_t restCount = 0;
            for (int32_t m = 0; m < kMatchCount; ++m)
                if (!isSingle[size_t(m)]) rest[size_t(restCount++)] = m;
            for (int32_t ib = 0; ib < b.Count; ++ib) {
                ColdHotRecord& r = out[next++];
                r = base;
                for (int32_t j = 0; j < b.R; ++j) {
                    const int32_t m = rest[size_t(b.at(j, ib))];
                    r.Items[size_t(m)] = doubleMask[size_t(m)];
                    r.RankPattern[place[size_t(m)]] = doubleRank;
                }
            }
        }
        return out;
    } catch (...) {
        // A failure such as running out of memory gives the same empty list as refused input; no
        // partly filled list gets out.
        return {};
    }
}

QString ColdHotExportFolder(const QString& rootFolder, int32_t issue, int32_t classType, int32_t betCount,
                            bool byClass) {
    const QString name = ColdHotClassName(classType);
    if (name.isEmpty()) return {};
    const QString root = ColdHotClasses_detail::withSeparator(rootFolder);
    // A class folder can collect several issues and an issue folder several classes; the file name
    // carries both, which keeps them apart.
    if (byClass) return root + name + QLatin1Char('-') + QString::number(betCount);
    return root + QStringLiteral("toto-") + QString::number(issue);
}

// Issue 24001, class 0, a bet count of 1024 laid out as 4 singles and 10 doubles, and 1001 records
// give "24001-冷1-4-10-0(1001).zsm". An unknown class or a bet count outside the table gives an
// empty name.
QString ColdHotExportFile(const QString& folder, int32_t issue, int32_t classType, int32_t betCount,
                          int32_t records) {
    const QString name = ColdHotClassName(classType);
    const int32_t row = BetCountRow(QString::number(betCount));
    if (name.isEmpty() || row < 0 || row >= int32_t(model::BetCountTable.size())) return {};
    const model::BetCountRecord& layout = model::BetCountTable[size_t(row)];
    const int32_t t = layout.Triples, d = layout.Doubles, s = 14 - t - d;
    return ColdHotClasses_detail::withSeparator(folder) + QString::number(issue) + QLatin1Char('-') + name +
           QStringLiteral("-%1-%2-%3(%4).zsm").arg(s).arg(d).arg(t).arg(records);
}

// Returns the number of records when the whole file was committed, otherwise 0; a partial count is
// never reported.
int32_t ColdHotMediaExport(const std::vector<ColdHotRecord>& records, const QString& rootFolder,
                           int32_t issue, int32_t classType, int32_t betCount, bool byClass) {
    using namespace ColdHotClasses_detail;
    try {
        if (records.empty() || classType < 0 || classType >= kColdHotClassCount) return 0;
        // The count is returned as a 32-bit number, so a longer list is refused before the cast
        // below.
        if (records.size() > size_t(INT32_MAX)) return 0;
        const int32_t n = int32_t(records.size());
        const int32_t row = BetCountRow(QString::number(betCount));
        if (row < 0 || row >= int32_t(model::BetCountTable.size())) return 0;
        const QString folder = ColdHotExportFolder(rootFolder, issue, classType, betCount, byClass);
        // A folder that cannot be made fails the write below, which names the file and why.
        util::CreateFolderTree(folder);
        const QString file = ColdHotExportFile(folder, issue, classType, betCount, n);

        // Every text of a line is encoded once; a line is then byte copies only.
        const model::BetCountRecord& layout = model::BetCountTable[size_t(row)];
        const int32_t t = layout.Triples, d = layout.Doubles, s = 14 - t - d;
        // The same for all lines of the file, such as "Y|冷1:4-10-0:".
        const QByteArray head = text::toGbk(QStringLiteral("Y|") + ColdHotClassName(classType) +
                                            QStringLiteral(":%1-%2-%3:").arg(s).arg(d).arg(t));
        const QByteArray tail = text::toGbk(QStringLiteral("|0-14|0-14|保留\r\n"));
        // The texts of the eight mask values (0 never comes from ColdHotClasses; it would be
        // written as the empty mask), each at most 5 bytes.
        struct Piece {
            std::array<char, 8> bytes{};
            int size = 0;
        };
        std::array<Piece, 8> letters, compacts;
        auto piece = [](const QString& s) {
            Piece p;
            const QByteArray b = text::toGbk(s);
            // The copy is cut at the size of the array, so a longer text cannot run past it.
            p.size = int(std::min<qsizetype>(b.size(), qsizetype(p.bytes.size())));
            std::copy_n(b.constData(), p.size, p.bytes.data());
            return p;
        };
        for (int m = 0; m < 8; ++m) {
            letters[size_t(m)] = piece(model::MaskTable(m).LetterSet);
            compacts[size_t(m)] = piece(model::MaskTable(m).Compact);
        }
        // One line is put together in a local buffer and handed to the writer at once.
        std::vector<char> line(size_t(head.size() + tail.size()) + 14 * 9 + 16);
        text::AtomicFileWriter out(file);
        for (const ColdHotRecord& r : records) {
            char* w = line.data();
            w = std::copy_n(head.constData(), head.size(), w);
            for (int p = 0; p < kMatchCount; ++p) {
                if (p > 0) *w++ = '-';
                // Masking with 7 keeps the index inside the eight prepared texts whatever the
                // record holds.
                const Piece& l = letters[r.RankPattern[size_t(p)] & 7];
                w = std::copy_n(l.bytes.data(), l.size, w);
            }
            *w++ = '|';
            // The part before the bar followed the favourite order; this part follows the match
            // numbers.
            for (int m = 0; m < kMatchCount; ++m) {
                const Piece& c = compacts[r.Items[size_t(m)] & 7];
                w = std::copy_n(c.bytes.data(), c.size, w);
            }
            w = std::copy_n(tail.constData(), tail.size(), w);
            out.append(QByteArrayView(line.data(), qsizetype(w - line.data())));
            // A failed write ends the loop early, but the way out still leads through commit,
            // whose result alone decides between the count and 0.
            if (!out.ok()) break;
        }
        return out.commit() ? n : 0;
    } catch (...) {
        return 0;
    }
}

}  // namespace generate
