/*
 * Turns a failed atomic write into a raised error whose text is built from the path and the
 * reason, and forwards a run's closing status to kit::RunEndText with these tools' own wording.
 */
#include "tools/classify/ClassifyCommon.h"

#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "tools/kit/RunEndText.h"

namespace classify {

void WriteTextOrRaise(const QString& path, const QString& text, const QString& source) {
    QString error;
    if (!text::writeTextAtomic(path, text, &error))
        vb::raise(75, source, text::failedWriteText(QStringLiteral("文件写入失败"), path, error));
}

QString RunEndText(const QString& done, int32_t failedFiles, const QString& firstFailure) {
    return kit::RunEndText(done, failedFiles, QStringLiteral("个文件处理失败。"), firstFailure);
}

}  // namespace classify
