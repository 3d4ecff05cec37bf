/*
 * Draws random media from the odds of the current issue, passes them through optional pattern rows
 * and writes each group as a .zsm file of media lines, a .txt file of its distinct single bets, or
 * both. RunCorvelIntGen checks the input in a fixed order, rebuilds the global outcome table and
 * then draws, marks and writes group by group. The pattern texts are turned into one test before
 * the first draw, and the run object carries it to each draw. One StakeMarks serves all groups and
 * must be cleared between them. Failures inside the loop travel as exceptions and end up in the
 * result's status.
 */
#include "tools/customgen/CorvelIntGen.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <optional>

#include "formats/MediaLineParser.h"
#include "formats/MediaLoaders.h"
#include "generate/RunSupport.h"
#include "model/BetCodes.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "model/OutcomeTable.h"
#include "model/cQuarnelby.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbNumeric.h"
#include "platform/vb/VbRnd.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/ListedInputs.h"
#include "workset/export/StakeExport.h"

namespace customgen {

namespace CorvelIntGen_detail {

const QString kCorvelGenSource = QStringLiteral("QuarnelbyCenter.frmCorvelInt");
// Lines of the single-bet file handed to the writer at once.
constexpr int32_t kCorvelLinesPerBlock = 2048;

// The media of a row pattern: its masks when it has a pick.
std::optional<model::IntMasks> corvelPattern(const QString& text) {
    const model::cQuarnelby m = formats::ParseMediaTextLine(text);
    if (m.Amount() <= 0) return std::nullopt;
    model::IntMasks masks{};
    const std::vector<uint8_t> items = m.Items();
    // The target array has a fixed size, so a different number of items would leave masks unset or
    // copy past its end.
    if (items.size() != masks.size()) return std::nullopt;
    std::copy(items.begin(), items.end(), masks.begin());
    return masks;
}

// C or G of the run: a whole number as the box reads, not negative; a number beyond a Long
// raises the overflow, which ends the run.
std::optional<int32_t> corvelCount(const QString& text) {
    // No number at all is not an error here: the caller turns the empty result into its own
    // refusal text.
    if (!vb::IsNumeric(text)) return std::nullopt;
    return generate::RunCount(text);
}

}  // namespace CorvelIntGen_detail

// Each pattern is one digit written 14 times with dashes between: "3-3-...-3" for the first row,
// then the same with 1 and with 0. The other fields keep their defaults.
ScreenTexts DefaultScreenTexts() {
    ScreenTexts t;
    const char digits[3] = {'3', '1', '0'};
    for (size_t i = 0; i < 3; ++i) {
        QStringList groups;
        for (int k = 0; k < 14; ++k) groups << QString(QLatin1Char(digits[i]));
        t[i].pattern = groups.join(QLatin1Char('-'));
    }
    return t;
}

// Turns the texts of the screen into rows ready for testing. A ticked row whose pattern or range
// cannot be read, or whose match type is outside 0 to 3, is switched off, so the run goes on
// without it and is not refused.
ScreenRows BuildScreenRows(const ScreenTexts& texts) {
    ScreenRows rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ScreenRowText& t = texts[i];
        ScreenRow& r = rows[i];
        r.Enabled = t.checked;
        if (!r.Enabled) continue;
        // 1 keeps the media whose count lies in the range, 2 drops them.
        r.Mode = t.drop ? 2 : 1;
        const std::optional<model::IntMasks> pattern = CorvelIntGen_detail::corvelPattern(t.pattern);
        int32_t lo = 0, hi = 0;
        const bool ranged = formats::ParseRange(t.range, lo, hi);
        if (!pattern || !ranged || t.matchType < 0 || t.matchType > 3) {
            r.Enabled = false;
            continue;
        }
        r.Pattern = *pattern;
        r.Min = lo;
        r.Max = hi;
        r.MatchType = t.matchType;
    }
    return rows;
}

// Compares two outcome masks as bit sets. Equal masks agree under each type, and type 0 accepts
// nothing else. Type 1 wants g to contain p, type 2 wants g to lie within p, type 3 wants a common
// bit. For g = 6 and p = 2 the common part is 2, so types 1 and 3 agree and type 2 does not.
bool ScreenAgrees(uint8_t g, uint8_t p, int32_t matchType) {
    if (g == p) return true;
    switch (matchType) {
        case 1:
            return (g & p) == p;
        case 2:
            return (g & p) == g;
        case 3:
            return (g & p) != 0;
        default:
            return false;
    }
}

// Each enabled row counts the positions that agree with its pattern, and one failing row rejects
// the media. With a range of 5 to 9, a count of 7 passes in mode 1 and fails in mode 2; a count of
// 4 does the opposite. With no row enabled everything passes.
bool PassesScreen(const ScreenRows& rows, const model::IntMasks& masks) {
    for (const ScreenRow& r : rows) {
        if (!r.Enabled) continue;
        int32_t count = 0;
        for (size_t j = 0; j < masks.size(); ++j)
            if (ScreenAgrees(masks[j], r.Pattern[j], r.MatchType)) ++count;
        const bool inRange = r.Min <= count && count <= r.Max;
        if (inRange != (r.Mode == 1)) return false;
    }
    return true;
}

// Gives an empty function when no row is enabled, so whoever holds it must test it before calling.
// The lambda keeps its own copy of the rows and does not depend on the argument's lifetime.
std::function<bool(const model::IntMasks&)> ScreenTest(const ScreenRows& rows) {
    if (std::none_of(rows.begin(), rows.end(), [](const ScreenRow& r) { return r.Enabled; })) return {};
    return [rows](const model::IntMasks& m) { return PassesScreen(rows, m); };
}

// Draws from the global outcome table, which must have been built beforehand. The screen is no
// parameter here: it comes in through run.
generate::IntBuildResult GenScreenedMedia(int32_t triples, int32_t doubles, int32_t tries,
                                          generate::IntBuildRun& run, model::IntMasks& out,
                                          vb::RndGenerator& rnd) {
    return generate::BuildIntMedia(model::OutcomeTable, triples, doubles, 14, {}, tries, run, out, rnd);
}

// Gives the first count codes in the order the walk delivers them. The walk itself is not cut
// short; later codes are just ignored. A count below 1 gives an empty list, which also keeps a
// negative number away from reserve.
std::vector<int32_t> MediaStakeCodes(const model::IntMasks& masks, int32_t count) {
    std::vector<int32_t> codes;
    if (count < 1) return codes;
    codes.reserve(size_t(count));
    model::cQuarnelby q;
    q.setMasks(masks);
    q.forEachStakeCode([&codes, count](int32_t c) {
        if (int64_t(codes.size()) < count) codes.push_back(c);
    });
    return codes;
}

QString CorvelMediaLine(const model::IntMasks& masks, int32_t betCount) {
    QString line = QStringLiteral("Y|赔率虚拟[") + QString::number(betCount) + QStringLiteral("]|");
    // The mask is cut to its low three bits, so the table index stays within 0 to 7. The bet count
    // in the label is the caller's and is not worked out from the masks.
    for (const uint8_t m : masks) line += model::MaskTable(m & 7).Compact;
    return line + QStringLiteral("|0-14|0-14|保留");
}

// One byte for each possible stake code, allocated once and reused by clear.
StakeMarks::StakeMarks() : marks_(size_t(model::kStakeCount), 0) {}

void StakeMarks::clear() {
    std::fill(marks_.begin(), marks_.end(), uint8_t(0));
    distinct_ = 0;
    // Below the lowest code, so writeFile has nothing to walk through when no media was marked.
    last_ = -1;
}

// Returns how many codes were new; codes already marked by an earlier media of the group do not
// count again. A first media with 8 codes gives 8; a second with 8, of which 3 are known, gives 5,
// and distinct_ is 13. Codes index the table directly, so they must lie below kStakeCount.
int64_t StakeMarks::markMedia(const model::IntMasks& masks) {
    model::cQuarnelby q;
    q.setMasks(masks);
    int64_t added = 0;
    uint8_t* marks = marks_.data();
    int32_t last = last_;
    q.forEachStakeCode([marks, &added, &last](int32_t c) {
        if (marks[c]) return;
        marks[c] = 1;
        ++added;
        if (c > last) last = c;
    });
    // writeFile stops at last_, so the highest code has to be stored back or the end of the list
    // would not be written.
    last_ = last;
    distinct_ += added;
    return added;
}

// Walks the marks upwards, so the bets come out in ascending code order without repeats, whatever
// the order of the draws. A failed writer ends the loop early, and commit then decides the result;
// error may be null.
bool StakeMarks::writeFile(const QString& path, QString* error) const {
    text::AtomicFileWriter out(path);
    QByteArray block;
    block.reserve(qsizetype(CorvelIntGen_detail::kCorvelLinesPerBlock) * wsexport::kBetRecordBytes);
    const wsexport::BetRecordLayout layout;
    int32_t lines = 0;
    for (int32_t code = 0; code <= last_ && out.ok(); ++code) {
        if (!marks_[size_t(code)]) continue;
        wsexport::AppendBetRecord(block, code, layout);
        // Full blocks go out here and the rest after the loop: 5000 bets make two blocks of 2048
        // and a last one of 904.
        if (++lines == CorvelIntGen_detail::kCorvelLinesPerBlock) {
            out.append(block);
            block.clear();
            lines = 0;
        }
    }
    if (!block.isEmpty()) out.append(block);
    if (out.commit()) return true;
    if (error) *error = out.errorString();
    return false;
}

// Ends in one of four ways: refused by a check before any output is written, failed, stopped, or
// complete. After a failure or a stop, the files of the groups already finished stay in
// result.files.
CorvelGenResult RunCorvelIntGen(const CorvelGenInput& in, const CorvelGenHooks& h) {
    namespace d = CorvelIntGen_detail;
    CorvelGenResult result;
    const auto refuse = [&result](const QString& text) {
        result.refused = true;
        result.status = text;
        return result;
    };
    // 1 to 7: the checks in their order.
    if (!in.media && !in.singles) return refuse(QStringLiteral("请勾选“生成媒体集”/“拆分为单注”。"));
    QString folder = in.folderText.trimmed();
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) text::makeFolder(folder);  // one level
    // Tests again after the attempt to create the folder, so an empty text and a folder that could
    // not be made end in the same refusal.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return refuse(QStringLiteral("尚未指定智能媒体存放目录。") + util::FolderFailureText(folder));
    folder = generate::RunWithSlash(folder);
    if (in.layoutRow < 0 || size_t(in.layoutRow) >= model::BetCountTable.size())
        return refuse(QStringLiteral("指定的媒体注数无效。"));
    std::optional<int32_t> perGroup, groupCount;
    try {
        perGroup = d::corvelCount(in.countText);
        if (!perGroup) return refuse(QStringLiteral("尚未指定每组媒体的条数。"));
        groupCount = d::corvelCount(in.groupText);
        if (!groupCount) return refuse(QStringLiteral("尚未指定媒体组数。"));
    } catch (const vb::Error&) {
        result.failed = true;
        result.status =
            QStringLiteral("智能媒体生成失败：") + generate::RunFailureText(std::current_exception());
        return result;
    }
    const int32_t C = *perGroup, G = *groupCount;
    // Multiplied in 64 bits: 65536 groups of 65536 come to 2 to the power 32, which cut to 32 bits
    // is 0 and would be refused as zero.
    if (int64_t(C) * G == 0) return refuse(QStringLiteral("每组条数及生成组数不能设置为零。"));
    const model::IssueRecord* rec = model::CurrentRecord();
    if (!rec || !model::coversMatches(rec->Probs))
        return refuse(QStringLiteral("没有有效的赔率数据，无法生成媒体。"));

    // 8 to 10: the draw table, the layout, the progress.
    model::IntEnhanced = in.enhanced;
    model::IntReverse = in.reverse;
    model::OutcomeTable = model::BuildOutcomeTable(rec->Probs);
    if (model::OutcomeTable.empty())
        return refuse(QStringLiteral("引用的数据不存在或格式错误，无法生成智能媒体。"));
    const model::BetCountRecord& layout = model::BetCountTable[size_t(in.layoutRow)];
    const int32_t T = layout.Triples, D = layout.Doubles, B = layout.BetCount;
    // Checked ahead of the loop, so a layout the table cannot fill is refused before any file is
    // begun.
    if (!generate::TableCompletesLayout(model::OutcomeTable, T, D))
        return refuse(QStringLiteral("当前数据无法生成注数为%1的媒体。").arg(B));
    const QString issue = text::safeFileName(in.issueText);
    const int64_t total = int64_t(G) * C;
    const generate::RunProgressScale scale(total);
    if (h.startProgress) h.startProgress(scale.of(total), QStringLiteral("智能媒体分组生成"));

    generate::IntBuildRun run;
    run.stop = h.stop;
    run.yield = h.yield;
    run.screen = ScreenTest(BuildScreenRows(in.screen));
    // A caller may supply its own generator; otherwise the draws use the global one and move its
    // sequence on.
    vb::RndGenerator& rnd = h.rnd ? *h.rnd : vb::globalRnd();
    const auto stopped = [&h] { return h.stop && *h.stop; };
    QString failure;
    util::ListedInputs listed(in.listed);
    try {
        std::optional<StakeMarks> marks;
        // The mark table is created only when single bets are wanted, which spares its memory
        // otherwise.
        if (in.singles) marks.emplace();
        int64_t n = 0;
        model::IntMasks masks{};
        const QByteArray crlf("\r\n");
        for (int32_t g = 1; g <= G; ++g) {
            const QString prefix = folder + issue + QLatin1Char('_') + QString::number(B) + QLatin1Char('_') +
                                   util::PadToTotal(g, G);
            // Without this, bets of the previous group would count as known and be written again
            // into this group's file.
            if (marks) marks->clear();
            std::optional<text::AtomicFileWriter> zsm;
            // This name carries the planned number of lines, as it is needed before the first
            // draw. The .txt name carries the number of distinct bets and so has to wait until the
            // group is done.
            const QString zsmPath =
                in.media ? listed.outputName(prefix + QStringLiteral("(%1).zsm").arg(C)) : QString();
            if (in.media) zsm.emplace(zsmPath);
            for (int32_t i = 1; i <= C; ++i) {
                ++n;
                if (h.setProgress) h.setProgress(scale.of(n));
                const generate::IntBuildResult got = GenScreenedMedia(T, D, in.tries, run, masks, rnd);
                if (got == generate::IntBuildResult::NoDraw)
                    throw vb::Error(5, d::kCorvelGenSource,
                                    QStringLiteral("无法生成注数为%1的媒体。").arg(B));
                // Stopped: Esc came while the screen refused the draw in hand; it is not kept.
                if (!generate::HasMedia(got)) break;
                if (marks) marks->markMedia(masks);
                if (zsm) {
                    zsm->appendText(CorvelMediaLine(masks, B));
                    zsm->append(crlf);
                }
                // n runs on across groups, so the message loop gets a turn at the 1st, 101st,
                // 201st media of the whole run.
                if (n % 100 == 1 && h.yield) h.yield();
                if (stopped()) break;
            }
            // Reached after a stop as well, so the media drawn until then are still written for
            // the unfinished group.
            if (zsm) {
                if (!zsm->commit())
                    throw vb::Error(75, d::kCorvelGenSource,
                                    text::fileAndReason(zsmPath, zsm->errorString()));
                result.files << zsmPath;
            }
            // A group stopped before its first media has no bets and gets no .txt file.
            if (marks && marks->distinct() > 0) {
                const QString txtPath =
                    listed.outputName(prefix + QStringLiteral("(%1).txt").arg(marks->distinct()));
                QString error;
                if (!marks->writeFile(txtPath, &error))
                    throw vb::Error(75, d::kCorvelGenSource, text::fileAndReason(txtPath, error));
                result.files << txtPath;
            }
            ++result.groups;
            if (stopped()) break;
        }
    } catch (const vb::Error&) {
        result.failed = true;
        failure = generate::RunFailureText(std::current_exception());
    } catch (const std::exception&) {
        result.failed = true;
        failure = generate::RunFailureText(std::current_exception());
    }
    result.stopped = stopped();
    // A failure outranks a stop in the message, even when both are set.
    if (result.failed)
        result.status = QStringLiteral("智能媒体生成失败：") +
                        (failure.isEmpty() ? QStringLiteral("未知错误。") : failure);
    else if (result.stopped)
        result.status = listed.doneText(QStringLiteral("智能媒体生成被终止。"));
    else
        result.status =
            listed.doneText(QStringLiteral("智能媒体生成完毕。总计生成%1组，每组%2条。").arg(G).arg(C));
    return result;
}

}  // namespace customgen
