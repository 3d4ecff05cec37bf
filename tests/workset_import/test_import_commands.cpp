#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <map>
#include <memory>

#include "formats/IssueFiles.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/ReadableNames.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "support/PipeGuard.h"
#include "support/RecordingMainServices.h"
#include "support/ScriptedDialogService.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"
#include "workset/MediaWorkingSet.h"
#include "workset/import/ImportCommands.h"
#include "workset_import/DocxFixture.h"

namespace test_import_commands {

using namespace wsimport;
using namespace docx_fixture;

namespace {

QString fx(const QString& name) { return testing_support::fixture(QStringLiteral("import/") + name); }
QString own(const QString& name) {
    return testing_support::fixture(QStringLiteral("workset_import/") + name);
}

constexpr int32_t kIssue = 2009069;

// A working set with a recording main window, a two-issue table (2009069 current, its folder
// under a temporary data root) and scripted dialogs.
class ImportCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Folder names holding "R9" mark any-9 media files; the data root must not look so.
        do {
            rootDir = std::make_unique<QTemporaryDir>();
            ASSERT_TRUE(rootDir->isValid());
        } while (rootDir->path().contains(QStringLiteral("r9"), Qt::CaseInsensitive));
        app::SetStoreRoot(root().path() + "/");
        QDir().mkpath(app::IssueFolder(kIssue));
        model::SetIssueList({2009068, kIssue});
        model::setCurrentIssueIndex(1);
        model::setCurrentIssue(kIssue);
        ws.setServices(&rec);
        ws.Yield = nullptr;
        context.workingSet = [this] { return &ws; };
        context.services = [this]() -> MainServices* { return &rec; };
        hooks.sheetFolder = root().path() + "/sheets/";
        hooks.showIssueInfo = [this] { ++issueInfoShown; };
        hooks.showBasicList = [this] { ++basicShown; };
        settings::DeleteSetting(QStringLiteral("ImportMediaFromFolder"));
        settings::DeleteSetting(QStringLiteral("OddsFileName"));
    }
    void TearDown() override {
        model::ResetIssueTable();
        app::SetStoreRoot(app::DefaultStoreRoot());
    }
    model::IssueRecord& current() { return model::IssueTable()[1]; }
    QString text(const QString& fixtureName) { return text::readText(own(fixtureName)); }

    QTemporaryDir& root() { return *rootDir; }
    // A file of 250 two-bet media; empty when it cannot be written.
    QString bigMediaFile() {
        QString lines;
        for (int i = 0; i < 250; ++i)
            lines += QStringLiteral("m%1\ta\t3-3-3-3-3-3-3-3-3-3-3-3-3-31\r\n").arg(i);
        const QString big = root().path() + "/big.txt";
        return text::writeTextAtomic(big, lines) ? big : QString();
    }
    std::unique_ptr<QTemporaryDir> rootDir;
    RecordingMainServices rec;
    MediaWorkingSet ws;
    workset::WorksetContext context;
    ImportHooks hooks;
    ui::ScriptedDialogService dialogs;
    int issueInfoShown = 0, basicShown = 0;
};

// The popularity reader of a test: a text holding "人气" gives a quarter of the stakes to each
// result of each match, any other text nothing.
model::SingleTable quarterPopularity(const QString& t) {
    model::SingleTable s;
    if (!t.contains(QStringLiteral("人气"))) return s;
    s.dim(14);
    for (int g = 0; g < 14; ++g)
        for (int k = 0; k < 3; ++k) s(k, g) = 0.25f;
    return s;
}

QString mediaItems(const QString& items) {
    model::cQuarnelby m;
    m.Init("x", "y", items);
    return m.GetString(0);
}

// A title row merged over three columns, the tipster names, 14 match rows; row `mergedAt`
// (1-based, 0 for none) has its last two cells merged.
QByteArray tipsterTable(int mergedAt = 0) {
    QByteArray t = "<w:tbl><w:tblGrid><w:gridCol/><w:gridCol/><w:gridCol/></w:tblGrid>";
    t += row(cell(QStringLiteral("专家推荐"), 3));
    t += row(cell(QStringLiteral("甲")) + cell(QStringLiteral("乙")) + cell(QStringLiteral("丙")));
    for (int r = 1; r <= 14; ++r)
        t += r == mergedAt ? row(cell("3") + cell("31", 2)) : row(cell("3") + cell("1") + cell("0"));
    return t + "</w:tbl>";
}

}  // namespace

// The preprocessing progress was started (its length counts the blocks of the files).
bool preprocessingStarted(const QStringList& calls) {
    for (const QString& c : calls)
        if (c.startsWith(QStringLiteral("StartProgress:")) && c.endsWith(QStringLiteral(":1:预处理")))
            return true;
    return false;
}

TEST_F(ImportCommandsTest, FileCommandCountsFilesLinesAndMediaAndRemembersThePick) {
    dialogs.queueOpen(QStringList{fx("media_a.txt"), fx("media_b.txt")});
    EXPECT_EQ(ImportMediaFile(context, hooks), 5);
    ASSERT_EQ(dialogs.openRequests.size(), 1);
    const ui::FileDialogRequest& req = dialogs.openRequests[0];
    EXPECT_EQ(req.title, QStringLiteral("打开媒体文件"));
    EXPECT_TRUE(req.multiSelect);
    ASSERT_EQ(req.filters.size(), 6);
    EXPECT_EQ(req.filters[4].patterns, QStringLiteral("*.htm;*.html"));

    EXPECT_EQ(rec.panelText, QStringLiteral("导入文件：2个，9行；媒体：5条，14注。"));
    EXPECT_EQ(rec.mediaText, QStringLiteral("媒体：5条；14注"));
    EXPECT_TRUE(preprocessingStarted(rec.calls));
    EXPECT_EQ(ws.MediaCount(), 5);
    EXPECT_EQ(ws.Item(1).Author(), QStringLiteral("zhang"));
    EXPECT_TRUE(ws.MediaListDirty());
    EXPECT_EQ(LastImportedFile(), fx("media_a.txt"));

    // The next dialog starts at the first file of the last pick; importing it again adds its
    // media again. A cancelled dialog changes nothing and says nothing.
    dialogs.queueOpen(QStringList{fx("media_b.txt")});
    EXPECT_EQ(ImportMediaFile(context, hooks), 2);
    EXPECT_EQ(dialogs.openRequests[1].fileName, fx("media_a.txt"));
    EXPECT_EQ(ws.MediaCount(), 7);
    rec.panelText.clear();
    EXPECT_EQ(ImportMediaFile(context, hooks), 0);
    EXPECT_EQ(ws.MediaCount(), 7);
    EXPECT_EQ(rec.panelText, QString());

    // Once the working set is gone the command shows no dialog at all.
    context.workingSet = [] { return static_cast<MediaWorkingSet*>(nullptr); };
    EXPECT_EQ(ImportMediaFile(context, hooks), 0);
    EXPECT_EQ(ImportMediaFolder(context, hooks), 0);
    EXPECT_EQ(dialogs.openRequests.size(), 3);
    EXPECT_TRUE(dialogs.folderTitles.isEmpty());
}

TEST_F(ImportCommandsTest, PickLedByAWordDocumentGoesToTheTableImport) {
    const QString ok = root().path() + "/t.docx";
    const QString merged = root().path() + "/m.docx";
    ASSERT_TRUE(writeDocx(ok, tipsterTable()));
    ASSERT_TRUE(writeDocx(merged, tipsterTable(5)));

    dialogs.queueOpen(QStringList{ok, fx("media_b.txt")});
    EXPECT_EQ(ImportMediaFile(context, hooks), 3);  // the text file read as Word gives nothing
    EXPECT_EQ(rec.panelText, QStringLiteral("导入文件：2个，媒体：3条。"));
    EXPECT_TRUE(rec.panelHistory.contains(QStringLiteral("读取 Word 文件，请稍候 ...")));
    EXPECT_EQ(ws.Item(3).Name(), QStringLiteral("足彩310"));
    EXPECT_EQ(ws.Item(3).Author(), QStringLiteral("丙"));
    EXPECT_EQ(rec.mediaText, QStringLiteral("媒体：3条；3注"));

    // The merged row fails the import: it says so, the two columns read before the fault stay
    // and the unsaved-changes mark is not cleared.
    ws.setMediaListDirty(true);
    dialogs.queueOpen(QStringList{merged});
    ImportMediaFile(context, hooks);
    EXPECT_TRUE(rec.panelText.startsWith(QStringLiteral("导入媒体失败。"))) << rec.panelText.toStdString();
    EXPECT_EQ(ws.MediaCount(), 5);
    EXPECT_TRUE(ws.MediaListDirty());
}

TEST_F(ImportCommandsTest, FolderCommandTakesOnlyTheFolderOwnMediaFiles) {
    const QString dir = root().path() + "/pick/";
    QDir().mkpath(dir + "sub");
    QFile::copy(fx("media_a.txt"), dir + "a.txt");
    QFile::copy(fx("media_b.txt"), dir + "b.ZSM");
    QFile::copy(fx("media_b.txt"), dir + "sub/c.txt");
    QFile::copy(fx("media_b.txt"), dir + "toto-2009069-game.txt");
    const QString onlyWord = root().path() + "/word/";
    QDir().mkpath(onlyWord);
    ASSERT_TRUE(writeDocx(onlyWord + "w.docx", tipsterTable()));

    struct Case {
        QString folder;
        int32_t media;
        QString message;
    };
    const Case cases[] = {
        {dir, 5, QStringLiteral("导入文件：2个，9行；媒体：5条，14注。")},
        {onlyWord, 0, QStringLiteral("指定的文件夹下没有有效的媒体文件。")},
        {QString(), 0, QStringLiteral("unchanged")},                 // cancelled
        {root().path() + "/gone/", 0, QStringLiteral("unchanged")},  // not a folder
    };
    for (const Case& c : cases) {
        rec.panelText = QStringLiteral("unchanged");
        ws.MediaClearAll();
        dialogs.queueFolder(c.folder);
        EXPECT_EQ(ImportMediaFolder(context, hooks), c.media) << c.folder.toStdString();
        EXPECT_EQ(ws.MediaCount(), c.media);
        EXPECT_EQ(rec.panelText, c.message) << c.folder.toStdString();
    }
    EXPECT_EQ(dialogs.folderTitles.value(0), QStringLiteral("导入指定文件夹下的所有媒体文件："));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("ImportMediaFromFolder")), onlyWord);
    EXPECT_EQ(LastImportedFile(), dir + "a.txt");
}

// Files whose names are not text (a GBK name from an archive made on Windows, stray bytes) are
// imported from a folder with the rest, and a folder holding only such files has media.
TEST_F(ImportCommandsTest, FolderCommandTakesFilesWhoseNamesAreNotText) {
    QTemporaryDir names;
    text::setReadableNamesFolder(names.path());
    const auto media = [](const char* author) {
        return text::toGbk(QStringLiteral("名\t") + QString::fromUtf8(author) +
                           QStringLiteral("\t3-31-1-0-3-1-0-3-1-0-3-1-0-310\r\n"));
    };
    const QString mixed = root().path() + "/mixed/", odd = root().path() + "/odd/";
    for (const QString& f : {mixed, odd}) {
        ASSERT_TRUE(QDir().mkpath(f));
        testing_support::putByteNamedFile(QFile::encodeName(f), testing_support::kGbkName, media("乙"));
        testing_support::putByteNamedFile(QFile::encodeName(f), testing_support::kStrayName, media("丙"));
    }
    testing_support::putByteNamedFile(QFile::encodeName(mixed), "good.txt", media("甲"));
    struct Case {
        QString folder;
        int32_t media;
    };
    for (const Case& c : {Case{mixed, 3}, Case{odd, 2}}) {
        SCOPED_TRACE(c.folder.toStdString());
        ws.MediaClearAll();
        dialogs.queueFolder(c.folder);
        EXPECT_EQ(ImportMediaFolder(context, hooks), c.media);
        EXPECT_EQ(ws.MediaCount(), c.media);
        EXPECT_TRUE(rec.panelText.startsWith(QStringLiteral("导入文件：%1个，").arg(c.media)))
            << rec.panelText.toStdString();
        EXPECT_EQ(ImportMediaFolderPaths(c.folder).result.Media, c.media);
    }
    text::removeReadableNames();
    text::setReadableNamesFolder(QString());
}

// Esc pressed once the run has asked `after` times.
class StoppingServices : public RecordingMainServices {
public:
    mutable int asked = 0;
    int after = 1 << 30;
    bool StopRequested() const override { return ++asked > after || stopRequested; }
};

TEST_F(ImportCommandsTest, StopRequestEndsTheRunKeepingWhatCameBefore) {
    const QString big = bigMediaFile();
    ASSERT_FALSE(big.isEmpty());
    StoppingServices stopping;
    stopping.after = 100;
    context.services = [&]() -> MainServices* { return &stopping; };
    const ImportResult r = ImportFilesToWorkingSet({big, fx("media_a.txt")}, context, hooks);
    EXPECT_EQ(r.Files, 1);  // the second file is never reached
    EXPECT_GT(r.Lines, 50);
    EXPECT_LT(r.Lines, 250);
    EXPECT_EQ(r.Media, r.Lines);
    EXPECT_EQ(ws.MediaCount(), r.Media);
    EXPECT_FLOAT_EQ(ws.MediaStakes(), 2.0f * float(r.Media));
    EXPECT_TRUE(preprocessingStarted(stopping.calls));
    EXPECT_FALSE(stopping.progressRunning);
}

TEST_F(ImportCommandsTest, NothingClearsOrSortsTheSetWhileAnImportRuns) {
    const QString big = bigMediaFile();
    ASSERT_FALSE(big.isEmpty());
    QStringList refusals;
    int turns = 0;
    ws.Yield = [&] {
        if (ws.Count() == 0 || ++turns % 50 != 1) return;
        // What a menu command or a tool would do meanwhile: refused, the import goes on.
        rec.panelText.clear();
        ws.MediaClearAll();
        refusals << rec.panelText;
        rec.panelText.clear();
        ws.ColumnClick(MediaWorkingSet::ColName);
        refusals << rec.panelText;
    };
    const ImportResult r = ImportFilesToWorkingSet({big}, context, hooks);
    ws.Yield = nullptr;
    ASSERT_FALSE(refusals.isEmpty());
    EXPECT_EQ(refusals, QStringList(refusals.size(), MediaWorkingSet::BusyText()));
    EXPECT_EQ(r.Media, 250);
    EXPECT_EQ(ws.Count(), 250);  // the count the status gives is what the list holds
    EXPECT_EQ(ws.MediaCount(), 250);
    EXPECT_FALSE(ws.Busy());
    ws.MediaClearAll();
    EXPECT_EQ(ws.Count(), 0);
}

TEST_F(ImportCommandsTest, StoppedImportSaysSoAndWhatItKept) {
    const QString big = bigMediaFile();
    ASSERT_FALSE(big.isEmpty());
    StoppingServices stopping;
    stopping.after = 100;
    context.services = [&]() -> MainServices* { return &stopping; };
    dialogs.queueOpen(QStringList{big});
    const int added = ImportMediaFile(context, hooks);
    EXPECT_GT(added, 0);
    EXPECT_LT(added, 250);
    EXPECT_EQ(stopping.panelText,
              QStringLiteral("导入已停止，保留已添加的媒体：%1条，%2注。").arg(added).arg(2 * added));
    // Esc while the files are read: nothing is added, and the panel says the run stopped.
    ws.MediaClearAll();
    StoppingServices early;
    early.after = 0;
    context.services = [&]() -> MainServices* { return &early; };
    ImportRequest handed;
    EXPECT_TRUE(ImportCommandText(big, 0, handed, context, hooks));
    EXPECT_EQ(ws.Count(), 0);
    EXPECT_EQ(early.panelText, QStringLiteral("导入已停止，保留已添加的媒体：0条，0注。"));
    EXPECT_FALSE(early.progressRunning);
}

// A file that is not text (a NUL byte, or mostly control bytes, in its first 64 KB) adds
// nothing and is named; text files beside it import as usual.
TEST_F(ImportCommandsTest, FilesThatAreNotTextAreRefusedByName) {
    const QString program = root().path() + "/prog.bin";
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("\x7f"
                       "ELF\x02\x01\x01\0\0",
                       9) +
            text::toGbk(QStringLiteral("甲\t乙\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n")));
    f.close();
    const QString controls = root().path() + "/ctl.txt";
    QFile g(controls);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(QByteArray(300, '\x01') + "sina\tzhang\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n");
    g.close();

    dialogs.queueOpen(QStringList{program});
    EXPECT_EQ(ImportMediaFile(context, hooks), 0);
    EXPECT_EQ(ws.Count(), 0);
    EXPECT_EQ(rec.panelText, QStringLiteral("不是文本文件，未导入：prog.bin。"));

    // (A pick of several files comes from one folder.)
    const QString media = root().path() + "/media_a.txt";
    ASSERT_TRUE(QFile::copy(fx("media_a.txt"), media));
    dialogs.queueOpen(QStringList{program, media, controls});
    EXPECT_EQ(ImportMediaFile(context, hooks), 3);
    EXPECT_EQ(
        rec.panelText,
        QStringLiteral("导入文件：3个，6行；媒体：3条，11注。不是文本文件，未导入：prog.bin、ctl.txt。"));

    // Handed over by a second start or dropped: the same refusal.
    ws.MediaClearAll();
    ImportRequest handed;
    EXPECT_TRUE(ImportCommandText(program, 0, handed, context, hooks));
    EXPECT_EQ(ws.Count(), 0);
    EXPECT_EQ(rec.panelText, QStringLiteral("不是文本文件，未导入：prog.bin。"));
}

// A name that is not a regular file (a named pipe, a device, a file of /proc) is never opened:
// the import neither waits on it nor reads it, and names it; files beside it import as usual.
TEST_F(ImportCommandsTest, PipesDevicesAndProcFilesAreRefusedByNameWithoutWaiting) {
    const QString fifo = root().path() + "/pipe.txt";
    const testing_support::PipeGuard pipe(fifo);
    ASSERT_TRUE(pipe.made());
    const QString media = root().path() + "/media_a.txt";
    ASSERT_TRUE(QFile::copy(fx("media_a.txt"), media));
    const QString refusal = QStringLiteral("不是普通文件（管道、设备或系统文件），未导入：");

    dialogs.queueOpen(QStringList{fifo});
    EXPECT_EQ(ImportMediaFile(context, hooks), 0);
    EXPECT_EQ(rec.panelText, refusal + QStringLiteral("pipe.txt。"));
    dialogs.queueOpen(QStringList{fifo, media});
    EXPECT_EQ(ImportMediaFile(context, hooks), 3);
    EXPECT_TRUE(rec.panelText.endsWith(QStringLiteral("注。") + refusal + QStringLiteral("pipe.txt。")))
        << rec.panelText.toStdString();
    ws.MediaClearAll();
    dialogs.queueOpen(QStringList{QStringLiteral("/proc/self/status")});
    EXPECT_EQ(ImportMediaFile(context, hooks), 0);
    EXPECT_EQ(rec.panelText, refusal + QStringLiteral("status。"));

    // Dropped: the same refusal.
    ImportRequest dropped;
    OleDropPick(fifo, 15, dropped, context, hooks);
    EXPECT_EQ(ws.Count(), 0);
    EXPECT_EQ(rec.panelText, refusal + QStringLiteral("pipe.txt。"));
    // The plain file import of the folder route says the same.
    EXPECT_EQ(RefusedMessage(ImportFiles({fifo, media})), refusal + QStringLiteral("pipe.txt。"));
    EXPECT_FALSE(pipe.waitedOn()) << "the import opened the pipe and waited on it";
}

// A refused name (a pipe, a device, a /proc file: "未导入") is never remembered: the next
// import dialog, and the next odds dialog, would preselect it and read it to show it. What the
// next dialog offers is the first name of the last pick that could be read.
TEST_F(ImportCommandsTest, ARefusedPickIsNeverOfferedAgain) {
    const QString fifo = root().path() + "/pipe.txt";
    const testing_support::PipeGuard pipe(fifo);
    ASSERT_TRUE(pipe.made());
    const QString media = root().path() + "/media_a.txt", other = root().path() + "/media_b.txt";
    ASSERT_TRUE(QFile::copy(fx("media_a.txt"), media));
    ASSERT_TRUE(QFile::copy(fx("media_b.txt"), other));
    const QString proc = QStringLiteral("/proc/self/status");

    dialogs.queueOpen(QStringList{media});
    EXPECT_EQ(ImportMediaFile(context, hooks), 3);
    for (const QStringList& refused : {QStringList{proc}, QStringList{fifo}}) {
        dialogs.queueOpen(refused);
        EXPECT_EQ(ImportMediaFile(context, hooks), 0);
        EXPECT_TRUE(rec.panelText.contains(QStringLiteral("未导入"))) << rec.panelText.toStdString();
        dialogs.queueOpen(ui::FileDialogResult{});
        ImportMediaFile(context, hooks);
        EXPECT_EQ(dialogs.openRequests.back().fileName, media) << refused.join(' ').toStdString();
        EXPECT_EQ(LastImportedFile(), media);
    }
    // A pick led by a refused name: its first name that could be read.
    dialogs.queueOpen(QStringList{proc, other});
    EXPECT_EQ(ImportMediaFile(context, hooks), 2);
    dialogs.queueOpen(ui::FileDialogResult{});
    ImportMediaFile(context, hooks);
    EXPECT_EQ(dialogs.openRequests.back().fileName, other);
    EXPECT_EQ(LastImportedFile(), other);

    // 导入赔率: the refused name is neither offered next time nor stored.
    dialogs.queueOpen(QStringList{fx("odds5.txt")});
    EXPECT_TRUE(ImportOddsFileCommand(false, context, hooks));
    dialogs.queueOpen(QStringList{proc});
    EXPECT_FALSE(ImportOddsFileCommand(false, context, hooks));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("OddsFileName")), fx("odds5.txt"));
    dialogs.queueOpen(ui::FileDialogResult{});
    ImportOddsFileCommand(false, context, hooks);
    EXPECT_EQ(dialogs.openRequests.back().fileName, fx("odds5.txt"));
    EXPECT_FALSE(pipe.waitedOn()) << "the import opened the pipe and waited on it";
}

// A media file written as UTF-8 (as editors on this platform write them), with or without a
// byte-order mark, reads the same as its GBK copy.
TEST_F(ImportCommandsTest, Utf8MediaFilesReadLikeGbkOnes) {
    const QString body =
        QStringLiteral("体育时报\t专家甲\t3-1-0-3-1-0-3-1-0-3-1-0-3-31\n3-1-0-3-1-0-3-1-0-3-1-0-3-1\n");
    const QByteArray forms[] = {text::toGbk(body), body.toUtf8(), "\xEF\xBB\xBF" + body.toUtf8()};
    for (const QByteArray& bytes : forms) {
        ws.MediaClearAll();
        const QString path = root().path() + "/m.txt";
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const ImportResult r = ImportFilesToWorkingSet({path}, context, hooks);
        ASSERT_EQ(r.Media, 2);
        EXPECT_EQ(ws.Item(1).Name(), QStringLiteral("体育时报"));
        EXPECT_EQ(ws.Item(1).Author(), QStringLiteral("专家甲"));
        EXPECT_EQ(ws.Item(1).Amount(), 2);
    }
}

TEST_F(ImportCommandsTest, SavedPagesReadByTheTaskThatRecognisesThem) {
    const std::vector<model::TaskDef> saved = model::TaskDefs;
    model::TaskDef board;
    board.Code = 550;
    board.pRecognize = QStringLiteral("媒体擂台");
    board.pIssue = QStringLiteral("第(\\d{5})期");
    model::TaskDefs = {board};
    auto page = [&](const QString& issue) {
        const QString path = root().path() + "/p" + issue + ".htm";
        EXPECT_TRUE(text::writeTextAtomic(
            path, "<html><body>媒体擂台 第" + issue +
                      "期<table><tr><td>a</td></tr><tr><td>b</td></tr></table></body></html>"));
        return path;
    };
    int collected = 0;
    hooks.copyGamePageTable = [&](const QString&) { return ++collected; };

    // A page of another issue adds nothing and names its issue; one of the current issue has
    // its rows read.
    ImportResult other = ImportFilesToWorkingSet({page("09070")}, context, hooks);
    EXPECT_EQ(other.Files, 1);
    EXPECT_EQ(other.Lines, 0);
    EXPECT_EQ(other.Media, 0);
    EXPECT_EQ(other.Message, QStringLiteral("页面中的媒体不是本期数据，请切换到2009070期再采集。"));
    EXPECT_TRUE(rec.panelHistory.contains(QStringLiteral("采集成功，数据已存放到系统剪贴板上。")));
    const ImportResult same = ImportFilesToWorkingSet({page("09069"), page("09069")}, context, hooks);
    EXPECT_EQ(same.Lines, 4);
    EXPECT_EQ(same.Message, QString());
    EXPECT_EQ(collected, 1);  // a saved data page is looked for only when one file comes alone
    model::TaskDefs = saved;
}

TEST_F(ImportCommandsTest, ProgressShowsBeforeALargeFileIsReadAndTheReadGivesTurns) {
    // About 10 MB of media lines: more than two blocks of the reader.
    QString lines;
    const QString name = QStringLiteral("体育时报").repeated(10);
    for (int i = 0; i < 100000; ++i)
        lines += name + QStringLiteral("\t专家%1\t3-3-3-3-3-3-3-3-3-3-3-3-3-31\r\n").arg(i % 97);
    const QString path = root().path() + "/large.txt";
    ASSERT_TRUE(text::writeTextAtomic(path, lines));
    int turns = 0;
    ws.Yield = [&turns] { ++turns; };
    int turnsAtPage = -1;
    QStringList callsAtPage;
    qsizetype pageSize = -1;
    int32_t progressAtPage = -1, progressMax = -1;
    QString panelAtPage;
    hooks.copyGamePageTable = [&](const QString& page) {
        turnsAtPage = turns;
        callsAtPage = rec.calls;
        pageSize = page.size();
        progressAtPage = rec.progressValue;
        progressMax = rec.progressMax;
        panelAtPage = rec.panelText;
        return 0;
    };
    rec.panelText = QStringLiteral("之前的文字");
    const ImportResult r = ImportFilesToWorkingSet({path}, context, hooks);
    EXPECT_EQ(r.Media, 100000);
    // The page check looks at the text of the one read, after progress started and after the
    // message loop had turns while the file came in.
    EXPECT_EQ(pageSize, lines.size());
    ASSERT_FALSE(callsAtPage.isEmpty());
    EXPECT_TRUE(preprocessingStarted(callsAtPage.mid(0, 1))) << callsAtPage.first().toStdString();
    EXPECT_GE(turnsAtPage, 4);
    // The one file's progress moved while it came in, short of its end, and the Main panel
    // said that files are being read; that notice does not outlive the import.
    EXPECT_GT(progressAtPage, 0);
    EXPECT_LT(progressAtPage, progressMax);
    EXPECT_EQ(panelAtPage, ReadingFilesText());
    EXPECT_NE(rec.panelText, ReadingFilesText());
    ws.Yield = nullptr;
}

// A file of five or more 4 MB blocks: each of its read, scan and decode turns moves the bar
// one step (a file of two or three blocks leaves room for a wrong share of the bar to hide).
// A GBK file is read and decoded a block at a time (its first block already shows it is not
// UTF-8); a UTF-8 file is also scanned a block at a time.
TEST_F(ImportCommandsTest, EveryBlockTurnOfALargeFileMovesTheProgress) {
    QString lines;
    const QString name = QStringLiteral("体育时报").repeated(10);
    for (int i = 0; i < 180000; ++i)
        lines += name + QStringLiteral("\t专家%1\t3-3-3-3-3-3-3-3-3-3-3-3-3-31\r\n").arg(i % 97);
    constexpr qint64 kBlock = qint64(4) << 20;
    for (const bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "GBK");
        const QString path = root().path() + (utf8 ? "/larger-utf8.txt" : "/larger.txt");
        if (utf8)
            testing_support::putBytes(path, lines.toUtf8());
        else
            ASSERT_TRUE(text::writeTextAtomic(path, lines));
        const qint64 blocks = (QFileInfo(path).size() + kBlock - 1) / kBlock;
        ASSERT_GE(blocks, 5);
        std::vector<int32_t> seen;  // the bar's position at every turn
        ws.Yield = [this, &seen] { seen.push_back(rec.progressValue); };
        int turnsAtPage = -1;
        hooks.copyGamePageTable = [&](const QString&) {
            turnsAtPage = int(seen.size());
            return 0;
        };
        ws.MediaClearAll();
        const ImportResult r = ImportFilesToWorkingSet({path}, context, hooks);
        ws.Yield = nullptr;
        EXPECT_EQ(r.Media, 180000);
        // One turn before the reading, then a read and a decode turn per block (and a scan
        // turn per block for UTF-8).
        ASSERT_EQ(turnsAtPage, 1 + (utf8 ? 3 : 2) * blocks);
        EXPECT_EQ(seen[0], 0);
        for (int k = 1; k < turnsAtPage; ++k) EXPECT_EQ(seen[size_t(k)], k) << "turn " << k;
        EXPECT_LT(seen[size_t(turnsAtPage - 1)], rec.progressMax);
    }
    // Picked after a small file, the large one has its own share of the bar: its block turns
    // move the bar as they do when it comes alone.
    const QString small = root().path() + "/small.txt";
    ASSERT_TRUE(
        text::writeTextAtomic(small, name + QStringLiteral("\t专家1\t3-3-3-3-3-3-3-3-3-3-3-3-3-1\r\n")));
    const QString large = root().path() + "/larger.txt";
    const qint64 blocks = (QFileInfo(large).size() + kBlock - 1) / kBlock;
    ASSERT_GE(blocks, 5);
    std::vector<int32_t> seen;  // the bar's position at every turn of the preprocessing pass
    ws.Yield = [this, &seen] {
        if (rec.progressRunning && rec.progressCaption == QStringLiteral("预处理"))
            seen.push_back(rec.progressValue);
    };
    ws.MediaClearAll();
    const ImportResult r = ImportFilesToWorkingSet({small, large}, context, hooks);
    ws.Yield = nullptr;
    EXPECT_EQ(r.Media, 180001);
    int moves = 0;
    for (size_t k = 1; k < seen.size(); ++k) {
        EXPECT_GE(seen[k], seen[k - 1]) << "turn " << k;
        if (seen[k] > seen[k - 1]) ++moves;
    }
    EXPECT_GE(moves, 2 * blocks);
}

TEST_F(ImportCommandsTest, OddsFileOfFiveRowsKeptOrSaved) {
    model::IssueRecord& rec14 = current();
    dialogs.queueOpen(QStringList{fx("odds5.txt")});
    EXPECT_TRUE(ImportOddsFileCommand(false, context, hooks));
    ASSERT_EQ(dialogs.openRequests.size(), 1);
    EXPECT_EQ(dialogs.openRequests[0].title, QStringLiteral("打开足彩赔率文件"));
    EXPECT_EQ(dialogs.openRequests[0].defaultExt, QStringLiteral("txt"));
    EXPECT_FALSE(dialogs.openRequests[0].multiSelect);
    ASSERT_EQ(rec14.Odds.Matches(), 14);
    EXPECT_FLOAT_EQ(rec14.Odds(2, 4), 2.20f);
    EXPECT_FLOAT_EQ(rec14.Odds(0, 13), 2.7f);
    EXPECT_EQ(rec14.OddsDate, -1);
    EXPECT_EQ(rec14.Probs.Matches(), 14);  // derived again
    EXPECT_EQ(issueInfoShown, 1);
    EXPECT_EQ(settings::GetSetting(QStringLiteral("OddsFileName")), fx("odds5.txt"));
    EXPECT_FALSE(QFileInfo::exists(formats::IssueOddsFile(kIssue)));

    // Reloading the issue drops odds that were not saved (the issue has no odds file).
    ReloadMatch(hooks);
    EXPECT_TRUE(rec14.Odds.isEmpty());
    EXPECT_EQ(issueInfoShown, 2);

    // Saved, they survive the reload; the dialog starts at the remembered file.
    dialogs.queueOpen(QStringList{fx("odds5.txt")});
    EXPECT_TRUE(ImportOddsFileCommand(true, context, hooks));
    EXPECT_EQ(dialogs.openRequests[1].fileName, fx("odds5.txt"));
    EXPECT_TRUE(QFileInfo::exists(formats::IssueOddsFile(kIssue)));
    EXPECT_GT(rec14.OddsDate, 0);
    ReloadMatch(hooks);
    ASSERT_EQ(rec14.Odds.Matches(), 14);
    EXPECT_FLOAT_EQ(rec14.Odds(0, 0), 2.10f);

    // Saving for an issue without a folder fails quietly: the odds are taken all the same and
    // stay until the next reload.
    model::setCurrentIssue(2009068);
    model::setCurrentIssueIndex(0);
    dialogs.queueOpen(QStringList{fx("odds5.txt")});
    EXPECT_TRUE(ImportOddsFileCommand(true, context, hooks));
    EXPECT_EQ(model::IssueTable()[0].Odds.Matches(), 14);
    EXPECT_FALSE(QFileInfo::exists(formats::IssueOddsFile(2009068)));
    ReloadMatch(hooks);
    EXPECT_TRUE(model::IssueTable()[0].Odds.isEmpty());
    model::setCurrentIssue(kIssue);
    model::setCurrentIssueIndex(1);

    // No odds row, or a cancelled dialog: false and the record unchanged.
    dialogs.queueOpen(QStringList{fx("odds_none.txt")});
    EXPECT_FALSE(ImportOddsFileCommand(false, context, hooks));
    EXPECT_FALSE(ImportOddsFileCommand(false, context, hooks));
    EXPECT_FLOAT_EQ(rec14.Odds(0, 0), 2.10f);
    EXPECT_GT(rec14.OddsDate, 0);
}

// 导入赔率 of a text whose date line comes before the rows and whose sixth row is damaged:
// every other match keeps its own odds, the damaged one gets 2.7; saved, the odds file reads
// back with the same rows.
TEST_F(ImportCommandsTest, OddsTextWithADateLineAndADamagedRowKeepsEveryMatchInPlace) {
    model::IssueRecord& rec14 = current();
    QStringList lines = {QStringLiteral("2009 06 12")};
    for (int m = 0; m < 14; ++m)
        lines << (m == 5 ? QStringLiteral("1.50 3.20")
                         : QStringLiteral("%1 3.20 %2")
                               .arg(1.5 + 0.1 * m, 0, 'f', 2)
                               .arg(5.0 + 0.2 * m, 0, 'f', 2));
    const QString path = root().path() + QStringLiteral("/odds_dated.txt");
    ASSERT_TRUE(text::writeLinesAtomic(path, lines));
    dialogs.queueOpen(QStringList{path});
    ASSERT_TRUE(ImportOddsFileCommand(true, context, hooks));
    ASSERT_EQ(rec14.Odds.Matches(), 14);
    for (int m = 0; m < 14; ++m) {
        EXPECT_NEAR(rec14.Odds(0, m), m == 5 ? 2.7f : 1.5f + 0.1f * m, 1e-4) << m;
        EXPECT_NEAR(rec14.Odds(2, m), m == 5 ? 2.7f : 5.0f + 0.2f * m, 1e-4) << m;
    }
    model::SingleTable saved;
    EXPECT_EQ(formats::LoadOddsFile(kIssue, saved, false), formats::IssueFileOk);
    EXPECT_TRUE(saved == rec14.Odds);
}

TEST_F(ImportCommandsTest, ForecastTextAddsOneMediaOfTheCurrentIssueOnly) {
    ImportClipboardText(text("forecast_post.txt"), context, hooks);
    ASSERT_EQ(ws.MediaCount(), 1);
    EXPECT_EQ(ws.Item(1).Name(), QStringLiteral("买彩网"));
    EXPECT_EQ(ws.Item(1).Author(), QStringLiteral("足彩Brisomar"));
    EXPECT_EQ(ws.Item(1).GetString(0), mediaItems("3-31-10-1-0-3-310-1-0-3-1-0-31-3"));
    EXPECT_EQ(rec.mediaText, QStringLiteral("媒体：1条；24注"));
    // The forecast's message is replaced by the last step's.
    EXPECT_EQ(rec.panelHistory, (QStringList{QStringLiteral("添加足彩Brisomar24注媒体1条。"),
                                             QStringLiteral("不是本期的数据，放弃采集。")}));

    // Another issue, or no header at all: no media, the chain still runs.
    model::setCurrentIssue(2009068);
    model::setCurrentIssueIndex(0);
    ImportClipboardText(text("forecast_post.txt"), context, hooks);
    QString noHeader = text("forecast_post.txt");
    noHeader.remove(QStringLiteral("[胜负彩]"));
    model::setCurrentIssue(kIssue);
    model::setCurrentIssueIndex(1);
    ImportClipboardText(noHeader, context, hooks);
    EXPECT_EQ(ws.MediaCount(), 1);
    EXPECT_EQ(rec.panelText, QStringLiteral("不是本期的数据，放弃采集。"));

    // An empty text does nothing at all.
    rec.calls.clear();
    ImportClipboardText(QString(), context, hooks);
    EXPECT_TRUE(rec.calls.isEmpty());
}

TEST_F(ImportCommandsTest, PastedOddsAndVotesGoToTheIssueSelectedInTheMainWindow) {
    // While an evaluation has made another record current, the pasted data still belongs to
    // the selected issue 2009069, whose record and file take it.
    model::setCurrentIssueIndex(0);
    ImportClipboardText(text("okooo_odds_09069.txt"), context, hooks);
    EXPECT_EQ(rec.panelText, QStringLiteral("澳客赔率数据采集完毕。"));
    ASSERT_EQ(current().Odds.Matches(), 14);
    EXPECT_FLOAT_EQ(current().Odds(0, 0), 2.10f);
    EXPECT_FLOAT_EQ(current().Odds(2, 13), 3.10f);
    EXPECT_EQ(current().Probs.Matches(), 14);
    EXPECT_GT(current().OddsDate, 0);
    EXPECT_TRUE(model::IssueTable()[0].Odds.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(formats::IssueOddsFile(kIssue)));
    EXPECT_EQ(issueInfoShown, 1);
    model::setCurrentIssueIndex(1);

    ImportClipboardText(text("sina_votes_09069.txt"), context, hooks);
    EXPECT_EQ(rec.panelText, QStringLiteral("新浪投票数据采集完毕。"));
    ASSERT_EQ(current().Votes.Matches(), 14);
    EXPECT_FLOAT_EQ(current().Votes(0, 0), 0.455f);
    EXPECT_FLOAT_EQ(current().Votes(2, 13), 0.375f);
    EXPECT_EQ(basicShown, 0);

    // Data naming another issue leaves every record and file as it was.
    model::setCurrentIssue(2009068);
    model::setCurrentIssueIndex(0);
    ImportClipboardText(text("okooo_odds_09069.txt"), context, hooks);
    EXPECT_EQ(rec.panelText, QStringLiteral("不是本期的赔率数据，放弃采集。"));
    EXPECT_TRUE(model::IssueTable()[0].Odds.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(formats::IssueOddsFile(2009068)));

    // Popularity data come first and switch the view to the issue information.
    model::setCurrentIssue(kIssue);
    model::setCurrentIssueIndex(1);
    hooks.popularity = quarterPopularity;
    ImportClipboardText(QStringLiteral("澳客 胜负彩 人气\r\n"), context, hooks);
    EXPECT_EQ(rec.panelText, QStringLiteral("投注人气比例数据采集完毕。"));
    EXPECT_FLOAT_EQ(current().Votes(0, 0), 0.25f);
    EXPECT_EQ(basicShown, 1);

    // An error in a step ends the import and says so; the forecast taken before it stays.
    hooks.popularity = [](const QString&) -> model::SingleTable { vb::raise(9); };
    ImportClipboardText(text("forecast_post.txt"), context, hooks);
    EXPECT_EQ(ws.MediaCount(), 1);
    EXPECT_EQ(rec.panelText, QStringLiteral("导入失败。"));
}

// Every import that adds media fits the media list's columns to them afterwards: a forecast
// from the clipboard, a file named by a later start, a pick led by a Word document. One that
// adds nothing leaves the columns as the user set them.
TEST_F(ImportCommandsTest, ImportsThatAddMediaFitTheListColumns) {
    const QString doc = root().path() + "/t.docx";
    ASSERT_TRUE(writeDocx(doc, tipsterTable()));
    const QString empty = root().path() + "/empty.txt";
    ASSERT_TRUE(text::writeTextAtomic(empty, QStringLiteral("no media here\r\n")));
    ImportRequest pending;
    struct Case {
        const char* what;
        std::function<void()> run;
        int fits;
    };
    const Case cases[] = {
        {"forecast", [&] { ImportClipboardText(text("forecast_post.txt"), context, hooks); }, 1},
        {"file", [&] { ImportCommandText(fx("media_a.txt"), 0, pending, context, hooks); }, 1},
        {"word pick",
         [&] {
             dialogs.queueOpen(QStringList{doc});
             ImportMediaFile(context, hooks);
         },
         1},
        {"file without media", [&] { ImportCommandText(empty, 0, pending, context, hooks); }, 0},
        {"forecast of another issue",
         [&] {
             model::setCurrentIssue(2009068);
             ImportClipboardText(text("forecast_post.txt"), context, hooks);
             model::setCurrentIssue(kIssue);
         },
         0},
    };
    for (const Case& c : cases) {
        rec.columnFits = 0;
        const int32_t before = ws.Count();
        c.run();
        EXPECT_EQ(ws.Count() > before, c.fits > 0) << c.what;
        EXPECT_EQ(rec.columnFits, c.fits) << c.what;
    }
}

// Pasted odds, votes or popularity shares that the issue file cannot take stay in the record,
// and the panel says that the file was not saved: the file and the reason of a failed write,
// or the missing issue folder. The file date keeps its old value.
TEST_F(ImportCommandsTest, PastedDataWhoseIssueFileCannotBeWrittenSaysSo) {
    hooks.popularity = quarterPopularity;
    const QString odds = formats::IssueOddsFile(kIssue);
    const QString votes = formats::IssueVoteFile(kIssue);
    const QString full = text::writeErrorReason(ENOSPC);
    struct Case {
        const char* what;
        QString pasted;
        bool folderMissing;
        QString message;
    };
    const Case cases[] = {
        {"odds, full disk", text("okooo_odds_09069.txt"), false,
         text::failedWriteText(QStringLiteral("澳客赔率数据采集完毕，但赔率文件保存失败。"), odds, full)},
        {"votes, full disk", text("sina_votes_09069.txt"), false,
         text::failedWriteText(QStringLiteral("新浪投票数据采集完毕，但投票文件保存失败。"), votes, full)},
        {"popularity, full disk", QStringLiteral("澳客 胜负彩 人气\r\n"), false,
         text::failedWriteText(QStringLiteral("投注人气比例数据采集完毕，但投票文件保存失败。"), votes,
                               full)},
        {"odds, no issue folder", text("okooo_odds_09069.txt"), true,
         QStringLiteral("澳客赔率数据采集完毕，但本期数据文件夹不存在，赔率文件未保存。")},
        {"votes, no issue folder", text("sina_votes_09069.txt"), true,
         QStringLiteral("新浪投票数据采集完毕，但本期数据文件夹不存在，投票文件未保存。")},
    };
    for (const Case& c : cases) {
        current() = model::IssueRecord();
        current().OddsDate = current().VoteDate = 123;
        QDir(app::IssueFolder(kIssue)).removeRecursively();
        if (!c.folderMissing) ASSERT_TRUE(QDir().mkpath(app::IssueFolder(kIssue)));
        {
            testing_support::WriteErrorScope fault(text::WriteStage::HalfData, ENOSPC);
            ImportClipboardText(c.pasted, context, hooks);
        }
        EXPECT_EQ(rec.panelText, c.message) << c.what;
        EXPECT_TRUE(current().Odds.Matches() == 14 || current().Votes.Matches() == 14) << c.what;
        EXPECT_EQ(current().OddsDate, 123) << c.what;
        EXPECT_EQ(current().VoteDate, 123) << c.what;
        EXPECT_FALSE(QFileInfo::exists(odds) || QFileInfo::exists(votes)) << c.what;
    }
}

TEST_F(ImportCommandsTest, SheetTextsAreSavedAsSheetFiles) {
    ImportClipboardText(text("three_method.txt"), context, hooks);
    EXPECT_EQ(rec.panelText, QStringLiteral("买彩网·三原法保存完毕。"));
    for (int n : {2, 8, 7}) EXPECT_TRUE(QFileInfo::exists(SheetFilePath(hooks.sheetFolder, n))) << n;
    EXPECT_EQ(ws.MediaCount(), 0);

    // Thirteen rows are no sheet: the text goes on to the data step.
    QStringList rows = text("three_method.txt").split(QStringLiteral("\r\n"));
    rows.removeAt(1);
    QDir(hooks.sheetFolder).removeRecursively();
    ImportClipboardText(rows.join(QStringLiteral("\r\n")), context, hooks);
    EXPECT_EQ(rec.panelText, QStringLiteral("不是本期的数据，放弃采集。"));
    EXPECT_FALSE(QFileInfo::exists(SheetFilePath(hooks.sheetFolder, 2)));
}

TEST_F(ImportCommandsTest, RequestsFromCommandLineHandOffAndDrops) {
    std::vector<LinkTask> queued;
    hooks.addLinkJobs = [&](const std::vector<LinkTask>& t) {
        queued.insert(queued.end(), t.begin(), t.end());
        return int32_t(t.size());
    };
    ImportRequest pending;
    EXPECT_TRUE(ImportCommandText(fx("media_a.txt"), 0, pending, context, hooks));
    EXPECT_EQ(rec.panelText, QStringLiteral("添加媒体：3条，11注。"));
    EXPECT_EQ(ws.MediaCount(), 3);

    EXPECT_TRUE(
        ImportCommandText(QStringLiteral("http://x.cn/a.htm+^_^+extra+^_^+z"), 1, pending, context, hooks));
    EXPECT_EQ(rec.panelText, QStringLiteral("添加任务：1个。"));
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].PageUrl, QStringLiteral("http://x.cn/a.htm"));
    for (const char* nothing : {"WakeUpLastInstance", "a+^_^+b", "a+^_^+b+^_^+c+^_^+d", ""})
        EXPECT_FALSE(ImportCommandText(QString::fromUtf8(nothing), 1, pending, context, hooks)) << nothing;
    EXPECT_EQ(queued.size(), 1u);

    // Two dropped files are imported as two files; a text holding an address anywhere is one
    // link of the whole text; a plain text runs the text chain.
    OleDropPick(fx("media_a.txt") + "|" + fx("media_b.txt"), 15, pending, context, hooks);
    EXPECT_EQ(ws.MediaCount(), 8);
    EXPECT_EQ(rec.panelText, QStringLiteral("添加媒体：5条，14注。"));
    OleDropPick(QStringLiteral("看这里 www.example.com.cn/p 的推荐"), 1, pending, context, hooks);
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[1].PageUrl, QStringLiteral("看这里 www.example.com.cn/p 的推荐"));
    OleDropPick(text("forecast_post.txt"), 1, pending, context, hooks);
    EXPECT_EQ(ws.MediaCount(), 9);
    EXPECT_EQ(pending.Source, 3);

    // Another format, or nothing dropped, runs nothing (the last request is not repeated).
    rec.calls.clear();
    OleDropPick(QStringLiteral("x"), 7, pending, context, hooks);
    OleDropPick(QString(), 1, pending, context, hooks);
    EXPECT_TRUE(rec.calls.isEmpty());
    EXPECT_EQ(ws.MediaCount(), 9);

    // Without a job queue no job is added and the count says so.
    hooks.addLinkJobs = nullptr;
    OleDropPick(QStringLiteral("http://1.2.3.4/a"), 1, pending, context, hooks);
    EXPECT_EQ(rec.panelText, QStringLiteral("添加任务：0个。"));
}

TEST_F(ImportCommandsTest, FilesRequestStatesTheStakeSumAsASingle) {
    // Totals of eight or more digits take the exponent form of seven significant digits.
    const QString full =
        QStringLiteral("all\tx\t") + QStringList(14, QStringLiteral("310")).join('-') + "\r\n";
    struct Case {
        int lines;
        QString text;
    };
    const Case cases[] = {{1, QStringLiteral("添加媒体：1条，4782969注。")},
                          {3, QStringLiteral("添加媒体：3条，1.434891E+07注。")}};
    for (const Case& c : cases) {
        const QString path = root().path() + QStringLiteral("/full%1.txt").arg(c.lines);
        ASSERT_TRUE(text::writeTextAtomic(path, full.repeated(c.lines)));
        ImportRequest request;
        request.Files = {path};
        RunImport(request, context, hooks);
        EXPECT_EQ(rec.panelText, c.text);
    }
}

TEST_F(ImportCommandsTest, ToolWindowLoadsAndTheIssueMediaFolder) {
    EXPECT_EQ(LoadMediaFiles({fx("media_a.txt"), fx("missing.txt")}, context, hooks), 3);
    EXPECT_EQ(ws.MediaCount(), 3);
    // A tool window reaches the working set through the services alone.
    rec.workingSet = &ws;
    EXPECT_EQ(LoadMediaFiles({fx("media_b.txt")}, &rec), 2);
    EXPECT_EQ(ws.MediaCount(), 5);
    EXPECT_EQ(LoadMediaFiles({fx("media_b.txt")}, static_cast<MainServices*>(nullptr)), 0);

    const QString media = root().path() + "/lib/";
    const QString issueFolder = media + "toto-2009069/";
    QDir().mkpath(issueFolder);
    QFile::copy(fx("media_a.txt"), issueFolder + "a.txt");
    QFile::copy(fx("media_b.txt"), issueFolder + "任9-b.txt");
    struct Case {
        bool anyNine;
        int32_t added;
        QString message;
    };
    const Case cases[] = {{false, 3, QStringLiteral("导入文件：1个，6行；媒体：3条，11注。")},
                          {true, 2, QStringLiteral("导入文件：1个，3行；媒体：2条，3注。")}};
    for (const Case& c : cases) {
        ws.MediaClearAll();
        AutoLoadMediaFiles(media, c.anyNine, context, hooks);
        EXPECT_EQ(ws.MediaCount(), c.added) << c.anyNine;
        EXPECT_EQ(rec.panelText, c.message);
    }
    // An issue without a media folder changes nothing and says nothing.
    model::setCurrentIssue(2009068);
    rec.calls.clear();
    AutoLoadMediaFiles(media, false, context, hooks);
    EXPECT_TRUE(rec.calls.isEmpty());
}

TEST_F(ImportCommandsTest, OperationsForTheCommandDispatch) {
    std::map<QString, std::function<ImportOpResult(const ImportOpArgs&)>> ops;
    for (const ImportOperation& op : ImportOperations(context, hooks)) ops[op.name] = op.run;
    for (const char* name :
         {"ImportMediaFiles", "ImportMediaFolder", "ImportOdds", "ReloadMatch", "ImportWordMedia"})
        EXPECT_TRUE(ops.count(QString::fromLatin1(name))) << name;

    dialogs.queueOpen(QStringList{fx("media_b.txt")});
    EXPECT_EQ(ops["ImportMediaFiles"]({}).n, 2);
    EXPECT_FALSE(ops["ImportOdds"]({1, 0, {}}).ok);  // cancelled
    dialogs.queueOpen(QStringList{fx("odds5.txt")});
    const ImportOpResult saved = ops["ImportOdds"]({1, 0, {}});
    EXPECT_TRUE(saved.ok);
    EXPECT_EQ(saved.message, QString());
    EXPECT_TRUE(QFileInfo::exists(formats::IssueOddsFile(kIssue)));

    // An odds file that cannot be written: taken, but the failure is what the panel shows.
    const QString oddsFile = formats::IssueOddsFile(kIssue);
    ASSERT_TRUE(QFile::remove(oddsFile));
    ASSERT_TRUE(QDir().mkpath(oddsFile));  // a folder in the file's place makes the write fail
    dialogs.queueOpen(QStringList{fx("odds5.txt")});
    const ImportOpResult unwritten = ops["ImportOdds"]({1, 0, {}});
    EXPECT_TRUE(unwritten.ok);
    EXPECT_EQ(unwritten.message, QStringLiteral("赔率数据已导入，但赔率文件保存失败：") + oddsFile +
                                     QStringLiteral("（同名的文件夹已存在）"));
    EXPECT_EQ(model::IssueTable()[1].Odds.Matches(), 14);
    EXPECT_TRUE(QFileInfo(oddsFile).isDir());
    ASSERT_TRUE(QDir(oddsFile).removeRecursively());
    // Without saving there is nothing to fail.
    dialogs.queueOpen(QStringList{fx("odds5.txt")});
    EXPECT_EQ(ops["ImportOdds"]({0, 0, {}}).message, QString());
    // An issue without a folder says so.
    model::setCurrentIssue(2009068);
    model::setCurrentIssueIndex(0);
    dialogs.queueOpen(QStringList{fx("odds5.txt")});
    EXPECT_EQ(ops["ImportOdds"]({1, 0, {}}).message,
              QStringLiteral("赔率数据已导入，但本期数据文件夹不存在，赔率文件未保存。"));
    model::setCurrentIssue(kIssue);
    model::setCurrentIssueIndex(1);

    // Ctrl+W: one sheet file per tipster column with a pick, in the sheet folder.
    QByteArray sheet = "<w:tbl><w:tblGrid>" + QByteArray("<w:gridCol/>").repeated(6) + "</w:tblGrid>";
    sheet += row(cell("场次") + cell("主") + cell("客") + cell(QStringLiteral("01博网甲")) +
                 cell(QStringLiteral("02买网乙")) + cell(QStringLiteral("备注")));
    for (int r = 1; r <= 14; ++r)
        sheet += row(cell(QString::number(r)) + cell("H") + cell("A") + cell("3") + cell("10"));
    const QString doc = root().path() + "/s.docx";
    ASSERT_TRUE(writeDocx(doc, sheet + "</w:tbl>"));
    EXPECT_EQ(ops["ImportWordMedia"]({0, 0, doc}).n, 2);
    EXPECT_EQ(rec.panelText, QStringLiteral("媒体数据提取并转换完毕。保存媒体文件：2个。"));
    EXPECT_EQ(rec.panelHistory.mid(rec.panelHistory.size() - 4),
              (QStringList{QStringLiteral("从Word文件中提取媒体数据 ..."),
                           QStringLiteral("从Word文件中提取媒体数据：1"),
                           QStringLiteral("从Word文件中提取媒体数据：2"),
                           QStringLiteral("媒体数据提取并转换完毕。保存媒体文件：2个。")}));
    EXPECT_TRUE(
        text::readText(SheetFilePath(hooks.sheetFolder, 2)).startsWith(QStringLiteral("网络媒体\t买网乙\t")));
    EXPECT_EQ(ops["ImportWordMedia"]({0, 0, root().path() + "/none.docx"}).n, 0);
}

}  // namespace test_import_commands
