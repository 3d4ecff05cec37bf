// The filter run over a fixture working set: kills, counts, messages, the change mark,
// author ordering, the busy guard; restore afterwards.
#include <gtest/gtest.h>

#include <QLocale>

#include "support/RecordingMainServices.h"
#include "tools/mediafilter/FilterPanel.h"
#include "tools/mediafilter/MediaFilterRun.h"
#include "workset/MediaWorkingSet.h"

namespace test_filter_run {

using namespace mediafilter;

namespace {

// Builds one media from a string with one mask digit for each of the fourteen matches. A mask has
// one bit per allowed result, so 1 and 4 allow one result, 3 allows two and 7 allows three. The
// number of bets is the product of these counts. The string must have at least fourteen
// characters.
model::cQuarnelby mk(const QString& name, const QString& author, const char* digits) {
    model::MaskItems m{};
    for (int i = 0; i < 14; ++i) m[size_t(i)] = uint8_t(digits[i] - '0');
    model::cQuarnelby q;
    q.setName(name);
    q.setAuthor(author);
    q.setMasks(m);
    return q;
}

// Five media with their recorded main window services. The busy flag belongs to the fixture and is
// passed to the run by reference, so a test can preset it and see what the run leaves in it.
struct RunFixture {
    RecordingMainServices rec;
    MediaWorkingSet ws;
    bool busy = false;
    RunFixture() {
        // The expected messages contain numbers, so the locale is fixed to keep their format
        // independent of the machine.
        QLocale::setDefault(QLocale::c());
        ws.setServices(&rec);
        ws.Yield = nullptr;
        // Bets: 1, 4, 2, 8, 1 (7 fixture media: the last two killed below).
        ws.AddMedia(mk(QStringLiteral("m1"), QStringLiteral("乙"), "11111111111111"));
        // Two leading 3s give 2 x 2 = 4 bets. m2 is added before m4 by the same author, which
        // later shows that sorting keeps the order within an author.
        ws.AddMedia(mk(QStringLiteral("m2"), QStringLiteral("甲"), "33111111111111"));
        ws.AddMedia(mk(QStringLiteral("m3"), QStringLiteral("丙"), "31111111111111"));
        ws.AddMedia(mk(QStringLiteral("m4"), QStringLiteral("甲"), "33311111111111"));
        ws.AddMedia(mk(QStringLiteral("m5"), QStringLiteral("乙"), "44444444444444"));
    }
    // Takes the same path as the dialog: panel values become a filter, the author text becomes an
    // order, and both go into one run.
    FilterRunResult run(const FilterPanelValues& v, bool sort = false, const QString& authors = QString()) {
        WorkingSetTarget target(ws);
        int yields = 0;
        return RunMediaFilter(target, rec, BuildFilter(v), BuildAuthorOrder(sort, authors), busy,
                              [&] { ++yields; });
    }
    QStringList killedNames() const {
        QStringList out;
        // The working set counts its items from 1.
        for (int i = 1; i <= ws.Count(); ++i)
            if (ws.Item(i).Killed()) out << ws.Item(i).Name();
        return out;
    }
};

// The upper limit of 100 lies far above the largest fixture bet count of 8, so only the lower
// limit takes effect.
FilterPanelValues stakesAtLeast2() {
    FilterPanelValues v;
    v.chkStakes = true;
    v.stakes = QStringLiteral("2,100");
    return v;
}

}  // namespace

TEST(MediaFilterRun, KillsFailingMediaAndReportsCounts) {
    RunFixture f;
    // The mark is cleared after the fixture has added its media, so a mark found later was set by
    // the run.
    f.ws.setMediaListDirty(false);
    const FilterRunResult r = f.run(stakesAtLeast2());
    EXPECT_TRUE(r.ran);
    // m1 and m5 have one bet each. The media left have 4 + 2 + 8 = 14 bets, the sum shown in the
    // media text.
    EXPECT_EQ(r.killed, 2);
    EXPECT_EQ(f.killedNames(), (QStringList{QStringLiteral("m1"), QStringLiteral("m5")}));
    EXPECT_TRUE(f.ws.MediaListDirty());
    EXPECT_EQ(f.rec.panelText, QStringLiteral("媒体过滤完毕。滤掉媒体：2条。"));
    EXPECT_EQ(f.rec.mediaText, QStringLiteral("媒体：3条，14注"));
    EXPECT_TRUE(f.rec.calls.contains(QStringLiteral("StartProgress:5:1:媒体过滤")));
    // Progress ends at 5, the number of media examined, not the number killed.
    EXPECT_EQ(f.rec.progressValue, 5);

    // A second run with the same conditions kills nothing more; the change mark of the first
    // run stays set (a run that changes nothing does not clear it).
    const FilterRunResult again = f.run(stakesAtLeast2());
    // Media that are already dead are not counted again, so the result gives only the new kills of
    // this run.
    EXPECT_EQ(again.killed, 0);
    EXPECT_EQ(f.rec.panelText, QStringLiteral("媒体过滤完毕。滤掉媒体：0条。"));
    EXPECT_TRUE(f.ws.MediaListDirty());

    // Restore revives the two killed media.
    EXPECT_EQ(f.ws.MediaRestore(), 2);
    EXPECT_TRUE(f.killedNames().isEmpty());
}

TEST(MediaFilterRun, RunThatKillsNothingLeavesCleanSetClean) {
    RunFixture f;
    f.ws.setMediaListDirty(false);
    FilterPanelValues v;
    v.chkStakes = true;
    // The fixture's bet counts lie between 1 and 8, so all five media pass and the run has nothing
    // to mark as changed.
    v.stakes = QStringLiteral("1,100");
    EXPECT_EQ(f.run(v).killed, 0);
    EXPECT_FALSE(f.ws.MediaListDirty());
}

TEST(MediaFilterRun, NothingSetLeavesSetAlone) {
    RunFixture f;
    FilterPanelValues v;
    v.t310[0] = QStringLiteral("1,2");  // not ticked
    v.chk310[1] = true;
    v.t310[1] = QStringLiteral("1,2,3");  // does not parse
    // Sorting is requested, but a text of blanks gives an empty author order. With no usable
    // condition either, the run has nothing to do.
    const FilterRunResult r = f.run(v, true, QStringLiteral("   "));
    EXPECT_FALSE(r.ran);
    EXPECT_EQ(f.rec.panelText, QStringLiteral("未设置过滤条件，无法过滤。"));
    EXPECT_TRUE(f.killedNames().isEmpty());
    // The run returns before it starts the progress display, so nothing has to be reset.
    EXPECT_FALSE(f.rec.calls.join(' ').contains(QStringLiteral("StartProgress")));
}

// The patterns are checked before the first media is touched. A bad one ends the run with a
// message that names the field, so it can neither kill everything nor be silently ignored.
TEST(MediaFilterRun, PatternThatDoesNotCompileKillsNothingAndSaysWhich) {
    struct Case {
        bool media;
        const char* prefix;
    };
    // Both patterns get the same broken text, m(1 with its parenthesis left open. Only the message
    // prefix differs.
    for (const Case c :
         {Case{true, "媒体名称过滤条件有误，未过滤："}, Case{false, "作者过滤条件有误，未过滤："}}) {
        RunFixture f;
        f.ws.setMediaListDirty(false);
        FilterPanelValues v;
        (c.media ? v.chkMedia : v.chkAuthor) = true;
        (c.media ? v.media : v.author) = QStringLiteral("m(1");
        const FilterRunResult r = f.run(v);
        EXPECT_FALSE(r.ran);
        EXPECT_TRUE(f.killedNames().isEmpty());
        EXPECT_FALSE(f.ws.MediaListDirty());
        EXPECT_TRUE(f.rec.panelText.startsWith(QString::fromUtf8(c.prefix))) << f.rec.panelText.toStdString();
        EXPECT_GT(f.rec.panelText.size(), QString::fromUtf8(c.prefix).size());  // the reason follows
    }
}

TEST(MediaFilterRun, OrderingOnlyAndFilterWithOrdering) {
    RunFixture f;
    // Clears what the fixture setup left in the recorder.
    f.rec.mediaText.clear();
    FilterRunResult r = f.run(FilterPanelValues(), true, QStringLiteral("甲 丙"));
    EXPECT_TRUE(r.ran);
    EXPECT_EQ(r.killed, 0);
    EXPECT_EQ(f.rec.panelText, QStringLiteral("媒体排序完毕。"));
    // Five media with 1 + 4 + 2 + 8 + 1 = 16 bets: sorting changes neither number, so the media
    // text is not sent again.
    EXPECT_FALSE(f.rec.calls.contains(QStringLiteral("SetMediaText:") + FilterMediaText(5, 16)));
    EXPECT_FALSE(f.rec.calls.contains(QStringLiteral("StartProgress:5:1:媒体过滤")));
    QStringList names;
    for (int i = 1; i <= f.ws.Count(); ++i) names << f.ws.Item(i).Name();
    // The listed authors come first by rank, 甲 and then 丙. The unlisted 乙 follows at the end, and
    // media of the same author keep their earlier order.
    EXPECT_EQ(names, (QStringList{QStringLiteral("m2"), QStringLiteral("m4"), QStringLiteral("m3"),
                                  QStringLiteral("m1"), QStringLiteral("m5")}));
    // The sort adds the authors it meets to the program's order.
    EXPECT_EQ(AuthorOrder.value(QStringLiteral("乙")), 2);

    // The new author text replaces the previous order. 乙 was last a moment ago and now leads.
    r = f.run(stakesAtLeast2(), true, QStringLiteral("乙"));
    EXPECT_EQ(r.killed, 2);
    EXPECT_EQ(f.rec.panelText, QStringLiteral("媒体过滤并完毕。滤掉媒体：2条。"));
    EXPECT_EQ(f.ws.Item(1).Author(), QStringLiteral("乙"));
    EXPECT_TRUE(f.ws.Item(1).Killed());  // killed media are ordered with the rest
}

TEST(MediaFilterRun, BusyRunRefusesSecondStart) {
    RunFixture f;
    // Acts as a run that is already in progress.
    f.busy = true;
    const FilterRunResult r = f.run(stakesAtLeast2());
    // A refused start is reported separately from a run that found nothing to do, which has ran
    // false but is not refused.
    EXPECT_TRUE(r.refused);
    EXPECT_FALSE(r.ran);
    EXPECT_TRUE(f.killedNames().isEmpty());
    EXPECT_TRUE(f.busy);  // left to the run that holds it
    f.busy = false;
    f.run(stakesAtLeast2());
    // A run that did start releases the flag when it ends.
    EXPECT_FALSE(f.busy);
}

}  // namespace test_filter_run
