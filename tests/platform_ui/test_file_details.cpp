// The detail columns of the program's file and folder dialogs: Chinese titles, sizes, types
// and dates whatever the session's locale, and room for each text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include "platform/ui/DialogService.h"
#include "platform/ui/FileDetailsModel.h"

namespace test_file_details {

namespace {

void writeBytes(const QString& path, qint64 n) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(n, 'x'));
}

// One shown row of the detail view: name, size, type, date.
QStringList rowTexts(const QAbstractItemModel& m, const QModelIndex& index) {
    QStringList out;
    for (int c = 0; c < 4; ++c) out << m.index(index.row(), c, index.parent()).data().toString();
    return out;
}

struct Shown {
    QStringList titles;
    QMap<QString, QStringList> rows;  // by name
    bool sizedToContents = true;
    bool allInView = false;
};

// Waits (at most five seconds) until the open dialog's detail view lists `expected` rows,
// notes its titles and rows, and closes it.
void readOpenDialog(Shown& shown, int expected) {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dlg) return;
    auto* view = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view) {
        dlg->reject();
        return;
    }
    dlg->setViewMode(QFileDialog::Detail);
    const QAbstractItemModel& m = *view->model();
    QElapsedTimer t;
    t.start();
    auto filled = [&] {
        if (m.rowCount(view->rootIndex()) < expected) return false;
        for (int r = 0; r < expected; ++r)
            if (m.index(r, 3, view->rootIndex()).data().toString().isEmpty()) return false;
        return true;
    };
    while (!filled() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);  // lay out
    for (int c = 0; c < m.columnCount(view->rootIndex()); ++c)
        shown.titles << m.headerData(c, Qt::Horizontal).toString();
    for (int r = 0; r < m.rowCount(view->rootIndex()); ++r) {
        const QStringList row = rowTexts(m, m.index(r, 0, view->rootIndex()));
        shown.rows.insert(row[0], row);
    }
    for (int c = 1; c < view->header()->count(); ++c)
        if (view->header()->sectionResizeMode(c) != QHeaderView::ResizeToContents)
            shown.sizedToContents = false;
    // Every column lies within the view, nothing cut at the right edge, also after the name
    // column was dragged wide (Qt keeps that width for the next dialog).
    QHeaderView* h = view->header();
    h->resizeSection(0, 420);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    shown.allInView = h->sectionViewportPosition(h->count() - 1) + h->sectionSize(h->count() - 1) <=
                      view->viewport()->width();
    dlg->reject();
}

}  // namespace

TEST(FileDetails, SizesTypesAndDatesInChinese) {
    struct SizeCase {
        qint64 bytes;
        const char16_t* shown;
    };
    const SizeCase sizes[] = {
        {0, u"0 字节"}, {387, u"387 字节"}, {1023, u"1,023 字节"}, {2500, u"2.44 kB"}, {2500000, u"2.38 MB"},
    };
    for (const SizeCase& c : sizes)
        EXPECT_EQ(ui::FileSizeText(c.bytes), QString::fromUtf16(c.shown)) << c.bytes;

    EXPECT_EQ(ui::FileTypeText(QStringLiteral("第一期.txt"), false), QStringLiteral("TXT 文件"));
    EXPECT_EQ(ui::FileTypeText(QStringLiteral("a.b.zsm"), false), QStringLiteral("ZSM 文件"));
    EXPECT_EQ(ui::FileTypeText(QStringLiteral("README"), false), QStringLiteral("文件"));
    EXPECT_EQ(ui::FileTypeText(QStringLiteral("媒体.v2"), true), QStringLiteral("文件夹"));

    const QDateTime when(QDate(2026, 12, 8), QTime(5, 7, 9));
    EXPECT_EQ(ui::FileDateText(when), QStringLiteral("2026/12/8 05:07"));
    EXPECT_EQ(ui::FileDateText(QDateTime()), QString());
}

// The real open and folder dialogs show the Chinese columns, sized to their texts.
TEST(FileDetails, TheDialogsShowThemInTheirDetailView) {
    QTemporaryDir tmp;
    writeBytes(tmp.filePath(QStringLiteral("a.txt")), 387);
    writeBytes(tmp.filePath(QStringLiteral("第一期单式.zsm")), 2500000);
    ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("子目录")));
    const QString date = ui::FileDateText(QFileInfo(tmp.filePath(QStringLiteral("a.txt"))).lastModified());

    Shown open;
    QTimer::singleShot(0, [&] { readOpenDialog(open, 3); });
    ui::FileDialogRequest r;
    r.initialDir = tmp.path();
    ui::QtDialogService qt;
    qt.getOpenFileName(r);
    EXPECT_EQ(open.titles, (QStringList{"名称", "大小", "类型", "修改日期"}));
    EXPECT_EQ(open.rows.value(QStringLiteral("a.txt")), (QStringList{"a.txt", "387 字节", "TXT 文件", date}));
    EXPECT_EQ(open.rows.value(QStringLiteral("第一期单式.zsm")).mid(1, 2),
              (QStringList{"2.38 MB", "ZSM 文件"}));
    EXPECT_EQ(open.rows.value(QStringLiteral("子目录")).mid(1, 2), (QStringList{"", "文件夹"}));
    EXPECT_TRUE(open.sizedToContents);
    EXPECT_TRUE(open.allInView);

    Shown folder;
    QTimer::singleShot(0, [&] { readOpenDialog(folder, 1); });
    EXPECT_EQ(qt.getFolder(nullptr, QStringLiteral("请选择文件夹"), tmp.path()), QString());
    EXPECT_EQ(folder.titles, (QStringList{"名称", "大小", "类型", "修改日期"}));
    EXPECT_EQ(folder.rows.value(QStringLiteral("子目录")).value(2), QStringLiteral("文件夹"));
    EXPECT_FALSE(folder.rows.contains(QStringLiteral("a.txt")));  // a folder dialog lists folders only
}

}  // namespace test_file_details
