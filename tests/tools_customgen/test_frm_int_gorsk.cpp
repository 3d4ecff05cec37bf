/*
 * Drives the frmIntGorsk window and the condition text format it uses. The window tests go through
 * public controls, with RecordingMainServices receiving the status and progress calls, while one
 * plain test feeds condition lines straight to ReadConditions without a window. Data enters from
 * stored settings, two name list files and condition files, and leaves through RunInput(), the
 * settings written on closing and the files of a run. Settings and name lists outlast a window, so
 * the fixture clears them before it builds one.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include "generate/OneIssueRunFixture.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "tools/batchfilter/ConditionPanel.h"
#include "tools/batchfilter/ConditionSchema.h"
#include "tools/customgen/frmIntGorsk.h"
#include "tools/kit/IssueRangePanel.h"

namespace test_frm_int_gorsk {

using customgen::frmIntGorsk;

// SetUp deletes these settings so that each test starts from the design values. A setting added to
// the window needs its key here as well.
const char* const kGorskKeys[] = {
    "IntGorsk_txtOutput", "IntGorsk_ComboIndexMedia", "IntGorsk_ComboIndexAuthor", "IntGorsk_cboGames",
    "IntGorsk_optFormat", "IntGorsk_optBase",         "IntGorsk_chkEnhanced",      "IntGorsk_txtTask",
    "IntGorsk_txtGroup",  "IntGorsk_txtSize",         "IntGorsk_txtRepeat",        "IntGorsk_chkExclude",
    "IntGorsk_optSort",   "IntGorsk_chkSort",         "IntGorsk_txtIssue",         "IntGorsk_optIssue",
    "IntGorsk_chkSelect", "IntGorsk_chkSame",         "IntGorsk_txtFrom",          "IntGorsk_txtSelect",
    "IntGorsk_txtIndex",  "IntGorsk_cboSort",         "IntGorsk_frmPos2"};

// 14 lines of three tab-separated odds, the table SetUpIssue needs before a run can generate
// anything.
const char* const kGorskOdds =
    "2.73\t1.82\t4.77\r\n3.56\t1.63\t4.35\r\n1.55\t3.06\t6.69\r\n1.99\t2.74\t3.91\r\n2.43\t2.56\t3.11\r\n"
    "2.00\t2.83\t3.71\r\n2.05\t2.35\t4.76\r\n2.70\t2.12\t3.56\r\n2.63\t2.36\t3.13\r\n1.54\t2.98\t7.15\r\n"
    "1.36\t3.91\t7.42\r\n2.22\t2.21\t4.54\r\n1.83\t2.45\t5.89\r\n1.38\t3.76\t7.42\r\n";

// Builds on the issue fixture, whose output folder out_ receives the files of a run; dir_ is a
// separate temporary folder for condition files.
class FrmIntGorskTest : public one_issue_run_fixture::OneIssueRunFixture {
protected:
    void SetUp() override {
        SetUpIssue(kGorskOdds, nullptr, 2009069);
        // Must name the same issue as the odds set up in the line before.
        model::setCurrentIssue(2009069);  // the main window's current issue number
        for (const char* k : kGorskKeys) settings::DeleteSetting(QString::fromLatin1(k));
        QFile::remove(frmIntGorsk::MediaListFile());
        QFile::remove(frmIntGorsk::AuthorListFile());
        ASSERT_TRUE(dir_.isValid());
    }
    // The name lists lie outside the temporary folder, so they are removed here too; otherwise
    // they would fill the combo boxes of a later test.
    void TearDown() override {
        QFile::remove(frmIntGorsk::MediaListFile());
        QFile::remove(frmIntGorsk::AuthorListFile());
        OneIssueRunFixture::TearDown();
    }
    QTemporaryDir dir_;
    RecordingMainServices main_;
};

TEST_F(FrmIntGorskTest, OpensWithItsDesignValues) {
    frmIntGorsk f(&main_);
    // A child of a window that isn't shown reports itself invisible, so the visibility checks
    // below mean something only after show().
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("批量智能媒体生成(Gorsk)"));
    EXPECT_EQ(f.txtTask->text(), QStringLiteral("2048"));
    EXPECT_EQ(f.txtIndex->text(), QStringLiteral("1"));
    EXPECT_EQ(f.optFormat[2]->text(), QStringLiteral("简约格式"));
    EXPECT_TRUE(f.optFormat[0]->isChecked() && f.optBase[0]->isChecked() && f.optSort[0]->isChecked());
    EXPECT_FALSE(f.optBase[2]->isVisible());
    EXPECT_FALSE(f.chkExclude->isVisible() || f.chkSame->isVisible() || f.cboGames->isVisible());
    EXPECT_FALSE(f.lblProgress->isVisible());
    ASSERT_EQ(f.cboSort->count(), 10);
    EXPECT_EQ(f.cboSort->itemText(9), QStringLiteral("首选、次选、末选"));
    EXPECT_EQ(f.fraIssue->txtIssue->text(), QStringLiteral("2008001-2008086"));
    EXPECT_EQ(f.panel->combo(QStringLiteral("媒体名称"))->currentText(), QStringLiteral(".*"));
    EXPECT_FALSE(f.panel->check(QStringLiteral("注数范围"))->isChecked());
    // The formats of this window: 简约格式 writes code 4, 大赢家超级媒体 ".zsm".
    f.optFormat[2]->setChecked(true);
    // The format code isn't the position of the option: option 2 gives 4.
    EXPECT_EQ(f.RunInput().formatCode, 4);
    f.optFormat[1]->setChecked(true);
    EXPECT_EQ(f.RunInput().extension, QStringLiteral(".zsm"));
    // The sort key is the list position + 2, the direction the second option.
    f.cboSort->setCurrentIndex(9);
    EXPECT_EQ(f.RunInput().sortKey, 11);
    f.cboSort->setCurrentIndex(0);
    EXPECT_EQ(f.RunInput().sortKey, 2);
    EXPECT_FALSE(f.RunInput().descending);
    f.optSort[1]->setChecked(true);
    EXPECT_TRUE(f.RunInput().descending);
    f.chkSort->setChecked(false);
    // 0 means no sorting. It can't clash with a list choice, because the first position already
    // gives 2.
    EXPECT_EQ(f.RunInput().sortKey, 0);
    if (qEnvironmentVariableIsSet("QC_GRAB")) f.grab().save(QStringLiteral("/tmp/frmIntGorsk.png"));
}

TEST_F(FrmIntGorskTest, StoredSettingsApplyUnderTheirConditions) {
    // Spaces around a number are trimmed away, while the word stored for the size below isn't a
    // number and leaves the design value 100.
    settings::SaveSetting(QStringLiteral("IntGorsk_txtGroup"), QStringLiteral(" 12 "));
    settings::SaveSetting(QStringLiteral("IntGorsk_txtSize"), QStringLiteral("many"));
    // The sequence is kept as text: it is trimmed but not tested for being a number, so "96x2"
    // comes through.
    settings::SaveSetting(QStringLiteral("IntGorsk_txtTask"), QStringLiteral("  96x2 "));
    settings::SaveSetting(QStringLiteral("IntGorsk_optFormat"), QStringLiteral("3"));
    // The list has ten entries at positions 0 to 9, so 10 is just past the end and position 0
    // stays selected.
    settings::SaveSetting(QStringLiteral("IntGorsk_cboSort"), QStringLiteral("10"));
    settings::SaveSetting(QStringLiteral("IntGorsk_optSort"), QStringLiteral("1"));
    settings::SaveSetting(QStringLiteral("IntGorsk_txtIssue"), QStringLiteral("2009001-2009010"));
    {
        frmIntGorsk f(&main_);
        EXPECT_EQ(f.txtGroup->text(), QStringLiteral("12"));
        EXPECT_EQ(f.txtSize->text(), QStringLiteral("100"));
        EXPECT_EQ(f.txtTask->text(), QStringLiteral("96x2"));
        EXPECT_TRUE(f.optFormat[3]->isChecked());
        EXPECT_EQ(f.cboSort->currentIndex(), 0);
        EXPECT_TRUE(f.optSort[1]->isChecked());
        EXPECT_EQ(f.fraIssue->txtIssue->text(), QStringLiteral("2009001-2009010"));
        f.cboSort->setCurrentIndex(7);
        f.txtOutput->setText(QStringLiteral("  /x/y/  "));
        f.close();
    }
    EXPECT_EQ(settings::GetSetting(QStringLiteral("IntGorsk_cboSort")), QStringLiteral("7"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("IntGorsk_optSort")), QStringLiteral("1"));
    // The path is trimmed when it is stored, but its closing slash stays.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("IntGorsk_txtOutput")), QStringLiteral("/x/y/"));
    // Closing also stores options that were never touched, so a key deleted in SetUp exists again
    // with its design value.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("IntGorsk_optIssue")), QStringLiteral("0"));
}

TEST_F(FrmIntGorskTest, ConditionFilesRoundTripWithTheSequenceLine) {
    ui::ScriptedDialogService dialogs;
    const QString path = dir_.filePath(QStringLiteral("cond.txt"));
    frmIntGorsk f(&main_);
    // Taken before the export as the reference for the import. The sequence in txtTask isn't part
    // of these values and is compared on its own.
    const batchfilter::ConditionValues design = f.panel->values();
    dialogs.queueSave(path);
    f.panel->exportConditions();
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_EQ(dialogs.saveRequests[0].title, QStringLiteral("导出媒体过滤条件"));
    EXPECT_EQ(main_.panelText, QStringLiteral("媒体过滤条件保存完毕。"));
    bool ok = false;
    const QStringList lines = text::readText(path, &ok).split(QStringLiteral("\r\n"));
    ASSERT_TRUE(ok);
    // Splitting at CR LF leaves one empty piece behind the last line, which gives 14 + 1 = 15.
    ASSERT_EQ(lines.size(), 15);  // 14 lines, each ended by CR LF
    EXPECT_EQ(lines[0], QStringLiteral("媒体名称\t.*\t0"));
    // A condition that is off carries one field more than its values need. This one has two
    // values, so it takes four fields when off and three when on; 媒体名称 above has one value and
    // takes three when off.
    EXPECT_EQ(lines[11], QStringLiteral("单注命中\t3-3-3-3-3-3-3-3-3-3-3-3-3-3\t6,12\t0"));
    EXPECT_EQ(lines[13], QStringLiteral("注数序列\t2048"));
    EXPECT_TRUE(lines[14].isEmpty());

    // Changed controls come back to the design values from the file.
    f.panel->check(QStringLiteral("胜局"))->setChecked(true);
    f.panel->box(QStringLiteral("注数范围"))->setText(QStringLiteral("1,2"));
    f.txtTask->setText(QStringLiteral("96"));
    dialogs.queueOpen(QStringList{path});
    f.panel->importConditions();
    EXPECT_EQ(dialogs.openRequests[0].title, QStringLiteral("打开媒体过滤条件"));
    EXPECT_EQ(dialogs.openRequests[0].fileName, path);  // one remembered path
    EXPECT_EQ(f.panel->values(), design);
    EXPECT_EQ(f.txtTask->text(), QStringLiteral("2048"));
    EXPECT_EQ(main_.panelText, QStringLiteral("媒体过滤条件导入完毕。"));

    // An empty file changes nothing and claims no import.
    const QString empty = dir_.filePath(QStringLiteral("empty.txt"));
    ASSERT_TRUE(text::writeTextAtomic(empty, QString()));
    // Cleared so that the comparison below covers this import alone and would also catch a second
    // message, such as a claim of success.
    main_.panelHistory.clear();
    // A change from the design values that must survive: an import that reset the panel before
    // reading would lose it.
    f.panel->check(QStringLiteral("平局"))->setChecked(true);
    dialogs.queueOpen(QStringList{empty});
    f.panel->importConditions();
    EXPECT_EQ(main_.panelHistory, QStringList{QStringLiteral("所选的条件文件是空文件，没有导入任何条件。")});
    EXPECT_TRUE(f.panel->check(QStringLiteral("平局"))->isChecked());
}

// Needs no window or fixture, because ReadConditions works on a schema, a text and the values
// passed to it. A key that occurs in the text is applied, and the other conditions keep what they
// held.
TEST(GorskConditionTextTest, FieldCountsSwitchConditionsOnAndOff) {
    const batchfilter::ConditionSchema& s = batchfilter::GenGorskSchema();
    // The number of fields decides, not what the extra field holds: both "0" and "1" at the end of
    // 注数范围 switch it off. 单注命中 has two values, so its three fields still mean on. An unknown key
    // changes nothing, which leaves 胜局 off at "5,13".
    struct Case {
        const char16_t* text;
        const char16_t* key;
        bool on;
        const char16_t* value;
    } cases[] = {
        {u"注数范围\t128,2048", u"注数范围", true, u"128,2048"},
        {u"注数范围\t128,2048\t0", u"注数范围", false, u"128,2048"},
        {u"注数范围\t128,2048\t1", u"注数范围", false, u"128,2048"},
        {u"单注命中\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\t5,9", u"单注命中", true, u"3-1-0-3-1-0-3-1-0-3-1-0-3-1"},
        {u"胜局\t7,8", u"胜局", true, u"7,8"},
        {u"Unknown\t1", u"胜局", false, u"5,13"},
    };
    for (const Case& c : cases) {
        // Fresh defaults for each case, since reading changes only the conditions named in the
        // text and earlier results would otherwise remain.
        batchfilter::ConditionValues v = batchfilter::DefaultValues(s);
        batchfilter::ReadConditions(s, QString::fromUtf16(c.text), v);
        const batchfilter::ConditionState& st = v[size_t(s.indexOf(QString::fromUtf16(c.key)))];
        EXPECT_EQ(st.on, c.on) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(st.text, QString::fromUtf16(c.value));
    }
    // 复式匹配 with its pattern only: the mode and range stay, the condition is off.
    batchfilter::ConditionValues v = batchfilter::DefaultValues(s);
    // Switched on first, so that the off state afterwards can only come from the reading.
    v.back().on = true;
    v.back().text2 = QStringLiteral("相似匹配");
    batchfilter::ReadConditions(s, QStringLiteral("复式匹配\t3-3-3-3-3-3-3-3-3-3-3-3-3-3"), v);
    EXPECT_FALSE(v.back().on);
    EXPECT_EQ(v.back().text, QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3"));
    EXPECT_EQ(v.back().text2, QStringLiteral("相似匹配"));
    EXPECT_EQ(v.back().text3, QStringLiteral("3,9"));
    // Bare LF line ends end lines as CR LF does: both keys apply.
    v = batchfilter::DefaultValues(s);
    // The return value counts the lines that were applied, here one for each of the two keys.
    const int applied = batchfilter::ReadConditions(s, QStringLiteral("注数范围\t1,2\n胜局\t7,8\n"), v);
    EXPECT_EQ(applied, 2);
    EXPECT_EQ(v[2].text, QStringLiteral("1,2"));
    EXPECT_TRUE(v[2].on);
    EXPECT_EQ(v[5].text, QStringLiteral("7,8"));
    // The bet-count box of this window lets double-byte characters (negative codes) and every
    // code below 32 through; the batch windows' box does not.
    EXPECT_TRUE(batchfilter::ConditionKeyPasses(s.rows[2].keys, -20013));
    EXPECT_TRUE(batchfilter::ConditionKeyPasses(s.rows[2].keys, 8));
    EXPECT_FALSE(batchfilter::ConditionKeyPasses(s.rows[2].keys, 'a'));
    EXPECT_FALSE(batchfilter::ConditionKeyPasses(batchfilter::Gen13Schema().rows[2].keys, -20013));
}

// The combo boxes are filled from the list files but never saved to them: a typed name lives only
// as long as its window. Only the selected positions go into the settings.
TEST_F(FrmIntGorskTest, NameListsAreReadKeptOnFocusLossAndNeverWritten) {
    // Four lines give two entries: the empty line and the repeated name are skipped, while the
    // leading space of the last name is kept.
    ASSERT_TRUE(text::writeLinesAtomic(
        frmIntGorsk::MediaListFile(),
        {QStringLiteral("晨报"), QString(), QStringLiteral("晨报"), QStringLiteral(" 周刊")}));
    settings::SaveSetting(QStringLiteral("IntGorsk_ComboIndexMedia"), QStringLiteral("1"));
    {
        frmIntGorsk f(&main_);
        QComboBox* media = f.panel->combo(QStringLiteral("媒体名称"));
        QComboBox* author = f.panel->combo(QStringLiteral("媒体作者"));
        ASSERT_EQ(media->count(), 2);
        EXPECT_EQ(media->itemText(1), QStringLiteral(" 周刊"));
        // The stored position counts in the shortened list, where 1 is the last name, and not in
        // the lines of the file.
        EXPECT_EQ(media->currentIndex(), 1);
        ASSERT_EQ(author->count(), 1);
        // Without a list file the box holds the single entry ".*".
        EXPECT_EQ(author->itemText(0), QStringLiteral(".*"));
        // A typed name joins the list when the box loses the focus, once.
        author->setEditText(QStringLiteral("老周"));
        QFocusEvent out(QEvent::FocusOut);
        // sendEvent delivers at once, so no real focus or event loop is needed. The second event
        // checks that a name already in the list isn't added again.
        QCoreApplication::sendEvent(author, &out);
        QCoreApplication::sendEvent(author, &out);
        EXPECT_EQ(author->count(), 2);
        // No focus loss follows this text, so it never becomes an entry and its position is stored
        // as -1.
        media->setEditText(QStringLiteral("不在表中"));
        f.close();
    }
    EXPECT_FALSE(QFile::exists(frmIntGorsk::AuthorListFile()));
    // Still the four original lines, with the empty and the repeated one, so the file wasn't
    // rewritten from the cleaned list.
    EXPECT_EQ(text::readLines(frmIntGorsk::MediaListFile()).size(), 4);
    EXPECT_EQ(settings::GetSetting(QStringLiteral("IntGorsk_ComboIndexMedia")), QStringLiteral("-1"));
    // The name kept on focus loss is a list entry now: its position.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("IntGorsk_ComboIndexAuthor")), QStringLiteral("1"));
}

// The entry is filled with the main window's result text exactly as it stands there, and can be
// emptied again.
TEST_F(FrmIntGorskTest, SingleBetEntry) {
    main_.resultText = QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1");
    frmIntGorsk f(&main_);
    QLineEdit* single = f.panel->box(QStringLiteral("单注命中"));
    ASSERT_NE(single, nullptr);
    f.panel->resultToKai();
    EXPECT_EQ(single->text(), main_.resultText);
    f.panel->clearKai();
    EXPECT_TRUE(single->text().isEmpty());
}

TEST_F(FrmIntGorskTest, ARunMovesTheStartNumberOn) {
    frmIntGorsk f(&main_);
    f.txtOutput->setText(out_.path());
    f.txtGroup->setText(QStringLiteral("2"));
    f.txtSize->setText(QStringLiteral("5"));
    f.cmdInt_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("批量智能媒体生成完毕。"));
    // The start number moves on by the number of groups, 1 + 2 = 3, so the next run continues the
    // numbering instead of reusing names.
    EXPECT_EQ(f.txtIndex->text(), QStringLiteral("3"));
    EXPECT_FALSE(f.busy());
    EXPECT_FALSE(f.lblProgress->isVisible());
    // 9069 is the end of issue 2009069 and 2 the number of the second group. The folder listings
    // are printed only when the check fails.
    EXPECT_TRUE(QFileInfo::exists(out_.path() + QStringLiteral("/选取/9069-2.txt")))
        << QDir(out_.path() + QStringLiteral("/排序")).entryList().join(' ').toStdString() << " | "
        << QDir(out_.path() + QStringLiteral("/选取")).entryList().join(' ').toStdString();
    // 2 groups of 5 media give a progress range of 10.
    EXPECT_TRUE(main_.calls.contains(QStringLiteral("StartProgress:10:1:批量智能媒体生成")));
    EXPECT_FALSE(main_.progressRunning);
    // A refused run leaves the window idle.
    f.txtTask->setText(QStringLiteral("2047"));
    f.cmdInt_MouseUp();
    EXPECT_EQ(main_.panelText, QStringLiteral("媒体注数序列设置错误。"));
    EXPECT_FALSE(f.busy());
}

}  // namespace test_frm_int_gorsk
