/*
 * Turns the media of one text file into match records appended to a table the caller passes in.
 * Both engines read the lines, stop early when a condition table is empty, parse the media and
 * fill the common fields through one helper. The combined engine then scores a media against the
 * single-bet tables as soon as its record exists, while the average engine appends the records
 * first and scores the media in one batch. A failure count runs through the guarded steps and is
 * what both engines return.
 */
#include "stats/CombinedMatch.h"

#include "formats/MediaLineParser.h"
#include "formats/MediaLoaders.h"
#include "model/IssueRecord.h"
#include "model/cQuarnelby.h"
#include "stats/MatchEngineFiles.h"
#include "stats/StakeTableScorer.h"
#include "util/FileNames.h"

namespace stats {

namespace CombinedMatch_detail {

// The media of the file's lines in line order.
void mediaOfLines(const QStringList& lines, std::vector<model::cQuarnelby>& media, int32_t& failed) {
    for (const QString& line : lines) {
        GuardedMatchStep(failed, [&] {
            model::cQuarnelby q = formats::ParseMediaTextLine(line);
            // A parsed media without masks or with a negative amount is dropped here, so it gets
            // no record and takes no number.
            if (q.Amount() >= 0 && q.hasItems()) media.push_back(std::move(q));
        });
    }
}

// Appends the record of one media with the fields both engines fill alike.
MatchRecord& appendRecord(std::vector<MatchRecord>& out, const model::cQuarnelby& q, const QString& fileName,
                          const MatchRunTables& t, const model::IssueRecord& issue, int32_t& failed) {
    out.emplace_back();
    // The reference points into the vector and holds only until the next append, so a caller must
    // finish with it before adding another record.
    MatchRecord& r = out.back();
    // Taken after the append, so numbering starts at 1 and carries on over earlier files: with 5
    // records already in the table the next one gets 6. The average engine builds library file
    // names from this number.
    r.Index = static_cast<int32_t>(out.size());
    r.FileName = fileName;
    r.SizedArrays = kSizedConditionCounts;
    GuardedMatchStep(failed, [&] {
        r.Author = q.Author();
        r.ItemsText = q.GetString(1);
    });
    GuardedMatchStep(failed, [&] { r.Hits = q.hits(issue.Results); });
    GuardedMatchStep(failed, [&] {
        const auto c = MatchChoiceCounts(q.Items(), issue);
        r.FirstChoiceCount = c[0];
        r.SecondChoiceCount = c[1];
        r.ThirdChoiceCount = c[2];
    });
    GuardedMatchStep(failed, [&] { ParseNumberAB(fileName, r.FileNumber, r.FileLetter); });
    GuardedMatchStep(failed, [&] {
        // Values are pushed one by one, so a failure halfway leaves the counts gathered up to
        // then.
        for (int32_t j = 0; j < t.FirstMark; ++j)
            r.ConditionCounts.push_back(MatchConditionValue(q, t.First, j));
    });
    const MatchConditionTable* tabs[2] = {&t.First, &t.Second};
    const int32_t marks[2] = {t.FirstMark, t.SecondMark};
    for (int g = 0; g < 2; ++g) {
        GuardedMatchStep(failed, [&] {
            // The start values are the reversed pair 14 and 0, which is what the record gets when
            // no condition yields a value. Values 3, -1 and 9 give 3 and 9, because a negative
            // value is passed over.
            int32_t lo = 14, hi = 0;
            for (int32_t j = std::max(marks[g], 0); j < tabs[g]->Count(); ++j) {
                const int32_t v = MatchConditionValue(q, *tabs[g], j);
                if (v < 0) continue;
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
            // Both ends are stored after the loop, so a failure inside it leaves neither of them
            // half computed in the record.
            r.RangeCounts[0][size_t(g)] = lo;
            r.RangeCounts[1][size_t(g)] = hi;
        });
    }
    return r;
}

QStringList emptyTexts(int32_t tables) {
    QStringList texts;
    // Whole division: 12 tables give two texts, fewer than 5 give none.
    for (int32_t i = 0; i < tables / 5; ++i) texts << QString();
    return texts;
}

}  // namespace CombinedMatch_detail

int32_t CombinedMatchFile(const QString& path, const MatchRunTables& tables,
                          const model::IssueRecord& current, std::vector<MatchRecord>& out) {
    using namespace CombinedMatch_detail;
    int32_t failed = 0;
    // The file is read first: one that exists but cannot be read counts even when a table is empty.
    QStringList lines;
    if (!ReadMatchMediaLines(path, lines, failed)) return failed;
    if (tables.First.Count() == 0 || tables.Second.Count() == 0) return failed;
    std::vector<model::cQuarnelby> media;
    mediaOfLines(lines, media, failed);
    const QString fileName = util::FileNameOfPath(path);
    const int32_t tableCount = tables.StakeTables.TableCount();
    for (const model::cQuarnelby& q : media) {
        MatchRecord& r = appendRecord(out, q, fileName, tables, current, failed);
        // The table ranges and group texts are sized also without tables (as empty markers).
        r.SizedArrays |= kSizedStakeHitRanges | kSizedStakeGroupTexts;
        // With four tables or fewer the record keeps the two size marks set above, but its lists
        // stay empty.
        if (tableCount <= 4) continue;
        GuardedMatchStep(failed, [&] {
            const std::vector<uint8_t> masks = q.Items();
            for (int32_t j = 0; j < tableCount; ++j) {
                // One number carries two values, the first times 16 plus the second: 91 splits
                // into 5 and 11.
                const int32_t range = tables.StakeTables.MatchRange(j, masks);
                r.StakeHitRanges[0].push_back(range / 16);
                r.StakeHitRanges[1].push_back(range % 16);
            }
            r.StakeGroupTexts = emptyTexts(tableCount);
        });
    }
    return failed;
}

int32_t AveMatchFile(const QString& path, const MatchRunTables& tables, const QString& libraryFolder,
                     const model::IssueRecord& current, std::vector<MatchRecord>& out) {
    using namespace CombinedMatch_detail;
    int32_t failed = 0;
    // The file is read first: one that exists but cannot be read counts even when a table is empty.
    QStringList lines;
    if (!ReadMatchMediaLines(path, lines, failed)) return failed;
    if (tables.First.Count() == 0 || tables.Second.Count() == 0) return failed;
    std::vector<model::cQuarnelby> media;
    mediaOfLines(lines, media, failed);
    const QString fileName = util::FileNameOfPath(path);
    const int32_t tableCount = tables.StakeTables.TableCount();
    // One record is appended per media, so the record of media i is found at first + i. Positions
    // are used because appending can move the records.
    const size_t first = out.size();
    for (const model::cQuarnelby& q : media) appendRecord(out, q, fileName, tables, current, failed);
    if (tableCount <= 4) return failed;

    // The library groups are read one after another; the media are then scored on workers.
    std::vector<std::vector<uint8_t>> masks(media.size());
    // Sized in full beforehand because the jobs keep pointers to these elements; the vector must
    // not grow or go away before the batch has run.
    std::vector<GroupAdmitCounts> groupsOf(media.size());
    std::vector<StakeTableScorer::AverageJob> jobs(media.size());
    for (size_t i = 0; i < media.size(); ++i) {
        masks[i] = media[i].Items();
        const int32_t n = out[first + i].Index;
        // When loading fails, the group stays as it was constructed and the job is still queued,
        // so jobs and media keep the same positions.
        GuardedMatchStep(failed, [&] {
            groupsOf[i] = AdmitCountsOf(
                formats::LoadMediaGroup(libraryFolder + QString::number(n) + QStringLiteral(".zsm")));
        });
        jobs[i] = {masks[i], &groupsOf[i]};
    }
    std::vector<AverageScore> scores;
    // If the batch throws, the scores stay empty and the loop below changes no record.
    GuardedMatchStep(failed, [&] { scores = tables.StakeTables.MatchAveBatch(jobs); });
    for (size_t i = 0; i < scores.size(); ++i) {
        MatchRecord& r = out[first + i];
        const AverageScore& s = scores[i];
        // A score that does not cover every table counts as one failed step, and its record goes
        // without table values and their size marks.
        if (s.HitRange.size() != size_t(tableCount)) {
            ++failed;
            continue;
        }
        for (int32_t t = 0; t < tableCount; ++t) {
            r.StakeHitRanges[0].push_back(s.HitRange[size_t(t)][0]);
            r.StakeHitRanges[1].push_back(s.HitRange[size_t(t)][1]);
            for (int k = 0; k < 4; ++k)
                r.StakeAveRanges[size_t(k)].push_back(s.AveRange[size_t(t)][size_t(k)]);
        }
        r.HitAveRanges = s.HitAve;
        r.StakeGroupTexts = emptyTexts(tableCount);
        r.StakeGroupAveTexts = emptyTexts(tableCount);
        r.SizedArrays |= kSizedStakeHitRanges | kSizedStakeGroupTexts | kSizedStakeAveRanges |
                         kSizedHitAveRanges | kSizedStakeGroupAveTexts;
    }
    return failed;
}

}  // namespace stats
