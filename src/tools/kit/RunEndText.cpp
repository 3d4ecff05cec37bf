/*
 * Words the closing status of a run and counts the files it wrote. RunWrites gathers the count
 * from write notifications and from add, and StoppedEndText puts it into the sentence.
 */
#include "tools/kit/RunEndText.h"

#include "platform/text/TextFile.h"
#include "platform/turns/Turns.h"
#include "platform/vb/VbNumeric.h"

namespace kit {

QString RunEndText(const QString& done, int32_t failedFiles, const QString& failedText) {
    if (failedFiles <= 0) return done;
    QString head = done;
    // Cuts one full stop so the sentence can go on: "完毕。" with 2 failures begins "完毕，2 ".
    if (head.endsWith(QChar(0x3002))) head.chop(1);
    return head + QStringLiteral("，") + QString::number(failedFiles) + QLatin1Char(' ') + failedText;
}

QString StoppedEndText(const QString& done, int32_t writtenFiles) {
    if (done.isEmpty()) return done;
    if (writtenFiles < 0) return done + QStringLiteral("（已停止）");
    return done + QStringLiteral("（已停止：已写出") + QString::number(writtenFiles) +
           QStringLiteral("个文件）");
}

QString SavedMediaText(int32_t media, float stakes, int32_t files, bool stopped) {
    const QString saved = QStringLiteral("保存媒体：") + QString::number(media) + QStringLiteral("条，") +
                          vb::numberToString(double(stakes), true) + QStringLiteral("注，") +
                          QString::number(files) + QStringLiteral("个文件。");
    return stopped ? StoppedEndText(saved, files) : saved;
}

}  // namespace kit

namespace kit {

RunWrites::RunWrites() {
    // The depth is fixed at construction and compared at each write. The lambda keeps `this`, so
    // the destructor has to remove the observer.
    observer_ = text::addWriteObserver([this, depth = turns::Depth()](const QString&) {
        if (turns::Depth() == depth) add(1);
    });
}

RunWrites::~RunWrites() { text::removeWriteObserver(observer_); }

}  // namespace kit
