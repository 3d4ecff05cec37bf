// The walk over past issues and their media files: which issues are walked and in which order,
// the issue made current while its media are read and given back afterwards, the two ways of
// splitting lines, files gone or unreadable, and the stop.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QTemporaryDir>
#include <vector>

#include "formats/IssueFiles.h"
#include "formats/IssueRefresh.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "model/cQuarnelby.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "tools/kit/IssueMediaWalk.h"

namespace test_issue_media_walk {

// 14 outcome codes of a text of "3", "1", "0".
std::vector<int32_t> walkCodes(const QString& text) {
    std::vector<int32_t> out;
    for (const QChar c : text) out.push_back(c == u'3' ? 0 : c == u'1' ? 1 : 2);
    return out;
}

// A media line of one author whose 14 items are the results of `result`.
QString walkLine(const QString& author, const QString& result) {
    QStringList items;
    for (const QChar c : result) items << QString(c);
    return QStringLiteral("报\t") + author + QLatin1Char('\t') + items.join(QLatin1Char('-'));
}

// Issues 2009001..2009003 listed, the first two drawn, 2009003 (not drawn) current.
class IssueMediaWalkTest : public ::testing::Test {
protected:
    static inline const QString kResult = QStringLiteral("31031031031031");

    void SetUp() override {
        ASSERT_TRUE(model::WriteGlobalDataFile(app::AppFolder() + QStringLiteral("QuarnelbyCenter.dat")));
        model::LoadGlobalData();
        ASSERT_TRUE(data_.isValid());
        savedRoot_ = app::StoreRoot();
        app::SetStoreRoot(data_.path() + QLatin1Char('/'));
        model::ResetIssueTable();
        model::SetIssueList({2009001, 2009002, 2009003});
        for (const int32_t issue : {2009001, 2009002, 2009003})
            ASSERT_TRUE(QDir().mkpath(app::IssueFolder(issue)));
        for (const int32_t issue : {2009001, 2009002})
            ASSERT_EQ(formats::SaveResultFile(issue, walkCodes(kResult),
                                              {1000000, 2, 5000000, 10, 80000, 30, 20000}),
                      0);
        ASSERT_TRUE(formats::SelectIssue(2));
    }
    void TearDown() override {
        model::ResetIssueTable();
        app::SetStoreRoot(savedRoot_);
    }
    static QString put(int32_t issue, const QString& name, const QString& text) {
        const QString path = app::IssueFolder(issue) + name;
        EXPECT_TRUE(text::writeTextAtomic(path, text));
        return path;
    }
    // Every file of the issue's folder, by name.
    static kit::IssueMediaWalk folderWalk() {
        kit::IssueMediaWalk w;
        w.files = [](int32_t issue) {
            QStringList files;
            const QDir dir(app::IssueFolder(issue));
            for (const QString& n : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
                if (n.startsWith(QLatin1Char('m'))) files << dir.filePath(n);
            return files;
        };
        return w;
    }

    QTemporaryDir data_;
    QString savedRoot_;
};

// Unlisted issues, issues without a result and issues without files are passed over; each
// walked issue is current while its media are read, and the current issue comes back.
TEST_F(IssueMediaWalkTest, WalksTheDrawnIssuesWithFilesUnderTheirOwnIssue) {
    put(2009001, QStringLiteral("m1.txt"), walkLine(QStringLiteral("甲"), kResult) + QStringLiteral("\r\n"));
    put(2009002, QStringLiteral("m2.txt"), walkLine(QStringLiteral("乙"), kResult) + QStringLiteral("\r\n"));
    put(2009003, QStringLiteral("m3.txt"), walkLine(QStringLiteral("丙"), kResult) + QStringLiteral("\r\n"));
    const int32_t before = model::CurrentIssueIndex();
    QStringList events;
    kit::IssueMediaWalk w = folderWalk();
    int32_t walked = -1;
    w.reached = [&](int32_t k) { events << QStringLiteral("reach %1").arg(k); };
    w.beginIssue = [&](const kit::IssueMediaStep& s) {
        walked = s.position;
        events << QStringLiteral("begin %1 %2").arg(s.issue).arg(s.ordinal);
        EXPECT_EQ(s.position, model::IssuePosition(s.issue));
        EXPECT_EQ(s.record, model::RecordAt(s.position));
        EXPECT_EQ(s.record->Results, walkCodes(kResult));
    };
    w.media = [&](const model::cQuarnelby& m) {
        EXPECT_EQ(model::CurrentIssueIndex(), walked);
        if (m.Games() == 14) events << m.Author();
    };
    w.endFile = [&](const QString& path) { events << QFileInfo(path).fileName(); };
    w.endIssue = [&] { events << QStringLiteral("end"); };
    kit::WalkIssueMedia({2009002, 2008999, 2009003, 2009001}, w);
    EXPECT_EQ(events, QStringList({"reach 0", "begin 2009002 0", "乙", "m2.txt", "end", "reach 1", "reach 2",
                                   "reach 3", "begin 2009001 3", "甲", "m1.txt", "end"}));
    EXPECT_EQ(model::CurrentIssueIndex(), before);
}

// CR LF and a lone LF alike end a line. Every piece is handed over, the empty one after the
// last line end too.
TEST_F(IssueMediaWalkTest, CrLfAndLoneLfEndLinesAlike) {
    put(2009001, QStringLiteral("m.txt"),
        walkLine(QStringLiteral("甲"), kResult) + QStringLiteral("\r\n") +
            walkLine(QStringLiteral("乙"), kResult) + QStringLiteral("\n") +
            walkLine(QStringLiteral("丙"), kResult) + QStringLiteral("\r\n") +
            walkLine(QStringLiteral("丁"), kResult) + QStringLiteral("\r\n"));
    kit::IssueMediaWalk w = folderWalk();
    int pieces = 0;
    QStringList authors;
    w.media = [&](const model::cQuarnelby& m) {
        ++pieces;
        if (m.Games() == 14) authors << m.Author();
    };
    kit::WalkIssueMedia({2009001}, w);
    EXPECT_EQ(pieces, 5);
    EXPECT_EQ(authors, QStringList({"甲", "乙", "丙", "丁"}));
}

// A listed file that is gone is passed over with skipVanished and fails otherwise; a file that
// cannot be read fails with the walk's error number and source, naming the file. Either way
// the current issue comes back.
TEST_F(IssueMediaWalkTest, FilesGoneOrUnreadable) {
    const QString good = put(2009001, QStringLiteral("m1.txt"), walkLine(QStringLiteral("甲"), kResult));
    const QString gone = app::IssueFolder(2009001) + QStringLiteral("m0.txt");
    QLocalServer socket;  // a socket file: listed, but nothing can be read from it
    const QString unreadable = app::IssueFolder(2009002) + QStringLiteral("m2.txt");
    ASSERT_TRUE(socket.listen(unreadable));
    const int32_t before = model::CurrentIssueIndex();
    struct Case {
        const char* what;
        std::vector<int32_t> issues;
        QStringList files;
        bool skipVanished;
        QString failing;  // the file named by the failure; empty when the walk ends well
    };
    const Case cases[] = {
        {"gone, skipped", {2009001}, {gone, good}, true, {}},
        {"gone, failing", {2009001}, {gone, good}, false, gone},
        {"unreadable", {2009002}, {unreadable}, true, unreadable},
    };
    for (const Case& k : cases) {
        kit::IssueMediaWalk w;
        w.files = [&](int32_t) { return k.files; };
        w.skipVanished = k.skipVanished;
        w.readError = 75;
        w.errorSource = QStringLiteral("QuarnelbyCenter.frmOmbrast");
        QStringList ended;
        w.endFile = [&](const QString& p) { ended << p; };
        try {
            kit::WalkIssueMedia(k.issues, w);
            EXPECT_TRUE(k.failing.isEmpty()) << k.what;
            EXPECT_EQ(ended, QStringList{good}) << k.what;
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.number, 75) << k.what;
            EXPECT_EQ(e.source, QStringLiteral("QuarnelbyCenter.frmOmbrast")) << k.what;
            EXPECT_EQ(e.description, QStringLiteral("无法读取媒体文件：") + k.failing) << k.what;
            EXPECT_TRUE(ended.isEmpty()) << k.what;
        }
        EXPECT_EQ(model::CurrentIssueIndex(), before) << k.what;
    }
}

// A stop seen after a file ends the issue's files (its end still runs) and the walk.
TEST_F(IssueMediaWalkTest, StopAfterAFile) {
    put(2009001, QStringLiteral("m1.txt"), walkLine(QStringLiteral("甲"), kResult));
    put(2009001, QStringLiteral("m2.txt"), walkLine(QStringLiteral("乙"), kResult));
    put(2009002, QStringLiteral("m3.txt"), walkLine(QStringLiteral("丙"), kResult));
    bool stop = false;
    QStringList events;
    kit::IssueMediaWalk w = folderWalk();
    w.stop = &stop;
    w.yield = [&] { stop = true; };
    w.beginIssue = [&](const kit::IssueMediaStep& s) { events << QString::number(s.issue); };
    w.endFile = [&](const QString& path) { events << QFileInfo(path).fileName(); };
    w.endIssue = [&] { events << QStringLiteral("end"); };
    kit::WalkIssueMedia({2009001, 2009002}, w);
    EXPECT_EQ(events, QStringList({"2009001", "m1.txt", "end"}));
}

}  // namespace test_issue_media_walk
