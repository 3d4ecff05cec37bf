// The classified save run from the main window's menu: it holds the working set and the
// current issue through its turns, Esc at a turn stops it with the stopped-run text, a failed
// write is said with its file and reason, and a run holding the issue elsewhere refuses it.
#include <QDir>
#include <QDirIterator>
#include <QKeyEvent>

#include "HoldsHarness.h"
#include "support/WriteFaults.h"

namespace test_classified_save_runs {

class ClassifiedSaveRunsTest : public HoldsHarness {
protected:
    void SetUp() override {
        clearClipboard();
        HoldsHarness::SetUp();
        out = home + QStringLiteral("classified/");
        emptyOut();
    }
    void TearDown() override {
        HoldsHarness::TearDown();
        QDir(out).removeRecursively();
        clearClipboard();
    }
    void emptyOut() {
        QDir(out).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(out));
    }
    // The save by media name into the output folder; what the status says afterwards.
    QString save() {
        dialogs->queueFolder(out);
        runCommand(QStringLiteral("AutoSaveByName"));
        return main->GetPanelText();
    }
    // The files of the output folder with their bytes.
    QString files() const {
        QString s;
        for (const QString& n : QDir(out).entryList(QDir::Files | QDir::Hidden, QDir::Name))
            s += n + u'=' + QString::fromLatin1(text::readBytes(out + n).toHex()) + u'\n';
        return s;
    }
    QString out;
};

// Undisturbed and with another run, the main window's commands, an issue change and arriving
// media at its first turn, the save writes the same files: what it holds turns the others away
// with its name, and the arrivals join the set afterwards.
TEST_F(ClassifiedSaveRunsTest, HoldsTheSetAndTheIssueThroughItsTurns) {
    const int before = ws().Count();
    const QString quiet = save() + u'\n' + files();
    EXPECT_TRUE(quiet.startsWith(QStringLiteral("保存媒体：10条，"))) << quiet.toStdString();
    EXPECT_FALSE(ws().MediaListDirty());
    emptyOut();
    ws().setMediaListDirty(true);
    Met met;
    Interference what;
    what.otherRunsEach = otherRunsOn(kit::Shared::WorkingSet | kit::Shared::CurrentIssue);
    QString disturbed;
    {
        const auto at = Arm(what, met);
        disturbed = save() + u'\n' + files();
    }
    EXPECT_EQ(disturbed, quiet);
    ExpectHeld(met, kit::Shared::WorkingSet | kit::Shared::CurrentIssue, QStringLiteral("分类保存媒体"),
               before);
    ExpectArrivalsJoined(met, before);
}

// Esc pressed while the save hands out its first turn (after its first media) stops it: the
// first media's class is written, the others are not, the status says it stopped and how many
// files it wrote, and the set still counts as unsaved.
TEST_F(ClassifiedSaveRunsTest, EscAtTheFirstTurnStopsTheSave) {
    ws().setMediaListDirty(true);
    testing_support::AtFirstTurn esc([&] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(main.get(), &key);
    });
    const QString said = save();
    ASSERT_TRUE(esc.fired()) << "the save handed out no turn";
    EXPECT_TRUE(said.startsWith(QStringLiteral("保存媒体：1条，"))) << said.toStdString();
    EXPECT_TRUE(said.endsWith(QStringLiteral("，1个文件。（已停止：已写出1个文件）"))) << said.toStdString();
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(ws().MediaListDirty());
}

// A write that fails (the disk full half-way through the first class file) ends the save with
// the file and the reason, instead of the count of media saved; nothing is left in the folder.
TEST_F(ClassifiedSaveRunsTest, AFailedWriteIsSaidWithTheFileAndTheReason) {
    ws().setMediaListDirty(true);
    QString said;
    {
        testing_support::WriteFaultScope full(text::WriteStage::HalfData);
        said = save();
    }
    EXPECT_TRUE(said.startsWith(QStringLiteral("分类保存媒体失败：") + QDir::toNativeSeparators(out)))
        << said.toStdString();
    EXPECT_TRUE(said.endsWith(QStringLiteral(".txt（写入中断）"))) << said.toStdString();
    EXPECT_EQ(files(), QString());
    EXPECT_TRUE(ws().MediaListDirty());
}

// While another run holds the current issue, the save does not start (no folder is asked for)
// and says who holds it.
TEST_F(ClassifiedSaveRunsTest, RefusedWhileAnotherRunHoldsTheIssue) {
    auto hold =
        testing_support::HoldElsewhere(kit::Uses{kit::Shared::CurrentIssue}, QStringLiteral("期次窗口"));
    runCommand(QStringLiteral("AutoSaveByName"));
    EXPECT_TRUE(main->GetPanelText().startsWith(QStringLiteral("「期次窗口」")))
        << main->GetPanelText().toStdString();
    EXPECT_TRUE(dialogs->folderTitles.isEmpty());
    EXPECT_EQ(files(), QString());
}

}  // namespace test_classified_save_runs
