#include "formats/IssueFiles.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cmath>

#include "model/BetCodes.h"
#include "model/GlobalTables.h"
#include "model/OutcomeTable.h"
#include "platform/script/Lexer.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbDate.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbNumeric.h"
#include "util/FileNames.h"
#include "util/TextHelpers.h"

namespace formats {
namespace {

constexpr int kMatches = 14;

TeamLookup& teamLookup() {
    static TeamLookup lookup;
    return lookup;
}

QString issueText(int32_t issue) { return QString::number(issue).rightJustified(7, QLatin1Char('0')); }

QString folderName(int32_t issue) { return QStringLiteral("toto-") + issueText(issue); }

bool folderExists(int32_t issue) { return QFileInfo(IssueFolderPath(issue)).isDir(); }

// A file of the issue folder, found without regard to case.
QString issueFile(int32_t issue, const QString& suffix) {
    return text::resolveCi(app::StoreRoot(),
                           folderName(issue) + QLatin1Char('/') + folderName(issue) + suffix);
}

bool fileExists(const QString& path) {
    QFileInfo fi(path);
    return fi.exists() && fi.isFile();
}

double fileDate(const QString& path) {
    QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile()) return -1;
    const QDateTime t = fi.lastModified();
    if (!t.isValid()) return -1;
    return vb::fromDateTime(t);
}

[[noreturn]] void raiseUnreadable(const QString& path) {
    vb::raise(75, QStringLiteral("QuarnelbyCenter.mPublic"),
              QStringLiteral("文件无法读取：") + QDir::toNativeSeparators(path));
}

QStringList readLinesOrRaise(const QString& path) {
    bool ok = false;
    QStringList lines = text::readLines(path, &ok);
    if (!ok) raiseUnreadable(path);
    return lines;
}

// What a line is. Bad: a damaged match row. Doubtful: a damaged match row or a heading, which
// the text cannot tell apart (a line of a fixtures file without a "-"). Kind 1 of an odds or
// vote file wants decimal odds, kind 2 percentages.
enum class RowState { NotARow, Doubtful, Bad, Good };

// Whole numbers that are no odds and no percentages: a year, a date or an issue number (four
// digits or more), or whole numbers among words ("第 69 期 共 14 场"). A line whose numbers are all
// such is a heading, not a damaged row.
bool isHeadingLine(const QStringList& fields) {
    bool words = false, longWhole = false;
    for (const QString& f : fields) {
        if (!vb::parseNumber(f)) {
            words = true;
            continue;
        }
        int digits = 0;
        for (const QChar ch : f) {
            if (ch.isDigit())
                ++digits;
            else if (ch != u'+' && ch != u'-')
                return false;  // a number with a point or an exponent: odds or percentages
        }
        if (digits >= 4) longWhole = true;
    }
    return words || longWhole;
}

RowState readTripleRow(const QString& raw, int wantKind, float out[3]) {
    QString line = raw;
    line.replace(QLatin1Char('\t'), QLatin1Char(' '));
    line.replace(QStringLiteral("  "), QStringLiteral(" "));
    line = util::StripComment(line);
    if (line.isEmpty()) return RowState::NotARow;
    const QStringList fields = line.split(QLatin1Char(' '));
    int numeric = 0;
    double values[3] = {0, 0, 0};
    for (const QString& f : fields) {
        if (auto v = vb::parseNumber(f)) {
            if (numeric < 3) values[numeric] = *v;
            ++numeric;
        }
    }
    if (fields.size() == 3 && numeric == 3) {
        const float a = static_cast<float>(values[0]), b = static_cast<float>(values[1]),
                    c = static_cast<float>(values[2]);
        if (model::OddsTripleKind(a, b, c) == wantKind) {
            out[0] = a;
            out[1] = b;
            out[2] = c;
            return RowState::Good;
        }
    }
    // A line that holds fewer than two numbers, or a heading, is no match row; any other line
    // stands for one match, damaged.
    if (numeric < 2 || isHeadingLine(fields)) return RowState::NotARow;
    return RowState::Bad;
}

// The match each line fills (-1: none), from what each line is. With 14 valid rows or more the
// valid rows fill the matches in file order and every other line is passed over. With fewer, a
// damaged row keeps a match of its own wherever it stands, so that it loses its own match and
// not the ones after it. When the damaged rows and the valid ones make more than 14, lines that
// may be headings are passed over first: those before the first valid row, those after the last
// one, then those between the valid rows when they are no more than the surplus. Then damaged
// rows before the first valid row, then those after the last one (notes stand there). When that
// is not enough, the rows cannot be told apart and the valid rows alone fill the matches in file
// order.
std::vector<int> matchSlots(const std::vector<RowState>& states) {
    const int n = static_cast<int>(states.size());
    std::vector<int> matchOf(states.size(), -1);
    const int good = static_cast<int>(std::count(states.begin(), states.end(), RowState::Good));
    std::vector<bool> takes(states.size());
    for (int i = 0; i < n; ++i) {
        const RowState st = states[size_t(i)];
        takes[size_t(i)] =
            st == RowState::Good || (good < kMatches && (st == RowState::Bad || st == RowState::Doubtful));
    }
    int excess = static_cast<int>(std::count(takes.begin(), takes.end(), true)) - kMatches;
    int firstGood = 0, lastGood = n - 1;
    while (firstGood < n && states[size_t(firstGood)] != RowState::Good) ++firstGood;
    while (lastGood >= 0 && states[size_t(lastGood)] != RowState::Good) --lastGood;
    auto passOver = [&](int i) {
        takes[size_t(i)] = false;
        --excess;
    };
    auto passOuter = [&](RowState kind) {
        for (int i = 0; excess > 0 && i < firstGood; ++i)
            if (takes[size_t(i)] && states[size_t(i)] == kind) passOver(i);
        for (int i = n - 1; excess > 0 && i > lastGood; --i)
            if (takes[size_t(i)] && states[size_t(i)] == kind) passOver(i);
    };
    passOuter(RowState::Doubtful);
    if (excess > 0) {
        int between = 0;
        for (int i = firstGood + 1; i < lastGood; ++i)
            if (takes[size_t(i)] && states[size_t(i)] == RowState::Doubtful) ++between;
        if (between <= excess)
            for (int i = firstGood + 1; i < lastGood; ++i)
                if (takes[size_t(i)] && states[size_t(i)] == RowState::Doubtful) passOver(i);
    }
    passOuter(RowState::Bad);
    if (excess > 0 && good < kMatches)
        for (int i = 0; i < n; ++i) takes[size_t(i)] = states[size_t(i)] == RowState::Good;
    int next = 0;
    for (int i = 0; i < n && next < kMatches; ++i)
        if (takes[size_t(i)]) matchOf[size_t(i)] = next++;
    return matchOf;
}

// Fills up to 14 matches from the lines; returns the number of valid rows and marks them.
int readTripleRows(const QStringList& lines, int wantKind, float scale, model::SingleTable& table,
                   bool valid[kMatches]) {
    std::vector<RowState> states;
    std::vector<std::array<float, 3>> values(static_cast<size_t>(lines.size()));
    states.reserve(static_cast<size_t>(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i)
        states.push_back(readTripleRow(lines[i], wantKind, values[static_cast<size_t>(i)].data()));
    const std::vector<int> matchOf = matchSlots(states);
    table.dim(kMatches);
    std::fill(valid, valid + kMatches, false);
    int good = 0;
    for (size_t i = 0; i < states.size(); ++i) {
        if (matchOf[i] < 0 || states[i] != RowState::Good) continue;
        for (int k = 0; k < 3; ++k) table(k, matchOf[i]) = values[i][static_cast<size_t>(k)] / scale;
        valid[matchOf[i]] = true;
        ++good;
    }
    return good;
}

// A date text as CDate reads one (the game file writes yyyy-mm-dd), as the issue text reads
// its close date.
std::optional<double> readDate(const QString& s) {
    double d = 0;
    if (!script::parseDateText(s.trimmed(), d)) return std::nullopt;
    return d;
}

QString teamKey(QString name, int32_t issue) {
    name.remove(QLatin1Char(' '));
    name.remove(QChar(0x3000));
    if (issue <= 2005021 && (name == QStringLiteral("博洛尼") || name == QStringLiteral("布雷西") ||
                             name == QStringLiteral("亚特兰")))
        name += QStringLiteral("2004");
    return name;
}

// A line of a fixtures file that is no match row, valid or damaged: one with a label or a time
// (":"), or with a year, a date or an issue number (a run of four digits or more); and a line
// without a "-" that is too short to hold two names.
bool isGameHeading(const QString& line, qsizetype parts) {
    if (line.contains(QLatin1Char(':'))) return true;
    int run = 0;
    for (const QChar ch : line) {
        run = ch >= u'0' && ch <= u'9' ? run + 1 : 0;
        if (run >= 4) return true;
    }
    return parts < 2 && line.size() < 4;
}

std::optional<int32_t> lookupTeam(const QString& key) {
    const TeamLookup& f = teamLookup();
    if (f) return f(key);
    // The program's team index, filled at start-up.
    const auto it = model::TeamIndex.constFind(key);
    if (it == model::TeamIndex.constEnd()) return std::nullopt;
    return *it;
}

int32_t writeLines(const QString& path, const QStringList& lines) {
    return text::writeLinesAtomic(path, lines) ? IssueFileOk : IssueFileWriteFailed;
}

QString fmt(double v, const char* pattern) { return vb::Format(v, QString::fromLatin1(pattern)); }

}  // namespace

void SetTeamLookup(TeamLookup lookup) { teamLookup() = std::move(lookup); }
void ResetTeamLookup() { teamLookup() = TeamLookup(); }

QString IssueFolderPath(int32_t issue) {
    return text::resolveCi(app::StoreRoot(), folderName(issue)) + QLatin1Char('/');
}
QString IssueGameFile(int32_t issue) { return issueFile(issue, QStringLiteral("-game.txt")); }
QString IssueOddsFile(int32_t issue) { return issueFile(issue, QStringLiteral("-odds.txt")); }
QString IssueWillHillFile(int32_t issue) { return issueFile(issue, QStringLiteral("-willhill.txt")); }
QString IssueVoteFile(int32_t issue) { return issueFile(issue, QStringLiteral("-vote.txt")); }
QString IssueResultFile(int32_t issue) { return issueFile(issue, QStringLiteral("-result.txt")); }

namespace {
QString oddsFileFor(int32_t issue, bool secondSet) {
    if (secondSet) {
        const QString w = IssueWillHillFile(issue);
        if (fileExists(w)) return w;
    }
    return IssueOddsFile(issue);
}
}  // namespace

double GetGameFileDate(int32_t issue) { return fileDate(IssueGameFile(issue)); }
double GetOddsFileDate(int32_t issue, bool secondSet) { return fileDate(oddsFileFor(issue, secondSet)); }
double GetVoteFileDate(int32_t issue) { return fileDate(IssueVoteFile(issue)); }
double GetResultFileDate(int32_t issue) { return fileDate(IssueResultFile(issue)); }

// ---- fixtures ---------------------------------------------------------------------------

int32_t LoadGameFile(int32_t issue, model::LongTable& teamIds, model::TeamNameTable& teams, QString& title,
                     double& closeDate) {
    teamIds.clear();
    teams.clear();
    title.clear();
    closeDate = 0;
    if (!folderExists(issue)) return IssueFolderMissing;
    const QString path = IssueGameFile(issue);
    if (!fileExists(path)) return IssueFileMissing;
    teamIds.dim(kMatches);
    teams.dim(kMatches);
    bool ok = false;
    const QStringList lines = text::readLines(path, &ok);
    if (!ok) return IssueFileMissing;

    // What each line is: a heading (title, close date, a line with a label, a time, a date or
    // an issue number), a line of dashes and blanks only (no row), a damaged row (too short or
    // not two names), a line without a "-" (a heading, or two names that lost their "-") or a
    // match row. The rows take their matches as in the odds file (matchSlots).
    struct GameLine {
        QString text;
        QStringList parts;
        bool isTitle = false, isClose = false;
    };
    std::vector<GameLine> read;
    std::vector<RowState> states;
    read.reserve(static_cast<size_t>(lines.size()));
    states.reserve(static_cast<size_t>(lines.size()));
    for (QString line : lines) {
        line.replace(QChar(0xFF1A), QLatin1Char(':'));
        line.replace(QLatin1Char('\t'), QLatin1Char('-'));
        line.replace(QStringLiteral(" vs "), QStringLiteral("-"));
        GameLine g;
        g.text = line.trimmed();
        g.isTitle = g.text.startsWith(QStringLiteral("竞猜"));
        g.isClose = g.text.startsWith(QStringLiteral("截止"));
        g.parts = g.text.split(QLatin1Char('-'));
        RowState st = RowState::Good;
        if (g.isTitle || g.isClose || std::all_of(g.parts.begin(), g.parts.end(), [](const QString& p) {
                return p.trimmed().isEmpty();
            }))
            st = RowState::NotARow;
        else if (g.text.size() >= 4 && g.parts.size() == 2)
            st = RowState::Good;
        else if (isGameHeading(g.text, g.parts.size()))
            st = RowState::NotARow;
        else if (g.parts.size() < 2)
            st = RowState::Doubtful;  // a heading, or a row that lost its "-"
        else
            st = RowState::Bad;
        read.push_back(std::move(g));
        states.push_back(st);
    }
    const std::vector<int> matchOf = matchSlots(states);
    int good = 0, filled = 0;
    for (size_t i = 0; i < read.size() && filled < kMatches; ++i) {
        const GameLine& g = read[i];
        if (g.isTitle && g.text.size() >= 4) {
            title = util::LastField(g.text, QStringLiteral(":"));
        } else if (g.isClose && g.text.size() >= 4) {
            if (auto d = readDate(util::LastField(g.text, QStringLiteral(":")))) closeDate = *d;
        }
        const int m = matchOf[i];
        if (m < 0) continue;
        ++filled;
        teamIds(0, m) = -1;
        if (states[i] != RowState::Good) continue;
        teams(0, m) = g.parts[0].trimmed();
        teams(1, m) = g.parts[1].trimmed();
        const auto home = lookupTeam(teamKey(teams(0, m), issue));
        const auto away = lookupTeam(teamKey(teams(1, m), issue));
        if (home && away) {
            teamIds(1, m) = *home % 1000;
            teamIds(2, m) = *away % 1000;
            if (*home / 1000 == *away / 1000) teamIds(0, m) = *home / 1000;
        }
        ++good;
    }
    return good == kMatches ? IssueFileOk : IssueFileShort;
}

int32_t SaveGameFile(int32_t issue, const model::TeamNameTable& teams, const QString& title,
                     double closeDate) {
    if (!folderExists(issue)) text::makeFolder(app::StoreRoot() + folderName(issue));
    if (!folderExists(issue)) return IssueFolderMissing;
    if (teams.UBound() != kMatches - 1) return IssueFileShort;
    QStringList lines;
    if (!title.isEmpty()) lines << QStringLiteral("竞猜：") + title << QString();
    if (closeDate != 0)
        lines << QStringLiteral("截止：") + vb::FormatDate(closeDate, QStringLiteral("yyyy-mm-dd"))
              << QString();
    for (int m = 0; m < kMatches; ++m) lines << teams(0, m) + QLatin1Char('-') + teams(1, m);
    return writeLines(IssueGameFile(issue), lines);
}

// ---- odds and votes -----------------------------------------------------------------------

int32_t LoadOddsFile(int32_t issue, model::SingleTable& odds, bool secondSet) {
    odds.clear();
    if (!folderExists(issue)) return IssueFolderMissing;
    const QString path = oddsFileFor(issue, secondSet);
    if (!fileExists(path)) return IssueFileMissing;
    const QStringList lines = readLinesOrRaise(path);
    odds.dim(kMatches);
    bool valid[kMatches] = {};
    const int good = readTripleRows(lines, 1, 1.0f, odds, valid);
    return good == kMatches ? IssueFileOk : IssueFileShort;
}

int32_t SaveOddsFile(int32_t issue, const model::SingleTable& odds) {
    if (!folderExists(issue)) return IssueFolderMissing;
    if (odds.UBound() != kMatches - 1) return IssueFileShort;
    QStringList lines;
    for (int m = 0; m < kMatches; ++m)
        lines << fmt(odds(0, m), "0.00") + QLatin1Char('\t') + fmt(odds(1, m), "0.00") + QLatin1Char('\t') +
                     fmt(odds(2, m), "0.00");
    return writeLines(IssueOddsFile(issue), lines);
}

int32_t LoadVoteFile(int32_t issue, model::SingleTable& votes) {
    votes.clear();
    if (!folderExists(issue)) return IssueFolderMissing;
    const QString path = IssueVoteFile(issue);
    if (!fileExists(path)) return IssueFileMissing;
    const QStringList lines = readLinesOrRaise(path);
    votes.dim(kMatches);
    bool valid[kMatches] = {};
    const int good = readTripleRows(lines, 2, 100.0f, votes, valid);
    return good == kMatches ? IssueFileOk : IssueFileShort;
}

int32_t SaveVoteFile(int32_t issue, const model::SingleTable& votes) {
    if (!folderExists(issue)) return IssueFolderMissing;
    if (votes.UBound() != kMatches - 1) return IssueFileShort;
    QStringList lines;
    for (int m = 0; m < kMatches; ++m) {
        QStringList cells;
        for (int k = 0; k < 3; ++k) cells << fmt(static_cast<float>(votes(k, m) * 100.0f), "00.0");
        lines << cells.join(QLatin1Char('\t'));
    }
    return writeLines(IssueVoteFile(issue), lines);
}

// ---- results and prizes -------------------------------------------------------------------

int32_t LoadResultFile(int32_t issue, std::vector<int32_t>& results, std::vector<int32_t>& prizes) {
    results.clear();
    prizes.clear();
    if (!folderExists(issue)) return IssueFolderMissing;
    const QString path = IssueResultFile(issue);
    if (!fileExists(path)) return IssueFileMissing;
    const QStringList lines = readLinesOrRaise(path);
    int32_t flags = 0;
    for (QString line : lines) {
        line.replace(QLatin1Char(','), QLatin1Char(' '));
        line = util::StripComment(line);
        if (line.isEmpty()) continue;
        if (auto codes = model::Str2WildStake(line)) {
            results.assign(codes->begin(), codes->end());
            flags |= ResultLineRead;
            continue;
        }
        const QStringList fields = line.split(QLatin1Char(' '));
        if (fields.size() != 7 && fields.size() != 8) continue;
        std::vector<int32_t> v;
        bool ok = true;
        for (const QString& f : fields) {
            const auto x = vb::parseNumber(f);
            // A number beyond the 32-bit range makes the line unreadable, not an error.
            if (!x || !(std::fabs(*x) < 2147483647.5)) {
                ok = false;
                break;
            }
            v.push_back(static_cast<int32_t>(std::nearbyint(*x)));
        }
        if (!ok) continue;
        prizes.assign(8, 0);
        if (v.size() == 7) {
            std::copy(v.begin(), v.end(), prizes.begin());
        } else {
            prizes[0] = v[0];
            for (int i = 1; i <= 6; ++i) prizes[i] = v[i + 1];
            prizes[7] = v[1];
        }
        flags |= PrizeLineRead;
    }
    return flags;
}

int32_t SaveResultFile(int32_t issue, const std::vector<int32_t>& results,
                       const std::vector<int32_t>& prizes) {
    if (!folderExists(issue)) return IssueFolderMissing;
    const bool hasResults = results.size() == kMatches;
    const bool hasPrizes = prizes.size() == 7 || prizes.size() == 8;
    if (!hasResults && !hasPrizes) return IssueFileShort;
    QStringList lines;
    if (hasResults) lines << model::Stake2Str(results);
    if (hasPrizes) {
        lines << QString();
        QStringList nums;
        if (prizes.size() == 7) {
            for (int32_t v : prizes) nums << QString::number(v);
        } else {
            for (int i : {0, 7, 1, 2, 3, 4, 5, 6}) nums << QString::number(prizes[i]);
        }
        lines << nums.join(QLatin1Char(','));
    }
    return writeLines(IssueResultFile(issue), lines);
}

// ---- odds text of the user's choice ---------------------------------------------------------

model::SingleTable LoadOddsText(const QString& path) {
    model::SingleTable odds;
    const QString file = util::FindExistingFile(path);
    if (file.isEmpty()) return odds;
    bool ok = false;
    QString t = text::readText(file, &ok);
    if (!ok) return odds;
    // Lines ended by LF alone read as CRLF lines.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    t.remove(QLatin1Char('%'));
    t.remove(QChar(0xFF05));
    t.replace(QStringLiteral("#\r\n"), QStringLiteral("\r\n"));
    t = model::OddsTextToRows(t);
    if (t.isEmpty()) return odds;
    odds.dim(kMatches);
    bool valid[kMatches] = {};
    const int good = readTripleRows(t.split(QStringLiteral("\r\n")), 1, 1.0f, odds, valid);
    if (good == 0) {
        odds.clear();
        return odds;
    }
    for (int m = 0; m < kMatches; ++m)
        if (!valid[m])
            for (int k = 0; k < 3; ++k) odds(k, m) = 2.7f;
    return odds;
}

}  // namespace formats
