#pragma once
// Output folders and names shared by the conversion windows.
#include <QString>
#include <QStringList>

#include "util/FileNames.h"

namespace convert {

using util::WithSeparator;

// Whether two paths name the same file or folder, without regard to letter case and to
// the separator ("\" or "/") and a final separator.
bool SamePathCi(const QString& a, const QString& b);

// Writes a converted file in one piece (replaced atomically); a failure raises error 75 with
// `what` + "无法写入文件：" + the path (and the reason) as its description.
void WriteOutputOrFail(const QString& path, const QString& text, const QString& source, const QString& what);

}  // namespace convert
