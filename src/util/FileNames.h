#pragma once
// File names, paths and issue numbers: taking a path apart, finding the issue in a file or
// folder name, media and condition-file names, serial and numbered output names, sorting
// names by their numbers, counting the lines of a text file and joining text files.
//
// Paths may use "\" or "/" as separators (both are read); a folder text returned here is
// the path up to and including its last separator. The parsers (ParseFileName, ParseFileNameB,
// ParseMediaFileName, DescribeSourceFile) read an entry reached through its readable name
// (text::readableName) by the path it shows, so its folder is the entry's own. Extensions run from the first
// "." of the file name (x.mt.txt has .mt.txt), except in BumpFileNumber, which splits at the last. Issue
// numbers are seven digits (2009069); 0 means none found. A five-digit short form (09069) stands for 2000000
// plus its value.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace util {

// Folder, base name and extension of a path; the issue "20ddddd" followed by a non-digit in
// the base name, else in the whole path.
int32_t ParseFileName(const QString& path, QString& folder, QString& base, QString& extension);
// As ParseFileName, but the seven digits need no follower, and a five-digit short form in
// the base name (4028..99999) counts too.
int32_t ParseFileNameB(const QString& path, QString& folder, QString& base, QString& extension);
// Issue (or serial number, or 0) of a media file, its base name and a clean media name
// without issue numbers, bracketed parts and the "足彩-媒体数据" prefix.
int32_t ParseMediaFileName(const QString& path, QString& base, QString& clean);

// Display data of a media or bet file path: kind 1 for a path holding "单注", "投注",
// "大底" or "概率", else 2; the name is the file name without ".txt" / ".zsm" (any case),
// "足彩-媒体数据-", bracketed groups and issue numbers, and then without one leading "-" or
// "_"; the issue is the first issue number of the cleaned name (issue numbers still in), else
// of the whole path, else 0.
void DescribeSourceFile(const QString& path, QString& name, int32_t& kind, int32_t& issue);

// Index of the last "\" or "/" in a path, -1 without one.
int LastSeparator(const QString& path);
// The folder text with a final separator: "/" is added unless it ends in "\" or "/" already
// ("" stays "").
QString WithSeparator(const QString& folder);
// The part after the last separator ("" for an empty path or one ending in a separator).
QString FileNameOfPath(const QString& path);
// The path of the existing file a path names, read with either separator and found whatever
// the letter case of its name (the name as it stands on disk); "" for an empty path and when
// no such file exists (a folder of that name is not one).
QString FindExistingFile(const QString& path);
// The file name with every ".txt" and ".zsm" removed.
QString MediaFileName(const QString& path);
// The name shown for a condition-list file: the file name without ".txt" for a file in
// the filter folder, the path unchanged elsewhere, "" for a bare name.
QString FilterShortName(const QString& path);
// Reverse of FilterShortName: an existing file is returned as given, else the filter
// folder + name + ".txt".
QString FilterFullPath(const QString& name);

// Pads the digit run that ends the base name to the width that the last of `count`
// consecutive numbers needs; without a run appends "_1" padded to the width of count.
QString PadSerialFileName(const QString& path, int32_t count);
// A path whose base name ends in a digit comes back unchanged; else "_1" padded as above.
QString StartSerialFileName(const QString& path, int32_t count);
// Adds `step` to the last digit run before the last "." of the path, keeping at least its
// width. Comes back unchanged without a "." or a digit, and when the new value would fall
// outside 0..2147483647.
QString BumpFileNumber(const QString& path, int32_t step);
// How NextFreeFileName numbers a name that is taken.
enum class FreeName {
    // The last digit run of the file name before its last "." raised by one (BumpFileNumber,
    // keeping the zero-padded width); a file name without digits cannot be raised.
    TrailingNumber,
    // A copy number in brackets before the extension (the part from the first "." of the
    // file name): a.b.txt gives a(2).b.txt, then a(3).b.txt; a name that already ends in
    // "(n)" goes on from n + 1. Digits elsewhere in the name (an issue number) stay as they
    // are, and a name without any number gets one.
    CopyNumber,
};
// A name for a new output: the path unchanged when no such file exists; else the next
// number of `mode` while a file of the new name exists, stopping when the name no longer
// changes (nothing to raise) or after maxSteps raises. Returns the last name tried. Only the
// file name is numbered: every name tried lies in the folder of `path` (a taken name whose
// file name holds no digit comes back unchanged, whatever digits its folders hold).
QString NextFreeFileName(const QString& path, int32_t maxSteps = 50000,
                         FreeName mode = FreeName::TrailingNumber);
// The same with `taken` deciding which names are in use (in place of an existing file), for
// names that a run hands out before anything is written under them.
QString NextFreeFileName(const QString& path, int32_t maxSteps, FreeName mode,
                         const std::function<bool(const QString&)>& taken);
// n padded with zeros to the number of digits of total (01 .. 10 for ten).
QString PadToTotal(int64_t n, int64_t total);
// Puts "(n)" before a media extension, or replaces the number in "(d).txt".
QString NumberedFileName(const QString& path, int32_t n);

// Orders names numbered like 3A, 3B, 12A (order 1 ascending, else descending).
void SortNamesByNumberAB(QStringList& list, int32_t order);
// Orders paths by the number in their file names (order 1 ascending, else descending).
void SortNamesByNumber(QStringList& list, int32_t order);

// 1 + the number of line ends (LF, CR LF counting once); 0 for a missing or unreadable file.
int32_t GetFileLineCount(const QString& path);
// Joins the existing sources, byte for byte and in order, into the target (replaced
// atomically). An empty list does nothing. Returns false when the target could not be
// written or a source could not be read (what was gathered before it is written).
bool ConcatTextFiles(const QStringList& sources, const QString& target);

namespace detail {
// A turn of the message loop for long runs (no-op without an application object).
void yieldToEvents();
}  // namespace detail

}  // namespace util
