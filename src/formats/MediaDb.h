#pragma once
// Media into SQLite databases: the outside program's media library (tables `code` and `shuju`)
// and our own media tables ("media14", "media9" or another table the file holds).
// Every database operation opens its own connection (unique name, removed on close). In a
// writing run every statement stands on its own, as if it ran alone (formats::SqliteWriteRun):
// what it wrote stays written whatever happens later in the run. The rows are committed in
// batches, a media and the rows it needs never split, so a run that is killed keeps all but
// its last batch; a batch that cannot be committed ends the run with the file, the reason and
// the counts that the batches before it kept. Values are always bound. An existing file that
// is not a database is answered "指定的库文件不是可以读取的数据库：<file>（reason）"; one that
// another program holds locked for the whole lock wait formats::DbInUseText.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace model {
class cQuarnelby;
}

namespace mediadb {

// What a writing run needs of one media.
struct MediaDbItem {
    QString Name;    // media name: the class
    QString Author;  // author: the media name in the databases (blanks removed when written)
    std::array<uint8_t, 14> masks{};
    int32_t Amount = -1;
    int32_t Games = -1;
    bool Killed = false;
};
MediaDbItem FromMedia(const model::cQuarnelby& media);

struct DbResult {
    bool ok = false;
    QString message;  // the error text when !ok
    // Rows written (they stay, also when a later statement failed); when a batch could not be
    // committed, the counts here are those the batches before it kept.
    int32_t written = 0;
    int32_t newNames = 0;
    int32_t newClasses = 0;
    // Statements of the outside library's run that the database refused, skipped: media not
    // written (their row, or the class or name row they needed, was refused), name and class
    // rows, and raises of a name's count; the reason of the first refusal.
    int32_t skippedMedia = 0, skippedNames = 0, skippedClasses = 0, skippedCounts = 0;
    QString skipReason;
};

using ProgressFn = std::function<void(int32_t)>;

// Range text "a,b", "a-b", "a", ",b" ... (bet counts). False when it is no valid range.
bool ParseCountRange(const QString& text, float& lower, float& upper);

// Opens (and creates when missing) the database file with the tables of the outside program.
// False with a message when the file cannot be opened or the tables not created.
bool EnsureOutsideDb(const QString& path, QString* error = nullptr);

// ---- the outside program's media library ----
struct OutsideOptions {
    bool hasRange = false;
    int32_t rangeLow = 0, rangeHigh = 0;
    bool full = true;     // only media with 14 picked matches
    bool exclude = true;  // skip media already stored (issue, code, bet count and picks)
    QString className;    // not empty: every media is filed under this class
};
bool MediaQualifies(const OutsideOptions& options, int32_t amount, int32_t games);
// Plain pick text of a mask: "3", "1", "0", "31", "30", "10", "310"; "?" for no pick.
QString PlainPick(uint8_t mask);

// A statement the database refuses is skipped and the run goes on; ok is false only when the
// file is no database, a batch of the run's rows could not be committed, or another program
// held the file locked past the wait (the run ends there: formats::LockedRunText with the counts
// of what stays).
DbResult Media2OutsideDb(const QString& path, int32_t issue, const std::vector<MediaDbItem>& media,
                         const OutsideOptions& options, const ProgressFn& progress = {});
// The end of the closing message when statements were refused ("写入失败而跳过：媒体n条、…
// （reason）。"); empty when none was.
QString SkippedText(const DbResult& r);
// (code, name) of every class row; empty on failure.
std::vector<std::pair<QString, QString>> GetClassList(const QString& path);
// Names of the name rows of a three-digit class code; empty on failure or a bad code.
QStringList GetClassMembers(const QString& path, const QString& classCode);

enum class OutsideDelete { Issue, AllMedia, AllCodes };
DbResult DeleteOutside(const QString& path, OutsideDelete what, int32_t issue = 0);

// ---- own media tables ----
struct TableOptions {
    int32_t onlyGames = 14;  // 14 or 9: write only media with that many matches; 0: any
    bool exclude = true;     // skip media whose row already exists (all seventeen columns)
    QString forcedClass;     // trimmed; not empty: every media is filed under this class
};
// Opens (and creates when missing) the file, creating the tables "media14" and "media9" when absent.
bool EnsureOwnDb(const QString& path, QString* error = nullptr);
// Names of the file's ordinary tables (exact case); empty when the file cannot be opened, and
// then `error` (when given) says why (an existing file that is not a database is said to be
// none); it stays empty when the file is missing or was read.
QStringList GetTableNames(const QString& path, QString* error = nullptr);
// Distinct class names of the table; empty on failure or when the file does not list the table.
// `error` (when given) receives the failure text and stays empty when the read worked.
QStringList GetClassNames(const QString& path, const QString& table, QString* error = nullptr);
// A missing file is made first (EnsureOwnDb); an existing one must already hold the table.
// The first statement that fails ends the run: ok is false with the database's reason in
// `message`, and the rows written before it stay (`written` counts them).
DbResult Media2Table(const QString& path, const QString& table, int32_t issue,
                     const std::vector<MediaDbItem>& media, const TableOptions& options,
                     const ProgressFn& progress = {});
// Deletes the issue's rows (allIssues false) or every row of the table.
DbResult DeleteFromTable(const QString& path, const QString& table, bool allIssues, int32_t issue = 0);

}  // namespace mediadb
