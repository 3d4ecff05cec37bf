/*
 * Takes one media file through up to fifteen narrowing stages and writes the survivors to as many
 * as three output files. DaskelnPipeline loads the file, passes the set to RunDaskelnStages, then
 * picks output names and calls the writers, noting the outcome in a DaskelnFileResult. The chosen
 * names go back into the options, so a batch has to pass the same options object from file to
 * file. DaskelnRunTotals adds up the results, and DaskelnEndText turns the totals into the closing
 * message.
 */
#include "tools/supercompare/pipeline/DaskelnPipeline.h"

#include <QFileInfo>
#include <cmath>
#include <limits>
#include <optional>

#include "generate/BetCountIndex.h"
#include "groups/AveRange.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "tools/supercompare/pipeline/DaskelnExtraSteps.h"
#include "tools/supercompare/pipeline/DaskelnWriters.h"
#include "util/FileNames.h"
#include "util/ListedInputs.h"
#include "util/RangeTexts.h"
#include "util/ToolOptions.h"

namespace daskeln {

namespace DaskelnPipeline_detail {

// A box's whole number: nothing unless numeric; beyond a Long raises error 6.
std::optional<int32_t> whole(const QString& text) {
    const std::optional<double> v = vb::parseNumber(text);
    if (!v) return std::nullopt;
    return vb::CLng(*v);
}

// A box's Single: nothing unless numeric; beyond a Single raises error 6.
std::optional<float> real(const QString& text) {
    const std::optional<double> v = vb::parseNumber(text);
    if (!v) return std::nullopt;
    if (!std::isfinite(*v) || std::fabs(*v) > double(std::numeric_limits<float>::max())) vb::raise(6);
    return float(*v);
}

// An unticked box and a text that is not a number both give `otherwise`. The callers choose it as
// the value that means no effect: 0 for the deletions, 15 for the choice counts.
int32_t wholeIf(bool ticked, const QString& text, int32_t otherwise) {
    if (!ticked) return otherwise;
    return whole(text).value_or(otherwise);
}

// Used for the limits of the two expectation trims, where a text that is not a number gives way to
// 100.
float realOr(const QString& text, float otherwise) { return real(text).value_or(otherwise); }

// Raises of an output's serial number tried before the last one is taken.
constexpr int32_t kSerialSteps = 50000;

}  // namespace DaskelnPipeline_detail

DaskelnOptions DaskelnOptionsCleared() {
    // Only the switches are turned off below. Texts, file names, the sort key and the direction
    // keep what a default DaskelnOptions holds.
    DaskelnOptions o;
    o.step = {false, false, false, false, false};
    o.extra = false;
    o.sortUp = o.range = o.exclude = o.cover = false;
    o.delMaxA = o.delMaxB = o.delMaxC = false;
    o.sla = o.slb = o.slc = false;
    o.sort = o.sortRange = o.compare = o.combo = false;
    o.slaX = o.slbX = o.slcX = o.authorX = false;
    o.leftA = o.leftB = o.degree = false;
    o.zsm = o.zcp = o.ave = false;
    o.aveOffset = false;
    return o;
}

// Groups stand in the order their bet count first appears and hold positions in the set, not
// media. Amounts 8, 12, 8 give 8 with positions 0 and 2, then 12 with position 1.
std::vector<std::pair<int32_t, std::vector<int32_t>>> GroupByAmount(const MediaSet& set) {
    std::vector<std::pair<int32_t, std::vector<int32_t>>> out;
    for (size_t i = 0; i < set.size(); ++i) {
        const int32_t a = set[i].Amount;
        auto it = std::find_if(out.begin(), out.end(), [a](const auto& g) { return g.first == a; });
        if (it == out.end()) {
            out.push_back({a, {}});
            // The push_back may have moved the storage, so the iterator is taken afresh.
            it = out.end() - 1;
        }
        it->second.push_back(int32_t(i));
    }
    return out;
}

QString FreeSerialFileName(const QString& name) {
    return util::NextFreeFileName(name, DaskelnPipeline_detail::kSerialSteps);
}

MediaSet RunDaskelnStages(const MediaSet& loaded, const DaskelnOptions& o, DaskelnFileResult& result) {
    using namespace DaskelnPipeline_detail;
    MediaSet set = loaded;
    // Called after a stage has changed the set. It logs the stage number and returns false once
    // nothing is left, at which point the caller stops, so emptiedAtStage names the stage that
    // removed the last media. A stage that is switched off or has unusable input is passed over
    // without being logged.
    auto ran = [&](int stage) {
        result.ranStages << QString::number(stage);
        if (set.empty() && result.emptiedAtStage == 0) result.emptiedAtStage = stage;
        return !set.empty();
    };
    if (set.empty()) return set;
    // Counted anew at each use, because the stages shrink the set and later ranges refer to what
    // is left.
    auto n = [&] { return int32_t(set.size()); };

    // 1
    if (o.step[0]) {
        int32_t from = 1, to = n();
        bool valid = false;
        if (o.range) {
            int32_t a = 0, b = 0;
            if (util::GetIntRange(o.txtRange, a, b)) {
                valid = true;
                from = a;
                to = b;
            }
        }
        // Sorting without a usable range takes positions 1 to n, the whole set. A ticked range
        // whose text cannot be read does not start the stage by itself.
        if (o.sortUp || valid) {
            set = SelectRange(set, o.sortUp, from, to);
            if (!ran(1)) return set;
        }
    }
    // 2
    if (o.step[1]) {
        const int32_t cover = o.cover ? whole(o.txtCover).value_or(0) : 0;
        if (cover > 0 || o.exclude) {
            set = CoverStep(set, o.exclude, cover);
            if (!ran(2)) return set;
        }
    }
    // 3
    if (o.step[2]) {
        const int32_t a = wholeIf(o.delMaxA, o.txtMaxA, 0), b = wholeIf(o.delMaxB, o.txtMaxB, 0),
                      c = wholeIf(o.delMaxC, o.txtMaxC, 0);
        // Unticked boxes count as 0, so with none ticked the sum is 0 and the stage is passed
        // over.
        if (vb::checkedAdd(vb::checkedAdd(a, b), c) != 0) {
            set = DeleteMaxStep(set, a, b, c);
            if (!ran(3)) return set;
        }
    }
    // 4
    if (o.step[3]) {
        const QString& t = o.txtOffset[o.offsetPercent ? 1 : 0];
        // real() gives nothing for text that is not a number, so this test has to come before its
        // result is dereferenced.
        if (vb::IsNumeric(t)) {
            set = ExpectOffset(set, o.offsetPercent, *real(t));
            if (!ran(4)) return set;
        }
    }
    // 5
    if (o.step[4]) {
        const int32_t a = wholeIf(o.sla, o.txtSla, 15), b = wholeIf(o.slb, o.txtSlb, 15),
                      c = wholeIf(o.slc, o.txtSlc, 15);
        // An unset count is 15, and three of them make 45, which means no limit was given. A first
        // count of 3 alone gives 33, so the stage runs.
        if (vb::checkedAdd(vb::checkedAdd(a, b), c) < 45) {
            set = TakeRunByChoice(set, a, b, c);
            if (!ran(5)) return set;
        }
    }
    // 6
    if (o.sort && o.sortKey >= 0) {
        int64_t first = 0, last = n() - 1;
        if (o.sortRange && vb::IsNumeric(o.txtFrom) && vb::IsNumeric(o.txtSize)) {
            const int32_t f = *whole(o.txtFrom), s = *whole(o.txtSize);
            // The boxes hold a position from 1 and a size, while SortAndTake wants positions from
            // 0. From 5 with size 10 gives 4 to 13; in a set of 8 the end is cut to 7.
            first = std::max<int64_t>(vb::checkedSub(f, 1), 0);
            last = std::min<int64_t>(vb::checkedSub(vb::checkedAdd(f, s), 2), n() - 1);
            // A start past the end or a size of 0 leaves an empty window, and the whole set is
            // then sorted instead. From 20 in a set of 8 gives 19 to 7 and falls back to 0 to 7.
            if (last < first) {
                first = 0;
                last = n() - 1;
            }
        }
        set = SortAndTake(set, o.sortKey, o.descending, int32_t(first), int32_t(last));
        if (!ran(6)) return set;
    }
    // 7
    if (o.compare && vb::IsNumeric(o.txtExpect) && generate::BetCountRow(o.txtCompareA) >= 0 &&
        generate::BetCountRow(o.txtCompareB) >= 0) {
        set = CompareByAmount(set, *whole(o.txtCompareA), *whole(o.txtCompareB), *real(o.txtExpect));
        if (!ran(7)) return set;
    }
    // 8
    if (o.combo && vb::IsNumeric(o.txtCombo)) {
        set = ComboStep(set, *whole(o.txtCombo));
        if (!ran(8)) return set;
    }
    // 9 to 12
    const struct {
        bool on;
        const QString& text;
        Measure which;
        int stage;
    } windows[] = {{o.slaX, o.txtSlaX, Measure::Sla, 9},
                   {o.authorX, o.txtAuthorX, Measure::Author, 10},
                   {o.slbX, o.txtSlbX, Measure::Slb, 11},
                   {o.slcX, o.txtSlcX, Measure::Slc, 12}};
    // The bands are applied one after another, so each histogram counts only the media left by the
    // band before. The author numbers come second, ahead of the second and third choices.
    for (const auto& w : windows) {
        if (w.on && vb::IsNumeric(w.text)) {
            set = KeepBestWindow(set, w.which, *whole(w.text));
            if (!ran(w.stage)) return set;
        }
    }
    // 13
    if (o.leftA && CountSetHas(ParseCountSet(o.txtLeftA), n())) {
        const float gap = realOr(o.txtQWA, 100), z1 = realOr(o.txtQWA_1, 100), z2 = realOr(o.txtQWA_2, 100);
        // ExpectGapTrim compares neighbours and expects ascending order, so the set is sorted by
        // expectation (key 8) first.
        set = ExpectGapTrim(SortAndTake(set, 8, false, 0, n() - 1), gap, z1, z2);
        if (!ran(13)) return set;
    }
    // 14
    {
        int32_t lMin = 0, lMax = 0;
        // GetHitsRange must come first in the condition with the tick, since it fills the two
        // numbers the trim uses.
        if (o.leftB && util::GetHitsRange(o.txtQWB, lMin, lMax) &&
            CountSetHas(ParseCountSet(o.txtLeftB), n())) {
            set = AmountTrimExpect(set, lMin, lMax, realOr(o.txtQWB_1, 100), realOr(o.txtQWB_2, 100));
            if (!ran(14)) return set;
        }
    }
    // 15
    {
        int32_t lMin = 0, lMax = 0;
        if (o.degree && util::GetHitsRange(o.txtDegree, lMin, lMax)) {
            // In descending order of key 7, lMin media leave at the front and lMax at the end. Of
            // 6 media, 1 and 2 leave positions 1 to 3. When the two numbers cover the whole set it
            // is cleared, and the stage is logged as the one that emptied it.
            if (vb::checkedAdd(lMin, lMax) < n())
                set = SortAndTake(set, 7, true, lMin, n() - 1 - lMax);
            else
                set.clear();
            if (!ran(15)) return set;
        }
    }
    return set;
}

namespace DaskelnPipeline_detail {

// The name of a stage as the window shows it.
QString stageName(int32_t stage) {
    static const char16_t* const numbered[5] = {u"①", u"②", u"③", u"④", u"⑤"};
    static const char16_t* const extra[10] = {u"排序", u"对比", u"组合",   u"首选",   u"作者",
                                              u"次选", u"末选", u"余下MT", u"余下MT", u"冷热"};
    if (stage >= 1 && stage <= 5)
        return QStringLiteral("第") + QString::fromUtf16(numbered[stage - 1]) + QStringLiteral("步");
    // The table starts at stage 6, so stage 15 reads entry 9. Stages 13 and 14 share one caption.
    if (stage >= 6 && stage <= 15)
        return QStringLiteral("附加处理“") + QString::fromUtf16(extra[stage - 6]) + QStringLiteral("”");
    return QStringLiteral("处理步骤");
}

void addReason(QStringList& reasons, const QString& reason) {
    // A file with output has an empty reason and adds nothing. Repeated reasons are dropped, so a
    // batch of similar files names the cause once.
    if (!reason.isEmpty() && !reasons.contains(reason)) reasons << reason;
}

}  // namespace DaskelnPipeline_detail

QString DaskelnNoOutputReason(const DaskelnFileResult& r) {
    using namespace DaskelnPipeline_detail;
    // The order of the tests matters. An error during loading leaves loaded at 0, so the error has
    // to be looked at before the count, or the message would say that the file has no media.
    if (!r.written.isEmpty() || !r.failed.isEmpty()) return QString();
    if (!r.error.isEmpty()) return r.error;
    if (r.loaded == 0) return QStringLiteral("文件中没有媒体");
    if (r.emptiedAtStage > 0) return stageName(r.emptiedAtStage) + QStringLiteral("后没有剩余媒体");
    return QStringLiteral("勾选的输出项目没有可写的内容");
}

void DaskelnRunTotals::add(const DaskelnFileResult& r) {
    written += int32_t(r.written.size());
    // Tested before failed is raised, so that only the first failure of the whole run keeps its
    // text.
    if (failed == 0 && !r.failed.isEmpty()) firstFailure = r.failed.first();
    failed += int32_t(r.failed.size());
    renamed += r.renamed;
    DaskelnPipeline_detail::addReason(reasons, DaskelnNoOutputReason(r));
}

void DaskelnRunTotals::addMissing() {
    // For a path that is not a file DaskelnPipeline returns a blank result, which would read as a
    // file without media. This gives the caller a reason of its own for that case.
    DaskelnPipeline_detail::addReason(reasons, QStringLiteral("文件不存在"));
}

QString DaskelnEndText(const QString& done, const DaskelnRunTotals& t) {
    const QString head = util::ListedInputs::WithRenamedNote(done, t.renamed);
    // Failures come before success: one failed output among several written ones still shows the
    // failure count and the first failure's text. The reasons appear only when nothing was written
    // and nothing failed.
    if (t.failed > 0)
        return head + QStringLiteral("无法写入的输出文件：") + QString::number(t.failed) +
               QStringLiteral("个。") + t.firstFailure;
    if (t.written > 0) return head;
    QString why = t.reasons.join(QStringLiteral("；"));
    if (why.isEmpty()) why = QStringLiteral("没有处理任何文件");
    return done + QStringLiteral("没有写出输出文件：") + why + QStringLiteral("。");
}

DaskelnFileResult DaskelnPipeline(const QString& path, int32_t fileCount, DaskelnOptions& o,
                                  const DaskelnHooks& hooks) {
    using namespace DaskelnPipeline_detail;
    DaskelnFileResult result;
    if (!QFileInfo(path).isFile()) return result;
    try {
        float average = 0;
        const MediaSet loaded = formats::LoadMediaSummariesD(path, average);
        result.loaded = int32_t(loaded.size());
        if (loaded.empty()) return result;
        const MediaSet set = RunDaskelnStages(loaded, o, result);
        if (set.empty()) return result;
        result.survivors = int32_t(set.size());

        // The output name of a box, written back into it; empty when the box is. It never
        // names an input file of the batch.
        util::ListedInputs none;
        util::ListedInputs& inputs = hooks.inputs ? *hooks.inputs : none;
        // The input list can be shared by the whole batch and its counter runs on, so the
        // difference gives this file's share: 2 before and 3 after is one renamed output.
        const int32_t renamedBefore = inputs.renamed();
        auto takeName = [&](QString& box) {
            const QString name = inputs.serialName(util::PadSerialFileName(box, fileCount), kSerialSteps);
            result.renamed = inputs.renamed() - renamedBefore;
            // An empty name leaves the box as it was, and the callers below then skip that output.
            if (!name.isEmpty()) box = name;
            return name;
        };
        auto record = [&](const QString& name, const groups::PlanWrite& w) {
            // A write can also end as neither written nor failed. Both lists then stay as they
            // are, and if no other output is noted either, the result falls to the last reason in
            // DaskelnNoOutputReason.
            if (w.written)
                result.written << name;
            else if (w.failed())
                result.failed << text::failedWriteText(QStringLiteral("无法写入文件"), name, w.error);
        };
        if (o.zsm && !o.fileZsm.isEmpty()) {
            const QString name = takeName(o.fileZsm);
            if (!name.isEmpty())
                record(name, WriteZsmFile(set, name, o.zsmPara[0], o.zsmPara[1], o.zsmPara[2], o.zsmPara[3]));
        }
        if (o.zcp && !o.fileZcp.isEmpty()) {
            const QString name = takeName(o.fileZcp);
            if (!name.isEmpty()) {
                if (!o.compare) {
                    record(name, WritePairZcpFile(set, o.zcpRange, o.basic, o.super, name, hooks.yield));
                } else {
                    const auto groups = GroupByAmount(set);
                    // In comparison mode the plan needs exactly two bet counts among the
                    // survivors, so equal counts on both sides write none. The bet count of the
                    // first survivor forms the first group, which means that a sort in a later
                    // stage can swap the sides.
                    if (groups.size() == 2)
                        record(name, WriteGroupZcpFile(set, groups[0].second, groups[1].second, o.zcpRange,
                                                       o.basic, o.super, name, hooks.yield));
                }
            }
        }
        const groups::AveRange ave = groups::ParseAveRange(o.avePara, o.aveOffset);
        // The range is checked before a name is taken, so an unusable one leaves the box
        // unchanged.
        if (o.ave && !o.fileAve.isEmpty() && ave.usable) {
            const QString name = takeName(o.fileAve);
            if (!name.isEmpty())
                record(name, WriteAveZcpFile(set, ave.lower, ave.upper, ave.offset, name,
                                             util::ToolOptionValues().TromselAfterDot, hooks.yield));
        }
    } catch (const vb::Error& e) {
        // Numbers too large for their type raise such an error while the stages run. What the
        // result already holds, such as the stages run and the files written, is kept. Without a
        // description the standard text for the number is used.
        result.error = e.description.isEmpty() ? vb::standardDescription(e.number) : e.description;
    }
    return result;
}

}  // namespace daskeln
