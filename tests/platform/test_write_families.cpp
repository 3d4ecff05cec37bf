// The writers of text files under failures and kills: an append that fails at any step adds
// nothing, and the writer that names its file at the commit keeps its temporary hidden, leaves
// an earlier result whole when its program is killed, and has its stale temporaries removed by
// a later run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "platform/text/TextFile.h"
#include "support/PipeGuard.h"
#include "support/WriteFaults.h"

namespace test_write_families {

using testing_support::folderListing;
using testing_support::WriteFaultScope;

namespace {

// The hidden temporaries of the writers that name their file at the commit.
QStringList temporaries(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral(".*.qctmp")}, QDir::Files | QDir::Hidden | QDir::System);
}

}  // namespace

// An append is checked to its end: a failure at the open, before the data, half-way through
// it or at the close leaves the file byte for byte as it was (or leaves no file where there
// was none) and says why; a good append adds its bytes.
TEST(AppendText, AFailureAtAnyStepAddsNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    const QString fresh = dir.filePath(QStringLiteral("new.txt"));
    ASSERT_TRUE(text::writeBytesAtomic(path, "old\r\n"));
    for (const text::WriteStage stage : testing_support::kAppendStages) {
        SCOPED_TRACE(testing_support::stageName(stage));
        for (const QString& target : {path, fresh}) {
            const QByteArray before = text::readBytes(target);
            const bool existed = QFile::exists(target);
            QString why;
            bool ok = true;
            int hits = 0;
            {
                WriteFaultScope fault(stage);
                ok = text::appendText(target, QStringLiteral("新的一行\r\n") + QString(200, u'x'), &why);
                hits = fault.hits();
            }
            EXPECT_EQ(hits, 1);
            EXPECT_FALSE(ok) << "the failed append was reported as a success";
            EXPECT_FALSE(why.isEmpty());
            EXPECT_EQ(QFile::exists(target), existed);
            EXPECT_EQ(text::readBytes(target), before);
        }
    }
    EXPECT_EQ(folderListing(dir.path()), QStringList{QStringLiteral("log.txt")});
    ASSERT_TRUE(text::appendText(path, QStringLiteral("胜\r\n")));
    ASSERT_TRUE(text::appendText(fresh, QStringLiteral("平\r\n")));
    EXPECT_EQ(text::readBytes(path), QByteArray("old\r\n") + text::toGbk(QStringLiteral("胜\r\n")));
    EXPECT_EQ(text::readBytes(fresh), text::toGbk(QStringLiteral("平\r\n")));

    // A pipe takes no append and keeps no one waiting.
    const testing_support::PipeGuard pipe(dir.filePath(QStringLiteral("fifo")));
    ASSERT_TRUE(pipe.made());
    QString why;
    EXPECT_FALSE(text::appendText(dir.filePath(QStringLiteral("fifo")), QStringLiteral("x"), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(pipe.waitedOn()) << "the append waited on the pipe";
}

// The temporary of a writer that names its file at the commit is hidden and marked as the
// writer's own while the writer lives.
TEST(NamedAtCommitTemporaries, AreHiddenAndGoneAfterTheCommit) {
    QTemporaryDir dir;
    text::AtomicFileWriter out(text::AtomicFileWriter::NameAtCommit{},
                               dir.filePath(QStringLiteral("set.txt")));
    ASSERT_TRUE(out.ok());
    out.append(QByteArray("31031031031031\r\n"));
    const QStringList during = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    ASSERT_EQ(during.size(), 1);
    EXPECT_TRUE(during[0].startsWith(QStringLiteral(".set.txt."))) << during[0].toStdString();
    EXPECT_TRUE(during[0].endsWith(QStringLiteral(".qctmp"))) << during[0].toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << "the temporary is not hidden";
    ASSERT_TRUE(out.commitAs(dir.filePath(QStringLiteral("set(1→1).txt"))));
    EXPECT_EQ(folderListing(dir.path()), QStringList{QStringLiteral("set(1→1).txt")});
}

// Another program whose writer (naming its file at the commit) is alive in a folder: a copy of
// this process that makes the writer, says so, and finishes it when told (or when this process
// goes away); finish() tells whether its file was written.
class OtherProgram {
public:
    OtherProgram(const QString& provisional, const QString& final) {
        if (::pipe(ready_) != 0 || ::pipe(go_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready_[0]);
            ::close(go_[1]);
            for (int i = 0; i < 128; ++i) QRandomGenerator::global()->generate();  // as in the other copy
            text::AtomicFileWriter alive(text::AtomicFileWriter::NameAtCommit{}, provisional);
            char c = 'r';
            (void)!::write(ready_[1], &c, 1);
            (void)!::read(go_[0], &c, 1);
            alive.append(QByteArray("x"));
            ::_exit(alive.commitAs(final) ? 0 : 1);
        }
        ::close(ready_[1]);
        ::close(go_[0]);
        char c = 0;
        started_ = pid_ > 0 && ::read(ready_[0], &c, 1) == 1;
    }
    ~OtherProgram() { finish(); }
    bool started() const { return started_; }
    bool finish() {
        if (pid_ <= 0) return false;
        ::close(go_[1]);
        ::close(ready_[0]);
        int status = 0;
        const bool ok = ::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        pid_ = -1;
        return ok;
    }

private:
    int ready_[2] = {-1, -1}, go_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool started_ = false;
};

// A program killed while such a writer works (half-way through its data, or with every byte
// written just before the rename) leaves the earlier result whole and only a hidden
// temporary; the first such writer that a later run makes in that folder removes it. A
// temporary whose writer still lives (in another program) is left alone.
TEST(NamedAtCommitTemporaries, AKilledRunLeavesTheOldResultAndALaterRunRemovesItsTemporary) {
    struct Case {
        const char* what;
        bool allWritten;
    } cases[] = {{"killed half-way through the data", false}, {"killed at the rename", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString result = dir.filePath(QStringLiteral("set(3→2).txt"));
        ASSERT_TRUE(text::writeBytesAtomic(result, "31031031031031\r\n33333333333333\r\n"));
        const QByteArray old = text::readBytes(result);
        const QString provisional = dir.filePath(QStringLiteral("set.txt"));
        // Another program's writer is at work in the folder the whole time.
        OtherProgram other(dir.filePath(QStringLiteral("b.txt")), dir.filePath(QStringLiteral("b(1).txt")));
        ASSERT_TRUE(other.started());
        const QStringList live = temporaries(dir.path());
        ASSERT_EQ(live.size(), 1);

        // The program: a copy of this process, killed by the signal of kill -9 in the middle.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A copy of this process would draw the temporary names this process draws next; a
            // program of its own does not.
            for (int i = 0; i < 64; ++i) QRandomGenerator::global()->generate();
            text::AtomicFileWriter out(text::AtomicFileWriter::NameAtCommit{}, provisional, 4096);
            for (int i = 0; i < 1000; ++i) out.append(QByteArray("10101010101010\r\n"));
            if (c.allWritten) out.append(QByteArray(1 << 20, '1'));  // past the buffer: written
            ::raise(SIGKILL);
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(text::readBytes(result), old) << "the earlier result was changed";
        QStringList left = temporaries(dir.path());
        left.removeOne(live[0]);
        ASSERT_EQ(left.size(), 1) << "the killed writer left no temporary to clean";
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(result).fileName()})
            << "a temporary is visible beside the result";

        // A later run: the killed run's temporary goes, the live writer's stays.
        text::AtomicFileWriter later(text::AtomicFileWriter::NameAtCommit{}, provisional);
        const QStringList during = temporaries(dir.path());
        EXPECT_FALSE(during.contains(left[0])) << "the stale temporary was not removed";
        EXPECT_TRUE(during.contains(live[0])) << "the live writer's temporary was removed";
        later.append(QByteArray("11111111111111\r\n"));
        EXPECT_TRUE(later.commitAs(dir.filePath(QStringLiteral("set(3→1).txt"))));
        EXPECT_TRUE(other.finish()) << "the live writer lost its file";
        EXPECT_EQ(folderListing(dir.path()),
                  (QStringList{QStringLiteral("b(1).txt"), QStringLiteral("set(3→1).txt"),
                               QStringLiteral("set(3→2).txt")}));
        EXPECT_EQ(text::readBytes(result), old);
    }
}

// Hidden files of the user that merely look alike (no six letters, another end) are not taken
// for stale temporaries.
TEST(NamedAtCommitTemporaries, OnlyTheWritersOwnNamesAreRemoved) {
    QTemporaryDir dir;
    const QStringList mine = {QStringLiteral(".set.txt.qctmp"), QStringLiteral(".set.txt.abc.qctmp"),
                              QStringLiteral("set.txt.abcdef.qctmp"), QStringLiteral(".set.txt.abcdef.tmp")};
    for (const QString& name : mine) ASSERT_TRUE(text::writeBytesAtomic(dir.filePath(name), "keep"));
    ASSERT_TRUE(text::writeBytesAtomic(dir.filePath(QStringLiteral(".set.txt.AbC123.qctmp")), "stale"));
    text::AtomicFileWriter out(text::AtomicFileWriter::NameAtCommit{}, dir.filePath(QStringLiteral("n.txt")));
    out.cancel();
    QStringList want = mine;
    want.sort();
    EXPECT_EQ(folderListing(dir.path()), want);
}

}  // namespace test_write_families
