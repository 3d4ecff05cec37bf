/*
 * Draws random single bets and gathers them by their place in the probability order, writing a
 * file each time a checked section, or the union of them, holds enough distinct bets.
 * RunProbSections checks the controls, sees that the order belongs to the current issue, then
 * turns each draw into a number made of choice ranks, looks up its position and marks it. The
 * group writers scan those marks in ascending position and turn the ranks back into outcomes. The
 * draw table, the order and the random generator are shared program state that must be ready
 * before the first draw.
 */
#include "tools/batchgen/ProbSectionRun.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>

#include "generate/IntMediaBuilder.h"
#include "generate/RunSupport.h"
#include "model/GenIntMedia.h"
#include "model/IssueProbSequence.h"
#include "model/IssueTable.h"
#include "model/OutcomeTable.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbNumeric.h"
#include "platform/vb/VbRnd.h"
#include "util/FolderWalk.h"
#include "workset/export/StakeExport.h"

namespace batchgen {

namespace ProbSectionRun_detail {

// Places scanned between two yields while a group is collected: a full section yields at places 1,
// 10,001 and so on up to 230,001, which is 24 times.
constexpr int32_t kYieldPlaces = 10000;

// Whether the record's odds can order its bets: probabilities and choice ranks for all 14
// matches, every match with some probability and its three results on three distinct ranks.
// The derived tables are sized to 14 matches even when the issue has no odds at all, so
// their size alone says nothing.
bool hasOrderOdds(const model::IssueRecord& r) {
    if (r.Probs.UBound() != 13 || r.OddsRanks.UBound() != 13 || r.OddsChoices.UBound() != 13) return false;
    for (int m = 0; m < 14; ++m) {
        int seen = 0;
        float sum = 0.0f;
        for (int k = 0; k < 3; ++k) {
            const int32_t rank = r.OddsRanks(k, m), outcome = r.OddsChoices(k, m);
            // The two tables must be inverses of each other: choices 2, 0, 1 need ranks 1, 2, 0.
            // The run encodes a draw with OddsRanks and decodes it with OddsChoices, so a mismatch
            // would write another bet than the one drawn. The range tests come first because
            // outcome is used as an index in the last one.
            if (rank < 0 || rank > 2 || outcome < 0 || outcome > 2 || r.OddsRanks(outcome, m) != k)
                return false;
            // One bit per rank: 0, 1 and 2 give 1 + 2 + 4 = 7, while a repeated rank such as 0, 1,
            // 1 gives only 3.
            seen |= 1 << rank;
            sum += r.Probs(k, m);
        }
        // Written as a negated comparison so that a NaN sum is turned down as well.
        if (seen != 7 || !(sum > 0.0f)) return false;
    }
    return true;
}

// Collects the marked bets of one section from place 0 upward into `codes` (as stake codes,
// match 1 the most significant digit) until `want` codes are held.
void collectSection(const std::vector<uint8_t>& marks, int32_t section, size_t want,
                    const std::array<int32_t, 42>& choiceOutcome, std::vector<model::StakeCode>& codes,
                    const std::function<void()>& yield) {
    const std::vector<model::ProbEntry>& order = model::ProbSequence();
    const int32_t base = section * kProbSectionPlaces;
    const int32_t places = ProbSectionBets(section);
    const uint8_t* m = marks.data() + size_t(base);
    // The size test counts everything already in codes, so the union can call this for one section
    // after another with the same vector and the same want.
    for (int32_t place = 0; place < places && codes.size() < want; ++place) {
        if (place % kYieldPlaces == 1 && yield) yield();
        if (!m[place]) continue;
        int32_t code = order[size_t(base + place)].Code;
        model::StakeCode stake = 0;
        int32_t weight = 1;
        // Code holds one base-3 digit per match, the last match lowest, so digits come off from
        // match 13 back to 0. Code 5 is 1 * 3 + 2: rank 2 at match 13, rank 1 at match 12 and rank
        // 0 elsewhere. Each rank is replaced by its outcome at the same weight.
        for (int32_t match = 13; match >= 0; --match) {
            const int32_t rank = code % 3;
            code /= 3;
            stake += choiceOutcome[size_t(rank * 14 + match)] * weight;
            weight *= 3;
        }
        codes.push_back(stake);
    }
}

int32_t writeCodes(const std::vector<model::StakeCode>& codes, int32_t size, const QString& path,
                   QString* error) {
    // Too few bets write no file and leave the error text untouched; the caller tells this 0 from
    // the -1 of a failed write.
    if (int32_t(codes.size()) < size) return 0;
    const wsexport::StakeExportResult r = wsexport::WriteBetRecords(path, codes, wsexport::BetRecordLayout{});
    if (!r.ok) {
        if (error)
            *error = text::failedWriteText(QStringLiteral("无法写入文件"), path, text::lastWriteError());
        return -1;
    }
    return size;
}

}  // namespace ProbSectionRun_detail

int32_t ProbSectionBets(int32_t section) {
    if (section < 0 || section >= kProbSections) return 0;
    // The last section takes what is left: 4,782,969 - 19 * 240,000 = 222,969.
    return section == kProbSections - 1 ? kProbOrderSize - section * kProbSectionPlaces : kProbSectionPlaces;
}

QString ProbSectionDoneText() { return QStringLiteral("批量单注智能媒体生成完毕。"); }
QString ProbSectionNoOddsText() { return QStringLiteral("当前期没有赔率数据，无法进行概率排序。"); }
QString ProbSectionFailedText(const QString& why) {
    return QStringLiteral("批量单注智能媒体生成失败：") + why;
}

QString ProbSectionGroupPath(const QString& folder, bool unionRun, int32_t section, int32_t group,
                             int32_t groups, int32_t size) {
    // The group number is padded to the width of the group count, so names sort in group order:
    // group 3 of 10 becomes "03", of 100 "003".
    const int width = int(QString::number(std::max(groups, 0)).size());
    const QString number = QStringLiteral("%1").arg(group, width, 10, QLatin1Char('0'));
    const QString tail = QStringLiteral("第") + number + QStringLiteral("组(") + QString::number(size) +
                         QStringLiteral(").txt");
    if (unionRun) return folder + QStringLiteral("区间合并_") + tail;
    return folder + QStringLiteral("区间") + QStringLiteral("%1").arg(section + 1, 2, 10, QLatin1Char('0')) +
           tail;
}

int32_t WriteSectionGroup(const std::vector<uint8_t>& marks, int32_t section, int32_t size,
                          const std::array<int32_t, 42>& choiceOutcome, const QString& path,
                          const std::function<void()>& yield, QString* error) {
    if (size <= 0 || section < 0 || section >= kProbSections) return 0;
    // The marks are read at section * 240,000 + place with no further bounds test, so the full
    // 4,800,000 bytes are required, although the last 17,031 belong to no position.
    if (marks.size() < size_t(kProbSections) * kProbSectionPlaces) return 0;
    if (model::ProbSequence().size() != size_t(kProbOrderSize)) return 0;
    std::vector<model::StakeCode> codes;
    codes.reserve(size_t(size));
    ProbSectionRun_detail::collectSection(marks, section, size_t(size), choiceOutcome, codes, yield);
    return ProbSectionRun_detail::writeCodes(codes, size, path, error);
}

int32_t WriteUnionGroup(const std::vector<uint8_t>& marks, const std::array<bool, kProbSections>& checked,
                        int32_t size, const std::array<int32_t, 42>& choiceOutcome, const QString& path,
                        const std::function<void()>& yield, QString* error) {
    if (size <= 0) return 0;
    if (marks.size() < size_t(kProbSections) * kProbSectionPlaces) return 0;
    if (model::ProbSequence().size() != size_t(kProbOrderSize)) return 0;
    std::vector<model::StakeCode> codes;
    codes.reserve(size_t(size));
    // Sections are taken from low to high, which keeps the whole file in ascending position, and
    // the scan ends as soon as the group is full.
    for (int32_t s = 0; s < kProbSections && int32_t(codes.size()) < size; ++s)
        if (checked[size_t(s)])
            ProbSectionRun_detail::collectSection(marks, s, size_t(size), choiceOutcome, codes, yield);
    return ProbSectionRun_detail::writeCodes(codes, size, path, error);
}

// Has two phases. Until started is set, a failed check returns without touching the busy flag or
// the progress display; after that, each return goes through finish, which undoes what the start
// switched on. A new exit from the second phase must do the same, or the window stays busy.
ProbSectionResult RunProbSections(bool unionRun, const ProbSectionControls& c,
                                  const ProbSectionHooks& hooks) {
    ProbSectionResult res;
    auto say = [&](const QString& text) {
        res.status = text;
        if (hooks.status) hooks.status(text);
    };
    auto refuse = [&](const QString& text) {
        res.refused = true;
        say(text);
        return res;
    };
    // Refused without a status text, so the message of the run in progress stays on the panel.
    if (hooks.busy && *hooks.busy) {
        res.refused = true;
        return res;
    }

    // 1. The output folder, made when missing.
    QString folder = c.output.trimmed();
    // ProbSectionGroupPath joins folder and name directly, so the separator has to be there
    // already.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    if (!folder.isEmpty()) util::CreateFolderTree(folder);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return refuse(QStringLiteral("智能媒体输出目录设置错误。") + util::FolderFailureText(folder));

    // 2. The sections.
    const std::array<bool, kProbSections> checked = c.sections;
    const int32_t checkedCount = int32_t(std::count(checked.begin(), checked.end(), true));
    if (checkedCount == 0) return refuse(QStringLiteral("尚未勾选任何区间。"));

    // 3. Options: the enhanced switch stays as set for every generation window.
    model::IntEnhanced = c.enhanced;

    // 4. Counts.
    // Numbers, taken as whole numbers: a number beyond a Long overflows and ends the run.
    if (!vb::IsNumeric(c.groupText) || !vb::IsNumeric(c.sizeText))
        return refuse(QStringLiteral("生成组数/每组条数设置错误。"));
    std::optional<int32_t> groupsOpt, sizeOpt;
    try {
        groupsOpt = generate::RunCount(c.groupText, false);
        sizeOpt = generate::RunCount(c.sizeText, false);
    } catch (const vb::Error& e) {
        res.failed = true;
        say(ProbSectionFailedText(e.description));
        return res;
    }
    if (!groupsOpt || !sizeOpt) return refuse(QStringLiteral("生成组数/每组条数设置错误。"));
    const int32_t groups = *groupsOpt, size = *sizeOpt;
    // Multiplied in 64 bits: 65,536 groups of 65,536 would wrap to 0 in 32 bits and be refused as
    // zero.
    if (int64_t(groups) * size == 0) return refuse(QStringLiteral("每组条数/生成组数不能设置为零。"));
    // No check refuses a size the chosen sections cannot reach: such a group never completes,
    // and the run draws until Esc.

    // 5. The draw table of the basis.
    QString why;
    if (!generate::BuildRunOutcomeTable(c.basis, &why)) return refuse(why);

    // 6. The random source.
    generate::ResetRunRandom(c.same);

    // 7. The limit.
    const int64_t limit64 = unionRun ? int64_t(groups) : int64_t(groups) * checkedCount;
    const int32_t limit = int32_t(std::min<int64_t>(limit64, INT32_MAX));
    int32_t progress = 0;

    // 8. Start.
    res.started = true;
    // Cleared only now, so a stop request left over from before the start does not end this run.
    if (hooks.stop) *hooks.stop = false;
    if (hooks.busy) *hooks.busy = true;
    if (hooks.runningChanged) hooks.runningChanged(true);
    if (hooks.startProgress) hooks.startProgress(limit, QStringLiteral("批量单注智能媒体生成"));
    auto stopped = [&] { return hooks.stop && *hooks.stop; };
    // The busy flag drops before the callbacks run, so they already see an idle window.
    auto finish = [&](const QString& text) {
        if (hooks.busy) *hooks.busy = false;
        if (hooks.stopProgress) hooks.stopProgress();
        if (hooks.runningChanged) hooks.runningChanged(false);
        say(text);
        return res;
    };

    // 9. The probability order, built once per issue.
    const int32_t issue = model::CurrentIssueIndex();
    std::vector<model::IssueRecord>& table = model::IssueTable();
    if (issue < 0 || issue >= int32_t(table.size()) ||
        !ProbSectionRun_detail::hasOrderOdds(table[size_t(issue)])) {
        res.failed = true;
        return finish(ProbSectionNoOddsText());
    }
    // The order is kept between runs and built again only when it belongs to another issue or is
    // not complete. The same two conditions are tested after the build, since everything below
    // indexes it by position.
    if (issue != model::ProbSequenceIssue() || model::ProbSequence().size() != size_t(kProbOrderSize)) {
        if (hooks.progressText) hooks.progressText(QStringLiteral("概率排序 ..."));
        if (hooks.yield) hooks.yield();
        model::CalcProbSequence(issue, model::ProbSequence(), model::ProbSequenceRank());
        res.ordered = true;
        if (model::ProbSequence().size() != size_t(kProbOrderSize) || model::ProbSequenceIssue() != issue) {
            res.failed = true;
            return finish(ProbSectionNoOddsText());
        }
    }

    // 10. The choice tables, the marks.
    const model::IssueRecord& rec = table[size_t(issue)];
    std::array<int32_t, 42> choiceOutcome{};
    // rankWeight[o * 14 + m]: the choice rank of outcome o at match m, times 3^(13 - m).
    std::array<int32_t, 42> rankWeight{};
    {
        // Match 13 weighs 1 and match 0 weighs 3^13 = 1,594,323, the same digit order that
        // collectSection takes apart; the two must change together.
        int32_t weight = 1;
        for (int32_t m = 13; m >= 0; --m) {
            for (int32_t k = 0; k < 3; ++k) {
                choiceOutcome[size_t(k * 14 + m)] = std::clamp(rec.OddsChoices(k, m), 0, 2);
                rankWeight[size_t(k * 14 + m)] = std::clamp(rec.OddsRanks(k, m), 0, 2) * weight;
            }
            weight *= 3;
        }
    }
    // Leads from rank code to position, the opposite direction of ProbSequence, which the group
    // writers use to get from position to code.
    const std::vector<int32_t>& rank = model::ProbSequenceRank();
    std::vector<uint8_t> marks(size_t(kProbSections) * kProbSectionPlaces, 0);
    // count holds the distinct bets of the group being built and done the finished groups, one
    // entry per section; the union run uses entry 0 alone.
    std::array<int32_t, kProbSections> count{}, done{};
    const QString limitText = QStringLiteral(" Of ") + QString::number(limit);
    if (hooks.progressText) hooks.progressText(QStringLiteral("生成：1") + limitText);

    // 11. The draws.
    const model::DrawTable drawTable = model::OutcomeTable;
    vb::RndGenerator& rnd = vb::globalRnd();
    model::IntMasks masks{};
    int64_t passes = 0;
    while (progress < limit && !stopped()) {
        if (!model::GenIntMediaInto(drawTable, 0, 0, 14, masks, rnd)) {
            res.failed = true;
            return finish(ProbSectionFailedText(QStringLiteral("赔率/投票/注码分布数据错误。")));
        }
        int32_t code = 0;
        for (int32_t m = 0; m < 14; ++m) {
            const uint8_t mask = masks[size_t(m)];
            // An outcome above 2, including the 3 given to a mask outside the table, is folded to
            // 2 in the next step, which keeps the index within the 42 weights.
            const int32_t o = mask < model::MaskOutcome.size() ? model::MaskOutcome[mask] : 3;
            // Adds one digit per match: rank 2 at match 12 adds 2 * 3 = 6, rank 0 adds nothing.
            // The sum stays within 0 to 4,782,968.
            code += rankWeight[size_t(std::min(o, 2) * 14 + m)];
        }
        const int32_t position = rank[size_t(code)];
        // Position 500,000 falls into section 500,000 / 240,000 = 2, at place 20,000 in it.
        const int32_t s = position / kProbSectionPlaces;
        uint8_t& mark = marks[size_t(position)];
        // A bet that is already marked is dropped, so count equals the number of marks and a group
        // never holds a bet twice.
        if (checked[size_t(s)] && mark == 0) {
            mark = 1;
            const size_t row = unionRun ? 0 : size_t(s);
            ++count[row];
            // After its last group a section keeps its marks and its count, so further bets push
            // count past size and it cannot match again while the other sections are still
            // filling.
            if (count[row] == size && done[row] < groups) {
                const QString path = ProbSectionGroupPath(folder, unionRun, s, done[row] + 1, groups, size);
                QString error;
                const int32_t wrote =
                    unionRun ? WriteUnionGroup(marks, checked, size, choiceOutcome, path, hooks.yield, &error)
                             : WriteSectionGroup(marks, s, size, choiceOutcome, path, hooks.yield, &error);
                // A short group returns 0 with no error text, so the path is reported in its
                // place.
                if (wrote != size) {
                    res.failed = true;
                    return finish(ProbSectionFailedText(error.isEmpty() ? path : error));
                }
                ++res.files;
                ++done[row];
                // Each group starts from empty marks, so bets are distinct within a group but may
                // come back in a later one. Only the sections that fed this group are cleared; the
                // others keep their half-built groups.
                if (done[row] < groups) {
                    if (unionRun) {
                        for (int32_t t = 0; t < kProbSections; ++t)
                            if (checked[size_t(t)])
                                std::memset(marks.data() + size_t(t) * kProbSectionPlaces, 0,
                                            kProbSectionPlaces);
                    } else {
                        std::memset(marks.data() + size_t(s) * kProbSectionPlaces, 0, kProbSectionPlaces);
                    }
                    count[row] = 0;
                }
                ++progress;
                if (hooks.progressText)
                    hooks.progressText(QStringLiteral("生成：") + QString::number(progress + 1) + limitText);
                if (hooks.setProgress) hooks.setProgress(progress);
            }
        }
        // Counts all draws, kept or not, so the message loop gets its turn, and a stop can arrive,
        // even while no draw hits a checked section.
        if (++passes % 100 == 0 && hooks.yield) hooks.yield();
    }
    // The loop ends at the limit or on a stop, so falling short of the limit means it was stopped;
    // the closing text is the same in both cases.
    res.stopped = progress < limit;

    // 12. The end.
    return finish(ProbSectionDoneText());
}

}  // namespace batchgen
