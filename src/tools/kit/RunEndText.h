#pragma once
// The closing status of a run over files that counts the files it could not finish.
#include <QString>
#include <cstdint>

namespace kit {

// `done` alone when no file failed; otherwise `done` without its full stop, "，", the count,
// a blank and `failedText` ("个文件处理失败。" gives "…完毕，2 个文件处理失败。").
QString RunEndText(const QString& done, int32_t failedFiles, const QString& failedText);

}  // namespace kit
