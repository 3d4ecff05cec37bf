// The Tromsel batch run: folder mode and list mode, the output names, the hand-over values and
// their settings, the lent working set, and the batch settings window.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/panel/FileListPanel.h"
#include "tools/tromsel/TromselBatch.h"
#include "tools/tromsel/frmTromselFiles.h"
#include "tools/tromsel/frmTromselFilter.h"
#include "tools_tromsel/TromselTestMedia.h"

namespace test_tromsel_batch {

using namespace tromsel;
using testing_support::putBytes;

namespace {

// Three media lines that survive an open run.
const QByteArray kMedia =
    "m1\t甲\t3-3-3-3-3-3-3-3-3-3-3-3-3-3\r\nm2\t乙\t3-1-3-3-3-3-3-3-3-3-3-3-3-3\r\n"
    "m3\t丙\t3-0-3-3-3-3-3-3-3-3-3-3-3-3\r\n";

// Deletes whatever an earlier run left under this name and makes the folder again, because
// leftover files would be taken as inputs or turn up in the name lists. The returned path ends in
// a slash, so callers append bare file names to it.
QString freshFolder(const char* name) {
    const QString f = testing_support::programFolder() + QString::fromLatin1(name) + QChar('/');
    QDir(f).removeRecursively();
    QDir().mkpath(f);
    return f;
}

// The file names in a folder, by character codes.
QStringList namesIn(const QString& folder) {
    QStringList n = QDir(folder).entryList(QDir::Files);
    // The sort is case-sensitive, so "B.ZSM" comes before "a.zsm", and "a.zsm" before "a_对比.zcp"
    // because the dot has a lower code than the underscore. The expected lists below are written
    // in this order, which differs from the order GetZsmFiles returns.
    n.sort();
    return n;
}

// Every step off (the common filter passes every media), all three outputs on, the average
// range usable.
TromselRunSettings openSettings() {
    // Only the steps and the average range are set here; the output switches keep their defaults,
    // which the tests rely on to be on.
    TromselRunSettings s;
    s.filterNormal = s.filterTromsel = false;
    s.sort = false;
    s.processTromsel = s.specialTromsel = false;
    s.avePara = QStringLiteral("8,11");
    return s;
}

// Runs a batch over the fixture's own working set and records what the hooks see. The tests change
// the settings member between or during runs, and the next read picks the change up.
struct BatchFixture : tromsel_test_media::WorkingSetFixture {
    TromselRunSettings settings = openSettings();
    int settingsReads = 0;
    std::function<void(int)> onSettings;
    QStringList captions;
    BatchFixture() {
        // The hand-over values, the stored settings and the list file outlive a single test. They
        // are cleared here so that names left by one test cannot supply another with inputs or
        // outputs.
        BatchHandOver() = TromselBatchHandOver();
        for (const QString& k : {batchkeys::CheckZcp, batchkeys::CheckZsm, batchkeys::CheckAve,
                                 batchkeys::ZcpFile, batchkeys::ZsmFile, batchkeys::AveFile})
            settings::DeleteSetting(k);
        QFile::remove(TromselListFilePath());
    }
    // The folder matters in folder mode; list mode takes its inputs from the hand-over values or
    // the list file, so those tests leave it empty.
    TromselBatchResult run(bool folderMode, const QString& folder = QString()) {
        TromselBatchHooks h;
        h.settings = [this] {
            // The count goes up before the callback, so onSettings receives 1 for the first read.
            // The callback runs before the settings are returned, so a change it makes already
            // applies to the file being started, and an exception it throws leaves through the
            // batch.
            ++settingsReads;
            if (onSettings) onSettings(settingsReads);
            return settings;
        };
        h.fileStarted = [this](int32_t k, int32_t n) { captions << BatchProgressText(k, n); };
        h.yield = [] {};
        // The batch borrows the fixture's own set, which is why the tests can compare state()
        // before and after a run.
        return RunTromselBatch(rec, &ws, {folderMode, folder}, h);
    }
    // The set as names with their kill marks, in order.
    QStringList state() const {
        QStringList s;
        // Positions in the set count from 1. A killed medium gets an "x" after its name, so one
        // comparison covers order, content and kill marks.
        for (int i = 1; i <= ws.Count(); ++i) s << ws.Item(i).Name() + (ws.Item(i).Killed() ? "x" : "");
        return s;
    }
};

}  // namespace

// Checks how the three folder-mode names are derived from an input path: a mark goes in before the
// extension, and the two plan files change the extension to .zcp.
TEST(TromselBatch, OutputNames) {
    struct Case {
        const char* in;
        const char* zsm;
        const char* zcp;
        const char* ave;
    };
    // The super-media name keeps the extension's spelling (B.ZSM gives B_超媒.ZSM) while the plan
    // names get a lower-case .zcp. Text after .zsm stays, so x.zsm.txt gives x_对比.zcp.txt. In the
    // last case the folder also contains .zsm and must stay unchanged.
    const Case cases[] = {
        {"/d/a.zsm", "/d/a_超媒.zsm", "/d/a_对比.zcp", "/d/a_平均.zcp"},
        {"/d/B.ZSM", "/d/B_超媒.ZSM", "/d/B_对比.zcp", "/d/B_平均.zcp"},
        {"/d/x.Zsm", "/d/x_超媒.Zsm", "/d/x_对比.zcp", "/d/x_平均.zcp"},
        {"/d/x.zsm.txt", "/d/x_超媒.zsm.txt", "/d/x_对比.zcp.txt", "/d/x_平均.zcp.txt"},
        {"/e.zsm/f.zsm", "/e.zsm/f_超媒.zsm", "/e.zsm/f_对比.zcp", "/e.zsm/f_平均.zcp"},
    };
    for (const Case& c : cases) {
        const FolderOutputs o = FolderOutputNames(QString::fromUtf8(c.in));
        EXPECT_EQ(o.zsm, QString::fromUtf8(c.zsm));
        EXPECT_EQ(o.zcp, QString::fromUtf8(c.zcp));
        EXPECT_EQ(o.ave, QString::fromUtf8(c.ave));
    }
    EXPECT_EQ(BatchProgressText(3, 12), QStringLiteral("批量处理：3 Of 12 ..."));
}

TEST(TromselBatch, FolderModeWritesBesideEachInput) {
    BatchFixture f;
    const QString dir = freshFolder("batch_folder");
    // The third file carries the name of an output for a.zsm, and the fourth has no .zsm in its
    // name. Neither may count as an input.
    for (const char* n : {"a.zsm", "B.ZSM", "a_超媒.zsm", "c.txt"})
        putBytes(dir + QString::fromUtf8(n), kMedia);
    // Two of the four files remain. Here a.zsm comes before B.ZSM, so letter case does not decide
    // the order as it does in namesIn.
    EXPECT_EQ(GetZsmFiles(dir), (QStringList{dir + QStringLiteral("a.zsm"), dir + QStringLiteral("B.ZSM")}));
    TromselBatchResult r = f.run(true, dir);
    EXPECT_EQ(r.files, 2);
    EXPECT_EQ(r.valid, 2);
    // Four files were put there and five are new: three outputs for B.ZSM and two for a.zsm, whose
    // third output takes the place of the a_超媒.zsm already present.
    EXPECT_EQ(
        namesIn(dir),
        (QStringList{QStringLiteral("B.ZSM"), QStringLiteral("B_对比.zcp"), QStringLiteral("B_平均.zcp"),
                     QStringLiteral("B_超媒.ZSM"), QStringLiteral("a.zsm"), QStringLiteral("a_对比.zcp"),
                     QStringLiteral("a_平均.zcp"), QStringLiteral("a_超媒.zsm"), QStringLiteral("c.txt")}));
    EXPECT_EQ(f.rec.panelText, QStringLiteral("Tromsel媒体批量处理完毕。处理有效文件：2个。"));
    EXPECT_EQ(f.captions,
              (QStringList{QStringLiteral("批量处理：1 Of 2 ..."), QStringLiteral("批量处理：2 Of 2 ...")}));
    EXPECT_TRUE(f.rec.calls.contains(QStringLiteral("StartProgress:2:1: Tromsel批量处理 ")));
    // The settings are read once per file and not once per batch, so a change made in the window
    // while the batch runs reaches the next file.
    EXPECT_EQ(f.settingsReads, 2);
    const QByteArray zsm = testing_support::fileBytes(dir + QStringLiteral("a_超媒.zsm"));
    // The planted file began with "m1", so this header proves that the batch wrote over it.
    EXPECT_TRUE(zsm.startsWith("E|0-33\r\nS|0-14\r\nY|"));

    // A second run skips the earlier outputs and writes its own again.
    testing_support::putBytes(dir + QStringLiteral("a_对比.zcp"), "old");
    r = f.run(true, dir);
    // The folder now holds the outputs of the first run as well, yet the count is still 2.
    EXPECT_EQ(r.files, 2);
    EXPECT_NE(testing_support::fileBytes(dir + QStringLiteral("a_对比.zcp")), QByteArray("old"));

    // All three switches clear: nothing written, the valid files reported.
    const QString dir2 = freshFolder("batch_folder2");
    putBytes(dir2 + QStringLiteral("x.zsm.txt"), kMedia);
    // A file counts as valid when media survive its run, whether or not an output is asked for.
    f.settings.zsm = f.settings.zcp = f.settings.ave = false;
    r = f.run(true, dir2);
    EXPECT_EQ(r.valid, 1);
    EXPECT_EQ(namesIn(dir2), QStringList{QStringLiteral("x.zsm.txt")});
    f.settings.zsm = f.settings.zcp = f.settings.ave = true;
    f.run(true, dir2);
    // An input needs .zsm in its name but not at the end: x.zsm.txt is taken, and the marks go in
    // before .zsm with .txt kept last.
    EXPECT_EQ(namesIn(dir2),
              (QStringList{QStringLiteral("x.zsm.txt"), QStringLiteral("x_对比.zcp.txt"),
                           QStringLiteral("x_平均.zcp.txt"), QStringLiteral("x_超媒.zsm.txt")}));

    // No input: the message and nothing else.
    f.rec.calls.clear();
    r = f.run(true, freshFolder("batch_empty"));
    // With no input the batch stops before progress is started, which is why the recorded calls
    // were cleared first.
    EXPECT_FALSE(r.ran);
    EXPECT_EQ(f.rec.panelText, QStringLiteral("尚未指定要进行批量处理的媒体文件。"));
    EXPECT_FALSE(f.rec.calls.join(' ').contains(QStringLiteral("StartProgress")));
}

// A ticked common-filter range whose number does not fit its type ends the batch with the
// overflow before the file is processed: the condition is never left out of the outputs.
TEST(TromselBatch, ATickedRangeBeyondItsTypeEndsTheBatchWithTheOverflow) {
    BatchFixture f;
    // Two media of the user's own go into the set, so the comparison of state() below shows that a
    // batch ended by the overflow still gives them back.
    f.add("11111111111111");
    f.add("12111111111111");
    const QStringList before = f.state();
    const QString dir = freshFolder("batch_overflow");
    for (const char* n : {"a.zsm", "b.zsm"}) putBytes(dir + QString::fromUtf8(n), kMedia);
    f.settings.filterNormal = true;
    f.settings.filterValues.chkStakes = true;
    // The upper bound 99999999999 is far above 2147483647, the largest 32-bit value, while the
    // lower bound 5 is fine. One bad bound is enough to end the batch.
    f.settings.filterValues.stakes = QStringLiteral("5,99999999999");
    const TromselBatchResult r = f.run(true, dir);
    EXPECT_EQ(f.rec.panelText, QStringLiteral("溢出"));
    // Neither input has an output beside it, so the stop came before the first file was written.
    EXPECT_EQ(namesIn(dir), (QStringList{QStringLiteral("a.zsm"), QStringLiteral("b.zsm")}));
    EXPECT_EQ(r.valid, 0);
    EXPECT_FALSE(f.ws.Busy());
    EXPECT_EQ(f.state(), before);
    // Switched off, the same text plays no part.
    f.settings.filterValues.chkStakes = false;
    f.run(true, dir);
    EXPECT_EQ(f.rec.panelText, QStringLiteral("Tromsel媒体批量处理完毕。处理有效文件：2个。"));
}

// With Tromsel过滤 ticked, a row of the shown type that is on and holds a bound beyond a Long
// ends the batch with the overflow as well; with Tromsel过滤 off the row plays no part.
TEST(TromselBatch, ATypeRowBeyondItsTypeEndsTheBatchWhenTheTypesFilter) {
    BatchFixture f;
    const QString dir = freshFolder("batch_type_overflow");
    putBytes(dir + QStringLiteral("a.zsm"), kMedia);
    f.settings.filterTromsel = true;
    // The settings carry this condition as a flag and not as text, so the batch can stop without
    // reading the row itself.
    f.settings.shownTypeBeyondItsType = true;
    const TromselBatchResult r = f.run(true, dir);
    EXPECT_EQ(f.rec.panelText, QStringLiteral("溢出"));
    EXPECT_EQ(r.valid, 0);
    EXPECT_EQ(namesIn(dir), QStringList{QStringLiteral("a.zsm")});
    // The flag stays set on purpose: the second run passes because the type filter is off, not
    // because the row has been corrected.
    f.settings.filterTromsel = false;
    f.run(true, dir);
    EXPECT_EQ(f.rec.panelText, QStringLiteral("Tromsel媒体批量处理完毕。处理有效文件：1个。"));
}

// A range typed beyond its type while the batch runs ends it at the next file: the outputs of
// the files before it that could not be written are still named.
TEST(TromselBatch, AnOverflowAfterAFailedOutputStillNamesTheFailure) {
    BatchFixture f;
    const QString dir = freshFolder("batch_overflow_later");
    for (const char* n : {"a.zsm", "c.zsm"}) putBytes(dir + QString::fromUtf8(n), kMedia);
    // The first read leaves the settings open, so a.zsm is processed normally. The second read,
    // for c.zsm, brings in the bound that does not fit.
    f.onSettings = [&f](int read) {
        if (read != 2) return;
        f.settings.filterNormal = true;
        f.settings.filterValues.chkStakes = true;
        f.settings.filterValues.stakes = QStringLiteral("5,99999999999");
    };
    TromselBatchResult r;
    {
        // The fault hits files with this mark in their name, so the other outputs of a.zsm are
        // written. The inner block ends the fault as soon as the run is over.
        testing_support::WriteFaultScope fault(text::WriteStage::HalfData, QStringLiteral("_对比"));
        r = f.run(true, dir);
    }
    // a.zsm counts as valid although one of its outputs failed; validity depends on the surviving
    // media and not on the writes.
    EXPECT_EQ(r.valid, 1);
    EXPECT_EQ(r.failedOutputs, QStringList{dir + QStringLiteral("a_对比.zcp")});
    // The overflow text and the failure report are joined without a separator, so the end of the
    // batch does not hide the file that is missing.
    EXPECT_EQ(f.rec.panelText, QStringLiteral("溢出有1个输出文件未能写入。无法写入文件：") + dir +
                                   QStringLiteral("a_对比.zcp（写入中断）"));
    // The write fault does not match this name, so its absence shows that c.zsm was never
    // processed.
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("c_超媒.zsm")));
    EXPECT_FALSE(f.ws.Busy());
}

TEST(TromselBatch, InvalidFilesAndFailedOutputsAreCounted) {
    BatchFixture f;
    const QString dir = freshFolder("batch_invalid");
    putBytes(dir + QStringLiteral("a.zsm"), kMedia);
    putBytes(dir + QStringLiteral("b.zsm"), "no media here\r\n");
    putBytes(dir + QStringLiteral("c.zsm"), kMedia);
    f.settings.processTromsel = true;
    // With only index 1 ticked, media are grouped by match 2. The three media pick 3, 1 and 0
    // there, so each group holds one medium, below the minimum of 2.
    f.settings.games.fill(false);
    f.settings.games[1] = true;
    f.settings.txtMin = QStringLiteral("2");  // every pick on match 2 differs: nothing survives
    TromselBatchResult r = f.run(true, dir);
    EXPECT_EQ(r.valid, 0);
    EXPECT_EQ(f.rec.panelText, QStringLiteral("Tromsel媒体批量处理完毕。处理有效文件：0个。"));

    // Back to open settings, so a.zsm and c.zsm become valid, while b.zsm still has no media line
    // to read.
    f.settings = openSettings();
    {
        testing_support::WriteFaultScope fault(text::WriteStage::HalfData, QStringLiteral("_对比"));
        r = f.run(true, dir);
    }
    EXPECT_EQ(r.valid, 2);
    EXPECT_EQ(r.failedOutputs,
              (QStringList{dir + QStringLiteral("a_对比.zcp"), dir + QStringLiteral("c_对比.zcp")}));
    // The message gives the number of failed outputs but names just the first; the full list is in
    // failedOutputs.
    EXPECT_EQ(
        f.rec.panelText,
        QStringLiteral("Tromsel媒体批量处理完毕。处理有效文件：2个。有2个输出文件未能写入。无法写入文件：") +
            dir + QStringLiteral("a_对比.zcp（写入中断）"));
}

// In list mode the outputs share one name pattern, and the number in the name is raised from file
// to file. The names come from the hand-over values first and from the settings after a program
// start.
TEST(TromselBatch, ListModeNumbersItsOutputs) {
    BatchFixture f;
    const QString dir = freshFolder("batch_list");
    const QString out = freshFolder("batch_list_out");
    putBytes(dir + QStringLiteral("one.txt"), kMedia);
    putBytes(dir + QStringLiteral("two.txt"), kMedia);
    putBytes(dir + QStringLiteral("three.txt"), kMedia);
    BatchHandOver().files = {dir + QStringLiteral("one.txt"), dir + QStringLiteral("two.txt")};
    BatchHandOver().zsmName = out + QStringLiteral("m001.zsm");
    BatchHandOver().zcpName = out + QStringLiteral("plan.zcp");  // no digits: reused
    TromselBatchResult r = f.run(false);
    EXPECT_EQ(r.valid, 2);
    // The first file takes m001 as given and the second m002. plan.zcp has no number to raise, so
    // both files write to it and one file remains.
    EXPECT_EQ(namesIn(out), (QStringList{QStringLiteral("m001.zsm"), QStringLiteral("m002.zsm"),
                                         QStringLiteral("plan.zcp")}));
    // The last name used goes into both the settings and the hand-over values, so a later run goes
    // on from there.
    EXPECT_EQ(settings::GetSetting(batchkeys::ZsmFile), out + QStringLiteral("m002.zsm"));
    EXPECT_EQ(BatchHandOver().zsmName, out + QStringLiteral("m002.zsm"));

    // After a program start: the names from the settings, no average plan.
    BatchHandOver() = TromselBatchHandOver();
    settings::SaveSetting(batchkeys::CheckZsm, QStringLiteral("1"));
    settings::SaveSetting(batchkeys::ZsmFile, out + QStringLiteral("s01.zsm"));
    settings::SaveSetting(batchkeys::CheckAve, QStringLiteral("1"));
    settings::SaveSetting(batchkeys::AveFile, out + QStringLiteral("ave.zcp"));
    // Two of the five lines are usable. The first three.txt line has no number, the two.txt line
    // has a third field and gone.txt does not exist; the last line lists three.txt properly.
    ASSERT_TRUE(text::writeTextAtomic(TromselListFilePath(), dir + QStringLiteral("one.txt\t3\r\n") + dir +
                                                                 QStringLiteral("three.txt\r\n") + dir +
                                                                 QStringLiteral("two.txt\t3\tx\r\n") + dir +
                                                                 QStringLiteral("gone.txt\t3\r\n") + dir +
                                                                 QStringLiteral("three.txt\t3\r\n")));
    EXPECT_EQ(ReadListFilePaths(TromselListFilePath()),
              (QStringList{dir + QStringLiteral("one.txt"), dir + QStringLiteral("three.txt")}));
    r = f.run(false);
    EXPECT_EQ(r.files, 2);
    // The two usable inputs take s01.zsm and s02.zsm.
    EXPECT_TRUE(QFile::exists(out + QStringLiteral("s02.zsm")));
    // The switch and the name for the average plan are both stored, yet they are not taken up:
    // that output needs a name in the hand-over values.
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("ave.zcp")));

    // No output name: the message.
    BatchHandOver() = TromselBatchHandOver();
    settings::DeleteSetting(batchkeys::CheckZsm);
    // The list file still names usable inputs, so the missing output name is what stops this run.
    // The stored switch for the average plan, still "1", does not count as an output.
    r = f.run(false);
    EXPECT_FALSE(r.ran);
    EXPECT_EQ(f.rec.panelText, QStringLiteral("尚未指定输出文件(Zsm/Zcp)名称。"));
    // No list: the other message.
    QFile::remove(TromselListFilePath());
    // An output name is supplied so that the run gets past the name check and the missing list is
    // the reason it stops.
    BatchHandOver().zsmName = out + QStringLiteral("x.zsm");
    r = f.run(false);
    EXPECT_EQ(f.rec.panelText, QStringLiteral("尚未指定要进行批量处理的媒体文件。"));
}

TEST(TromselBatch, NoOutputReplacesAnInput) {
    BatchFixture f;
    const QString dir = freshFolder("batch_guard");
    putBytes(dir + QStringLiteral("in.zsm"), kMedia);
    BatchHandOver().files = {dir + QStringLiteral("in.zsm")};
    // The comparison of output and input has to ignore letter case, since on Windows both names
    // mean the same file and the write would destroy the source.
    BatchHandOver().zsmName = dir + QStringLiteral("IN.zsm");  // the input, in another case
    const TromselBatchResult r = f.run(false);
    // The name has no number to raise: the output takes a copy number and is counted.
    EXPECT_TRUE(r.failedOutputs.isEmpty());
    // A changed name is not a failed write, so it has its own counter and its own sentence in the
    // report.
    EXPECT_EQ(r.renamed, 1);
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("IN(2).zsm")));
    EXPECT_EQ(testing_support::fileBytes(dir + QStringLiteral("in.zsm")), kMedia);
    EXPECT_TRUE(
        f.rec.panelText.contains(QStringLiteral("1 个输出文件与列表中的输入文件同名，另存为编号文件名。")));
}

TEST(TromselBatch, WorkingSetComesBackOnEveryExit) {
    BatchFixture f;
    for (int i = 0; i < 200; ++i) f.add(i % 2 ? "11111111111111" : "12111111111111");
    // Kills media 1, 11, 21 and so on up to 191, which is 20 of the 200, so 180 stay live. The
    // marks must come back along with the media.
    for (int i = 1; i <= 200; i += 10) f.ws.KillMedia(i);
    const QStringList before = f.state();
    const int32_t live = f.ws.MediaCount();
    const QString dir = freshFolder("batch_loan");
    for (const char* n : {"a.zsm", "b.zsm", "c.zsm", "d.zsm"}) putBytes(dir + QString::fromLatin1(n), kMedia);
    f.run(true, dir);
    EXPECT_EQ(f.state(), before);
    EXPECT_EQ(f.ws.MediaCount(), live);

    // The counter starts again so that the third read is that of the third file in this run. By
    // then two files have passed through the borrowed set.
    f.settingsReads = 0;
    f.onSettings = [](int n) {
        if (n == 3) throw std::runtime_error("third file");
    };
    // The exception must reach the caller, and the set must already be back by then; the restore
    // therefore cannot depend on the normal end of the batch.
    EXPECT_THROW(f.run(true, dir), std::runtime_error);
    EXPECT_EQ(f.state(), before);
    EXPECT_EQ(f.ws.MediaCount(), live);

    // An empty set stays empty.
    tromsel_test_media::WorkingSetFixture empty;
    TromselBatchHooks h;
    // No fileStarted hook is given, so the batch has to manage without it.
    h.settings = openSettings;
    h.yield = [] {};
    RunTromselBatch(empty.rec, &empty.ws, {true, dir}, h);
    EXPECT_EQ(empty.ws.Count(), 0);
}

TEST(TromselBatch, SettingsWindowHandsOverOnEveryClose) {
    BatchFixture f;
    ui::ScriptedDialogService dialogs;
    const QString dir = freshFolder("batch_window");
    putBytes(dir + QStringLiteral("one.txt"), kMedia);
    {
        // The block destroys the window before the hand-over values are checked, so they cannot
        // depend on the window still being there.
        frmTromselFiles w(&f.rec);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Tromsel媒体批量处理设置"));
        EXPECT_TRUE(w.chkTromselAve->isChecked());
        EXPECT_TRUE(w.txtTromselFileZsm->text().isEmpty());
        w.fileList->addPaths({dir + QStringLiteral("one.txt")}, false);
        // The spaces are deliberate: the hand-over value is trimmed, while the setting keeps the
        // text exactly as typed.
        w.txtTromselFileZsm->setText(QStringLiteral("  ") + dir + QStringLiteral("o01.zsm "));
        // An unticked output hands over an empty name even though its box holds one.
        w.chkTromselZcp->setChecked(false);
        w.txtTromselFileZcp->setText(dir + QStringLiteral("p.zcp"));
        // The answer has to be queued before the click, because the save dialog is asked for
        // during the click.
        dialogs.queueSave(dir + QStringLiteral("ave.zcp"));
        w.cmdTromselAve_Click();
        EXPECT_EQ(dialogs.saveRequests.value(0).title, QStringLiteral("平均命中Zcp文件保存为"));
        w.cmdOk_Click();
    }
    EXPECT_EQ(BatchHandOver().files, QStringList{dir + QStringLiteral("one.txt")});
    EXPECT_EQ(BatchHandOver().zsmName, dir + QStringLiteral("o01.zsm"));
    EXPECT_EQ(BatchHandOver().zcpName, QString());
    EXPECT_EQ(BatchHandOver().aveName, dir + QStringLiteral("ave.zcp"));
    EXPECT_EQ(settings::GetSetting(batchkeys::CheckZcp), QStringLiteral("0"));
    EXPECT_EQ(settings::GetSetting(batchkeys::ZsmFile),
              QStringLiteral("  ") + dir + QStringLiteral("o01.zsm "));
    EXPECT_TRUE(QFile::exists(TromselListFilePath()));

    // Closed with an empty list: the list file goes, and a list run has no input.
    {
        frmTromselFiles w(&f.rec);
        w.fileList->activate();
        // The row comes from the list file the first window wrote, and the unticked box below from
        // the stored setting.
        EXPECT_EQ(w.fileList->rowCount(), 1);
        EXPECT_FALSE(w.chkTromselZcp->isChecked());
        w.fileList->clearList();
        // Closing hands over just as OK does: the empty list removes the list file.
        w.close();
    }
    EXPECT_FALSE(QFile::exists(TromselListFilePath()));
    f.run(false);
    // The output name handed over earlier is still there, so the missing input is what gets
    // reported.
    EXPECT_EQ(f.rec.panelText, QStringLiteral("尚未指定要进行批量处理的媒体文件。"));
}

TEST(TromselBatch, CancelFormsOfTheTromselWindow) {
    BatchFixture f;
    // Without this file, the later reload has nothing to read and must fall back to the default
    // table.
    QFile::remove(app::SideFile(QStringLiteral("Tromsel.txt")));
    auto* w = new frmTromselFilter(f.rec);
    w->Form_Activate();
    w->show();
    w->chkTromsel[0]->setChecked(true);
    w->txtTromsel[0]->setText(QStringLiteral("1,2"));
    w->runSettings();         // stores the shown rows into the table
    w->cmdCancel_MouseUp(2);  // Ctrl: the table into Tromsel1.txt
    // The saved line reads as switch 1, then the three ranges separated by semicolons: "1,2" and
    // two empty ones. The argument of cmdCancel_MouseUp adds up the keys held, 1 for Shift and 2
    // for Ctrl.
    EXPECT_TRUE(text::readText(app::SideFile(QStringLiteral("Tromsel1.txt")))
                    .startsWith(QStringLiteral("1|1,2;;\r\n")));
    w->cmdCancel_MouseUp(1);  // Shift: the table from the (missing) file; the window stays
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->typeTable(), DefaultTromselTypeTable());
    EXPECT_TRUE(w->chkTromsel[0]->isChecked());  // the rows shown do not change
    w->cmdCancel_MouseUp(3);                     // Shift and Ctrl: closes
    EXPECT_FALSE(w->isVisible());
    delete w;
}

}  // namespace test_tromsel_batch

namespace test_tromsel_batch {

// Commands are issued from inside the yield hook, the point at which a real window would handle
// clicks during a run. They must be turned away without touching the set or the message.
TEST(TromselBatch, WhileABatchRunsTheOtherCommandsAreRefused) {
    BatchFixture f;
    // One medium of the user's own, so that the count at the end shows both that the refused
    // delete did nothing and that the set came back.
    f.add("11111111111111");
    const QString dir = freshFolder("batch_busy");
    for (const char* n : {"a.zsm", "b.zsm"}) putBytes(dir + QString::fromLatin1(n), kMedia);
    auto* w = new frmTromselFilter(f.rec);
    w->Form_Activate();
    w->chkBatFolder->setChecked(true);
    w->txtMediaFolder->setText(dir);
    w->chkFilterNormal->setChecked(false);
    w->chkFilterTromsel->setChecked(false);
    w->chkProcessTromsel->setChecked(false);
    w->chkSpecialTromsel->setChecked(false);
    int turns = 0;
    QStringList seen;
    w->onRunYield = [&] {
        // Just the first turn issues commands; later turns return at once and let the batch go on.
        if (++turns != 1) return;
        EXPECT_TRUE(w->busy());
        // The window is never shown, so isVisible would be false here; isVisibleTo asks whether
        // the label would show along with its parent.
        EXPECT_TRUE(w->lblProgress->isVisibleTo(w));
        seen << w->lblProgress->text();
        const QString before = f.rec.panelText;
        w->cmdTromsel_MouseUp();  // refused: no report
        w->cmdBatch_MouseUp();    // refused
        w->cmdFilter_MouseUp();   // refused
        w->cmdDelete_MouseUp();
        EXPECT_EQ(f.rec.panelText, before);
        w->cancel();  // the user's Cancel
        // Cancel does not end a running batch. The later turns and the report of two valid files
        // confirm it.
        EXPECT_TRUE(w->busy());
    };
    // The call returns when the batch is over, so the locals captured by reference in the hook
    // stay valid while it is used.
    w->cmdBatch_MouseUp();
    EXPECT_GT(turns, 1);
    EXPECT_EQ(seen, QStringList{QStringLiteral("批量处理：1 Of 2 ...")});
    EXPECT_FALSE(w->busy());
    EXPECT_TRUE(w->lblProgress->isHidden());
    EXPECT_EQ(f.rec.panelText, QStringLiteral("Tromsel媒体批量处理完毕。处理有效文件：2个。"));
    EXPECT_EQ(f.ws.Count(), 1);
    delete w;
}

}  // namespace test_tromsel_batch
