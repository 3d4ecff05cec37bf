// The single-bet set loaders (14/27-character bets and the pattern reader).
#include <QStringList>

#include "FuzzSupport.h"
#include "model/StakeFiles.h"
#include "model/cStakeSet.h"

namespace {

// Runs on the result of either loader. Each line read counts once, as a bet or as skipped, so 5
// lines with 2 skipped must leave a TotalCount of 3.
void checkSet(const model::cStakeSet& s, const model::StakeLoadReport& r) {
    fuzzing::check(r.found, "an existing file reported missing");
    fuzzing::check(r.betsAdded + r.linesSkipped == r.linesRead, "bets and skipped lines do not add up");
    fuzzing::check(s.TotalCount() == r.betsAdded, "the set holds another number of bets than added");
    // Bets are numbered from 1, so the last one is TotalCount itself; the cap of 1000 bounds the
    // time spent on a large input.
    for (int32_t i = 1; i <= s.TotalCount() && i <= 1000; ++i) {
        const model::Stake b = s.Stake(i);
        for (int32_t o : b) fuzzing::check(o >= 0 && o <= 3, "an outcome outside 0..3");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::init();
    const QByteArray in = fuzzing::bytes(data, size);
    const QString path = fuzzing::writeFile(fuzzing::file(QStringLiteral("fuzz-stakes.txt")), in);
    model::StakeLoadReport r1, r2;
    const model::cStakeSet a = model::LoadStakeSet(path, &r1);
    checkSet(a, r1);
    fuzzing::check(a.Filename() == path, "a read set without its file name");
    const model::cStakeSet b = model::LoadStakePatternSet(path, &r2);
    checkSet(b, r2);
    // Both loaders get the same file and must split it alike, though they may accept different
    // numbers of its lines.
    fuzzing::check(r1.linesRead == r2.linesRead, "the two loaders read different lines");
    const QString text = fuzzing::text(in);
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // A line that is no pattern gives an empty optional, which is a valid answer; only
        // accepted patterns have their outcomes checked.
        const std::optional<model::Stake> s = model::ParseStakePattern(line);
        if (s)
            for (int32_t o : *s) fuzzing::check(o >= 0 && o <= 3, "a pattern outcome outside 0..3");
    }
    return 0;
}
