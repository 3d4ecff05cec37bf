/*
 * Repeats RunIntBatX for one button press, reading the inputs and building the filter again each
 * time. RunIntBatZ first checks the press as a whole, so a wrong field is reported once and not by
 * each repetition. After that a failed repetition is only counted, while a stop ends the loop.
 */
#include "generate/IntBatZRun.h"

#include <exception>
#include <optional>

#include "generate/IntMediaBuilder.h"
#include "generate/RunSupport.h"
#include "platform/vb/VbError.h"
#include "util/FileNames.h"

namespace generate {

// Both "out" and "out/" with suffix 03 give "out03"; with the separator left in, the result would
// be a subfolder. An empty text gets no suffix, so RunIntBatX still refuses it.
QString IntBatZFolder(const QString& outputText, const QString& suffix) {
    QString f = outputText.trimmed();
    if (f.isEmpty()) return f;
    if (f.endsWith(QLatin1Char('\\')) || f.endsWith(QLatin1Char('/'))) f.chop(1);
    return f + suffix;
}

IntBatZResult RunIntBatZ(const IntBatZPress& press, const IntBatXHooks& h) {
    IntBatZResult result;
    // Returns with no flag set and no status text.
    if (h.busy && *h.busy) return result;
    IntBatXInput in = press.readInput();
    if (in.outputText.trimmed().isEmpty()) {
        result.refused = true;
        result.status = QStringLiteral("智能媒体输出目录设置错误。");
        return result;
    }
    int32_t loops = 1;
    try {
        // A number beyond a Long in this box or in the group and size boxes: the overflow.
        const std::optional<int32_t> l = RunCount(press.loopText, false);
        if (!l) {
            result.refused = true;
            result.status = QStringLiteral("循环次数设置错误。");
            return result;
        }
        // Zero or a negative number means one repetition.
        loops = std::max<int32_t>(1, *l);
        int32_t games = 0, groups = 0, size = 0;
        StakeSlots slotRows;
        const QString check = IntBatXCheckFields(in, games, groups, size, slotRows);
        if (!check.isEmpty()) {
            result.refused = true;
            result.status = check;
            return result;
        }
        // Done once per press. Inside the loop, a fixed start would give repetitions with
        // unchanged inputs the same draws.
        ResetRunRandom(press.same);
    } catch (const vb::Error&) {
        result.refused = true;
        result.status = generate::BatchGenFailedText(RunFailureText(std::current_exception()));
        return result;
    } catch (const std::exception& e) {
        result.refused = true;
        result.status = QString::fromLocal8Bit(e.what());
        return result;
    }

    // 12 loops give width 2, so the third folder ends in 03.
    const int32_t width = int32_t(QString::number(loops).size());
    QString lastFailure;
    const auto repetition = [&](const QString& suffix) {
        IntBatXInput now = press.readInput();
        now.outputText = IntBatZFolder(now.outputText, suffix);
        // Replaces whatever the inputs say, whose default is true.
        now.exclude = false;
        // A condition bound beyond its type fails the repetition (RunIntBatX reports it).
        filter::cFilter f;
        try {
            if (press.buildFilter) f = press.buildFilter();
        } catch (const vb::Error&) {
            now.filterFailure = RunFailureText(std::current_exception());
        }
        const IntBatXResult r = RunIntBatX(now, f, h);
        if (r.refused || r.failed) {
            ++result.failed;
            lastFailure = r.status;
        } else {
            ++result.done;
        }
        if (r.stopped) result.stopped = true;
    };
    if (loops == 1) {
        repetition(QString());
        result.status = result.failed ? lastFailure : IntBatXDoneText();
        return result;
    }
    // A repetition refused by its checks returns before RunIntBatX clears the flag, so an old Esc
    // would end the loop after it.
    if (h.stop) *h.stop = false;
    for (int32_t i = 1; i <= loops; ++i) {
        if (press.repetitionStarted) press.repetitionStarted(i, loops);
        repetition(QString::number(i).rightJustified(width, QLatin1Char('0')));
        if (h.yield) h.yield();
        if (h.stop && *h.stop) {
            result.stopped = true;
            break;
        }
    }
    if (press.repetitionsEnded) press.repetitionsEnded();
    result.status = QStringLiteral("批量智能媒体生成完毕。总计生成：%1次。").arg(result.done);
    // Shows the text of the last failure only; earlier ones are just counted.
    if (result.failed > 0) result.status += QStringLiteral("失败%1次：").arg(result.failed) + lastFailure;
    return result;
}

}  // namespace generate
