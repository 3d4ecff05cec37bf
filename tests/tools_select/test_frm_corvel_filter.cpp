// The two Corvel filter windows offscreen: a run through each window with its status, the
// settings kept from one opening to the next, the base file's count label, and a picture of
// each window for a look.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTemporaryDir>

#include "model/cQuarnelby.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "support/RecordingMainServices.h"
#include "support/WriteFaults.h"
#include "tools/panel/FileListPanel.h"
#include "tools/select/frmCorvelFilter.h"
#include "tools/select/frmCorvelFilterCtn.h"
#include "workset/MediaWorkingSet.h"
#include "workset/import/ImportCommands.h"

namespace test_frm_corvel_filter {

using selecttool::frmCorvelFilter;
using selecttool::frmCorvelFilterCtn;

namespace {

void putBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // In a helper, ASSERT leaves the helper and not the test; the test goes on with the failure
    // recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    // The marker keeps a missing file apart from an empty one, which would otherwise both read as
    // no bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every setting that these tests must not inherit. A setting that a window saves but that is not
// listed here would carry over into the next test.
const char* const kKeys[] = {
    "Corvel_Filter_txtCombo",       "Corvel_Filter_txtRange",     "Corvel_Filter_txtOutput",
    "Corvel_Filter_optType",        "Corvel_Filter_Position1",    "Corvel_FilterCtn_txtRange",
    "Corvel_FilterCtn_txtRangeV",   "Corvel_FilterCtn_txtOutput", "Corvel_FilterCtn_optType",
    "Corvel_FilterCtn_txtBaseFile", "Corvel_FilterCtn_Pos1"};

// Closing a window stores its list and settings, so the tests call this at the start and again
// after their last close().
void freshStart() {
    QFile::remove(app::SideFile(QStringLiteral("CorvelSieve.txt")));
    for (const char* k : kKeys) settings::DeleteSetting(QString::fromLatin1(k));
}

template <typename T>
T* child(QWidget* w, const char* name) {
    // Matches both type and object name and gives null when either differs; the tests use the
    // result without checking it.
    return w->findChild<T*>(QString::fromLatin1(name));
}

void snap(QWidget* w, const char* file) {
    // Pictures are taken just when QC_GRAB_DIR names a folder; a normal run skips this.
    if (!qEnvironmentVariableIsSet("QC_GRAB_DIR")) return;
    w->adjustSize();
    w->grab().save(qEnvironmentVariable("QC_GRAB_DIR") + QLatin1Char('/') + QString::fromLatin1(file));
}

}  // namespace

// The combo is fourteen 3s with the range 14-14. The first line hits in all 14 places and the
// second in none; with optType_1 the hit is dropped and the second line is left.
TEST(FrmCorvelFilter, RunsTheListAndKeepsItsSettings) {
    freshStart();
    QTemporaryDir tmp;
    const QString in = tmp.path() + QStringLiteral("/s.txt");
    putBytes(in, "33333333333333\r\n11111111111111\r\n");
    RecordingMainServices main;
    {
        frmCorvelFilter w(&main);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("单注集批量过滤(Corvel定制)"));
        w.cmdFilter();
        EXPECT_EQ(main.panelText, QStringLiteral("单注集合列表为空，无法过滤。"));
        w.fileList()->addPaths({in}, false);
        child<QLineEdit>(&w, "txtCombo")->setText(QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3"));
        child<QLineEdit>(&w, "txtRange")->setText(QStringLiteral("14-14"));
        child<QRadioButton>(&w, "optType_1")->setChecked(true);
        w.cmdFilter();
        EXPECT_EQ(main.panelText, QStringLiteral("单注集批量过滤完毕。"));
        EXPECT_EQ(fileBytes(tmp.path() + QStringLiteral("/s(2\u21921).txt")),
                  QByteArray("11111111111111\r\n"));
        EXPECT_FALSE(main.progressRunning);
        {
            // A failed write ends the run with its own text, never the completion text.
            testing_support::WriteFaultScope faults(text::WriteStage::AtRename);
            w.cmdFilter();
            EXPECT_GE(faults.hits(), 1);
        }
        EXPECT_NE(main.panelText, QStringLiteral("单注集批量过滤完毕。"));
        EXPECT_EQ(main.panelText, QStringLiteral("无法写入文件：") + tmp.path() +
                                      QStringLiteral("/s(2\u21921).txt（写入中断）"));
        EXPECT_FALSE(main.progressRunning);
        snap(&w, "frmCorvelFilter.png");
        // close() stores the settings, so it must come before the second window is made to read
        // them back.
        w.close();
    }
    frmCorvelFilter again(&main);
    EXPECT_EQ(child<QLineEdit>(&again, "txtRange")->text(), QStringLiteral("14-14"));
    EXPECT_TRUE(child<QRadioButton>(&again, "optType_1")->isChecked());
    again.fileList()->activate();
    EXPECT_EQ(again.fileList()->GetListFiles(), QStringList{in});
    again.close();
    freshStart();
}

// Both filters keep their caption drawn active from loading to unloading.
TEST(FrmCorvelFilters, AttachTheActiveTitleBarWhileLoaded) {
    freshStart();
    RecordingMainServices main;
    {
        frmCorvelFilter w(&main);
        EXPECT_EQ(w.titleBar().AttachedWindow(), &w);
        w.close();
        // Checked while the window object still exists: closing must detach the title bar, without
        // waiting for the destructor.
        EXPECT_EQ(w.titleBar().AttachedWindow(), nullptr);
    }
    {
        frmCorvelFilterCtn w(&main);
        EXPECT_EQ(w.titleBar().AttachedWindow(), &w);
        w.close();
        EXPECT_EQ(w.titleBar().AttachedWindow(), nullptr);
    }
    freshStart();
}

TEST(FrmCorvelFilterCtn, RunsOverTheWorkingSetAndKeepsItsSettings) {
    freshStart();
    QTemporaryDir tmp;
    const QString base = tmp.path() + QStringLiteral("/base.txt");
    putBytes(base, "33333333333333\r\n");
    MediaWorkingSet ws;
    model::cQuarnelby q;
    q.setComboStd(QStringLiteral("3-3-3-0-0-0-3-0-0-0-0-0-0-0"));
    // The source is the text that the output repeats unchanged, as the file check below shows; the
    // combo is set apart from it.
    q.setSource(QStringLiteral("m1\ta\t3-3-3-0-0-0-3-0-0-0-0-0-0-0"));
    ws.AddMedia(q);
    RecordingMainServices main;
    main.workingSet = &ws;
    // LastImportedFile() hands out a reference to shared state, so the old value is kept here and
    // put back at the end, or later tests would see this temporary path.
    const QString savedImport = wsimport::LastImportedFile();
    // This file is never created. The run takes its folder and the base name "media" for the
    // output files.
    wsimport::LastImportedFile() = tmp.path() + QStringLiteral("/media.txt");
    {
        frmCorvelFilterCtn w(&main);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("媒体批量连续命中过滤(Corvel定制)"));
        w.cmdFilter();
        EXPECT_EQ(main.panelText, QStringLiteral("尚未指定基准单注文件，无法过滤。"));
        child<QLineEdit>(&w, "txtBaseFile")->setText(base);
        // The count label follows the text box at once, before a run: the base file holds one
        // line, so one bet.
        EXPECT_EQ(w.countText(), QStringLiteral("1注"));
        w.cmdFilter();
        EXPECT_EQ(main.panelText, QStringLiteral("媒体连续命中过滤完毕。"));
        // The output name joins the imported file's base name and the base bet; the vertical run
        // below puts its own word between them, so the two runs do not overwrite each other.
        EXPECT_EQ(fileBytes(tmp.path() + QStringLiteral("/media_33333333333333(1).txt")),
                  QByteArray("m1\ta\t3-3-3-0-0-0-3-0-0-0-0-0-0-0\r\n"));
        child<QLineEdit>(&w, "txtRangeV")->setText(QStringLiteral("4,5"));
        w.cmdFilterV();
        EXPECT_EQ(main.panelText, QStringLiteral("媒体纵向连续命中过滤完毕。"));
        EXPECT_TRUE(QFileInfo::exists(tmp.path() + QStringLiteral("/media_纵向_33333333333333(1).txt")));
        snap(&w, "frmCorvelFilterCtn.png");
        w.close();
    }
    frmCorvelFilterCtn again(&main);
    EXPECT_EQ(child<QLineEdit>(&again, "txtBaseFile")->text(), base);
    EXPECT_EQ(child<QLineEdit>(&again, "txtRangeV")->text(), QStringLiteral("4,5"));
    // The window is closed before the cleanup, because closing stores the settings once more.
    again.close();
    wsimport::LastImportedFile() = savedImport;
    freshStart();
}

}  // namespace test_frm_corvel_filter
