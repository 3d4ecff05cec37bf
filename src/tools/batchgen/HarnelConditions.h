#pragma once
// The condition file of the batch generation window with media filter (frmIntHarnel), without
// widgets: the window copies its controls into HarnelGenValues and back. The file carries the
// filter block (the 13 rows of Gen13Schema), the stake-count sequence, the generation options,
// the sort, the output template and format, and the issue choice with the advanced issue list
// (the text of QuarnelbyCenter.r.issue, line ends as "|").
//
// Also here: the issue-list line of that file, the file-name test and folder listing of the
// conversion command, and the window's default output template. The template function itself
// is wssave::FileName2Convert (keep-unknown mode).
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "tools/batchfilter/ConditionSchema.h"

class MainServices;

namespace batchgen {

// txtOutput's design text: the media folder under the user's home with the issue, basis,
// stake-count, media-count and group tokens.
QString DefaultHarnelOutputTemplate();

// frmIntHarnel's controls as values. List indexes are -1 when nothing is selected; the window
// sets the list sizes (cboDisperse, cboSort) before a read.
struct HarnelGenValues {
    batchfilter::ConditionValues filter = batchfilter::DefaultValues(batchfilter::Gen13Schema());
    QString task;                                           // txtTask
    int32_t base = 0;                                       // optBase 0..2
    int32_t enhanced = 0;                                   // chkEnhanced 0..2
    int32_t disperse = -1;                                  // cboDisperse list index
    bool disperseOn = false;                                // chkDisperse
    int32_t disperseCount = 14;                             // entries of cboDisperse
    int32_t same = 0;                                       // chkSame 0..2
    QString size;                                           // txtSize
    QString group;                                          // txtGroup
    bool sortOn = false;                                    // chkSort
    int32_t sortOrder = 0;                                  // optSort: 0 升序排列, 1 降序排列
    int32_t sortBy = -1;                                    // cboSort list index
    int32_t sortCount = 0;                                  // entries of cboSort
    QString output = DefaultHarnelOutputTemplate();         // txtOutput
    int32_t format = 0;                                     // optFormat 0..3
    int32_t issueType = 0;                                  // optIssue: 0 指定范围, 1 高级选择
    QString issueText = QStringLiteral("2008001-2008086");  // txtIssue
    bool operator==(const HarnelGenValues&) const = default;
};

// The 28 lines (line 15 empty), each ending in CR LF. Line 28 holds ReadIssueFileLine of
// `issueFile` as it is at this moment.
QString WriteGenConditionsEx(const HarnelGenValues& v, const QString& issueFile);

struct GenReadOutcome {
    int32_t stoppedLine = 0;  // 1-based line at which reading stopped; 0 when every line applied
    QString stoppedText;      // that line
    bool issueFileWritten = false;
    std::vector<int32_t> issues;  // the advanced list reloaded after a 高级期次 line
    bool complete() const { return stoppedLine == 0; }
};

// Applies a condition text. Keys are compared exactly; unknown keys, empty lines and lines
// without TAB are skipped; a key that does not occur leaves its value. Reading stops at an
// option index that is no number or names no button (依据数据, 输出格式, 期次类型), at a check
// value that is not 0, 1 or 2 (增强算法, 相同媒体), and at an issue file that cannot be written
// (高级期次); the lines before stay applied. A 高级期次 line replaces `issueFile` and reloads
// the advanced list from it.
GenReadOutcome ReadGenConditionsEx(const QString& text, HarnelGenValues& v, const QString& issueFile);

// The window's first activation: the advanced list from `issueFile`, then the side file
// applied (a missing side file selects the first entries of cboDisperse and cboSort).
struct HarnelOpenOutcome {
    std::vector<int32_t> issues;  // the advanced list after the read
    GenReadOutcome read;
    bool sideFileFound = false;
};
HarnelOpenOutcome OpenHarnelConditions(const QString& sideFile, const QString& issueFile, HarnelGenValues& v);

// The window's unload: the condition text written to the side file (atomically). False when
// the write failed.
bool SaveHarnelConditions(const QString& sideFile, const QString& issueFile, const HarnelGenValues& v);

// lblProCount: the size of the advanced list followed by "期".
QString IssueCountText(size_t count);

// The export and import commands after their dialogs. Export reports "媒体过滤条件保存完毕。"
// (or the failure). Import applies the file, reloads the advanced list into `issues` and
// reports "媒体过滤条件导入完毕。", or, when reading stopped, the line it stopped at. True when
// the command succeeded (the caller then stores the path in IntHarnel_FilterFile).
bool ExportGenConditionsEx(const QString& path, const QString& issueFile, const HarnelGenValues& v,
                           MainServices* main);
bool ImportGenConditionsEx(const QString& path, const QString& issueFile, HarnelGenValues& v,
                           std::vector<int32_t>& issues, MainServices* main);

// The whole text of a file with every line end (CR LF, LF or CR) replaced by "|"; empty for
// a missing, empty or unreadable file.
QString ReadIssueFileLine(const QString& path);

// Whether a file name passes the pattern (empty or ".*" passes all; otherwise a regular
// expression, case ignored, found anywhere) and, when given, is not found by the exclude
// pattern. An invalid pattern raises vb::Error 5017.
bool FileName2TestEx(const QString& szFileName, const QString& szPattern, const QString& szExclude);

// The .txt and .zsm files directly in a folder whose names pass FileName2TestEx with the
// pattern; the empty list for a missing folder.
QStringList GetFolderMediaFilesEx(const QString& folder, const QString& pattern);

}  // namespace batchgen
