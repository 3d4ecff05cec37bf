// The media line parser and the media file loaders: any line, any file.
#include <QStringList>

#include "FuzzSupport.h"
#include "formats/MediaLineParser.h"
#include "formats/MediaLoaders.h"
#include "groups/cMediaGroup.h"
#include "groups/cMediaGroupA.h"
#include "model/cQuarnelby.h"

// Splits the decoded text at line feeds for the line parser, then stores the original bytes as a
// file that three loaders read in turn. Group A serves as the reference: each of its media must
// have a bet, and the older loader may not find more media than it did.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::init();
    const QByteArray in = fuzzing::bytes(data, size);
    const QString text = fuzzing::text(in);
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const model::cQuarnelby m = formats::ParseMediaTextLine(line);
        fuzzing::checkMedia(m);
    }
    const QString path = fuzzing::writeFile(fuzzing::file(QStringLiteral("fuzz-media.txt")), in);
    const groups::cMediaGroupA a = formats::LoadMediaGroupA(path);
    // The limit counts characters, not lines, and still holds: three non-empty lines need at least
    // five characters, two of them line feeds.
    fuzzing::check(a.Count() >= 0 && a.Count() <= text.size(), "group A holds more media than lines");
    for (int32_t i = 1; i <= a.Count(); ++i) {
        const model::cQuarnelby m = a.Media(i);
        fuzzing::checkMedia(m);
        fuzzing::check(a.Amount(i) > 0 && a.Amount(i) == m.Amount(), "a loaded media has no bet");
    }
    const groups::cMediaGroup g = formats::LoadMediaGroup(path);
    fuzzing::check(g.Count() <= a.Count(), "the older loader reads more media than the main one");
    const groups::cMediaGroupA c = formats::LoadCompactMediaFile(path);
    for (int32_t i = 1; i <= c.Count(); ++i) fuzzing::checkMedia(c.Media(i));
    // The range is judged only when the parser reports success, so these starting values do not
    // matter after a refusal.
    int32_t lo = -7, hi = -7;
    if (formats::ParseRange(text.left(64), lo, hi)) fuzzing::check(lo <= hi, "ParseRange gave min > max");
    return 0;
}
