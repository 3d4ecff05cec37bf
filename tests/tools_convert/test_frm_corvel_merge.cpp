// The merge window offscreen: the refusals of each command, a merge, a combine and a join
// (plain and with Shift) through the scripted save dialog, the output folder kept from one
// opening to the next, and a picture of the window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <functional>
#include <utility>

#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/convert/frmCorvelMerge.h"
#include "tools/panel/FileListPanel.h"

namespace test_frm_corvel_merge {

using convert::frmCorvelMerge;
using testing_support::fileBytes;
using testing_support::putBytes;

namespace {

void freshStart() {
    QFile::remove(app::SideFile(QStringLiteral("CorvelMerge.txt")));
    settings::DeleteSetting(QStringLiteral("Corvel_Merge_txtOutput"));
    settings::DeleteSetting(QStringLiteral("Corvel_Merge_Position1"));
}

QLineEdit* output(QWidget* w) { return w->findChild<QLineEdit*>(QStringLiteral("txtOutput")); }

}  // namespace

TEST(FrmCorvelMerge, CommandsRefuseAndRun) {
    freshStart();
    QTemporaryDir d;
    const QString a = d.path() + "/a.txt";
    const QString b = d.path() + "/b.txt";
    putBytes(a, "31000000000000\r\n30000000000000\r\n");
    putBytes(b, "3333333333333*\r\n");
    RecordingMainServices main;
    ui::ScriptedDialogService dlg;
    {
        frmCorvelMerge w(&main);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("单注集批量合并(Corvel)"));
        w.cmdMerge(false);
        EXPECT_EQ(main.panelText, QStringLiteral("单注集合列表为空，无法合并。"));
        w.cmdCombine();
        EXPECT_EQ(main.panelText, QStringLiteral("尚未添加单注集文件，无法拼接。"));
        w.cmdJoint(0);
        EXPECT_EQ(main.panelText, QStringLiteral("尚未添加单注集文件，无法拼接。"));
        // Files listed without counts (Shift) have a total of 0: still nothing to join.
        w.fileList()->addPaths({a}, true);
        w.cmdJoint(0);
        EXPECT_EQ(main.panelText, QStringLiteral("尚未添加单注集文件，无法拼接。"));
        w.fileList()->clearList();
        w.fileList()->addPaths({a}, false);
        w.cmdCombine();
        EXPECT_EQ(main.panelText, QStringLiteral("组合功能只能处理两个单注集合。"));

        output(&w)->setText(d.path() + "/merged");
        w.cmdMerge(false);
        EXPECT_EQ(main.panelText, QStringLiteral("单注集批量合并完毕。"));
        EXPECT_TRUE(main.calls.contains(QStringLiteral("StartProgress:1:1:单注集批量合并")));
        EXPECT_TRUE(QFileInfo::exists(d.path() + "/merged/a_复式(1).zsm"));
        w.cmdMerge(true);
        EXPECT_EQ(main.panelText, QStringLiteral("单注集批量顺序合并完毕。"));
        EXPECT_TRUE(QFileInfo::exists(d.path() + "/merged/a_顺序合并复式(1).zsm"));
        EXPECT_FALSE(main.progressRunning);

        w.fileList()->addPaths({b}, false);
        dlg.queueSave(d.path() + "/c.txt");
        w.cmdCombine();
        EXPECT_EQ(main.panelText, QStringLiteral("足彩单注集组合完毕。生成并保存投注数据：2注。"));
        ASSERT_EQ(dlg.saveRequests.size(), 1);
        EXPECT_EQ(dlg.saveRequests[0].title, QStringLiteral("单注集组合结果保存为"));
        EXPECT_EQ(fileBytes(d.path() + "/c.txt"), "3(31)" + QByteArray("(30)").repeated(11) + "0\r\n3" +
                                                      QByteArray("(30)").repeated(12) + "0\r\n");
        // The second combine starts from the remembered path; a cancelled dialog does nothing.
        main.panelText.clear();
        w.cmdCombine();
        EXPECT_EQ(dlg.saveRequests[1].fileName, d.path() + "/c.txt");
        EXPECT_TRUE(main.panelText.isEmpty());

        // Join: the first file fixes every match, the second leaves match 14 open.
        dlg.queueSave(d.path() + "/j.txt");
        w.cmdJoint(0);
        EXPECT_EQ(main.panelText, QStringLiteral("场次拼接完毕。生成并保存投注数据：0注。"));
        EXPECT_EQ(dlg.saveRequests.last().title, QStringLiteral("场次拼接单注保存为"));
        EXPECT_FALSE(QFileInfo::exists(d.path() + "/j.txt"));
        w.fileList()->clearList();
        putBytes(a, "3333333333****\r\n");
        w.fileList()->addPaths({a, b}, false);
        dlg.queueSave(d.path() + "/j.txt");
        w.cmdJoint(0);
        EXPECT_EQ(main.panelText, QStringLiteral("场次拼接完毕。生成并保存投注数据：1注。"));
        EXPECT_EQ(fileBytes(d.path() + "/j(1).txt"), QByteArray("3333333333333#\r\n"));
        dlg.queueSave(d.path() + "/k.txt");
        w.cmdJoint(1);  // Shift: in full
        EXPECT_EQ(fileBytes(d.path() + "/k(3).txt"),
                  QByteArray("33333333333333\r\n33333333333331\r\n33333333333330\r\n"));
        EXPECT_TRUE(main.calls.contains(QStringLiteral("StartProgress:4782969:1:输出单注")));
        EXPECT_FALSE(main.progressRunning);

        // A failed write is reported as such.
        {
            testing_support::WriteFaultScope faults(text::WriteStage::AtRename);
            dlg.queueSave(d.path() + "/f.txt");
            w.cmdJoint(1);
            EXPECT_GE(faults.hits(), 1);
        }
        EXPECT_TRUE(main.panelText.startsWith(QStringLiteral("场次拼接出错：")))
            << main.panelText.toStdString();

        // Every listed file gone: refused before the dialog.
        QFile::remove(a);
        QFile::remove(b);
        const qsizetype asked = dlg.saveRequests.size();
        w.cmdJoint(0);
        EXPECT_EQ(main.panelText, QStringLiteral("列表中的单注集文件都不存在，无法拼接。"));
        EXPECT_EQ(dlg.saveRequests.size(), asked);

        w.adjustSize();
        if (qEnvironmentVariableIsSet("QC_GRAB_DIR"))
            w.grab().save(qEnvironmentVariable("QC_GRAB_DIR") + QStringLiteral("/frmCorvelMerge.png"));
        w.close();
    }
    frmCorvelMerge again(&main);
    EXPECT_EQ(output(&again)->text(), d.path() + "/merged");
    again.fileList()->activate();
    EXPECT_EQ(again.fileList()->rowCount(), 2);
    again.close();
    freshStart();
}

TEST(FrmCorvelMerge, SaveDialogsStartFromTheLastResultOnly) {
    // Each save dialog (combine, join) starts from the path its last dialog gave, with the
    // first filter: a cancelled dialog leaves nothing to start from, and a file that is gone
    // is not offered.
    freshStart();
    QTemporaryDir d;
    const QString a = d.path() + "/a.txt";
    const QString b = d.path() + "/b.txt";
    putBytes(a, "31000000000000\r\n30000000000000\r\n");
    putBytes(b, "31000000000000\r\n");
    RecordingMainServices main;
    ui::ScriptedDialogService dlg;
    frmCorvelMerge w(&main);
    w.fileList()->addPaths({a, b}, false);
    auto combine = [&w] { w.cmdCombine(); };
    auto join = [&w] { w.cmdJoint(0); };
    for (const auto& [name, command] :
         {std::pair<const char*, std::function<void()>>{"combine", combine}, {"join", join}}) {
        SCOPED_TRACE(name);
        const QString out = d.path() + "/" + name + ".txt";
        const qsizetype first = dlg.saveRequests.size();
        dlg.queueSave(out, 1);  // saved with the second filter chosen
        command();
        ASSERT_EQ(dlg.saveRequests.size(), first + 1);
        EXPECT_TRUE(dlg.saveRequests[first].fileName.isEmpty());
        EXPECT_EQ(dlg.saveRequests[first].filterIndex, 0);
        const QString written =
            QString::fromLatin1(name) == QLatin1String("join") ? d.path() + "/join(1).txt" : out;
        ASSERT_TRUE(QFileInfo::exists(written));
        if (written != out) putBytes(out, "x\r\n");  // the join renamed its file
        command();  // cancelled: starts from the last path, with the first filter
        EXPECT_EQ(dlg.saveRequests[first + 1].fileName, out);
        EXPECT_EQ(dlg.saveRequests[first + 1].filterIndex, 0);
        command();  // the cancel left nothing to start from
        EXPECT_TRUE(dlg.saveRequests[first + 2].fileName.isEmpty());
    }
    w.close();
    freshStart();
}

}  // namespace test_frm_corvel_merge
