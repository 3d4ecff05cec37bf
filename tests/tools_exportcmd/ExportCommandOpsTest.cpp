// The export commands behind their option dialogs, driven offscreen through the real dialogs
// with scripted file and folder answers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>

#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/WriteFaults.h"
#include "tools/exportcmd/ExportCommandOps.h"
#include "tools/options/ExportOptions.h"
#include "tools/options/frmExport.h"
#include "tools/options/frmPevrel.h"
#include "tools/options/frmZsmZcp.h"
#include "uikit/ClipboardWatch.h"
#include "workset/MediaWorkingSet.h"

namespace ExportCommandOpsTest_unit {

using namespace exportcmd;

namespace {

// Fourteen items joined by hyphens, one per match. Items such as 31 or 310 hold several picks, so
// a single row exercises single, double and triple picks. The super-media format writes the same
// row as 3(31)(310)3(31)3(10)3033(30)01, with brackets only around multiple picks.
const QString kItems = QStringLiteral("3-31-310-3-31-3-10-3-0-3-3-30-0-1");

QStringList fileLines(const QString& path) {
    // Splitting on the line end leaves an empty last element when the file ends with CRLF. Two
    // written rows therefore come back as three strings, and the expected sizes and lists below
    // include that extra one.
    return text::fromGbk(text::readBytes(path)).split(QStringLiteral("\r\n"));
}

// The assertion sits in a void helper, so a failure returns from the helper only. The calling test
// is marked failed but runs on.
void writeMedia(const QString& path, int n) {
    QString t;
    // Both %1 marks are replaced by the one arg call, so i = 2 gives name 媒体2, author 作者2 and then
    // the shared items, parted by tabs.
    for (int i = 0; i < n; ++i)
        t += QStringLiteral("媒体%1\t作者%1\t").arg(i) + kItems + QStringLiteral("\r\n");
    ASSERT_TRUE(text::writeTextAtomic(path, t));
}

// Chooses a format in the export dialog as a click in its list would.
void chooseFormat(options::frmExport& d, int index) {
    d.cboFormat->setCurrentIndex(index);
    // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
    // user. The signal is raised by hand so that whatever the dialog ties to it runs as well.
    QMetaObject::invokeMethod(d.cboFormat, "activated", Q_ARG(int, index));
}

// A dialog answer: builds the real frmExport, lets `fill` set its controls, then presses the
// accept button (or Cancel when `cancel` is set).
ExportDialogs exportAnswer(std::function<void(options::frmExport&)> fill, bool cancel = false) {
    // The returned hook runs after this function has ended, so it holds fill and cancel by value.
    ExportDialogs d;
    d.showExport = [fill, cancel](QWidget* owner, MainServices* services) {
        options::frmExport dlg(*services, owner);
        // Some tests pass {} to keep the dialog's own defaults. Calling an empty std::function
        // would throw, hence the check.
        if (fill) fill(dlg);
        if (cancel)
            dlg.cmdCancel();
        else
            dlg.cmdExport();
        if (dlg.result() != QDialog::Accepted) dlg.cmdCancel();  // a dialog left open is closed
    };
    return d;
}

// Each test gets a fresh folder, working set and recorder, but the issue table, export options and
// settings are shared by the process and are cleared in SetUp. The tests queue answers in files,
// run a command with svc and sources, then read the result from the return value, the written
// file, svc.panelText and svc.calls.
class ExportCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        model::ResetIssueTable();
        options::Export = {};
        // Stored settings outlive a test, so values left by an earlier one could otherwise preset
        // the dialog's controls and change the exported text.
        settings::DeleteSetting(QStringLiteral("FormatIndex"));
        settings::DeleteSetting(QStringLiteral("frmExport_chkFault"));
        settings::DeleteSetting(QStringLiteral("optChar"));
        settings::DeleteSetting(QStringLiteral("CheckSelect"));
        sources.yield = [this] { ++yields; };
    }
    void fill(int n) {
        for (int i = 0; i < n; ++i) {
            model::cQuarnelby m;
            QString items = kItems;
            // Only the first character changes, so row 0 becomes ?-31-310-... while the later rows
            // keep kItems. Tests that compare with plain kItems have to look at rows after the
            // first.
            if (i == 0) items.replace(0, 1, QStringLiteral("?"));  // match 1 without a pick
            m.Init(QStringLiteral("m%1").arg(i), QStringLiteral("a%1").arg(i), items);
            set.AddMedia(m);
        }
    }
    QTemporaryDir dir;
    MediaWorkingSet set;
    RecordingMainServices svc;
    // Nothing hands this object to the commands, yet their file and folder requests land in its
    // lists, so it must exist while they run. A request with no queued answer counts as cancelled
    // but is still recorded.
    ui::ScriptedDialogService files;
    ExportSources sources;
    // Counts over the whole test, not per command, so a test that wants the turns of one run must
    // subtract the value from before it.
    int yields = 0;
};

}  // namespace

TEST_F(ExportCommandTest, ExportMediaThroughTheDialog) {
    fill(25);
    // Adding media sets the changed mark by itself. The checks below rely on it being set from the
    // start, as only a successful export may clear it.
    ASSERT_TRUE(set.MediaListDirty());
    const QString target = dir.filePath(QStringLiteral("out.txt"));
    const auto mardvikWithHash = [](options::frmExport& d) {
        chooseFormat(d, 13);
        d.optChar[1]->setChecked(true);
    };

    // Cancelled: nothing written, nothing said, the mark stays.
    EXPECT_EQ(ExportMedia(set, {}, nullptr, &svc, exportAnswer(mardvikWithHash, true), sources), 0);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(svc.panelText.isEmpty());
    EXPECT_TRUE(set.MediaListDirty());

    // A file that cannot be written: said so, the mark stays.
    files.queueSave(dir.filePath(QStringLiteral("missing/out.txt")));
    // The save folder does not exist, so the write fails after the dialog was accepted. The return
    // value is 0 just as for a cancel; the panel text is what tells the two apart.
    EXPECT_EQ(ExportMedia(set, {}, nullptr, &svc, exportAnswer(mardvikWithHash), sources), 0);
    EXPECT_EQ(svc.panelText, QStringLiteral("导出媒体失败：") +
                                 dir.filePath(QStringLiteral("missing/out.txt")) +
                                 QStringLiteral("（文件夹不存在：") +
                                 dir.filePath(QStringLiteral("missing")) + QStringLiteral("）"));
    EXPECT_TRUE(set.MediaListDirty());

    files.queueSave(target);
    // The earlier runs may have yielded too, so their turns are taken off. The 25 rows of this run
    // must give exactly 3.
    const int before = yields;
    EXPECT_EQ(ExportMedia(set, {}, nullptr, &svc, exportAnswer(mardvikWithHash), sources), 25);
    EXPECT_EQ(yields - before, 3);
    EXPECT_EQ(svc.panelText, QStringLiteral("导出媒体：25条。"));
    EXPECT_FALSE(set.MediaListDirty());
    const QStringList lines = fileLines(target);
    // Row numbers start at 1, and the missing pick of row 0 comes out as # because optChar[1] is
    // ticked. The other picks of the row stay as they were.
    EXPECT_EQ(lines[0], QStringLiteral("行1=#-31-310-3-31-3-10-3-0-3-3-30-0-1"));
    EXPECT_EQ(lines[24], QStringLiteral("行25=") + kItems);
    EXPECT_TRUE(svc.calls.contains(QStringLiteral("StartProgress:25:1:导出媒体")));

    // Only the selected rows, when the dialog's box is ticked.
    files.queueSave(target);
    const auto selectedOnly = [](options::frmExport& d) {
        chooseFormat(d, 8);
        d.CheckExport->setChecked(true);
    };
    // Index 40 lies beyond the 25 rows and is skipped, so rows 2 and 5 are written and the result
    // is 2. Both come after row 0, which has the missing pick.
    EXPECT_EQ(ExportMedia(set, {2, 5, 40}, nullptr, &svc, exportAnswer(selectedOnly), sources), 2);
    // The format at index 8 writes the bare items without a row label. The list also proves that
    // the earlier 25 rows in the same file were replaced, not added to.
    EXPECT_EQ(fileLines(target), (QStringList{kItems, kItems, QString()}));

    // Without the main window's services no dialog is shown, and the file of the last export
    // is not written again unasked.
    QFile::remove(target);
    // Checks the premise of the next call: a target is still remembered in the shared options, so
    // a silent rewrite would be possible. The file was removed first so that such a rewrite would
    // show.
    ASSERT_EQ(options::Export.ExportFileName, target);
    EXPECT_EQ(ExportMedia(set, {}, nullptr, nullptr, {}, sources), 0);
    EXPECT_FALSE(QFile::exists(target));

    // An empty working set opens no dialog.
    MediaWorkingSet empty;
    bool shown = false;
    ExportDialogs d;
    d.showExport = [&shown](QWidget*, MainServices*) { shown = true; };
    EXPECT_EQ(ExportMedia(empty, {}, nullptr, &svc, d, sources), 0);
    EXPECT_FALSE(shown);
}

TEST_F(ExportCommandTest, FolderConversionMergesAndReruns) {
    const QString root = dir.filePath(QStringLiteral("媒体"));
    QDir().mkpath(root + QStringLiteral("/sub"));
    writeMedia(root + QStringLiteral("/a.txt"), 3);
    // The second source lies in a subfolder and has another extension but the same tab-parted
    // rows, so the run must search below the chosen folder and accept both extensions.
    writeMedia(root + QStringLiteral("/sub/b.zsm"), 4);
    const auto superWithTolerance = [](options::frmExport& d) {
        chooseFormat(d, 3);
        d.OptionHitsType[0]->setChecked(true);
        d.OptionFaultType[0]->setChecked(true);
        d.chkFault->setChecked(true);
        d.txtFault1->setText(QStringLiteral("10"));
        d.txtFault2->setText(QStringLiteral("50%"));
    };
    files.queueFolder(root + u'/');
    // The result counts converted files, here 2, and not the 7 media in them.
    // ConvertMediaFolderPevrel returns the media count instead.
    EXPECT_EQ(ConvertMediaFolder(nullptr, &svc, exportAnswer(superWithTolerance), sources), 2);
    EXPECT_EQ(svc.panelHistory,
              (QStringList{QStringLiteral("媒体格式转换 ..."), QStringLiteral("媒体转换完毕。")}));
    EXPECT_TRUE(svc.calls.contains(QStringLiteral("StartProgress:2:1:媒体格式转换")));
    // The flag lives in the shared options::Export, so the conversion must leave it off for
    // whatever export runs next.
    EXPECT_FALSE(options::Export.ExportConvertMode);
    // The merged file takes the name of the chosen folder and lies directly in it, while each
    // converted file lies beside its source, as sub/超媒_b.zsm shows.
    const QString merged = root + QStringLiteral("/超媒合并_媒体.zsm");
    QStringList lines = fileLines(merged);
    // Seven media lines, 3 from a.txt and 4 from b.zsm, are followed by an empty line, the E line,
    // the S line and the empty element after the last line end: 7 + 4 = 11.
    ASSERT_EQ(lines.size(), 7 + 4);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Y|作者0|3(31)(310)3(31)3(10)3033(30)01|")));
    EXPECT_EQ(lines.mid(7),
              (QStringList{QString(), QStringLiteral("E|0-10"), QStringLiteral("S|0-4"), QString()}));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/sub/超媒_b.zsm")));

    // A second run converts the two sources again and none of the first run's outputs.
    files.queueFolder(root + u'/');
    // The tree now holds five media files, two sources and three outputs, and the result must
    // still be 2. An output taken as a source would show up under a doubled prefix.
    EXPECT_EQ(ConvertMediaFolder(nullptr, &svc, exportAnswer(superWithTolerance), sources), 2);
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/超媒_超媒_a.zsm")));
    EXPECT_FALSE(QFile::exists(root + QStringLiteral("/超媒_超媒合并_媒体.zsm")));
    EXPECT_EQ(fileLines(merged).size(), 7 + 4);

    // A converted file that cannot be written is said, not passed over.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    QDir().mkpath(blocked + QStringLiteral("/超媒_a.zsm"));  // a folder where the output would go
    writeMedia(blocked + QStringLiteral("/a.txt"), 2);
    writeMedia(blocked + QStringLiteral("/b.txt"), 2);
    files.queueFolder(blocked + u'/');
    // Only b.txt is converted, so the result is 1. The panel text speaks of 2 files because it
    // counts the output of a.txt and the merged file that was held back.
    EXPECT_EQ(ConvertMediaFolder(nullptr, &svc, exportAnswer(superWithTolerance), sources), 1);
    // The file and the reason are named; the merged file, which would lack a's media, is not
    // written and is named too.
    EXPECT_EQ(svc.panelText, QStringLiteral("媒体转换完毕。无法写入的文件：2个。无法写入文件：") + blocked +
                                 QStringLiteral("/超媒_a.zsm（同名的文件夹已存在）。合并文件未写入：") +
                                 blocked + QStringLiteral("/超媒合并_blocked.zsm"));
    EXPECT_FALSE(QFile::exists(blocked + QStringLiteral("/超媒合并_blocked.zsm")));

    // A folder without media files, and a cancelled dialog.
    const QString none = dir.filePath(QStringLiteral("none"));
    QDir().mkpath(none);
    files.queueFolder(none + u'/');
    EXPECT_EQ(ConvertMediaFolder(nullptr, &svc, exportAnswer({}), sources), 0);
    EXPECT_EQ(svc.panelText, QStringLiteral("未找到有效的媒体文件。"));
    // The text of the previous run is removed, so that an empty panel afterwards proves the
    // cancelled run said nothing.
    svc.panelText.clear();
    EXPECT_EQ(ConvertMediaFolder(nullptr, &svc, exportAnswer({}, true), sources), 0);
    EXPECT_TRUE(svc.panelText.isEmpty());
}

// The folder conversion does not look at the stop request: Esc pressed at its first turn
// leaves every file converted and the merged file written, under the plain end text.
TEST_F(ExportCommandTest, EscDoesNotStopTheFolderConversion) {
    const auto superFormat = [](options::frmExport& d) { chooseFormat(d, 3); };
    QTemporaryDir folder;
    const QString root = folder.path();
    writeMedia(root + QStringLiteral("/a.txt"), 3);
    writeMedia(root + QStringLiteral("/b.txt"), 3);
    writeMedia(root + QStringLiteral("/c.txt"), 3);
    int turn = 0;
    // Replaces the counting hook of the fixture. The stop request is raised inside the first turn,
    // when the conversion is already under way.
    sources.yield = [&] {
        if (++turn == 1) svc.stopRequested = true;
    };
    files.queueFolder(root + u'/');
    EXPECT_EQ(ConvertMediaFolder(nullptr, &svc, exportAnswer(superFormat), sources), 3);
    EXPECT_EQ(svc.panelText, QStringLiteral("媒体转换完毕。"));
    // The temporary folder has a random name, and the merged file is named after it, so outputs
    // are counted instead of listed. Hidden files are included so that a leftover would spoil the
    // count.
    QStringList outputs = QDir(root).entryList(QDir::Files | QDir::Hidden);
    for (const char* source : {"a.txt", "b.txt", "c.txt"}) outputs.removeOne(QString::fromLatin1(source));
    // Three converted files and one merged file remain once the sources are taken out of the list.
    EXPECT_EQ(outputs.size(), 4) << outputs.join(u',').toStdString();
    EXPECT_TRUE(outputs.contains(QStringLiteral("超媒_a.zsm")));
    EXPECT_FALSE(svc.progressRunning);
}

TEST_F(ExportCommandTest, PevrelConversionThroughItsDialog) {
    writeMedia(dir.filePath(QStringLiteral("a.txt")), 9);
    writeMedia(dir.filePath(QStringLiteral("b.txt")), 3);
    const auto answer = [](const QString& folder, bool eachFile, bool cancel) {
        ExportDialogs d;
        // The capture by value copies the folder string too, which matters because the hook runs
        // after answer has returned.
        d.showPevrel = [=](QWidget* owner, MainServices* services) {
            options::frmPevrel dlg(*services, owner);
            dlg.txtFolder->setText(folder);
            dlg.txtPrefix->setText(QStringLiteral("P"));
            // Index 0 numbers the media on through all files, index 1 starts again at 1 in each
            // file.
            dlg.optCode[eachFile ? 1 : 0]->setChecked(true);
            if (cancel)
                dlg.cmdCancel();
            else
                dlg.cmdConvert();
        };
        return d;
    };
    // The result is the number of media, 9 + 3 = 12, which is also the length given to the
    // progress display.
    EXPECT_EQ(ConvertMediaFolderPevrel(nullptr, &svc, answer(dir.path(), false, false), sources), 12);
    EXPECT_EQ(svc.panelHistory,
              (QStringList{QStringLiteral("定制格式转换 ..."),
                           QStringLiteral("媒体转换完毕。总计转换文件：2个，媒体：12条。")}));
    EXPECT_TRUE(svc.calls.contains(QStringLiteral("StartProgress:12:1:定制格式转换")));
    // With running numbers a.txt takes P1 to P9, so the third row of b.txt is P12. This needs
    // a.txt to be converted before b.txt. The hyphens between the items turn into spaces.
    EXPECT_EQ(fileLines(dir.filePath(QStringLiteral("b.mt.txt")))[2],
              QStringLiteral("P12=3 31 310 3 31 3 10 3 0 3 3 30 0 1"));
    // Numbering per file; the outputs of the first run are not converted again.
    EXPECT_EQ(ConvertMediaFolderPevrel(nullptr, &svc, answer(dir.path(), true, false), sources), 12);
    EXPECT_TRUE(fileLines(dir.filePath(QStringLiteral("b.mt.txt")))[0].startsWith(QStringLiteral("P1=")));
    EXPECT_TRUE(svc.panelText.endsWith(QStringLiteral("总计转换文件：2个，媒体：12条。")));

    // An output that cannot be written ends the run there: the file is named with the reason,
    // with what was converted before it; that earlier output stays.
    {
        // Removed so that finding the file again after the failed run proves that this run wrote
        // it, not an earlier one.
        QFile::remove(dir.filePath(QStringLiteral("a.mt.txt")));
        // The fault is tied to the name b.mt.txt, so a.mt.txt is written normally and its 9 media
        // are the result. The block limits the fault to this one run.
        testing_support::WriteErrorScope full(text::WriteStage::HalfData, ENOSPC, QStringLiteral("b.mt.txt"));
        EXPECT_EQ(ConvertMediaFolderPevrel(nullptr, &svc, answer(dir.path(), false, false), sources), 9);
        // Stops the test here if no failure was recorded, because the next check reads
        // failed()[0].
        ASSERT_EQ(full.failed().size(), 1);
        EXPECT_EQ(svc.panelText, QStringLiteral("定制格式转换中止（已转换文件：1个，媒体：9条），") +
                                     text::failedWriteText(QStringLiteral("无法写入文件"), full.failed()[0],
                                                           text::writeErrorReason(ENOSPC)));
        EXPECT_FALSE(svc.progressRunning);
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("a.mt.txt"))));
    }

    svc.panelHistory.clear();
    EXPECT_EQ(ConvertMediaFolderPevrel(nullptr, &svc, answer(dir.path(), false, true), sources), 0);
    EXPECT_TRUE(svc.panelHistory.isEmpty());
    QTemporaryDir empty;
    EXPECT_EQ(ConvertMediaFolderPevrel(nullptr, &svc, answer(empty.path(), false, false), sources), 0);
    EXPECT_EQ(svc.panelText, QStringLiteral("文件夹下没有有效的媒体文件。"));
}

TEST_F(ExportCommandTest, SuperMediaExportThroughTheDialog) {
    fill(3);
    // These stored paths belong to this dialog alone and are not cleared in SetUp.
    settings::DeleteSetting(QStringLiteral("ZsmZcp_txtZsm"));
    settings::DeleteSetting(QStringLiteral("ZsmZcp_txtZcp"));
    const auto answer = [](bool zsm, bool zcp, const QString& zsmPath, const QString& zcpPath) {
        ExportDialogs d;
        d.showZsmZcp = [=](QWidget* owner) {
            options::frmZsmZcp dlg(owner);
            dlg.chkZsm->setChecked(zsm);
            dlg.chkZcp->setChecked(zcp);
            dlg.txtFileZsm->setText(zsmPath);
            dlg.txtFileZcp->setText(zcpPath);
            // OK is pressed even when both boxes are off, so the command itself has to notice that
            // there is nothing to write and return false.
            dlg.cmdOK();
        };
        return d;
    };
    // Both files off (or the dialog cancelled): nothing written, no success claimed, the
    // changed mark stays.
    set.setMediaListDirty(true);
    EXPECT_FALSE(ExportZsmZcpFiles(set, nullptr, &svc, answer(false, false, {}, {}), sources));
    EXPECT_EQ(svc.panelText, QStringLiteral("没有导出超级媒体或超级对比过滤方案。"));
    EXPECT_TRUE(set.MediaListDirty());
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // Both files, with the dialog's default parameters.
    set.setMediaListDirty(true);
    const QString zsm = dir.filePath(QStringLiteral("a.zsm")), zcp = dir.filePath(QStringLiteral("a.zcp"));
    ASSERT_TRUE(ExportZsmZcpFiles(set, nullptr, &svc, answer(true, true, zsm, zcp), sources));
    EXPECT_FALSE(set.MediaListDirty());
    const QStringList lines = fileLines(zsm);
    ASSERT_GE(lines.size(), 5);
    // Here the E and S lines stand before the media, while the folder conversion puts them at the
    // end. The media start at index 2, so index 3 is the second one, a1, whose picks are complete.
    EXPECT_EQ(lines[0], QStringLiteral("E|0-33"));
    EXPECT_EQ(lines[1], QStringLiteral("S|0-14"));
    EXPECT_EQ(lines[3], QStringLiteral("Y|a1|3(31)(310)3(31)3(10)3033(30)01|8-10|7-10|保留"));
    EXPECT_TRUE(QFile::exists(zcp));

    // A file that cannot be written: said so, the mark stays.
    set.setMediaListDirty(true);
    EXPECT_FALSE(ExportZsmZcpFiles(
        set, nullptr, &svc, answer(true, false, dir.filePath(QStringLiteral("gone/b.zsm")), {}), sources));
    EXPECT_EQ(svc.panelText, QStringLiteral("导出媒体失败：") + dir.filePath(QStringLiteral("gone/b.zsm")) +
                                 QStringLiteral("（文件夹不存在：") + dir.filePath(QStringLiteral("gone")) +
                                 QStringLiteral("）"));
    EXPECT_TRUE(set.MediaListDirty());
}

TEST_F(ExportCommandTest, KelvaraMatchFileRemembersItsFolder) {
    settings::DeleteSetting(QStringLiteral("KelvaraPath"));
    model::IssueRecord rec;
    rec.Issue = 2009069;
    rec.Teams.dim(14);
    for (int g = 0; g < 14; ++g)
        rec.Teams(0, g) = QStringLiteral("主%1").arg(g + 1), rec.Teams(1, g) = QStringLiteral("客");
    model::IssueTable().push_back(rec);
    // SetUp emptied the table, so the record just added has index 0. The index selects the record,
    // and the issue number is set separately.
    model::setCurrentIssueIndex(0);
    model::setCurrentIssue(2009069);

    EXPECT_FALSE(SaveKelvaraMatchFile(nullptr, &svc));  // cancelled
    ASSERT_EQ(files.saveRequests.size(), 1);
    // With no stored KelvaraPath the proposed folder is the home folder, and the file name is the
    // current issue number.
    EXPECT_EQ(files.saveRequests[0].fileName, QDir::homePath() + QStringLiteral("/2009069.txt"));
    EXPECT_EQ(files.saveRequests[0].title, QStringLiteral("保存为Kelvara对阵文件"));
    EXPECT_TRUE(svc.panelText.isEmpty());

    QDir().mkpath(dir.filePath(QStringLiteral("out")));
    const QString path = dir.filePath(QStringLiteral("out/2009069.txt"));
    files.queueSave(path);
    ASSERT_TRUE(SaveKelvaraMatchFile(nullptr, &svc));
    EXPECT_EQ(svc.panelText, QStringLiteral("Kelvara对阵文件保存完毕。"));
    const QStringList lines = fileLines(path);
    // One line for the issue, 14 for the matches and the empty element after the last line end
    // make 16.
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines[0], QStringLiteral("2009069"));
    EXPECT_EQ(lines[1], QStringLiteral("1\t主1\t客"));
    EXPECT_EQ(lines[14], QStringLiteral("14\t主14\t客"));
    // The folder is kept with its closing slash. The next proposal joins it with the file name.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("KelvaraPath")), dir.filePath(QStringLiteral("out/")));

    // Only the issue number moves on, the table is unchanged. The proposed name follows the
    // number, and the folder comes from the last successful save.
    model::setCurrentIssue(2009070);
    SaveKelvaraMatchFile(nullptr, &svc);
    EXPECT_EQ(files.saveRequests.last().fileName, dir.filePath(QStringLiteral("out/2009070.txt")));

    // A file that cannot be written is reported and remembers nothing; the old file stays.
    svc.panelText.clear();
    files.queueSave(dir.filePath(QStringLiteral("gone/x.txt")));
    EXPECT_FALSE(SaveKelvaraMatchFile(nullptr, &svc));
    EXPECT_EQ(svc.panelText, QStringLiteral("Kelvara对阵文件保存失败：") +
                                 dir.filePath(QStringLiteral("gone/x.txt")) +
                                 QStringLiteral("（文件夹不存在：") + dir.filePath(QStringLiteral("gone")) +
                                 QStringLiteral("）"));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("KelvaraPath")), dir.filePath(QStringLiteral("out/")));
    {
        testing_support::WriteFaultScope fault(text::WriteStage::HalfData, QStringLiteral("2009069"));
        files.queueSave(path);
        // The write breaks off halfway over an existing file. The comparison with lines at the end
        // shows that the old content survives in full.
        EXPECT_FALSE(SaveKelvaraMatchFile(nullptr, &svc));
        EXPECT_EQ(fault.hits(), 1);
    }
    EXPECT_EQ(svc.panelText,
              QStringLiteral("Kelvara对阵文件保存失败：") + path + QStringLiteral("（写入中断）"));
    EXPECT_EQ(fileLines(path), lines);
}

TEST_F(ExportCommandTest, DistributionCopyNeedsTheTableAndTheCounts) {
    // This table is global and SetUp does not touch it, so the test empties it both before and
    // after its work.
    model::StakeDistribution = model::OutcomeShares();
    EXPECT_FALSE(CopyDistribution(&svc, sources));  // no counts kept
    // With the counts in place the second call can fail only for want of the distribution, so each
    // precondition is tested by itself.
    sources.stakeTotals = [] { return std::vector<int32_t>(14, 8); };
    EXPECT_FALSE(CopyDistribution(&svc, sources));  // no distribution yet
    EXPECT_TRUE(svc.panelText.isEmpty());
    model::StakeDistribution.dim(14);
    for (int g = 0; g < 14; ++g)
        model::StakeDistribution(0, g) = 0.5f, model::StakeDistribution(1, g) = 0.25f,
                                    model::StakeDistribution(2, g) = 0.25f;
    ASSERT_TRUE(CopyDistribution(&svc, sources));
    // Shares become percentages with one decimal, 0.5 giving 50.0% and 0.25 giving 25.0%, followed
    // by the match's count of 8. One such line is expected for each of the 14 matches.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("50.0%\t25.0%\t25.0%\t8\r\n").repeated(14));
    EXPECT_EQ(uikit::LastClipboardText(), QGuiApplication::clipboard()->text());
    EXPECT_EQ(svc.panelText, QStringLiteral("注码分布信息复制完毕。"));
    model::StakeDistribution = model::OutcomeShares();
}

TEST_F(ExportCommandTest, CoverSetExportsAskAndRemember) {
    // The last file name and filter are remembered between calls, so a run from another test could
    // otherwise change the first proposal.
    ResetStakeExportMemory();
    const std::vector<model::StakeCode> level5 = {0, 1, 2}, level2 = {7};
    // The spans only point into level5 and level2, so both vectors must outlive the calls. The
    // return type is spelled out because the branches return a vector and an empty list. Level 9
    // gets an empty set.
    sources.coverSet = [&](int32_t level) -> std::span<const model::StakeCode> {
        if (level == 5) return level5;
        if (level == 2) return level2;
        return {};
    };
    const std::vector<int32_t> levels = {5, 2, 9};
    // With no levels or with a count of 0 the command returns before asking for a file, which the
    // empty request list confirms.
    EXPECT_EQ(ExportStakesToFile(4, {}, nullptr, &svc, sources), 0);
    EXPECT_EQ(ExportStakesToFile(0, levels, nullptr, &svc, sources), 0);
    EXPECT_TRUE(files.saveRequests.isEmpty());
    EXPECT_EQ(ExportStakesToFile(4, levels, nullptr, &svc, sources), 0);  // cancelled
    ASSERT_EQ(files.saveRequests.size(), 1);
    EXPECT_EQ(files.saveRequests[0].title, QStringLiteral("导出投注数据"));
    EXPECT_TRUE(svc.calls.isEmpty());

    const QString path = dir.filePath(QStringLiteral("s.txt"));
    files.queueSave(path, 1);
    EXPECT_EQ(ExportStakesToFile(4, levels, nullptr, &svc, sources), 4);
    // Each code is a number in base 3 with the digits 0, 1, 2 written as 3, 1, 0. Code 7 is 2 × 3
    // + 1, so its last two digits are 21 and the row ends in 01. The rows follow the order of the
    // levels, 5 before 2.
    EXPECT_EQ(fileLines(path),
              (QStringList{QStringLiteral("33333333333333"), QStringLiteral("33333333333331"),
                           QStringLiteral("33333333333330"), QStringLiteral("33333333333301"), QString()}));
    ExportStakesToFile(4, levels, nullptr, &svc, sources);
    EXPECT_EQ(files.saveRequests.last().fileName, path);
    EXPECT_EQ(files.saveRequests.last().filterIndex, 1);
    // The remembered name is proposed only while the file exists; once it is gone the next request
    // comes with an empty name.
    QFile::remove(path);
    ExportStakesToFile(4, levels, nullptr, &svc, sources);
    EXPECT_TRUE(files.saveRequests.last().fileName.isEmpty());

    svc.issues = {QStringLiteral("2009069")};
    svc.issueIndex = 0;
    files.queueFolder(dir.path() + u'/');
    EXPECT_EQ(ExportStakesClassified(4, levels, nullptr, &svc, 100, sources), 4);
    // The names hold the issue, the level in three digits and, in brackets, the number of stakes.
    // Level 9 has none but still gets its file, marked (0).
    for (const char* name : {"2009069_005_26(3).txt", "2009069_002_65(1).txt", "2009069_009_14(0).txt"})
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromUtf8(name)))) << name;
    // A file that cannot be written ends the run there and says so; the files before it stay.
    QTemporaryDir other;
    QDir().mkpath(other.filePath(QStringLiteral("2009069_002_65(1).txt")));  // a folder in the way
    files.queueFolder(other.path() + u'/');
    bool ok = true;
    // Level 5 is written with its 3 stakes, then the folder in the way stops the run at level 2.
    // Level 9 is never reached, so its file must be missing.
    EXPECT_EQ(ExportStakesClassified(4, levels, nullptr, &svc, 100, sources, &ok), 3);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(QFile::exists(other.filePath(QStringLiteral("2009069_005_26(3).txt"))));
    EXPECT_FALSE(QFile::exists(other.filePath(QStringLiteral("2009069_009_14(0).txt"))));
    files.queueSave(dir.filePath(QStringLiteral("gone/s.txt")));
    EXPECT_EQ(ExportStakesToFile(4, levels, nullptr, &svc, sources, &ok), 0);
    EXPECT_FALSE(ok);
    // The progress display has to be closed after a failed write as well.
    EXPECT_EQ(svc.calls.last(), QStringLiteral("StopProgress"));
    // No folder chosen: nothing.
    EXPECT_EQ(ExportStakesClassified(4, levels, nullptr, &svc, 100, sources), 0);
    EXPECT_EQ(ExportStakesClassified(4, levels, nullptr, &svc, 100, sources), 0);
    // Two requests were answered and two had no answer queued; all four are recorded.
    ASSERT_EQ(files.folderTitles.size(), 4);
    EXPECT_EQ(files.folderTitles[0], QStringLiteral("请选择媒体覆盖集合存放文件夹："));
}

TEST(ExportCommandOperations, NamesForTheDispatch) {
    workset::WorksetContext ctx;
    auto names = [](const std::vector<workset::WorksetOperation>& ops) {
        QStringList n;
        for (const auto& op : ops) n << op.name;
        return n;
    };
    QStringList want = {QStringLiteral("ExportMedia"), QStringLiteral("ConvertMedia"),
                        QStringLiteral("ConvertMediaPevrel"), QStringLiteral("SaveKelvaraMatchFile"),
                        QStringLiteral("ExportZsmZcp")};
    EXPECT_EQ(names(ExportCommandOperations(ctx)), want);
    ExportSources s;
    s.stakeTotals = [] { return std::vector<int32_t>(14, 0); };
    // The copy operation is offered only when a source for the stake counts is given, and it then
    // stands last. The list above, built without one, has five names.
    EXPECT_EQ(names(ExportCommandOperations(ctx, {}, s)).last(),
              QStringLiteral("CopyDistributionToClipboard"));
    // Without a working set the export does nothing.
    for (const auto& op : ExportCommandOperations(ctx))
        if (op.name == QStringLiteral("ExportMedia")) {
            EXPECT_EQ(op.run(0, 0), 0);
        }
}

// A write that fails at any step (injected) names the file and the reason: the media export,
// and each file of the super-media export (the plan also when the super-media file was
// written). The old file stays as it was.
TEST_F(ExportCommandTest, AFailedWriteNamesTheFileAndTheReason) {
    fill(5);
    // An empty path stands for a file that is not wanted and leaves its box unticked.
    const auto zsmZcp = [](const QString& zsmPath, const QString& zcpPath) {
        ExportDialogs d;
        d.showZsmZcp = [=](QWidget* owner) {
            options::frmZsmZcp dlg(owner);
            dlg.chkZsm->setChecked(!zsmPath.isEmpty());
            dlg.chkZcp->setChecked(!zcpPath.isEmpty());
            dlg.txtFileZsm->setText(zsmPath);
            dlg.txtFileZcp->setText(zcpPath);
            dlg.cmdOK();
        };
        return d;
    };
    const QString media = dir.filePath(QStringLiteral("m.txt")), zsm = dir.filePath(QStringLiteral("s.zsm")),
                  zcp = dir.filePath(QStringLiteral("p.zcp"));
    struct Row {
        const char* name;
        QString failing;  // the file whose write fails
        // Gives true when the export reports success. The rows capture by reference, which holds
        // because they are used within this test only.
        std::function<bool()> run;
        QString what;
    };
    const Row rows[] = {
        {"media", media,
         [&] {
             files.queueSave(media);
             return ExportMedia(set, {}, nullptr, &svc, exportAnswer({}), sources) > 0;
         },
         QStringLiteral("导出媒体失败：")},
        {"super media", zsm, [&] { return ExportZsmZcpFiles(set, nullptr, &svc, zsmZcp(zsm, {}), sources); },
         QStringLiteral("导出媒体失败：")},
        {"plan after the super media", zcp,
         [&] { return ExportZsmZcpFiles(set, nullptr, &svc, zsmZcp(zsm, zcp), sources); },
         QStringLiteral("导出媒体失败：")},
    };
    for (const Row& r : rows) {
        for (const text::WriteStage stage : testing_support::kWriteStages) {
            // Written anew for each row and stage, so the final comparison does not depend on what
            // the previous pass left behind.
            ASSERT_TRUE(text::writeTextAtomic(r.failing, QStringLiteral("old\r\n")));
            svc.panelText.clear();
            {
                // The fault matches the failing file's name only. In the plan row s.zsm is
                // therefore written normally, and the failure of p.zcp alone must turn the whole
                // result to false.
                testing_support::WriteFaultScope fault(stage, QFileInfo(r.failing).fileName());
                EXPECT_FALSE(r.run()) << r.name;
                // One hit proves that the run reached the chosen stage, so the failure comes from
                // the injected fault and not from something earlier.
                EXPECT_EQ(fault.hits(), 1) << r.name;
            }
            EXPECT_EQ(svc.panelText, r.what + r.failing + QStringLiteral("（写入中断）"))
                << r.name << " " << testing_support::stageName(stage);
            EXPECT_EQ(text::readText(r.failing), QStringLiteral("old\r\n")) << r.name;
        }
    }
}

}  // namespace ExportCommandOpsTest_unit
