// The media list of the media hit statistics window: import with its labels, the check
// against the main window's result, the deletes, the class files and switches, and the
// pop-up menu.
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeView>

#include "OmbrastFixture.h"
#include "formats/MediaLineParser.h"
#include "model/cQuarnelby.h"
#include "platform/settings/Settings.h"
#include "platform/ui/KeyedListModel.h"
#include "support/ScriptedDialogService.h"
#include "tools/hithistory/ombrast/ClassFileEditor.h"
#include "tools/hithistory/ombrast/OmbrastClassTables.h"
#include "tools/hithistory/ombrast/OmbrastMediaList.h"
#include "tools/hithistory/ombrast/OmbrastRangeTexts.h"
#include "tools/hithistory/ombrast/frmOmbrast.h"
#include "tools/kit/RunScope.h"

namespace test_ombrast_media {

using namespace ombrast;

// Fourteen results in dash form. The compact strings below are matched with it place by place:
// kTwelve ends in 0, 3 where the result has 3, 1, so it misses the last two and hits 12.
const QString kResult = QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1");
// Items that hit the result above 14 times, and 12 times.
const QString kAll = QStringLiteral("31031031031031");
const QString kTwelve = QStringLiteral("31031031031003");

// The range is the fourth field and the one the tests vary; the fields after it are fixed. The
// text ends with CR LF, so a caller that needs a last line without a line end has to trim it.
QString superLine(const QString& author, const QString& compact, const QString& range) {
    return QStringLiteral("Y|") + author + QLatin1Char('|') + compact + QLatin1Char('|') + range +
           QStringLiteral("|0-14|保留\r\n");
}

// `n` media of which the first `errors` miss their range.
QString mediaFile(int n, int errors) {
    QString t;
    // Each medium hits 14 times. "0-13" therefore misses by one, while "8-14" holds because its
    // upper bound belongs to the range.
    for (int i = 0; i < n; ++i)
        t += superLine(QStringLiteral("作者%1").arg(i), kAll,
                       i < errors ? QStringLiteral("0-13") : QStringLiteral("8-14"));
    return t;
}

// Tests OmbrastMediaList directly on a bare model, and the window around it through main_ and the
// scripted dialogs. One drawn issue, 2010001, is written and listed before each test.
class OmbrastMediaTest : public ombrast_fixture::OmbrastDataTest {
protected:
    void SetUp() override {
        OmbrastDataTest::SetUp();
        writeIssue(2010001);
        listIssues({2010001});
        // A class file left by an earlier run would change the tables, and some tests rely on
        // there being none.
        QFile::remove(BetCountClassFile());
        QFile::remove(ExpectClassFile());
        // A window that was closed with a switch turned leaves the caption in the settings.
        // Without this, the tests could not count on √, √ and × at the start.
        for (const char* k : {"X_cmdMediaClass1", "X_cmdExpectClass1", "X_cmdFilter"})
            settings::DeleteSetting(QString::fromLatin1(k));
        // No window sets up this model, so the test has to supply the columns before list_ adds
        // rows.
        model_.setHeaders(MediaHeaders());
    }
    void TearDown() override {
        QFile::remove(BetCountClassFile());
        QFile::remove(ExpectClassFile());
        // Both callbacks are static members of the window class and outlive the test. The lambdas
        // set below capture local variables by reference, so they must be gone before another test
        // opens a window.
        frmOmbrast::SetClassFileEditor({});
        frmOmbrast::SetFilterSettingDialog({});
        OmbrastDataTest::TearDown();
    }
    // Writes a test file into the data folder and returns its path. EXPECT is used because ASSERT
    // contains a plain return, which does not compile in a function that returns a value.
    QString file(const QString& name, const QString& text) {
        const QString p = data_.path() + QLatin1Char('/') + name;
        EXPECT_TRUE(text::writeTextAtomic(p, text));
        return p;
    }
    QStringList column(int c) const { return model_.columnTexts(c); }

    ui::KeyedListModel model_;
    // Has to stay below model_: members are constructed in the order of their declaration, and
    // this one is built on the model.
    OmbrastMediaList list_{model_};
    // A default reporter for the calls made on the list without a window.
    kit::Reporter none_;
    ui::ScriptedDialogService dialogs_;
};

TEST_F(OmbrastMediaTest, ImportRowsMarksAndLabels) {
    const auto result = model::DashStr2Stake(kResult);
    // A plain line and a super-media line of 8-11 that hits 12; the last line has no line end.
    const QString f = file(QStringLiteral("a.txt"),
                           QStringLiteral("晨报\t老周\t3-1-0-3-1-0-3-1-0-3-1-0-3-31\r\n\r\n") +
                               superLine(QStringLiteral("星湖"), kTwelve, QStringLiteral("8-11")) +
                               QStringLiteral("不是媒体\r\n") +
                               superLine(QStringLiteral("末行"), kAll, QStringLiteral("0-14")).trimmed());
    ASSERT_TRUE(list_.ImportMediaFile(f, result, none_));
    // Two of the five lines become rows. The blank line, the text that is no medium and the last
    // line, which has no line end, add nothing.
    ASSERT_EQ(model_.count(), 2);
    // The third cell is the number of bets, padded to seven places. Only the last match has two
    // choices, "31", which makes 2.
    EXPECT_EQ(model_.row(0).texts.mid(0, 3),
              (QStringList{QStringLiteral("晨报"), QStringLiteral("老周"), QStringLiteral("      2")}));
    // The plain line carries no range and gets the full one, 0-14.
    EXPECT_EQ(column(ColRange), (QStringList{QStringLiteral("0-14"), QStringLiteral("8-11")}));
    EXPECT_EQ(column(ColHits), (QStringList{QStringLiteral("14"), QStringLiteral("12")}));
    // With 12 hits the range 8-11 is missed by one.
    EXPECT_EQ(column(ColMark), (QStringList{QStringLiteral("√"), QStringLiteral("×")}));
    EXPECT_EQ(column(ColIssues), (QStringList{QString(), QString()}));
    EXPECT_EQ(list_.tag(0), QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-31"));
    // One miss in two media gives "1；50.0%". The import judges the plain range only, so the two
    // labels of the 高级 columns stay empty.
    EXPECT_EQ(list_.labels.total, QStringLiteral("2"));
    EXPECT_EQ(list_.labels.fault, QStringLiteral("1；50.0%"));
    EXPECT_EQ(list_.labels.total1, QString());
    EXPECT_EQ(list_.labels.fault1, QString());

    // Without a result: 实中 and 正误 stay empty, the count keeps its number.
    ASSERT_TRUE(list_.ImportMediaFile(f, std::nullopt, none_));
    EXPECT_EQ(model_.text(3, ColHits), QString());
    EXPECT_EQ(model_.text(3, ColMark), QString());
    EXPECT_EQ(list_.labels.fault, QStringLiteral("1；25.0%"));
    // A missing file and an empty one both return false and leave the four rows as they were.
    EXPECT_FALSE(list_.ImportMediaFile(data_.path() + QStringLiteral("/无.txt"), result, none_));
    EXPECT_FALSE(list_.ImportMediaFile(file(QStringLiteral("空.txt"), QString()), result, none_));
    EXPECT_EQ(model_.count(), 4);
}

TEST_F(OmbrastMediaTest, ErrorCountsAddUpOverImports) {
    const auto result = model::DashStr2Stake(kResult);
    ASSERT_TRUE(list_.ImportMediaFile(file(QStringLiteral("24.txt"), mediaFile(24, 3)), result, none_));
    EXPECT_EQ(list_.labels.total, QStringLiteral("24"));
    EXPECT_EQ(list_.labels.fault, QStringLiteral("3；12.5%"));
    // The errors of this file are added to those already counted: 3 and 1 make 4, which is 10.0%
    // of 40 media.
    ASSERT_TRUE(list_.ImportMediaFile(file(QStringLiteral("16.txt"), mediaFile(16, 1)), result, none_));
    EXPECT_EQ(list_.labels.total, QStringLiteral("40"));
    EXPECT_EQ(list_.labels.fault, QStringLiteral("4；10.0%"));
    // LF line ends count as line ends.
    QString lf = mediaFile(2, 0);
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ASSERT_TRUE(list_.ImportMediaFile(file(QStringLiteral("lf.txt"), lf), result, none_));
    EXPECT_EQ(list_.labels.total, QStringLiteral("42"));
}

TEST_F(OmbrastMediaTest, RangeCells) {
    struct Case {
        const char* text;
        bool ok;
        int32_t lo, hi;
    };
    // Stricter than the reader for the hits box: a cell must hold both bounds, so "11" alone
    // fails. Halves go to the even number, which makes "8.5-10.5" 8 to 10. A cell that fails
    // leaves the preset 7 in both outputs.
    const Case cases[] = {{"8-11", true, 8, 11},  {"11", false, 7, 7},       {"", false, 7, 7},
                          {"8--11", false, 7, 7}, {"8.5-10.5", true, 8, 10}, {"a-3", false, 7, 7}};
    for (const Case& k : cases) {
        int32_t lo = 7, hi = 7;
        EXPECT_EQ(ParseRangeCell(QString::fromUtf8(k.text), lo, hi), k.ok) << k.text;
        EXPECT_EQ(lo, k.lo) << k.text;
        EXPECT_EQ(hi, k.hi) << k.text;
    }
}

TEST_F(OmbrastMediaTest, CheckJudgesEveryRowByItsMediaText) {
    // 16 rows: the media text before "  [" counts; bounds are inside.
    for (int i = 0; i < 16; ++i) {
        // Created with all columns as empty strings, because the lines below assign by column
        // index.
        QStringList cells(kMediaColumns);
        // With 14 hits, "8-13" misses by one, while "14-14" holds because both bounds count as
        // inside.
        cells[ColRange] =
            i == 0 ? QStringLiteral("8-13") : (i == 1 ? QStringLiteral("14-14") : QStringLiteral("0-14"));
        cells[ColAdvRange] = i == 1 ? QStringLiteral("9-12") : QString();
        cells[ColAdvMark] = i == 2 ? QStringLiteral("√") : QString();
        if (i == 3) cells[ColRange] = QStringLiteral("x");   // unreadable: no mark
        if (i == 4) cells[ColMark] = QStringLiteral("old");  // replaced
        // Row 5 has only three results in its media text. It cannot be compared with the fourteen,
        // gets -1 as its hits and so falls outside 0-14.
        const QString tag = i == 5 ? QStringLiteral("3-1-0")
                                   : QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1  [8-11][9-12]→[8-12]");
        list_.appendRow(cells, tag);
    }
    // Set by hand because it is the divisor for the 高级 share: row 1 is the one such row and
    // misses, which gives 100.0%.
    list_.labels.total1 = QStringLiteral("1");
    list_.MediaCheck(*model::DashStr2Stake(kResult), none_);
    EXPECT_EQ(model_.text(0, ColHits), QStringLiteral("14"));
    EXPECT_EQ(model_.text(0, ColMark), QStringLiteral("×"));
    EXPECT_EQ(model_.text(1, ColMark), QStringLiteral("√"));
    EXPECT_EQ(model_.text(1, ColAdvMark), QStringLiteral("×"));
    EXPECT_EQ(model_.text(2, ColAdvMark), QStringLiteral("√"));  // no 高级匹配: untouched
    EXPECT_EQ(model_.text(3, ColMark), QString());
    EXPECT_EQ(model_.text(4, ColMark), QStringLiteral("√"));
    EXPECT_EQ(model_.text(5, ColHits), QStringLiteral("-1"));
    EXPECT_EQ(model_.text(5, ColMark), QStringLiteral("×"));
    // Rows 0 and 5 miss, 2 of 16. Row 3 has no mark and is no error, but it still counts among the
    // 16.
    EXPECT_EQ(list_.labels.fault, QStringLiteral("2；12.5%"));
    EXPECT_EQ(list_.labels.fault1, QStringLiteral("1；100.0%"));
    // No misses: "0" without a share; an empty 高级 label stays empty.
    model_.setText(0, ColRange, QStringLiteral("0-14"));
    // Without a range the row is no longer judged, and its "×" from the first check must not be
    // counted again.
    model_.setText(5, ColRange, QString());
    // Row 1 still misses its 高级 range. The label stays empty all the same, because an empty total1
    // means there is no 高级 count to show.
    list_.labels.total1.clear();
    list_.labels.fault1.clear();
    list_.MediaCheck(*model::DashStr2Stake(kResult), none_);
    EXPECT_EQ(list_.labels.fault, QStringLiteral("0"));
    EXPECT_EQ(list_.labels.fault1, QString());
}

TEST_F(OmbrastMediaTest, DeletesRecountTheLabels) {
    // Four rows with different marks: row 0 misses its range, row 1 misses both ranges, row 2 has
    // no 高级 range and no miss, row 3 has both ranges and meets them.
    for (int i = 0; i < 4; ++i) {
        QStringList cells(kMediaColumns);
        cells[ColRange] = QStringLiteral("0-14");
        cells[ColMark] = i < 2 ? QStringLiteral("×") : QStringLiteral("√");
        cells[ColAdvRange] = i % 2 ? QStringLiteral("8-11") : QString();
        cells[ColAdvMark] = i == 1 ? QStringLiteral("×") : (i == 3 ? QStringLiteral("√") : QString());
        list_.appendRow(cells, QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1"));
    }
    // Brought in line with the four rows by hand: two errors in four media, and one error in the
    // two rows that have a 高级 range.
    list_.labels = {QStringLiteral("4"), QStringLiteral("2；50.0%"), QStringLiteral("2"),
                    QStringLiteral("1；50.0%")};
    EXPECT_EQ(list_.AdvancedCount(), 2);
    // Row 0 has no 高级 range, so only the plain labels move: one error is left in three media,
    // 33.3%.
    EXPECT_EQ(list_.DeleteRows({0}), 1);
    EXPECT_EQ(list_.labels.total, QStringLiteral("3"));
    EXPECT_EQ(list_.labels.fault, QStringLiteral("1；33.3%"));
    EXPECT_EQ(list_.labels.total1, QStringLiteral("2"));
    EXPECT_EQ(list_.labels.fault1, QStringLiteral("1；50.0%"));
    EXPECT_EQ(list_.DeleteRows({0}), 1);  // the row with both marks "×"
    EXPECT_EQ(list_.labels.fault, QStringLiteral("0"));
    EXPECT_EQ(list_.labels.total1, QStringLiteral("1"));
    EXPECT_EQ(list_.labels.fault1, QStringLiteral("0"));
    // The higher index comes first, so taking out row 1 does not shift row 0.
    EXPECT_EQ(list_.DeleteRows({1, 0}), 2);
    EXPECT_EQ(list_.labels.total, QStringLiteral("0"));
    EXPECT_EQ(list_.labels.fault, QStringLiteral("0"));
    EXPECT_EQ(list_.labels.total1, QStringLiteral("0"));
    EXPECT_EQ(list_.AdvancedCount(), 0);
    // The list is empty by now, and a clear that has nothing to do returns false.
    EXPECT_FALSE(list_.ClearAll());
}

TEST_F(OmbrastMediaTest, ClassFilesAndTables) {
    struct Case {
        QString text;
        std::vector<std::pair<int32_t, int32_t>> classes;
    };
    // Each readable line gives one pair, with dash or comma, and "5,1" is put in order. The third
    // text is skipped line by line down to "7-8", which counts although no line end follows it.
    // "10.5-20.5" becomes 10 to 20, since halves go to the even number.
    const Case cases[] = {
        {QStringLiteral("1-96\r\n97,576\r\n577-4782969\r\n"), {{1, 96}, {97, 576}, {577, 4782969}}},
        {QStringLiteral("5,1"), {{1, 5}}},
        {QStringLiteral("1-2-3\r\na-5\r\n12\r\n-1,5\r\n\r\n//x\r\n7-8"), {{7, 8}}},
        {QStringLiteral("1-96\n97-576\n"), {{1, 96}, {97, 576}}},  // LF alone
        {QStringLiteral("10.5-20.5"), {{10, 20}}},
    };
    for (const Case& k : cases) EXPECT_EQ(String2RangeLng(k.text), k.classes) << k.text.toStdString();
    // The reader for expectation classes keeps the fractions and, like the other one, swaps bounds
    // in the wrong order.
    const auto sng = String2RangeSng(QStringLiteral("10-8.5\r\n0.85-1.2"));
    ASSERT_EQ(sng.size(), 2u);
    EXPECT_FLOAT_EQ(sng[0].first, 8.5f);
    EXPECT_FLOAT_EQ(sng[0].second, 10.0f);
    EXPECT_FLOAT_EQ(sng[1].first, 0.85f);

    // The tables are shared state and may hold what an earlier test loaded. When both are empty,
    // the text is just the two line ends that stand between them.
    ClearClassTables();
    EXPECT_EQ(ClassTablesText(), QStringLiteral("\r\n\r\n"));
    ASSERT_TRUE(text::writeTextAtomic(BetCountClassFile(), QStringLiteral("1-96\n97-576\n")));
    // The file exists but holds no readable class, so the table falls back to a single class, 0 to
    // 999999.
    ASSERT_TRUE(text::writeTextAtomic(ExpectClassFile(), QStringLiteral("x\r\n")));
    LoadClassTables(true, true);
    EXPECT_EQ(ClassTablesText(), QStringLiteral("1 - 96\r\n97 - 576\r\n\r\n\r\n0 - 999999\r\n"));
    // With the first switch off, the bet count file is not used even though it is there, and one
    // class covers 0 to 4782969.
    LoadClassTables(false, true);
    EXPECT_EQ(ClassTablesText(), QStringLiteral("0 - 4782969\r\n\r\n\r\n0 - 999999\r\n"));
    ASSERT_TRUE(text::writeTextAtomic(ExpectClassFile(), QStringLiteral("0-8.5\r\n8.5-99\r\n")));
    LoadClassTables(true, true);
    EXPECT_EQ(ClassTablesText(), QStringLiteral("1 - 96\r\n97 - 576\r\n\r\n\r\n0 - 8.5\r\n8.5 - 99\r\n"));
}

// The class codes follow the tables that the window loads.
TEST_F(OmbrastMediaTest, XClassFollowsTheLoadedTables) {
    ASSERT_TRUE(text::writeTextAtomic(BetCountClassFile(), QStringLiteral("1-96\r\n97-576\r\n")));
    // The number of bets is the product of the choices: five doubles and one triple give
    // 2*2*2*2*2*3 = 96, and seven doubles in the next line give 128. So the first sits on the
    // upper bound of class 1-96 and the second falls into 97-576.
    const model::cQuarnelby m96 =
        formats::ParseMediaTextLine(QStringLiteral("a\tb\t31-31-31-31-31-310-3-3-3-3-3-3-3-3"));
    const model::cQuarnelby m128 =
        formats::ParseMediaTextLine(QStringLiteral("a\tb\t31-31-31-31-31-31-31-3-3-3-3-3-3-3"));
    ASSERT_EQ(m96.Amount(), 96);
    ASSERT_EQ(m128.Amount(), 128);
    frmOmbrast w(&main_);
    EXPECT_TRUE(model::AmountClassTable.empty());  // emptied when the window opens
    // The classes count only once the tables are loaded. 96 then gives 10001 and 128 gives 20001,
    // so the leading digit follows the bet count class.
    w.LoadClassTables();
    const int32_t at = model::CurrentIssueIndex();
    EXPECT_EQ(m96.XClass(at), 10001);
    EXPECT_EQ(m128.XClass(at), 20001);
    w.cmdMediaClass_MouseUp(1);
    EXPECT_EQ(w.cmdMediaClass->text(), QStringLiteral("注数×"));
    // Loaded again after the switch was turned off: one class now covers all bet counts, and both
    // media get the same code.
    w.LoadClassTables();
    EXPECT_EQ(m96.XClass(at), 10001);
    EXPECT_EQ(m128.XClass(at), 10001);
    w.close();
}

TEST_F(OmbrastMediaTest, SwitchesEditorAndExitBox) {
    QStringList edited;
    // The callbacks only note the call. A real editor or dialog is modal and would hold the test
    // until somebody closed it.
    frmOmbrast::SetClassFileEditor([&](QWidget*, const QString& path) { edited << path; });
    int filterShown = 0;
    frmOmbrast::SetFilterSettingDialog([&](QWidget*) { ++filterShown; });
    frmOmbrast w(&main_);
    // A held key turns the switch and a second such click turns it back, whichever key it is. The
    // editor is not called by these clicks.
    w.cmdMediaClass_MouseUp(1);
    EXPECT_EQ(w.cmdMediaClass->text(), QStringLiteral("注数×"));
    w.cmdMediaClass_MouseUp(2);
    EXPECT_EQ(w.cmdMediaClass->text(), QStringLiteral("注数√"));
    w.cmdExpectClass_MouseUp(4);
    EXPECT_EQ(w.cmdExpectClass->text(), QStringLiteral("期望×"));
    main_.calls.clear();
    // No class file: nothing opens, and the status line says why.
    w.cmdMediaClass_MouseUp(0);
    EXPECT_TRUE(edited.isEmpty());
    EXPECT_EQ(main_.panelText, QStringLiteral("注数分类文件不存在：") + BetCountClassFile());
    w.cmdExpectClass_MouseUp(0);
    EXPECT_TRUE(edited.isEmpty());
    EXPECT_EQ(main_.panelText, QStringLiteral("期望值分类文件不存在：") + ExpectClassFile());
    ASSERT_TRUE(text::writeTextAtomic(ExpectClassFile(), QStringLiteral("0-9\r\n")));
    w.cmdExpectClass_MouseUp(0);  // off, but the file is still opened
    EXPECT_EQ(edited, QStringList{ExpectClassFile()});
    EXPECT_EQ(main_.panelText, QStringLiteral("期望值分类文件修改完毕。"));
    w.cmdFilter_MouseUp(0);
    EXPECT_EQ(filterShown, 1);
    EXPECT_EQ(main_.panelText, QStringLiteral("媒体过滤条件设置完毕。"));
    w.cmdFilter_MouseUp(1);
    EXPECT_EQ(w.cmdFilter->text(), QStringLiteral("过滤√"));

    w.cmdExit_MouseUp(1);  // the class tables in a box; the window stays
    ASSERT_EQ(dialogs_.messages.size(), 1);
    // Opening the window emptied both tables and nothing has loaded them since, so the box shows
    // only the separator.
    EXPECT_EQ(dialogs_.messages[0].text, QStringLiteral("\r\n\r\n"));
    w.show();
    // The exit button is refused while the window is busy, and the window has to be visible for
    // that to show.
    w.busyFlag() = true;
    w.cmdExit_MouseUp(0);
    EXPECT_TRUE(w.isVisible());
    w.busyFlag() = false;
    w.cmdExit_MouseUp(0);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(OmbrastMediaTest, WindowImportCheckDeleteAndMenu) {
    // Four media of which only the first, 作者0, misses its range.
    const QString f = file(QStringLiteral("m.txt"), mediaFile(4, 1));
    frmOmbrast w(&main_);
    main_.resultText = kResult;
    // Nothing listed yet: the check says why it does nothing.
    w.cmdMediaCheck_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("媒体列表中没有媒体，无法对奖。"));
    dialogs_.queueOpen(QStringList{f});
    w.cmdImportMedia_MouseUp();
    // After an import the status line shows the path of the file that was read.
    EXPECT_EQ(main_.panelText, f);
    EXPECT_EQ(dialogs_.openRequests.last().title, QStringLiteral("打开媒体文件"));
    EXPECT_EQ(w.lblTotal->text(), QStringLiteral("4"));
    EXPECT_EQ(w.lblFault->text(), QStringLiteral("1；25.0%"));
    EXPECT_EQ(w.lblTotal1->text(), QString());
    EXPECT_TRUE(main_.calls.contains(QStringLiteral("StartProgress:4:1:导入媒体数据")));

    // Rows are counted from 0 but the tool tip counts from 1, so row 2 is shown as 3.
    w.lvwMedia_ItemClick(2);
    EXPECT_EQ(w.lvwMedia->toolTip(), QStringLiteral("3：3-1-0-3-1-0-3-1-0-3-1-0-3-1"));
    w.lvwMedia_ColumnClick(1);  // 作者 ascending
    w.lvwMedia_ColumnClick(0);  // 媒体: keeps the direction
    // Coming back from another column keeps the direction too, so 作者0 is first. Only a repeated
    // click on the same column, as below, turns the order round.
    w.lvwMedia_ColumnClick(1);
    EXPECT_EQ(w.mediaModel()->text(0, ColAuthor), QStringLiteral("作者0"));
    w.lvwMedia_ColumnClick(1);
    EXPECT_EQ(w.mediaModel()->text(0, ColAuthor), QStringLiteral("作者3"));
    // Empty deviation cells: the numeric sort does not fail.
    w.lvwMedia_ColumnClick(ColHitsDev);

    // Busy: the list commands are refused.
    w.busyFlag() = true;
    // Emptied after the flag is set, so that any call recorded from here on comes from a command
    // that should have been refused.
    main_.calls.clear();
    w.mnuQuick_Clear_Click();
    w.mnuQuick_Delete_Click();
    w.cmdMediaCheck_MouseUp();
    w.cmdImportMedia_MouseUp();
    EXPECT_TRUE(main_.calls.isEmpty());
    EXPECT_EQ(w.mediaModel()->count(), 4);
    w.busyFlag() = false;

    // The list has media but the main window has no result, which is a different message from the
    // one for an empty list above.
    main_.resultText.clear();
    w.cmdMediaCheck_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("主窗口中没有开奖号码，无法对奖。"));
    main_.resultText = kResult;
    w.cmdMediaCheck_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("媒体对奖完毕。"));

    // The row of 作者0 misses: deleting it leaves no error.
    int wrong = -1;
    // The clicks on the headers have reordered the rows, so the wrong one is found by its mark and
    // not by its index.
    for (int r = 0; r < w.mediaModel()->count(); ++r)
        if (w.mediaModel()->text(r, ColMark) == QStringLiteral("×")) wrong = r;
    ASSERT_GE(wrong, 0);
    // The Rows flag widens the selection from one cell to the whole row.
    w.lvwMedia->selectionModel()->select(w.mediaModel()->index(wrong, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w.mnuQuick_Delete_Click();
    EXPECT_EQ(main_.panelText, QStringLiteral("清除媒体数据：1条。"));
    EXPECT_EQ(w.lblTotal->text(), QStringLiteral("3"));
    EXPECT_EQ(w.lblFault->text(), QStringLiteral("0"));
    // This label was empty after the import. The delete counts the 高级 rows again and writes 0.
    EXPECT_EQ(w.lblTotal1->text(), QStringLiteral("0"));

    QMenu* menu = w.quickMenu();
    QStringList items;
    // A disabled entry would get a "-" at its end. The expected texts have none, so with three
    // media left every command must be enabled.
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) items << a->text() + (a->isEnabled() ? QString() : QStringLiteral("-"));
    EXPECT_EQ(items, (QStringList{QStringLiteral("导入媒体数据"), QStringLiteral("导出为Kelvara过滤条件"),
                                  QStringLiteral("导出为超媒过滤条件"), QStringLiteral("导出为命中场次条件"),
                                  QStringLiteral("对奖"), QStringLiteral("清除选定媒体"),
                                  QStringLiteral("清除全部媒体")}));
    w.mnuQuick_Clear_Click();
    EXPECT_EQ(main_.panelText, QStringLiteral("全部媒体数据已清除。"));
    EXPECT_EQ(w.lblTotal->text(), QStringLiteral("0"));
    EXPECT_EQ(w.lblFault1->text(), QStringLiteral("0"));
    // The menu is fetched again to get its state after the clear. Clearing is disabled on an empty
    // list, while the import stays available.
    EXPECT_FALSE(w.quickMenu()->actions().last()->isEnabled());
    EXPECT_TRUE(w.quickMenu()->actions().first()->isEnabled());
    main_.calls.clear();
    w.mnuQuick_Clear_Click();  // an empty list: nothing
    EXPECT_TRUE(main_.calls.isEmpty());
    w.close();
}

TEST_F(OmbrastMediaTest, DeviationColumnsSortByNumberAndFolderBrowse) {
    frmOmbrast w(&main_);
    // Texts that tell a numeric sort from one by characters: the latter would put "x" last. The
    // two cells without a number keep the order in which they were added.
    for (const char* dev : {"0.80", "", "-1.50", "12.00", "x"}) {
        QStringList cells(kMediaColumns);
        cells[ColLowDev] = QString::fromUtf8(dev);
        w.mediaList().appendRow(cells, QString());
    }
    w.lvwMedia_ColumnClick(ColLowDev);  // ascending: cells without a number first
    EXPECT_EQ(w.mediaModel()->columnTexts(ColLowDev),
              (QStringList{QString(), QStringLiteral("x"), QStringLiteral("-1.50"), QStringLiteral("0.80"),
                           QStringLiteral("12.00")}));
    // A second click on the same column turns the order round and brings the largest number to the
    // top.
    w.lvwMedia_ColumnClick(ColLowDev);
    EXPECT_EQ(w.mediaModel()->columnTexts(ColLowDev).first(), QStringLiteral("12.00"));

    // The folder browser starts at the folder shown when it exists; the answer gets a "/".
    const QString chosen = data_.path() + QStringLiteral("/媒体");
    ASSERT_TRUE(QDir().mkpath(chosen));
    // root_ exists, so the browser is expected to start there.
    w.txtMediaRoot->setText(root_);
    dialogs_.queueFolder(chosen);
    w.cmdMediaRoot_Click();
    EXPECT_EQ(dialogs_.folderTitles.last(), QStringLiteral("请选择媒体存放根目录："));
    EXPECT_EQ(dialogs_.folderStarts.last(), root_);
    EXPECT_EQ(w.txtMediaRoot->text(), chosen + QLatin1Char('/'));
    // This folder does not exist, so the start passed on is empty. The cancelled dialog must also
    // leave the text as it was.
    w.txtMediaRoot->setText(QStringLiteral("/无此目录/"));
    dialogs_.queueFolder(QString());  // cancelled
    w.cmdMediaRoot_Click();
    EXPECT_EQ(dialogs_.folderStarts.last(), QString());
    EXPECT_EQ(w.txtMediaRoot->text(), QStringLiteral("/无此目录/"));
    w.close();
}

TEST(OmbrastClassFileEditor, SavesGbkWithCrLfAtomically) {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/QuarnelbyCenter.class.txt");
    ASSERT_TRUE(text::writeTextAtomic(path, QStringLiteral("1-96\n")));
    ClassFileEditor e(path);
    // The editor shows the file as it is and adds no message or extra line.
    EXPECT_EQ(e.txtText->toPlainText(), QStringLiteral("1-96\n"));
    e.txtText->setPlainText(QStringLiteral("1-96\n97-576\n说明"));
    ASSERT_TRUE(e.save());
    // Compared as bytes, because reading the file back as text could hide the encoding and the
    // line ends. LF becomes CR LF, and the last line gets no line end that was not typed.
    EXPECT_EQ(testing_support::fileBytes(path), text::toGbk(QStringLiteral("1-96\r\n97-576\r\n说明")));
}

// A class file that exists but cannot be read is not opened for editing: saving the empty box
// would wipe it. The window says so and does not claim the file was edited.
TEST_F(OmbrastMediaTest, UnreadableClassFileIsReportedNotEdited) {
    // With an empty callback the window uses its own way of opening the editor, which is the path
    // under test here.
    frmOmbrast::SetClassFileEditor({});
    ASSERT_TRUE(QDir().mkpath(ExpectClassFile()));  // a folder by that name: there, not readable
    frmOmbrast w(&main_);
    // An editor that opened anyway is closed again, so the check below fails instead of waiting.
    QTimer closer;
    // The timer also fires inside the event loop of a modal dialog, so it can close one that
    // blocks the call below.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
    });
    closer.start(50);
    w.cmdExpectClass_MouseUp(0);
    EXPECT_EQ(main_.panelText, QStringLiteral("无法读取文件：") + ExpectClassFile());
    EXPECT_TRUE(QFileInfo(ExpectClassFile()).isDir());
    w.close();
    // The clean-up in TearDown uses QFile::remove, which does not delete folders. Left behind,
    // this one would take the place of the class file in later tests.
    QDir(ExpectClassFile()).removeRecursively();
}

}  // namespace test_ombrast_media
