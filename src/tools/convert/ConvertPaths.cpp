/*
 * Compares paths as text and turns a failed atomic write into a raised error.
 */
#include "tools/convert/ConvertPaths.h"

#include <QDir>
#include <QFileInfo>

#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "util/FileNames.h"

namespace convert {

bool SamePathCi(const QString& a, const QString& b) {
    // Purely textual: "D:\Out\" and "d:/out" match, but two links to one file do not, since the
    // disk is not consulted.
    auto norm = [](const QString& p) { return QDir::cleanPath(text::normalizeSeparators(p)); };
    return norm(a).compare(norm(b), Qt::CaseInsensitive) == 0;
}

void WriteOutputOrFail(const QString& path, const QString& text, const QString& source, const QString& what) {
    QString why;
    if (text::writeTextAtomic(text::normalizeSeparators(path), text, &why)) return;
    throw vb::Error(75, source, what + text::failedWriteText(QStringLiteral("无法写入文件"), path, why));
}

}  // namespace convert
