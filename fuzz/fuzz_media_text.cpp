// Media text recognition: a pasted or downloaded text read as one media by every layout
// the recogniser tries, the picks at either end of a text, an article's hints, a single bet
// with wildcards, match-condition lines and media-table rows.
#include <QStringList>

#include "FuzzSupport.h"
#include "formats/MatchLines.h"
#include "formats/MediaTextParser.h"
#include "formats/WebTableReader.h"
#include "model/GlobalTables.h"
#include "model/cQuarnelby.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::init();
    const QString text = fuzzing::text(fuzzing::bytes(data, size));
    fuzzing::checkMedia(formats::ParseMediaText(text));
    fuzzing::checkMedia(formats::MediaFromText(text));
    fuzzing::checkMedia(formats::ParseMediaHints(text));
    (void)formats::IsItemsText(text);
    formats::MediaFields f;
    (void)formats::ParseDelimitedMedia(text, f);
    (void)formats::ParseCommentedItems(text, QStringLiteral("//"), f);
    (void)formats::ParseBareItems(text, f);
    (void)formats::ParseTabbedItems(text, f);
    (void)formats::ParseWordLayout(text, f);

    const std::vector<int32_t> bet = formats::ParseStakePattern(text);
    fuzzing::check(bet.empty() || bet.size() == 14, "a single bet without 14 matches");
    for (int32_t o : bet) fuzzing::check(o >= 0 && o <= 3, "a single bet outcome outside 0..3");

    int32_t marked = -1;
    const std::vector<formats::MatchCondition> conds = formats::ParseMatchLines(text, marked);
    fuzzing::check(marked >= 0 && marked <= text.size(), "marked line outside the text");
    for (const auto& c : conds) fuzzing::check(c.Mode >= 0 && c.Mode <= 3, "match mode outside 0..3");
    const int32_t mode = formats::ParseMatchMode(text);
    fuzzing::check(mode >= 0 && mode <= 3, "ParseMatchMode outside 0..3");

    // A media-table row: the cells split at TAB, read against every download task.
    const QStringList cells = text.split(QLatin1Char('\t'));
    for (int32_t task = -1; task <= static_cast<int32_t>(model::TaskDefs.size()); ++task) {
        const std::optional<model::cQuarnelby> m = formats::ParseHtmlMediaTable(cells, task);
        if (!m) continue;
        fuzzing::checkMedia(*m);
        fuzzing::check(m->Amount() > 0 && m->Amount() < 4000000, "a table row media outside 1..3999999 bets");
    }
    return 0;
}
