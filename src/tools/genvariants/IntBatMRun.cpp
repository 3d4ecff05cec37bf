/*
 * Checks the window's controls, builds the shared draw table from the chosen basis, then draws
 * batch after batch and writes the pair found in each to one output file. The work runs inside a
 * RunScope, which carries the busy and stop flags, the progress and the status. Checks that refuse
 * the run come first, then the random source is reset and the file opened, and only then does
 * drawing start. The message loop gets turns during the drawing, so nothing that another action
 * could change may be held by pointer across them.
 */
#include "tools/genvariants/IntBatMRun.h"

#include <QStringList>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "generate/IntMediaBuilder.h"
#include "generate/RunSupport.h"
#include "groups/PlanTexts.h"
#include "model/BetCodes.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "model/OutcomeTable.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "platform/vb/VbRnd.h"
#include "tools/genvariants/IntBatMRoutines.h"
#include "tools/intbat9/IntBat9Panel.h"
#include "util/FileNames.h"
#include "util/TextHelpers.h"

namespace genvariants {

namespace IntBatMRun_detail {

const QString kIntBatMSource = QStringLiteral("QuarnelbyCenter.frmIntBatM");

// A count box: CLng of a numeric text (a value beyond a Long raises error 6); nothing for a
// text that is no number or a negative value.
std::optional<int32_t> intBatMCount(const QString& text) {
    const std::optional<double> v = vb::parseNumber(text);
    if (!v) return std::nullopt;
    // The sign is tested after rounding, so "-0.4" becomes 0 and passes here; the run later
    // refuses a zero through the product of the two counts.
    const int32_t n = vb::CLng(*v);
    if (n < 0) return std::nullopt;
    return n;
}

// The shares of the chosen basis, or the basis's message.
const model::OutcomeShares* intBatMShares(int32_t basis, QString& message) {
    // For basis 0 and 1 the returned pointer leads into the current record. The run uses it only
    // to build the table, before the first turn of the message loop.
    const model::IssueRecord* record = model::CurrentRecord();
    if (basis == 0) {
        if (record && model::coversMatches(record->Probs)) return &record->Probs;
        message = QStringLiteral("没有有效的赔率数据。");
        return nullptr;
    }
    if (basis == 1) {
        if (record && model::coversMatches(record->Votes)) return &record->Votes;
        message = QStringLiteral("没有有效的投票数据。");
        return nullptr;
    }
    // A distribution that already covers the matches is used as it stands; only a missing one is
    // filled in.
    if (!model::coversMatches(model::StakeDistribution)) {
        // Thirds, kept after the run.
        const float third = 1.0f / 3.0f;
        model::StakeDistribution.dim(model::kMatches);
        for (int k = 0; k < model::kMatches; ++k) {
            model::StakeDistribution(0, k) = third;
            model::StakeDistribution(2, k) = third;
            // The last share is the remainder instead of a third rounded thirds value, so that the
            // three add up to 1.
            model::StakeDistribution(1, k) = 1.0f - third - third;
        }
    }
    return &model::StakeDistribution;
}

}  // namespace IntBatMRun_detail

using namespace IntBatMRun_detail;

QString IntBatMDoneText(int32_t pairs) {
    return QStringLiteral("批量智能媒体生成并筛选完毕。总计输出：%1组。").arg(pairs);
}

QString IntBatMPairLine(int32_t format, const model::IntMasks& masks, const QString& number, QChar tag) {
    QString compact;
    // The mask selects the MaskTable row directly, and & 7 keeps the index within 0 to 7.
    for (uint8_t m : masks) compact += model::MaskTable(m & 7).Compact;
    if (format == 1)
        return groups::SuperMediaLine(QStringLiteral("媒体") + number + tag, compact,
                                      QStringLiteral("0-14|0-14"));
    // Any format other than 0 and 1 ends here with the compact items, without number or tag.
    if (format != 0) return compact;
    QStringList plain;
    for (uint8_t m : masks) plain << model::MaskTable(m & 7).Text;
    return QStringLiteral("智能媒体\t媒体_") + number + tag + u'\t' + plain.join(u'-');
}

QString IntBatMBetCountList(int32_t n) {
    QStringList counts;
    for (int32_t bets : model::BetCountsUpTo(n)) counts << QString::number(bets);
    return counts.join(QStringLiteral(", "));
}

IntBatMResult RunIntBatM(const IntBatMControls& c, const IntBatMHooks& h) {
    IntBatMResult r;
    bool ownBusy = false, ownStop = false;
    // The draw table is read at every draw, across the run's turns.
    kit::RunScope run(h.busy ? *h.busy : ownBusy, h.stop ? *h.stop : ownStop, h.report, h.ended,
                      kit::Uses{kit::Shared::DrawTable}, h.holder);
    if (!run) return r;
    run.explainRefusedCloses(h.window);
    r.started = true;
    run.exec([&] {
        // Used as `return refuse(...)`, which leaves the whole lambda: the message becomes the
        // status and nothing has been drawn or written.
        auto refuse = [&](const QString& message) {
            run.setStatus(message);
            r.refused = true;
        };
        const QString output = util::TrimBlanks(c.output);
        if (output.isEmpty()) return refuse(QStringLiteral("尚未设置输出文件。"));
        const std::optional<int64_t> n = intbat9::GamesOfText(c.gamesText);
        if (!n || *n < 1 || *n > 14) return refuse(QStringLiteral("任选场次设置错误。"));
        const int32_t games = int32_t(*n);
        const std::optional<int32_t> repeat = intBatMCount(c.repeatText);
        const std::optional<int32_t> count = intBatMCount(c.countText);
        if (!repeat || !count) return refuse(QStringLiteral("生成条数/重复次数设置错误。"));
        const model::BetCountRecord* layout = generate::RunLayoutRecord(c.mediaText);
        // Each triple and each double takes a match of its own, so their sum may not exceed the
        // matches to be played: 5 triples and 4 doubles do not fit into 8 games.
        if (!layout || layout->Triples + layout->Doubles > games)
            return refuse(QStringLiteral("指定的媒体注数类型无效。"));
        // Multiplied in 64 bits so that the limit can be tested: 50000 x 50000 is 2500000000,
        // above the 32-bit maximum of 2147483647, and raises error 6.
        const int64_t product = int64_t(*count) * int64_t(*repeat);
        if (product > std::numeric_limits<int32_t>::max()) vb::raise(6);
        if (product == 0) return refuse(QStringLiteral("生成条数/重复次数不能设置为零。"));
        model::IntEnhanced = c.enhanced;
        QString message;
        const model::OutcomeShares* shares = intBatMShares(c.basis, message);
        if (!shares) return refuse(message);
        QString why;
        model::OutcomeTable = model::BuildOutcomeTable(*shares, &why);
        // The shared table has already been replaced at this point, also when its size is wrong
        // and the run is refused.
        if (model::OutcomeTable.size() != size_t(model::kDrawTableSize)) {
            // A stake distribution of a few media often leaves a result of a match without
            // stakes: say which, as the basis is the working set's and not the issue's.
            QString text = QStringLiteral("智能媒体生成依据的数据有错误。");
            if (c.basis == 2 && !why.isEmpty())
                text += QStringLiteral("注码分布") + why + QStringLiteral("。");
            return refuse(text);
        }
        // No refusal comes after this line, so a refused run neither resets the random source here
        // nor opens the output file.
        generate::ResetRunRandom(c.fixedSeed);

        // The file is written whole when the run ends; until then an old one stays.
        text::AtomicFileWriter out(output);
        // Builds the error when called, not here, so errorString() gives the reason at that
        // moment. It serves both the opening and the commit.
        const auto failed = [&] {
            return vb::Error(
                75, kIntBatMSource,
                text::failedWriteText(QStringLiteral("无法写入文件"), output, out.errorString()));
        };
        if (!out.ok()) throw failed();
        run.startProgress(*repeat, true, QStringLiteral("批量智能媒体生成并筛选"));
        // The current issue's odds shares as they stand now (no record is kept across turns).
        const model::IssueRecord* record = model::CurrentRecord();
        // A copy, because a turn of the message loop may change the current record. These are the
        // odds shares whatever the basis: media drawn from votes or stakes are still ranked by
        // odds, or by the count rule when there are none.
        const std::optional<model::OutcomeShares> ownProbs =
            record ? std::optional<model::OutcomeShares>(record->Probs) : std::nullopt;
        const model::OutcomeShares* probs = ownProbs ? &*ownProbs : nullptr;
        const model::DrawTable& table = model::OutcomeTable;
        vb::RndGenerator& rnd = vb::globalRnd();
        // Allocated once and overwritten by each repetition, so only the first `made` entries
        // belong to the current batch.
        std::vector<ExpectMedia> batch(static_cast<size_t>(*count));
        int64_t media = 0;
        for (int32_t rep = 1; rep <= *repeat; ++rep) {
            int32_t made = 0;
            for (int32_t k = 0; k < *count; ++k) {
                // A draw the table cannot complete is no media: it ends the run.
                if (!GenMediaExpectInto(table, probs, layout->Triples, layout->Doubles, games,
                                        batch[size_t(k)], rnd))
                    throw vb::Error(5, kIntBatMSource,
                                    QStringLiteral("无法生成注数为%1的媒体。").arg(layout->BetCount));
                ++made;
                // The counter runs on across batches, giving a turn at media 1, 244, 487 and so
                // on. The break comes after ++made, so the media just drawn stays in the batch.
                if (++media % 243 == 1) {
                    if (h.yield) h.yield();
                    if (run.stopped()) break;
                }
            }
            // A batch that Esc cut short is screened over the media made so far.
            int32_t first = 0, second = 0;
            // The span ends at `made`, which keeps entries left from the previous repetition out
            // of the choice. With fewer than two media there is no partner and nothing is written.
            if (PickMediaPair(std::span<const ExpectMedia>(batch.data(), size_t(made)), c.descending, first,
                              second)) {
                ++r.pairs;
                // Numbers count the pairs found, not the repetitions, so a batch without a partner
                // leaves no gap. The total passed is still the repeat count, the most pairs there
                // can be.
                const QString number = util::PadToTotal(r.pairs, *repeat);
                out.appendText(
                    IntBatMPairLine(c.format, batch[size_t(first)].Items, number, u'A') + text::kCrLf +
                    IntBatMPairLine(c.format, batch[size_t(second)].Items, number, u'B') + text::kCrLf);
            }
            // Tested after the pair is added, so a stopped batch can still contribute one. Leaving
            // by break leads on to the commit, and the pairs so far reach the file.
            if (run.stopped()) {
                r.stopped = true;
                break;
            }
            run.setProgress(rep);
            // A stop requested in this turn is noticed in the next batch, at its next yield or at
            // its end.
            if (h.yield) h.yield();
        }
        // The output file is replaced only here; an error thrown earlier skips this line.
        if (!out.commit()) throw failed();
        run.setStatus(IntBatMDoneText(r.pairs));
    });
    // Failures inside exec are read from the scope afterwards. In that case r.pairs still holds
    // the pairs counted so far, although the file was not replaced.
    r.failed = !run.failure().isEmpty();
    r.status = run.finalStatus();
    return r;
}

}  // namespace genvariants
