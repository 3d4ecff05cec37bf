#include "tools/classify/ClassifyCommon.h"

#include <QDir>
#include <QFileInfo>

#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "tools/kit/RunEndText.h"
#include "util/FolderWalk.h"
#include "util/TextHelpers.h"

namespace classify {

QString WithSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

void WriteTextOrRaise(const QString& path, const QString& text, const QString& source) {
    QString error;
    if (!text::writeTextAtomic(path, text, &error))
        vb::raise(75, source, error.isEmpty() ? QStringLiteral("文件写入失败：") + path : error);
}

QString PrepareOutputFolder(const QString& textIn, bool tree) {
    const QString t = util::TrimBlanks(textIn);
    if (t.isEmpty()) return {};
    const QString folder = WithSeparator(t);
    if (!QFileInfo(folder).isDir()) {
        if (tree)
            util::CreateFolderTree(folder);
        else
            QDir().mkdir(folder);
    }
    return QFileInfo(folder).isDir() ? folder : QString();
}

QString RunEndText(const QString& done, int32_t failedFiles) {
    return kit::RunEndText(done, failedFiles, QStringLiteral("个文件处理失败。"));
}

}  // namespace classify
