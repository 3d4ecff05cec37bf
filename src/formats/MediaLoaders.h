#pragma once
// Reading media files (one media per line, in any of the media line formats) into the two
// media groups, and the range boxes' parser ParseRange.
//
// A file is read whole (GBK, or UTF-8 with a byte-order mark). Its lines are the runs of
// characters that a line end (CR LF or a bare LF) ends: an empty line is skipped. Loaders
// "with the last-line fix" append CR LF to a text that does not end with it, so an
// unterminated last line is read too. Each line goes through ParseMediaTextLine; a media joins the group
// only when its bet count is above 0, so unreadable lines are skipped silently.
//
// The loaders never raise and always return a group. An error while reading or parsing ends
// the load: the group keeps the media added so far and gets neither Filename nor Issue. A
// group's Issue is the issue number found in the path when it is above 2004027.
//
// The multi-file loaders take paths in list order. LoadMediaGroupAFiles passes over a listed
// file that is missing; in the other two a missing file ends the load there, and in all three
// a file that cannot be read ends it (the group keeps the media of the files before it). The
// path that was passed over or that ended the load is added to `skipped` (when given).
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "groups/cMediaGroup.h"
#include "groups/cMediaGroupA.h"

namespace formats {

// "8-10", "10%-20%", "3--5", "3,5" or "7": min and max set (swapped into order) and true.
// Three or more parts, an empty part or a part that is not a number give false and leave
// min and max alone. Fractions round to the nearest whole number, halves to even. A "-" is
// always a separator, so negative numbers cannot be written.
bool ParseRange(const QString& text, int32_t& min, int32_t& max);

// The main loader: lines with the last-line fix; each media's Source is its line. Filename
// and Issue are set after the last line when the text was not empty.
groups::cMediaGroupA LoadMediaGroupA(const QString& path);

// The older group: lines without the last-line fix (an unterminated last line is dropped);
// Source, Filename and Issue are not kept.
groups::cMediaGroup LoadMediaGroup(const QString& path);
// The same group from a text already read: the lines a line end ends, media of at least one bet;
// a line that fails ends the reading.
groups::cMediaGroup MediaGroupFromText(const QString& text);

// Every run of 14 compact items ("3", "1", "0", "#", or two or three results in
// parentheses) anywhere in the text is one media; several may come from one line. Filename
// and Issue as LoadMediaGroupA.
groups::cMediaGroupA LoadCompactMediaFile(const QString& path);

// The media of all listed files, lines with the last-line fix per file; no Source,
// Filename or Issue. The growth step is set to each file's number of lines before it.
groups::cMediaGroupA LoadMediaGroupAFiles(const QStringList& paths, QStringList* skipped = nullptr);

// As LoadMediaGroupAFiles with a fixed growth step of 1024, letting the user interface run
// after the 2nd, 102nd, 202nd ... line of each file.
groups::cMediaGroupA LoadMediaGroupAFilesB(const QStringList& paths, QStringList* skipped = nullptr);

// As LoadMediaGroupAFilesB, keeping only media whose name matches namePattern (a regular
// expression, tested with the shared object without regard to case; empty matches every
// name). The pattern is left set in the shared object. An invalid pattern ends the load.
groups::cMediaGroupA LoadMediaGroupABatch(const QStringList& paths, const QString& namePattern,
                                          QStringList* skipped = nullptr);

namespace detail {

// Start and length of one line (without its CR LF) in a text.
struct LineSpan {
    qsizetype start = 0;
    qsizetype length = 0;
};

// Reads a whole media file; false when it cannot be read.
bool readMediaText(const QString& path, QString& text);
// The lines that a line end ends, in order: what the pattern "(.+)\r\n" matches, group 1,
// once every bare LF is read as CR LF.
std::vector<LineSpan> crLfLines(const QString& text);
// Lets the user interface process pending events (nothing without an application).
void pumpEvents();

}  // namespace detail

}  // namespace formats
