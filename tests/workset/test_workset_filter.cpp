// Condition-list filtering of the working set: conditions, the sort expression, the kept
// run (a centred one among them) and the empty outcomes.
#include <gtest/gtest.h>

#include <QLocale>
#include <memory>

#include "filter/cFilterA.h"
#include "filter/cFilterList.h"
#include "support/RecordingMainServices.h"
#include "workset/MediaWorkingSet.h"

namespace test_workset_filter {

namespace {

// Runs filter lists over a small working set and checks which media survive, in what order, and
// which texts reach the recording services. Filtering changes the set in place, so each scenario
// builds a new fixture. Media are named after their bet counts, so one list of names shows both
// selection and order. The arithmetic that cuts the kept run is also tested alone, without a set.
struct FilterFixture {
    // Must stay declared before ws: members are destroyed in reverse order, and ws is given a
    // pointer to this recorder.
    RecordingMainServices rec;
    MediaWorkingSet ws;
    FilterFixture() {
        QLocale::setDefault(QLocale::c());
        ws.setServices(&rec);
        ws.Yield = nullptr;
        // Bet counts 4, 1, 6, 2, 3 under the names "4", "1", ...
        for (const char* m :
             {"33111111111111", "11111111111111", "37111111111111", "31111111111111", "71111111111111"}) {
            model::cQuarnelby q;
            model::MaskItems items{};
            // Each digit is a three-bit mask, and the bits set per match multiply into the bet
            // count: "37" followed by ones gives 2 * 3 = 6.
            for (int i = 0; i < 14; ++i) items[size_t(i)] = uint8_t(m[i] - '0');
            q.setMasks(items);
            q.setName(QString::number(q.Amount()));
            ws.AddMedia(q);
        }
    }
    QStringList names() const {
        QStringList out;
        for (int i = 1; i <= ws.Count(); ++i) out << ws.Item(i).Name();
        return out;
    }
};

void addCondition(filter::cFilterList& list, const QString& line) {
    auto c = std::make_shared<filter::cFilterA>();
    c->setSource(line);
    list.Add(c);
}

}  // namespace

TEST(WorkingSetFilter, CentredAndPlainRuns) {
    // S is the number of rows, F a 1-based start, L the wanted length; first is 0-based. F of zero
    // or less centres the run, rounding down: 10 rows, length 5 gives (10 - 5) / 2 = 2. A length
    // of 0 keeps everything, and a run past the end is clipped: start 8, length 5 leaves 3.
    struct Case {
        int S, F, L, first, length;
    } cases[] = {
        {10, 0, 3, 3, 3},  {10, 0, 4, 3, 4}, {10, 0, 5, 2, 5}, {10, 0, 10, 0, 10}, {10, 0, 12, 0, 10},
        {10, 3, 0, 0, 10}, {10, 1, 4, 0, 4}, {10, 8, 5, 7, 3}, {10, 11, 2, 10, 0}, {10, -4, 2, 4, 2},
    };
    for (const Case& c : cases) {
        const auto run = MediaWorkingSet::FilterRun(c.S, c.F, c.L);
        EXPECT_EQ(run.first, c.first) << c.S << " " << c.F << " " << c.L;
        EXPECT_EQ(run.second, c.length) << c.S << " " << c.F << " " << c.L;
    }
}

TEST(WorkingSetFilter, SortExpressionAndRun) {
    {
        FilterFixture f;
        filter::cFilterList list;
        list.setSortExpesss(QStringLiteral("[注数]=0,5000000"));
        list.setSelectFrom(1);
        list.setSelectSize(3);
        ASSERT_TRUE(f.ws.MediaFilterA(list));
        EXPECT_EQ(f.names(), (QStringList{"1", "2", "3"}));
        EXPECT_EQ(f.rec.panelText, QStringLiteral("媒体过滤/选取完毕。"));
        EXPECT_EQ(f.rec.mediaText, QStringLiteral("媒体：3条，6注"));
    }
    {
        FilterFixture f;
        filter::cFilterList list;
        list.setSortExpesss(QStringLiteral("[注数]=0,5000000"));
        // Reverses the sort to 6, 4, 3, 2, 1 before the run is cut, so the first two are the
        // largest.
        list.setDirect(1);
        list.setSelectFrom(1);
        list.setSelectSize(2);
        f.ws.MediaFilterA(list);
        EXPECT_EQ(f.names(), (QStringList{"6", "4"}));
    }
    {
        FilterFixture f;  // a text value: no sorting, the run is cut from the list order
        filter::cFilterList list;
        list.setSortExpesss(QStringLiteral("[名称]=.*"));
        // Start 0 centres the run: (5 - 3) / 2 = 1 skips "4" and keeps the next three.
        list.setSelectFrom(0);
        list.setSelectSize(3);
        f.ws.MediaFilterA(list);
        EXPECT_EQ(f.names(), (QStringList{"1", "6", "2"}));
    }
}

TEST(WorkingSetFilter, ConditionsKilledMediaAndEmptyOutcomes) {
    {
        FilterFixture f;
        f.ws.MediaOnlyGames(13);  // kills every media: all are 14-match media
        f.ws.MediaRestore();
        f.ws.SelectMediaByGames({0});  // kills all again
        filter::cFilterList list;
        // Both bounds are inclusive, and killed media are tested too: three rows stay listed but
        // still killed, hence a MediaCount of 0.
        addCondition(list, QStringLiteral("[注数]=2,4"));
        f.ws.MediaFilterA(list);
        EXPECT_EQ(f.names(), (QStringList{"4", "2", "3"}));
        EXPECT_TRUE(f.ws.Item(1).Killed());
        EXPECT_EQ(f.ws.MediaCount(), 0);
        EXPECT_EQ(f.rec.mediaText, QStringLiteral("媒体：0条，0注"));
    }
    {
        FilterFixture f;
        filter::cFilterList list;
        addCondition(list, QStringLiteral("[注数]=1000,2000"));
        f.ws.MediaFilterA(list);
        EXPECT_EQ(f.ws.Count(), 0);
        EXPECT_EQ(f.rec.panelText, QStringLiteral("媒体过滤完毕，没有符合条件的媒体。"));
        EXPECT_EQ(f.rec.mediaText, QStringLiteral("媒体：0条，0注"));
    }
    {
        FilterFixture f;  // a start beyond the survivors empties the set
        filter::cFilterList list;
        addCondition(list, QStringLiteral("[注数]=1,100"));
        // All five media meet the condition, so the emptiness comes from the run and the ordinary
        // completion text is expected, not the no-match one.
        list.setSelectFrom(9);
        list.setSelectSize(2);
        f.ws.MediaFilterA(list);
        EXPECT_EQ(f.ws.Count(), 0);
        EXPECT_EQ(f.rec.panelText, QStringLiteral("媒体过滤/选取完毕。"));
        EXPECT_EQ(f.rec.mediaText, QStringLiteral("媒体：0条，0注"));
    }
}

}  // namespace test_workset_filter
