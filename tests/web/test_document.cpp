#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "model/GlobalTables.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "web/cDocument.h"

namespace test_document {

using web::cDocument;

namespace {

// Puts a task table in place for one test and restores the old one afterwards.
class TaskTableScope {
public:
    explicit TaskTableScope(std::vector<model::TaskDef> defs) : saved_(model::TaskDefs) {
        model::TaskDefs = std::move(defs);
    }
    ~TaskTableScope() { model::TaskDefs = saved_; }

private:
    std::vector<model::TaskDef> saved_;
};

model::TaskDef task(int32_t code, const QString& name, const QString& recognize, const QString& issue = {}) {
    model::TaskDef t;
    t.Code = code;
    t.MediaClass = name;
    t.Title = name + QStringLiteral("标题");
    t.pRecognize = recognize;
    t.pIssue = issue;
    return t;
}

}  // namespace

TEST(WebDocument, LinesSplitAtNormalisedLineEnds) {
    struct Case {
        QString text;
        QString stored;
        QStringList lines;
    };
    const QList<Case> cases = {
        {QStringLiteral("a\rb\nc\r\nd"), QStringLiteral("a\r\nb\r\nc\r\nd"), {"a", "b", "c", "d"}},
        {QStringLiteral("x\r\ny\r\n"), QStringLiteral("x\r\ny\r\n"), {"x", "y", ""}},
        {QStringLiteral("\n\n"), QStringLiteral("\r\n\r\n"), {"", "", ""}},
        {QStringLiteral("one"), QStringLiteral("one"), {"one"}},
        // Line ends that are all CR LF but one, at either end of the text or beside a pair.
        {QStringLiteral("\nx\r\ny"), QStringLiteral("\r\nx\r\ny"), {"", "x", "y"}},
        {QStringLiteral("x\r\ny\r"), QStringLiteral("x\r\ny\r\n"), {"x", "y", ""}},
        {QStringLiteral("x\r\r\ny"), QStringLiteral("x\r\n\r\ny"), {"x", "", "y"}},
        {QStringLiteral("x\r\n\ny"), QStringLiteral("x\r\n\r\ny"), {"x", "", "y"}},
        // The same inside longer texts, where the check takes several units at a time.
        {QStringLiteral("abcdefghij\nklmnopqrst\r\nuvw"),
         QStringLiteral("abcdefghij\r\nklmnopqrst\r\nuvw"),
         {"abcdefghij", "klmnopqrst", "uvw"}},
        {QStringLiteral("abcdefghijklmnop\rqrstuvwxyz\r\n"),
         QStringLiteral("abcdefghijklmnop\r\nqrstuvwxyz\r\n"),
         {"abcdefghijklmnop", "qrstuvwxyz", ""}},
        {QStringLiteral("甲\t乙\r\n\r\n𝄞丙"),
         QStringLiteral("甲\t乙\r\n\r\n𝄞丙"),
         {QStringLiteral("甲\t乙"), "", QStringLiteral("𝄞丙")}},
    };
    for (const Case& c : cases) {
        cDocument d;
        d.setSource(c.text);
        EXPECT_EQ(d.Source(), c.stored);
        // The lines alone (a media import) answer the same, and the recognition stays.
        cDocument kept;
        kept.setSource(c.text);
        const int32_t type = kept.FileType();
        kept.KeepLinesOnly();
        EXPECT_EQ(kept.FileType(), type);
        for (cDocument* doc : {&d, &kept}) {
            ASSERT_EQ(doc->LineCount(), c.lines.size()) << c.text.toStdString();
            for (int i = 0; i < c.lines.size(); ++i) EXPECT_EQ(doc->LineItem(i), c.lines[i]);
            EXPECT_TRUE(doc->LineItem(-1).isEmpty());
            EXPECT_TRUE(doc->LineItem(doc->LineCount()).isEmpty());
        }
    }
}

TEST(WebDocument, KeptLinesReadIntoOneTextAreTheLinesAndLeaveItsCopiesAlone) {
    // Every length of UTF-8 sequence, a byte-order mark and a replacement character inside a
    // line, empty lines, and lines longer and shorter than the last; and on their own, an
    // unpaired surrogate and a byte-order mark at the start of a line (which kept lines do not
    // keep).
    const QStringList lines = {QStringLiteral("体育时报\t专家\t3-1-0"),
                               QString(),
                               QStringLiteral("a"),
                               QStringLiteral("é𝄞丙\uFEFFx\uFFFDyñ"),
                               QStringLiteral("某报7=3 1 0 31 30 10 310 3 1 0 31 30 10 310"),
                               QStringLiteral("末")};
    const QStringList odd = {QStringLiteral("é") + QChar(0xD800) + u'y', QStringLiteral("ab"),
                             QStringLiteral("\uFEFF开头")};
    for (const bool surrogate : {false, true}) {
        const QStringList& text = surrogate ? odd : lines;
        cDocument d;
        d.setSource(text.join(QStringLiteral("\r\n")));
        cDocument plain;
        plain.setSource(text.join(QStringLiteral("\r\n")));
        d.KeepLinesOnly();
        ASSERT_EQ(d.LineCount(), text.size());
        QString line;
        QStringList copies;
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < text.size(); ++i) {
                d.LineItemTo(i, line);
                EXPECT_EQ(line, d.LineItem(i)) << i;
                if (!surrogate) EXPECT_EQ(line, plain.LineItem(i)) << i;
                if (round == 1) copies << line;  // kept while the same text is read into again
            }
        for (int i = 0; i < text.size(); ++i) EXPECT_EQ(copies[i], d.LineItem(i)) << i;
        d.LineItemTo(-1, line);
        EXPECT_TRUE(line.isEmpty());
        d.LineItemTo(int32_t(text.size()), line);
        EXPECT_TRUE(line.isEmpty());
        // A document that kept its text reads its lines the same way.
        for (int i = 0; i < text.size(); ++i) {
            plain.LineItemTo(i, line);
            EXPECT_EQ(line, plain.LineItem(i)) << i;
        }
    }
}

TEST(WebDocument, LargeTextKeptABlockAtATimeReadsTheSame) {
    // About 7 million UTF-16 units in lines of 47: five letters, twenty characters outside
    // the basic plane (two units each) and CR LF, so that places a few million units apart
    // fall inside such characters. Then Chinese, an empty line and a last line without an end.
    const QString line = QStringLiteral("abcde") + QStringLiteral("𝄞").repeated(20) + QStringLiteral("\r\n");
    ASSERT_EQ(line.size(), 47);
    QString text = line.repeated(150000);
    text += QStringLiteral("体育时报\t专家\r\n\r\n末行");
    cDocument plain, kept;
    plain.setSource(text);
    kept.setSource(text);
    int turns = 0;
    kept.KeepLinesOnly([&turns] { ++turns; });
    EXPECT_GE(turns, 2);
    ASSERT_EQ(kept.LineCount(), plain.LineCount());
    int differences = 0;
    for (int32_t i = 0; i < plain.LineCount() && differences < 5; ++i)
        if (kept.LineItem(i) != plain.LineItem(i)) {
            ADD_FAILURE() << "line " << i;
            ++differences;
        }
    EXPECT_EQ(kept.LineItem(plain.LineCount() - 1), QStringLiteral("末行"));
    // Both readings against the lines the text was made of, so a fault they share shows too.
    const QString body = line.chopped(2);
    const QStringList tail = {QStringLiteral("体育时报\t专家"), QString(), QStringLiteral("末行")};
    for (cDocument* doc : {&plain, &kept}) {
        ASSERT_EQ(doc->LineCount(), 150000 + tail.size());
        int wrong = 0;
        for (int32_t i = 0; i < 150000 && wrong < 5; ++i)
            if (doc->LineItem(i) != body) {
                ADD_FAILURE() << (doc == &kept ? "kept" : "plain") << " line " << i;
                ++wrong;
            }
        for (int k = 0; k < tail.size(); ++k) EXPECT_EQ(doc->LineItem(150000 + k), tail[k]) << k;
    }
}

TEST(WebDocument, EmptyTextHasNoListsAndNoRecognition) {
    TaskTableScope tasks({task(100, "综合", "")});
    cDocument d;
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(d.FileType(), -1);
        EXPECT_EQ(d.MediaIndex(), -1);
        EXPECT_EQ(d.MediaType(), 0);
        EXPECT_TRUE(d.MediaName().isEmpty());
        EXPECT_TRUE(d.Title().isEmpty());
        EXPECT_EQ(d.Issue(), -1);
        EXPECT_EQ(d.LineCount(), 0);
        EXPECT_EQ(d.RowsCount(), 0);
        EXPECT_EQ(d.HrefCount(), 0);
        EXPECT_EQ(d.EmailCount(), 0);
        EXPECT_EQ(d.TotoMatchCount(), 0);
        EXPECT_EQ(d.Toto1x2Count(), 0);
        EXPECT_EQ(d.RowItem(0), nullptr);
        EXPECT_EQ(d.HrefItem(0), nullptr);
        d.setSource(QString());
    }
}

TEST(WebDocument, RecognisesTasksOnlyInHtmlLikeText) {
    TaskTableScope tasks(
        {task(0, "", ""), task(604, "甲", "PK赛"), task(605, "乙", "PK"), task(100, "综合", "\\|\\|\\|")});
    struct Case {
        QString text;
        int32_t type, index, code;
        QString name;
    };
    const QList<Case> cases = {
        // plain text is never matched against the tasks
        {QStringLiteral("猜猜猜PK赛 no tags here"), 0, -1, 0, QString()},
        // two tasks match: the lower index wins
        {QStringLiteral("<body>PK赛</body>"), 1, 1, 604, QStringLiteral("甲")},
        {QStringLiteral("<td class=x>PK</td>"), 1, 2, 605, QStringLiteral("乙")},
        // the combined data of the data service is no HTML but is matched
        {QStringLiteral("2009069|||3-1-0"), 1, 3, 100, QStringLiteral("综合")},
        // HTML that no task recognises
        {QStringLiteral("<BODY bgcolor=white>nothing</BODY>"), 1, -1, 0, QString()},
    };
    for (const Case& c : cases) {
        cDocument d;
        d.setSource(c.text);
        EXPECT_EQ(d.FileType(), c.type) << c.text.toStdString();
        EXPECT_EQ(d.MediaIndex(), c.index) << c.text.toStdString();
        EXPECT_EQ(d.MediaType(), c.code);
        EXPECT_EQ(d.MediaName(), c.name);
        EXPECT_EQ(d.Title(), c.name.isEmpty() ? QString() : c.name + QStringLiteral("标题"));
    }
}

TEST(WebDocument, ReadsThePageIssue) {
    TaskTableScope tasks({task(605, "擂台", "擂台", "擂台(\\w+)期")});
    struct Case {
        QString group;
        int32_t issue;
    };
    const QList<Case> cases = {{"09069", 2009069}, {"2009069", 2009069}, {"0", 0}, {"abc", -1}};
    for (const Case& c : cases) {
        cDocument d;
        d.setSource(QStringLiteral("<body>擂台") + c.group + QStringLiteral("期</body>"));
        EXPECT_EQ(d.MediaIndex(), 0);
        EXPECT_EQ(d.Issue(), c.issue) << c.group.toStdString();
    }
    // a recognised page without an issue pattern keeps -1
    TaskTableScope noIssue({task(605, "擂台", "擂台")});
    cDocument d;
    d.setSource(QStringLiteral("<body>擂台09069期</body>"));
    EXPECT_EQ(d.MediaIndex(), 0);
    EXPECT_EQ(d.Issue(), -1);
}

TEST(WebDocument, RecognitionIsKeptUntilTheTextChanges) {
    TaskTableScope tasks({task(604, "甲", "PK赛")});
    cDocument d;
    d.setSource(QStringLiteral("<td>PK赛</td>"));
    EXPECT_EQ(d.MediaIndex(), 0);
    model::TaskDefs[0].pRecognize = QStringLiteral("other");
    EXPECT_EQ(d.MediaIndex(), 0);  // kept
    d.setTaskCode(604);
    d.setQihao(2009069);
    d.setMediaClass(QStringLiteral("类"));
    EXPECT_EQ(d.MediaIndex(), 0);  // these values drop nothing
    d.setSource(QStringLiteral("<td>PK赛</td>"));
    EXPECT_EQ(d.MediaIndex(), -1);  // recognised again against the changed task
    EXPECT_EQ(d.TaskCode(), 604);
    EXPECT_EQ(d.Qihao(), 2009069);
}

TEST(WebDocument, BadTaskPatternReachesTheCaller) {
    TaskTableScope tasks({task(604, "甲", "(unclosed")});
    cDocument d;
    d.setSource(QStringLiteral("<body>x</body>"));
    EXPECT_THROW(d.FileType(), vb::Error);
}

TEST(WebDocument, ReadsFilesWithTheSuperMediaMarker) {
    QTemporaryDir dir;
    const QString base = dir.path() + QStringLiteral("/");
    struct Case {
        const char* name;
        QString content;
        QStringList lines;
    };
    const QList<Case> cases = {
        {"marked.txt", QStringLiteral("{超级媒体过滤}a;b"), {"a", "b"}},
        {"marker_only.txt", QStringLiteral("{超级媒体过滤}"), {QStringLiteral("{超级媒体过滤}")}},
        {"crlf.txt", QStringLiteral("甲\r\n乙"), {QStringLiteral("甲"), QStringLiteral("乙")}},
        {"lf.txt", QStringLiteral("甲\n乙\n"), {QStringLiteral("甲"), QStringLiteral("乙"), ""}},
    };
    for (const Case& c : cases) {
        const QString path = base + c.name;
        ASSERT_TRUE(text::writeTextAtomic(path, c.content));
        cDocument d;
        d.setFilename(path);
        EXPECT_EQ(d.Filename(), path);
        ASSERT_EQ(d.LineCount(), c.lines.size()) << c.name;
        for (int i = 0; i < c.lines.size(); ++i) EXPECT_EQ(d.LineItem(i), c.lines[i]);
    }
    // the name matches the file whatever its case
    ASSERT_TRUE(text::writeTextAtomic(base + QStringLiteral("Upper.TXT"), QStringLiteral("大写")));
    cDocument d;
    d.setFilename(base + QStringLiteral("upper.txt"));
    EXPECT_EQ(d.Source(), QStringLiteral("大写"));
}

TEST(WebDocument, MissingFileLeavesTheDocumentAsItWas) {
    cDocument d;
    d.setSource(QStringLiteral("keep\r\nme"));
    EXPECT_EQ(d.LineCount(), 2);
    d.setFilename(QDir::tempPath() + QStringLiteral("/no_such_quarnelby_file.txt"));
    EXPECT_TRUE(d.Filename().isEmpty());
    EXPECT_EQ(d.Source(), QStringLiteral("keep\r\nme"));
    EXPECT_EQ(d.LineCount(), 2);
}

TEST(WebDocument, CutsTableRowsAtEveryRowEnd) {
    cDocument d;
    d.setSource(
        QStringLiteral("<table><tr class=a><td>1</td><td>2</td></TR>"
                       "<tr><td>x</td></tr>\r\n"
                       "</tr>"  // no opening tag since the last row end
                       "<TR><tr id=b><td>last\r\n</td></tr></table>"));
    ASSERT_EQ(d.RowsCount(), 4);
    EXPECT_EQ(d.RowItem(0)->RowStr(), QStringLiteral("<td>1</td><td>2</td>"));
    EXPECT_EQ(d.RowItem(0)->CellCount(), 2);
    EXPECT_EQ(d.RowItem(1)->RowText(QStringLiteral("|")), QStringLiteral("x"));
    EXPECT_TRUE(d.RowItem(2)->RowStr().isEmpty());
    EXPECT_EQ(d.RowItem(2)->CellCount(), 0);
    // the text after the last opening tag; its CR LF kept
    EXPECT_EQ(d.RowItem(3)->RowStr(), QStringLiteral("<td>last\r\n</td>"));
    EXPECT_EQ(d.RowItem(3)->RowText(QStringLiteral("|")), QStringLiteral("last"));
    EXPECT_EQ(d.RowItem(4), nullptr);
    EXPECT_EQ(d.RowItem(-1), nullptr);
}

TEST(WebDocument, ListsAreBuiltOnceAndRebuiltForANewText) {
    cDocument d;
    d.setSource(QStringLiteral("<tr><td>a</td></tr><tr><td>b</td></tr>"));
    ASSERT_EQ(d.RowsCount(), 2);
    const auto first = d.RowItem(0);
    EXPECT_EQ(d.RowsCount(), 2);
    EXPECT_EQ(d.RowItem(0), first);  // the same object: not parsed again
    d.setSource(QStringLiteral("<tr><td>c</td></tr>"));
    ASSERT_EQ(d.RowsCount(), 1);
    EXPECT_NE(d.RowItem(0), first);
    EXPECT_EQ(d.RowItem(0)->RowText(QString()), QStringLiteral("c"));
    // a taken item outlives the document's list
    EXPECT_EQ(first->RowText(QString()), QStringLiteral("a"));
}

TEST(WebDocument, FindsLinksAcrossLineBreaks) {
    cDocument d;
    d.setSource(
        QStringLiteral("<p><a href=\"/one.html\">One</a> and <A\r\nhref='two.html'><b>Two</b></A>"
                       "<a name=x>no target</a></p>"));
    ASSERT_EQ(d.HrefCount(), 3);
    EXPECT_EQ(d.HrefItem(0)->Link(), QStringLiteral("/one.html"));
    EXPECT_EQ(d.HrefItem(1)->Link(), QStringLiteral("two.html"));
    EXPECT_EQ(d.HrefItem(1)->Text(), QStringLiteral("Two"));
    EXPECT_TRUE(d.HrefItem(2)->Link().isEmpty());
    EXPECT_EQ(d.HrefItem(2)->Text(), QStringLiteral("no target"));
    EXPECT_EQ(d.HrefItem(3), nullptr);
}

TEST(WebDocument, ReadsOddsComparisonPages) {
    cDocument d;
    d.setSource(QStringLiteral(
        "oddsOverview/ignored-before/ev Winner"
        "<a href=\"/oddsOverview/Home1-Away1/ev\">1</a><a href=\"/oddsOverview/Home2-Away2/ev\">2</a>"
        "<table>"
        "<tr><td>1</td><td>A</td><td>B</td><td>(1.85)</td><td>(3.20)</td><td>(4.10)</td></tr>"
        "<tr><td>2</td><td>A</td><td>B</td><td>(1.85)</td><td>(3.20)</td><td>x</td></tr>"
        "<tr><td>3</td><td>A</td><td>B</td><td>(1.85)</td><td>(3.20)(2.00)</td><td>(4.10)</td></tr>"
        "<tr><td>A</td><td>B</td><td>(2.05)</td><td>(3.10)</td><td>(3.30)</td></tr>"
        "<tr><td>4</td><td>A</td><td>B</td><td>(12.50)</td><td>(3.5)</td><td>(6.00)</td><td>(7.00)</td></tr>"
        "</table>"));
    ASSERT_EQ(d.TotoMatchCount(), 2);
    EXPECT_EQ(d.TotoMatchItem(0), QStringLiteral("Home1-Away1"));
    EXPECT_EQ(d.TotoMatchItem(1), QStringLiteral("Home2-Away2"));
    EXPECT_TRUE(d.TotoMatchItem(2).isEmpty());
    // rows with 2 or 4 odds, and the 5-cell row, give nothing; "(3.5)" is no odds value
    ASSERT_EQ(d.Toto1x2Count(), 2);
    EXPECT_EQ(d.Toto1x2Item(0), QStringLiteral("1.85-3.20-4.10"));
    EXPECT_EQ(d.Toto1x2Item(1), QStringLiteral("12.50-6.00-7.00"));

    cDocument noWinner;
    noWinner.setSource(QStringLiteral("oddsOverview/H-A/ev"));
    EXPECT_EQ(noWinner.TotoMatchCount(), 0);
}

TEST(WebDocument, FindsEmailAddresses) {
    cDocument d;
    d.setSource(
        QStringLiteral("write to first.last@mail.example.com or <b>x-y@host.cn</b>; not @nobody or a@b"));
    ASSERT_EQ(d.EmailCount(), 2);
    EXPECT_EQ(d.EmailItem(0), QStringLiteral("first.last@mail.example.com"));
    EXPECT_EQ(d.EmailItem(1), QStringLiteral("x-y@host.cn"));
    EXPECT_TRUE(d.EmailItem(2).isEmpty());
}

TEST(WebDocument, TextAfterTheLastMatch) {
    EXPECT_EQ(cDocument::GetRightRegExp(QStringLiteral("a<tr>b<TR x>c"), QStringLiteral("<TR.*?>")),
              QStringLiteral("c"));
    EXPECT_TRUE(cDocument::GetRightRegExp(QStringLiteral("abc"), QStringLiteral("<TR.*?>")).isEmpty());
    EXPECT_TRUE(cDocument::GetRightRegExp(QStringLiteral("abc<tr>"), QStringLiteral("<TR.*?>")).isEmpty());
}

}  // namespace test_document
