// Header sorts against the sort they replaced: for every column, both directions, one sort
// after another (each starting from the order the one before left), the rows end in the same
// order as the earlier code put them, ties included. The rows: names and authors that differ
// in letter case only, masks from a few patterns (many equal combinations, counts and bet
// numbers), a current issue with uneven shares (thousands of distinct two-decimal cells),
// media without picks, empty and filled hit and "相同" cells, and reversed combinations.
#include <gtest/gtest.h>

#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <optional>
#include <random>

#include "model/BetCodes.h"
#include "model/IssueTable.h"
#include "workset/MediaWorkingSet.h"

namespace test_workset_sort_order {

namespace {

using Entry = MediaWorkingSet::Entry;

// ---- the order as the earlier sort made it ----------------------------------------------
namespace reference {

uint64_t cellInputs(const Entry& e, int column) {
    const MediaRowCells& c = e.cells;
    auto bitsOf = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return uint64_t(b);
    };
    switch (column) {
        case MediaWorkingSet::ColAmount:
            return uint32_t(c.amount);
        case MediaWorkingSet::ColDegree:
            return bitsOf(c.degree);
        case MediaWorkingSet::ColExpect:
            return bitsOf(c.expect);
        case MediaWorkingSet::ColT3:
            return uint16_t(c.t3);
        case MediaWorkingSet::ColT1:
            return uint16_t(c.t1);
        case MediaWorkingSet::ColT0:
            return uint16_t(c.t0);
        case MediaWorkingSet::ColSla:
            return uint16_t(c.sla);
        case MediaWorkingSet::ColSlb:
            return uint16_t(c.slb);
        case MediaWorkingSet::ColSlc:
            return uint16_t(c.slc);
        case MediaWorkingSet::ColHits:
            return uint16_t(c.hits);
        case MediaWorkingSet::ColSame:
            return uint16_t(c.same);
        case MediaWorkingSet::ColCombo: {
            uint64_t k = 0;
            for (uint8_t m : e.media.masks()) k = (k << 3) | (m & 7u);
            return (k << 2) | (e.media.hasItems() ? 2u : 0u) | (c.comboReversed ? 1u : 0u);
        }
        default:
            return 0;
    }
}

std::optional<std::array<std::array<uint8_t, 8>, 2>> comboPieceRanks() {
    std::array<QString, 8> inner, last;
    for (int m = 0; m < 8; ++m) {
        last[size_t(m)] = model::MaskTable(uint8_t(m)).Text;
        if (last[size_t(m)].contains(u'-')) return std::nullopt;
        inner[size_t(m)] = last[size_t(m)] + u'-';
    }
    std::array<std::array<uint8_t, 8>, 2> ranks{};
    for (int which = 0; which < 2; ++which) {
        const auto& t = which == 0 ? inner : last;
        for (int m = 0; m < 8; ++m) {
            uint8_t r = 0;
            for (int o = 0; o < 8; ++o) r += t[size_t(o)] < t[size_t(m)] ? 1 : 0;
            ranks[size_t(which)][size_t(m)] = r;
        }
    }
    return ranks;
}

uint64_t comboOrderKey(const Entry& e, const std::array<std::array<uint8_t, 8>, 2>& ranks) {
    if (!e.media.hasItems()) return 0;
    const auto& m = e.media.masks();
    uint64_t k = 1;
    for (int p = 0; p < model::kMatches; ++p) {
        const uint8_t mask = m[size_t(e.cells.comboReversed ? model::kMatches - 1 - p : p)] & 7u;
        k = (k << 4) | ranks[p == model::kMatches - 1 ? 1 : 0][mask];
    }
    return k;
}

// The positions (0-based) of the rows in their sorted order.
std::vector<int32_t> order(const MediaWorkingSet& ws, int column, bool descending) {
    const size_t n = size_t(ws.Count());
    auto at = [&](size_t i) -> const Entry& { return ws.at0(i); };
    std::vector<int32_t> idx(n);
    if (column == MediaWorkingSet::ColCombo) {
        if (const auto ranks = comboPieceRanks()) {
            std::vector<std::pair<uint64_t, int32_t>> keyed(n);
            for (size_t i = 0; i < n; ++i) {
                const uint64_t k = comboOrderKey(at(i), *ranks);
                keyed[i] = {descending ? ~k : k, int32_t(i)};
            }
            std::sort(keyed.begin(), keyed.end());
            for (size_t i = 0; i < n; ++i) idx[i] = keyed[i].second;
            return idx;
        }
    }
    std::vector<int32_t> group(n);
    std::vector<QString> texts;
    const bool folded = column == MediaWorkingSet::ColName || column == MediaWorkingSet::ColAuthor;
    if (folded) {
        QHash<QString, int32_t> seen;
        for (size_t i = 0; i < n; ++i) {
            const QString& t = column == MediaWorkingSet::ColName ? at(i).media.Name() : at(i).media.Author();
            auto it = seen.constFind(t);
            if (it == seen.constEnd()) {
                it = seen.insert(t, int32_t(texts.size()));
                texts.push_back(t.toCaseFolded());
            }
            group[i] = *it;
        }
    } else {
        std::vector<std::pair<uint64_t, int32_t>> keyed(n);
        for (size_t i = 0; i < n; ++i) keyed[i] = {cellInputs(at(i), column), int32_t(i)};
        std::sort(keyed.begin(), keyed.end());
        for (size_t i = 0; i < n; ++i) {
            if (i == 0 || keyed[i].first != keyed[i - 1].first)
                texts.push_back(MediaWorkingSet::CellText(at(size_t(keyed[i].second)), column));
            group[size_t(keyed[i].second)] = int32_t(texts.size() - 1);
        }
    }
    std::vector<int32_t> byText(texts.size());
    std::iota(byText.begin(), byText.end(), 0);
    std::sort(byText.begin(), byText.end(),
              [&](int32_t a, int32_t b) { return texts[size_t(a)] < texts[size_t(b)]; });
    std::vector<int32_t> rank(texts.size());
    int32_t r = -1;
    for (size_t k = 0; k < byText.size(); ++k) {
        if (k == 0 || texts[size_t(byText[k - 1])] < texts[size_t(byText[k])]) ++r;
        rank[size_t(byText[k])] = r;
    }
    const int32_t ranks = r + 1;
    std::vector<int32_t> start(size_t(ranks) + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        const int32_t k = rank[size_t(group[i])];
        ++start[size_t(descending ? ranks - 1 - k : k) + 1];
    }
    for (int32_t k = 0; k < ranks; ++k) start[size_t(k) + 1] += start[size_t(k)];
    for (size_t i = 0; i < n; ++i) {
        const int32_t k = rank[size_t(group[i])];
        idx[size_t(start[size_t(descending ? ranks - 1 - k : k)]++)] = int32_t(i);
    }
    return idx;
}

}  // namespace reference

// A row told by everything it shows and holds (rows alike in all of it may change places
// without anyone seeing); the other cells follow from the items.
QString rowOf(const Entry& e) {
    return e.media.Name() + u'|' + e.media.Author() + u'|' + e.media.GetString(1) + u'|' +
           QString::number(e.cells.hits) + u'|' + QString::number(e.cells.same) + u'|' +
           QString::number(e.cells.comboReversed);
}

struct IssueScope {
    IssueScope() {
        model::ResetIssueTable();
        model::SetIssueList({2009069});
        model::setCurrentIssueIndex(0);
        model::IssueRecord& r = *model::CurrentRecord();
        std::mt19937 gen(5);
        std::uniform_real_distribution<float> share(0.05f, 0.7f);
        r.Probs.dim(14);
        r.Votes.dim(14);
        for (int m = 0; m < 14; ++m) {
            const float a = share(gen), b = share(gen) * (1 - a);
            r.Probs(0, m) = a;
            r.Probs(1, m) = b;
            r.Probs(2, m) = 1 - a - b;
            for (int k = 0; k < 3; ++k) r.Votes(k, m) = r.Probs(k, m);
        }
        r.Results.assign(14, 0);
    }
    ~IssueScope() { model::ResetIssueTable(); }
};

}  // namespace

TEST(WorkingSetSortOrder, EveryColumnBothWaysAsTheEarlierSort) {
    QLocale::setDefault(QLocale::c());
    IssueScope issue;
    MediaWorkingSet ws;
    ws.Yield = nullptr;
    std::mt19937 gen(154);
    const char* names[] = {"b", "B", "a", "体育", "Ab", "ab", "", "AB"};
    // Masks from a few patterns: many rows share a combination, a count or a bet number.
    std::vector<model::MaskItems> patterns(60);
    for (auto& p : patterns)
        for (auto& m : p) m = uint8_t(gen() % 100 < 70 ? 1u << (gen() % 3) : gen() % 8);
    const int n = 3000;
    for (int i = 0; i < n; ++i) {
        model::cQuarnelby q;
        q.setName(QString::fromUtf8(names[gen() % 8]) + QString::number(i % 3));
        q.setAuthor(QString::fromUtf8(names[gen() % 8]));
        model::MaskItems m = patterns[gen() % patterns.size()];
        if (i % 5 == 0)
            for (auto& x : m) x = uint8_t(gen() % 8);  // and some of every kind
        q.setMasks(m);
        ws.AddMedia(q);
    }
    ASSERT_GT(ws.Count(), n * 9 / 10);
    ws.AddSameColumn();
    std::vector<int16_t> same(size_t(ws.Count())), hits(size_t(ws.Count()));
    for (size_t i = 0; i < same.size(); ++i) {
        same[i] = int16_t(int(gen() % 16) - 1);
        hits[i] = int16_t(int(gen() % 16) - 1);
    }
    ASSERT_TRUE(ws.SetSameCells(same));
    ASSERT_TRUE(ws.SetHitsCells(hits));

    // Distinct two-decimal texts, for the record: the cells are not a handful of values.
    QSet<QString> degrees;
    for (size_t i = 0; i < size_t(ws.Count()); ++i)
        degrees.insert(MediaWorkingSet::CellText(ws.at0(i), MediaWorkingSet::ColDegree));
    EXPECT_GT(degrees.size(), 500);

    for (int round = 0; round < 2; ++round) {
        // The second round with every combination read from match 14 back.
        if (round == 1) ws.MediaSortByCombo(1, true);
        for (int column = 0; column < ws.VisibleColumnCount(); ++column)
            for (bool desc : {false, true}) {
                std::vector<QString> want;
                for (int32_t i : reference::order(ws, column, desc)) want.push_back(rowOf(ws.at0(size_t(i))));
                ws.SortRowsByColumn(column, desc);
                ASSERT_EQ(size_t(ws.Count()), want.size());
                for (size_t i = 0; i < want.size(); ++i)
                    ASSERT_EQ(rowOf(ws.at0(i)), want[i])
                        << "column " << column << (desc ? " descending" : " ascending") << ", row " << i;
            }
    }
}

}  // namespace test_workset_sort_order
