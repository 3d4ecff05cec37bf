#include "tools/convert/Ombrast1Engine.h"

#include <limits>

#include "model/StakeFiles.h"
#include "model/cStakeLite.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "tools/convert/CorvelMergeEngine.h"
#include "util/FileNames.h"
#include "util/InputFiles.h"

namespace convert {

namespace Ombrast1Engine_detail {

// The pairs of n bets, n(n-1)/2, when n(n-1) fits a signed 32-bit integer (at most 46,341 bets).
std::optional<int64_t> omPairCount(int64_t n) {
    const int64_t twice = n * (n - 1);
    if (n < 0 || twice > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return twice / 2;
}

}  // namespace Ombrast1Engine_detail

using namespace Ombrast1Engine_detail;

std::optional<StakeMediaEstimate> EstimateStakeMedia(const QString& stakeFile) {
    const std::optional<int64_t> n = util::ExactStakeFileCount(stakeFile.trimmed());
    if (!n) return std::nullopt;
    return StakeMediaEstimate{*n, omPairCount(*n)};
}

QString RunStakeToMedia(const QString& stakeText, const QString& mediaText, const Ombrast1Hooks& hooks,
                        Ombrast1Summary* summary) {
    Ombrast1Summary local;
    Ombrast1Summary& s = summary ? *summary : local;
    s = Ombrast1Summary{};
    const QString input = util::FindExistingFile(stakeText.trimmed());
    if (input.isEmpty()) return QStringLiteral("尚未指定单注集文件名，或指定的文件不存在。");
    const QString output = text::normalizeSeparators(mediaText.trimmed());
    if (output.isEmpty()) return QStringLiteral("尚未指定媒体集文件名。");

    if (hooks.status) hooks.status(QStringLiteral("加载单注数据 ...请稍候。"));
    model::cStakeLite set;
    {
        const model::cStakeSet loaded = model::LoadStakeSet(input);
        for (int32_t i = 1; i <= loaded.TotalCount(); ++i) {
            const model::Stake b = loaded.Stake(i);
            model::LiteStake l;
            for (int m = 0; m < model::kMatches; ++m) l[size_t(m)] = uint8_t(b[size_t(m)]);
            set.AddLiteStake(l);
        }
    }
    s.bets = set.StakeCount();
    if (s.bets == 0) return QStringLiteral("指定的单注集文件中没有有效的投注数据。");
    // n(n-1) must fit 32 bits: a larger set ends here with the overflow, before any line.
    const std::optional<int64_t> pairCount = omPairCount(s.bets);
    if (!pairCount) return vb::standardDescription(6);

    // The output is replaced only when the run commits: a failure leaves an older file.
    text::AtomicFileWriter out(output);
    const auto failed = [&] {
        return text::failedWriteText(QStringLiteral("无法写入文件"), output, out.errorString());
    };
    if (!out.ok()) return failed();
    const int64_t pairs = *pairCount;
    const int64_t step = pairs >= 100 ? pairs / 100 : 1;
    if (hooks.start) hooks.start(int32_t(pairs));
    CompactLineWriter lines(out);
    // Count-downs instead of divisions in the loop: progress every `step` pairs, a yield
    // when the pair count mod 2,187 is 2,186.
    int64_t toProgress = step, toYield = 2186;
    set.ForEachMergedPair([&](const model::MaskItems& masks) {
        lines.putMasks(masks);
        const bool good = lines.endLine();
        const int64_t j = ++s.pairs;
        if (--toProgress == 0) {
            toProgress = step;
            if (hooks.progress) hooks.progress(int32_t(j));
        }
        if (hooks.stopped && hooks.stopped()) {
            s.stopped = true;
            return false;
        }
        if (--toYield == 0) {
            toYield = 2187;
            if (hooks.yield) hooks.yield();
        }
        return good;
    });
    lines.flush();
    if (!out.commit()) return failed();
    s.written = true;
    return QStringLiteral("足彩单注集组合媒体生成完毕。");
}

}  // namespace convert
