/*
 * Moves outputs off the names of listed inputs. The constructor and contains build their keys with
 * the same pathKey, and avoid, outputName and serialName rest on contains. The last two also count
 * moved names in renamed_, the number WithRenamedNote puts into the closing text; avoid alone
 * leaves it unchanged.
 */
#include "util/ListedInputs.h"

#include <QDir>
#include <QFileInfo>

#include "platform/text/Paths.h"
#include "util/FileNames.h"

namespace util {

namespace ListedInputs_detail {

// Numbers tried before the last name tried is taken.
constexpr int32_t kMaxNumbers = 10000;

QString cleanPath(const QString& path) { return QDir::cleanPath(text::normalizeSeparators(path)); }
// Case folding is for comparison only; avoid builds new names from cleanPath, which keeps the
// letter case.
QString pathKey(const QString& path) { return cleanPath(path).toCaseFolded(); }

}  // namespace ListedInputs_detail

using namespace ListedInputs_detail;

ListedInputs::ListedInputs(const QStringList& paths) {
    for (const QString& p : paths)
        if (!p.isEmpty()) keys_.insert(pathKey(p));
}

bool ListedInputs::contains(const QString& path) const {
    return !keys_.isEmpty() && !path.isEmpty() && keys_.contains(pathKey(path));
}

QString ListedInputs::avoid(const QString& target, bool* renamed) const {
    if (renamed) *renamed = false;
    if (!contains(target)) return target;
    if (renamed) *renamed = true;
    // The input exists or is listed, so at least one number is tried: never the input itself.
    return util::NextFreeFileName(
        cleanPath(target), kMaxNumbers, util::FreeName::CopyNumber,
        [this](const QString& name) { return contains(name) || QFileInfo::exists(name); });
}

QString ListedInputs::outputName(const QString& target) {
    bool changed = false;
    const QString name = avoid(target, &changed);
    if (changed) ++renamed_;
    return name;
}

QString ListedInputs::serialName(const QString& target, int32_t maxSteps) {
    const QString free = util::NextFreeFileName(target, maxSteps);
    if (!contains(free)) return free;
    ++renamed_;
    const QString serial = util::NextFreeFileName(
        target, maxSteps, util::FreeName::TrailingNumber,
        [this](const QString& name) { return contains(name) || QFileInfo::exists(name); });
    // If the steps run out on a listed name, avoid takes over. It is called directly because the
    // change is already counted above; outputName would count it twice.
    return contains(serial) ? avoid(serial) : serial;
}

QString ListedInputs::WithRenamedNote(const QString& done, int32_t renamed) {
    if (renamed <= 0) return done;
    QString head = done;
    if (head.endsWith(QStringLiteral("。"))) head.chop(1);
    return head + QStringLiteral("，%1 个输出文件与列表中的输入文件同名，另存为编号文件名。").arg(renamed);
}

}  // namespace util
