#pragma once
// Media files and folders into media records: the shared file step, the routing of a pick by
// its first file's extension, the folder lists, odds files, and the small name services
// (display names of media files, percentage ranges, two-level file lists, team codes).
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/IssueRecord.h"
#include "model/cQuarnelby.h"

namespace wsimport {

struct ImportResult {
    int32_t Files = 0;  // documents processed
    int32_t Lines = 0;  // text lines and table rows read
    int32_t Media = 0;  // media taken
    float Stakes = 0;   // their bet counts added up
    int32_t Count5 = 0, Count6 = 0, Count7 = 0, Count8 = 0, Count9 = 0;
    QString Message;
    std::vector<model::cQuarnelby> media;  // the media, in file and line order
    bool failed = false;                   // the import stopped on an error
    bool stopped = false;                  // Esc stopped the import; what it added stays
    QStringList refused;                   // files left out because they are not text
    QStringList notRegular;                // names left unopened: pipes, devices, /proc files
    QStringList missing;                   // files that were not there when their turn came
};

// Whether the file at path (found without regard to the case of its name) is not text: its
// first 64 KB hold a NUL byte or are mostly control bytes. Such a file adds nothing.
bool IsBinaryFile(const QString& path);
// Whether the file at path (found as above) is not a regular file on a disk: a pipe, a device,
// a socket or a file of /proc or /sys, whose reading may wait for ever. Such a name is never
// opened.
bool IsNotRegularFile(const QString& path);

// Reads each file (GBK text; a missing file is an empty document that still counts) and turns
// its lines into media with the media line parser. A line gives a media when its Length is
// above 1 and its Amount 0 or more. HTML pages count their table rows; their rows become
// media only through the download side's page readers, which are not part of this step.
ImportResult ImportFiles(const QStringList& files);

// True when the extension (from the first dot of the file name) begins with ".doc".
bool IsWordRoute(const QString& firstPath);

// A whole file or folder import: routes by the first path, runs the Word table import or
// ImportFiles, and gives the Main panel text. A failure gives "导入媒体失败。", the first failed
// file's reason (naming it) and the counts, with failed set;
// it never touches the working set's unsaved-changes mark (the caller adds what came back).
struct FileImportOutcome {
    ImportResult result;
    QString message;
    bool failed = false;
};
FileImportOutcome ImportMediaPaths(const QStringList& paths);
// The folder import: the folder's own media files (issue data files left out).
FileImportOutcome ImportMediaFolderPaths(const QString& folder);

// Panel text of a finished import: "导入文件：2个，130行；媒体：41条，1,296注。". A run that
// Esc stopped says so and what it kept; files refused as not text, and files that were gone,
// are named.
QString ImportMessage(const ImportResult& r);
// The parts of the panel text about a stopped run and refused or missing files (empty when
// neither).
QString StoppedMessage(const ImportResult& r);
QString RefusedMessage(const ImportResult& r);

// The odds file import: reads the table with the odds text reader; unless it has 14 matches
// nothing changes and the result is false. With save the table is written as the issue's odds
// file (its date taken when the write succeeded), else the odds date becomes -1.
bool ImportOddsFile(const QString& path, bool save, int32_t currentIssue, model::IssueRecord& record,
                    int32_t* saveCode = nullptr);

// ---- names, ranges, folder lists, team codes ----
QString FileName2MediaName(const QString& path);
// A part is a number as VB coerces a string; with `decimalOnly`, only a decimal number (no
// "&H" form, no "D" exponent).
bool ParsePercentRange(const QString& text, float& min, float& max, bool fromZero, bool decimalOnly = false);
// The files of a folder and of its direct subfolders whose paths match the pattern, issue data
// files left out. A file or subfolder whose name is not text is listed by its readable name
// (text::readableName) and matched by its shown path.
QStringList ListTreeFiles(const QString& folder, const QString& pattern);
// Short team name (six GBK bytes) -> league * 10000 + position; league number -> key.
const QHash<QString, int32_t>& TeamCodes();
const QHash<int32_t, QString>& LeagueKeys();

}  // namespace wsimport
