#include "tools/supercompare/planbatch/ZcpBatchRun.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

#include "formats/MediaLoaders.h"
#include "groups/PlanTexts.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "tools/supercompare/planbatch/ZcpPlanText.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/ListedInputs.h"
#include "workset/save/NameTemplate.h"

namespace supercompare {

namespace ZcpBatchRun_detail {

QString s(const char* utf8) { return QString::fromUtf8(utf8); }

struct Context {
    const ZcpBatInputs& in;
    const ZcpBatHooks& hooks;
    util::ListedInputs inputs;  // the listed media files: no plan replaces one of them
    groups::ZcpHead head;
    QString range;
    QString sortText;
    ZcpBatResult& result;
    QString lastFailure = {};  // the latest plan that could not be written, with its reason
};

// Creates the plan's folder when missing and writes it through the plan builder; false
// (counted) when the name is empty or cannot be written. A name of a listed media file
// becomes the next free copy-numbered name.
// The merged plan lets the message loop run after each first media of a pair (yieldEvery 0),
// the others after pair items 1, 257, 513, ...
bool writePlan(Context& c, const QString& name, const std::function<bool(groups::ZcpPlanBuilder&)>& items,
               int32_t yieldEvery = 256) {
    const QString path = c.inputs.outputName(text::normalizeSeparators(name));
    c.lastFailure.clear();
    if (path.isEmpty()) {
        ++c.result.failed;
        return false;
    }
    QString folder, base, ext;
    util::ParseFileName(path, folder, base, ext);
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) util::CreateFolderTree(folder);
    QString why;
    const bool ok = groups::WritePlanFile(
        path,
        [&](const groups::ZcpPlanBuilder::ByteSink& sink) {
            groups::ZcpPlanBuilder b(sink, c.head, c.hooks.yield, yieldEvery);
            return items(b) && b.finish();
        },
        &why);
    if (!ok) {
        c.lastFailure = text::failedWriteText(s("无法写入文件"), path, why);
        if (++c.result.failed == 1) c.result.firstFailure = c.lastFailure;
        return false;
    }
    ++c.result.written;
    c.result.outputs << path;
    return true;
}

QString countText(int64_t n, int64_t items) {
    return QString::number(n) + u'\u2192' + QString::number(items);
}

// The plans of one file for mask bits 1, 2, 4 and 8. A plan that cannot be written ends the
// file's plans (those written stay).
void buildZcpPairs(Context& c, const QString& file, int32_t groupSize) {
    const ComparisonMedia m =
        LoadComparisonMedia(file, c.in.sortChoice, c.in.useFileIssue, c.in.issueBoxText);
    if (!m.ok) return;
    const QStringList keys = ZcpKeys(m.records);
    const int64_t n = keys.size();
    auto name = [&](const QString& compare, const QString& count) {
        return ZcpBatFileName2ConvertReg(c.in.outputTemplate, m.folder, m.base, m.issue, c.sortText, compare,
                                         count, c.hooks.clock);
    };
    struct Rule {
        int bit;
        groups::ZcpPairing pairing;
        const char* compare;
        int64_t items;
    };
    const Rule rules[] = {
        {kModeAllPairs, groups::ZcpPairing::All, "两两对比", n * (n - 1) / 2},
        {kModeConsecutive, groups::ZcpPairing::Consecutive, "顺序对比", n - 1},
        {kModeDisjoint, groups::ZcpPairing::Disjoint, "分组对比", n / 2},
    };
    for (const Rule& r : rules) {
        if (!(c.in.modeMask & r.bit)) continue;
        if (!writePlan(c, name(s(r.compare), countText(n, r.items)),
                       [&](groups::ZcpPlanBuilder& b) { return b.pairs(keys, r.pairing, c.range); }))
            return;
    }
    if ((c.in.modeMask & kModeGrouped) && groupSize >= 1) {
        const int64_t g = groupSize;
        for (int64_t k = 1; k <= n / g; ++k) {
            const QStringList group = keys.mid(qsizetype((k - 1) * g), qsizetype(g));
            const QString compare = s("分组两两对比_第") + QString::number(k) + s("组");
            if (!writePlan(c, name(compare, countText(g, g * (g - 1) / 2)), [&](groups::ZcpPlanBuilder& b) {
                    return b.pairs(group, groups::ZcpPairing::All, c.range);
                }))
                return;
        }
    }
}

// The merged plan: every file pairs its own media, files in list order; named from the first
// listed file. A failure to name it (an issue box without a number) ends the run; false when
// it could not be written.
bool writeMergedPlan(Context& c) {
    QString folder, base, ext;
    int32_t issue = util::ParseFileName(c.in.files.first(), folder, base, ext);
    if (issue < kFirstFileIssue || !c.in.useFileIssue) {
        const std::optional<int32_t> box = IssueBoxNumber(c.in.issueBoxText);
        if (!box) vb::raise(13);
        issue = *box;
    }
    std::vector<QStringList> lists;
    int64_t pairs = 0;
    for (const QString& f : c.in.files) {
        const ComparisonMedia m =
            LoadComparisonMedia(f, c.in.sortChoice, c.in.useFileIssue, c.in.issueBoxText);
        if (!m.ok) continue;
        lists.push_back(ZcpKeys(m.records));
        const int64_t n = lists.back().size();
        pairs += n * (n - 1) / 2;
    }
    const QString name = ZcpBatFileName2ConvertReg(c.in.outputTemplate, folder, base, issue, c.sortText,
                                                   s("合并两两对比"), QString::number(pairs), c.hooks.clock);
    return writePlan(
        c, name,
        [&](groups::ZcpPlanBuilder& b) {
            for (const QStringList& keys : lists)
                if (!b.pairs(keys, groups::ZcpPairing::All, c.range)) return false;
            return true;
        },
        0);
}

}  // namespace ZcpBatchRun_detail

QString ZcpBatFileName2ConvertReg(const QString& szFileName, const QString& szPath, const QString& szName,
                                  int32_t lIssue, const QString& szSort, const QString& szCompare,
                                  const QString& szCount, const std::function<QDateTime()>& clock) {
    using ZcpBatchRun_detail::s;
    wssave::NameTemplate t(clock);
    t.keepUnknownTokens();
    t.token({s("<期号>")}, lIssue)
        .token({s("<路径>"), s("<目录>"), s("<文件夹>")}, szPath)
        .token({s("<名称>"), s("<文件名>")}, szName)
        .token({s("<排序>"), s("<排序类型>"), s("<排序方式>")}, szSort)
        .token({s("<对比>"), s("<对比类型>"), s("<对比方式>")}, szCompare)
        .clockToken({s("<日期>")}, QStringLiteral("yyyyMMdd"))
        .clockToken({s("<时间>")}, QStringLiteral("HHmmss"))
        .clockToken({s("<日期时间>")}, QStringLiteral("yyyyMMddHHmmss"))
        .token({s("(条数)")}, u'(' + szCount + u')')
        .token({s("<条数>")}, szCount);
    QString out = t.apply(szFileName);
    static const QRegularExpression leftover(QStringLiteral("[-_]*<.*>"));
    static const QRegularExpression dashParen(QStringLiteral("[-_]\\("));
    static const QRegularExpression dots(QStringLiteral("\\.\\."));
    out.replace(leftover, QString());
    out.replace(dashParen, QStringLiteral("("));
    out.replace(dots, QStringLiteral("."));
    return out;
}

QString DefaultZcpTemplate(const QString& folder) {
    QString f = folder.isEmpty() ? QDir::homePath() + QStringLiteral("/足彩媒体对比过滤条件/") : folder;
    if (!f.endsWith(u'/') && !f.endsWith(u'\\')) f += u'/';
    return f + QStringLiteral("<文件名>_<排序>_<对比>(条数).zcp");
}

ZcpBatResult RunZcpBatch(const ZcpBatInputs& in, const ZcpBatHooks& hooks) {
    using namespace ZcpBatchRun_detail;
    ZcpBatResult result;
    const QString range = in.matchRange.trimmed();
    const QString level = in.levelTolerance.trimmed();
    // The group size: a number as a Long, else 0. A number beyond a Long overflows: the run
    // ends with it before anything is checked further.
    int32_t groupSize = 0;
    if (const std::optional<double> g = vb::parseNumber(in.groupSizeText.trimmed())) {
        try {
            groupSize = vb::CLng(*g);
        } catch (const vb::Error& e) {
            result.status = e.description;
            return result;
        }
    }
    int32_t lo = 0, hi = 0;
    if ((in.modeMask & kModeGrouped) && groupSize == 0)
        result.status = s("尚未设置“每组媒体条数”，无法生成条件。");
    else if (in.modeMask == 0)
        result.status = s("尚未勾选对比方式，无法生成条件。");
    else if (range.isEmpty())
        result.status = s("尚未设置匹配范围，无法生成条件。");
    else if (!formats::ParseRange(level, lo, hi))
        result.status = s("本级容错设置错误，无法生成条件。");
    else if (in.files.isEmpty())
        result.status = s("媒体文件列表为空，无法生成条件。");
    if (!result.status.isEmpty()) return result;
    result.ran = true;

    Context c{in,
              hooks,
              util::ListedInputs(in.files),
              groups::ZcpHead{level, in.superTolerance.trimmed(), groups::kZcpCredit},
              range,
              SortChoiceText(in.sortChoice),
              result};
    const int32_t n = int32_t(in.files.size());
    if (hooks.start) hooks.start(n);
    for (int32_t i = 1; i <= n; ++i) {
        if (hooks.progress) hooks.progress(i);
        buildZcpPairs(c, in.files[i - 1], groupSize);
        if (hooks.yield) hooks.yield();
    }
    const auto failures = [&] {
        return s("无法写入的条件文件：") + QString::number(result.failed) + s("个。");
    };
    // A merged plan that cannot be written ends the run without the completion text.
    if ((in.modeMask & kModeMerged) && !writeMergedPlan(c)) {
        result.status = failures() + c.lastFailure;
        return result;
    }
    result.status = c.inputs.doneText(s("媒体对比过滤条件生成完毕。"));
    if (result.failed > 0) result.status += failures() + result.firstFailure;
    return result;
}

}  // namespace supercompare
