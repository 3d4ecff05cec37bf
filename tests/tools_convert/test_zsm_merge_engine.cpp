// The super-media merge in groups without a window: the folder scan and its numbers, the
// exact and stable order, whole groups, header and short lines, the numbered output names
// carried from run to run, and the groups that get no free name or cannot be read or written.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>

#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/convert/ZsmMergeEngine.h"
#include "tools/convert/frmZsmMerge.h"

namespace test_zsm_merge_engine {

using testing_support::fileBytes;
using testing_support::putBytes;
using namespace convert;

namespace {

// A super-media line of exactly 16 characters, marked by `tag` (one letter).
QByteArray line16(char tag) { return QByteArray("Y|a|31031031031") + tag; }

QStringList namesOf(const std::vector<ZsmSource>& files) {
    QStringList out;
    for (const ZsmSource& f : files) out << QFileInfo(f.path).fileName();
    return out;
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

TEST(ZsmMergeEngine, NumbersOfFileNames) {
    const struct {
        const char* path;
        int32_t number;  // -1: none
    } cases[] = {
        {"/m/12.zsm", 12},
        {"/m/2009069-01.zsm", 1},
        {"/m/12.zsm.bak", 12},
        {"/m/b12.txt", 12},
        {"/m/a.zsm", -1},
        {"/m/第12期.zsm", -1},
        {"/m7.x/第12期.zsm", 7},  // the name has no
                                  // number: the whole
                                  // path is searched
        {"/m/99999999999.zsm", -1},
        {"/m/007.ZSM", 7},
    };
    for (const auto& c : cases) {
        const std::optional<int32_t> n = ZsmFileNumber(QString::fromUtf8(c.path));
        if (c.number < 0)
            EXPECT_FALSE(n) << c.path;
        else
            EXPECT_EQ(n.value_or(-1), c.number) << c.path;
    }
}

TEST(ZsmMergeEngine, ScanSortAndTheFolderExample) {
    QTemporaryDir d;
    const QString m = d.path() + "/m";
    for (const char* f : {"12.zsm", "3.zsm", "7.zsm", "a.zsm", "b12.txt"})
        putBytes(m + "/" + f, line16('x') + "\r\n");
    std::vector<ZsmSource> files = ScanZsmFolder(m);
    EXPECT_EQ(namesOf(files), (QStringList{"12.zsm", "3.zsm", "7.zsm"}));
    SortZsmSources(files);
    EXPECT_EQ(namesOf(files), (QStringList{"3.zsm", "7.zsm", "12.zsm"}));

    const QString out = d.path() + "/out/合并01.zsm";
    QDir().mkpath(d.path() + "/out");
    const ZsmMergeResult r = RunZsmMerge(m, out, "2", "E|0-29", "S|0-2");
    EXPECT_EQ(r.status, QStringLiteral("超媒分组合并完毕。总计保存文件：1个。"));
    EXPECT_EQ(r.lastOutput, out);
    EXPECT_EQ(filesIn(d.path() + "/out"), QStringList{"合并01.zsm"});
    EXPECT_EQ(fileBytes(out), "E|0-29\r\nS|0-2\r\n" + line16('x') + "\r\n" + line16('x') + "\r\n");

    // Numbers past 2^24 are told apart, and equal numbers keep the folder's order.
    std::vector<ZsmSource> big{{"/a", 16777217}, {"/b", 16777216}, {"/c", 5}, {"/d", 16777216}};
    SortZsmSources(big);
    EXPECT_EQ(big[0].path, "/c");
    EXPECT_EQ(big[1].path, "/b");
    EXPECT_EQ(big[2].path, "/d");
    EXPECT_EQ(big[3].path, "/a");
}

TEST(ZsmMergeEngine, GroupsLinesAndNumberedNames) {
    QTemporaryDir d;
    const QString m = d.path() + "/src";
    putBytes(m + "/1.zsm", "E|0-29\r\nS|0-2\r\n" + line16('a') + "\r\n33333333333333\r\n123456789012345\r\n");
    putBytes(m + "/2.zsm", "");
    putBytes(m + "/3.zsm", line16('c') + "\r\n" + line16('d'));  // a last line without CR LF
    putBytes(m + "/4.zsm", line16('e') + "\r\n");
    putBytes(m + "/5.zsm", line16('f') + "\r\n");
    const QString outDir = d.path() + "/out";
    QDir().mkpath(outDir);
    const QString out = outDir + "/超媒01.zsm";

    // Group size 0 (or empty): one group of all five files; empty header boxes write no header.
    ZsmMergeResult r = RunZsmMerge(m, out, "0", "  ", "");
    EXPECT_EQ(r.groups, 1);
    EXPECT_EQ(fileBytes(out), line16('a') + "\r\n" + line16('c') + "\r\n" + line16('d') + "\r\n" +
                                  line16('e') + "\r\n" + line16('f') + "\r\n");
    QFile::remove(out);
    EXPECT_EQ(RunZsmMerge(m, out, "", "", "").groups, 1);
    QFile::remove(out);

    EXPECT_EQ(RunZsmMerge(m, out, "6", "", "").status,
              QStringLiteral("每组文件数大于媒体文件总数，无法分组。"));
    // Size 1 with five files: 超媒01 .. 超媒05, the next run goes on from there.
    r = RunZsmMerge(m, out, "2", "", "");
    EXPECT_EQ(r.groups, 2);
    EXPECT_EQ(r.lastOutput, outDir + "/超媒02.zsm");
    r = RunZsmMerge(m, outDir + "/超媒01.zsm", "1", "", "");
    EXPECT_EQ(r.status, QStringLiteral("超媒分组合并完毕。总计保存文件：5个。"));
    EXPECT_EQ(r.lastOutput, outDir + "/超媒07.zsm");
    EXPECT_EQ(filesIn(outDir).size(), 7);
    r = RunZsmMerge(m, r.lastOutput, "5", "", "");
    EXPECT_EQ(r.lastOutput, outDir + "/超媒08.zsm");

    EXPECT_EQ(RunZsmMerge(d.path() + "/none", out, "1", "", "").status,
              QStringLiteral("尚未指定数据源目录。"));
    EXPECT_EQ(RunZsmMerge(m, "  ", "1", "", "").status, QStringLiteral("尚未指定输出文件名。"));
    QDir().mkpath(d.path() + "/empty");
    putBytes(d.path() + "/empty/x.txt", "x");
    EXPECT_EQ(RunZsmMerge(d.path() + "/empty", out, "1", "", "").status,
              QStringLiteral("数据源文件夹下没有有效的超媒文件。"));
}

TEST(ZsmMergeEngine, NoFreeNameAndFailedGroupsAreReported) {
    QTemporaryDir d;
    const QString m = d.path() + "/src";
    for (int i = 1; i <= 3; ++i)
        putBytes(m + QStringLiteral("/%1.zsm").arg(i), line16(char('a' + i)) + "\r\n");
    // A name without digits: the first group takes it, the others find no free name.
    const QString plain = d.path() + "/plan.zsm";
    ZsmMergeResult r = RunZsmMerge(m, plain, "1", "", "");
    EXPECT_EQ(r.written, 1);
    EXPECT_EQ(r.unnamed, 2);
    EXPECT_EQ(r.status,
              QStringLiteral("超媒分组合并完毕。总计保存文件：1个。没有可用的输出文件名，未保存：2组。"));
    EXPECT_EQ(fileBytes(plain), line16('b') + "\r\n");
    // Taken already: nothing is replaced.
    r = RunZsmMerge(m, plain, "1", "", "");
    EXPECT_EQ(r.written, 0);
    EXPECT_EQ(r.unnamed, 3);
    EXPECT_EQ(fileBytes(plain), line16('b') + "\r\n");

    // An output folder that does not exist: every group fails and is counted.
    r = RunZsmMerge(m, d.path() + "/nowhere/z1.zsm", "1", "", "");
    EXPECT_EQ(r.failed, 3);
    EXPECT_EQ(r.status, QStringLiteral("超媒分组合并完毕。总计保存文件：0个。无法读取或写入：3组。"));

    const QString target = d.path() + "/w1.zsm";
    testing_support::expectFailedWritesKeepTarget(
        target, [] {}, [&] { return RunZsmMerge(m, target, "3", "", "").written == 1; });
}

TEST(FrmZsmMerge, SettingsKeysAndRun) {
    const char* keys[] = {"Tromsel_Merge_Input", "Tromsel_Merge_Output", "Tromsel_Merge_Size",
                          "Tromsel_Merge_FT", "Tromsel_Merge_Super"};
    QTemporaryDir d;
    const QString m = d.path() + "/src";
    for (int i = 1; i <= 3; ++i)
        putBytes(m + QStringLiteral("/%1.zsm").arg(i), line16(char('a' + i)) + "\r\n");
    settings::SaveSetting(QStringLiteral("Tromsel_Merge_Input"), m);
    settings::SaveSetting(QStringLiteral("Tromsel_Merge_Output"), QString());
    settings::SaveSetting(QStringLiteral("Tromsel_Merge_Size"), QStringLiteral("abc"));  // not numeric
    settings::SaveSetting(QStringLiteral("Tromsel_Merge_FT"), QString());  // empty: design stays
    settings::SaveSetting(QStringLiteral("Tromsel_Merge_Super"), QStringLiteral("S|1-2"));
    RecordingMainServices main;
    ui::ScriptedDialogService dlg;
    {
        convert::frmZsmMerge w(&main);
        auto box = [&w](const char* name) { return w.findChild<QLineEdit*>(QString::fromLatin1(name)); };
        EXPECT_EQ(w.windowTitle(), QStringLiteral("超级媒体合并"));
        EXPECT_EQ(box("txtZsmInput")->text(), m);
        EXPECT_EQ(box("txtGroupSize")->text(), QStringLiteral("46"));
        EXPECT_EQ(box("txtZsmFT")->text(), QStringLiteral("E|0-29"));
        EXPECT_EQ(box("txtZsmSuper")->text(), QStringLiteral("S|1-2"));
        // Only digits and control keys reach the group size.
        box("txtGroupSize")->clear();
        for (QChar c : QStringLiteral("1a-2")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box("txtGroupSize"), &press);
        }
        EXPECT_EQ(box("txtGroupSize")->text(), QStringLiteral("12"));

        w.cmdMerge();
        EXPECT_EQ(main.panelText, QStringLiteral("尚未指定输出文件名。"));
        dlg.queueSave(d.path() + "/超媒01.zsm");
        w.cmdBrowseOutput();
        EXPECT_EQ(dlg.saveRequests.last().title, QStringLiteral("ZSM文件保存为"));
        box("txtGroupSize")->setText(QStringLiteral("1"));
        w.cmdMerge();
        EXPECT_EQ(main.panelText, QStringLiteral("超媒分组合并完毕。总计保存文件：3个。"));
        EXPECT_TRUE(main.calls.contains(QStringLiteral("StartProgress:3:1:超媒分组合并")));
        EXPECT_EQ(box("txtZsmOutput")->text(), d.path() + "/超媒03.zsm");
        EXPECT_EQ(fileBytes(d.path() + "/超媒02.zsm"), "E|0-29\r\nS|1-2\r\n" + line16('c') + "\r\n");
        // A second merge while one runs is refused: nothing is touched.
        w.busyFlag() = true;
        main.panelText.clear();
        w.cmdMerge();
        EXPECT_TRUE(main.panelText.isEmpty());
        EXPECT_EQ(box("txtZsmOutput")->text(), d.path() + "/超媒03.zsm");
        w.busyFlag() = false;
        w.cmdMerge();  // the next run goes on from the last name
        EXPECT_EQ(box("txtZsmOutput")->text(), d.path() + "/超媒06.zsm");
        w.adjustSize();
        if (qEnvironmentVariableIsSet("QC_GRAB_DIR"))
            w.grab().save(qEnvironmentVariable("QC_GRAB_DIR") + QStringLiteral("/frmZsmMerge.png"));
        w.close();
    }
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Tromsel_Merge_Output")), d.path() + "/超媒06.zsm");
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Tromsel_Merge_Size")), QStringLiteral("1"));
    for (const char* k : keys) settings::DeleteSetting(QString::fromLatin1(k));
}

}  // namespace test_zsm_merge_engine
