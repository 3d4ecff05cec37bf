// The author list of the hit-history window: typed names, refusals, the side file round trip,
// media lines, the working-set load and the empty list's file.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "formats/MediaLineParser.h"
#include "platform/text/TextFile.h"
#include "platform/ui/KeyedListModel.h"
#include "support/RecordingMainServices.h"
#include "support/WriteFaults.h"
#include "tools/hithistory/vostrid/AuthorList.h"
#include "tools/hithistory/vostrid/HistoryScan.h"
#include "workset/MediaWorkingSet.h"

namespace test_author_list {

using namespace hithistory;

// Exercises one AuthorList over a real KeyedListModel, from typed or loaded names through ticks
// and deletions to the saved text file. The list works on the model through a pointer, so the
// tests change rows through the list and read keys, texts and ticks back from the model. Files are
// written to a temporary folder that each test gets afresh. The last test fills the same list from
// a media working set, with a recording main window catching the messages.
class AuthorListTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs against a
    // folder that was not created.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString Path(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }
    QStringList Names() const { return model_.columnTexts(0); }

    QTemporaryDir dir_;
    ui::KeyedListModel model_;
    // Built from the address of model_, so it must stay declared after it: members are constructed
    // in declaration order and destroyed in reverse.
    AuthorList list_{&model_};
};

TEST_F(AuthorListTest, TypedNamesSplitAtSixSeparators) {
    // The leading and trailing spaces yield no empty names, and the result counts the names added.
    EXPECT_EQ(list_.AddTypedAuthors(QStringLiteral(" 甲、乙;丙|丁 戊，己 ")), 6);
    EXPECT_EQ(Names(), QStringList({"甲", "乙", "丙", "丁", "戊", "己"}));
    EXPECT_EQ(list_.CheckedAuthorCount(), 6);
    // 佚名 is refused as a name here just as in AddAuthorItem, and separators alone add nothing.
    EXPECT_EQ(list_.AddTypedAuthors(QStringLiteral("佚名")), 0);
    EXPECT_EQ(list_.AddTypedAuthors(QStringLiteral("、;|，")), 0);
    EXPECT_EQ(list_.AddTypedAuthors(QStringLiteral("乙")), 0);  // already listed
    EXPECT_EQ(list_.CheckedAuthorCount(), 6);
}

TEST_F(AuthorListTest, RefusalsAndNumericNames) {
    EXPECT_FALSE(list_.AddAuthorItem(QString(), true));
    EXPECT_FALSE(list_.AddAuthorItem(QStringLiteral("佚名"), true));
    EXPECT_TRUE(list_.AddAuthorItem(QStringLiteral("123"), false));
    EXPECT_FALSE(list_.AddAuthorItem(QStringLiteral("123"), true));  // unchecked or not
    // The row key carries a prefix that the shown text lacks, so key and column 0 are not
    // interchangeable for a numeric name.
    EXPECT_EQ(model_.row(0).key, QStringLiteral("N_^$^_123"));
    EXPECT_EQ(model_.text(0, 0), QStringLiteral("123"));
    // The refused second add asked for a tick; the existing row keeps its unticked state.
    EXPECT_EQ(list_.CheckedAuthorCount(), 0);
    // The tip takes its figures by position: index 6 gives the 4 issues, index 3 the lowest hit
    // count 7, index 4 the highest 12. The 9 and the 30 do not appear in it.
    const std::vector<int32_t> rec{9, 0, 0, 7, 12, 30, 4};
    EXPECT_TRUE(list_.AddAuthorItem(QStringLiteral("甲"), true, rec));
    EXPECT_EQ(list_.toolTip(1), QStringLiteral("参与期数=4 最低命中=7 最高命中=12"));
    // Click tips number rows from one, so row 1 shows №2; a row added without a record shows its
    // number alone.
    EXPECT_EQ(list_.ClickTip(1), QStringLiteral("№2：参与期数=4 最低命中=7 最高命中=12"));
    EXPECT_EQ(list_.ClickTip(0), QStringLiteral("№1"));
}

TEST_F(AuthorListTest, SaveAndLoadAreByteExact) {
    list_.AddAuthorItem(QStringLiteral("甲"), true);
    list_.AddAuthorItem(QStringLiteral("乙"), false);
    const QString path = Path(QStringLiteral("QuarnelbyCenter.Author.txt"));
    EXPECT_EQ(list_.SaveAuthorList(path), 2);
    // A ticked author is the bare name and an unticked one adds TAB and 0; the last line ends in
    // CR LF too. Comparing bytes also pins the GBK encoding.
    EXPECT_EQ(text::readBytes(path), text::toGbk(QStringLiteral("甲\r\n乙\t0\r\n")));

    // A second model and list make sure that names and ticks come from the file.
    ui::KeyedListModel other;
    AuthorList back(&other);
    EXPECT_EQ(back.LoadAuthorList(path), 2);
    EXPECT_EQ(other.columnTexts(0), QStringList({"甲", "乙"}));
    EXPECT_TRUE(other.isChecked(0));
    EXPECT_FALSE(other.isChecked(1));
    EXPECT_EQ(back.CheckedAuthorCount(), 1);
}

// Writing hands the message loop a turn at items 1, 33, 65, ...; the file holds the list as
// it stood when the save began, whatever a turn does to the list meanwhile.
TEST_F(AuthorListTest, SavingYieldsEvery32ItemsAndWritesTheListAsItStood) {
    // Built alongside the list, because the first turn empties the list and nothing could be
    // compared afterwards.
    QString expected;
    for (int i = 1; i <= 70; ++i) {
        const QString name = QStringLiteral("作者%1").arg(i);
        list_.AddAuthorItem(name, i % 2 == 1);
        expected += name + (i % 2 == 1 ? QStringLiteral("\r\n") : QStringLiteral("\t0\r\n"));
    }
    const QString path = Path(QStringLiteral("QuarnelbyCenter.Author.txt"));
    int turns = 0;
    EXPECT_EQ(list_.SaveAuthorList(path, nullptr, nullptr,
                                   [&] {
                                       ++turns;
                                       list_.Clear();
                                   }),
              70);
    // With 70 items the turns fall at 1, 33 and 65; the next would need item 97. The list is
    // already empty after the first, yet all 70 names are written.
    EXPECT_EQ(turns, 3);
    EXPECT_EQ(text::readBytes(path), text::toGbk(expected));
}

TEST_F(AuthorListTest, LoadReadsAuthorLinesAndMediaLines) {
    const QString path = Path(QStringLiteral("a.txt"));
    // Five lines give three authors: the blank line and the media line of 佚名 are skipped, and the
    // second field of the other media line is its author.
    ASSERT_TRUE(text::writeTextAtomic(
        path, QStringLiteral("丙\t1\r\n\r\n报\t丁(保满)\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n"
                             "报\t佚名\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n戊\r\n")));
    EXPECT_EQ(list_.LoadAuthorList(path), 3);
    // Loading from a file keeps the (保满) mark in the name, whereas the working-set load strips it.
    EXPECT_EQ(Names(), QStringList({"丙", "丁(保满)", "戊"}));
    EXPECT_FALSE(model_.isChecked(0));  // name TAB "1" is unchecked too
    EXPECT_TRUE(model_.isChecked(1));
    // A missing file counts as no authors, not as a failure.
    EXPECT_EQ(list_.LoadAuthorList(Path(QStringLiteral("missing.txt"))), 0);
}

TEST_F(AuthorListTest, DeleteClearAndTheEmptyListDeletesTheFile) {
    list_.AddAuthorItem(QStringLiteral("甲"), false);
    list_.AddAuthorItem(QStringLiteral("乙"), true);
    list_.AddAuthorItem(QStringLiteral("丙"), false);
    // The unticked rows lie on both sides of the ticked one, so removing the first shifts the rows
    // still to be examined.
    list_.DeleteUnchecked();
    EXPECT_EQ(Names(), QStringList({"乙"}));
    const QString path = Path(QStringLiteral("QuarnelbyCenter.Author.txt"));
    ASSERT_EQ(list_.SaveAuthorList(path), 1);
    list_.Clear();
    EXPECT_EQ(list_.CheckedAuthorCount(), 0);
    // Saving an empty list returns 0 and removes the earlier file, so a later load cannot bring
    // the old names back.
    EXPECT_EQ(list_.SaveAuthorList(path), 0);
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(AuthorListTest, FailedWriteIsReportedAndKeepsTheFile) {
    list_.AddAuthorItem(QStringLiteral("甲"), true);
    const QString path = Path(QStringLiteral("QuarnelbyCenter.Author.txt"));
    ASSERT_TRUE(text::writeTextAtomic(path, QStringLiteral("旧\r\n")));
    // Set after the old text is written, since that write goes through the same text writer and
    // would fail as well.
    testing_support::WriteFaultScope fault(text::WriteStage::HalfData);
    // A failed write gives -1, which callers can tell from the 0 of an empty list.
    EXPECT_EQ(list_.SaveAuthorList(path), -1);
    EXPECT_EQ(text::readText(path), QStringLiteral("旧\r\n"));
}

TEST_F(AuthorListTest, CollectCheckedFollowsTheListOrder) {
    list_.AddAuthorItem(QStringLiteral("乙"), true);
    list_.AddAuthorItem(QStringLiteral("甲"), false);
    list_.AddAuthorItem(QStringLiteral("丙"), true);
    EXPECT_EQ(list_.CollectCheckedAuthors(), QStringList({"乙", "丙"}));
    // The tick is set directly on the model, bypassing the list, and the count must still include
    // it.
    model_.setChecked(1, true);
    EXPECT_EQ(list_.CheckedAuthorCount(), 3);
}

TEST_F(AuthorListTest, WorkingSetLoadTakesTheGameAndStripsTheMark) {
    RecordingMainServices main;
    const auto noLoad = [](const QString&, bool) {};
    // The folder does not exist, so the load stops with -1 before any working set is needed.
    EXPECT_EQ(LoadAuthorsFromWorkingSet(list_, Path(QStringLiteral("none")), 14, &main, noLoad), -1);
    EXPECT_EQ(main.panelText, QStringLiteral("尚未指定媒体文件夹。"));

    MediaWorkingSet set;
    main.workingSet = &set;
    bool autoLoaded = false;
    // The folder exists but the set is empty, so the loader callback is tried first; it adds
    // nothing here and the result is still -1.
    EXPECT_EQ(LoadAuthorsFromWorkingSet(list_, dir_.path(), 9, &main,
                                        [&](const QString& root, bool anyNine) {
                                            // The temporary path has no trailing slash, so the
                                            // load must append one; game 9 arrives as anyNine
                                            // true.
                                            autoLoaded = anyNine && root.endsWith(QLatin1Char('/'));
                                        }),
              -1);
    EXPECT_TRUE(autoLoaded);
    EXPECT_EQ(main.panelText, QStringLiteral("尚未采集或导入当期媒体数据，无法加载媒体名称。"));

    // The first and third lines pick nine matches and leave five as #, the second picks all
    // fourteen. Asking for game 9 therefore takes 甲 and 丙 and passes over 乙.
    set.AddMedia(formats::ParseMediaTextLine(QStringLiteral("甲(保满)=3-1-0-3-1-0-3-1-0-#-#-#-#-#")));
    set.AddMedia(formats::ParseMediaTextLine(QStringLiteral("报\t乙\t3-1-0-3-1-0-3-1-0-3-1-0-3-1")));
    set.AddMedia(formats::ParseMediaTextLine(QStringLiteral("丙=3-1-0-3-1-0-3-1-0-#-#-#-#-#")));
    EXPECT_EQ(LoadAuthorsFromWorkingSet(list_, dir_.path(), 9, &main, noLoad), 2);
    EXPECT_EQ(Names(), QStringList({"甲", "丙"}));
    EXPECT_EQ(main.panelText, QStringLiteral("加载媒体作者名称：2条。"));
}

}  // namespace test_author_list
