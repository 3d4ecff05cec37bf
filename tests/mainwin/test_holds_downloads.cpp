// Downloads and channel pages that write issue records arrive like clipboard text: while
// another run holds the current issue or the issue list, nothing of theirs reaches the record
// or the issue's files, the status line names the run they wait for, and when the hold ends
// they are written, in the order they came.
#include <QFile>
#include <QFileInfo>

#include "HoldsHarness.h"
#include "formats/IssueFiles.h"
#include "model/IssueRecord.h"
#include "web/DrawResultPages.h"
#include "web/IssueDataPages.h"
#include "web/cDocument.h"

namespace test_holds_downloads {

// 42 odds cells "<td>v</td>", `first` then +0.01 each.
QString oddsCells(double first) {
    QString s;
    // The divisor 100.0 keeps the step fractional; an integer 100 would give 0 for each i below
    // 100. oddsCells(1.51) therefore runs from 1.51 to 1.92, and the first cell is the number the
    // tests look for at Odds(0, 0).
    for (int i = 0; i < 42; ++i) s += QStringLiteral("<td>%1</td>").arg(first + i / 100.0, 0, 'f', 2);
    return s;
}

QString fixtureXml(const QString& odds) {
    QString s = QStringLiteral("<?xml version=\"1.0\"?><matches>\n");
    for (int m = 0; m < 14; ++m)
        s += QStringLiteral("<m hometeam=\"主%1\" guestteam=\"客%1\" simplegbname=\"东联\" plurl=\"o.php?o=%2\"/>\n")
                 .arg(m)
                 .arg(odds);
    return s + QStringLiteral("</matches>");
}

// Two header lines come first, then three blocks of fourteen lines in match order: teams, odds,
// percentages. Adding 10 to m keeps the odds at two decimals, 1.10 up to 1.23, and 45.5, 30.0 and
// 24.5 add up to 100.
QString makerFile() {
    QString text = QStringLiteral("竞猜：东陆联赛第9轮\r\n截止：2026-01-10\r\n");
    for (int m = 0; m < 14; ++m) text += QStringLiteral("甲%1-乙%1\r\n").arg(m);
    for (int m = 0; m < 14; ++m) text += QStringLiteral("1.%1 3.40 4.20\r\n").arg(10 + m);
    for (int m = 0; m < 14; ++m) text += QStringLiteral("45.5 30.0 24.5\r\n");
    return text;
}

QString fileText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().toHex()) : QStringLiteral("<none>");
}

class HoldsDownloadsTest : public HoldsHarness {
protected:
    // Everything the writers can change: the current issue's record and its four files.
    QString written() {
        // The snapshot covers row 0 of each table, so a write that changed other rows alone would
        // not show in the record part. With no record the string holds just the file parts. The
        // bars keep neighbouring fields from running into each other.
        const int32_t issue = model::CurrentIssue();
        const model::IssueRecord* r = model::RecordAt(model::CurrentIssueIndex());
        QString s;
        if (r) {
            for (int m = 0; m <= r->Odds.UBound(); ++m) s += QString::number(r->Odds(0, m)) + ',';
            s += '|';
            for (int m = 0; m <= r->Votes.UBound(); ++m) s += QString::number(r->Votes(0, m)) + ',';
            s += '|';
            for (int m = 0; m <= r->Teams.UBound(); ++m) s += r->Teams(0, m) + ',';
            s += '|' + r->Title + '|';
            for (int32_t v : r->Results) s += QString::number(v);
            s += '|';
            for (int32_t v : r->Prizes) s += QString::number(v) + ',';
        }
        for (const QString& f : {formats::IssueOddsFile(issue), formats::IssueVoteFile(issue),
                                 formats::IssueGameFile(issue), formats::IssueResultFile(issue)})
            s += '|' + fileText(f);
        return s;
    }
    web::cDocument page(const QString& text) {
        web::cDocument d;
        d.setSource(text);
        d.setQihao(model::CurrentIssue());
        return d;
    }
};

TEST_F(HoldsDownloadsTest, IssueDataWaitsForTheHoldOnTheIssueAndIsWrittenWhenItEnds) {
    struct Writer {
        const char* name;
        std::function<void(frmMain&)> deliver;
        std::function<bool()> arrived;  // the writer's data is in the record
    };
    // -1.0 stands for no record or a table not sized for fourteen matches. It is far from 1.51 and
    // 1.77, so a missing table can't pass for arrived data.
    auto odds0 = [] {
        const model::IssueRecord* r = model::RecordAt(model::CurrentIssueIndex());
        return r && r->Odds.UBound() == 13 ? double(r->Odds(0, 0)) : -1.0;
    };
    // Each row pairs a delivery with a check for a value that delivery alone brings. The two odds
    // writers fill the same field, so their first odds differ: 1.51 for the page, 1.77 for the
    // XML. The lambdas capture odds0 by reference and must not outlive this test body.
    const std::vector<Writer> writers = {
        {"odds page",
         [&](frmMain& m) {
             web::cDocument d = page(oddsCells(1.51));
             web::ApplyOkoooOddsPage(d, &m);
         },
         [&] { return qAbs(odds0() - 1.51) < 1e-4; }},
        {"vote table",
         [](frmMain& m) {
             model::SingleTable votes;
             votes.dim(14);
             // One statement fills the three rows for match i; the shares 0.61, 0.2 and 0.19 add
             // up to 1.
             for (int i = 0; i < 14; ++i) votes(0, i) = 0.61f, votes(1, i) = 0.2f, votes(2, i) = 0.19f;
             web::PublishIssueTable(model::CurrentIssue(), web::IssueTableField::Votes, votes,
                                    QStringLiteral("投注人气比例数据采集完毕。"), &m);
         },
         [] {
             const model::IssueRecord* r = model::RecordAt(model::CurrentIssueIndex());
             return r && r->Votes.UBound() == 13 && qAbs(r->Votes(0, 5) - 0.61f) < 1e-4;
         }},
        {"fixture xml",
         [](frmMain& m) { web::ApplyFixtureOddsXml(fixtureXml(QStringLiteral("1.77,3.10,4.00")), 0, &m); },
         [&] { return qAbs(odds0() - 1.77) < 1e-4; }},
        {"draw results",
         [](frmMain& m) {
             // Fourteen results, one per match, and eight figures. The 3 is third in the list
             // handed over but is expected at Prizes[1], so the record's order is not the order of
             // this argument.
             web::ApplyDrawResults(model::CurrentIssue(), QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-3-1"),
                                   {29139765, 13579911, 3, 329579, 295, 17909, 1232, 13437}, &m);
         },
         [] {
             const model::IssueRecord* r = model::RecordAt(model::CurrentIssueIndex());
             return r && r->Prizes.size() == 8 && r->Prizes[1] == 3 && r->Results.size() == 14;
         }},
        {"data service file",
         [&](frmMain& m) {
             web::cDocument d = page(makerFile());
             web::ApplyMakerDataFile(d, &m, {});
         },
         [] {
             // The expected title is the first header line of makerFile() without its "竞猜："
             // prefix.
             const model::IssueRecord* r = model::RecordAt(model::CurrentIssueIndex());
             return r && r->Title == QStringLiteral("东陆联赛第9轮");
         }},
    };
    const QString holder = QStringLiteral("批量统计");
    // Two kinds of hold times five writers make ten rounds on one main window, so each round
    // starts from the files the earlier ones left.
    for (const kit::Shared held : {kit::Shared::CurrentIssue, kit::Shared::IssueTable}) {
        for (const Writer& w : writers) {
            const std::string what = std::string(w.name) + " with " + kit::SharedName(held).toStdString() + " held";
            // A record without the writer's data, so that its arrival shows.
            if (model::IssueRecord* r = model::RecordAt(model::CurrentIssueIndex())) {
                // The files are not reset, and in the second pass a writer may put back bytes that
                // are already there. The emptied record is then what lets the EXPECT_NE below see
                // a change.
                r->Odds.dim(-1);
                r->Votes.dim(-1);
                r->Title.clear();
                r->Prizes.clear();
                r->Results.clear();
            }
            ASSERT_FALSE(w.arrived()) << what;
            // Taken after the clearing and before the hold, so the later comparison measures the
            // delivery and nothing else.
            const QString before = written();
            auto hold = testing_support::HoldElsewhere(kit::Uses{held}, holder);
            w.deliver(*main);
            settle();
            EXPECT_EQ(written(), before) << what << ": written under the run";
            EXPECT_FALSE(w.arrived()) << what;
            EXPECT_TRUE(main->GetPanelText().contains(QStringLiteral("「") + holder + QStringLiteral("」")))
                << what << ": " << main->GetPanelText().toStdString();
            hold.reset();
            settle();
            EXPECT_TRUE(w.arrived()) << what << ": lost";
            EXPECT_NE(written(), before) << what;
        }
    }
}

// Two pages that waited are written in the order they came: the later odds stay.
TEST_F(HoldsDownloadsTest, WaitingIssueDataIsWrittenInArrivalOrder) {
    auto hold = testing_support::HoldElsewhere(kit::Uses{kit::Shared::CurrentIssue}, QStringLiteral("批量统计"));
    // Both deliveries fill Odds of the same issue, so the last one written decides the value: 1.77
    // if the order is kept, 1.51 if it is reversed.
    web::cDocument d = page(oddsCells(1.51));
    web::ApplyOkoooOddsPage(d, main.get());
    web::ApplyFixtureOddsXml(fixtureXml(QStringLiteral("1.77,3.10,4.00")), 0, main.get());
    hold.reset();
    settle();
    const model::IssueRecord* r = model::RecordAt(model::CurrentIssueIndex());
    ASSERT_TRUE(r && r->Odds.UBound() == 13);
    EXPECT_NEAR(r->Odds(0, 0), 1.77, 1e-4);
    model::SingleTable onFile;
    // The file is read back as well, since record and file could otherwise end with different
    // pages.
    ASSERT_EQ(formats::LoadOddsFile(model::CurrentIssue(), onFile, false), formats::IssueFileOk);
    EXPECT_NEAR(onFile(0, 0), 1.77, 1e-4);
}

// The main window closes while a page waits: the page is written then, not lost.
TEST_F(HoldsDownloadsTest, WaitingIssueDataIsWrittenWhenTheMainWindowCloses) {
    // The issue number is kept in a local because the checks run after the main window is gone.
    const int32_t issue = model::CurrentIssue();
    // With the old file removed, the one found at the end can only come from this test's page.
    QFile::remove(formats::IssueOddsFile(issue));
    auto hold = testing_support::HoldElsewhere(kit::Uses{kit::Shared::CurrentIssue}, QStringLiteral("批量统计"));
    web::cDocument d = page(oddsCells(1.51));
    web::ApplyOkoooOddsPage(d, main.get());
    ASSERT_FALSE(QFileInfo::exists(formats::IssueOddsFile(issue)));
    ws().setMediaListDirty(false);
    // The answer has to be queued before ExitProgram(), which may ask its question while it runs.
    dialogs->queueAnswer(ui::kYes);
    main->ExitProgram();
    // The window goes first and the hold second, so the page can't rely on a living window when
    // the hold ends. The result is read from the file, which outlasts both.
    main.reset();
    hold.reset();
    model::SingleTable onFile;
    ASSERT_EQ(formats::LoadOddsFile(issue, onFile, false), formats::IssueFileOk);
    EXPECT_NEAR(onFile(0, 0), 1.51, 1e-4);
}

}  // namespace test_holds_downloads
