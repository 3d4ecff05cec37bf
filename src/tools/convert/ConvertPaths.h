#pragma once
// Output folders and names shared by the conversion windows.
#include <QString>

namespace convert {

// The folder text with a final separator ("" stays "").
QString WithSeparator(const QString& folder);

// The output folder a run writes to: the text trimmed of blanks, created level by level and
// given a final separator; "" when the text is empty or names no folder after that attempt
// (the outputs then go beside their inputs).
QString UsableOutputFolder(const QString& text);

// Whether two paths name the same file or folder, without regard to letter case and to
// the separator ("\" or "/") and a final separator.
bool SamePathCi(const QString& a, const QString& b);

// An output never replaces its input: a target that names the input itself (compared as
// SamePathCi does) becomes the next free copy-numbered name (a.txt gives a(2).txt), and
// `renamed` is set; any other target comes back unchanged.
QString AvoidInput(const QString& target, const QString& input, bool* renamed = nullptr);

// Writes a converted file in one piece (replaced atomically); a failure raises error 75 with
// `what` + "无法写入文件：" + the path (and the reason) as its description.
void WriteOutputOrFail(const QString& path, const QString& text, const QString& source, const QString& what);

}  // namespace convert
