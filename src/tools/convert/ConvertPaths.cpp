#include "tools/convert/ConvertPaths.h"

#include <QDir>
#include <QFileInfo>

#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/TextHelpers.h"

namespace convert {

QString WithSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

QString UsableOutputFolder(const QString& text) {
    const QString t = util::TrimBlanks(text);
    if (t.isEmpty()) return {};
    util::CreateFolderTree(t);
    const QString folder = WithSeparator(t);
    return QFileInfo(text::normalizeSeparators(folder)).isDir() ? folder : QString();
}

bool SamePathCi(const QString& a, const QString& b) {
    auto norm = [](const QString& p) { return QDir::cleanPath(text::normalizeSeparators(p)); };
    return norm(a).compare(norm(b), Qt::CaseInsensitive) == 0;
}

QString AvoidInput(const QString& target, const QString& input, bool* renamed) {
    if (renamed) *renamed = false;
    if (!SamePathCi(target, input)) return target;
    if (renamed) *renamed = true;
    // The input exists, so at least one copy number is tried: never the input itself.
    return util::NextFreeFileName(QDir::cleanPath(text::normalizeSeparators(target)), 10000,
                                  util::FreeName::CopyNumber);
}

void WriteOutputOrFail(const QString& path, const QString& text, const QString& source, const QString& what) {
    QString why;
    if (text::writeTextAtomic(text::normalizeSeparators(path), text, &why)) return;
    throw vb::Error(75, source,
                    what + QStringLiteral("无法写入文件：") + path +
                        (why.isEmpty() ? QString() : QStringLiteral("（") + why + QStringLiteral("）")));
}

}  // namespace convert
