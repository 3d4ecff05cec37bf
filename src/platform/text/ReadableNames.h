#pragma once
// Files whose names are not text. A name on disk is bytes; one that is not valid UTF-8 (a GBK
// name unpacked from an archive made on Windows, stray bytes) cannot be held by a QString:
// Qt's folder listings leave such entries out, and no path text opens them.
//
// Such an entry is reached through a readable name: a symbolic link whose own name is text,
// in a folder of this user's own, that leads to the entry by its bytes. Every reader opens the
// entry through it as through any path; a writer that writes beside the entry writes into the
// folder of the entry's shown path (shownPath). The name shown for the entry is its bytes read
// as GBK when they are GBK, else read as UTF-8 with each broken sequence replaced by U+FFFD.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/text/Paths.h"

namespace text {

// Whether a QString names the entry of these name bytes (they decode and encode unchanged).
bool nameIsText(const QByteArray& name);
// The name shown for an entry's name bytes (the text itself when nameIsText).
QString shownName(const QByteArray& name);

// listFolder, with the entries of `dir` whose names are not text among them as readable
// names; sorted by shown name without regard to case (then by exact name). Folders among
// them list through their readable name like any folder. An entry whose readable name
// cannot be made is left out.
QStringList listFolderReadable(const QString& dir, ListKind kind = ListKind::Files);

// The readable name of the entry at `path`, the full path as the file system holds it (an
// absolute one; a relative one is taken from the working folder). The same entry gives the same
// name while this program runs. Empty when the link cannot be made.
QString readableName(const QByteArray& path);
// The path shown for a readable name that this program made: the folder of its entry (a path
// that opens) and the entry's shown name. Any other path is itself.
QString shownPath(const QString& path);

// The folder of the readable names: "QuarnelbyCenter.<user id>.names" in the user's runtime
// folder, unless set (tests set their own; an empty text gives the default back).
QString readableNamesFolder();
void setReadableNamesFolder(const QString& folder);
// Removes one readable name (nothing for another path), or all of them: only the links and
// the folders that held them go, never what they lead to.
void removeReadableName(const QString& path);
void removeReadableNames();

}  // namespace text
