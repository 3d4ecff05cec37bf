/*
 * Draws random single bets from the current issue's odds, ranks them by expected hits and writes a
 * slice of each ranking to text files. RunSkelvane checks the control texts in a fixed order,
 * builds the global draw table and then lets one SkelvaneDrawer produce every repetition. The
 * drawer keeps its marks of used bets and its draw counter between repetitions, so uniqueness
 * spans the run. The lines of a repetition go straight to a file, or are gathered until a merged
 * file is full. Refusals leave through the status text, and a failed write leaves through an
 * exception.
 */
#include "tools/customgen/SkelvaneRun.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <optional>

#include "model/GenIntMedia.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "platform/vb/VbRnd.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/TextHelpers.h"
#include "util/cArraySort.h"

namespace customgen {

namespace SkelvaneRun_detail {

const QString kSkelvaneSource = QStringLiteral("QuarnelbyCenter.frmSkelvane");

// A number box as the checks read it: nothing for a text that is no number; a whole value
// beyond a Long reads as nothing in `whole`.
struct SkelvaneNumber {
    // Kept apart from `whole` because the callers give different messages for a text that is no
    // number and for a number they cannot use.
    bool numeric = false;
    std::optional<int32_t> whole;
};

// "abc" gives neither field. "3000000000" is numeric, but the conversion throws, so `whole` stays
// empty and the caller reports a wrong value instead of a missing one.
SkelvaneNumber skelvaneNumber(const QString& text) {
    SkelvaneNumber n;
    const std::optional<double> v = vb::parseNumber(text);
    if (!v) return n;
    n.numeric = true;
    try {
        n.whole = vb::CLng(*v);
    } catch (const vb::Error&) {
    }
    return n;
}

int32_t skelvaneDigits(int64_t v) { return int32_t(QString::number(v).size()); }

// The file takes effect at commit. A failed commit throws error 75 with the path and the writer's
// reason, which ends the run at that file.
void writeSkelvaneFile(const QString& path, const QByteArray& bytes) {
    text::AtomicFileWriter out(path);
    out.append(QByteArrayView(bytes));
    if (!out.commit()) {
        throw vb::Error(75, kSkelvaneSource,
                        text::failedWriteText(QStringLiteral("无法写入文件"), path, out.errorString()));
    }
}

}  // namespace SkelvaneRun_detail

using namespace SkelvaneRun_detail;

// ---- names --------------------------------------------------------------------------------

QString SkelvanePrefix(const QString& typed, const QDateTime& now) {
    // The clock is pinned to `now`, so the date and time tokens of one prefix cannot come from two
    // different moments.
    wssave::NameTemplate t([now] { return now; });
    t.exactCase().keepUnknownTokens();
    t.clockToken({QStringLiteral("<日期时间>")}, QStringLiteral("yyyyMMddHHmmss"))
        .clockToken({QStringLiteral("<日期>")}, QStringLiteral("yyyyMMdd"))
        .clockToken({QStringLiteral("<时间>")}, QStringLiteral("HHmmss"));
    return t.apply(typed);
}

// With size 50, merge 5, n 3 and width 2 the name ends in "(50×5)_03.txt"; with merge 1 it ends in
// "(50)_03.txt". The folder is joined as it stands, so it must already end with a separator.
QString SkelvaneFileName(const QString& folder, const QString& prefix, int32_t size, int32_t merge, int64_t n,
                         int32_t width) {
    const QString number = QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
    const QString span =
        merge > 1 ? QString::number(size) + QChar(0x00D7) + QString::number(merge) : QString::number(size);
    return folder + prefix + u'(' + span + QStringLiteral(")_") + number + QStringLiteral(".txt");
}

// ---- draws --------------------------------------------------------------------------------

SkelvaneDrawer::SkelvaneDrawer(const model::DrawTable& table, const model::OutcomeShares& expect,
                               bool descending, vb::RndGenerator& rnd)
    : table_(table), descending_(descending), rnd_(rnd) {
    if (model::coversMatches(expect))
        for (int o = 0; o < 3; ++o)
            for (int k = 0; k < model::kMatches; ++k) shares_[o][k] = expect(o, k);
}

// Codes are 14-digit base-3 numbers, so one byte for each takes 3^14 = 4,782,969 bytes. Calling
// this again forgets every bet drawn so far.
void SkelvaneDrawer::enableUnique() { seen_.assign(size_t(model::kStakeCount), 0); }

// A table of the wrong size gives no bet at all. Without uniqueness the first draw is taken and
// `attempts` is ignored.
bool SkelvaneDrawer::DrawSingleBet(model::StakeCode& code, float& key, bool unique, int32_t attempts) {
    if (table_.size() != size_t(model::kDrawTableSize)) return false;
    if (unique && seen_.size() != size_t(model::kStakeCount)) enableUnique();
    const int16_t* t = table_.data();
    const int32_t tries = unique ? attempts : 1;
    for (int32_t a = 0; a < tries; ++a) {
        model::StakeCode c = 0;
        float e = 0;
        for (int k = 0; k < model::kMatches; ++k) {
            const int i = model::DrawPosition(rnd_.next(), model::kDrawsPerMatch);
            // The low four bits of the entry are the result. The clamp keeps it a valid base-3
            // digit and a valid first index of shares_.
            const int o = std::clamp(t[k * model::kDrawsPerMatch + i] & 15, 0, 2);
            // The first match becomes the highest digit: results 1, 0, 2 in three matches would
            // give 1, then 3, then 11.
            c = c * 3 + o;
            e += shares_[o][k];
        }
        if (unique) {
            uint8_t& mark = seen_[size_t(c)];
            // A bet already used costs one attempt, and the next attempt draws all matches afresh.
            if (mark) continue;
            mark = 1;
        }
        code = c;
        // The ranking sorts upwards, so the descending order is made by turning the key round:
        // expectations 6 and 5.25 become 94 and 94.75, and the higher expectation comes first.
        key = descending_ ? 100.0f - e : e;
        return true;
    }
    return false;
}

// Draws fill slots_ in draw order and the sorter ranks only their keys, so slots_ and `keys` must
// gain exactly one entry per draw. The caller ensures that from is at least 1 and from + size - 1
// at most n.
int32_t SkelvaneDrawer::Repetition(int32_t n, int32_t from, int32_t size, bool unique, QByteArray& lines,
                                   const std::function<void()>& tick) {
    slots_.resize(size_t(std::max(n, 0)));
    cArraySort keys;
    keys.setAllocationSize(std::max(n, 1));
    int32_t empty = 0;
    for (int32_t j = 0; j < n; ++j) {
        model::StakeCode code = -1;
        float key = 0;
        if (!DrawSingleBet(code, key, unique)) {
            code = -1;
            // The empty slot still gets a key; leaving it out would shift the sorter's indexes
            // against slots_.
            key = std::numeric_limits<float>::max();  // after every drawn bet
            ++empty;
        }
        slots_[size_t(j)] = code;
        keys.Add(key);
        // draws_ runs on through the repetitions and counts empty slots too, so the rhythm of the
        // ticks does not restart with each repetition.
        if (++draws_ % 100 == 1 && tick) tick();
    }
    char line[16];
    // The line end is set once, because each bet overwrites only the first 14 characters.
    line[14] = '\r';
    line[15] = '\n';
    for (int32_t p = from; p < from + size; ++p) {
        // Ranking positions and the item numbers returned for them count from 1, while slots_
        // counts from 0.
        const model::StakeCode code = slots_[size_t(keys.ItemIdx(p) - 1)];
        // An empty slot inside the chosen range is not replaced by the next bet, so the repetition
        // then yields fewer than `size` lines.
        if (code < 0) continue;
        model::Code2StakeChars(code, line);
        lines.append(line, 16);
    }
    return empty;
}

// ---- the run ------------------------------------------------------------------------------

SkelvaneResult RunSkelvane(const SkelvaneControls& c, const SkelvaneHooks& h) {
    SkelvaneResult r;
    // Local flags stand in when the hooks give none, so the scope has flags to work with in either
    // case.
    bool ownBusy = false, ownStop = false;
    // The draw table is read at every draw, across the run's turns.
    kit::RunScope run(h.busy ? *h.busy : ownBusy, h.stop ? *h.stop : ownStop, h.report, h.ended,
                      kit::Uses{kit::Shared::DrawTable}, h.holder);
    if (!run) return r;
    run.explainRefusedCloses(h.window);
    r.started = true;
    run.exec([&] {
        // Sets the message and the refused flag. The callers return its void result, which leaves
        // the run's body at the first failed check.
        auto refuse = [&](const char16_t* message, const QString& why = QString()) {
            run.setStatus(QString::fromUtf16(message) + why);
            r.refused = true;
        };
        // Uniqueness alone also takes the merging path. M is then 1, so each repetition still gets
        // a file of its own.
        const bool mergedVariant = c.merge || c.exclude;
        // 1 to 3: the numbers.
        const SkelvaneNumber count = skelvaneNumber(c.countText);
        if (!count.numeric) return refuse(u"尚未设定单注智能媒体条数。");
        if (!count.whole || *count.whole < 1) return refuse(u"单注智能媒体生成条数设置错误。");
        const int32_t N = *count.whole;
        const SkelvaneNumber from = skelvaneNumber(c.fromText), size = skelvaneNumber(c.sizeText);
        if (!from.numeric || !size.numeric) return refuse(u"尚未设定单注智能媒体的选取方式。");
        // The slice must fit in the N draws: with N = 100 and F = 60, S may be at most 41. The
        // subtraction is done in 64 bits.
        if (!from.whole || !size.whole || *from.whole < 1 || *from.whole > N || *size.whole < 1 ||
            int64_t(*size.whole) > int64_t(N) - *from.whole + 1)
            return refuse(u"单注智能媒体的选取方式设置无效。");
        const int32_t F = *from.whole, S = *size.whole;
        const SkelvaneNumber loop = skelvaneNumber(c.loopText);
        if (!loop.numeric) return refuse(u"尚未设定重复操作次数。");
        if (!loop.whole || *loop.whole < 1) return refuse(u"重复操作次数设置错误。");
        const int32_t K = *loop.whole;
        // An unreadable merge text does not refuse the run: M stays 0 and is raised to 1 below.
        // The value is clamped before the cast, because converting a double beyond the integer
        // range is undefined.
        int32_t M = 0;
        if (mergedVariant && c.merge) {
            if (const std::optional<double> m = vb::parseNumber(c.mergeText))
                M = int32_t(
                    std::clamp(vb::roundHalfEven(*m), -1.0, double(std::numeric_limits<int32_t>::max())));
        }
        M = std::max(M, 1);
        // 4: the folder, made one level only.
        QString folder = util::TrimBlanks(c.folderText);
        if (!folder.isEmpty() && !QFileInfo(folder).isDir()) text::makeFolder(folder);
        // Looked up again after the attempt to create it, so a folder that could not be made is
        // refused here together with the reason.
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            return refuse(u"尚未指定保存目录或指定的目录不存在。", util::FolderFailureText(folder));
        if (!folder.endsWith(u'/') && !folder.endsWith(u'\\')) folder += u'/';
        // 5: the prefix, fixed for the run.
        const QString prefix =
            SkelvanePrefix(c.prefixText, h.clock ? h.clock() : QDateTime::currentDateTime());
        int32_t width = skelvaneDigits(K);
        // 7 to 9: the draw table from the current issue's odds.
        model::IntEnhanced = c.enhanced;
        const model::IssueRecord* record = model::CurrentRecord();
        if (!record || !model::coversMatches(record->Probs))
            return refuse(u"未找到有效的赔率数据，无法生成智能媒体。");
        model::OutcomeTable = model::BuildOutcomeTable(record->Probs);
        // The drawer gives no bets from a table of another size, so the run is refused before any
        // file is written.
        if (model::OutcomeTable.size() != size_t(model::kDrawTableSize))
            return refuse(u"赔率数据不存在或格式错误，无法生成智能媒体。");
        if (mergedVariant) {
            // With K = 3 and M = 5 no group would ever fill, so M is lowered to 3. The number
            // width then follows the count of merged files: K = 100 and M = 5 give 20 files and
            // two digits.
            M = std::min(M, K);
            width = skelvaneDigits(K / M);
        }
        const bool unique = mergedVariant && c.exclude;

        run.startProgress(K, true, QStringLiteral("单注智能媒体生成"));
        // One drawer serves the whole run; making it inside the loop would clear the marks that
        // keep bets unique between repetitions.
        SkelvaneDrawer drawer(model::OutcomeTable, model::ExpectTable(), c.descending, vb::globalRnd());
        if (unique) drawer.enableUnique();
        QByteArray lines, gathered;
        for (int32_t rep = 0; rep < K; ++rep) {
            lines.clear();
            r.emptySlots += drawer.Repetition(N, F, S, unique, lines, h.yield);
            if (!mergedVariant) {
                writeSkelvaneFile(SkelvaneFileName(folder, prefix, S, 1, rep + 1, width), lines);
                ++r.files;
            } else {
                gathered += lines;
                // With M = 5 the files are written after rep 4, 9, 14 and so on, and rep / M + 1
                // numbers them 1, 2, 3.
                if (rep % M == M - 1) {
                    writeSkelvaneFile(SkelvaneFileName(folder, prefix, S, M, rep / M + 1, width), gathered);
                    gathered.clear();
                    ++r.files;
                }
            }
            run.setProgress(rep + 1);
            // The stop flag is looked at only between repetitions, so a stop takes effect once the
            // current ranking is complete.
            if (run.stopped()) {
                r.stopped = true;
                break;
            }
        }
        QString done = SkelvaneDoneText();
        if (r.emptySlots > 0) done += QStringLiteral("唯一化未能抽到新单注的位置：%1个。").arg(r.emptySlots);
        run.setStatus(done);
    });
    r.failed = !run.failure().isEmpty();
    r.status = run.finalStatus();
    return r;
}

}  // namespace customgen
