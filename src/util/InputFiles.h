#pragma once
// Input files of the batch tools: the counters that give a listed file its count (lines,
// bets, bytes, CR LF pairs) and the scans that pick a folder's input files (one folder by
// extension set or by pattern; a folder tree two or three levels down by a path pattern).
//
// Counters never fail: a missing file counts 0. Scans list each folder sorted by name
// without regard to case (see FolderWalk.h) and give full paths with "/"; a missing folder
// gives the empty list.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace util {

// ---- counters ----
// 0 for a missing or empty file; else GetFileLineCount - 1, at least 1 (so a file whose
// lines all end counts its lines, and an unreadable non-empty file counts 1).
int32_t CountFileLines(const QString& path);
// The three bet counts from a file's size take lines ended by CR LF (16 or 29 bytes a line),
// or by a LF alone when the file's first line ends so (15 or 28 bytes; the sizes below then
// are 15 and 28).
// Bets of a single-bet file from its size: size / 16 when a multiple of 16, else size / 29
// when a multiple of 29, else size / 16; 0 for a missing file or a size past 2^31 - 1.
int32_t GetStakeFileCount(const QString& path);
// Bets of a file of 16-byte lines from its size: size / 16 to the nearest whole number, a
// half to the even one (8 bytes give 0, 24 give 2); 0 for a missing file.
int32_t EstimateStakeCount(const QString& path);
// The bets of a single-bet file when its size shows them: size / 16 when the size is a
// multiple of 16, else size / 29 when it is a multiple of 29; nothing for other sizes and
// for a missing or empty file.
std::optional<int64_t> ExactStakeFileCount(const QString& path);
// The size in bytes; 0 for a missing file or a size past 2^31 - 1.
int32_t GetFileByteCount(const QString& path);
// The number of CR LF pairs in the file; 0 for a missing, empty or unreadable file.
int32_t TxtFileLines(const QString& path);

// ---- flat scans (the files directly in a folder) ----
// Files whose path is longer than its matching ending and ends, in any letter case, with
// one of `endings` (".txt", ".zsm", ...). Issue data files are not left out.
QStringList ListFilesByEndings(const QString& folder, const QStringList& endings);
// ".txt" and ".zsm".
QStringList GetFolderMediaFiles(const QString& folder);
// ".txt" and ".zsm" in files whose names are longer than the ending: a file named just ".txt"
// is left out.
QStringList GetFolderMediaFilesByName(const QString& folder);
// ".txt" alone.
QStringList GetFolderExtFiles(const QString& folder);
// ".txt", ".zsm" and ".pl".
QStringList GetFolderMediaOddsFiles(const QString& folder);
// Files whose full path AcceptFileName accepts with the pattern (issue data files never).
QStringList SearchFolderFiles(const QString& folder, const QString& pattern);
// Files whose full path PathMatches accepts with the pattern (issue data files are not left out).
QStringList ListFolderFilesMatching(const QString& folder, const QString& pattern);

// ---- tree scans with a path pattern ----
// True for an empty pattern or ".*"; else whether the pattern (a regular expression, case
// ignored) occurs anywhere in the path. An invalid pattern raises error 5017.
bool PathMatches(const QString& path, const QString& pattern);
// The files of the folder, of its subfolders and of theirs (two levels down), folder by
// folder (the folder, then level 1, then level 2), whose full path AcceptFileName accepts.
QStringList ListFolderTreeFiles(const QString& folder, const QString& pattern);
// As ListFolderTreeFiles three levels down, taking every path PathMatches accepts (issue
// data files are not left out).
QStringList ListMediaFilesDeep(const QString& folder, const QString& pattern);

}  // namespace util
