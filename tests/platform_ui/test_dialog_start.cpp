// The Qt dialogs: where the file and folder dialogs open, and Qt's own Chinese texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogService.h"

namespace test_dialog_start {

namespace {

QString clean(const QString& folder) { return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); }

// Opens the real Qt file dialog of `save`/open with `request`, notes the folder it shows and
// answers it with `answer` (empty: cancel).
QString folderShownBy(const ui::FileDialogRequest& request, bool save, const QString& answer,
                      ui::FileDialogResult* result = nullptr) {
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dlg) return;
        shown = dlg->directory().absolutePath();
        if (answer.isEmpty()) {
            dlg->reject();
        } else {
            dlg->selectFile(answer);
            static_cast<QDialog*>(dlg)->accept();
        }
    });
    ui::QtDialogService qt;
    const ui::FileDialogResult r = save ? qt.getSaveFileName(request) : qt.getOpenFileName(request);
    if (result) *result = r;
    return shown;
}

TEST(DialogStart, ProgramFolderThenLastUsedNeverTheCurrentFolder) {
    QTemporaryDir elsewhere, chosen;
    const QString before = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());

    // No folder asked for and none used yet: the program folder.
    EXPECT_EQ(clean(ui::DialogStartFolder(QString())), clean(app::AppFolder()));
    EXPECT_EQ(clean(ui::DialogStartFolder(QStringLiteral("/no/such/folder"))), clean(app::AppFolder()));
    EXPECT_EQ(clean(folderShownBy({}, false, QString())), clean(app::AppFolder()));

    // A file chosen in the save dialog: its folder is where the next dialogs open.
    const QString target = chosen.path() + QStringLiteral("/out.txt");
    ui::FileDialogRequest save;
    save.initialDir = chosen.path();
    ui::FileDialogResult r;
    EXPECT_EQ(clean(folderShownBy(save, true, target, &r)), clean(chosen.path()));
    ASSERT_TRUE(r.accepted);
    EXPECT_EQ(clean(ui::DialogStartFolder(QString())), clean(chosen.path()));
    EXPECT_EQ(clean(folderShownBy({}, false, QString())), clean(chosen.path()));

    // A folder asked for that exists wins; a missing one falls back to the last used.
    EXPECT_EQ(clean(ui::DialogStartFolder(app::AppFolder())), clean(app::AppFolder()));
    EXPECT_EQ(clean(ui::DialogStartFolder(QStringLiteral("/no/such/folder"))), clean(chosen.path()));
    EXPECT_NE(clean(ui::DialogStartFolder(QString())), clean(elsewhere.path()));

    // A cancelled dialog changes nothing.
    ui::FileDialogRequest other;
    other.initialDir = elsewhere.path();
    folderShownBy(other, false, QString());
    EXPECT_EQ(clean(ui::DialogStartFolder(QString())), clean(chosen.path()));
    QDir::setCurrent(before);
}

TEST(DialogStart, QtDialogTextsAreChinese) {
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                       QStringLiteral("/qtbase_zh_CN.qm")))
        GTEST_SKIP() << "Qt's translations are not installed (scripts/setup.sh installs them)";
    ASSERT_TRUE(ui::InstallQtTranslations());
    EXPECT_TRUE(ui::InstallQtTranslations());  // a second call adds nothing
    const QString open = QCoreApplication::translate("QFileDialog", "&Open");
    EXPECT_NE(open, QStringLiteral("&Open"));
    EXPECT_TRUE(open.contains(QStringLiteral("打开"))) << open.toStdString();
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
}

TEST(DialogStart, FilterTextsShowTheirPatternsOnce) {
    struct Case {
        const char16_t* description;
        const char16_t* patterns;
        const char16_t* shown;
    };
    const Case cases[] = {
        {u"文本文件(*.txt)", u"*.txt", u"文本文件(*.txt)"},
        {u"媒体文件(*.txt;*.zsm)", u"*.txt;*.zsm", u"媒体文件(*.txt *.zsm)"},
        {u"所有文件 (*.*)", u"*.*", u"所有文件 (*.*)"},
        {u"单式文件", u"*.txt; *.lst", u"单式文件 (*.txt *.lst)"},
        {u"", u"*.flt", u"*.flt"},
    };
    for (const Case& c : cases) {
        const QStringList shown =
            ui::QtNameFilters({{QString::fromUtf16(c.description), QString::fromUtf16(c.patterns)}});
        EXPECT_EQ(shown, QStringList{QString::fromUtf16(c.shown)}) << shown.join('|').toStdString();
    }

    // The real dialog takes them as they are and reads the patterns from them.
    ui::FileDialogRequest r;
    r.filters = {{QStringLiteral("文本文件(*.txt)"), QStringLiteral("*.txt")},
                 {QStringLiteral("媒体文件(*.txt;*.zsm)"), QStringLiteral("*.txt;*.zsm")}};
    r.filterIndex = 1;
    QStringList filtersShown;
    QString selected;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dlg) return;
        filtersShown = dlg->nameFilters();
        selected = dlg->selectedNameFilter();
        dlg->reject();
    });
    ui::QtDialogService qt;
    qt.getOpenFileName(r);
    EXPECT_EQ(filtersShown,
              (QStringList{QStringLiteral("文本文件(*.txt)"), QStringLiteral("媒体文件(*.txt *.zsm)")}));
    EXPECT_EQ(selected, QStringLiteral("媒体文件(*.txt *.zsm)"));
}

}  // namespace

}  // namespace test_dialog_start
