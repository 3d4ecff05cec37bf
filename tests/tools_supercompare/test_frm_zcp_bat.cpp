// The batch comparison-plan window offscreen: its first opening, the settings and the
// template history kept from one opening to the next, a run from its controls, and a picture
// for a look.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include "SuperCompareFixture.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "support/NamedChild.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "tools/panel/FileListPanel.h"
#include "tools/supercompare/planbatch/frmZcpBat.h"

namespace test_frm_zcp_bat {

using supercompare::frmZcpBat;
using testing_support::child;
using namespace supercompare_fixture;

namespace {

// Settings and side files outlive a window, so a value saved by one test would show up in the
// window of the next. A setting that the window newly starts to keep belongs in this list too, or
// the check of the first opening depends on which tests ran before.
const char* const kKeys[] = {
    "Zcp_Bat_cboOutput",    "Zcp_Bat_txtRange", "Zcp_Bat_txtBasic", "Zcp_Bat_txtSuper", "Zcp_Bat_chkMode",
    "Zcp_Bat_txtGroupSize", "Zcp_Bat_optSort",  "Zcp_Bat_chkIssue", "Zcp_Bat_Posi3",    "Zcp_Bat_txtOutput",
    "Zcp_Bat_StatTextFile", "Zcp_Bat_AddFile",  "Zcp_Bat_AddFolder"};

// Each test calls this first and last. The call at the end is skipped when an ASSERT leaves the
// test early, so the one at the start is what a test relies on. Files that do not exist are no
// problem: remove then just returns false.
void freshStart() {
    QFile::remove(app::SideFile(QStringLiteral("zcp.cbo")));
    QFile::remove(app::SideFile(QStringLiteral("WenlornZcp.txt")));
    for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
}

// Gives null when no box has that name, and the callers use the pointer unchecked, so i must stay
// within 0 to 4.
QCheckBox* modeBox(const frmZcpBat& w, int i) {
    return w.findChild<QCheckBox*>(QStringLiteral("chkMode_%1").arg(i));
}

// Position i in the result is the box chkMode_i, so an expected list can be read by index.
QList<bool> modes(const frmZcpBat& w) {
    QList<bool> out;
    for (int i = 0; i < 5; ++i) out << modeBox(w, i)->isChecked();
    return out;
}

// Reads the drop-down list only. Text typed into the edit field is not in it until the window adds
// it as an entry.
QStringList entries(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
}

}  // namespace

TEST(FrmZcpBat, FirstOpeningShowsTheDesignState) {
    freshStart();
    RecordingMainServices main;
    frmZcpBat w(&main);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("批量媒体对比条件生成(Wenlorn定制)"));
    EXPECT_EQ(modes(w), QList<bool>({true, true, true, true, true}));
    EXPECT_TRUE(child<QRadioButton>(w, "optSort_0")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(w, "chkIssue")->isChecked());
    EXPECT_EQ(child<QLineEdit>(w, "txtRange")->text(), QStringLiteral("-2~2|-4~4"));
    EXPECT_EQ(child<QLineEdit>(w, "txtBasic")->text(), QStringLiteral("0-22"));
    EXPECT_EQ(child<QLineEdit>(w, "txtSuper")->text(), QStringLiteral("0-10"));
    EXPECT_EQ(child<QLineEdit>(w, "txtGroupSize")->text(), QStringLiteral("5"));
    const QComboBox* cbo = child<QComboBox>(w, "cboOutput");
    EXPECT_EQ(entries(cbo),
              QStringList({QDir::homePath() +
                           QStringLiteral("/足彩媒体对比过滤条件/<文件名>_<排序>_<对比>(条数).zcp")}));
    EXPECT_EQ(cbo->currentIndex(), 0);
    w.show();
    w.resize(w.sizeHint());
    // The picture goes when shots is destroyed at the end of the test; what is checked is that the
    // window can be drawn and saved.
    QTemporaryDir shots;
    EXPECT_TRUE(w.grab().save(shots.filePath(QStringLiteral("frmZcpBat.png"))));
    w.close();
    // The history is written when the window closes.
    EXPECT_EQ(testing_support::fileBytes(app::SideFile(QStringLiteral("zcp.cbo"))),
              text::toGbk(entries(cbo).first() + QStringLiteral("\r\n")));
    freshStart();
}

TEST(FrmZcpBat, SettingsComeBackAtTheNextOpening) {
    freshStart();
    RecordingMainServices main;
    {
        frmZcpBat w(&main);
        for (int i : {1, 2, 3}) modeBox(w, i)->setChecked(false);
        child<QRadioButton>(w, "optSort_4")->setChecked(true);
        child<QLineEdit>(w, "txtRange")->setText(QStringLiteral("-1~1|-3~3"));
        // Not a number, so the next opening is expected to show 5 again instead of this text.
        child<QLineEdit>(w, "txtGroupSize")->setText(QStringLiteral("abc"));
        child<QCheckBox>(w, "chkIssue")->setChecked(false);
        QComboBox* cbo = child<QComboBox>(w, "cboOutput");
        // setEditText changes the edit field and leaves the list alone. The direct call of the
        // lost-focus handler then adds the text as entry 1, behind the design entry 0, without
        // real focus changes.
        cbo->setEditText(QStringLiteral("/tmp/zcp/<文件名>.zcp"));
        w.cboOutputLostFocus();
        EXPECT_EQ(cbo->count(), 2);
        EXPECT_EQ(cbo->currentIndex(), 1);
        w.close();
    }
    // Boxes 0 and 4 are both still ticked here, yet the value is 1: box 4 has no share in it,
    // which is why it comes back ticked in the last block.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Zcp_Bat_chkMode")), QStringLiteral("1"));
    // The position in the list is kept, not the text, so it means something only together with the
    // order of the lines in zcp.cbo.
    EXPECT_EQ(settings::GetSetting(QStringLiteral("Zcp_Bat_cboOutput")), QStringLiteral("1"));
    {
        frmZcpBat w(&main);
        EXPECT_EQ(modes(w), QList<bool>({true, false, false, false, true}));
        EXPECT_TRUE(child<QRadioButton>(w, "optSort_4")->isChecked());
        EXPECT_EQ(child<QLineEdit>(w, "txtRange")->text(), QStringLiteral("-1~1|-3~3"));
        EXPECT_EQ(child<QLineEdit>(w, "txtGroupSize")->text(), QStringLiteral("5"));
        EXPECT_FALSE(child<QCheckBox>(w, "chkIssue")->isChecked());
        const QComboBox* cbo = child<QComboBox>(w, "cboOutput");
        EXPECT_EQ(cbo->currentText(), QStringLiteral("/tmp/zcp/<文件名>.zcp"));
        // Unticking "合并两两对比" is not kept.
        child<QCheckBox>(w, "chkMode_4")->setChecked(false);
        w.close();
    }
    {
        frmZcpBat w(&main);
        EXPECT_TRUE(modes(w)[4]);
        w.close();
    }
    freshStart();
}

TEST(FrmZcpBat, HistoryFileReadsEachTemplateOnce) {
    freshStart();
    // Four lines with one blank and one repeated leave two entries, in the order of their first
    // appearance.
    testing_support::putBytes(app::SideFile(QStringLiteral("zcp.cbo")),
                              "/a/<文件名>.zcp\r\n\r\n/b.zcp\r\n/a/<文件名>.zcp\r\n");
    settings::SaveSetting(QStringLiteral("Zcp_Bat_cboOutput"), QStringLiteral("7"));
    RecordingMainServices main;
    frmZcpBat w(&main);
    const QComboBox* cbo = child<QComboBox>(w, "cboOutput");
    EXPECT_EQ(entries(cbo), QStringList({"/a/<文件名>.zcp", "/b.zcp"}));
    EXPECT_EQ(cbo->currentIndex(), 0);  // beyond the last entry: the first
    w.close();
    freshStart();
}

TEST(FrmZcpBat, RunsFromItsControlsAndBrowses) {
    freshStart();
    IssueData issues;
    QTemporaryDir in, out;
    const QString file = in.path() + QStringLiteral("/r.txt");
    writeMedia(file, singles(4));
    RecordingMainServices main;
    ui::ScriptedDialogService dialogs;
    frmZcpBat w(&main);
    w.cmdGen();
    EXPECT_EQ(main.panelText, QStringLiteral("媒体文件列表为空，无法生成条件。"));
    w.fileList()->addPaths({file}, false);
    // The template points into the temporary directory, and its comparison name keeps the plans of
    // one run from sharing a file name.
    child<QComboBox>(w, "cboOutput")->setEditText(out.path() + QStringLiteral("/<对比>(条数).zcp"));
    child<QLineEdit>(w, "txtGroupSize")->setText(QStringLiteral("2"));
    w.cmdGen();
    // No issue in the file name and none in the issue box: the file gives no plan, the merged
    // plan cannot be named, and the run ends without its completion text.
    EXPECT_NE(main.panelText, QStringLiteral("媒体对比过滤条件生成完毕。"));
    EXPECT_FALSE(main.panelText.isEmpty());
    EXPECT_FALSE(main.progressRunning);
    EXPECT_TRUE(filesIn(out.path()).isEmpty());
    main.issues = QStringList{QStringLiteral("2009070")};
    main.issueIndex = 0;
    w.cmdGen();
    EXPECT_EQ(main.panelText, QStringLiteral("媒体对比过滤条件生成完毕。"));
    EXPECT_TRUE(main.calls.contains(QStringLiteral("StartProgress:1:1:批量zcp生成")));
    EXPECT_FALSE(main.progressRunning);
    // Four lines give 4*3/2 = 6 pairs, 3 neighbouring pairs and, at group size 2, 2 groups. Each
    // group of 2 lines holds 1 pair, and the merged plan of this single file has the same 6 pairs.
    EXPECT_EQ(filesIn(out.path()),
              sorted({"两两对比(4→6).zcp", "顺序对比(4→3).zcp", "分组对比(4→2).zcp",
                      "分组两两对比_第1组(2→1).zcp", "分组两两对比_第2组(2→1).zcp", "合并两两对比(6).zcp"}));
    // While the run lets the message loop turn, a second start and "取 消" are refused.
    bool busy = false, visibleAfterClose = false;
    int calls = 0;
    // A window never shown is not visible anyway, so without this the check after cancel could not
    // tell a refusal from a close.
    w.show();
    // The zero timer fires only when events are processed, which first happens inside the cmdGen
    // call below. The lambda may therefore use the locals by reference.
    QTimer::singleShot(0, &w, [&] {
        busy = w.busy();
        const int before = main.calls.size();
        w.cmdGen();
        calls = int(main.calls.size()) - before;
        w.cancel();
        visibleAfterClose = w.isVisible();
    });
    w.cmdGen();
    // busy starts as false, so this also proves that the lambda ran during the run; the zero calls
    // checked next would hold even if it never had.
    EXPECT_TRUE(busy);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(visibleAfterClose);
    EXPECT_EQ(main.panelText, QStringLiteral("媒体对比过滤条件生成完毕。"));
    // Browse: a template is no file, so the dialog starts empty; the choice becomes the text.
    dialogs.queueSave(out.path() + QStringLiteral("/chosen.zcp"));
    w.cmdBrowse();
    // ASSERT and not EXPECT, because the lines below index the first request and would read past
    // an empty list.
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_TRUE(dialogs.saveRequests[0].fileName.isEmpty());
    EXPECT_EQ(dialogs.saveRequests[0].title, QStringLiteral("批量媒体对比条件保存为"));
    EXPECT_EQ(child<QComboBox>(w, "cboOutput")->currentText(), out.path() + QStringLiteral("/chosen.zcp"));
    w.close();
    freshStart();
}

}  // namespace test_frm_zcp_bat
