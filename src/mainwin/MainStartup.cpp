/*
 * Start-up and saved-state logic of the main window that touches no widget: texts go in, and
 * requests, options or checked values come out. Command lines and hand-off messages are both
 * reduced to an ImportRequest by the same file and link tests. The issue list goes through the
 * shared issue table in the model, so BuildIssueList has to fill that table before
 * CreateIssueFolders walks it. LoadIniOptions fills one static options object and also sets the
 * store root. The parsers of stored and typed text reject a bad text as a whole or give a
 * fallback, while the last functions write edits into the current issue's record and derive its
 * arrays again.
 */
#include "mainwin/MainStartup.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Ini.h"
#include "platform/text/Paths.h"
#include "platform/text/ReadableNames.h"
#include "platform/vb/VbDate.h"
#include "platform/vb/VbNumeric.h"
#include "util/ToolOptions.h"

namespace mainwin {
namespace {

// A folder does not count, so a folder path on the command line falls through to the link test.
bool isFile(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo fi(path);
    return fi.exists() && fi.isFile();
}

// Empty parts are kept by the split, so "A+^_^+B+^_^+" still has three parts and gives the pair
// (A, B), while "A+^_^+B" has two and gives nothing.
std::optional<ImportRequest> linkRequest(const QString& text, int32_t source) {
    const QStringList parts = text.split(kLinkSeparator);
    if (parts.size() != 3) return std::nullopt;
    ImportRequest r;
    r.Kind = kImportLinks;
    r.Source = source;
    r.Links << qMakePair(parts[0], parts[1]);
    return r;
}

bool hasBadControl(const QString& s) {
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u < 32 && u != u'\t' && u != u'\r' && u != u'\n') return true;
        if (u == 0x7F) return true;
    }
    return false;
}

// A whole number from a numeric text, halves to even; nothing when not numeric or outside
// 32 bits.
std::optional<int32_t> wholeNumber(const QString& text) {
    // A text of 2.5 gives 2 and 3.5 gives 4. The range test is written as a negated "inside", so
    // that a NaN fails it too, and it must stand before the cast, which is undefined for a double
    // outside 32 bits.
    const auto v = vb::parseNumber(text);
    if (!v) return std::nullopt;
    const double r = std::nearbyint(*v);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::nullopt;
    return int32_t(r);
}

// Created with its defaults on first use. Callers hold references to this one object, so a later
// LoadIniOptions changes what they see.
ProgramOptions& options() {
    static ProgramOptions o;
    return o;
}

}  // namespace

// ---- import requests -------------------------------------------------------------------------

std::optional<ImportRequest> ImportRequestFromText(const QString& text, int32_t source) {
    if (text.isEmpty()) return std::nullopt;
    if (isFile(text)) {
        ImportRequest r;
        r.Kind = kImportFiles;
        r.Source = source;
        r.Files << text;
        return r;
    }
    return linkRequest(text, source);
}

HandOffCommand ParseHandOff(const QString& message) {
    HandOffCommand c;
    // The action is still Refused here, so the early return is the refusal. The length test comes
    // before the character scan and the file system is not touched for a refused message.
    if (message.isEmpty() || message.size() > kMaxHandOffChars || hasBadControl(message)) return c;
    if (message == kWakeUpCommand) {
        c.action = HandOffAction::Wake;
        return c;
    }
    // The absolute test keeps the result independent of the running copy's working folder, where a
    // relative name could hit a different file than the sender meant.
    if (QFileInfo(message).isAbsolute() && isFile(message)) {
        c.action = HandOffAction::Import;
        c.request.Kind = kImportFiles;
        c.request.Source = kSourceHandOff;
        c.request.Files << message;
        return c;
    }
    if (auto r = linkRequest(message, kSourceHandOff)) {
        c.action = HandOffAction::Import;
        c.request = *r;
        return c;
    }
    c.action = HandOffAction::Ignored;
    return c;
}

QString HandOffMessageFor(const QString& commandLine) {
    if (commandLine.isEmpty()) return kWakeUpCommand;
    const QFileInfo fi(commandLine);
    // Only the sender knows the folder the name is relative to: "a.txt" started in /home/u goes
    // out as /home/u/a.txt. Link texts and names of no existing file pass unchanged, and
    // ParseHandOff decides about them.
    if (fi.isRelative() && isFile(commandLine)) return fi.absoluteFilePath();
    return commandLine;
}

QString CommandLineFromArguments(const QList<QByteArray>& arguments) {
    QByteArray line;
    for (const QByteArray& a : arguments) {
        // Joining by one blank puts a path back together that the shell split at its blanks: "my"
        // and "list.txt" become "my list.txt".
        if (!line.isEmpty()) line += ' ';
        line += a;
    }
    if (text::nameIsText(line)) return QFile::decodeName(line);
    struct stat st {};
    // The test uses the raw bytes, because decoding bytes that are no text could change them and
    // the file would no longer be found.
    if (::stat(line.constData(), &st) == 0 && S_ISREG(st.st_mode))
        if (const QString readable = text::readableName(line); !readable.isEmpty()) return readable;
    return QFile::decodeName(line);
}

// ---- issue list ---------------------------------------------------------------------------------

std::vector<int32_t> ListIssueNumbers(const QString& folder) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    std::vector<int32_t> out;
    if (!QFileInfo(folder).isDir()) return out;
    for (const QString& path : text::listFolder(folder, text::ListKind::Folders)) {
        QString name = QFileInfo(path).fileName();
        name.remove(QStringLiteral("TOTO-"), Qt::CaseSensitive);
        name.remove(QStringLiteral("toto-"), Qt::CaseSensitive);
        if (!digits.match(name).hasMatch()) continue;
        // Leading zeros are part of the number; a run of digits too long for the range is
        // beyond it.
        qsizetype first = 0;
        while (first < name.size() - 1 && name[first] == u'0') ++first;
        // At most seven digits are left after the leading zeros, so toInt below cannot overflow.
        // "0002009069" has three zeros skipped and gives 2009069; a name of zeros only keeps its
        // last one and fails the range test.
        if (name.size() - first > 7) continue;
        const int32_t v = name.mid(first).toInt();
        if (v > 2001000 && v <= 2999999) out.push_back(v);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<int32_t> BuildIssueList() {
    const std::vector<int32_t> issues = ListIssueNumbers(app::AppFolder() + QStringLiteral("Media/"));
    // With no issue found the issue table is left as it was.
    if (issues.empty()) return issues;
    // The issue table holds each issue once, whatever number of folders names it.
    model::SetIssueList(issues);
    return model::IssueList();
}

void CreateIssueFolders() {
    // The first folder that cannot be made ends the walk; the load goes on.
    for (const int32_t issue : model::IssueList()) {
        // mkpath also makes missing parent folders, so this works even when the store root itself
        // is not there yet.
        const QString dir = app::IssueFolder(issue);
        if (!QFileInfo(dir).isDir() && !QDir().mkpath(dir)) return;
    }
}

// ---- program options ------------------------------------------------------------------------

const ProgramOptions& Options() { return options(); }

const ProgramOptions& LoadIniOptions() {
    // Values are collected in a local copy and assigned at the end, so a key that is now missing
    // returns to its default instead of keeping the value of an earlier load.
    ProgramOptions o;
    const QString ini = app::IniFile();
    auto read = [&](const QString& section, const QString& key) {
        return settings::ReadIniString(ini, section, key);
    };
    const QString opt = QStringLiteral("Option");

    QString root = read(opt, QStringLiteral("StoreRoot")).trimmed();
    if (root.isEmpty()) {
        root = app::DefaultStoreRoot();
    } else {
        root = text::normalizeSeparators(root);
        // normalizeSeparators has to run before the relative test, and the closing slash is added
        // after both, since DataRoot promises to end with one.
        if (QFileInfo(root).isRelative()) root = app::AppFolder() + root;
    }
    if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
    o.DataRoot = root;
    app::SetStoreRoot(root);
    if (!QFileInfo(root).isDir()) QDir().mkdir(root);  // one level, as the option promises

    auto ranged = [&](const QString& key, int32_t fallback, int32_t maximum) {
        // A value out of range is replaced, not clamped: a SimulTask of 250 gives 10, not 100, and
        // 0 gives 10 as well.
        int32_t v = wholeNumber(read(opt, key)).value_or(fallback);
        if (v < 1 || v > maximum) v = fallback;
        return v;
    };
    o.OptSimulTask = ranged(QStringLiteral("SimulTask"), 10, 100);
    o.OptConnTimeOut = ranged(QStringLiteral("ConnTimeOut"), 90, 600);
    o.OptRecvTimeOut = ranged(QStringLiteral("RecvTimeOut"), 90, 600);
    o.OptRetryTimes = ranged(QStringLiteral("RetryTimes"), 99, 999);
    o.OptUseIeProxy = read(opt, QStringLiteral("UseIeProxy")) != QStringLiteral("0");
    o.OptTromselMin = wholeNumber(read(opt, QStringLiteral("TromselMin"))).value_or(4);
    o.OptTromselAfterDot = wholeNumber(read(opt, QStringLiteral("TromselAfterDot"))).value_or(2);
    // The tools read these two numbers from their own option values, so both copies must be set
    // together.
    util::ToolOptionValues().TromselMin = o.OptTromselMin;
    util::ToolOptionValues().TromselAfterDot = o.OptTromselAfterDot;

    const QString upd = QStringLiteral("数据更新");
    const QString host = read(upd, QStringLiteral("地址"));
    o.UpdateHost = host.isEmpty() ? model::DataServiceHost : host;
    o.UpdatePort = wholeNumber(read(upd, QStringLiteral("端口"))).value_or(500);

    options() = o;
    return options();
}

// ---- saved state ------------------------------------------------------------------------------

int32_t NumericSetting(const QString& stored, int32_t fallback) {
    return wholeNumber(stored).value_or(fallback);
}

bool SwitchSetting(const QString& stored) { return stored != QStringLiteral("0"); }

QString ColumnWidthsText(const std::vector<int32_t>& widths) {
    QStringList parts;
    for (const int32_t w : widths) parts << QString::number(w);
    return parts.join(QLatin1Char('~'));
}

std::optional<std::vector<int32_t>> ColumnWidthsFromText(const QString& stored, int32_t count) {
    const QStringList parts = stored.split(QLatin1Char('~'));
    // The count must match the columns of the list: "120~80~60" is good for three columns only.
    // One bad width drops the whole text, so a caller never gets part of a layout.
    if (stored.isEmpty() || parts.size() != count) return std::nullopt;
    std::vector<int32_t> out;
    for (const QString& p : parts) {
        bool ok = false;
        const int v = p.trimmed().toInt(&ok);
        if (!ok || v < 1 || v > 5000) return std::nullopt;
        out.push_back(v);
    }
    return out;
}

int32_t SavedIssuePosition(const QString& stored, int32_t count) {
    if (count <= 0) return -1;
    const auto v = wholeNumber(stored);
    // With five issues a stored "2" gives 2, while "7", "-1" or no number gives 4, the last one.
    if (v && *v >= 0 && *v < count) return *v;
    return count - 1;
}

std::optional<int32_t> ExpectBasisSetting(const QString& stored) {
    // Compared as exact text, unlike the numeric settings: "1.0" or " 1" gives nothing.
    if (stored == QStringLiteral("0")) return 0;
    if (stored == QStringLiteral("1")) return 1;
    if (stored == QStringLiteral("2")) return 2;
    return std::nullopt;
}

int32_t OddsViewSetting(const QString& stored) { return wholeNumber(stored).value_or(0) == 1 ? 1 : 0; }

// The height never goes below 100 pixels, even on a very small area. A 1920 x 1080 screen at 0, 0
// gives a frame at 0, 18 of 1920 x 1025.
QRect DefaultMainGeometry(const QRect& screen) {
    // 276 and 828 twips at 15 twips a pixel.
    return QRect(screen.left(), screen.top() + 18, screen.width(), std::max(screen.height() - 55, 100));
}

// ---- issue boxes --------------------------------------------------------------------------------

QString ResultBoxText(const std::vector<int32_t>& results) {
    if (results.size() != 14) return QString();
    // The index is the result code, so 0 shows as "3" and 2 as "0". ResultsFromBox holds the
    // reverse mapping; a change to one needs the same change in the other. Codes outside 0..4 show
    // as "*", which reads back as 3.
    static const char16_t codes[] = {u'3', u'1', u'0', u'*', u'?'};
    QStringList parts;
    for (const int32_t r : results) parts << QString(QChar(r >= 0 && r <= 4 ? codes[r] : u'*'));
    return parts.join(QLatin1Char('-'));
}

std::optional<std::vector<int32_t>> ResultsFromBox(const QString& text) {
    const QString t = text.trimmed();
    int stride = 0;
    if (t.size() == 14)
        stride = 1;
    else if (t.size() == 27)
        stride = 2;
    else
        return std::nullopt;
    std::vector<int32_t> out;
    // Fourteen results with thirteen separators make 27 characters, so a step of 2 lands on
    // positions 0, 2 .. 26. The separators themselves are not looked at.
    for (int i = 0; i < t.size(); i += stride) {
        const QChar c = t[i];
        out.push_back(c == u'3' ? 0 : c == u'1' ? 1 : c == u'0' ? 2 : c == u'?' ? 4 : 3);
    }
    return out;
}

QString PrizeBoxText(const std::vector<int32_t>& prizes) {
    if (prizes.size() < 7) return QString();
    QStringList parts;
    for (int i = 0; i < 7; ++i) parts << QString::number(prizes[size_t(i)]);
    return parts.join(QLatin1Char(','));
}

std::optional<std::vector<int32_t>> PrizesFromBox(const QString& text) {
    // "-" is a separator here, so no negative number can come out: "-5" reads as 5. Runs of
    // separators count as one, and the full-width comma is taken too.
    static const QRegularExpression sep(QStringLiteral("[\\s,，\\-]+"));
    const QStringList parts = text.trimmed().split(sep, Qt::SkipEmptyParts);
    if (parts.size() != 7) return std::nullopt;
    std::vector<int32_t> out;
    for (const QString& p : parts) {
        bool ok = false;
        const int v = p.toInt(&ok);
        if (!ok) return std::nullopt;
        out.push_back(v);
    }
    return out;
}

QString CloseDateTip(double closeDate) {
    // Zero is the VB date for "not set"; as a date it would show as 1899-12-30.
    if (closeDate <= 0) return QString();
    return QStringLiteral("截止日期：") +
           vb::toDateTime(closeDate).date().toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace mainwin

namespace mainwin {

std::optional<int> BasicColumnSortType(const QString& key, int oddsView) {
    static const QStringList numeric = {QStringLiteral("Index"), QStringLiteral("Result")};
    static const QStringList text = {
        QStringLiteral("Home"),  QStringLiteral("Away"),  QStringLiteral("Vote3"), QStringLiteral("Vote1"),
        QStringLiteral("Vote0"), QStringLiteral("Prob3"), QStringLiteral("Prob1"), QStringLiteral("Prob0")};
    static const QStringList odds = {QStringLiteral("Odds3"), QStringLiteral("Odds1"),
                                     QStringLiteral("Odds0")};
    if (numeric.contains(key)) return 2;
    if (text.contains(key)) return 0;
    // The odds columns share their keys between both views: with oddsView 0 they sort as numbers,
    // otherwise as text.
    if (odds.contains(key)) return oddsView == 0 ? 2 : 0;
    return std::nullopt;
}

int NextSortOrder(int order) {
    // Repeated clicks alternate 1, 2, 1, 2; a value outside 0..2 falls back to 0.
    if (order == 0 || order == 2) return 1;
    return order == 1 ? 2 : 0;
}

}  // namespace mainwin

#include "formats/IssueFiles.h"
#include "formats/IssueRefresh.h"
#include "model/IssueArrays.h"

namespace mainwin {

bool SwitchCurrentIssue(int32_t position) {
    // Selecting the current issue again therefore does not read its files anew.
    if (position == model::CurrentIssueIndex()) return false;
    model::IssueRecord* r = model::RecordAt(position);
    if (!r) return false;
    const int32_t issue = model::IssueNumberAt(position);
    // Index and number always change as a pair, and only after the record was found. Nothing below
    // turns the switch back.
    model::setCurrentIssueIndex(position);
    model::setCurrentIssue(issue);
    formats::RefreshIssueRecord(issue, *r, 0);
    // The arrays are derived from the record, so this has to follow the refresh.
    model::CalcIssueArrays(position);
    if (r->Issue == 0) r->Issue = issue;
    return true;
}

bool StoreResultText(const QString& text) {
    model::IssueRecord* r = model::CurrentRecord();
    if (!r) return false;
    const auto results = ResultsFromBox(text);
    if (!results) return false;
    // The record and its arrays take the results before the file is written, so the display
    // follows the edit even when saving fails and false is returned.
    r->Results = *results;
    const int32_t issue = model::IssueNumberAt(model::CurrentIssueIndex());
    model::CalcIssueArrays(model::CurrentIssueIndex());
    if (formats::SaveResultFile(issue, r->Results, r->Prizes) != formats::IssueFileOk) return false;
    // The file written now is the one the record holds: no reload at the next switch.
    r->ResultDate = formats::GetResultFileDate(issue);
    return true;
}

bool StorePrizeText(const QString& text) {
    model::IssueRecord* r = model::CurrentRecord();
    if (!r) return false;
    const auto prizes = PrizesFromBox(text);
    if (!prizes) return false;
    // The record is only ever grown, so entries past the seventh survive the copy. This changes
    // memory only; the prizes reach the result file when StoreResultText next saves the record.
    if (r->Prizes.size() < 7) r->Prizes.resize(7);
    std::copy(prizes->begin(), prizes->end(), r->Prizes.begin());
    model::CalcIssueArrays(model::CurrentIssueIndex());
    return true;
}

}  // namespace mainwin

namespace mainwin {

int32_t MatchIconIndex(int32_t code) {
    // The bounds 0 and 9 belong to the length of the table: adding an icon means changing both.
    static constexpr int32_t icons[10] = {5, 6, 7, 74, 75, 76, 8, 9, 81, 82};
    return code >= 0 && code <= 9 ? icons[code] : 0;
}

}  // namespace mainwin
