#pragma once
// File names and folders: case-insensitive lookup, sorted listings, safe names.
#include <QString>
#include <QStringList>

namespace text {

// Finds `name` inside `dir` without regard to case. Returns the full path of the entry
// as it exists on disk, or dir + name when nothing matches. `name` may hold several
// components separated by "/" or "\"; each is resolved in turn.
QString resolveCi(const QString& dir, const QString& name);
// Whether a file (not a folder) exists under that name, in any case.
bool fileExistsCi(const QString& path);

enum class ListKind { Files, Folders, All };
// Full paths of the entries of `dir`, sorted by name without regard to case
// (then by exact name, so the order is total). Hidden entries are included.
QStringList listFolder(const QString& dir, ListKind kind = ListKind::Files);

// A file name built from outside text: no separators, no "..", and the characters
// Windows refuses (<>:"/\|?*) and control characters replaced by "_".
QString safeFileName(const QString& name);

// "\" and "/" both read as separators; returns the path with "/".
QString normalizeSeparators(const QString& path);

}  // namespace text
