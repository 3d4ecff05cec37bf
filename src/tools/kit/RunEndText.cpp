#include "tools/kit/RunEndText.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "platform/text/TextFile.h"
#include "platform/turns/Turns.h"

namespace kit {

QString RunEndText(const QString& done, int32_t failedFiles, const QString& failedText,
                   const QString& firstFailure) {
    if (failedFiles <= 0) return done;
    QString head = done;
    if (head.endsWith(QChar(0x3002))) head.chop(1);
    return head + QStringLiteral("，") + QString::number(failedFiles) + QLatin1Char(' ') + failedText +
           firstFailure;
}

QString StoppedEndText(const QString& done, int32_t writtenFiles) {
    if (done.isEmpty()) return done;
    if (writtenFiles < 0) return done + QStringLiteral("（已停止）");
    return done + QStringLiteral("（已停止：已写出") + QString::number(writtenFiles) +
           QStringLiteral("个文件）");
}

namespace {

// "1-3、5": the numbers, ascending, with runs of consecutive ones as ranges.
QString NumberRanges(const std::vector<int32_t>& numbers) {
    QStringList parts;
    for (size_t i = 0; i < numbers.size();) {
        size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        parts << (j == i ? QString::number(numbers[i])
                         : QString::number(numbers[i]) + QLatin1Char('-') + QString::number(numbers[j]));
        i = j + 1;
    }
    return parts.join(QChar(0x3001));
}

}  // namespace

QString StoppedRepetitionsText(const QString& done, int32_t runs, const std::vector<int32_t>& stoppedRuns,
                               int32_t wholeRuns, int32_t writtenFiles) {
    if (done.isEmpty() || stoppedRuns.empty()) return done;
    QString note = QStringLiteral("第") + NumberRanges(stoppedRuns) + QStringLiteral("次已停止");
    if (wholeRuns > 0) {
        const bool rest = int64_t(stoppedRuns.size()) + wholeRuns == runs;
        note += (rest ? QStringLiteral("，其余") : QStringLiteral("，")) + QString::number(wholeRuns) +
                QStringLiteral("次已完整执行");
    }
    if (writtenFiles >= 0)
        note += QStringLiteral("；已写出") + QString::number(writtenFiles) + QStringLiteral("个文件");
    return done + QStringLiteral("（") + note + QStringLiteral("）");
}

}  // namespace kit

namespace kit {

RunWrites::RunWrites() {
    observer_ = text::addWriteObserver([this, depth = turns::Depth()](const QString& path) {
        if (turns::Depth() == depth) wrote(path);
    });
}

void RunWrites::wrote(const QString& path) {
    writes_ = true;
    paths_.insert(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

RunWrites::~RunWrites() { text::removeWriteObserver(observer_); }

}  // namespace kit
