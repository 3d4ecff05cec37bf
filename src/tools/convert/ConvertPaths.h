#pragma once
// Output folders and names shared by the conversion windows.
#include <QSet>
#include <QString>
#include <QStringList>

#include "util/FileNames.h"

namespace convert {

using util::WithSeparator;

// Whether two paths name the same file or folder, without regard to letter case and to
// the separator ("\" or "/") and a final separator.
bool SamePathCi(const QString& a, const QString& b);

// An output never replaces its input: a target that names the input itself (compared as
// SamePathCi does) becomes the next free copy-numbered name (a.txt gives a(2).txt), and
// `renamed` is set; any other target comes back unchanged.
QString AvoidInput(const QString& target, const QString& input, bool* renamed = nullptr);

// The same rule for every listed input of a run: a target that names one of them becomes the
// next copy-numbered name that is neither an existing file nor another listed input (one the
// run has not read yet).
class RunInputs {
public:
    explicit RunInputs(const QStringList& paths);
    bool contains(const QString& path) const;
    QString avoid(const QString& target, bool* renamed = nullptr) const;

private:
    QSet<QString> keys_;
};

// Writes a converted file in one piece (replaced atomically); a failure raises error 75 with
// `what` + "无法写入文件：" + the path (and the reason) as its description.
void WriteOutputOrFail(const QString& path, const QString& text, const QString& source, const QString& what);

}  // namespace convert
