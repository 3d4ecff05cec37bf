#pragma once
// Text helpers shared by the whole program: splitting at a regular expression or a
// delimiter, "//" comments, ini values, columns counted in GBK bytes, percent and number
// texts, UTF-8 bytes, "\u" escapes, NUL-ended buffers and the letter mirror.
//
// Routines that return a list give an empty list where the unusable input gives the
// "bounds -1 to -1" marker. RegSplit, DigitsOf and UnescapeUnicode use the shared regular
// expression object (regexp::SharedRegExp) and leave their own pattern set in it.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace util {

// --- columns in GBK bytes --------------------------------------------------------------
// The text followed by blanks up to `width` bytes; a wider text comes back unchanged.
QString PadLeftB(const QString& text, int32_t width);
// Blanks then the text, up to `width` bytes; a wider text comes back unchanged.
QString PadRightB(const QString& text, int32_t width);
// A team name fitted into the 6-byte team column.
QString FitTeamName(const QString& name);

// --- splitting and joining -------------------------------------------------------------
// The fields between the matches of `pattern` (SharedRegExp: every match, ignoring case).
// Empty list for an empty text or pattern; the whole text when nothing matches. An invalid
// pattern raises vb::Error 5017.
QStringList RegSplit(const QString& text, const QString& pattern);
// First / last piece of the text split at every (case-sensitive) delimiter.
QString FirstField(const QString& text, const QString& delimiter);
QString LastField(const QString& text, const QString& delimiter);
// Splits at "//": head = the first piece less trailing blanks and TABs; returns the last
// piece trimmed of blanks (empty when there is no "//").
QString SplitComment(const QString& line, QString& head);
// The text before the first "//", trailing blanks and TABs removed.
QString StripComment(const QString& line);
// The run of digits that ends the text; head receives the text in front of it.
QString SplitTrailingDigits(const QString& text, QString& head);
// Every digit 0-9 of the text, in order.
QString DigitsOf(const QString& text);
// The values joined with the delimiter between neighbours (numbers as VB's CStr writes them).
QString JoinArray(const QStringList& values, const QString& delimiter);
QString JoinArray(const std::vector<int32_t>& values, const QString& delimiter);
QString JoinArray(const std::vector<double>& values, const QString& delimiter);
QString JoinArray(const std::vector<float>& values, const QString& delimiter);

// --- ini values ------------------------------------------------------------------------
// The key's value (comment cut, TABs removed, trimmed; empty when missing). See settings/Ini.h.
QString ReadIniString(const QString& iniFile, const QString& section, const QString& key);

// --- numbers as text -------------------------------------------------------------------
// "0%" / "100%" within 0.00001 (compared in single precision), else the picture "00.0%".
QString FormatPercent(float ratio);
// "100%" / "0%" within 0.00001, else a percentage with `decimals` digits after the point,
// leading zero and digit groups.
QString FormatPercentN(double ratio, int32_t decimals);
// A whole value as a whole number; otherwise value x scale with two decimals when above 1 in
// size, else with as many decimals as 1/v has characters plus two. Raises vb::Error 6 for a
// value outside the Long range and 11 for a zero scale on a value that is not whole.
QString FormatNumberAuto(double value, double scale);

// --- encodings -------------------------------------------------------------------------
// UTF-8 bytes to text (invalid sequences become U+FFFD); empty for no bytes.
QString Utf8ToText(const QByteArray& bytes);
// Every "\uXXXX" (u in either case, four hex digits) replaced by that UTF-16 code.
QString UnescapeUnicode(const QString& text);
// The text up to its first NUL, passed through the GBK code page.
QString TrimNull(const QString& text);
// VB's Trim: leading and trailing blanks (U+0020) removed, TABs kept.
QString TrimBlanks(const QString& s);
// GBK bytes "A".."Z" and "a".."z" mirrored (A<->Z, a<->z); applying it twice restores the text.
QString MirrorLetters(const QString& text);

}  // namespace util
