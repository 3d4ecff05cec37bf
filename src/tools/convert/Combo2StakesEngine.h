#pragma once
// The batch split of the multiple-to-single window around the streaming splitter: the output
// root it checks first and the text a run ends with.
#include <QString>
#include <optional>

namespace cover {
struct BatchSplitResult;
}

namespace convert {

// The output root of a run: with `newFolder` the trimmed text of the folder box, created level
// by level and given a final separator, or nothing when it is empty or names no folder after
// that ("单注集输出文件夹设置错误。"); without it "" (each input's own folder serves).
std::optional<QString> Combo2StakesRoot(bool newFolder, const QString& folderText);

// "复式拆转单注完毕。", with the folders that took a number because an earlier input had the
// same base name; a run that failed says what failed instead.
QString Combo2StakesDoneText(const cover::BatchSplitResult& r);

}  // namespace convert
