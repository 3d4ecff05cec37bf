#pragma once
// The per-issue sort-and-select runs of the batch sort window, without widgets. For every
// issue of the set the run makes the issue current (a record still unloaded is loaded once),
// gathers the media of one kind from the issue's folder into a compact group and either
// thins and sorts them and keeps the front and back parts of the order, or keeps the media of
// listed authors; what is left goes into one file per issue. The issue current before the
// run is current again after it, also when it fails or is stopped.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/vb/VbError.h"

namespace groups {
class cMediaGroupA;
}

namespace sortbat {

// Status texts.
QString SortSelectDoneText();    // "批量媒体排序选取完毕。"
QString AuthorSelectDoneText();  // "批量按作者选取媒体完毕。"

// The media kinds offered when the side file gives none.
QStringList DefaultMediaKinds();
// AppFolder + "QuarnelbyCenter.media5.lst".
QString MediaKindFile();
// The kinds of the side file: its non-empty lines, each once, in file order; the three
// defaults when the file is missing or holds none.
QStringList LoadMediaKinds(const QString& path);
// Writes the kinds one per line; with none the file is deleted. False on failure.
bool SaveMediaKinds(const QStringList& kinds, const QString& path);

// The sort key code for MediaSortSelect: 0 with sorting off, 1 when no item is chosen
// (index -1), else the index + 2.
int32_t SortKeyCode(bool sortOn, int index);
// The kind from the combo text: trimmed, ".*" when empty.
QString KindOf(const QString& comboText);
// Author names from the author box: blanks at both ends dropped (line breaks and TABs stay),
// then CR LF, LF and blanks become "," and the text is split at ","; every piece, an empty
// one included, is a name (a trailing line break thus adds the empty name).
QStringList SplitAuthors(const QString& text);
// The issue set of the run: the issues as the issue frame gives them, then the current
// issue appended when `withCurrent` (also when it is there already).
std::vector<int32_t> WithCurrentIssue(std::vector<int32_t> issues, bool withCurrent);
// The result file name: issue, "-" + kind unless the kind is ".*" (made safe for a file
// name), "(" count ")" and the extension of the format button.
QString ResultFileName(int32_t issue, const QString& kind, int32_t count, int32_t formatButton);
// The media text code of a format button.
int32_t FormatCodeOf(int32_t formatButton);

// What the window's controls hold, as read at the start of a command.
struct SortSelectInput {
    QString outputText;
    std::vector<int32_t> issues;  // the issue set, current issue included
    // Set when the issue frame could not give its set (a bound beyond a Long); raised at the
    // issue-set check, after the output folder check.
    std::optional<vb::Error> issuesError;
    QString kindText;
    bool sortOn = true;
    int sortIndex = 6;
    bool descending = true;
    bool frontOn = true, behindOn = true;
    QString frontText = QStringLiteral("300"), behindText = QStringLiteral("100");
    int32_t formatButton = 0;
    bool unique = true;
    bool disperseOn = true;
    int disperseIndex = 0;
};

struct AuthorSelectInput {
    QString outputText;
    std::vector<int32_t> issues;
    std::optional<vb::Error> issuesError;  // as in SortSelectInput
    QString kindText;
    QString authorText;
    QString countText = QStringLiteral("10");
    int32_t formatButton = 0;
    bool unique = true;
};

// A checked command, ready to run.
struct SortBatRequest {
    QString folder;  // ends with "/"
    std::vector<int32_t> issues;
    QString kind;
    int32_t formatButton = 0;
    bool unique = false;
    // sort and select
    int32_t keyCode = 0;
    int32_t direction = 0;  // 1 descending
    int32_t front = 0, behind = 0;
    int32_t disperse = 0;  // 0: none, else the level 1..13
    // by author
    bool byAuthor = false;
    QStringList authors;
    int32_t count = 0;
};

// The checks of each command in their order; the message of the first that fails, else an
// empty text with the request filled. The output folder is created here. A number too large
// for a Long in a count box, or an issue set that failed, raises its vb::Error (after the
// folder check).
QString CheckSortSelect(const SortSelectInput& in, SortBatRequest& out);
QString CheckAuthorSelect(const AuthorSelectInput& in, SortBatRequest& out);

struct SortBatHooks {
    std::function<void(int32_t issue)> issueStarted;  // "正在处理：..." is shown
    std::function<void(int32_t done)> progress;
    std::function<void()> yield;  // after each issue
    const bool* stop = nullptr;   // tested after each issue
};

struct SortBatResult {
    int32_t filesWritten = 0;
    int32_t issuesDone = 0;
    bool stopped = false;
    bool failed = false;
    QString status;  // the end text, or the failure's own text
};

// Sorts/selects the media of one loaded group as the request asks; the number left.
int32_t SelectGroup(groups::cMediaGroupA& group, const SortBatRequest& r);

// Runs the checked command over its issues.
SortBatResult RunSortBat(const SortBatRequest& r, const SortBatHooks& hooks);

}  // namespace sortbat
