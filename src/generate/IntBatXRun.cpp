/*
 * Makes groups of media for the current issue, drawing the bet count of each media from an
 * expanded sequence, and writes a file per group. RunIntBatX checks the input, builds the shared
 * model::OutcomeTable, narrows it when matches are fixed, and then loops over BuildIntMedia and
 * FinishIntGroup. Before progress opens it simply returns on a problem; after that each return
 * first calls finish, which drops the drawn keys and clears the busy flag. IntBatXCheckFields is
 * kept apart from the folder check so that the fields can be tested without creating a folder.
 */
#include "generate/IntBatXRun.h"

#include <QFileInfo>
#include <exception>
#include <limits>
#include <optional>

#include "generate/IntMediaBuilder.h"
#include "generate/RunSupport.h"
#include "generate/StakeSequence.h"
#include "groups/cMediaGroupA.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "model/OutcomeTable.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbNumeric.h"
#include "platform/vb/VbRnd.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"

namespace generate {

QString IntBatXDoneText() { return QStringLiteral("批量智能媒体生成完毕。"); }

namespace IntBatXRun_detail {

// The input checks in their order; an empty text when they pass.
QString checkInput(const IntBatXInput& in, QString& folder, int32_t& games, int32_t& groups, int32_t& size,
                   StakeSlots& slotRows) {
    // The folder is handled before the other fields, so a run refused by a later check may already
    // have created it.
    folder = in.outputText.trimmed();
    if (!folder.isEmpty()) {
        if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
            folder += QLatin1Char('/');
        util::CreateFolderTree(folder);
    }
    // The result of the creation is judged here: whatever went wrong, the path is then no folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QStringLiteral("智能媒体输出目录设置错误。") + util::FolderFailureText(folder);
    return IntBatXCheckFields(in, games, groups, size, slotRows);
}

// The fixed matches of a run in games mode 1 or 2, in box order; empty when the issue has
// no odds order for a checked box.
std::vector<int32_t> fixedMatches(const IntBatXInput& in) {
    // In mode 1 a box is a rank: with a ChoiceOrder beginning 5, 2, the boxes 0 and 1 give matches
    // 5 and 2, so the list need not ascend. In mode 2 the box index is the match itself.
    std::vector<int32_t> fixed;
    const model::IssueRecord* rec = in.gamesMode == 1 ? model::CurrentRecord() : nullptr;
    for (const int32_t box : in.checkedBoxes) {
        if (in.gamesMode != 1) {
            fixed.push_back(box);
            continue;
        }
        // One box without an entry empties the whole list. A shorter list would no longer agree
        // with games, which was counted from the checked boxes.
        if (!rec || box < 0 || size_t(box) >= rec->ChoiceOrder.size()) return {};
        fixed.push_back(rec->ChoiceOrder[size_t(box)]);
    }
    return fixed;
}

}  // namespace IntBatXRun_detail

// The outputs are set as the checks go along and are complete only when the returned text is
// empty. Games has to be settled first because the sequence is parsed against it.
QString IntBatXCheckFields(const IntBatXInput& in, int32_t& games, int32_t& groups, int32_t& size,
                           StakeSlots& slotRows) {
    // The number of checked boxes decides here and gamesText is not read, so a wrong text there
    // does no harm in these modes.
    if (in.gamesMode == 1 || in.gamesMode == 2) {
        games = int32_t(in.checkedBoxes.size());
        if (games == 0) return QStringLiteral("尚未勾选场次，无法生成。");
    } else {
        const std::optional<int32_t> g = RunWholeNumber(in.gamesText, false);
        if (!g || *g < 1 || *g > 14) return QStringLiteral("任选场次设置错误。");
        games = *g;
    }
    // Both boxes must hold numbers; their whole values are Longs (beyond: the overflow).
    if (!vb::parseNumber(in.groupText) || !vb::parseNumber(in.sizeText))
        return QStringLiteral("生成组数/每组条数设置错误。");
    const std::optional<int32_t> n = RunCount(in.groupText);
    const std::optional<int32_t> m = RunCount(in.sizeText);
    if (!n || !m) return QStringLiteral("生成组数/每组条数设置错误。");
    if (*n == 0 || *m == 0) return QStringLiteral("每组条数/生成组数不能设置为零。");
    groups = *n;
    size = *m;
    // Expanding the weighted sequence into slots lets the run draw a slot uniformly and still
    // respect the weights.
    slotRows = ExpandStakeSequence(ParseStakeSequence(in.taskText, games));
    if (slotRows.empty()) return QStringLiteral("媒体注数序列设置错误。");
    return QString();
}

IntBatXResult RunIntBatX(const IntBatXInput& in, const filter::cFilter& runFilter, const IntBatXHooks& h) {
    IntBatXResult result;
    QString folder;
    int32_t games = 14, groups = 0, size = 0;
    StakeSlots slotRows;
    try {
        // A refusal comes back as text, while a number beyond a Long arrives as vb::Error and is
        // reported as failed.
        result.status = IntBatXRun_detail::checkInput(in, folder, games, groups, size, slotRows);
    } catch (const vb::Error&) {
        result.failed = true;
        result.status = generate::BatchGenFailedText(RunFailureText(std::current_exception()));
        return result;
    }
    if (!result.status.isEmpty()) {
        result.refused = true;
        return result;
    }
    // The media count of the run is a Long: a product beyond it ends the run.
    const int64_t media = int64_t(groups) * size;
    // 50000 groups of 50000 make 2500000000, above the limit of 2147483647, and end here with the
    // overflow text. The factors are multiplied in 64 bits so that the product can be compared at
    // all.
    if (media > std::numeric_limits<int32_t>::max() || media < std::numeric_limits<int32_t>::min()) {
        result.failed = true;
        result.status = generate::BatchGenFailedText(vb::standardDescription(6));
        return result;
    }
    if (!in.filterFailure.isEmpty()) {
        result.failed = true;
        result.status = generate::BatchGenFailedText(in.filterFailure);
        return result;
    }
    // Attempts: the box's whole number, 10 when it holds none; one beyond a Long ends the run.
    const std::optional<int32_t> attempts = RunAttempts(in.repeatText);
    if (!attempts) {
        result.failed = true;
        result.status = generate::BatchGenFailedText(vb::standardDescription(6));
        return result;
    }
    // Both switches are shared with other runs. RunIntBatD may have left IntReverse on, so it is
    // turned off explicitly here.
    model::IntEnhanced = in.enhanced;
    model::IntReverse = false;
    vb::RndGenerator& rnd = h.rnd ? *h.rnd : vb::globalRnd();
    const auto yield = [&h] {
        if (h.yield) h.yield();
    };
    const auto stopped = [&h] { return h.stop && *h.stop; };

    const int64_t total = int64_t(groups) * size;
    const RunProgressScale scale(total);
    if (h.startProgress) h.startProgress(scale.of(total), QStringLiteral("批量智能媒体生成"));
    // Clears an Esc left over from earlier, which would otherwise end this run at its first test.
    if (h.stop) *h.stop = false;
    if (h.busy) *h.busy = true;
    // One object serves all groups, and its keys are cleared only in finish. It also carries the
    // stop flag and the yield hook, so that a long search for a single media can still react to
    // Esc.
    IntBuildRun run;
    run.filter = &runFilter;
    run.stop = h.stop;
    run.yield = h.yield;
    // Must be called before each return from here on; otherwise busy would stay set and RunIntBatZ
    // would ignore further presses.
    const auto finish = [&] {
        run.keys.clear();
        if (h.busy) *h.busy = false;
        if (h.stopProgress) h.stopProgress();
    };
    QString message;
    if (!BuildRunOutcomeTable(in.basis, &message)) {
        result.failed = true;
        result.status = message;
        finish();
        return result;
    }
    std::vector<int32_t> fixed;
    if (in.gamesMode == 1 || in.gamesMode == 2) {
        fixed = IntBatXRun_detail::fixedMatches(in);
        // An empty list must fail here, because BuildIntMedia gets an empty list in mode 0 too,
        // where matches are chosen anew for each media. The narrowing changes the shared table
        // itself.
        if (fixed.empty() || !model::SelectMatchDraws(model::OutcomeTable, fixed)) {
            result.failed = true;
            result.status = QStringLiteral("赔率/投票/注码分布数据错误。");
            finish();
            return result;
        }
    }
    try {
        // Handed to FinishIntGroup for each group and declared outside the loop, so the numbering
        // goes on from group to group.
        int32_t running = 1;
        int64_t counter = 0;
        GroupFinish how;
        how.exclude = in.exclude;
        how.total = total;
        how.formatCode = in.formatCode;
        model::IntMasks masks{};
        for (int32_t g = 1; g <= groups; ++g) {
            if (h.groupStarted) h.groupStarted(g, groups);
            groups::cMediaGroupA group;
            for (int32_t i = 1; i <= size; ++i) {
                ++counter;
                if (h.setProgress) h.setProgress(scale.of(counter));
                // The slot is drawn anew for each media, so one group can mix bet counts.
                const model::BetCountRecord& row = model::BetCountTable[size_t(DrawPoolSlot(slotRows, rnd))];
                const IntBuildResult got = BuildIntMedia(model::OutcomeTable, row.Triples, row.Doubles, games,
                                                         fixed, *attempts, run, masks, rnd);
                if (!HasMedia(got)) {
                    // Stopped: the draw in hand failed the filter and is not written.
                    if (got == IntBuildResult::NoDraw && !stopped())
                        throw vb::Error(5, QStringLiteral("QuarnelbyCenter.frmIntBatX"),
                                        QStringLiteral("无法生成注数为%1的媒体。").arg(row.BetCount));
                    break;
                }
                group.AddItems(masks, row.BetCount, QString(), QString());
                if (counter % 256 == 1) yield();
                if (stopped()) break;
            }
            // After a stop the media gathered so far are still written, since the stop is tested
            // below.
            if (group.Count() > 0) {
                const QString path = folder + util::PadToTotal(g, groups) + in.extension;
                QString error;
                if (!FinishIntGroup(group, how, running, path, &error))
                    throw vb::Error(75, QStringLiteral("QuarnelbyCenter.frmIntBatX"), error);
                ++result.files;
                // Counted after FinishIntGroup, so that the total follows the group as it stands
                // once duplicates have been dealt with.
                result.media += group.Count();
            }
            yield();
            if (stopped()) {
                result.stopped = true;
                break;
            }
        }
    } catch (const vb::Error& e) {
        // Files of earlier groups stay on disk and in result.files. An error without a description
        // falls back to the standard text of its number.
        result.failed = true;
        message = e.description.isEmpty() ? vb::standardDescription(e.number) : e.description;
    } catch (const std::exception& e) {
        result.failed = true;
        message = QString::fromLocal8Bit(e.what());
    }
    finish();
    if (result.failed) {
        if (message.isEmpty()) message = QStringLiteral("未知错误。");
        result.status = generate::BatchGenFailedText(message);
    } else {
        // Also used for a stopped run; only result.stopped shows the difference.
        result.status = IntBatXDoneText();
    }
    return result;
}

}  // namespace generate
