/*
 * Reads vote shares out of JSON-like text with one pattern instead of a JSON parser, so spaces
 * between the tokens make an entry unrecognised. The strict reader raises an error on a bad key,
 * and the pasted-text reader wraps it and turns that error into an empty table.
 */
#include "web/VoteJson.h"

#include "platform/vb/VbError.h"
#include "web/PageRegex.h"

namespace web {

model::SingleTable ParseVoteJson(const QString& text) {
    static const regexp::VbRegExp entryRe = detail::pageRegExp(QStringLiteral(
        "\"(\\d+?)\"\\:\\{\"(\\d+?)\"\\:\"(\\d{1,3}\\.\\d{2})\",\"(\\d+?)\"\\:\"(\\d{1,3}\\.\\d{2})\","
        "\"(\\d+?)\"\\:\"(\\d{1,3}\\.\\d{2})\"\\}"));
    const regexp::VbMatches matches = entryRe.Execute(text);
    model::SingleTable table;
    if (matches.Count() != 14) return table;
    table.dim(14);
    for (const regexp::VbMatch& m : matches) {
        bool ok = false;
        const int match = m.SubMatches[0].toInt(&ok);
        if (!ok || match < 1 || match > 14) continue;
        // Group 0 is the match number, then key and share alternate: for match 3, key "1" with
        // "45.30" stores 0.453 at (0, 2).
        for (int pair = 0; pair < 3; ++pair) {
            const int key = m.SubMatches[1 + 2 * pair].toInt(&ok);
            // A key outside 1..3 is a subscript out of range: nothing of the text is stored.
            if (!ok || key < 1 || key > 3) vb::raise(9);
            const double share = m.SubMatches[2 + 2 * pair].toDouble();
            table(key - 1, match - 1) = static_cast<float>(share / 100.0);
        }
    }
    return table;
}

model::SingleTable ParsePopularityText(const QString& text) {
    try {
        return ParseVoteJson(text);
    } catch (const vb::Error&) {
        // Cells filled before the error are lost with the local table, so no partial result gets
        // out.
        return model::SingleTable();
    }
}

float Max3(float a, float b, float c) {
    const float m = a < b ? a : b;
    return c < m ? c : m;
}

}  // namespace web
