/*
 * Exercises the import of media from documents, the parsing of vote data, and the copying of game
 * page tables to the clipboard. Import tests build a list of documents from fixture files or plain
 * text, run ImportDocumentMedia and compare its result with the working set and the recorded
 * service calls. The progress total is fixed before reading starts, turns are taken between items,
 * and a stop request ends the run with the media added so far kept. Tests of media pages need a
 * MediaTasks object alive during the import, because the page layout comes from the global task
 * table. Clipboard tests first store a marker text, so an untouched clipboard can be told from a
 * written one.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "model/GlobalTables.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "support/RecordingMainServices.h"
#include "support/TestSupport.h"
#include "uikit/ClipboardWatch.h"
#include "web/GamePageTables.h"
#include "workset/MediaWorkingSet.h"
#include "workset/webdoc/DocumentMedia.h"

namespace test_document_media {

using web::cDocument;

namespace {

QString fx(const char* name) { return testing_support::fixture(QStringLiteral("workset_webdoc/") + name); }

// The issue the imports run under. A page that states another one is refused.
constexpr int32_t kCurrent = 2009069;

// The task table of the media pages: the media list task at 13 (rows of six cells, author in
// cell 2, all picks in cell 4) and a board task at 14 whose pages state their issue.
class MediaTasks {
public:
    // The global table is copied in the initializer, before the body replaces it, and the
    // destructor puts it back. Tests that run later thus see the original table, also when an
    // ASSERT leaves the test early.
    MediaTasks() : saved_(model::TaskDefs) {
        // Fifteen entries, so that index 14 exists. Those not set below keep their default values.
        model::TaskDefs.assign(15, model::TaskDef{});
        model::TaskDef& list = model::TaskDefs[13];
        list.Code = 604;
        list.MediaClass = list.Title = QStringLiteral("第一彩PK赛");
        list.pRecognize = QStringLiteral("猜猜猜PK赛");
        list.RowCells = 6;
        list.AuthorCell = 2;
        list.FirstPickCell = 4;
        list.LastPickCell = 4;
        model::TaskDef& board = model::TaskDefs[14];
        board.Code = 605;
        board.MediaClass = board.Title = QStringLiteral("新浪媒体擂台");
        board.pRecognize = QStringLiteral("胜负彩媒体擂台\\d{5}期");
        board.pIssue = QStringLiteral("胜负彩媒体擂台(\\d{5})期");
        board.RowCells = 25;
    }
    ~MediaTasks() { model::TaskDefs = saved_; }

private:
    std::vector<model::TaskDef> saved_;
};

// Task code 0 stands for a document without a task. That is enough for plain text, but an HTML
// page with it adds no media.
cDocument fileDoc(const char* name, int32_t taskCode = 0) {
    cDocument d;
    d.setFilename(fx(name));
    d.setTaskCode(taskCode);
    return d;
}

// A document without a file. For the fixed layouts the media class becomes the name of the
// imported media.
cDocument textDoc(const QString& text, int32_t taskCode, const QString& mediaClass = QString()) {
    cDocument d;
    d.setSource(text);
    d.setTaskCode(taskCode);
    d.setMediaClass(mediaClass);
    return d;
}

// The set and the services point at each other, so a Fixture must stay where it was built: a copy
// would still point into the old one. The services are declared first and so outlive the set that
// holds their address.
struct Fixture {
    RecordingMainServices sv;
    MediaWorkingSet ws;
    Fixture() {
        ws.setServices(&sv);
        sv.workingSet = &ws;
        // An empty function instead of null: turns can be taken and simply do nothing. Tests that
        // count turns replace it.
        ws.Yield = [] {};
    }
};

QStringList authors(const MediaWorkingSet& ws) {
    QStringList out;
    for (int i = 1; i <= ws.Count(); ++i) out << ws.Item(i).Author();
    return out;
}

const QString kPicks = QStringLiteral("3,1,0,3,1,0,3,1,0,3,1,0,3,1");

}  // namespace

TEST(WebdocImport, PlainTextLinesGoThroughTheLineParser) {
    Fixture f;
    std::vector<cDocument> docs;
    docs.push_back(fileDoc("media_lines.txt"));
    ASSERT_EQ(docs[0].FileType(), 0);
    const int32_t lines = docs[0].LineCount();
    // No services are passed here. The calls recorded in f.sv below show that the import then uses
    // those of the working set.
    const wsimport::ImportResult r = webdoc::ImportDocumentMedia(docs, &f.ws, nullptr, kCurrent);
    EXPECT_EQ(r.Files, 1);
    // Lines counts what was read and Media what was understood, so the two differ as soon as a
    // line is blank or unreadable.
    EXPECT_EQ(r.Lines, lines);  // the blank and the unreadable lines count too
    EXPECT_EQ(r.Media, 2);
    EXPECT_FLOAT_EQ(r.Stakes, 3.0f);
    EXPECT_TRUE(r.Message.isEmpty());
    EXPECT_TRUE(r.media.empty());  // they went into the working set
    ASSERT_EQ(f.ws.Count(), 2);
    EXPECT_EQ(authors(f.ws), QStringList({QStringLiteral("作者一"), QStringLiteral("作者二")}));
    EXPECT_EQ(f.ws.MediaCount(), 2);
    EXPECT_FLOAT_EQ(f.ws.MediaStakes(), 3.0f);
    EXPECT_EQ(f.sv.mediaText, MediaWorkingSet::RecountText(2, 3));
    EXPECT_TRUE(f.sv.calls.contains(QStringLiteral("StartProgress:%1:1:添加数据").arg(lines)));
    EXPECT_EQ(f.sv.calls.last(), QStringLiteral("StopProgress"));
}

TEST(WebdocImport, FixedLayoutsOfTheMediaBoardRanges) {
    struct Case {
        const char* what;
        int32_t code;
        QString line;
        QString author;  // empty: no media
    };
    // kPicks is constant and replace works in place, hence the copy.
    const QString at = QString(kPicks).replace(QLatin1Char(','), QLatin1Char('@'));
    // A line needs exactly 15 fields, the author and 14 picks, so 14 or 16 fields give nothing.
    // The task code alone chooses the separator, comma up to 619 and at-sign from 620 to 639; the
    // content of the line does not. Bracketed parts are cut out of the author wherever they stand:
    // "[]甲[3]乙" becomes "甲乙".
    const QList<Case> cases = {
        {"comma layout", 600, QStringLiteral("高手[12],") + kPicks, QStringLiteral("高手")},
        {"comma layout, last code", 619, QStringLiteral("[]甲[3]乙,") + kPicks, QStringLiteral("甲乙")},
        {"14 fields", 610, kPicks, QString()},
        {"16 fields", 610, QStringLiteral("a,b,") + kPicks, QString()},
        {"at-sign layout", 620, QStringLiteral("乙@") + at, QStringLiteral("乙")},
        {"at-sign line in the comma range", 605, QStringLiteral("乙@") + at, QString()},
        {"comma line in the at-sign range", 639, QStringLiteral("乙,") + kPicks, QString()},
        {"no layout above 639", 650, QStringLiteral("乙,") + kPicks, QString()},
    };
    for (const Case& c : cases) {
        Fixture f;
        std::vector<cDocument> docs;
        docs.push_back(textDoc(c.line, c.code, QStringLiteral("板名")));
        const wsimport::ImportResult r = webdoc::ImportDocumentMedia(docs, &f.ws, nullptr, kCurrent);
        SCOPED_TRACE(c.what);
        // A refused line still counts as read.
        EXPECT_EQ(r.Lines, 1);
        // Without media there is no item 1 to look at, so the case ends here.
        if (c.author.isEmpty()) {
            EXPECT_EQ(f.ws.Count(), 0);
            continue;
        }
        ASSERT_EQ(f.ws.Count(), 1);
        EXPECT_EQ(f.ws.Item(1).Name(), QStringLiteral("板名"));
        EXPECT_EQ(f.ws.Item(1).Author(), c.author);
        EXPECT_EQ(f.ws.Item(1).Amount(), 1);
    }
}

TEST(WebdocImport, MediaPageRowsOfTheCurrentOrAnUnstatedIssue) {
    // Has to exist before the import: its entry for code 604 tells which cells of a row hold the
    // author and the picks.
    MediaTasks tasks;
    struct Case {
        const char* file;
        int32_t current;
        int32_t media;
        QString message;
    };
    const QList<Case> cases = {
        {"media_page.html", kCurrent, 2, QString()},  // no issue on the page
        {"other_issue.html", 2009070, 2, QString()},  // the page's issue is the current one
        {"other_issue.html", kCurrent, 0,
         QStringLiteral("页面中的媒体不是本期数据，请切换到2009070期再采集。")},
    };
    for (const Case& c : cases) {
        Fixture f;
        std::vector<cDocument> docs;
        docs.push_back(fileDoc(c.file, 604));
        const int32_t rows = docs[0].RowsCount();
        const wsimport::ImportResult r = webdoc::ImportDocumentMedia(docs, &f.ws, nullptr, c.current);
        SCOPED_TRACE(c.file);
        EXPECT_EQ(r.Files, 1);
        // A page of another issue is refused as a whole before its rows count, so Lines is 0,
        // while Files still counts it and Message names the issue to switch to.
        EXPECT_EQ(r.Lines, c.media ? rows : 0);
        EXPECT_EQ(r.Media, c.media);
        EXPECT_EQ(r.Message, c.message);
        EXPECT_EQ(f.ws.Count(), c.media);
        if (c.media == 2) {
            EXPECT_EQ(authors(f.ws), QStringList({QStringLiteral("张三"), QStringLiteral("李四")}));
            EXPECT_EQ(f.ws.Item(1).Name(), QStringLiteral("第一彩PK赛"));
            EXPECT_FLOAT_EQ(r.Stakes, 3.0f);
        }
    }
}

TEST(WebdocImport, PagesOutsideTheMediaTasksAddNothingButCountInTheTotal) {
    MediaTasks tasks;
    Fixture f;
    std::vector<cDocument> docs;
    docs.push_back(fileDoc("media_page.html", 0));    // chosen in the import dialog
    docs.push_back(fileDoc("media_page.html", 700));  // outside 500..699
    docs.push_back(cDocument());                      // empty
    docs.push_back(fileDoc("media_lines.txt", 0));
    // The total includes the rows of both pages although neither is imported, and the empty
    // document adds nothing. Lines below counts just the text file, so the bar may stop short of
    // its total.
    const int32_t total = 2 * docs[0].RowsCount() + docs[3].LineCount();
    const wsimport::ImportResult r = webdoc::ImportDocumentMedia(docs, &f.ws, nullptr, kCurrent);
    EXPECT_EQ(r.Files, 4);
    EXPECT_EQ(r.Lines, docs[3].LineCount());
    EXPECT_EQ(r.Media, 2);
    EXPECT_TRUE(f.sv.calls.contains(QStringLiteral("StartProgress:%1:1:添加数据").arg(total)));
}

// Equal media are not merged, neither within a run nor by file: two media and 3 stakes per file
// make 4 and 6.
TEST(WebdocImport, SameMediaTwiceIsAddedTwice) {
    Fixture f;
    std::vector<cDocument> docs;
    docs.push_back(fileDoc("media_lines.txt"));
    docs.push_back(fileDoc("media_lines.txt"));
    const wsimport::ImportResult r = webdoc::ImportDocumentMedia(docs, &f.ws, nullptr, kCurrent);
    EXPECT_EQ(r.Media, 4);
    EXPECT_EQ(f.ws.Count(), 4);
    EXPECT_FLOAT_EQ(f.ws.MediaStakes(), 6.0f);
}

TEST(WebdocImport, EscStopsAfterTheNextLineAndKeepsWhatWasAdded) {
    Fixture f;
    QString text;
    // Name, author and picks separated by tabs, each line a single bet, so the stakes equal the
    // number of media added.
    for (int i = 0; i < 20; ++i) text += QStringLiteral("名\t作者%1\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n").arg(i);
    std::vector<cDocument> docs;
    docs.push_back(textDoc(text, 0));
    docs.push_back(textDoc(text, 0));
    int turns = 0;
    f.ws.Yield = [&] {
        ++turns;
        f.sv.stopRequested = true;  // Esc during the first turn, after the first line
    };
    const wsimport::ImportResult r = webdoc::ImportDocumentMedia(docs, &f.ws, nullptr, kCurrent);
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(r.Lines, 2);
    EXPECT_EQ(r.Media, 2);
    EXPECT_EQ(r.Files, 1);  // the second document is not started
    EXPECT_EQ(f.ws.Count(), 2);
    EXPECT_EQ(f.sv.mediaText, MediaWorkingSet::RecountText(2, 2));
    EXPECT_FALSE(f.sv.progressRunning);
}

TEST(WebdocImport, TurnsEverySeventhItemUnlessForbidden) {
    QString text;
    // The line break after the last "x" leaves an empty sixteenth line. The next turn would be due
    // at item 22, so that line does not change the count.
    for (int i = 0; i < 15; ++i) text += QStringLiteral("x\r\n");  // 16 lines
    for (bool mayYield : {true, false}) {
        Fixture f;
        int turns = 0;
        f.ws.Yield = [&] { ++turns; };
        std::vector<cDocument> docs;
        docs.push_back(textDoc(text, 0));
        webdoc::ImportDocumentMedia(docs, &f.ws, nullptr, kCurrent, mayYield);
        EXPECT_EQ(turns, mayYield ? 3 : 0);  // after items 1, 8 and 15
    }
}

TEST(WebdocImport, WithoutAWorkingSetTheMediaComeBack) {
    RecordingMainServices sv;
    std::vector<cDocument> docs;
    docs.push_back(fileDoc("media_lines.txt"));
    // With no working set the services have to be passed in for the progress bar to be shown, and
    // the media are handed over in the result instead of being added anywhere.
    const wsimport::ImportResult r = webdoc::ImportDocumentMedia(docs, nullptr, &sv, kCurrent, false);
    ASSERT_EQ(r.media.size(), 2u);
    EXPECT_EQ(r.media[1].Author(), QStringLiteral("作者二"));
    EXPECT_EQ(r.Media, 2);
    EXPECT_TRUE(sv.calls.contains(QStringLiteral("StopProgress")));
}

TEST(WebVoteJson, FourteenEntriesMakeTheTable) {
    const QString text = text::readText(fx("popularity14.txt"));
    const model::SingleTable t = web::ParseVoteJson(text);
    // The second index is the match, counted from 0, so an upper bound of 13 means 14 matches. The
    // first index, 0 to 2, stands for the keys 1 to 3 of an entry. An upper bound of -1 marks the
    // empty table.
    ASSERT_EQ(t.UBound(), 13);
    EXPECT_FLOAT_EQ(t(0, 0), 0.41f);
    EXPECT_FLOAT_EQ(t(1, 0), 0.295f);
    EXPECT_FLOAT_EQ(t(2, 13), 0.23f);
    EXPECT_FLOAT_EQ(t(0, 13), 0.54f);

    // thirteen entries, or fifteen, give the empty table
    EXPECT_EQ(web::ParseVoteJson(text::readText(fx("popularity13.txt"))).UBound(), -1);
    QString fifteen = text;
    fifteen.replace(QStringLiteral("}}}"),
                    QStringLiteral("},\"15\":{\"1\":\"1.00\",\"2\":\"2.00\",\"3\":\"97.00\"}}}"));
    EXPECT_EQ(web::ParseVoteJson(fifteen).UBound(), -1);

    // an entry numbered 15 is skipped: match 14 stays at 0
    QString renumbered = text;
    renumbered.replace(QStringLiteral("\"14\":{"), QStringLiteral("\"15\":{"));
    // There are still fourteen entries, so the table is accepted. It is the number of entries that
    // decides, and a number beyond 14 just finds no place.
    const model::SingleTable s = web::ParseVoteJson(renumbered);
    ASSERT_EQ(s.UBound(), 13);
    EXPECT_EQ(s(0, 13), 0.0f);
    EXPECT_FLOAT_EQ(s(0, 12), 0.53f);

    // a key outside 1..3 is a subscript error; read as pasted text (which must not stop the
    // program) it gives the empty table
    QString badKey = text;
    badKey.replace(QStringLiteral("\"5\":{\"1\""), QStringLiteral("\"5\":{\"4\""));
    // Stays 0 if nothing is thrown, so a parser that quietly accepted the key would fail the check
    // for 9.
    long error = 0;
    try {
        web::ParseVoteJson(badKey);
    } catch (const vb::Error& e) {
        error = e.number;
    }
    EXPECT_EQ(error, 9);
    // The same text takes two routes: ParseVoteJson lets the error out to its caller, while
    // ParsePopularityText turns it into an empty table.
    EXPECT_EQ(web::ParsePopularityText(badKey).UBound(), -1);
    EXPECT_EQ(web::ParsePopularityText(text).UBound(), 13);
}

// The result is the smallest argument, not the largest. The cases put it in each position and
// include ties and negative values: of -1, -3 and -2 it is -3.
TEST(WebdocMax3, SmallestOfThree) {
    struct Case {
        float a, b, c, min;
    };
    const QList<Case> cases = {{1, 1, 1, 1},     {2, 5, 5, 2}, {5, 2, 3, 2}, {1.5f, 3.8f, 5.2f, 1.5f},
                               {-1, -3, -2, -3}, {0, 0, 7, 0}, {7, 0, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(webdoc::Max3(c.a, c.b, c.c), c.min);
}

TEST(WebdocCopyGamePageTable, PutsTheTableOnTheClipboard) {
    QTemporaryDir dir;
    // Builds an odds page with the given number of cells. The values run from 2.50 to 10.50 and
    // start again at every ninth cell, so a position can be read from its value.
    const auto oddsPage = [](int numbers) {
        QString page = web::OddsPortalDomain() + QStringLiteral("<B>6场半全场</B>");
        for (int i = 0; i < numbers; ++i) page += QStringLiteral("<td>%1.50 </td>").arg(i % 9 + 2);
        return page;
    };
    const QString page = oddsPage(36);
    const QString path = dir.path() + QStringLiteral("/半全场.htm");
    ASSERT_TRUE(text::writeTextAtomic(path, page));

    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // The return value is the kind of page found: 3 for odds, 2 for a survey, 0 when nothing was
    // copied.
    EXPECT_EQ(webdoc::CopyGamePageTable(path), 3);
    const QString copied = QGuiApplication::clipboard()->text();
    // The second row holds cells 6 to 8 and not 3 to 5 (5.50 to 7.50). Of the 36 cells just six
    // rows of three are copied, where a survey page gives all twelve.
    EXPECT_TRUE(copied.startsWith(QStringLiteral("2.50\t3.50\t4.50\r\n8.50\t9.50\t10.50\r\n")))
        << copied.toStdString();
    EXPECT_EQ(copied.count(QStringLiteral("\r\n")), 6);
    // The text remembered by the clipboard watch has to follow a copy made by the program itself.
    EXPECT_EQ(uikit::LastClipboardText(), copied);

    // the name finds the file whatever its case
    ASSERT_TRUE(text::writeTextAtomic(dir.path() + QStringLiteral("/Odds.HTM"), page));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    EXPECT_EQ(webdoc::CopyGamePageTable(dir.path() + QStringLiteral("/odds.htm")), 3);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), copied);

    // a missing file, a page of no known kind and an incomplete table leave the clipboard alone
    const QString unknown = dir.path() + QStringLiteral("/other.htm");
    ASSERT_TRUE(text::writeTextAtomic(unknown, QStringLiteral("<td>2.50 </td>")));
    const QString incomplete = dir.path() + QStringLiteral("/short.htm");
    // Has the domain and the heading of a known kind, so only its 30 cells instead of 36 keep it
    // from being copied.
    ASSERT_TRUE(text::writeTextAtomic(incomplete, oddsPage(30)));
    for (const QString& p : {dir.path() + QStringLiteral("/missing.htm"), unknown, incomplete}) {
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
        EXPECT_EQ(webdoc::CopyGamePageTable(p), 0) << p.toStdString();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));
    }
}

TEST(WebdocCopyGamePageTable, ASurveyPageGivesPercentagesWithOneDecimal) {
    QTemporaryDir dir;
    // a half-time/full-time survey page saved in the system code page, shares written "45.3%"
    QString page = QStringLiteral("<title>6场半全场 新浪网调查</title>");
    // arg fills "%1", and the percent sign after it stays as text because no digit follows, which
    // gives cells such as "45.3%". The copied table has the number without the sign.
    for (int i = 0; i < 36; ++i)
        page += QStringLiteral("<td>%1%</td>").arg(i == 0 ? QStringLiteral("45.3") : QStringLiteral("2.5"));
    const QString path = dir.path() + QStringLiteral("/survey.htm");
    ASSERT_TRUE(text::writeTextAtomic(path, page));
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    EXPECT_EQ(webdoc::CopyGamePageTable(path), 2);
    // Splitting at the line ends leaves an empty piece after the last one, so 12 rows give 13
    // parts.
    const QStringList lines = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 13);  // 12 rows, each ended by CR LF
    EXPECT_EQ(lines[0], QStringLiteral("45.3\t2.5\t2.5"));
    EXPECT_EQ(lines[11], QStringLiteral("2.5\t2.5\t2.5"));
    EXPECT_TRUE(lines[12].isEmpty());
}

// A long text is looked over in blocks of 4 M characters before the whole page check runs:
// a marker across a block end is found, and a text without markers gives turns and no kind.
TEST(WebdocCopyGamePageTable, BlockedLookFindsMarkersAcrossBlockEnds) {
    // Has to match the block length of the code under test, 4,194,304 characters. With another
    // value the markers would no longer lie across a block end.
    constexpr qsizetype kBlock = qsizetype(4) << 20;
    QString cellsText;
    for (int i = 0; i < 36; ++i) cellsText += QStringLiteral("<td>%1.50 </td>").arg(i % 9 + 2);
    const QString domain = web::OddsPortalDomain();
    const QString survey = QStringLiteral("新浪网调查");
    const QString filler = QStringLiteral("体育时报\t专家\t3-1-0-3-1-0-3-1-0-3-1-0-3-1\r\n");
    // Repeats the filler at least once more than needed and cuts it to the exact length: 100
    // characters take three copies of 37, 111 in all, cut back to 100. The marker that follows
    // then starts at a known offset.
    auto padded = [&](qsizetype before) {
        QString s = filler.repeated(before / filler.size() + 1);
        s.truncate(before);
        return s;
    };
    struct Case {
        const char* what;
        QString page;
        int32_t kind;
    };
    // The filler holds picks but no marker, so the kind depends on what is added to it. For the
    // domain case at the first block end, three characters lie in one block and the rest in the
    // next. The survey case turns odds such as "2.50 " into shares such as "2.5%".
    const QList<Case> cases = {
        {"domain across the first block end",
         padded(kBlock - 3) + domain + QStringLiteral("<B>6场半全场</B>") + cellsText, 3},
        {"survey name across the first block end",
         padded(kBlock - 2) + QStringLiteral("6场半全场 ") + survey +
             QString(cellsText).replace(QStringLiteral(".50 <"), QStringLiteral(".5%<")),
         2},
        {"domain in the last short block",
         padded(2 * kBlock + 100) + domain + QStringLiteral("<B>6场半全场</B>") + cellsText, 3},
        {"domain at the start", domain + QStringLiteral("<B>6场半全场</B>") + cellsText + padded(kBlock + 5),
         3},
        {"no marker", padded(2 * kBlock + 7), 0},
    };
    for (const Case& c : cases) {
        QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
        int turns = 0;
        EXPECT_EQ(webdoc::CopyGamePageText(c.page, [&turns] { ++turns; }), c.kind) << c.what;
        // the same kind as the check of the whole page
        EXPECT_EQ(web::DetectGamePageKind(c.page), c.kind) << c.what;
        if (c.kind == 0) {
            // Two full blocks and 7 characters make three blocks, with one turn between each and
            // the next. Pages with a marker are not held to a number of turns.
            EXPECT_EQ(turns, 2) << c.what;
            EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("untouched")) << c.what;
        } else {
            EXPECT_NE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched")) << c.what;
        }
    }
}

}  // namespace test_document_media
