#pragma once
// The start-up steps of the main window that need no widget: the issue list from the issue
// folders, the program options of the ini file, the reading of a command line or of a
// hand-off message from a later start, and the rules by which saved settings are restored.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace mainwin {

// ---- import requests ---------------------------------------------------------------------

enum ImportKind : int32_t { kImportFiles = 0, kImportText = 1, kImportLinks = 2 };
enum ImportSource : int32_t {
    kSourceCommandLine = 0,
    kSourceHandOff = 1,
    kSourceClipboard = 2,
    kSourceDropped = 3,
};

// What the start-up, the hand-off and the clipboard watch give the working set to import.
struct ImportRequest {
    QString Text;                          // Kind 1
    QStringList Files;                     // Kind 0
    QList<QPair<QString, QString>> Links;  // Kind 2: page address and a second text
    int32_t Kind = kImportFiles;
    int32_t Source = kSourceCommandLine;
    bool operator==(const ImportRequest&) const = default;
};

// The message a start without a command line sends to the running copy.
inline const QString kWakeUpCommand = QStringLiteral("WakeUpLastInstance");
// The separator of a link text: address, second text and a third, unused part.
inline const QString kLinkSeparator = QStringLiteral("+^_^+");
// Hand-off messages longer than this are refused.
inline constexpr int kMaxHandOffChars = 32768;

// A command line or hand-off text as one import: the whole text names an existing file
// (a files request), or splits at kLinkSeparator into exactly three parts (a links request
// with the pair part 1, part 2); anything else gives nothing. The file test comes first.
std::optional<ImportRequest> ImportRequestFromText(const QString& text, int32_t source);

// One hand-off message as the running copy takes it.
enum class HandOffAction {
    Refused,  // empty or malformed: no effect, and the sender is told so
    Wake,     // show the main window and bring it to the front
    Import,   // hand the request to the working set
    Ignored,  // well-formed, but names nothing to act on (no file that exists, no link)
};
struct HandOffCommand {
    HandOffAction action = HandOffAction::Refused;
    ImportRequest request;  // for Import
    // Whether the running copy takes it: a message that asks for nothing is not taken, so
    // that the sender says so.
    bool accepted() const { return action == HandOffAction::Wake || action == HandOffAction::Import; }
};
// "WakeUpLastInstance" (exact case) wakes; an absolute path of an existing file or a text of
// three parts imports (Source 1). Empty texts, texts over kMaxHandOffChars and texts with
// control characters other than TAB, CR and LF are refused. A relative path is no file here:
// the sender resolves it against its own working folder before sending.
HandOffCommand ParseHandOff(const QString& message);

// The message a later start sends: the command line unchanged, a relative path of an
// existing file made absolute, or "WakeUpLastInstance" for an empty command line.
QString HandOffMessageFor(const QString& commandLine);

// The command line of a start: its arguments (the bytes the system gave, without the
// program's own name) joined by blanks, as text. When those bytes are no text but name an
// existing file (a GBK name unpacked from an archive), the file's readable name
// (text::readableName), so that this copy or the running one can open it.
QString CommandLineFromArguments(const QList<QByteArray>& arguments);

// ---- issue list -------------------------------------------------------------------------

// The issue numbers named by the subfolders of `folder`: each name with every "TOTO-" and
// then every "toto-" removed must be plain digits whose value is above 2001000 and at most
// 2999999 (leading zeros allowed). Ascending; a number named by two folders ("toto-2009069"
// and "2009069") comes twice. Empty when the folder is missing.
std::vector<int32_t> ListIssueNumbers(const QString& folder);

// The start-up issue list: ListIssueNumbers(AppFolder() + "Media/") becomes the issue table
// (model::SetIssueList, one entry per issue) when it holds at least one issue. Returns the
// issue table's list, or the empty list.
std::vector<int32_t> BuildIssueList();

// Creates the folder of every listed issue under the data root that does not exist yet.
void CreateIssueFolders();

// ---- program options (QuarnelbyCenter.ini) --------------------------------------------------

struct ProgramOptions {
    QString DataRoot;  // ends with "/"
    int32_t OptSimulTask = 10;
    int32_t OptConnTimeOut = 90;
    int32_t OptRecvTimeOut = 90;
    int32_t OptRetryTimes = 99;
    bool OptUseIeProxy = true;
    int32_t OptTromselMin = 4;
    int32_t OptTromselAfterDot = 2;
    QString UpdateHost;
    int32_t UpdatePort = 500;
};

// The options read at the last start (defaults before that).
const ProgramOptions& Options();

// Reads [Option] and [数据更新] of IniFile() into Options(): the data root (StoreRoot
// trimmed, relative to the program folder when not absolute, default AppFolder() + "Media/";
// made the program's data root and created one level deep when missing), the download
// numbers within their ranges (a value outside its range gives the default), the proxy
// switch, the two Tromsel numbers and the data service's host and port.
const ProgramOptions& LoadIniOptions();

// ---- saved state --------------------------------------------------------------------------

// Settings keys of the main window.
namespace keys {
inline const QString MainPosition = QStringLiteral("MainPosition");
inline const QString FormState = QStringLiteral("FormState");
inline const QString LeftPosition = QStringLiteral("LeftPosition");
inline const QString RightPosition = QStringLiteral("RightPosition");
inline const QString CurrentIssue = QStringLiteral("CurrentIssue");
inline const QString ClipboardMonitor = QStringLiteral("ClipboardMonitor");
inline const QString MiniFormShow = QStringLiteral("MiniFormShow");
inline const QString OptionOdds = QStringLiteral("OptionOdds");
inline const QString OptionExp = QStringLiteral("OptionExp");
inline const QString BasicChart = QStringLiteral("BasicChart");  // "1" chart, else the list
inline const QString IntTextFolder = QStringLiteral("IntTextFolder");
// The media list's column widths in pixels, "w0~w1~...".
inline const QString MediaColumnWidths = QStringLiteral("MediaColumnWidths");
inline const QString AppPath = QStringLiteral("App_Path");
inline const QString gAppPath = QStringLiteral("gAppPath");
}  // namespace keys

inline constexpr int kDefaultLeftPosition = 228;
inline constexpr int kDefaultRightPosition = 261;

// A numeric stored text rounded to a whole number (halves to even), else the fallback.
int32_t NumericSetting(const QString& stored, int32_t fallback);
// Every value but "0" (a missing one included) is on.
bool SwitchSetting(const QString& stored);
// The issue box position to select: a numeric stored position within 0 .. count - 1, else
// the newest issue (count - 1); -1 for an empty list.
int32_t SavedIssuePosition(const QString& stored, int32_t count);
// "0", "1" or "2" give that expectation basis; anything else nothing.
std::optional<int32_t> ExpectBasisSetting(const QString& stored);
// Column widths as stored ("w0~w1~..."), and back: exactly `count` whole numbers of 1 to
// 5000 pixels, else nothing.
QString ColumnWidthsText(const std::vector<int32_t>& widths);
std::optional<std::vector<int32_t>> ColumnWidthsFromText(const QString& stored, int32_t count);
// 1 for a stored "1" (win rates), else 0 (odds).
int32_t OddsViewSetting(const QString& stored);
// The first-start frame of the main window on a screen area: the full width, 18 pixels down
// and 55 pixels less than the full height.
QRect DefaultMainGeometry(const QRect& screen);

// ---- issue boxes ----------------------------------------------------------------------------

// The result box text of an issue: its result codes ("3", "1", "0", "*", "?") joined by "-";
// empty without 14 results.
QString ResultBoxText(const std::vector<int32_t>& results);
// The 14 results a result box text reads as (14 characters, or 27 with one separator between
// results; "3", "1", "0" give 0, 1, 2, "?" 4, anything else 3), or nothing.
std::optional<std::vector<int32_t>> ResultsFromBox(const QString& text);
// The prize box text: the entries 0..6 of the prize record joined by ","; empty without
// a prize record.
QString PrizeBoxText(const std::vector<int32_t>& prizes);
// Exactly seven whole numbers separated by blanks, commas or "-"; else nothing.
std::optional<std::vector<int32_t>> PrizesFromBox(const QString& text);
// "截止日期：yyyy-mm-dd" for a close date (VB date), empty for none.
QString CloseDateTip(double closeDate);

}  // namespace mainwin

namespace mainwin {

// ---- list events --------------------------------------------------------------------------

// Sort type that a click on a column of the basic-information list sets: 2 numeric ("Index",
// "Result", and the odds columns while odds are shown), 0 text; nothing for a column that
// does not sort.
std::optional<int> BasicColumnSortType(const QString& key, int oddsView);
// The sort order after a click: 0 and 2 become 1 (ascending), 1 becomes 2 (descending).
int NextSortOrder(int order);

}  // namespace mainwin

namespace mainwin {

// ---- issue switching ----------------------------------------------------------------------

// Makes the issue at `position` of the issue table the current issue: CurrentIssueIndex and
// CurrentIssue follow, the record is refreshed from the issue's files that changed since they
// were read (odds kind 0) and derived again. False (nothing done) when the position is
// already current or outside the table.
bool SwitchCurrentIssue(int32_t position);

// The result box after an edit: a text that reads as 14 results becomes the current issue's
// results and is written to its result file (with the prizes it has). False when the text
// is no result, no issue is current or the file could not be written (the record keeps the
// results then).
bool StoreResultText(const QString& text);
// The prize box after an edit: seven numbers become entries 0..6 of the current issue's
// prize record (an eighth entry stays). False when the text is no prize record or no issue
// is current.
bool StorePrizeText(const QString& text);

}  // namespace mainwin

namespace mainwin {

// The row icon of the basic-information list for a per-match code: 0..9 give 5, 6, 7, 74,
// 75, 76, 8, 9, 81, 82; any other code 0.
int32_t MatchIconIndex(int32_t code);

}  // namespace mainwin
