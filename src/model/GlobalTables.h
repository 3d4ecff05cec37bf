#pragma once
// The program-wide tables filled once at start-up by LoadGlobalData: subset and neighbour
// counts, powers and binomials, the bet-count layouts and the subset table of the data
// file QuarnelbyCenter.dat, the download task definitions of QuarnelbyCenter.std, the
// numeric options of the ini file and the league team lists.
//
// The result-mask code tables and Pow3 live in BetCodes.h, EvenProbTable() and
// StakeDistribution in MediaMeasures.h, and Combin in OutcomeTable.h.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

#include "model/ChangePatterns.h"
#include "model/cQuarnelby.h"
#include "util/cArrayList.h"

namespace model {

// ---- combinatorial tables ------------------------------------------------------------

// C(14, k), k = 0..14.
inline constexpr std::array<int32_t, 15> SubsetCounts = {1,    14,   91,   364, 1001, 2002, 3003, 3432,
                                                         3003, 2002, 1001, 364, 91,   14,   1};
// First SubsetTable row of the subsets of size k.
inline constexpr std::array<int32_t, 15> SubsetOffsets = {0,    1,     15,    106,   470,   1471,  3473, 6476,
                                                          9908, 12911, 14913, 15914, 16278, 16369, 16383};
// C(14, k) x 2^k: the single bets at exactly k changed results.
inline constexpr std::array<int32_t, 15> NeighbourCounts = {
    1, 28, 364, 2912, 16016, 64064, 192192, 439296, 768768, 1025024, 1025024, 745472, 372736, 114688, 16384};
// Running sums of NeighbourCounts: entry k = entry k-1 + NeighbourCounts[k-1]; entry 15 is 3^14.
inline constexpr std::array<int32_t, 16> NeighbourOffsets = [] {
    std::array<int32_t, 16> t{};
    for (int k = 1; k < 16; ++k) t[size_t(k)] = t[size_t(k - 1)] + NeighbourCounts[size_t(k - 1)];
    return t;
}();
// 0, 1, ..., 13: the list of all matches.
inline constexpr std::array<int32_t, 14> MatchIndices = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
// 2^i, i = 0..13.
inline constexpr std::array<int32_t, 14> Pow2 = {1,   2,   4,   8,    16,   32,   64,
                                                 128, 256, 512, 1024, 2048, 4096, 8192};

// CombinTable[i][j] = Combin(i, j): symmetric, 1 when either index is 0.
extern std::array<std::array<int32_t, 15>, 15> CombinTable;

// The change-pattern tables of each change count, built by CachedNeighbourStakes on first use.
extern std::array<ChangePatternTable, 15> NeighbourCache;

// ---- QuarnelbyCenter.dat -----------------------------------------------------------------

// One possible media size: `Triples` matches admit all three results, `Doubles` two.
struct BetCountRecord {
    int16_t Triples = 0;
    int16_t Doubles = 0;
    int32_t BetCount = 0;  // 3^Triples x 2^Doubles
    bool operator==(const BetCountRecord&) const = default;
};

inline constexpr int kBetCountRecords = 120;
inline constexpr int kSubsetRows = 16384;
inline constexpr int kBetCountBytes = kBetCountRecords * 8;  // 960
inline constexpr int kSubsetBytes = kSubsetRows * 14;        // 229376
inline constexpr int kDataFileSize = kBetCountBytes + kSubsetBytes;

// The 120 media sizes, as read from the data file (all zero when it could not be read).
// The shipped file lists them by ascending bet count.
extern std::vector<BetCountRecord> BetCountTable;
// 16384 rows of 14 bytes: rows SubsetOffsets[k] .. SubsetOffsets[k] + C(14, k) - 1 hold
// the subsets of size k, their match indices (0..13) in the first k bytes of the row.
// The shipped file lists each size's subsets in ascending lexicographic order.
extern std::vector<uint8_t> SubsetTable;

// The data file's bytes computed from the definitions: the 120 bet-count records by
// ascending bet count, then the subset rows, each size's subsets in lexicographic order.
QByteArray BuildGlobalDataBytes();
// Writes BuildGlobalDataBytes() to `path`; false (with a reason) when the write fails.
bool WriteGlobalDataFile(const QString& path, QString* error = nullptr);

// The bet counts of the records whose Triples + Doubles <= n, in table order; empty for n
// outside 1..14.
std::vector<int32_t> BetCountsUpTo(int32_t n);

// ---- QuarnelbyCenter.std -----------------------------------------------------------------

// One download task as the task file stores it, fields in file order.
struct TaskDef {
    int32_t Code = 0;
    QString MediaClass;
    QString Title;
    QString Url;  // mirrored in the file; plain after loading
    QString Host;
    int32_t Method = 0;
    QString Submit;
    int32_t DayOffset = 0;
    QString pRecognize;
    QString pIssue;
    QString pHrefs;
    QString pPageMax;
    int16_t NextOnly = 0;
    QString DefaultCookie;
    int32_t RowCells = 0;
    int32_t AuthorCell = 0;
    int32_t FirstPickCell = 0;
    int32_t LastPickCell = 0;
    QString Reserved;
};

inline constexpr int16_t kTaskFileCheck = 31496;

extern std::vector<TaskDef> TaskDefs;
// The task file's date stamp (VB date), 0 when none was read, and its 8 raw bytes.
extern double TaskDefsStamp;
extern std::array<uint8_t, 8> TaskDefsStampBytes;

// The hosts the program contacts. Each is the built-in placeholder below unless the ini
// section [Url] names another under the built-in host as its key (read at start-up by
// LoadGlobalData; a value that is not a plain host name, with an optional port, is ignored).
// The data service keeps its own host; [Url] may only switch it to its one accepted
// alternative, in the task addresses ([数据更新] names the server actually reached).
inline const QString kBuiltInPortalHost = QStringLiteral("www.zucai500.example");
inline const QString DataServiceHost = QStringLiteral("data.quarnelby.example");
inline const QString DataServiceAltHost = QStringLiteral("data2.quarnelby.example");
inline const QString kBuiltInPortalResultsHost = QStringLiteral("kaijiang.zucai500.example");
inline const QString kBuiltInPortalContestHost = QStringLiteral("leitai.zucai500.example");
inline const QString kBuiltInVotePortalHost = QStringLiteral("www.okooo.example");
inline const QString kBuiltInOrderListHost = QStringLiteral("www.diyicai.example");
inline const QString kBuiltInSportsPagesHost = QStringLiteral("sports.sina.example");
inline const QString kBuiltInLiveScoreHost = QStringLiteral("live.bifen.example");
inline const QString kBuiltInPushServiceHost = QStringLiteral("push.tuisong.example");
// The hosts in use, by their role.
inline QString PortalHost = kBuiltInPortalHost;
inline QString PortalResultsHost = kBuiltInPortalResultsHost;  // draw results
inline QString PortalContestHost = kBuiltInPortalContestHost;  // media contests
inline QString VotePortalHost = kBuiltInVotePortalHost;        // vote shares, draw information
inline QString OrderListHost = kBuiltInOrderListHost;
inline QString SportsPagesHost = kBuiltInSportsPagesHost;
inline QString LiveScoreHost = kBuiltInLiveScoreHost;
inline QString PushServiceHost = kBuiltInPushServiceHost;
// The URL-configuration task (entry 6) always fetches this address of the data service.
inline const QString TaskFileUrl =
    QStringLiteral("http://") + DataServiceHost + QStringLiteral("/QuarnelbyCenter.std.asp");
// The HTTP channels' sites: the portal's domain (it picks the portal's request headers) and
// the word that picks the push service's headers.
inline const QString PortalDomain = QStringLiteral("zucai500.example");
inline const QString PushServiceWord = QStringLiteral("tuisong");

// Fewer records than this leave no URL-configuration entry: start-up then takes the
// built-in table instead.
inline constexpr int32_t kMinTaskRecords = 7;
// The most records a downloaded task file may hold.
inline constexpr int32_t kMaxTaskRecords = 1000;
// The largest row width and cell number a downloaded task's media-row layout may give (the
// row reader walks the cells from the first to the last pick cell).
inline constexpr int32_t kMaxTaskRowCells = 1000;

// The built-in table: 15 entries, nine of them filled (codes 100, 105, 201, 120, 400, 601,
// 602, 604, 605 at 0, 1, 3, 6, 8, 10, 11, 13, 14), plain addresses, Host split from each
// address, no cookies.
std::vector<TaskDef> BuiltInTaskDefs();
// The bytes of a task file: check value, stamp, record count and the records, each Url
// stored with its letters mirrored.
QByteArray TaskFileBytes(const std::vector<TaskDef>& defs, double stamp);
// Fills TaskDefs with the built-in table and writes it as AppFolder()'s task file stamped
// with the current time; TaskDefsStamp and TaskDefsStampBytes take that stamp. The table is
// loaded either way; false (with a reason) when the file could not be written.
bool LoadTaskDefs(QString* error = nullptr);
// Replaces the task file by downloaded bytes, keeping the old file as QuarnelbyCenter.std.bak.
// Only a whole task file is taken: check value 31496, a stamp other than the loaded one,
// kMinTaskRecords..kMaxTaskRecords records, each complete, nothing after the last, every
// recognition, issue, link and page-count pattern compiling, and the row width and cell
// numbers of each media-row layout within 0..kMaxTaskRowCells; bytes the task file already
// holds (the same new file downloaded twice) are not taken again. Anything else, or a failed
// backup or write, answers false and leaves the task file as it was. The loaded table is not changed.
bool SaveTaskFile(const QByteArray& bytes, QString* error = nullptr);
// Index of the first TaskDefs entry with this code; -1 when none.
int32_t TaskIndexByCode(int32_t code);
// Splits an address into host, folder (up to and including the last "/") and path (from
// the first "/"); only a leading "http://" (any case) is removed. True when the host
// holds a ".".
bool SplitUrl(const QString& address, QString& host, QString& folder, QString& path);

// ---- ini options ---------------------------------------------------------------------------

extern float FirstPrizeRate;    // 一等奖返奖率, 0.455
extern bool LocalMediaCover;    // 局部媒体覆盖, on unless "0"
extern float TableFontSize;     // 表格字号, 9
extern int32_t TableWidth;      // 总表宽度, 3300 at 120 dpi, else 4200
extern int32_t GroupSize;       // 每组条数, 36
extern int32_t MatchPrecision;  // 平均匹配精度, 2
// BettingDll: the path of the outside betting program's library (智能投注师), written into
// the operation records of the matching windows; the library itself is never loaded.
extern QString BettingDllFile;
QString DefaultBettingDllFile();  // "C:\Program Files\智能投注师钻石版\com\ZZMTPJ.dll"

// ---- working lists ---------------------------------------------------------------------------

// The working set of media (growth step 300), emptied by LoadGlobalData. The download job
// queue is kept by the download code, whose job type lives above this layer.
extern util::cArrayList<cQuarnelby> MediaList;

// ---- league teams ----------------------------------------------------------------------------

// The team names of ten leagues (names padded with ASCII blanks to six GBK bytes).
extern std::array<QStringList, 10> LeagueTeams;
// Team name without blanks -> league x 1000 + position in the league list (first wins).
extern QHash<QString, int32_t> TeamIndex;

// ---- the start-up load -------------------------------------------------------------------

struct GlobalLoadReport {
    bool dataFileOk = false;  // QuarnelbyCenter.dat read whole
    bool taskFileOk = false;  // QuarnelbyCenter.std read with its check value and all records
    QStringList messages;     // one status text per problem, for the status bar
};

// Fills every table above from AppFolder()'s QuarnelbyCenter.dat and QuarnelbyCenter.std
// and the ini sections [Option] and [Url] (also the data root, [Option] StoreRoot), and
// empties StakeDistribution. Never raises: a missing or short data file leaves its tables
// empty (zero); a task file that is missing, unreadable or gives fewer than kMinTaskRecords
// records is replaced in memory by the built-in table (the file is left alone). Each problem
// is reported in the result.
GlobalLoadReport LoadGlobalData();

}  // namespace model
