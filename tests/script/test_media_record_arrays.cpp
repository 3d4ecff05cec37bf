// The media record's members that take or give arrays, as a script sees the record "Media":
// MediaExchange reads a (0 To 1, pairs) table, Distribute adds into the caller's (result,
// match) table, GetStakes gives a (match, bet) table of outcome indexes.
#include <gtest/gtest.h>

#include <memory>

#include "formats/MediaTextParser.h"
#include "model/cQuarnelby.h"
#include "platform/script/ScriptHost.h"
#include "platform/vb/VbError.h"
#include "script/MediaDispatch.h"
#include "script/Pretreatment.h"

namespace test_media_record_arrays {

using model::cQuarnelby;

namespace {

// A pair table x(0 To 1, 0 To n-1) from "dest,src;dest,src;...".
QString pairTable(const QString& pairs) {
    // The second bound is the number of pairs less one, since Dim takes upper bounds. "0,1;1,0"
    // becomes Dim x(1, 1) : x(0, 0) = 0 : x(1, 0) = 1 : x(0, 1) = 1 : x(1, 1) = 0. Row 0 holds the
    // destination and row 1 the source. The numbers go into the code unchecked, so a case can pass
    // 14 or -1 on purpose.
    const QStringList list = pairs.split(QLatin1Char(';'));
    QString code = QStringLiteral("Dim x(1, %1)").arg(list.size() - 1);
    for (int p = 0; p < list.size(); ++p) {
        const QStringList two = list[p].split(QLatin1Char(','));
        // The first arg fills both %1 marks with the pair's index; the two-text arg then fills %2
        // and %3 in one pass.
        code += QStringLiteral(" : x(0, %1) = %2 : x(1, %1) = %3").arg(p).arg(two[0], two[1]);
    }
    return code;
}

// The cells of result row k of a distribution table d, joined by ",".
QString row(int k) {
    // What comes back is script code, not values: row(1) is d(1, 0) & "," & d(1, 1) and so on up
    // to d(1, 13). It has to be evaluated after the statements that fill d.
    QStringList cells;
    for (int i = 0; i < 14; ++i) cells << QStringLiteral("d(%1, %2)").arg(k).arg(i);
    return cells.join(QStringLiteral(" & \",\" & "));
}

}  // namespace

TEST(MediaRecordArrays, ScriptCallsOfMediaExchangeDistributeAndGetStakes) {
    // One expression joins the picks, the bet count and the number of matches with picks. After
    // swapping 3 and 31 it gives 31-3-?... with 1 * 2 = 2 bets over 2 matches, so a stale count
    // shows up as well as a wrong mask.
    const QString state = QStringLiteral(R"(Media.GetString(0) & "|" & Media.Amount & "|" & Media.Games)");
    struct Case {
        const char* what;
        const char* items;  // "" for a media without items
        QString code;       // statements run first
        QString expr;       // the value looked at
        QString want;       // its text, or the error number
        // 0 expects success. 9 is the script's subscript error and 13 its type mismatch; for those
        // rows nothing is evaluated, so expr and want stay empty.
        long error;
    };
    // The Distribute numbers follow from the bet count. 31-310 and twelve single picks make 2 * 3
    // = 6 bets: match 1 gives 3 to "3" and 3 to "1", match 2 gives 2 to each outcome, and a single
    // pick gets all 6. Running it twice on a cell holding 1.5 gives 1.5 + 3 + 3 = 7.5. In the big
    // GetStakes case, 3^9 * 2^5 = 629,856 bets of 14 cells are 8,817,984 cells, above 8 Mi =
    // 8,388,608. Bet 629,854 differs from the last one at match 14 only, which runs fastest.
    const std::vector<Case> cases = {
        // MediaExchange
        {"exchange swaps matches 1 and 2, the others lose their picks", "3-31-0-1-3-1-0-3-1-0-3-1-0-3",
         pairTable("0,1;1,0") + QStringLiteral(" : Media.MediaExchange x"), state,
         QStringLiteral("31-3-?-?-?-?-?-?-?-?-?-?-?-?|2|2"), 0},
        {"a later pair with the same destination wins", "3-31-0-1-3-1-0-3-1-0-3-1-0-3",
         pairTable("0,1;0,2") + QStringLiteral(" : Media.MediaExchange x"), state,
         QStringLiteral("0-?-?-?-?-?-?-?-?-?-?-?-?-?|1|1"), 0},
        {"the pairs may stand at any second index", "3-31-0-1-3-1-0-3-1-0-3-1-0-3",
         QStringLiteral("Dim x(1, 5) : x(0, 5) = 13 : x(1, 5) = 1 : Media.MediaExchange x"), state,
         QStringLiteral("3-?-?-?-?-?-?-?-?-?-?-?-?-31|2|2"), 0},
        {"a destination outside 0-13 fails and changes nothing", "3-31-0-1-3-1-0-3-1-0-3-1-0-3",
         pairTable("0,1;14,0") + QStringLiteral(" : Media.MediaExchange x"), QString(), QString(), 9},
        {"a source outside 0-13 fails", "3-31-0-1-3-1-0-3-1-0-3-1-0-3",
         pairTable("0,-1") + QStringLiteral(" : Media.MediaExchange x"), QString(), QString(), 9},
        {"a media without items fails", "", pairTable("0,1") + QStringLiteral(" : Media.MediaExchange x"),
         QString(), QString(), 9},
        {"a one-index array fails", "3-31-0-1-3-1-0-3-1-0-3-1-0-3",
         QStringLiteral("Media.MediaExchange Array(0, 1)"), QString(), QString(), 9},
        {"a table without row 1 fails", "3-31-0-1-3-1-0-3-1-0-3-1-0-3",
         QStringLiteral("Dim x(0, 1) : Media.MediaExchange x"), QString(), QString(), 9},
        {"a value that is no array fails", "3-31-0-1-3-1-0-3-1-0-3-1-0-3",
         QStringLiteral("Media.MediaExchange 5"), QString(), QString(), 13},
        // Distribute
        {"distribute a double, a triple and single results", "31-310-3-1-0-3-1-0-3-1-0-3-1-0",
         QStringLiteral("Dim d(2, 13) : n = Media.Distribute(d)"),
         QStringLiteral("n & \"|\" & ") + row(0) + QStringLiteral(" & \"|\" & ") + row(1) +
             QStringLiteral(" & \"|\" & ") + row(2),
         QStringLiteral(
             "6|3,2,6,0,0,6,0,0,6,0,0,6,0,0|3,2,0,6,0,0,6,0,0,6,0,0,6,0|0,2,0,0,6,0,0,6,0,0,6,0,0,6"),
         0},
        {"distribute adds into what the table holds", "31-310-3-1-0-3-1-0-3-1-0-3-1-0",
         QStringLiteral("Dim d(2, 13) : d(0, 0) = 1.5 : Media.Distribute d : Media.Distribute d"),
         QStringLiteral("d(0, 0) & \"|\" & d(0, 2) & \"|\" & TypeName(d(0, 2)) & \"|\" & IsEmpty(d(2, 0))"),
         QStringLiteral("7.5|12|Single|False"), 0},
        {"a media without bets adds nothing", "", QStringLiteral("Dim d(2, 13) : n = Media.Distribute(d)"),
         QStringLiteral("n & \"|\" & IsEmpty(d(0, 0))"), QStringLiteral("0|True"), 0},
        {"a table short of match 14 fails and is left alone", "31-310-3-1-0-3-1-0-3-1-0-3-1-0",
         QStringLiteral("Dim d(2, 12) : On Error Resume Next : n = Media.Distribute(d) : e = Err.Number"),
         QStringLiteral("e & \"|\" & IsEmpty(d(0, 0))"), QStringLiteral("9|True"), 0},
        {"a value that is no array fails", "31-310-3-1-0-3-1-0-3-1-0-3-1-0",
         QStringLiteral("n = Media.Distribute(5)"), QString(), QString(), 13},
        // GetStakes
        {"31 at match 1: two bets, outcome 0 then 1", "31-3-1-0-3-1-0-3-1-0-3-1-0-3",
         QStringLiteral("s = Media.GetStakes()"),
         QStringLiteral(
             "LBound(s, 1) & UBound(s, 1) & \"|\" & LBound(s, 2) & UBound(s, 2) & \"|\" & s(0, 0) & "
             "s(0, 1) & \"|\" & s(1, 0) & s(1, 1) & s(13, 0) & \"|\" & TypeName(s(0, 0))"),
         QStringLiteral("013|01|01|000|Long"), 0},
        {"the last match runs fastest, an open match gives 3", "?-3-1-0-3-1-0-3-1-0-3-1-31-10",
         QStringLiteral("s = Media.GetStakes"),
         QStringLiteral("s(12, 0) & s(13, 0) & \",\" & s(12, 1) & s(13, 1) & \",\" & s(12, 2) & s(13, 2) & "
                        "\",\" & s(12, 3) & s(13, 3) & \"|\" & s(0, 3) & \"|\" & UBound(s, 2)"),
         QStringLiteral("01,02,11,12|3|3"), 0},
        {"a media without items: matches 0-13 by no bet", "", QStringLiteral("s = Media.GetStakes()"),
         QStringLiteral("LBound(s, 1) & \",\" & UBound(s, 1) & \"|\" & LBound(s, 2) & \",\" & UBound(s, 2)"),
         QStringLiteral("0,13|-1,-1"), 0},
        {"629,856 bets, more than 8 Mi cells: the whole table",
         "310-310-310-310-310-310-310-310-310-31-31-31-31-31", QStringLiteral("s = Media.GetStakes()"),
         QStringLiteral("UBound(s, 2) & \"|\" & s(0, 629855) & s(13, 629855) & s(13, 629854) & s(8, 629854)"),
         QStringLiteral("629855|2102"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto media = std::make_shared<cQuarnelby>();
        // For a case without items Init is not called at all, so the record stays as it was
        // constructed.
        if (*c.items) media->Init(QStringLiteral("名"), QStringLiteral("人"), QString::fromUtf8(c.items));
        // The script works on the same record through the shared pointer, so the state to compare
        // with must be copied before the script runs.
        const cQuarnelby before = *media;
        // A new host for each case keeps variables such as x, d, n and s from reaching the next
        // one.
        script::ScriptHost host;
        host.AddObject(QStringLiteral("Media"), std::make_shared<mediascript::MediaDispatch>(media), true);
        long error = 0;
        QString got;
        // Statements and expression share one try, so an error from either ends up in error. got
        // then stays empty, which is what the failing rows want.
        try {
            host.ExecuteStatement(c.code);
            got = host.Eval(c.expr).toString();
        } catch (const vb::Error& e) {
            error = e.number;
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(got, c.want);
        // Only rows whose error reaches this code are compared here. The row that traps its error
        // with On Error Resume Next has error 0 and looks at its own table cell instead.
        if (c.error != 0) {
            EXPECT_EQ(media->masks(), before.masks());
            EXPECT_EQ(media->Amount(), before.Amount());
        }
    }
}

// A pretreatment script builds its media with the array members: the line becomes a media.
TEST(MediaRecordArrays, PretreatmentScriptUsesTheArrayMembers) {
    auto host = std::make_shared<script::ScriptHost>();
    // Declared before p because the callback holds it by reference: locals are destroyed in
    // reverse order, so the list is still there while p goes.
    QStringList messages;
    // The Init text has one double, so there are two bets: UBound(s, 2) is 1, and d(1, 1), the
    // bets with "1" at match 2, is 1 as well. That is where the 11 after the name comes from. The
    // loop pairs destination i with source 13 - i, which reverses the matches, so the 31 of match
    // 2 ends at match 13. Name is set last and must survive the exchange before it.
    auto p = std::make_shared<mediascript::Pretreatment>(
        QStringLiteral("If Media.Source = \"换\" Then\r\n"
                       "    Media.Init \"换位\", \"某人\", \"3-31-0-1-3-1-0-3-1-0-3-1-0-3\"\r\n"
                       "    s = Media.GetStakes()\r\n"
                       "    Dim d(2, 13)\r\n"
                       "    Media.Distribute d\r\n"
                       "    Dim x(1, 13)\r\n"
                       "    For i = 0 To 13\r\n"
                       "        x(0, i) = i : x(1, i) = 13 - i\r\n"
                       "    Next\r\n"
                       "    Media.MediaExchange x\r\n"
                       "    Media.Name = Media.Name & UBound(s, 2) & d(1, 1)\r\n"
                       "End If"),
        QTime(9, 0, 0), host, [&messages](const QString& m) { messages << m; });
    // An assertion, so that a script that does not prepare ends the test before it is installed.
    ASSERT_TRUE(p->Prepare());
    // The setting is not tied to an object of this test. It is taken back right after the one
    // parse, before the checks, so that later parsing in the same process does not run this
    // script.
    formats::SetMediaPretreatment(p);
    const cQuarnelby m = formats::ParseMediaText(QStringLiteral("换"));
    formats::SetMediaPretreatment(nullptr);
    // Whatever the script reported is printed on failure, which shows why the name or the picks
    // below are wrong.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(m.Name(), QStringLiteral("换位11"));
    EXPECT_EQ(m.Combo(), QStringLiteral("3-0-1-3-0-1-3-0-1-3-1-0-31-3"));
}

}  // namespace test_media_record_arrays
