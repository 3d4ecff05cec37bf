// The classified save's files under failures, old files of the same class and Esc: each class
// file is written whole or not at all, its name counts the lines it holds, a failed write ends
// the save naming the file and the reason, and a stop request seen at a turn ends the save.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "model/IssueTable.h"
#include "platform/text/TextFile.h"
#include "support/RecordingMainServices.h"
#include "support/TurnInterference.h"
#include "support/WriteFaults.h"
#include "workset/MediaWorkingSet.h"
#include "workset/save/ClassifiedSave.h"

namespace ClassifiedSaveWritesTest_unit {

namespace {

model::cQuarnelby media(const QString& name) {
    model::MaskItems m{};
    m.fill(1);
    m[0] = 3;  // 2 bets
    model::cQuarnelby q;
    q.setName(name);
    q.setAuthor(QStringLiteral("甲"));
    q.setMasks(m);
    return q;
}

QString classFile(const QString& dir, const QString& key, const QString& count = {}) {
    return dir + QStringLiteral("/足彩-媒体数据-2009069-") + key +
           (count.isEmpty() ? QString() : QStringLiteral("(") + count + QStringLiteral(")")) +
           QStringLiteral(".txt");
}

class ClassifiedSaveWrites : public ::testing::Test {
protected:
    void SetUp() override {
        model::ResetIssueTable();
        ws.setServices(&svc);
        ws.Yield = nullptr;
    }
    void add(const QStringList& names) {
        for (const QString& n : names) ws.AddMedia(media(n));
    }
    wssave::ClassifiedSaveResult save() {
        return wssave::SaveMediaClassified(ws, wssave::ByName, tmp.path(), 2009069, {});
    }
    QTemporaryDir tmp;
    RecordingMainServices svc;
    MediaWorkingSet ws;
};

}  // namespace

// A write that fails at any of its steps (the temporary cannot be made, the disk fills before
// the data or half-way through it, the close or the rename fails) ends the save at that class:
// the failure names its file and the reason, the classes before it stay written whole, the
// old file of the failed class keeps its lines and its name, no later class is written, no
// temporary is left, and the set still counts as unsaved.
TEST_F(ClassifiedSaveWrites, AFailedWriteEndsTheSaveNamingTheFile) {
    add({QStringLiteral("东陆晨报"), QStringLiteral("体坛"), QStringLiteral("东陆晨报"),
         QStringLiteral("末")});
    for (const text::WriteStage stage : testing_support::kWriteStages) {
        SCOPED_TRACE(testing_support::stageName(stage));
        QDir(tmp.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(tmp.path()));
        const QString oldFile = classFile(tmp.path(), QStringLiteral("体坛"));
        ASSERT_TRUE(text::writeTextAtomic(oldFile, QStringLiteral("旧的一行\r\n")));
        ws.setMediaListDirty(true);
        wssave::ClassifiedSaveResult r;
        {
            testing_support::WriteFaultScope fault(stage, QStringLiteral("-体坛"));
            r = save();
            EXPECT_GE(fault.hits(), 1);
        }
        EXPECT_EQ(r.failure, text::failedWriteText(QStringLiteral("分类保存媒体失败。"), oldFile,
                                                   QStringLiteral("写入中断。")));
        EXPECT_EQ(r.files,
                  QStringList{classFile(tmp.path(), QStringLiteral("东陆晨报"), QStringLiteral("2"))});
        EXPECT_EQ(r.media, 2);
        EXPECT_EQ(testing_support::folderListing(tmp.path()),
                  (QStringList{QFileInfo(r.files[0]).fileName(), QFileInfo(oldFile).fileName()}));
        EXPECT_EQ(text::readLines(r.files[0]).size(), 2);
        EXPECT_EQ(text::readText(oldFile), QStringLiteral("旧的一行\r\n"));
        EXPECT_TRUE(ws.MediaListDirty());
        EXPECT_FALSE(svc.progressRunning);
    }
}

// A file of the class's plain name left from before keeps its lines at its head, and the count
// in the new name counts every line the file holds; a last line without its end stays a line
// of its own. A numbered name that is taken leaves the file under its plain name.
TEST_F(ClassifiedSaveWrites, AnOldFileOfTheClassIsContinuedAndCountedWhole) {
    add({QStringLiteral("东陆晨报"), QStringLiteral("东陆晨报")});
    const QString plain = classFile(tmp.path(), QStringLiteral("东陆晨报"));
    struct Case {
        const char* what;
        QByteArray old;
        bool numberTaken;
        QString finalName;
    } cases[] = {
        {"one old line", text::toGbk(QStringLiteral("旧媒体\t旧\t3-3-3-3-3-3-3-3-3-3-3-3-3-3\r\n")), false,
         classFile(tmp.path(), QStringLiteral("东陆晨报"), QStringLiteral("3"))},
        {"old line without its end", "old\t-\t3-3-3-3-3-3-3-3-3-3-3-3-3-3", false,
         classFile(tmp.path(), QStringLiteral("东陆晨报"), QStringLiteral("3"))},
        {"numbered name taken", "old\r\n", true, plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(tmp.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(tmp.path()));
        ASSERT_TRUE(text::writeBytesAtomic(plain, c.old));
        const QString taken = classFile(tmp.path(), QStringLiteral("东陆晨报"), QStringLiteral("3"));
        if (c.numberTaken) ASSERT_TRUE(text::writeBytesAtomic(taken, "other"));
        const wssave::ClassifiedSaveResult r = save();
        EXPECT_TRUE(r.failure.isEmpty());
        EXPECT_EQ(r.files, QStringList{c.finalName});
        const QStringList lines = text::readLines(c.finalName);
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(text::toGbk(lines[0]) + (c.old.endsWith('\n') ? "\r\n" : ""), c.old);
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("东陆晨报")));
        EXPECT_TRUE(lines[2].startsWith(QStringLiteral("东陆晨报")));
        if (c.numberTaken) EXPECT_EQ(text::readBytes(taken), QByteArray("other"));
        EXPECT_FALSE(ws.MediaListDirty());
    }
}

// The save hands the message loop turns while it reads the set. Esc at its first turn ends
// it: the classes of the media read until then are written (counted as they are), the media
// after them are not, and the set still counts as unsaved; a command that would empty the set
// meanwhile is refused.
TEST_F(ClassifiedSaveWrites, EscAtATurnStopsTheSave) {
    QStringList names;
    for (int i = 1; i <= 200; ++i) names << QStringLiteral("m%1").arg(i, 3, 10, QChar(u'0'));
    add(names);
    int turns = 0;
    ws.Yield = [&turns] { ++turns; };
    testing_support::AtFirstTurn esc([&] {
        ws.MediaClearAll();
        svc.stopRequested = true;
    });
    const wssave::ClassifiedSaveResult r = save();
    ASSERT_TRUE(esc.fired()) << "the save handed out no turn";
    EXPECT_TRUE(r.stopped);
    EXPECT_TRUE(r.failure.isEmpty());
    EXPECT_EQ(ws.Count(), 200) << "the set was emptied during the save";
    // The first turn comes after the first media, the next 64 media later.
    EXPECT_EQ(r.files, QStringList{classFile(tmp.path(), QStringLiteral("m001"), QStringLiteral("1"))});
    EXPECT_EQ(r.media, 1);
    EXPECT_FLOAT_EQ(r.stakes, 2);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{QFileInfo(r.files[0]).fileName()});
    EXPECT_TRUE(ws.MediaListDirty());
    EXPECT_FALSE(svc.progressRunning);

    // Undisturbed, the save of 200 media hands out a turn every 64 media and one after each file.
    QDir(tmp.path()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(tmp.path()));
    turns = 0;
    const wssave::ClassifiedSaveResult all = save();
    EXPECT_FALSE(all.stopped);
    EXPECT_EQ(all.files.size(), 200);
    EXPECT_EQ(turns, 4 + 200);
    EXPECT_FALSE(ws.MediaListDirty());
}

}  // namespace ClassifiedSaveWritesTest_unit
