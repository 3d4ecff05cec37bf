#include "tools/convert/ConvertPaths.h"

#include <QDir>
#include <QFileInfo>

#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "util/FileNames.h"

namespace convert {

bool SamePathCi(const QString& a, const QString& b) {
    auto norm = [](const QString& p) { return QDir::cleanPath(text::normalizeSeparators(p)); };
    return norm(a).compare(norm(b), Qt::CaseInsensitive) == 0;
}

QString AvoidInput(const QString& target, const QString& input, bool* renamed) {
    return RunInputs({input}).avoid(target, renamed);
}

namespace ConvertPaths_detail {

QString pathKey(const QString& path) {
    return QDir::cleanPath(text::normalizeSeparators(path)).toCaseFolded();
}

}  // namespace ConvertPaths_detail

RunInputs::RunInputs(const QStringList& paths) {
    for (const QString& p : paths) keys_.insert(ConvertPaths_detail::pathKey(p));
}

bool RunInputs::contains(const QString& path) const {
    return keys_.contains(ConvertPaths_detail::pathKey(path));
}

QString RunInputs::avoid(const QString& target, bool* renamed) const {
    if (renamed) *renamed = false;
    if (!contains(target)) return target;
    if (renamed) *renamed = true;
    // The input exists, so at least one copy number is tried: never the input itself.
    return util::NextFreeFileName(
        QDir::cleanPath(text::normalizeSeparators(target)), 10000, util::FreeName::CopyNumber,
        [this](const QString& name) { return contains(name) || QFileInfo::exists(name); });
}

void WriteOutputOrFail(const QString& path, const QString& text, const QString& source, const QString& what) {
    QString why;
    if (text::writeTextAtomic(text::normalizeSeparators(path), text, &why)) return;
    throw vb::Error(75, source,
                    what + QStringLiteral("无法写入文件：") + path +
                        (why.isEmpty() ? QString() : QStringLiteral("（") + why + QStringLiteral("）")));
}

}  // namespace convert
