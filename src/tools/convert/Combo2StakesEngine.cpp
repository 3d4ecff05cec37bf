/*
 * Settles where a batch split writes before it starts and words its outcome once it has ended.
 */
#include "tools/convert/Combo2StakesEngine.h"

#include "tools/convert/ConvertPaths.h"
#include "tools/cover/StakeSplit.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/ListedInputs.h"

namespace convert {

std::optional<QString> Combo2StakesRoot(bool newFolder, const QString& folderText) {
    // The empty string is a valid answer meaning "beside each input", so callers must test the
    // optional itself, not the string, to detect a refused folder.
    if (!newFolder) return QString();
    const QString root = util::PrepareOutputFolder(folderText);
    if (root.isEmpty()) return std::nullopt;
    return root;
}

QString Combo2StakesDoneText(const cover::BatchSplitResult& r) {
    if (r.failed) return cover::BatchSplitFailureText(r);
    QString t = QStringLiteral("复式拆转单注完毕。");
    if (!r.renumbered.isEmpty()) {
        // Full paths are cut to file names to keep the message short.
        QStringList names;
        for (const QString& f : r.renumbered) names << util::FileNameOfPath(f);
        t += QStringLiteral("%1 个文件与前面的文件同名，输出到编号文件夹：").arg(r.renumbered.size()) +
             names.join(QStringLiteral("、")) + QStringLiteral("。");
    }
    return util::ListedInputs::WithRenamedNote(t, r.renamed);
}

}  // namespace convert
