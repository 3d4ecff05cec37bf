// Text that arrives without a menu command (clipboard, a second start, a drop): the forecast
// post, the three-method and index sheets, the pasted odds and vote tables and the whole
// chain that tries them in turn. The chain runs against no current issue, the issue the text
// names, or that issue with the popularity reader the program passes, chosen by the input's
// length.
#include <QDir>
#include <QStringList>
#include <cmath>

#include "FuzzSupport.h"
#include "model/IssueRecord.h"
#include "model/cQuarnelby.h"
#include "web/VoteJson.h"
#include "workset/import/TextImport.h"

namespace {

// A complete table is 3 rows of 14 matches with every value finite and within [lo, hi]
// (`loOpen`: above lo); anything else must be the empty table.
void checkTable(const model::SingleTable& t, double lo, bool loOpen, double hi, const char* what) {
    if (t.isEmpty()) return;
    fuzzing::check(t.Matches() == 14, what);
    for (int r = 0; r < 3; ++r)
        for (int m = 0; m < 14; ++m) {
            const double v = t(r, m);
            fuzzing::check(std::isfinite(v) && (loOpen ? v > lo : v >= lo) && v <= hi, what);
        }
}

// Media text of 14 items: it reads back as a media with at least one bet on every match.
void checkItems(const QString& items, const char* what) {
    if (items.isEmpty()) return;
    model::cQuarnelby m;
    m.Init(QStringLiteral("fuzz"), QStringLiteral("fuzz"), items);
    fuzzing::checkMedia(m);
    fuzzing::check(m.Amount() > 0, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::init();
    const QString text = fuzzing::text(fuzzing::bytes(data, size));

    int32_t issue = 0;
    QString kind;
    const QString forecast = wsimport::ParseForecastText(text, issue, kind);
    fuzzing::check(issue == 0 || issue >= 2000000, "a forecast issue below 2000000");
    fuzzing::check(!kind.contains(QLatin1Char('\r')) && !kind.contains(QLatin1Char('\n')),
                   "a forecast kind keeps a line end");
    checkItems(forecast, "a forecast media without bets");

    QStringList three;
    const std::vector<int32_t> numbers = wsimport::ParseThreeMethodSheet(text, three);
    if (numbers.empty()) {
        fuzzing::check(three.isEmpty(), "three-method items without sheet numbers");
    } else {
        fuzzing::check(numbers == std::vector<int32_t>{2, 8, 7}, "three-method sheets other than 2, 8, 7");
        fuzzing::check(three.size() == 3, "three-method sheets without three item texts");
        for (const QString& it : three)
            fuzzing::check(it.split(QLatin1Char('-')).size() == 14,
                           "a three-method item text without 14 matches");
    }

    QString sheetItems;
    const int32_t sheet = wsimport::ParseIndexSheet(text, sheetItems);
    fuzzing::check(sheet == wsimport::IndexSheetKind(text), "index sheet number differs from its kind");
    fuzzing::check(sheet == 1 || (sheet >= 3 && sheet <= 6) || (sheet >= 9 && sheet <= 12) || sheet == 0,
                   "an index sheet number outside the known sheets");
    fuzzing::check(sheet != 0 || sheetItems.isEmpty(), "index sheet items without a sheet");

    int32_t named = 0;
    const int32_t pasted = wsimport::PastedDataKind(text, named);
    fuzzing::check(pasted >= 0 && pasted <= 2, "pasted data kind outside 0..2");
    if (pasted != 0)
        fuzzing::check(named == -1 || (named >= 2000000 && named <= 2099999),
                       "pasted issue outside its five digits");
    checkTable(wsimport::ParsePastedOdds(text), 1.0, true, 100.0,
               "pasted odds outside (1, 100] or not 14 matches");
    checkTable(wsimport::ParsePastedVotes(text), 0.0, false, 1.0,
               "pasted votes outside [0, 1] or not 14 matches");

    const int32_t way = static_cast<int32_t>(size % 3);
    const int32_t current = way == 0 ? 0 : (pasted != 0 && named > 0 ? named : 2009069);
    const wsimport::PopularityReader popularity =
        way == 2 ? wsimport::PopularityReader(web::ParsePopularityText) : wsimport::PopularityReader();
    const QString folder = fuzzing::file(QStringLiteral("14/"));
    model::IssueRecord record;
    int32_t taken = 0;
    const wsimport::TextImportResult r =
        wsimport::RunTextChain(text, current, record, folder, popularity,
                               [&](const model::cQuarnelby&, const QString&) { ++taken; });
    fuzzing::check(taken == (r.media ? 1 : 0), "the forecast sink not called once per forecast media");
    if (r.media) {
        fuzzing::checkMedia(*r.media);
        fuzzing::check(r.media->Amount() > 0 && current > 0, "a forecast media without bets or issue");
    }
    for (const QString& f : r.sheetFiles)
        fuzzing::check(f.startsWith(folder) && !f.mid(folder.size()).contains(QLatin1Char('/')),
                       "a sheet file outside the sheet folder");
    const wsimport::PastedDataResult& d = r.data;
    fuzzing::check(d.kind >= 0 && d.kind <= 3, "pasted result kind outside 0..3");
    if (r.sheetTaken || r.failed) fuzzing::check(d.kind == 0 && !d.stored, "pasted data taken after a sheet");
    if (d.stored) {
        fuzzing::check(current > 0 && d.targetIssue == current, "pasted data stored for another issue");
        fuzzing::check(d.kind == 1 ? record.Odds.Matches() == 14 : record.Votes.Matches() == 14,
                       "pasted data stored without a whole table");
        checkTable(record.Odds, 1.0, true, 100.0, "stored odds outside (1, 100]");
        // Pasted votes are percentages; popularity shares are read with up to three digits.
        checkTable(record.Votes, 0.0, false, d.kind == 3 ? 10.0 : 1.0, "stored votes outside their range");
    } else {
        fuzzing::check(record.Odds.isEmpty() && record.Votes.isEmpty(), "a record changed without storing");
    }
    return 0;
}
