// What the batch filter windows keep in their side files and settings: the stored list
// positions of the pattern histories as they are read back, and the side files that the six
// windows write when they close (a write that fails is told on the main window's status line,
// naming the file and the reason, and the other side files of the close are still written).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <memory>

#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "support/RecordingMainServices.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "tools/batchfilter/ConditionPanel.h"
#include "tools/batchfilter/frmFilterB.h"
#include "tools/batchfilter/frmFilterBat.h"
#include "tools/batchfilter/frmFilterCorvel.h"
#include "tools/batchfilter/frmFilterHarnel.h"
#include "tools/batchfilter/frmSelectScreen.h"
#include "tools/panel/FileListPanel.h"

namespace test_close_writes {

using batchfilter::FilterFrame;

namespace {

const char* const kSideFiles[] = {
    "FilterBat.lst", "FilterCorvel.lst", "FilterB.lst",      "SelFix.txt", "SelIsu.txt",
    "FilterBat.txt", "FilterCorvel.txt", "FilterHarnel.txt", "mlst",       "alst",
    "HarnelMedia",   "HarnelAuthor",     "PtrnSelFix.txt"};

void removeSideFiles() {
    for (const char* f : kSideFiles) QFile::remove(app::SideFile(QString::fromLatin1(f)));
}

using Maker = std::function<std::unique_ptr<FilterFrame>(MainServices*)>;

template <class W>
Maker make() {
    return [](MainServices* m) { return std::make_unique<W>(m); };
}

Maker screening(const char* window) {
    return [window](MainServices* m) {
        return std::make_unique<batchfilter::frmSelectScreen>(QString::fromLatin1(window), m);
    };
}

}  // namespace

// A stored list position is rounded down when it is a number and counts as 0 when it is not;
// a position outside the list (or below 0) leaves the pattern that the condition file put
// into the box.
TEST(BatchFilterHistories, StoredListPositions) {
    struct Window {
        Maker maker;
        const char* history;  // the media-name history file
        const char* key;
        const char* conditions;
    };
    const Window windows[] = {
        {make<batchfilter::frmFilterBat>(), "mlst", "FilterBat_ComboIndexMedia", "FilterBat.txt"},
        {make<batchfilter::frmFilterCorvel>(), "mlst", "FilterCorvel_ComboIndexMedia", "FilterCorvel.txt"},
        {make<batchfilter::frmFilterHarnel>(), "HarnelMedia", "FilterHarnel_ComboIndexMedia",
         "FilterHarnel.txt"},
    };
    struct Row {
        const char* stored;  // nullptr: no key stored
        const char* shown;
    };
    const Row rows[] = {
        {nullptr, "abc"}, {"1", "x.*"},   {"1.9", "x.*"},   {"x", "abc"},
        {"", "abc"},      {"-1", "file"}, {"-0.5", "file"}, {"2", "file"},
    };
    for (const Window& w : windows) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(w.key) + " " + (r.stored ? r.stored : "(none)"));
            removeSideFiles();
            ASSERT_TRUE(
                text::writeTextAtomic(app::SideFile(QString::fromLatin1(w.history)), "abc\r\nx.*\r\n"));
            ASSERT_TRUE(text::writeTextAtomic(app::SideFile(QString::fromLatin1(w.conditions)),
                                              QStringLiteral("媒体名称\tfile")));
            if (r.stored)
                settings::SaveSetting(QString::fromLatin1(w.key), QString::fromLatin1(r.stored));
            else
                settings::DeleteSetting(QString::fromLatin1(w.key));
            RecordingMainServices main;
            std::unique_ptr<FilterFrame> f = w.maker(&main);
            const auto* panel = f->findChild<batchfilter::ConditionPanel*>();
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(panel->combo(QStringLiteral("媒体名称"))->currentText(), QString::fromLatin1(r.shown));
        }
        settings::DeleteSetting(QString::fromLatin1(w.key));
    }
    removeSideFiles();
}

TEST(BatchFilterClose, AFailedSideFileWriteIsToldWithTheFileAndTheReason) {
    struct Row {
        const char* window;
        Maker maker;
        const char* failing;  // the side file whose write fails
        const char* written;  // another side file of the same close, still written
    };
    const Row rows[] = {
        {"frmFilterBat", make<batchfilter::frmFilterBat>(), "FilterBat.txt", "FilterBat.lst"},
        {"frmFilterBat", make<batchfilter::frmFilterBat>(), "FilterBat.lst", "FilterBat.txt"},
        {"frmFilterBat", make<batchfilter::frmFilterBat>(), "mlst", "FilterBat.txt"},
        {"frmFilterCorvel", make<batchfilter::frmFilterCorvel>(), "FilterCorvel.txt", "FilterCorvel.lst"},
        {"frmFilterCorvel", make<batchfilter::frmFilterCorvel>(), "alst", "FilterCorvel.txt"},
        {"frmFilterHarnel", make<batchfilter::frmFilterHarnel>(), "FilterHarnel.txt", "FilterBat.lst"},
        {"frmFilterHarnel", make<batchfilter::frmFilterHarnel>(), "HarnelMedia", "FilterHarnel.txt"},
        {"frmFilterB", make<batchfilter::frmFilterB>(), "FilterB.lst", nullptr},
        {"frmSelectFix", screening("frmSelectFix"), "SelFix.txt", nullptr},
        {"frmSelectIsu", screening("frmSelectIsu"), "SelIsu.txt", nullptr},
    };
    QTemporaryDir dir;
    const QString listed = dir.path() + "/m.txt";
    testing_support::putBytes(listed, "a\tb\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n");
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.window) + " " + r.failing);
        removeSideFiles();
        RecordingMainServices main;
        const QString target = app::SideFile(QString::fromLatin1(r.failing));
        {
            std::unique_ptr<FilterFrame> w = r.maker(&main);
            w->fileList()->addPaths({listed}, false);
            testing_support::WriteErrorScope full(text::WriteStage::HalfData, ENOSPC,
                                                  QStringLiteral("QuarnelbyCenter.") + r.failing);
            w->close();
            EXPECT_EQ(full.failed().size(), 1);
        }
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_TRUE(main.panelText.contains(QDir::toNativeSeparators(target)))
            << main.panelText.toStdString();
        EXPECT_TRUE(main.panelText.contains(QStringLiteral("磁盘空间不足"))) << main.panelText.toStdString();
        if (r.written) EXPECT_TRUE(QFile::exists(app::SideFile(QString::fromLatin1(r.written))));
    }
    removeSideFiles();
}

TEST(BatchFilterClose, AGoodCloseSaysNothing) {
    removeSideFiles();
    RecordingMainServices main;
    {
        batchfilter::frmFilterBat w(&main);
        w.close();
    }
    EXPECT_TRUE(QFile::exists(app::SideFile(QStringLiteral("FilterBat.txt"))));
    EXPECT_TRUE(main.panelHistory.isEmpty()) << main.panelHistory.join("|").toStdString();
    removeSideFiles();
}

}  // namespace test_close_writes
