// The odds, vote and fixture texts read from the operator's and the portals' answers: the
// vote-share answer, the number tables of the two smaller games, the odds-comparison page's
// match names and 1x2 odds.
#include <QStringList>
#include <cmath>

#include "FuzzSupport.h"
#include "model/IssueRecord.h"
#include "platform/vb/VbError.h"
#include "web/GamePageTables.h"
#include "web/VoteJson.h"
#include "web/cDocument.h"

namespace {

// Passes one decoded text to every reader, since each must cope with an answer meant for another.
// A reader may refuse by returning an empty result, but a result that is not empty must have its
// full shape, which this helper tests for the game tables by row count and by the width of each
// row. Goals odds are also carried one step further, into probabilities. The page and match
// readers are held to agreement between the count or kind they return and the data they fill in.
void checkGameTable(const web::GameTable& t, int32_t columns, size_t rows, const char* what) {
    if (t.isEmpty()) return;
    fuzzing::check(t.columns == columns && t.rows.size() == rows, what);
    for (const auto& r : t.rows) fuzzing::check(r.size() == static_cast<size_t>(columns), what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::init();
    const QString text = fuzzing::text(fuzzing::bytes(data, size));

    // The downloaded answer: a key outside 1..3 is a subscript error the vote channel shows.
    try {
        const model::SingleTable pop = web::ParseVoteJson(text);
        fuzzing::check(pop.isEmpty() || pop.Matches() == 14, "popularity table without 14 matches");
    } catch (const vb::Error& e) {
        // Number 9 is VB's subscript out of range; a vb::Error with another number fails the run.
        fuzzing::check(e.number == 9, "the vote answer raised another error than subscript out of range");
    }
    // The same text pasted never raises.
    const model::SingleTable pasted = web::ParsePopularityText(text);
    // This call's result is checked outside the try block, so an error raised by the pasted reader
    // is not caught and ends the run.
    fuzzing::check(pasted.isEmpty() || pasted.Matches() == 14, "pasted popularity without 14 matches");

    const int32_t kind = web::DetectGamePageKind(text);
    fuzzing::check(kind >= 0 && kind <= 4, "game page kind outside 0..4");
    checkGameTable(web::ExtractGoalsVotes(text), 4, 8, "goals votes not 8 rows of 4");
    checkGameTable(web::ExtractHalfFullVotes(text), 3, 12, "half/full votes not 12 rows of 3");
    checkGameTable(web::ExtractHalfFullOdds(text), 3, 6, "half/full odds not 6 rows of 3");
    const web::GameTable goalsOdds = web::ExtractGoalsOdds(text);
    checkGameTable(goalsOdds, 4, 8, "goals odds not 8 rows of 4");
    // The odds may be empty here, so the conversion must accept an empty table too.
    const web::GameTable prob = web::GoalsOddsToProb(goalsOdds);
    checkGameTable(prob, 4, 8, "goals probabilities not 8 rows of 4");
    // The shape check says nothing about the values: an 8 by 4 table could still hold a NaN or an
    // infinity.
    for (const auto& r : prob.rows)
        for (float p : r) fuzzing::check(std::isfinite(p), "a goals probability is not finite");
    const web::GamePageText pt = web::GamePageTableText(text);
    fuzzing::check(pt.kind >= 0 && pt.kind <= 4, "game page text kind outside 0..4");
    // The rule runs one way: kind 0 must come with no text, but a recognised kind may also have
    // empty text.
    fuzzing::check(pt.kind != 0 || pt.text.isEmpty(), "game page text without a kind");

    QStringList matches;
    const int32_t nm = web::cDocument::GetTotoMatches(text, matches);
    fuzzing::check(nm == matches.size(), "match count differs from the list");
    web::cDocument doc;
    doc.setSource(text);
    QStringList odds;
    const int32_t no = doc.GetToto1x2(text, odds);
    fuzzing::check(no == odds.size(), "1x2 count differs from the list");
    // Two dashes separate three odds, as in 2.10-3.25-3.40; further dashes are allowed.
    for (const QString& o : odds)
        fuzzing::check(o.count(QLatin1Char('-')) >= 2, "1x2 odds without three parts");
    return 0;
}
