#pragma once
// The files of the issue selection dialog, without widgets: the issue list files
// (QuarnelbyCenter.l.issue, QuarnelbyCenter.r.issue and exported *.issue files), the
// sequence file QuarnelbyCenter.sequ.txt, the range histories and the range reader.
//
// An issue list file is GBK text, one row a line (CR LF), seven TAB-separated cells: issue,
// title, prize, sla, slb, slc, sequence. Readers also take the five-field layout (issue,
// title, -, prize, sequence) and the six-field layout (-, issue, title, -, prize, sequence).
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace issueselect {

// Issue numbers that may enter the chosen list: 2004028 to 2099999.
constexpr int32_t kFirstIssue = 2004028;
constexpr int32_t kLastIssue = 2099999;
bool IsChoosableIssue(int32_t issue);

// The issue number of a cell when it is numeric and choosable, else 0.
int32_t IssueOfCell(const QString& cell);
// The same within the band first..last (both included).
int32_t IssueOfCell(const QString& cell, int32_t first, int32_t last);

using IssueRow = QStringList;  // always seven cells

// The sla, slb and slc cells of an issue (each right-aligned to 2 bytes), or three empty
// cells when the issue table does not know it. Used for the five- and six-field layouts.
using CountCells = std::function<QStringList(int32_t issue)>;

// Rows of an issue list file in file order. Lines of another number of fields, empty lines
// and rows whose issue is not numeric or not choosable are skipped. A missing file reads as
// empty. `counts` may be empty (the three count cells then stay empty).
QList<IssueRow> ReadIssueFile(const QString& path, const CountCells& counts = {});

// What a reader of issue list files accepts: the band of issue numbers and whether the
// six-field layout counts (seven and five fields always do).
struct IssueFileLayout {
    int32_t firstIssue = kFirstIssue;
    int32_t lastIssue = kLastIssue;
    bool sixFields = true;
};
QList<IssueRow> ReadIssueFile(const QString& path, const CountCells& counts, const IssueFileLayout& layout);

// Writes the rows (CR LF after each); no rows deletes the file. False when the file could
// not be written or deleted; an old file is then left as it was.
bool WriteIssueFile(const QString& path, const QList<IssueRow>& rows);

// What a tool reads back from QuarnelbyCenter.r.issue: the chosen issues in file order, each
// once. A line counts when it holds a TAB and its first field is a choosable issue.
QList<int32_t> ReadChosenIssues(const QString& path);
// The same for the program's own QuarnelbyCenter.r.issue.
QList<int32_t> ReadChosenIssues();

// The sequence table: issue -> probability sequence. Only lines ended by CR LF count; TABs
// read as blanks; the line is split at every single blank; the first and the last piece must
// be numeric; the first line of an issue wins. A missing file gives an empty table.
QHash<int32_t, int32_t> ReadSequenceFile(const QString& path);
// The program-wide sequence table (issue -> probability sequence), empty at start-up; the
// refresh of an issue chooser replaces it from the sequence file.
QHash<int32_t, int32_t>& SequenceIndex();

// A range text: "%" and blanks removed, "-" read as ",". Empty: false, bounds untouched.
// Otherwise the bounds start at -1e9 and 1e9; one numeric piece sets both; two pieces set
// what is numeric (swapped when reversed), false when neither is; three or more: false.
bool GetRange(const QString& xyStr, float& xx, float& yy);

// The number at the start of a cell (leading blanks skipped, reading stops at the first
// character that cannot continue a number); 0 when there is none.
float LeadingNumber(const QString& cell);

// Range history files: one entry a line; readers skip empty lines and repeats.
QStringList ReadHistory(const QString& path);
bool WriteHistory(const QString& path, const QStringList& entries);

// Cells of one upper-list row built from an issue record's figures.
IssueRow MakeIssueRow(int32_t issue, const QString& title, double firstPrize, int32_t sla, int32_t slb,
                      int32_t slc, int32_t sequence);

// Side files of the dialog in the program folder.
QString LeftFile();
QString RightFile();
QString SequenceFile();
QString MoneyHistoryFile();
QString SequHistoryFile();

}  // namespace issueselect
