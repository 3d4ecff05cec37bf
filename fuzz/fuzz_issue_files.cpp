// The issue data files (fixtures, odds, second odds, votes, result and prizes), the odds text
// of the user's choice and the data service's issue text: the input is each of them in turn.
#include <QStringList>
#include <array>

#include "FuzzSupport.h"
#include "formats/IssueFiles.h"
#include "formats/IssueText.h"
#include "model/IssueRecord.h"

namespace {

// Writes the same bytes to five files of one made-up issue, then runs the matching loader on each,
// so a loader meets input shaped for another format as well as its own. The loaders find the files
// again by issue number, which is why the writes come first and share this constant. Afterwards
// the bytes go through the odds text loader by path, and their decoded text goes to the issue text
// parser, whole and then line by line.
constexpr int32_t kFuzzIssue = 2026001;

bool statusKnown(int32_t s) {
    return s == formats::IssueFileOk || s == formats::IssueFolderMissing || s == formats::IssueFileMissing ||
           s == formats::IssueFileShort;
}

// Only an Ok status promises a full table; with another status the table may hold any number of
// matches. The bound is a minimum, so 15 matches pass and 13 fail.
void checkTable(const model::SingleTable& t, int32_t status, const char* what) {
    if (status == formats::IssueFileOk) fuzzing::check(t.Matches() >= 14, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::init();
    const QByteArray in = fuzzing::bytes(data, size);
    fuzzing::writeFile(formats::IssueGameFile(kFuzzIssue), in);
    fuzzing::writeFile(formats::IssueOddsFile(kFuzzIssue), in);
    fuzzing::writeFile(formats::IssueWillHillFile(kFuzzIssue), in);
    fuzzing::writeFile(formats::IssueVoteFile(kFuzzIssue), in);
    fuzzing::writeFile(formats::IssueResultFile(kFuzzIssue), in);

    model::LongTable ids;
    model::TeamNameTable teams;
    QString title;
    double close = 0;
    const int32_t g = formats::LoadGameFile(kFuzzIssue, ids, teams, title, close);
    fuzzing::check(statusKnown(g), "game file status unknown");
    if (g == formats::IssueFileOk) fuzzing::check(teams.Matches() >= 14, "game file read without 14 matches");

    // The table is created anew in each round, so the second load cannot pass the size check on
    // rows left by the first.
    for (bool second : {false, true}) {
        model::SingleTable odds;
        const int32_t o = formats::LoadOddsFile(kFuzzIssue, odds, second);
        fuzzing::check(statusKnown(o), "odds file status unknown");
        checkTable(odds, o, "odds file read without 14 matches");
    }
    model::SingleTable votes;
    const int32_t v = formats::LoadVoteFile(kFuzzIssue, votes);
    fuzzing::check(statusKnown(v), "vote file status unknown");
    checkTable(votes, v, "vote file read without 14 matches");

    std::vector<int32_t> results, prizes;
    const int32_t r = formats::LoadResultFile(kFuzzIssue, results, prizes);
    // This loader has its own status test because success is a value 0..3 built from flags, not
    // one Ok code.
    fuzzing::check((r >= 0 && r <= 3) || r == formats::IssueFolderMissing || r == formats::IssueFileMissing,
                   "result file status unknown");
    for (int32_t x : results) fuzzing::check(x >= 0 && x <= 4, "result code outside 0..4");
    // Masking tests the prize flag whether or not another flag is set with it.
    if (r & formats::PrizeLineRead) fuzzing::check(prizes.size() == 8, "prize record without 8 entries");

    const model::SingleTable t =
        formats::LoadOddsText(fuzzing::writeFile(fuzzing::file("fuzz-odds.txt"), in));
    // No status comes back here, so an empty table is the valid answer for unreadable text, and a
    // partial one, say 9 matches, fails.
    fuzzing::check(t.isEmpty() || t.Matches() == 14, "odds text without 14 matches");

    const QString text = fuzzing::text(in);
    model::IssueRecord rec;
    const std::vector<int32_t> kinds = formats::ParseIssueText(text, rec);
    fuzzing::check(kinds.empty() || kinds.size() == formats::kIssueLineKinds, "issue text kinds miscounted");
    for (int32_t x : rec.Results) fuzzing::check(x >= 0 && x <= 4, "issue text result code outside 0..4");
    // The issue text may give 7 or 8 prizes, while the result file above must give exactly 8.
    fuzzing::check(rec.Prizes.empty() || rec.Prizes.size() == 7 || rec.Prizes.size() == 8,
                   "issue text prize record without 7 or 8 entries");
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        std::vector<int32_t> pz;
        std::array<float, 3> nums{};
        QStringList texts;
        double date = 0;
        // The outputs are fresh for each line, so the size checks below judge what this line alone
        // produced. A return of -1 is accepted as no kind, and then neither size check applies.
        const int32_t k = formats::ParseIssueLine(line, pz, nums, texts, date);
        fuzzing::check(k == -1 || (k >= 0 && k < formats::kIssueLineKinds),
                       "issue line kind outside its range");
        if (k == formats::IssueLinePrizes)
            fuzzing::check(pz.size() == 7 || pz.size() == 8, "prize line size");
        if (k == formats::IssueLineFixture)
            fuzzing::check(texts.size() == 2, "fixture line without two teams");
    }
    return 0;
}
