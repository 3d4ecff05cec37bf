#include "tools/classify/ClassifyCommon.h"

#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"

namespace classify {

void WriteTextOrRaise(const QString& path, const QString& text, const QString& source) {
    QString error;
    if (!text::writeTextAtomic(path, text, &error))
        vb::raise(75, source, error.isEmpty() ? QStringLiteral("文件写入失败：") + path : error);
}

QString RunEndText(const QString& done, int32_t failedFiles) {
    if (failedFiles <= 0) return done;
    QString head = done;
    if (head.endsWith(QChar(0x3002))) head.chop(1);
    return head + QStringLiteral("，%1 个文件处理失败。").arg(failedFiles);
}

}  // namespace classify
