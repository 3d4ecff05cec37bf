#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <memory>

#include "platform/settings/AppPaths.h"
#include "platform/text/ReadableNames.h"
#include "platform/text/TextFile.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/InputFiles.h"

namespace test_folderwalk {

using namespace util;

namespace {

// A temporary tree of files and folders, given as relative paths ("a/b.txt", "s/").
class Tree {
public:
    explicit Tree(std::initializer_list<const char*> entries) {
        // The listings look for digits and the any-9 mark in whole paths: keep them out of
        // the random part of the temporary folder's name.
        for (int tries = 0; tries < 100; ++tries) {
            if (!dir_->path().mid(QDir::tempPath().size()).contains(QRegularExpression("\\d|[rR]9"))) break;
            dir_ = std::make_unique<QTemporaryDir>();
        }
        for (const char* e : entries) add(QString::fromUtf8(e));
    }
    void add(const QString& rel) {
        const QString full = root() + rel;
        if (rel.endsWith('/')) {
            QDir().mkpath(full);
        } else {
            QDir().mkpath(QFileInfo(full).path());
            text::writeBytesAtomic(full, "x\r\n");
        }
    }
    QString root() const { return dir_->path() + "/"; }
    QString path(const QString& rel) const { return dir_->path() + "/" + rel; }
    // Paths relative to the root, for readable comparisons.
    QStringList rel(const QStringList& full) const {
        QStringList out;
        for (const QString& f : full) out << (f.startsWith(root()) ? f.mid(root().size()) : f);
        return out;
    }

private:
    std::unique_ptr<QTemporaryDir> dir_ = std::make_unique<QTemporaryDir>();
};

}  // namespace

TEST(FolderWalk, AcceptFileNameRules) {
    struct Case {
        const char* name;
        const char* pattern;
        const char* exclusion;
        bool accept;
        bool acceptEx;
    };
    const Case cases[] = {
        {"toto-2009069-odds.txt", ".*", "", false, false},
        {"TOTO-2009069-GAME.TXT", "", "", false, false},
        {"toto-2009069-willhill.txt", "", "", true, true},
        {"abc.txt", "^a", "", true, true},
        {"xabc.txt", "^a", "", false, false},
        {"abc.txt", "", "b", true, false},
        {"/m/toto-2009069-vote.txt", "vote", "zzz", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AcceptFileName(QString::fromUtf8(c.name), c.pattern), c.accept) << c.name;
        EXPECT_EQ(AcceptFileNameEx(QString::fromUtf8(c.name), c.pattern, c.exclusion), c.acceptEx) << c.name;
    }
}

TEST(FolderWalk, MediaListsLeaveOutDataFilesAndSplitAnyNine) {
    Tree t{"m/toto-2009069-game.txt",
           "m/toto-2009069-odds.txt",
           "m/toto-2009069-result.txt",
           "m/toto-2009069-vote.txt",
           "m/toto-2009069-willhill.txt",
           "m/任9推荐.txt",
           "m/r9-abc.zsm",
           "m/b.zsm",
           "m/A.txt",
           "m/notes.doc",
           "m/sub/inner.txt",
           "R9/x.txt",
           "R9/y.zsm"};
    QStringList list{"stale"};
    ListMediaFiles(t.path("m"), list, false);
    EXPECT_EQ(t.rel(list), (QStringList{"m/A.txt", "m/b.zsm", "m/toto-2009069-willhill.txt"}));
    ListMediaFiles(t.path("m"), list, true);
    EXPECT_EQ(t.rel(list), (QStringList{"m/r9-abc.zsm", "m/任9推荐.txt"}));
    ListMediaFiles(t.path("R9"), list, true);
    EXPECT_EQ(t.rel(list), (QStringList{"R9/x.txt", "R9/y.zsm"}));
    ListMediaFiles(t.path("R9"), list, false);
    EXPECT_TRUE(list.isEmpty());

    ListMediaFilesNoData(t.path("m"), list);
    EXPECT_EQ(list.size(), 5);
    ListTxtFiles(t.path("m"), list);
    EXPECT_EQ(list.size(), 7);
    ListTxtFiles(t.path("missing"), list);
    EXPECT_TRUE(list.isEmpty());

    EXPECT_EQ(ListFilesByExt(t.path("m"), "zsm"), ListFilesByExt(t.path("m"), ".zsm"));
    EXPECT_EQ(ListFilesByExt(t.path("m"), "*.ZSM").size(), 2);
    EXPECT_EQ(ListFilesByExt(t.path("m"), "").size(), 10);
    EXPECT_TRUE(ListFilesByExt(t.path("missing"), "zsm").isEmpty());
}

TEST(FolderWalk, NamedFilesAndFilesByIssue) {
    Tree t{"plain/x-2009069.txt",
           "plain/plan.zsm",
           "plain/notes.txt",
           "plain/a-2009069.mt.txt",
           "toto-2009069/notes.txt",
           "toto-2009069/z.zsm",
           "issues/a-2009069.txt",
           "issues/b-2009069.zsm",
           "issues/c-2009070.txt",
           "issues/old-2003001.txt",
           "issues/toto-2009069-game.txt",
           "issues/plain.txt"};
    QStringList paths;
    std::vector<int32_t> issues;
    // The temporary root may hold digits, but never seven starting with 20 followed by more.
    EXPECT_EQ(ListNamedFiles(t.path("plain"), "", paths, issues), 2);
    EXPECT_EQ(t.rel(paths), (QStringList{"plain/plan.zsm", "plain/x-2009069.txt"}));
    EXPECT_EQ(issues, (std::vector<int32_t>{0, 2009069}));

    EXPECT_EQ(ListNamedFiles(t.path("toto-2009069"), "", paths, issues), 2);
    EXPECT_EQ(issues, (std::vector<int32_t>{2009069, 2009069}));
    EXPECT_EQ(ListNamedFiles(t.path("toto-2009069"), "^z", paths, issues), 1);
    EXPECT_EQ(ListNamedFiles(t.path("missing"), "", paths, issues), 0);

    const IssueFiles byIssue = MediaFilesByIssue(t.path("issues"), false);
    EXPECT_EQ(byIssue.keys, (QList<int32_t>{2009069, 2009070}));
    EXPECT_EQ(t.rel(byIssue.value(2009069)), (QStringList{"issues/a-2009069.txt", "issues/b-2009069.zsm"}));
    EXPECT_EQ(byIssue.value(2009070).size(), 1);
    EXPECT_TRUE(MediaFilesByIssue(t.path("missing"), false).isEmpty());
}

TEST(FolderWalk, CollectWalksDepthFirstInNameOrder) {
    Tree t{"w/b.txt", "w/a.txt", "w/s/c.txt", "w/s/t/d.zsm", "w/Z.txt", "w/toto-2009069-odds.txt", "w/e/"};
    QStringList list{"first"};
    CollectFolderFiles(t.path("w"), "", list);
    EXPECT_EQ(t.rel(list),
              (QStringList{"first", "w/a.txt", "w/b.txt", "w/s/c.txt", "w/s/t/d.zsm", "w/Z.txt"}));

    QStringList txt;
    CollectFolderFiles(t.path("w"), "\\.txt$", txt);
    EXPECT_EQ(txt.size(), 4);

    QStringList unchanged{"keep"};
    CollectFolderFiles(t.path("missing"), "", unchanged);
    EXPECT_EQ(unchanged, QStringList{"keep"});

    // A link back up the tree is not walked twice.
    ASSERT_TRUE(QFile::link(t.path("w"), t.path("w/s/loop")));
    QStringList looped;
    CollectFolderFiles(t.path("w"), "", looped);
    EXPECT_EQ(looped.size(), 5);
}

TEST(FolderWalk, FolderLevelsAndCreation) {
    Tree t{"r/b/b1/b11/", "r/a/a2/", "r/a/a1/a11/", "r/a/a1/a12/", "r/c.txt", "bare/"};
    const QString r = t.path("r");
    EXPECT_EQ(t.rel(ListFolderFilesB(r, ".*")), (QStringList{"r/a", "r/b"}));
    EXPECT_EQ(t.rel(ListFolderFiles(r, ".*")), (QStringList{"r", "r/a", "r/b"}));
    EXPECT_EQ(t.rel(ListFolderFiles(r, "b$")), (QStringList{"r", "r/b"}));
    EXPECT_EQ(t.rel(ListSubFolders(r)), (QStringList{"r/a/a1", "r/a/a2", "r/b/b1"}));
    EXPECT_EQ(t.rel(ListSubFoldersDeep(r)), (QStringList{"r/a/a1/a11", "r/a/a1/a12", "r/b/b1/b11"}));
    EXPECT_EQ(t.rel(ListFolderTreeB(r, ".*")),
              (QStringList{"r", "r/a", "r/b", "r/a/a1", "r/a/a2", "r/b/b1"}));
    EXPECT_EQ(t.rel(ListFolderTreeC(r, ".*")), (QStringList{"r", "r/a", "r/b", "r/a/a1", "r/a/a2", "r/b/b1",
                                                            "r/a/a1/a11", "r/a/a1/a12", "r/b/b1/b11"}));
    // The first entry is the folder text as given.
    EXPECT_EQ(ListFolderFiles(r + "/", ".*").first(), r + "/");

    const QString bare = t.path("bare");
    EXPECT_EQ(ListFolderFiles(bare, ".*"), QStringList{bare});
    EXPECT_TRUE(ListFolderFilesB(bare, ".*").isEmpty());
    EXPECT_TRUE(ListSubFolders(bare).isEmpty());
    EXPECT_TRUE(ListFolderFiles(t.path("missing"), ".*").isEmpty());
    EXPECT_TRUE(ListFolderTreeC(t.path("missing"), ".*").isEmpty());

    // Levels created one by one, with either separator; existing levels are left alone.
    const QString deep = t.root() + "n\\o/p\\";
    CreateFolderTree(deep);
    EXPECT_TRUE(QFileInfo(t.path("n/o/p")).isDir());
    CreateFolderTree(t.path("r/a/new"));
    EXPECT_TRUE(QFileInfo(t.path("r/a/new")).isDir());
    EXPECT_TRUE(QFileInfo(t.path("r/a/a1/a11")).isDir());
    // A level blocked by a file is skipped quietly.
    CreateFolderTree(t.path("r/c.txt/x/"));
    EXPECT_FALSE(QFileInfo(t.path("r/c.txt/x")).exists());
    CreateFolderTree("");
}

// Entries whose names are not text (a GBK name from an archive, stray bytes) are listed with
// the rest, through their readable names, by every listing of files and folders; the tests on
// a listed path read the path it shows, so the marks of its own folder count (the any-9 mark,
// the issue of an issue folder), and its folder is its own for a writer beside it.
TEST(FolderWalk, NamesThatAreNotTextAreListedWithTheRest) {
    QTemporaryDir names;
    text::setReadableNamesFolder(names.path());
    Tree t{"toto-2009069/good.txt", "任9/good.txt", "tree/"};
    using testing_support::kGbkName;
    using testing_support::kStrayName;
    for (const char* folder : {"toto-2009069", "任9", "tree"})
        for (const QByteArray& name : {kGbkName, kStrayName})
            testing_support::putByteNamedFile(QFile::encodeName(t.path(QString::fromUtf8(folder))), name,
                                              "x\r\n");
    const QByteArray oddFolder = QFile::encodeName(t.path("tree")) + "/\xB2\xE2";  // "测" in GBK
    ASSERT_EQ(::mkdir(oddFolder.constData(), 0755), 0);
    testing_support::putByteNamedFile(oddFolder, "inner.txt", "x\r\n");
    const QString stray = QStringLiteral("bad") + QChar(0xFFFD) + QChar(0xFFFD) + QStringLiteral(".txt");
    // The shown paths, relative to the tree.
    const auto shown = [&t](const QStringList& listed) {
        QStringList out;
        for (const QString& p : listed) out << t.rel({text::shownPath(p)}).first();
        return out;
    };
    QStringList list;
    ListMediaFiles(t.path("toto-2009069"), list, false);
    EXPECT_EQ(shown(list),
              (QStringList{"toto-2009069/" + stray, "toto-2009069/good.txt", "toto-2009069/测试.txt"}));
    for (const QString& p : list) EXPECT_EQ(text::readBytes(p), "x\r\n") << p.toStdString();
    ListMediaFiles(t.path("任9"), list, true);
    EXPECT_EQ(list.size(), 3);
    ListMediaFiles(t.path("任9"), list, false);
    EXPECT_TRUE(list.isEmpty());
    ListMediaFilesNoData(t.path("tree"), list);
    EXPECT_EQ(list.size(), 2);
    ListTxtFiles(t.path("tree"), list);
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(ListFilesByExt(t.path("tree"), "txt").size(), 2);
    QStringList paths;
    std::vector<int32_t> issues;
    EXPECT_EQ(ListNamedFiles(t.path("toto-2009069"), QString(), paths, issues), 3);
    EXPECT_EQ(issues, (std::vector<int32_t>{2009069, 2009069, 2009069}));
    EXPECT_EQ(MediaFilesByIssue(t.path("toto-2009069"), false).value(2009069).size(), 3);

    // The folder whose name is not text is walked like any other.
    QStringList all;
    CollectFolderFiles(t.path("tree"), QString(), all);
    EXPECT_EQ(all.size(), 3);
    EXPECT_EQ(QFileInfo(all[1]).fileName(), QStringLiteral("inner.txt"));  // at the place of its folder
    EXPECT_EQ(text::readBytes(all[1]), "x\r\n");
    EXPECT_EQ(shown(ListFolderFilesB(t.path("tree"), ".*")), QStringList{"tree/测"});
    EXPECT_EQ(ListFolderTreeFiles(t.path("tree"), QString()).size(), 3);
    EXPECT_EQ(ListMediaFilesDeep(t.path("tree"), QString()).size(), 3);
    EXPECT_EQ(GetFolderMediaFiles(t.path("tree")).size(), 2);
    EXPECT_EQ(SearchFolderFiles(t.path("tree"), QStringLiteral("测试")).size(), 1);
    EXPECT_EQ(ListFolderFilesMatching(t.path("tree"), QStringLiteral("tree/bad")).size(), 1);

    // Taken apart, a listed entry is in its own folder under the name it shows.
    ListMediaFiles(t.path("toto-2009069"), list, false);
    QString folder, base, ext;
    EXPECT_EQ(ParseFileName(list.last(), folder, base, ext), 2009069);
    EXPECT_EQ(folder, t.path("toto-2009069/"));
    EXPECT_EQ(base + ext, QStringLiteral("测试.txt"));
    text::removeReadableNames();
    text::setReadableNamesFolder(QString());
}

// A folder the system refuses to make (/sys takes no new folder, as root or not) is said with
// the system's reason by a write that then meets it missing, at any depth below it: never as a
// folder that does not exist.
TEST(FolderWalk, AFolderThatCannotBeMadeIsSaidWithTheSystemsReason) {
    const QString refused = QStringLiteral("/sys/qc-folder-walk-%1").arg(QCoreApplication::applicationPid());
    if (::mkdir(QFile::encodeName(refused).constData(), 0700) == 0) {
        ::rmdir(QFile::encodeName(refused).constData());
        GTEST_SKIP() << "this system lets /sys take a folder";
    }
    const int error = errno;
    if (error == ENOENT) GTEST_SKIP() << "no /sys here";
    for (const QString& below : {QStringLiteral("/"), QStringLiteral("/sub/deeper/")}) {
        SCOPED_TRACE(below.toStdString());
        EXPECT_EQ(
            CreateFolderTree(refused + below),
            text::failedWriteText(QStringLiteral("无法建立文件夹"), refused, text::writeErrorReason(error)));
        QString why;
        EXPECT_FALSE(
            text::writeTextAtomic(refused + below + QStringLiteral("a.txt"), QStringLiteral("x"), &why));
        EXPECT_EQ(why, text::writeErrorReason(error));
    }
}

// Folders that cannot be made, through the write-fault hook (a read-only disk, a full one, a
// folder without write permission): CreateFolderTree and PrepareOutputFolder name the first level
// they could not make with its reason, and so does every write that then meets a folder missing
// at or below it. Once the folder is made, a folder that goes missing again is said missing.
TEST(FolderWalk, FoldersThatCannotBeMadeKeepTheirReasonForTheWritesBelow) {
    Tree t{"have/"};
    for (const int error : {EROFS, ENOSPC, EACCES, EDQUOT}) {
        SCOPED_TRACE(error);
        const QString reason = text::writeErrorReason(error);
        const QString first = t.path(QStringLiteral("have/e%1").arg(error));
        const QString deep = first + QStringLiteral("/a/b/");
        {
            const testing_support::WriteErrorScope fault(text::WriteStage::MakeFolder, error);
            EXPECT_EQ(CreateFolderTree(deep),
                      text::failedWriteText(QStringLiteral("无法建立文件夹"), first, reason));
            EXPECT_EQ(FolderFailureText(QStringLiteral("  ") + deep + QStringLiteral("  ")),
                      CreateFolderTree(deep));
            EXPECT_EQ(PrepareOutputFolder(first, false), QString());
            EXPECT_EQ(fault.failed().first(), first);
        }
        for (const QString& file : {first + QStringLiteral("/x.txt"), deep + QStringLiteral("x.txt")}) {
            QString why;
            EXPECT_FALSE(text::writeTextAtomic(file, QStringLiteral("x"), &why));
            EXPECT_EQ(why, reason) << file.toStdString();
        }
        EXPECT_EQ(CreateFolderTree(deep), QString());
        EXPECT_TRUE(QFileInfo(deep).isDir());
        ASSERT_TRUE(QDir(first).removeRecursively());
        QString why;
        EXPECT_FALSE(text::writeTextAtomic(first + QStringLiteral("/x.txt"), QStringLiteral("x"), &why));
        EXPECT_EQ(why, QStringLiteral("文件夹不存在：") + first);
    }
    EXPECT_EQ(CreateFolderTree(t.path("have")), QString());
    EXPECT_EQ(FolderFailureText(QStringLiteral("   ")), QString());
}

// The output folder of a run: blanks trimmed, either separator read, missing levels made (all
// of them, or the last only), "/" at the end; "" when nothing usable is left.
TEST(FolderWalk, PrepareOutputFolderMakesWhatIsMissing) {
    Tree t{"have/", "file.txt"};
    const QString r = t.root();
    const struct {
        QString text;
        bool tree;
        QString folder;
    } cases[] = {
        {"  " + r + "have  ", true, r + "have/"},
        {r + "have/", false, r + "have/"},
        {r + "have\\", true, r + "have/"},
        {r + "one\\two\\three", true, r + "one/two/three/"},
        {r + "have/last", false, r + "have/last/"},
        {r + "gone/last", false, ""},
        {r + "file.txt", true, ""},
        {r + "file.txt/below", true, ""},
        {"   ", true, ""},
        {"", true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrepareOutputFolder(c.text, c.tree), c.folder) << c.text.toStdString() << " " << c.tree;
    EXPECT_TRUE(QFileInfo(r + "one/two/three").isDir());
    EXPECT_FALSE(QFileInfo(r + "gone").exists());
}

// An issue folder of the data root: its data files stay out of the media lists, and the
// folder's issue serves every file that names none of its own.
TEST(FolderWalk, IssueFolderOfTheDataRoot) {
    const QString folder = app::IssueFolder(2009069);
    CreateFolderTree(folder);
    ASSERT_TRUE(QFileInfo(folder).isDir());
    for (const char* name : {"toto-2009069-game.txt", "toto-2009069-odds.txt", "toto-2009069-vote.txt",
                             "toto-2009069-result.txt", "notes.txt", "plan.zsm"})
        ASSERT_TRUE(text::writeBytesAtomic(folder + QString::fromUtf8(name), "x\r\n"));

    QStringList media;
    ListMediaFiles(folder, media, false);
    QStringList names;
    for (const QString& p : media) names << QFileInfo(p).fileName();
    EXPECT_EQ(names, (QStringList{"notes.txt", "plan.zsm"}));

    QStringList paths;
    std::vector<int32_t> issues;
    ASSERT_EQ(ListNamedFiles(folder, "^(notes|plan)$", paths, issues), 2);
    EXPECT_EQ(issues, (std::vector<int32_t>{2009069, 2009069}));
    EXPECT_EQ(MediaFilesByIssue(folder, false).value(2009069).size(), 2);
}

}  // namespace test_folderwalk
