// The game-combination cover window offscreen: import and export of the combination list and
// its counts, the check buttons, when a press runs the cover and when it only writes, a stop,
// the odds order, and the side files.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/ui/ModifierState.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "tools/cover/frmCoverTool.h"
#include "tools/panel/FileListPanel.h"

namespace test_frm_cover_tool {

using namespace cover;

namespace {

void freshStart() {
    for (const char* k : {"CoverTool_Output", "CoverTool_txtFault", "CoverTool_optGames",
                          "CoverTool_chkExclude", "CoverTool_chkFault", "CoverTool_Position3"})
        settings::DeleteSetting(QString::fromLatin1(k));
    QFile::remove(app::SideFile(QStringLiteral("cover.lst")));
    QFile::remove(GamesListFile());
    model::ResetIssueTable();
}

QString checks(const frmCoverTool& w) {
    QString s;
    for (const GamesRow& r : w.rows()) s += r.checked ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

}  // namespace

TEST(FrmCoverTool, ImportExportAndTheListButtons) {
    freshStart();
    QTemporaryDir tmp;
    RecordingMainServices main;
    ui::ScriptedDialogService dialogs;
    frmCoverTool w(&main);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("足彩定制覆盖工具"));
    const QString in = tmp.path() + QStringLiteral("/games.txt");
    testing_support::putBytes(in,
                              "3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n"
                              "**************\r\n"
                              "3*************\t0\r\n"
                              "*1************\t1\r\n"
                              "**0***********\t0\tx\r\n");
    dialogs.queueOpen({in});
    w.ImportGames();
    EXPECT_EQ(main.panelText, QStringLiteral("导入场次组合：4行。"));
    EXPECT_EQ(w.totalText(), QStringLiteral("4"));
    EXPECT_EQ(w.checkedText(), QStringLiteral("3"));
    EXPECT_EQ(checks(w), QStringLiteral("1011"));
    EXPECT_EQ(w.lvwGames()->model()->index(0, 1).data().toString(), QStringLiteral("14"));
    EXPECT_EQ(w.lvwGames()->model()->index(1, 2).data().toString(), QStringLiteral("3"));
    EXPECT_EQ(w.lvwGames()->model()->index(1, 3).data().toString(), QStringLiteral("*"));
    // The dialog starts at the file imported last.
    dialogs.queueOpen({in});
    w.ImportGames();
    EXPECT_EQ(dialogs.openRequests.back().fileName, in);
    EXPECT_EQ(w.totalText(), QStringLiteral("8"));

    // √ with a modifier inverts; plain × clears; plain √ checks all.
    w.cmdCheck(ui::kCtrlMask);
    EXPECT_EQ(checks(w), QStringLiteral("01000100"));
    EXPECT_EQ(w.checkedText(), QStringLiteral("2"));
    w.cmdUnCheck(0);
    EXPECT_EQ(w.checkedText(), QStringLiteral("0"));
    w.cmdCheck(0);
    EXPECT_EQ(w.checkedText(), QStringLiteral("8"));
    // A row's box by the user.
    QAbstractItemModel* m = w.lvwGames()->model();
    m->setData(m->index(1, 0), Qt::Unchecked, Qt::CheckStateRole);
    m->setData(m->index(6, 0), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(w.checkedText(), QStringLiteral("6"));

    const QString out = tmp.path() + QStringLiteral("/export.txt");
    dialogs.queueSave(out);
    w.ExportGames();
    EXPECT_EQ(main.panelText, QStringLiteral("导出场次组合：8行。"));
    EXPECT_EQ(QString::fromLatin1(testing_support::fileBytes(out).left(34)),
              QStringLiteral("31031031031031\r\n3*************\t0\r\n"));

    w.cmdGamesDelete();
    EXPECT_EQ(main.panelText, QStringLiteral("清除未勾选的场次组合：2行。"));
    EXPECT_EQ(w.totalText(), QStringLiteral("6"));
    EXPECT_EQ(w.checkedText(), QStringLiteral("6"));
    EXPECT_EQ(m->index(5, 0).data().toString(), QStringLiteral("6"));  // renumbered
    w.cmdGamesClear();
    EXPECT_EQ(w.totalText(), QStringLiteral("0"));
    w.close();
    // Empty lists delete both side files.
    EXPECT_FALSE(QFileInfo::exists(GamesListFile()));
    EXPECT_FALSE(QFileInfo::exists(app::SideFile(QStringLiteral("cover.lst"))));
    freshStart();
}

// Shift held on 添加文件 or 添加文件夹 lists the files without counting their lines; Ctrl or
// Alt alone changes nothing.
TEST(FrmCoverTool, OnlyShiftLeavesTheAddedFilesUncounted) {
    freshStart();
    QTemporaryDir tmp;
    const QString folder = tmp.path() + QStringLiteral("/m");
    QDir().mkpath(folder);
    const QString media = folder + QStringLiteral("/a.txt");
    testing_support::putBytes(media,
                              "m\tx\t3-3-3-3-3-3-3-3-3-3-3-3-3-3\r\nn\tx\t1-1-1-1-1-1-1-1-1-1-1-1-1-1\r\n");
    RecordingMainServices main;
    ui::ScriptedDialogService dialogs;
    frmCoverTool w(&main);
    dialogs.queueOpen({media});
    w.files()->addFiles(0);
    const int64_t lines = w.files()->total();
    ASSERT_GT(lines, 0);
    struct Case {
        int mask;
        bool counted;
    };
    for (const Case& c : {Case{ui::kShiftMask, false}, Case{ui::kCtrlMask, true}, Case{ui::kAltMask, true},
                          Case{ui::kShiftMask | ui::kCtrlMask, false}}) {
        for (bool byFolder : {false, true}) {
            const int64_t before = w.files()->total();
            if (byFolder) {
                dialogs.queueFolder(folder);
                w.files()->addFolder(c.mask);
            } else {
                dialogs.queueOpen({media});
                w.files()->addFiles(c.mask);
            }
            EXPECT_EQ(w.files()->total() - before, c.counted ? lines : 0)
                << "mask " << c.mask << (byFolder ? " folder" : " files");
        }
    }
    w.close();
    freshStart();
}

TEST(FrmCoverTool, APressRunsTheCoverOnlyWhenAnInputChanged) {
    freshStart();
    QTemporaryDir tmp;
    RecordingMainServices main;
    const QString media = tmp.path() + QStringLiteral("/m.txt");
    testing_support::putBytes(media,
                              "a\tx\t31-3-0-3-3-3-3-3-3-3-3-3-3-3\r\n"
                              "b\tx\t31-3-0-3-3-3-3-3-3-3-3-3-3-3\r\n"
                              "c\tx\t3-3-10-3-3-3-3-3-3-3-3-3-3-1\r\n");
    testing_support::putBytes(GamesListFile(), "33333333333333\r\n3*************\t0\r\n");
    frmCoverTool w(&main);
    w.show();
    QCoreApplication::processEvents();  // the first activation reads the combinations
    ASSERT_EQ(w.rows().size(), 2u);
    EXPECT_EQ(checks(w), QStringLiteral("10"));
    int runs = 0;
    w.coverRunStarted = [&] { ++runs; };
    w.cmdCover();
    EXPECT_EQ(main.panelText, QStringLiteral("尚未指定输出文件。"));
    const QString out = tmp.path() + QStringLiteral("/o.txt");
    w.txtFileName()->setText(QStringLiteral(" ") + out + QStringLiteral(" "));
    w.cmdCover();
    EXPECT_EQ(main.panelText, QStringLiteral("媒体文件列表为空，无法进行覆盖分析。"));
    w.files()->addPaths({media}, false);
    w.cmdCover();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(main.panelText, QStringLiteral("覆盖分析完毕。保存单注：4注。"));
    const QByteArray first = testing_support::fileBytes(out);
    EXPECT_EQ(first.size(), 64);
    // The tolerance and the output file alone: written again, no cover run.
    w.chkFault()->setChecked(true);
    w.txtFault()->setText(QStringLiteral("1"));
    w.cmdCover();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(main.panelText, QStringLiteral("覆盖分析完毕。保存单注：4782969注。"));
    w.chkFault()->setChecked(false);
    const QString out2 = tmp.path() + QStringLiteral("/o2.txt");
    w.txtFileName()->setText(out2);
    w.cmdCover();
    EXPECT_EQ(runs, 2);
    // "媒体唯一化" marks the counts stale, and the file comes out the same.
    w.chkExclude()->click();
    w.cmdCover();
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(testing_support::fileBytes(out2), first);
    // A change while the run yields makes the next press run again.
    w.chkExclude()->click();
    QTimer::singleShot(0, &w, [&] { w.cmdCheck(0); });
    w.cmdCover();
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(main.panelText,
              QStringLiteral("覆盖分析完毕。保存单注：4注。"));  // the second row came too late
    w.cmdCover();
    EXPECT_EQ(runs, 5);
    // Both rows now: the second covers every bet with "3" or "1" at match 1, so all four stay.
    EXPECT_EQ(main.panelText, QStringLiteral("覆盖分析完毕。保存单注：4注。"));
    w.close();
    freshStart();
}

TEST(FrmCoverTool, EscStopsTheRunAndOddsOrderNeedsOdds) {
    freshStart();
    QTemporaryDir tmp;
    RecordingMainServices main;
    const QString media = tmp.path() + QStringLiteral("/m.txt");
    testing_support::putBytes(media, "a\tx\t3-3-3-3-3-1-3-3-3-3-3-3-3-3\r\n");
    testing_support::putBytes(GamesListFile(), "31************\r\n3*************\r\n");
    frmCoverTool w(&main);
    w.show();
    QCoreApplication::processEvents();
    w.files()->addPaths({media}, false);
    const QString out = tmp.path() + QStringLiteral("/o.txt");
    w.txtFileName()->setText(out);
    QTimer::singleShot(0, &w, [&] { w.requestStop(); });
    w.cmdCover();
    EXPECT_EQ(main.panelText, QStringLiteral("覆盖分析被取消。"));
    EXPECT_FALSE(QFileInfo::exists(out));

    w.optGames(1)->click();
    w.cmdCover();
    EXPECT_EQ(main.panelText, QStringLiteral("当前期没有赔率数据，无法按赔率顺序进行覆盖分析。"));
    EXPECT_FALSE(QFileInfo::exists(out));
    model::SetIssueList({2026001});
    model::setCurrentIssueIndex(0);
    model::CurrentRecord()->ChoiceOrder = {5, 2, 0, 1, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13};
    w.cmdCover();
    // "01" and "02" are matches 6 and 3 (media: 1 and 3); "01" alone is match 6: both hold
    // for 3^12 bets.
    EXPECT_EQ(main.panelText, QStringLiteral("覆盖分析完毕。保存单注：531441注。"));
    w.close();
    // Reopened: the lists come back, unchecked rows too; the settings as left.
    frmCoverTool again(&main);
    again.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(again.rows().size(), 2u);
    EXPECT_EQ(again.files()->GetListFiles(), QStringList{media});
    EXPECT_TRUE(again.optGames(1)->isChecked());
    EXPECT_EQ(again.txtFileName()->text(), out);
    again.close();
    freshStart();
}

}  // namespace test_frm_cover_tool
