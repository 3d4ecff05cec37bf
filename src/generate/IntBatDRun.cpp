/*
 * Fills groups of media for a list of issues and writes one file per group that has any.
 * RunIntBatD has checkD turn the control values into a PlanD, then loops over issue, group and
 * place in the group; each place redraws with GenUniqueBets until the group's spacing test accepts
 * the pattern. The draw table belongs to one issue, while the key set and the progress counter go
 * through the whole run. Refused draws and writes are thrown as WriteFailure and meet other
 * exceptions at one cleanup point, which a finished or stopped run passes too.
 */
#include "generate/IntBatDRun.h"

#include <QDir>
#include <QFileInfo>
#include <exception>
#include <optional>

#include "formats/IssueRefresh.h"
#include "generate/BetCountIndex.h"
#include "generate/RunSupport.h"
#include "generate/UniqueDraw.h"
#include "groups/cMediaGroupA.h"
#include "model/GenIntMedia.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "model/OutcomeTable.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbNumeric.h"
#include "platform/vb/VbRnd.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/TextHelpers.h"

namespace generate {

namespace IntBatDRun_detail {

// Limit handed to each GenUniqueBets call. It is separate from kIntBatDRefusals, which counts
// patterns that were drawn but turned down by the group.
constexpr int32_t kTries = 100;
// While a media is refused by the spacing, the message loop gets a turn (and Esc is seen)
// every this many redraws.
constexpr int32_t kRefusalYield = 256;

// Carries a finished message to the catch in RunIntBatD, for a failed draw as well as a failed
// write, so the text is shown without going through RunFailureText.
struct WriteFailure {
    QString text;
};

// The control values after checking. checkD fills it step by step, so it is complete only when
// checkD returned an empty text.
struct PlanD {
    QString root;
    int32_t games = 0;
    std::vector<int32_t> issues;
    // After the checks triples + doubles is at most games.
    int32_t triples = 0, doubles = 0, betCount = 0;
    int32_t groups = 0, count = 0;
    // 0 means no spacing was asked for; otherwise 1 to 14.
    int32_t distance = 0;
};

// Returns the text of the first check that fails, so the order decides which message is shown. The
// issue set is asked for only once folder and games have passed.
QString checkD(const IntBatDControls& c, PlanD& p) {
    p.root = RunOutputFolder(c.output);
    if (p.root.isEmpty())
        return QStringLiteral("媒体输出文件夹设置错误。") + util::FolderFailureText(c.output);
    const std::optional<int32_t> n = RunWholeNumber(c.gamesText.trimmed(), false);
    if (!n || *n < 1 || *n > 14) return QStringLiteral("任选场次设置错误。");
    p.games = *n;
    p.issues = c.issueSet ? c.issueSet() : std::vector<int32_t>{};
    if (p.issues.empty()) return QStringLiteral("尚未设定期次，或设置的期次有误。");
    // Both boxes must hold numbers; their whole values are Longs (beyond: the overflow, which
    // ends the run on its error path).
    if (!vb::parseNumber(c.groupText) || !vb::parseNumber(c.countText))
        return QStringLiteral("生成组数/每组条数设置错误。");
    const std::optional<int32_t> groups = RunCount(c.groupText);
    const std::optional<int32_t> count = RunCount(c.countText);
    if (!groups || !count) return QStringLiteral("生成组数/每组条数设置错误。");
    const model::BetCountRecord* b = RunLayoutRecord(c.mediaText);
    if (!b) return QStringLiteral("指定的媒体注数类型无效。");
    p.triples = b->Triples;
    p.doubles = b->Doubles;
    p.betCount = b->BetCount;
    p.groups = *groups;
    p.count = *count;
    // The product is taken in 64 bits: 65536 groups of 65536 make 2^32, whose low 32 bits are all
    // zero and would look like an empty run.
    if (int64_t(p.groups) * p.count == 0) return QStringLiteral("每组条数/生成组数不能设置为零。");
    if (c.disperse) {
        // List index 0 means distance 1 and index 13 means 14. With nothing selected the index is
        // -1, which gives 0 and is refused.
        p.distance = c.disperseIndex + 1;
        if (p.distance < 1 || p.distance > 14) return QStringLiteral("离散化类型设置错误。");
    }
    // A typed match count below what the layout needs could never give a media.
    if (p.triples + p.doubles > p.games) return QStringLiteral("任选场次设置错误。");
    return QString();
}

}  // namespace IntBatDRun_detail

// Issue 24001, basis 1, bet count 9, group 3 of 12 and count 100 give
// toto-24001/智能媒体_投票9_03(100).txt under the root. A basis other than 1 is named as odds, matching
// the shares RunIntBatD picks for it.
QString IntBatDPath(const QString& root, int32_t issue, int32_t basis, int32_t betCount, int32_t group,
                    int32_t groups, int32_t count, const QString& extension) {
    const QString folder =
        RunWithSlash(root) + QStringLiteral("toto-") + QString::number(issue) + QLatin1Char('/');
    return folder + QStringLiteral("智能媒体_") +
           (basis == 1 ? QStringLiteral("投票") : QStringLiteral("赔率")) + QString::number(betCount) +
           QLatin1Char('_') + util::PadToTotal(group, groups) + QLatin1Char('(') + QString::number(count) +
           QLatin1Char(')') + extension;
}

IntBatDResult RunIntBatD(const IntBatDControls& c, const IntBatDHooks& h) {
    using namespace IntBatDRun_detail;
    IntBatDResult result;
    const auto say = [&](const QString& text) {
        result.status = text;
        if (h.status) h.status(text);
    };
    // A second start during a run is refused without a status text or a hook call, so the display
    // of the running one is left alone.
    if (h.busy && *h.busy) {
        result.refused = true;
        return result;
    }
    vb::RndGenerator& rnd = h.rnd ? *h.rnd : vb::globalRnd();
    const auto stopped = [&h] { return h.stop && *h.stop; };
    const auto yield = [&h] {
        if (h.yield) h.yield();
    };

    PlanD p;
    QString failure;
    bool started = false;
    int64_t unmet = 0;  // groups ended because the spacing could not be met
    // Stays empty until the checks have passed, so a refused run has nothing to put back.
    std::optional<RunIssueKeeper> keeper;
    try {
        // Called inside the try because a number beyond its type raises an error; that ends as
        // failed rather than refused, with started still false.
        const QString refusal = checkD(c, p);
        if (!refusal.isEmpty()) {
            result.refused = true;
            say(refusal);
            return result;
        }
        // These switches are global, so they are written only after the checks; a refused run
        // leaves them as they were.
        model::IntEnhanced = c.enhanced;
        model::IntReverse = c.reverse;

        const int64_t perIssue = int64_t(p.groups) * p.count;
        const int64_t total = int64_t(p.issues.size()) * perIssue;
        const RunProgressScale scale(total);
        keeper.emplace();
        // Set before the hooks are called, so the end hook still follows if one of them throws.
        started = true;
        result.started = true;
        if (h.startProgress) h.startProgress(scale.of(total), QStringLiteral("批量智能媒体生成"));
        RunHooksStarted(h);
        DrawnKeySet keys;  // the patterns of the whole run
        int64_t j = 0;
        const QString name = QStringLiteral("R9智能媒体");
        const QString head = (c.basis == 1 ? QStringLiteral("投票虚拟[") : QStringLiteral("赔率虚拟[")) +
                             QString::number(p.betCount) + QStringLiteral("]_");
        model::IntMasks masks{};

        for (const int32_t issue : p.issues) {
            const int32_t pos = model::IssuePosition(issue);
            if (pos < 0 || !formats::EnsureIssueLoaded(pos)) {
                // Not in the issue table: no table of its own, so nothing is made for it.
                result.notListed.push_back(issue);
                // The skipped media count as done to keep the bar in step: with 200 media per
                // issue, skipping the second issue moves j from 200 to 400.
                j += perIssue;
                if (h.setProgress) h.setProgress(scale.of(j));
                yield();
                if (stopped()) break;
                continue;
            }
            model::setCurrentIssueIndex(pos);
            const model::IssueRecord* rec = model::CurrentRecord();
            // Emptied first so that an issue without a record, or with shares that do not cover
            // the matches, cannot draw from the previous issue's table. Such an issue passes
            // through the loops with counters moving but gets no file.
            model::OutcomeTable.clear();
            if (rec) {
                const model::OutcomeShares& s = c.basis == 1 ? rec->Votes : rec->Probs;
                if (model::coversMatches(s)) model::OutcomeTable = model::BuildOutcomeTable(s);
            }
            const model::DrawTable& table = model::OutcomeTable;
            // Numbers the places of one issue across its groups. Places left empty use up their
            // number too, so with 100 per group the second group starts at 101 even if the first
            // ended early.
            int64_t serial = 1;
            for (int32_t g = 1; g <= p.groups; ++g) {
                groups::cMediaGroupA group;
                bool groupEnded = false;  // the spacing could not be met: the group is full
                for (int32_t i = 1; i <= p.count; ++i) {
                    ++j;
                    const QString author = head + util::PadToTotal(serial++, perIssue);
                    if (h.setProgress) h.setProgress(scale.of(j));
                    if (!table.empty() && !groupEnded) {
                        // Ends in one of three ways: the group accepts a pattern, the refusals
                        // reach their limit, or a stop is seen. The count starts again at each
                        // place.
                        for (int32_t refused = 0;;) {
                            if (!GenUniqueBets(table, p.triples, p.doubles, p.games, kTries, keys, masks,
                                               rnd))
                                throw WriteFailure{
                                    QStringLiteral("媒体注数类型与任选场次不符，无法抽出媒体。")};
                            if (group.AddItemsDisp(masks, p.betCount, name, author, p.distance)) {
                                ++result.media;
                                break;
                            }
                            // Media already in the group are kept and written. The place loop goes
                            // on without drawing, so that j and serial still reach their full
                            // values.
                            if (++refused >= kIntBatDRefusals) {
                                groupEnded = true;
                                ++unmet;
                                break;
                            }
                            if (refused % kRefusalYield == 0) {
                                yield();
                                // Leaves only the redraw loop; the test at the end of the place
                                // loop then leaves the group.
                                if (stopped()) break;
                            }
                        }
                    }
                    if (j % 1024 == 1) yield();
                    if (stopped()) break;
                }
                // The stop tests come after this block, so a group cut short by Esc is still
                // written with what it holds.
                if (group.Count() > 0) {
                    const QString path =
                        IntBatDPath(p.root, issue, c.basis, p.betCount, g, p.groups, p.count, c.extension);
                    const QString folder = QFileInfo(path).path();
                    // Made only when there is something to write, so an issue without media leaves
                    // no empty folder.
                    if (!QFileInfo(folder).isDir()) util::CreateFolderTree(folder);
                    const QString body =
                        c.mapped ? group.MediaTextX(c.formatCode) : group.MediaText(c.formatCode, QString());
                    QString error;
                    if (!text::writeTextAtomic(path, body, &error))
                        throw WriteFailure{
                            text::failedWriteText(QStringLiteral("无法写入文件"), path, error)};
                    ++result.files;
                }
                yield();
                if (stopped()) break;
            }
            yield();
            if (stopped()) break;
        }
        result.stopped = stopped();
    } catch (const WriteFailure& f) {
        result.failed = true;
        failure = f.text;
    } catch (...) {
        result.failed = true;
        failure = RunFailureText(std::current_exception());
    }
    // Success, stop and failure all come through here. The keeper is let go before the end hook,
    // so the hook does not find the loop's last issue still current.
    keeper.reset();
    result.givenUp = unmet;
    if (started) RunHooksEnded(h);
    if (result.failed) {
        if (failure.isEmpty()) failure = QStringLiteral("未知错误。");
        say(generate::BatchGenFailedText(failure));
        return result;
    }
    // A stopped run gets this text too; result.stopped tells the two apart. Two groups ended early
    // at distance 3 add a sentence with 2 and N-3.
    QString text = IntBat9DoneText();
    if (unmet > 0)
        text += QStringLiteral("有%1组无法满足离散化要求（N-%2），已提前结束。").arg(unmet).arg(p.distance);
    if (!result.notListed.empty())
        text += QStringLiteral("以下%1期不在期次列表中，已跳过：").arg(result.notListed.size()) +
                RunSkippedIssuesText(result.notListed) + QStringLiteral("。");
    say(text);
    return result;
}

}  // namespace generate
