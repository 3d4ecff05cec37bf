// The README's three first steps, taken on the main window as a newcomer does: the menu items
// and buttons by their captions, the sample file of the program folder, the texts the README
// quotes.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include "MainwinFixture.h"
#include "mainwin/frmMain.h"
#include "platform/text/TextFile.h"
#include "platform/ui/MouseUpButton.h"
#include "support/ScriptedDialogService.h"
#include "tools/mediafilter/FilterPanelWidget.h"
#include "tools/mediafilter/frmFilter.h"
#include "tools/options/frmExport.h"
#include "workset/MediaWorkingSet.h"

namespace test_readme_first_steps {

using namespace mainwin;

namespace {

// The item of the menu bar reached through the top-level menu `top` and the item `item`.
QAction* menuItem(frmMain& w, const QString& top, const QString& item) {
    for (QAction* t : w.menuBar()->actions()) {
        if (t->text() != top || !t->menu()) continue;
        for (QAction* a : t->menu()->actions())
            if (a->text().section(QLatin1Char('\t'), 0, 0) == item) return a;
    }
    return nullptr;
}

ui::MouseUpButton* button(QWidget* window, const QString& caption) {
    for (auto* b : window->findChildren<ui::MouseUpButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}

bool toolButtonEnabled(frmMain& w, const QString& caption) {
    for (auto* b : w.findChildren<QToolButton*>())
        if (b->text() == caption) return b->isEnabled();
    return false;
}

void press(ui::MouseUpButton* b) { Q_EMIT b->mouseUp(1, 0, QPoint(1, 1)); }

}  // namespace

class ReadmeFirstSteps : public MainwinTest {};

TEST_F(ReadmeFirstSteps, ImportFilterAndExportTheSampleFile) {
    for (const char* k : {"TotoCheckFilter", "TotoTextFilter", "TotoFilter_chkSort", "ExportFormatIndex"})
        settings::DeleteSetting(QString::fromLatin1(k));
    ui::ScriptedDialogService dialogs;
    frmMain w;
    w.Load(QString());
    QCoreApplication::processEvents();
    MediaWorkingSet* ws = w.WorkingSet();
    ASSERT_TRUE(ws);

    // 1. 文件(&F) → 导入(&I)...: sample-media.txt of the program folder.
    const QString sample = home + QStringLiteral("sample-media.txt");
    ASSERT_TRUE(QFile::exists(sample));
    QAction* import = menuItem(w, QStringLiteral("文件(&F)"), QStringLiteral("导入(&I)..."));
    ASSERT_TRUE(import && import->isEnabled());
    EXPECT_TRUE(toolButtonEnabled(w, QStringLiteral("导入")));
    dialogs.queueOpen(QStringList{sample});
    import->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.openRequests.size(), 1);
    EXPECT_EQ(w.GetPanelText(), QStringLiteral("导入文件：1个，11行；媒体：10条，224注。"));
    ASSERT_EQ(ws->Count(), 10);
    ASSERT_TRUE(w.MediaView() && w.MediaView()->model());
    EXPECT_EQ(w.MediaView()->model()->rowCount(), 10);

    // 2. 媒体(&M) → 媒体过滤 opens "足彩媒体过滤"; 注数范围 1,12, "过 滤", then "删 除".
    QAction* filterItem = menuItem(w, QStringLiteral("媒体(&M)"), QStringLiteral("媒体过滤"));
    ASSERT_TRUE(filterItem && filterItem->isEnabled());
    EXPECT_TRUE(toolButtonEnabled(w, QStringLiteral("过滤")));
    filterItem->trigger();
    QCoreApplication::processEvents();
    mediafilter::frmFilter* filter = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->isVisible() && t->windowTitle() == QStringLiteral("足彩媒体过滤"))
            filter = dynamic_cast<mediafilter::frmFilter*>(t);
    ASSERT_TRUE(filter);
    EXPECT_TRUE(filter->panel()->chkStakes->text().startsWith(QStringLiteral("注数范围")));
    filter->panel()->chkStakes->setChecked(true);
    filter->panel()->txtStakes->setText(QStringLiteral("1,12"));
    ui::MouseUpButton* run = button(filter, QStringLiteral("过 滤"));
    ui::MouseUpButton* remove = button(filter, QStringLiteral("删 除"));
    ASSERT_TRUE(run && remove);
    press(run);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.GetPanelText(), QStringLiteral("媒体过滤完毕。滤掉媒体：5条。"));
    for (int i = 1; i <= ws->Count(); ++i) EXPECT_EQ(ws->Item(i).Killed(), ws->Item(i).Amount() > 12) << i;
    press(remove);
    QCoreApplication::processEvents();
    ASSERT_EQ(ws->Count(), 5);
    EXPECT_EQ(w.MediaView()->model()->rowCount(), 5);
    filter->close();

    // 3. 文件(&F) → 导出(&E)... opens "媒体导出选项"; the format kept as it is, "导出(&E)", a
    // file name: "导出媒体：5条。"; a heading, a blank line, one line per media: the name
    // padded with blanks to 23 bytes, a TAB, the author padded to 31 bytes, a TAB, the items.
    QTemporaryDir out;
    const QString target = out.path() + QStringLiteral("/filtered.txt");
    dialogs.queueSave(target);
    QString title, format;
    bool pressed = false;
    QTimer::singleShot(0, [&] {
        QWidget* dlg = QApplication::activeModalWidget();
        if (!dlg) return;
        title = dlg->windowTitle();
        if (auto* e = dynamic_cast<options::frmExport*>(dlg)) format = e->cboFormat->currentText();
        if (ui::MouseUpButton* b = button(dlg, QStringLiteral("导出(&E)"))) {
            press(b);
            pressed = true;
        }
        if (dlg->isVisible()) dlg->close();
    });
    QAction* exportItem = menuItem(w, QStringLiteral("文件(&F)"), QStringLiteral("导出(&E)..."));
    ASSERT_TRUE(exportItem && exportItem->isEnabled());
    exportItem->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(title, QStringLiteral("媒体导出选项"));
    EXPECT_EQ(format, QStringLiteral("Kelvara标准媒体"));
    ASSERT_TRUE(pressed);
    EXPECT_EQ(w.GetPanelText(), QStringLiteral("导出媒体：5条。"));
    const QStringList lines = text::readLines(target);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_FALSE(lines[0].isEmpty());
    EXPECT_TRUE(lines[1].isEmpty());
    for (int i = 2; i < 7; ++i) {
        const QStringList cells = lines[i].split(QLatin1Char('\t'));
        ASSERT_EQ(cells.size(), 3) << lines[i].toStdString();
        const model::cQuarnelby& m = ws->Item(i - 1);
        EXPECT_EQ(cells[0], m.Name() + QString(23 - text::gbkWidth(m.Name()), QLatin1Char(' '))) << i;
        EXPECT_EQ(cells[1], m.Author() + QString(31 - text::gbkWidth(m.Author()), QLatin1Char(' '))) << i;
        EXPECT_EQ(cells[2], m.Combo()) << i;
    }

    ws->setMediaListDirty(false);
    dialogs.queueAnswer(ui::kYes);  // "确实要退出吗？"
    ASSERT_TRUE(w.ExitProgram());
}

}  // namespace test_readme_first_steps
