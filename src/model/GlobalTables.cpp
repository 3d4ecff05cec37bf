/*
 * Loads the program-wide tables from a binary data file, a binary task file and the ini file, and
 * also writes both binary formats. TableFileReader and the put helpers are the two halves of one
 * little-endian layout, so a change to one side needs the same change on the other. LoadGlobalData
 * runs the load steps in a fixed order: the hosts go back to their built-in names, the task table
 * is filled, and then the ini section rewrites hosts inside the task addresses. The steps share
 * the global tables and a report that collects one message per problem. A downloaded task file
 * takes a separate path: SaveTaskFile checks it and puts it on disk, while the tables in memory
 * stay as they are.
 */
#include "model/GlobalTables.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "model/MediaMeasures.h"
#include "model/OutcomeTable.h"
#include "platform/regexp/VbRegExp.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Ini.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbDate.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbNumeric.h"
#include "util/Combinations.h"
#include "util/TextHelpers.h"

namespace model {

std::array<std::array<int32_t, 15>, 15> CombinTable{};
std::array<ChangePatternTable, 15> NeighbourCache;
// Sized here and again in loadDataFile, so the table has its 120 records even when the file gives
// none.
std::vector<BetCountRecord> BetCountTable(kBetCountRecords);
// loadDataFile copies raw bytes into this buffer and relies on its fixed size of kSubsetBytes.
std::vector<uint8_t> SubsetTable(size_t(kSubsetBytes), 0);
std::vector<TaskDef> TaskDefs;
double TaskDefsStamp = 0;
std::array<uint8_t, 8> TaskDefsStampBytes{};
float FirstPrizeRate = 0.455f;
bool LocalMediaCover = true;
float TableFontSize = 9;
int32_t TableWidth = 4200;
int32_t GroupSize = 36;
int32_t MatchPrecision = 2;
QString BettingDllFile = DefaultBettingDllFile();

QString DefaultBettingDllFile() {
    return QStringLiteral("C:\\Program Files\\智能投注师钻石版\\com\\ZZMTPJ.dll");
}
std::array<QStringList, 10> LeagueTeams;
QHash<QString, int32_t> TeamIndex;
util::cArrayList<cQuarnelby> MediaList;

// The file's own helpers, in a namespace of their own so that batch builds keep them apart.
namespace GlobalTables_detail {

// The hyphen separates names and blanks pad them. Adjacent literals join, so a name may begin at
// the end of one source line and finish on the next. A name's place in its list becomes part of
// its TeamIndex number, so inserting or moving a name renumbers those after it.
const char16_t* const kLeagueLists[10] = {
    u"亚特兰-博洛尼-佛罗伦-尤  文-拉齐奥-莱  切-AC米兰-帕尔玛-佩鲁贾-罗  马-乌迪内-维罗纳-布雷西-国  米-都  "
    u"灵-皮亚琴-威尼斯-切  沃-摩德纳-恩波利-雷吉纳-科  莫-锡耶纳-桑  "
    u"普-安科纳-卡利亚-利沃诺-巴勒莫-梅西纳-阿斯科-特雷维-卡塔尼-热那亚-那不勒",
    u"曼  联-莱切斯-纽卡斯-利物浦-热  刺-阿森纳-利兹联-埃弗顿-切尔西-米德尔-查尔顿-维  "
    u"拉-德比郡-伊普斯-桑德兰-南安普-西汉姆-富勒姆-博尔顿-布莱克-朴茨茅-狼  队-曼  "
    u"城-伯明翰-西布朗-诺维奇-水晶宫-桑德兰-维  冈-雷  丁-沃特福-谢菲联-赫尔城-斯托克",
    u"多  特-赫  塔-勒  沃-纽伦堡-慕尼黑-罗斯托-汉  堡-不来梅-门  兴-拜  仁-沙尔克-沃尔夫-斯图加-凯  "
    u"泽-科特布-汉诺威-比勒菲-波  鸿-科  隆-弗赖堡-法兰克-美因兹-杜伊斯-缅恩斯-亚  琛-卡尔斯-霍芬海",
    u"拉赫蒂-迈  帕-库迪皮-土尔库-坦佩雷-查  路-英  特-阿里安-马里汉-洛瓦尼-赫尔辛-TP47  -哈  卡-古比斯-瓦  "
    u"萨-洪  卡-奥  卢-维京吉",
    u"博多格-罗森博-阿勒桑-奥德格-费德列-维  京-特罗姆-汉  坎-瓦勒伦-布  兰-利勒斯-利  恩-莫尔德-斯  达-桑  "
    u"德-斯塔贝-斯托姆",
    u"桑斯瓦-埃尔夫-马尔默-哥特堡-佐加顿-赫  根-卡  马-加费莱-阿西里-哈马尔-奥尔格-兰斯科-辛  "
    u"堡-哈尔姆-哥德堡-索尔纳-奥斯特-哈马比-加尔斯-卡尔马-奥雷布-特雷勒-布洛马-诺科平-永斯基",
    u"巴斯蒂-朗  斯-甘  冈-里  昂-里  尔-波尔多-马  赛-南  特-尼  斯-勒阿弗-蒙彼利-雷  恩-日耳曼-欧塞尔-色  "
    u"当-索  肖-斯特拉-阿雅克-特鲁瓦-摩纳哥-梅  斯-勒  芒-图卢兹-冈  队-圣艾蒂-伊斯特-南  "
    u"锡-埃蒂安-洛里昂-瓦朗谢-卡  昂-格莱诺-诺贝尔-洛洛堡",
    u"卡迪斯-塞尔塔-赫塔菲-马洛卡-马拉加-塞维利-西班牙-社  会-奥萨苏-阿拉维-巴  萨-瓦伦西-维拉利-萨拉戈-皇  "
    u"马-贝蒂斯-拉科鲁-马竞技-桑坦德-毕尔巴-莱万特-塔拉戈-维尔瓦-穆尔西-阿尔梅-瓦拉多-努曼西-希  洪",
    u"艾比诺-阿雷佐-阿维利-巴  里-博洛尼-布雷西-都  "
    u"灵-卡塔尼-卡坦扎-克雷蒙-克罗托-曼托瓦-摩德纳-皮亚琴-特里埃-特拉纳-维罗纳-维琴察-亚特兰-佩斯卡-里米尼-"
    u"切塞纳-莱  切-热那亚-比斯卡-那不勒-斯佩齐-特雷维-尤  文-弗洛西-阿尔比-切  沃-比  "
    u"萨-梅西纳-拉维纳-阿斯科-格罗瑟",
    u"阿尔巴-阿尔梅-艾尔切-艾积多-费罗尔-赫库斯-皇马B-卡斯迪-莱里达-莱万特-洛  "
    u"卡-马拉B-梅西亚-穆尔西-努曼西-萨雷斯-特内里-瓦拉多-维尔瓦-希  洪-伊  "
    u"巴-塔拉戈-马拉加-阿拉维-卡迪斯-梅西城-沙拉曼-邦费雷-维辛德-拉斯帕-塞尔塔-科尔多-格兰纳-社  会-塞维B",
};

const QString kDataFileName = QStringLiteral("QuarnelbyCenter.dat");
const QString kTaskFileName = QStringLiteral("QuarnelbyCenter.std");

// ---- little-endian reading -----------------------------------------------------------------

class TableFileReader {
public:
    // Keeps a reference, not a copy: the byte array must outlive the reader.
    explicit TableFileReader(const QByteArray& bytes) : b_(bytes) {}
    bool ok() const { return ok_; }
    qsizetype pos() const { return pos_; }
    template <typename T>
    T number() {
        T v{};
        // A read past the end returns zero, clears ok_ and moves to the end, so later reads fail
        // too. Callers can therefore read a run of fields and test ok() once.
        if (pos_ + qsizetype(sizeof(T)) > b_.size()) {
            ok_ = false;
            pos_ = b_.size();
            return v;
        }
        // Copied byte by byte because the position after a text of odd length need not be aligned
        // for T.
        std::memcpy(&v, b_.constData() + pos_, sizeof(T));  // the program runs on little-endian machines
        pos_ += qsizetype(sizeof(T));
        return v;
    }
    // Reads a 16-bit byte count and then that many GBK bytes. The count is in bytes, not
    // characters: a count of 4 followed by two Chinese characters moves the position on by 6.
    QString text() {
        const uint16_t length = number<uint16_t>();
        if (!ok_) return QString();
        if (pos_ + length > b_.size()) {
            ok_ = false;
            pos_ = b_.size();
            return QString();
        }
        const QString s = text::fromGbk(b_.mid(pos_, length));
        pos_ += length;
        return s;
    }

private:
    const QByteArray& b_;
    qsizetype pos_ = 0;
    bool ok_ = true;
};

// Low byte first: the check value 31496, which is 0x7B08, is stored as 08 7B.
void putLe16(QByteArray& out, int16_t v) {
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}
void putLe32(QByteArray& out, int32_t v) {
    // The unsigned cast makes the shifts work on the bit pattern, so -2 is stored as FE FF FF FF.
    for (int i = 0; i < 4; ++i) out.append(char((uint32_t(v) >> (8 * i)) & 0xFF));
}
void putDouble(QByteArray& out, double v) {
    char raw[8];
    std::memcpy(raw, &v, 8);  // little-endian, as the file stores it
    out.append(raw, 8);
}
// A 16-bit byte count and the GBK bytes (a text is cut at 65535 bytes).
void putText(QByteArray& out, const QString& s) {
    // The cut keeps the length within what the 16-bit count can hold.
    const QByteArray b = text::toGbk(s).left(0xFFFF);
    // The count passes through the signed writer with its bits unchanged: 40000 is written as the
    // pattern of -25536, and text() reads it back unsigned as 40000.
    putLe16(out, int16_t(uint16_t(b.size())));
    out.append(b);
}

// The fields carry no tags or lengths of their own apart from the text counts, so their order and
// widths must match readTask exactly.
void writeTask(QByteArray& out, const TaskDef& t) {
    putLe32(out, t.Code);
    putText(out, t.MediaClass);
    putText(out, t.Title);
    // Mirrored on the way out; loadTaskFile applies the same function again to get the plain
    // address back.
    putText(out, util::MirrorLetters(t.Url));
    putText(out, t.Host);
    putLe32(out, t.Method);
    putText(out, t.Submit);
    putLe32(out, t.DayOffset);
    putText(out, t.pRecognize);
    putText(out, t.pIssue);
    putText(out, t.pHrefs);
    putText(out, t.pPageMax);
    putLe16(out, t.NextOnly);
    putText(out, t.DefaultCookie);
    putLe32(out, t.RowCells);
    putLe32(out, t.AuthorCell);
    putLe32(out, t.FirstPickCell);
    putLe32(out, t.LastPickCell);
    putText(out, t.Reserved);
}

// Reads every field without stopping and relies on the reader's lasting failure flag. On false the
// task may be partly filled and must be dropped. Url is still mirrored here.
bool readTask(TableFileReader& r, TaskDef& t) {
    t.Code = r.number<int32_t>();
    t.MediaClass = r.text();
    t.Title = r.text();
    t.Url = r.text();
    t.Host = r.text();
    t.Method = r.number<int32_t>();
    t.Submit = r.text();
    t.DayOffset = r.number<int32_t>();
    t.pRecognize = r.text();
    t.pIssue = r.text();
    t.pHrefs = r.text();
    t.pPageMax = r.text();
    t.NextOnly = r.number<int16_t>();
    t.DefaultCookie = r.text();
    t.RowCells = r.number<int32_t>();
    t.AuthorCell = r.number<int32_t>();
    t.FirstPickCell = r.number<int32_t>();
    t.LastPickCell = r.number<int32_t>();
    t.Reserved = r.text();
    return r.ok();
}

// ---- the load steps ---------------------------------------------------------------------------

void loadDataFile(GlobalLoadReport& report) {
    // Cleared before anything can fail, so each early return leaves zero tables of full size
    // rather than the contents of an earlier load.
    BetCountTable.assign(kBetCountRecords, BetCountRecord{});
    std::fill(SubsetTable.begin(), SubsetTable.end(), uint8_t(0));
    const QString path = text::resolveCi(app::AppFolder(), kDataFileName);
    if (!QFileInfo(path).isFile()) {
        report.messages << QStringLiteral("找不到数据文件 %1，注数表和子集表为空").arg(kDataFileName);
        return;
    }
    bool ok = false;
    const QByteArray bytes = text::readBytes(path, &ok);
    if (!ok) {
        report.messages << QStringLiteral("无法读取数据文件 %1，注数表和子集表为空").arg(kDataFileName);
        return;
    }
    TableFileReader r(bytes);
    for (BetCountRecord& rec : BetCountTable) {
        const int16_t t = r.number<int16_t>();
        const int16_t d = r.number<int16_t>();
        const int32_t n = r.number<int32_t>();
        // A record is stored after all three of its numbers were read; a cut record and those
        // behind it stay zero.
        if (!r.ok()) break;
        rec = {t, d, n};
    }
    // The clamp covers both ends: a file under 960 bytes gives 0 instead of a negative length, and
    // a longer file cannot overrun the table. A file of 1000 bytes fills the first 40 bytes, two
    // subset rows and 12 bytes of the third.
    const qsizetype subsetBytes = std::clamp<qsizetype>(bytes.size() - kBetCountBytes, 0, kSubsetBytes);
    if (subsetBytes > 0)
        std::memcpy(SubsetTable.data(), bytes.constData() + kBetCountBytes, size_t(subsetBytes));
    // A short file keeps what was copied but is reported as not whole. Bytes beyond kDataFileSize
    // are ignored without a message.
    if (bytes.size() < kDataFileSize) {
        report.messages << QStringLiteral("数据文件 %1 不完整（%2 字节，应为 %3 字节），缺少的部分为空")
                               .arg(kDataFileName)
                               .arg(bytes.size())
                               .arg(kDataFileSize);
        return;
    }
    report.dataFileOk = true;
}

// Records as the file stores them (Url still mirrored). `whole` when the check value
// matched and all `count` records were read.
struct TaskFileContent {
    // checkOk alone means the first two bytes matched; stamp, count and the records may still be
    // incomplete.
    bool checkOk = false;
    bool whole = false;
    double stamp = 0;
    int32_t count = 0;
    // Set together with `whole`, so it stays 0 for a file that ended early.
    qsizetype end = 0;  // bytes used
    std::vector<TaskDef> defs;
};

// Parses in stages and returns what it has at the first problem, so the caller can tell a wrong
// check value from a cut file and still use the complete records.
TaskFileContent parseTaskFile(const QByteArray& bytes, int32_t maxCount) {
    TaskFileContent c;
    TableFileReader r(bytes);
    if (r.number<int16_t>() != kTaskFileCheck || !r.ok()) return c;
    c.checkOk = true;
    c.stamp = r.number<double>();
    c.count = r.number<int32_t>();
    // Tested before any record is read; `count` keeps the rejected number for the caller's
    // message. A negative count passes as whole with no records, and both callers then turn it
    // away by their minimum record count.
    if (!r.ok() || c.count > maxCount) return c;
    for (int32_t i = 0; i < c.count; ++i) {
        TaskDef t;
        // The incomplete record is dropped; the ones before it stay in defs.
        if (!readTask(r, t)) return c;
        c.defs.push_back(std::move(t));
    }
    c.whole = true;
    c.end = r.pos();
    return c;
}

void loadTaskFile(GlobalLoadReport& report) {
    TaskDefs.clear();
    // The stamp and its raw bytes are cleared together, so a load that finds no file leaves no
    // stamp from an earlier one.
    TaskDefsStamp = 0;
    TaskDefsStampBytes.fill(0);
    const QString builtIn = QStringLiteral("，使用内置下载任务");
    const QString path = text::resolveCi(app::AppFolder(), kTaskFileName);
    if (!QFileInfo(path).isFile()) {
        report.messages << QStringLiteral("找不到任务文件 %1").arg(kTaskFileName) + builtIn;
        TaskDefs = BuiltInTaskDefs();
        return;
    }
    bool ok = false;
    const QByteArray bytes = text::readBytes(path, &ok);
    // A file already on disk has no upper limit on its record count; kMaxTaskRecords applies to
    // downloads in SaveTaskFile.
    TaskFileContent c = ok ? parseTaskFile(bytes, INT32_MAX) : TaskFileContent{};
    // Uses the same test as the fallback further down, so the message mentions the built-in tasks
    // exactly when they are used. The two conditions must change together.
    const QString tail = int32_t(c.defs.size()) < kMinTaskRecords ? builtIn : QString();
    if (!ok) {
        report.messages << QStringLiteral("无法读取任务文件 %1").arg(kTaskFileName) + builtIn;
    } else if (!c.checkOk) {
        report.messages << QStringLiteral("任务文件 %1 无效").arg(kTaskFileName) + builtIn;
    } else {
        TaskDefsStamp = c.stamp;
        if (!c.whole)
            report.messages << QStringLiteral("任务文件 %1 不完整，只读到 %2 个任务")
                                       .arg(kTaskFileName)
                                       .arg(c.defs.size()) +
                                   tail;
        else if (!tail.isEmpty())
            report.messages
                << QStringLiteral("任务文件 %1 只有 %2 个任务").arg(kTaskFileName).arg(c.defs.size()) + tail;
        else
            report.taskFileOk = true;
    }
    // The stamp follows the 2-byte check value, at bytes 2 to 9. Its raw form is kept so that
    // SaveTaskFile can compare stamps bit by bit rather than as floating-point numbers.
    if (bytes.size() >= 10) std::memcpy(TaskDefsStampBytes.data(), bytes.constData() + 2, 8);
    if (int32_t(c.defs.size()) < kMinTaskRecords) {
        TaskDefs = BuiltInTaskDefs();
        return;
    }
    TaskDefs = std::move(c.defs);
    // Must come before applyUrlReplacements, which searches the addresses for plain host names.
    for (TaskDef& t : TaskDefs) t.Url = util::MirrorLetters(t.Url);
}

// The configurable hosts with their built-in values.
struct HostSetting {
    // `host` points to the variable in use. `builtIn` serves three times: as the reset value, as
    // the ini key and as the text searched for in the task addresses.
    QString* host;
    const QString* builtIn;
};
const HostSetting kHostSettings[] = {
    {&PortalHost, &kBuiltInPortalHost},
    {&PortalResultsHost, &kBuiltInPortalResultsHost},
    {&PortalContestHost, &kBuiltInPortalContestHost},
    {&VotePortalHost, &kBuiltInVotePortalHost},
    {&OrderListHost, &kBuiltInOrderListHost},
    {&SportsPagesHost, &kBuiltInSportsPagesHost},
    {&LiveScoreHost, &kBuiltInLiveScoreHost},
    {&PushServiceHost, &kBuiltInPushServiceHost},
};

void resetHosts() {
    // Without this, a repeated load would build the built-in addresses from replaced hosts, and
    // the search for the built-in names would no longer find them.
    for (const HostSetting& h : kHostSettings) *h.host = *h.builtIn;
}

// A host name with an optional port: letters, digits, ".", "-" and one ":" before digits.
bool plainHost(const QString& s) {
    static const QRegularExpression host(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?(:[0-9]{1,5})?$"));
    return host.match(s).hasMatch();
}

// Changes both the host variables and the task addresses, so TaskDefs must already be loaded with
// plain addresses.
void applyUrlReplacements() {
    const QString ini = app::IniFile();
    for (const HostSetting& h : kHostSettings) {
        const QString value = settings::ReadIniString(ini, QStringLiteral("Url"), *h.builtIn).trimmed();
        // A rejected value leaves the host at its built-in name, since resetHosts has run before.
        if (value.isEmpty() || !plainHost(value)) continue;
        *h.host = value;
        for (TaskDef& t : TaskDefs) t.Url.replace(*h.builtIn, value, Qt::CaseSensitive);
    }
    // The data service is held to a single alternative: any other value is ignored, and the switch
    // touches the task addresses, not a host variable.
    const QString update = settings::ReadIniString(ini, QStringLiteral("Url"), DataServiceHost).trimmed();
    if (update == DataServiceAltHost)
        for (TaskDef& t : TaskDefs) t.Url.replace(DataServiceHost, update, Qt::CaseSensitive);
    // Comes last so that entry 6 ends up with its fixed address whatever the file or the
    // replacements above put there. The size test protects the index.
    if (TaskDefs.size() > 6) TaskDefs[6].Url = TaskFileUrl;
}

// Whether a pattern of a task can be used: empty, or it compiles.
bool taskPatternCompiles(const QString& pattern) {
    if (pattern.isEmpty()) return true;
    try {
        // The pattern is run once on an empty text, so an error raised on construction or on first
        // use is caught here alike.
        regexp::VbRegExp(pattern, true, true).Test(QString());
        return true;
    } catch (const vb::Error&) {
        return false;
    }
}

std::optional<double> iniNumber(const QString& key) {
    return vb::parseNumber(settings::ReadIniString(app::IniFile(), QStringLiteral("Option"), key));
}

// A whole-number option: rounded halves to even; a value outside 32 bits keeps the default.
int32_t iniLong(const QString& key, int32_t fallback) {
    // An entry that is not a number gives the fallback. Otherwise 36.5 becomes 36 and 37.5 becomes
    // 38.
    const auto v = iniNumber(key);
    if (!v) return fallback;
    const double r = std::nearbyint(*v);
    // The range is tested before the cast, because converting a double outside 32 bits is
    // undefined. 3000000000 gives the fallback, and so does a NaN, which fails both comparisons.
    return (r >= -2147483648.0 && r <= 2147483647.0) ? int32_t(r) : fallback;
}

float iniSingle(const QString& key, float fallback) {
    const auto v = iniNumber(key);
    // A value beyond single precision, such as 1e39, turns infinite in the conversion and gives
    // the fallback.
    return (v && std::isfinite(float(*v))) ? float(*v) : fallback;
}

int32_t defaultTableWidth() {
    // 12 twips per pixel is 120 dots per inch (large fonts).
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    // A program run without a GUI application has no screen to ask and takes 4200. The resolution
    // is rounded first, so 119.9 counts as 120.
    return (screen && std::lround(screen->logicalDotsPerInch()) == 120) ? 3300 : 4200;
}

void readOptions() {
    // Each option is given its default again when the ini has no usable value, so a repeated load
    // does not keep an old setting.
    FirstPrizeRate = iniSingle(QStringLiteral("一等奖返奖率"), 0.455f);
    LocalMediaCover = settings::ReadIniString(app::IniFile(), QStringLiteral("Option"),
                                              QStringLiteral("局部媒体覆盖")) != QStringLiteral("0");
    TableFontSize = iniSingle(QStringLiteral("表格字号"), 9.0f);
    TableWidth = iniLong(QStringLiteral("总表宽度"), defaultTableWidth());
    GroupSize = iniLong(QStringLiteral("每组条数"), 36);
    MatchPrecision = iniLong(QStringLiteral("平均匹配精度"), 2);
    const QString dll =
        settings::ReadIniString(app::IniFile(), QStringLiteral("Option"), QStringLiteral("BettingDll"))
            .trimmed();
    BettingDllFile = dll.isEmpty() ? DefaultBettingDllFile() : dll;

    const QString root =
        settings::ReadIniString(app::IniFile(), QStringLiteral("Option"), QStringLiteral("StoreRoot"));
    // An empty setting is passed on as well, which replaces any root set by an earlier load.
    app::SetStoreRoot(root.isEmpty() ? QString() : text::normalizeSeparators(root));
}

void buildLeagues() {
    TeamIndex.clear();
    for (int k = 0; k < 10; ++k) {
        // The lists keep their padded names; the blanks are removed just for the index keys below.
        LeagueTeams[size_t(k)] = QString::fromUtf16(kLeagueLists[k]).split(QLatin1Char('-'));
        const QStringList& names = LeagueTeams[size_t(k)];
        for (int p = 0; p < names.size(); ++p) {
            QString key = names[p];
            key.remove(QLatin1Char(' '));
            // League 1, position 3 gives 1003. A name found in several leagues keeps its first
            // number: 博洛尼 is 1 from league 0, and its later place in league 8 is ignored.
            if (!TeamIndex.contains(key)) TeamIndex.insert(key, k * 1000 + p);
        }
    }
    if (!TeamIndex.contains(QStringLiteral("日耳曼"))) TeamIndex.insert(QStringLiteral("日耳曼"), 6012);
    // A second spelling for the team listed as 桑德 in league 4 at position 14, so both names give
    // 4014.
    if (!TeamIndex.contains(QStringLiteral("桑德菲"))) TeamIndex.insert(QStringLiteral("桑德菲"), 4014);
}

}  // namespace GlobalTables_detail

QByteArray BuildGlobalDataBytes() {
    using namespace GlobalTables_detail;
    // The pairs with t + d up to 14 number 15 + 14 + ... + 1 = 120, which is kBetCountRecords. The
    // largest count, 3^14 = 4782969, fits 32 bits.
    std::vector<BetCountRecord> records;
    for (int t = 0; t <= 14; ++t) {
        int32_t count = 1;
        for (int i = 0; i < t; ++i) count *= 3;
        for (int d = 0; t + d <= 14; ++d, count *= 2) records.push_back({int16_t(t), int16_t(d), count});
    }
    // No two records tie, because 3^t x 2^d differs for every pair, so the unstable sort still
    // gives one fixed order.
    std::sort(records.begin(), records.end(),
              [](const BetCountRecord& a, const BetCountRecord& b) { return a.BetCount < b.BetCount; });

    QByteArray out;
    out.reserve(kDataFileSize);
    for (const BetCountRecord& r : records) {
        putLe16(out, r.Triples);
        putLe16(out, r.Doubles);
        putLe32(out, r.BetCount);
    }
    out.append(QByteArray(14, '\0'));  // the one subset of size 0
    // Sizes must run upwards, since SubsetOffsets finds the rows of size k by adding up the
    // smaller sizes: one empty row, 14 rows of size 1, then size 2 from row 15.
    for (int k = 1; k <= 14; ++k) {
        const util::CombTable subsets = util::ComboTable(14, k);
        for (int32_t c = 0; c < subsets.Count; ++c) {
            // Bytes past the first k stay 0, which is also a valid match index, so a reader must
            // know k to interpret a row.
            char row[14] = {};
            for (int p = 0; p < k; ++p) row[p] = char(subsets.at(p, c));
            out.append(row, 14);
        }
    }
    return out;
}

bool WriteGlobalDataFile(const QString& path, QString* error) {
    return text::writeBytesAtomic(path, BuildGlobalDataBytes(), error);
}

std::vector<int32_t> BetCountsUpTo(int32_t n) {
    std::vector<int32_t> counts;
    // For n = 1 a full table gives 1, 2 and 3: no choice, one double, one triple.
    if (n < 1 || n > 14) return counts;
    for (const BetCountRecord& r : BetCountTable)
        if (r.Triples + r.Doubles <= n) counts.push_back(r.BetCount);
    return counts;
}

// ---- download tasks ----------------------------------------------------------------------------

std::vector<TaskDef> BuiltInTaskDefs() {
    // Positions matter: entry 6 is addressed by number in applyUrlReplacements. Unfilled entries
    // keep code 0 and an empty address.
    std::vector<TaskDef> defs(15);
    // Returns a reference into defs so that a caller can set further fields. This holds because
    // defs is not resized afterwards.
    auto fill = [&defs](size_t index, int32_t code, const QString& name, const QString& host,
                        const QString& path, int32_t day) -> TaskDef& {
        TaskDef& t = defs[index];
        t.Code = code;
        t.MediaClass = t.Title = name;
        t.Url = QStringLiteral("http://") + host + path;
        t.Method = 1;
        t.DayOffset = day;
        return t;
    };
    // The bars are escaped because a bare bar means alternation in a regular expression.
    fill(0, 100, QStringLiteral("Ostrel综合数据"), DataServiceHost, QStringLiteral("/toto14/<issue>.txt"), -2)
        .pRecognize = QStringLiteral("\\|\\|\\|");  // the literal "|||" of the combined data
    fill(1, 105, QStringLiteral("欧洲平均赔率"), PortalHost,
         QStringLiteral("/static/public/sfc/daigou/xml/<isu>.xml"), -2);
    fill(3, 201, QStringLiteral("投注人气比例"), VotePortalHost,
         QStringLiteral("/ajax/?method=data.statistic.popularity&format=json&LotteryNo=<isu>&LotteryType=ToTo"
                        "&Type=percent&Sort=2"),
         -2);
    fill(6, 120, QStringLiteral("网址配置信息"), DataServiceHost, QStringLiteral("/QuarnelbyCenter.std.asp"),
         -2)
        .Title.clear();
    fill(8, 400, QStringLiteral("足彩开奖结果"), PortalResultsHost, QStringLiteral("/shtml/sfc/<isu>.shtml"),
         2);
    fill(10, 601, QStringLiteral("500彩票网足彩擂台"), PortalContestHost,
         QStringLiteral("/leitai/inc/zcajax.php?act=projectlist&expect=<isu>&lottype=1&sorttype=0&page=<idx>"
                        "&pagesize=100"),
         -1);
    fill(11, 602, QStringLiteral("500彩票网任9场擂台"), PortalContestHost,
         QStringLiteral("/leitai/inc/zcajax.php?act=projectlist&expect=<isu>&lottype=2&sorttype=0&page=<idx>"
                        "&pagesize=100"),
         -1);
    TaskDef& list = fill(
        13, 604, QStringLiteral("第一彩PK赛"), OrderListHost,
        QStringLiteral("/lotteryOrderSFC/lotteryAllOrderList.action?currentPage=<idx>&issue=ZC<isu>"), -1);
    list.pRecognize = QStringLiteral("猜猜猜PK赛");
    list.pPageMax = QStringLiteral(">(\\d+?)<\\/span>页");
    list.RowCells = 6;
    list.AuthorCell = 2;
    list.FirstPickCell = 4;
    list.LastPickCell = 4;
    TaskDef& board = fill(14, 605, QStringLiteral("新浪媒体擂台"), SportsPagesHost,
                          QStringLiteral("/l/zucaileitai/<isu>.html"), -1);
    board.pRecognize = QStringLiteral("胜负彩媒体擂台\\d{5}期");
    board.pIssue = QStringLiteral("胜负彩媒体擂台(\\d{5})期");
    board.RowCells = 25;
    board.AuthorCell = 2;
    // Cells 3 to 16 are 14 picks, one per match; the task above has a single pick cell, 4.
    board.FirstPickCell = 3;
    board.LastPickCell = 16;
    // No browser cookie store here: DefaultCookie comes only from a task file.
    for (TaskDef& t : defs) {
        QString host, folder, path;
        // An unfilled entry has no dot in its host, so SplitUrl answers false and Host stays
        // empty.
        if (SplitUrl(t.Url, host, folder, path)) t.Host = host;
    }
    return defs;
}

// The fixed head is 14 bytes: check value at 0, stamp at 2, record count at 10. The records follow
// from byte 14.
QByteArray TaskFileBytes(const std::vector<TaskDef>& defs, double stamp) {
    using namespace GlobalTables_detail;
    QByteArray out;
    putLe16(out, kTaskFileCheck);
    putDouble(out, stamp);
    putLe32(out, int32_t(defs.size()));
    for (const TaskDef& t : defs) writeTask(out, t);
    return out;
}

bool LoadTaskDefs(QString* error) {
    using namespace GlobalTables_detail;
    TaskDefs = BuiltInTaskDefs();
    const double stamp = vb::Now();
    const QByteArray bytes = TaskFileBytes(TaskDefs, stamp);
    TaskDefsStamp = stamp;
    // Taken from the finished bytes, so a later SaveTaskFile recognises this very file by its
    // stamp.
    std::memcpy(TaskDefsStampBytes.data(), bytes.constData() + 2, 8);
    return text::writeBytesAtomic(text::resolveCi(app::AppFolder(), kTaskFileName), bytes, error);
}

// The checks run from cheap to costly, and nothing is written until all of them pass. `fail`
// stores the reason and returns false, so each check can leave in one statement.
bool SaveTaskFile(const QByteArray& bytes, QString* error) {
    using namespace GlobalTables_detail;
    auto fail = [error](const QString& why) {
        if (error) *error = why;
        return false;
    };
    // 14 bytes are the complete head, which also keeps the stamp comparison below inside the data.
    if (bytes.size() < 14) return fail(QStringLiteral("任务文件数据不足 14 字节"));
    // With this limit a file claiming too many records is given up before any is read; the count
    // test below then reports the number.
    const TaskFileContent c = parseTaskFile(bytes, kMaxTaskRecords);
    if (!c.checkOk) return fail(QStringLiteral("任务文件校验值不符"));
    if (std::memcmp(bytes.constData() + 2, TaskDefsStampBytes.data(), 8) == 0)
        return fail(QStringLiteral("任务文件与已载入的相同"));
    if (c.count < kMinTaskRecords || c.count > kMaxTaskRecords)
        return fail(QStringLiteral("任务文件的任务数 %1 不在 %2 到 %3 之间")
                        .arg(c.count)
                        .arg(kMinTaskRecords)
                        .arg(kMaxTaskRecords));
    if (!c.whole) return fail(QStringLiteral("任务文件不完整"));
    // The records must end exactly at the last byte.
    if (c.end != bytes.size()) return fail(QStringLiteral("任务文件末尾有多余的数据"));
    // Checked here because these values are used later to run patterns and to walk table cells. An
    // empty pattern passes, and so does 0 as a cell number.
    for (const TaskDef& t : c.defs) {
        for (const QString* p : {&t.pRecognize, &t.pIssue, &t.pHrefs, &t.pPageMax})
            if (!taskPatternCompiles(*p)) return fail(QStringLiteral("任务文件中的正则表达式无效：") + *p);
        for (const int32_t cell : {t.RowCells, t.AuthorCell, t.FirstPickCell, t.LastPickCell})
            if (cell < 0 || cell > kMaxTaskRowCells)
                return fail(QStringLiteral("任务文件中任务 %1 的表格列号 %2 不在 0 到 %3 之间")
                                .arg(t.Code)
                                .arg(cell)
                                .arg(kMaxTaskRowCells));
    }

    const QString path = text::resolveCi(app::AppFolder(), kTaskFileName);
    if (QFileInfo::exists(path)) {
        bool ok = false;
        const QByteArray old = text::readBytes(path, &ok);
        if (!ok) return fail(QStringLiteral("无法读取任务文件 ") + path);
        // The same new file downloaded again this session: nothing to replace, and the backup
        // of the loaded file must not become a copy of the new one.
        if (old == bytes) return fail(QStringLiteral("任务文件已是这份新文件"));
        const QString bak = text::resolveCi(app::AppFolder(), kTaskFileName + QStringLiteral(".bak"));
        // The backup is written before the task file is touched, so a failure here leaves the old
        // file in place.
        if (!text::writeBytesAtomic(bak, old, error)) return false;
    }
    // TaskDefs and the loaded stamp are left alone; the new tasks take effect at the next load.
    return text::writeBytesAtomic(path, bytes, error);
}

int32_t TaskIndexByCode(int32_t code) {
    for (size_t i = 0; i < TaskDefs.size(); ++i)
        if (TaskDefs[i].Code == code) return int32_t(i);
    return -1;
}

bool SplitUrl(const QString& address, QString& host, QString& folder, QString& path) {
    QString work;
    // An address of six characters or fewer is treated as empty: the parts come back empty and the
    // answer is false.
    if (address.size() > 6) {
        work = address.left(7).compare(QStringLiteral("http://"), Qt::CaseInsensitive) == 0
                   ? address.mid(7).trimmed()
                   : address.trimmed();
    }
    const qsizetype first = work.indexOf(QLatin1Char('/'));
    // Without a slash the whole text is both host and folder, and the folder then has no trailing
    // slash.
    if (first < 0) {
        host = work;
        path.clear();
        folder = work;
    } else {
        host = work.left(first);
        path = work.mid(first);
        folder = work.left(work.lastIndexOf(QLatin1Char('/')) + 1);
    }
    return host.contains(QLatin1Char('.'));
}

GlobalLoadReport LoadGlobalData() {
    using namespace GlobalTables_detail;
    GlobalLoadReport report;
    // Emptied so that the change patterns are built afresh on first use after a load.
    for (ChangePatternTable& t : NeighbourCache) t = ChangePatternTable{};
    for (int i = 0; i <= 14; ++i)
        for (int j = 0; j <= 14; ++j) CombinTable[size_t(i)][size_t(j)] = Combin(i, j);
    StakeDistribution.clear();
    MediaList.Clear();
    MediaList.setAllocationSize(300);

    loadDataFile(report);
    resetHosts();  // the built-in table is made with the built-in hosts
    loadTaskFile(report);
    // Follows loadTaskFile because it edits the loaded addresses, and resetHosts because it
    // searches for the built-in names.
    applyUrlReplacements();
    readOptions();
    buildLeagues();
    return report;
}

}  // namespace model
