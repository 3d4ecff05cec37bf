#pragma once
// Folder listings and walks: the files of one folder by extension, kind and issue, the
// accepted files of a whole folder tree, folders with their subfolders down to three
// levels, and folder creation level by level. Issue data files (toto-<issue>-game.txt and
// its odds, vote and result siblings) are kept out of every media file list.
//
// Entries come in a repeatable order: each folder is read sorted by name without regard to
// case. Listed paths are full paths with "/" and no final separator; the first entry of the
// folder lists that include the folder itself is the folder text exactly as given.
// A missing folder gives the empty result everywhere.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace util {

// Files whose text after the last "." equals that of `extension` (zsm, .zsm and *.zsm are
// alike), without regard to case; every file for an empty extension.
QStringList ListFilesByExt(const QString& folder, const QString& extension);
// Files ending in ".txt".
void ListTxtFiles(const QString& folder, QStringList& list);
// Media files (.txt / .zsm), issue data files left out.
void ListMediaFilesNoData(const QString& folder, QStringList& list);
// Media files of the any-9 game ("任9" or "R9" in the path) when `anyNine`, else the others.
void ListMediaFiles(const QString& folder, QStringList& list, bool anyNine);
// Files named "<issue>...txt" (issue required) or "*.zsm" whose base name matches
// `pattern` (all for an empty pattern); paths and issues at the same index. Returns the count.
int32_t ListNamedFiles(const QString& folder, const QString& pattern, QStringList& paths,
                       std::vector<int32_t>& issues);

// Media files grouped by issue (2004028..3000999); keys in the order first met.
struct IssueFiles {
    QList<int32_t> keys;
    QHash<int32_t, QStringList> files;
    bool isEmpty() const { return keys.isEmpty(); }
    QStringList value(int32_t issue) const { return files.value(issue); }
};
IssueFiles MediaFilesByIssue(const QString& folder, bool anyNine);

// False for an issue data file; true for an empty pattern or ".*"; else whether the name
// matches the pattern (without regard to case). An invalid pattern raises error 5017.
bool AcceptFileName(const QString& name, const QString& pattern);
// As AcceptFileName, then false when a non-empty exclusion matches.
bool AcceptFileNameEx(const QString& name, const QString& pattern, const QString& exclusion);

// Appends the accepted files of the folder tree, depth first: a subfolder's files stand at
// its place among the folder's entries. Each folder is visited once (links that lead back
// are not followed again).
void CollectFolderFiles(const QString& folder, const QString& pattern, QStringList& list);
// Creates every missing level of the path, parents first; a level that cannot be made is
// passed over and the next one tried. Returns "" when the path is a folder at the end (or is
// empty), else what FolderFailureText says of it. A level that could not be made is kept with
// its reason (text::makeFolder), so that a write that meets the folder missing names the
// real reason ("所在的磁盘只能读取"), not a folder that does not exist.
QString CreateFolderTree(const QString& path);
// What to say of a folder that is still not there after it was to be made:
// failedWriteText("无法建立文件夹", its first level that could not be made, the reason in the
// one table's words), as "无法建立文件夹：/media/ro/out（所在的磁盘只能读取）"; "" for an empty
// text (blanks trimmed) or a folder that is there. Either separator is read.
QString FolderFailureText(const QString& folderText);
// The output folder a run writes to: the text trimmed of blanks and read with either
// separator; a missing folder is made (every missing level with `tree`, else its last level
// only). Returns the folder with a final "/", or "" when the text is empty or still names no
// folder after that attempt (FolderFailureText of the text then says why).
QString PrepareOutputFolder(const QString& text, bool tree = true);

// Level 1 (the direct subfolders) that pass AcceptFileName with the pattern.
QStringList ListFolderFilesB(const QString& folder, const QString& pattern);
// The folder text, then the passing level-1 folders.
QStringList ListFolderFiles(const QString& folder, const QString& pattern);
// The folder text, then the passing folders of levels 1 and 2.
QStringList ListFolderTreeB(const QString& folder, const QString& pattern);
// The folder text, then the passing folders of levels 1, 2 and 3.
QStringList ListFolderTreeC(const QString& folder, const QString& pattern);
// Level 2 / level 3, unfiltered.
QStringList ListSubFolders(const QString& folder);
QStringList ListSubFoldersDeep(const QString& folder);

}  // namespace util
