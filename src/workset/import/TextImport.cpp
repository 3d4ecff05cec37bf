/*
 * Recognises what a pasted text holds and stores it. RunTextChain evens out the line ends, takes a
 * forecast post and goes on, then tries the three-method sheet, the index sheets and finally
 * popularity, odds and vote data; a sheet that was taken ends the chain. The parsers just read,
 * while writeSheet and the savers in formats write the files and ImportOddsVoteText alone changes
 * the record. Position is what ties values to matches: the first group or row belongs to the first
 * match, and a table with fewer than 14 matches is refused.
 */
#include "workset/import/TextImport.h"

#include <QDir>

#include "formats/IssueFiles.h"
#include "formats/WebTableReader.h"
#include "platform/regexp/VbRegExp.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbNumeric.h"
#include "util/FolderWalk.h"

namespace wsimport {
namespace {

constexpr int kMatches = 14;

// Builds its own expression for each call, so it does not touch the settings of the shared one
// that RequestFromDrop uses.
regexp::VbMatches allMatches(const QString& pattern, const QString& text) {
    regexp::VbRegExp re(pattern, true, true);
    return re.Execute(text);
}

// The leading number of a text as VB's Val reads it (digits and one point).
double leadingNumber(const QString& s) {
    // Stops at the first character that is neither a digit nor the first point: "12|3" gives 12,
    // "1.2.3" gives 1.2, and a text with no leading number gives 0.
    int i = 0;
    bool point = false;
    while (i < s.size() && (s[i].isDigit() || (s[i] == QLatin1Char('.') && !point))) {
        if (s[i] == QLatin1Char('.')) point = true;
        ++i;
    }
    return s.left(i).toDouble();
}

// The round trip through the model makes the sheet file hold the model's own form of the items,
// whatever separators the pasted text had.
QString normaliseItems(const QString& items) {
    model::cQuarnelby m;
    m.setComboStd(items);
    return m.Combo();
}

bool writeSheet(const QString& folder, int32_t number, const QString& name, const QString& author,
                const QString& items, QStringList& written) {
    util::CreateFolderTree(folder);
    const QString path = SheetFilePath(folder, number);
    if (!text::writeTextAtomic(
            path, name + QLatin1Char('\t') + author + QLatin1Char('\t') + items + QStringLiteral("\r\n")))
        return false;
    // Listed after the write succeeded, so when a later sheet fails the list still names exactly
    // the files that were finished.
    written << path;
    return true;
}

// The panel text of pasted data taken into the record: `done` ("...采集完毕。") when the issue
// file was written; otherwise that text goes on to say that the file (`fileWord` + "文件") was
// not saved, with the missing issue folder or the file and the reason of the failed write.
QString savedText(const QString& done, const QString& fileWord, int32_t saveCode, const QString& path) {
    if (saveCode == formats::IssueFileOk) return done;
    // Cuts the closing "。" so that the sentence can run on with "，但" and the reason.
    const QString head = done.chopped(1) + QStringLiteral("，但");
    if (saveCode == formats::IssueFolderMissing)
        return head + QStringLiteral("本期数据文件夹不存在，") + fileWord + QStringLiteral("文件未保存。");
    return text::failedWriteText(head + fileWord + QStringLiteral("文件保存失败。"), path,
                                 text::lastWriteError());
}

QString crLfLines(const QString& t) {
    if (!t.contains(QLatin1Char('\n'))) return t;
    QString out;
    out.reserve(t.size() + t.size() / 16);
    for (qsizetype i = 0; i < t.size(); ++i) {
        // Looks at the character before each LF, so mixed text is not doubled: "a\nb\r\n" becomes
        // "a\r\nb\r\n".
        if (t[i] == QLatin1Char('\n') && (i == 0 || t[i - 1] != QLatin1Char('\r'))) out += QLatin1Char('\r');
        out += t[i];
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- forecast posts

QString ParseForecastText(const QString& text, int32_t& issue, QString& kind) {
    // Both outputs are reset first. Without a header the issue stays 0, which RunTextChain refuses
    // even if items are found.
    issue = 0;
    kind.clear();
    regexp::VbRegExp header(QStringLiteral("\\[胜负彩\\](\\d+)(?:期?)(.+)"), false, true);
    const auto h = header.Execute(text);
    if (!h.isEmpty()) {
        issue = h[0].SubMatches.value(0).toInt();
        // Short issue numbers get the century: 24001 becomes 2024001, while 2024001 is kept as it
        // is.
        if (issue < 2000000) issue += 2000000;
        QString k = h[0].SubMatches.value(1);
        // Both colon forms are made one, so a single search finds the end of the kind; without a
        // colon the rest of the match is the kind.
        k.replace(QLatin1Char(':'), QStringLiteral("："));
        const int cut = k.indexOf(QStringLiteral("："));
        kind = cut >= 0 ? k.left(cut) : k;
    }
    kind.remove(QLatin1Char('\n'));
    kind.remove(QLatin1Char('\r'));
    // "埃罗" wins over "交锋" with "记录", so it is looked for before the first renaming.
    const bool ero = kind.contains(QStringLiteral("埃罗"));
    if (kind.contains(QStringLiteral("交锋")) && kind.contains(QStringLiteral("记录")))
        kind = QStringLiteral("澳指交锋");
    if (ero) kind = QStringLiteral("埃罗预测");

    const model::cQuarnelby hints = formats::ParseMediaHints(text);
    // Media found directly in the text win, and the table below is read just when the hints hold
    // no amount.
    if (hints.Amount() > 0) return hints.GetString(0);

    // A table: one row per match, one column per forecaster; numeric cells only.
    QStringList columns;
    for (const auto& row : allMatches(QStringLiteral("(.+)\\r\\n"), text)) {
        const QStringList cells = row.SubMatches.value(0).split(QLatin1Char('\t'));
        for (int c = 0; c < cells.size(); ++c) {
            QString cell = cells[c].trimmed();
            cell.remove(QLatin1Char('+'));
            cell.remove(QChar(0xFF0B));
            // A decimal such as 1.85 is numeric too, so the point is tested separately. A skipped
            // cell adds nothing to its column, which then has one group fewer.
            if (cell.contains(QLatin1Char('.')) || !vb::IsNumeric(cell)) continue;
            // The column index is the tab position, so columns that never held a number stay as
            // empty strings and the later ones keep their place.
            if (columns.size() <= c) columns.resize(c + 1);
            if (columns[c].isEmpty())
                columns[c] = cell;
            else
                columns[c] += QLatin1Char('-') + cell;
        }
    }
    int32_t best = 0;
    QString result;
    // Column 0 is left out. The scan runs from right to left and asks for a strictly larger
    // amount, so of two columns with equal amounts the right one is returned.
    for (int c = int(columns.size()) - 1; c >= 1; --c) {
        const model::cQuarnelby m = formats::MediaFromText(columns[c]);
        if (m.Amount() > best) {
            best = m.Amount();
            result = m.GetString(0);
        }
    }
    return result;
}

// ---------------------------------------------------------------- sheets

QString SheetFolder() { return QDir::homePath() + QStringLiteral("/14/"); }

QString SheetFilePath(const QString& folder, int32_t number) {
    QString f = folder;
    if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
    // The number is padded to two digits: 2 gives "顺02.txt" and 22 gives "顺22.txt".
    return f + QStringLiteral("顺") + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')) +
           QStringLiteral(".txt");
}

QString SheetName(int32_t number) {
    switch (number) {
        case 2:
            return QStringLiteral("三原法·实力状态");
        case 8:
            return QStringLiteral("三原法·赛程形势");
        case 7:
            return QStringLiteral("三原法·赔率盘口");
        case 3:
            return QStringLiteral("新版标准差");
        case 4:
            return QStringLiteral("全氏拐点");
        case 5:
            return QStringLiteral("交易解彩");
        case 6:
            return QStringLiteral("凯利指数");
        case 9:
            return QStringLiteral("新版欧亚差异");
        case 10:
            return QStringLiteral("盈亏指数");
        case 11:
            return QStringLiteral("投注冷热");
        case 12:
            return QStringLiteral("欧亚差异");
        // Sheets 1 and 22 have no name here, because RunTextChain writes their author text itself.
        default:
            return {};
    }
}

std::vector<int32_t> ParseThreeMethodSheet(const QString& text, QStringList& items) {
    items.clear();
    const auto rows = allMatches(
        QStringLiteral("[310#\\*\\?]{1,3}(?:(?:\\t|\\s)(?:[310#\\*\\?]{1,3})){7}\\s*\\r\\n"), text);
    // Fewer than 14 rows mean that this is no such sheet; rows after the 14th are ignored.
    if (rows.Count() < kMatches) return {};
    QStringList cols[3];
    for (int r = 0; r < kMatches; ++r) {
        QString row = rows[r].Value;
        row.replace(QStringLiteral(" \r\n"), QString());
        row.replace(QStringLiteral("\t\r\n"), QString());
        row.replace(QStringLiteral("\r\n"), QString());
        row.replace(QLatin1Char('\t'), QLatin1Char(' '));
        const QStringList g = row.split(QLatin1Char(' '));
        if (g.size() < 6) return {};
        // Takes the second, fourth and sixth of the eight groups: the row "3 1 0 31 1 0 3 1" gives
        // 1, 31 and 0.
        cols[0] << g[1];
        cols[1] << g[3];
        cols[2] << g[5];
    }
    for (const auto& c : cols) items << c.join(QLatin1Char('-'));
    // Runs parallel to items: the first column goes to sheet 2, the second to sheet 8 and the
    // third to sheet 7. RunTextChain uses one index for both lists, so the two orders must change
    // together.
    return {2, 8, 7};
}

int32_t IndexSheetKind(const QString& text) {
    // The order matters, since the first key found wins: "新版欧亚差异" contains "欧亚差异", and if the
    // shorter key came first, sheet 9 would be taken for sheet 12.
    static const std::pair<const char*, int32_t> keys[] = {
        {"全氏拐", 4},     {"新版标准差", 3}, {"交易解彩", 5},  {"凯利指数", 6}, {"新版欧亚差异", 9},
        {"博天堂科技", 1}, {"盈亏指数", 10},  {"投注冷热", 11}, {"欧亚差异", 12}};
    for (const auto& [key, number] : keys)
        if (text.contains(QString::fromUtf8(key))) return number;
    return 0;
}

int32_t ParseIndexSheet(const QString& text, QString& items) {
    items.clear();
    const int32_t number = IndexSheetKind(text);
    if (number == 0) return 0;
    const QString g = QStringLiteral("[310#\\*\\?]{1,3}");
    // A: one whole media at a line end; the last one counts.
    auto a = allMatches(
        QStringLiteral("(") + g + QStringLiteral("(?:(?:-|,)(?:") + g + QStringLiteral(")){13})\\s*\\r\\n"),
        text);
    if (a.Count() >= 1) {
        items = a[a.Count() - 1].SubMatches.value(0);
        return number;
    }
    // Joins one capture group of the first 14 matches with "-". Fewer matches give an empty
    // string, which tells the code below to try the next layout.
    auto firstGroups = [&](const QString& pattern, int group) -> QString {
        const auto m = allMatches(pattern, text);
        if (m.Count() < kMatches) return {};
        QStringList out;
        for (int i = 0; i < kMatches; ++i) out << m[i].SubMatches.value(group);
        return out.join(QLatin1Char('-'));
    };
    // B: rows that end in three marks. The first and the third are used, the middle one just has
    // to be there.
    const QString bPattern = QStringLiteral("\\s{1,2}(") + g + QStringLiteral(")\\s{1}(") + g +
                             QStringLiteral(")\\s{1}(") + g + QStringLiteral(")\\s{0,1}\\r\\n");
    const QString b1 = firstGroups(bPattern, 0);
    if (!b1.isEmpty()) {
        // The bar parts the two media. For kind 1, RunTextChain splits there and writes the first
        // marks to sheet 22 and the third marks to sheet 1.
        items = b1 + QLatin1Char('|') + firstGroups(bPattern, 2);
        return number;
    }
    // C: a mark followed by a second cell that may consist of ideographic blanks (U+3000); the
    // first cell is the one taken.
    const QString c = firstGroups(
        QStringLiteral("\\s{2}(") + g + QStringLiteral(")\\s{1}([310\u3000]{1,3})\\s{1}\\r\\n"), 0);
    if (!c.isEmpty()) return items = c, number;
    // D: a single mark before the line end. It would also match a B row, taking 0 from "  3 1 0",
    // so it has to come after the stricter layouts.
    const QString d = firstGroups(QStringLiteral("\\s+(") + g + QStringLiteral(")\\s*\\r\\n"), 0);
    if (!d.isEmpty()) return items = d, number;
    const QString e =
        firstGroups(QStringLiteral("\\t(") + g + QStringLiteral(")\\t([310#\\*\\?\u3000]{1,3})\\r\\n"), 0);
    // When no layout fits, items is empty but the sheet number is still returned, so a caller has
    // to test both.
    items = e;
    return number;
}

// ---------------------------------------------------------------- pasted data

int32_t PastedDataKind(const QString& text, int32_t& issue) {
    int32_t kind = 0;
    // Odds are asked for first, so a text that carries the marks of both sources counts as odds.
    if (text.contains(QStringLiteral("胜负彩")) && text.contains(QStringLiteral("澳客")))
        kind = 1;
    else if (text.contains(QStringLiteral("足球胜负彩")) && text.contains(QStringLiteral("期新浪网调查")))
        kind = 2;
    else
        return 0;
    regexp::VbRegExp re(QStringLiteral("第(\\d{5})期"), false, true);
    const auto m = re.Execute(text);
    // "第24001期" gives 2024001. A text that names no issue gives -1, which ImportOddsVoteText reads
    // as the current issue; for kind 0 the argument is left untouched.
    issue = m.isEmpty() ? -1 : m[0].SubMatches.value(0).toInt() + 2000000;
    return kind;
}

namespace {
// Gathers 42 values, three for each of the 14 matches, and divides each by scale. The bound lo is
// excluded when loOpen is set, hi is always included, and leading reads just the number at the
// start of the captured text.
model::SingleTable collect(const QString& pattern, const QString& text, double lo, bool loOpen, double hi,
                           double scale, bool leading) {
    model::SingleTable t;
    t.dim(kMatches);
    int n = 0;
    regexp::VbRegExp re(pattern, true, true);
    re.ForEachMatch(text, [&](const regexp::VbMatchSpan& s) {
        const QString v = text.mid(s.groupStart[0], s.groupLength[0]);
        const double x = leading ? leadingNumber(v) : v.toDouble();
        // A value out of range is passed over without moving n, so the next good value takes its
        // place in the table.
        if ((loOpen ? x > lo : x >= lo) && x <= hi) {
            // Values arrive match by match: the fifth one (n = 4) goes to outcome 1 of match 1,
            // both counted from 0.
            t(n % 3, n / 3) = float(x / scale);
            ++n;
        }
        return n < 3 * kMatches;
    });
    // An incomplete table is cleared, so the callers' test of Matches() against 14 refuses it as a
    // whole.
    if (n < 3 * kMatches) t.clear();
    return t;
}
}  // namespace

// The white space around a value is looked at, not taken, so one blank or line end between
// two values serves both (text copied on Linux ends its lines with LF alone).
model::SingleTable ParsePastedOdds(const QString& text) {
    // Odds must stand at the start of a line and be above 1: 1.00 is skipped, 1.01 is taken.
    return collect(QStringLiteral("(?<=\\n)(\\d{1,2}\\.\\d{1,2})(?=\\s)"), text, 1.0, true, 100.0, 1.0,
                   false);
}

model::SingleTable ParsePastedVotes(const QString& text) {
    // Shares are stored as fractions, so "45%" becomes 0.45, and 0% is valid. The character class
    // also lets "|" and several points through, which is why the leading number is read instead of
    // converting the whole capture.
    return collect(QStringLiteral("(?<=\\s)([\\d|\\.]+?)%(?=\\s)"), text, 0.0, false, 100.0, 100.0, true);
}

PastedDataResult ImportOddsVoteText(const QString& text, int32_t currentIssue, model::IssueRecord& record,
                                    const PopularityReader& popularity) {
    PastedDataResult r;
    r.targetIssue = currentIssue;
    // Popularity data is tried before the wording of the text is looked at. No issue is read from
    // it, so it goes to the current one and needs a current issue above 0.
    if (popularity && currentIssue > 0) {
        const model::SingleTable shares = popularity(text);
        if (shares.Matches() == kMatches) {
            r.kind = 3;
            // The record takes the data before the file is written. A failed save therefore still
            // counts as stored, and shows in saveCode and the message; the odds and votes below
            // work the same way.
            record.Votes = shares;
            r.saveCode = formats::SaveVoteFile(currentIssue, shares);
            r.stored = r.recalcArrays = r.showIssueInfo = true;
            r.message = savedText(QStringLiteral("投注人气比例数据采集完毕。"), QStringLiteral("投票"),
                                  r.saveCode, formats::IssueVoteFile(currentIssue));
            return r;
        }
    }
    int32_t issue = 0;
    r.kind = PastedDataKind(text, issue);
    // Without a current issue there is no record the data could belong to.
    if (r.kind == 0 || currentIssue <= 0 || (issue != -1 && issue != currentIssue)) {
        r.message = QStringLiteral("不是本期的") +
                    (r.kind == 1   ? QStringLiteral("赔率")
                     : r.kind == 2 ? QStringLiteral("投票")
                                   : QString()) +
                    QStringLiteral("数据，放弃采集。");
        return r;
    }
    // The data belongs to the issue it names (or, naming none, to the current one).
    r.targetIssue = issue == -1 ? currentIssue : issue;
    if (r.kind == 1) {
        const model::SingleTable odds = ParsePastedOdds(text);
        // An incomplete table leaves the record unchanged and the message empty, so RunTextChain
        // keeps whatever message it already had.
        if (odds.Matches() != kMatches) return r;
        record.Odds = odds;
        r.saveCode = formats::SaveOddsFile(r.targetIssue, odds);
        // The date is that of the odds file, so it is refreshed after a successful write and
        // otherwise keeps its earlier value.
        if (r.saveCode == 0) record.OddsDate = formats::GetOddsFileDate(r.targetIssue, false);
        r.stored = r.recalcArrays = r.showIssueInfo = true;
        r.message = savedText(QStringLiteral("澳客赔率数据采集完毕。"), QStringLiteral("赔率"), r.saveCode,
                              formats::IssueOddsFile(r.targetIssue));
    } else {
        const model::SingleTable votes = ParsePastedVotes(text);
        if (votes.Matches() != kMatches) return r;
        record.Votes = votes;
        r.saveCode = formats::SaveVoteFile(r.targetIssue, votes);
        if (r.saveCode == 0) record.VoteDate = formats::GetVoteFileDate(r.targetIssue);
        r.stored = r.showIssueInfo = true;
        r.message = savedText(QStringLiteral("新浪投票数据采集完毕。"), QStringLiteral("投票"), r.saveCode,
                              formats::IssueVoteFile(r.targetIssue));
    }
    return r;
}

// ---------------------------------------------------------------- the chain

TextImportResult RunTextChain(const QString& pasted, int32_t currentIssue, model::IssueRecord& record,
                              const QString& sheetFolder, const PopularityReader& popularity,
                              const ForecastSink& forecastTaken) {
    TextImportResult r;
    if (pasted.isEmpty()) return r;
    // The recognisers read rows ended by CR LF, as Windows programs copy them; text copied or
    // dropped here usually ends its lines with LF alone, so a lone LF is read as CR LF.
    const QString text = crLfLines(pasted);

    int32_t issue = 0;
    QString kind;
    const QString items = ParseForecastText(text, issue, kind);
    // The post must name the current issue. The test for above 0 keeps a post without a header
    // from matching when there is no current issue.
    if (!items.isEmpty() && issue > 0 && issue == currentIssue) {
        model::cQuarnelby m;
        m.Init(QStringLiteral("买彩网"), kind, items);
        r.message =
            QStringLiteral("添加足彩Brisomar") + QString::number(m.Amount()) + QStringLiteral("注媒体1条。");
        // Kept separately because later steps can replace message: a post that is neither sheet
        // nor data ends with the refusal text of ImportOddsVoteText there.
        r.forecastMessage = r.message;
        // The sink gets the media before it is moved into the result. There is no return here, so
        // the same text is still searched for sheets and data.
        if (forecastTaken) forecastTaken(m, r.message);
        r.media = std::move(m);
    }

    QStringList three;
    const std::vector<int32_t> numbers = ParseThreeMethodSheet(text, three);
    if (!numbers.empty()) {
        r.sheetTaken = true;
        for (size_t i = 0; i < numbers.size(); ++i) {
            QString it = three[int(i)];
            it.replace(QLatin1Char(' '), QLatin1Char('-'));
            if (!writeSheet(sheetFolder, numbers[i], QStringLiteral("买彩网"), SheetName(numbers[i]), it,
                            r.sheetFiles)) {
                r.failed = true;
                r.message =
                    text::failedWriteText(QStringLiteral("保存失败"), SheetFilePath(sheetFolder, numbers[i]),
                                          text::lastWriteError());
                // Sheets written before the failure stay on disk and in sheetFiles.
                return r;
            }
        }
        r.message = QStringLiteral("买彩网·三原法保存完毕。");
        return r;
    }

    QString sheetItems;
    const int32_t number = ParseIndexSheet(text, sheetItems);
    if (number == 1) {
        r.sheetTaken = true;
        const QStringList parts = sheetItems.split(QLatin1Char('|'));
        if (parts.size() == 2) {
            QString failedPath;
            // Sheet 22 is tried after sheet 1 was written, so at most one path can fail and the
            // message names that one.
            if (!writeSheet(sheetFolder, 1, QStringLiteral("博天堂网"), QStringLiteral("大单"), parts[1],
                            r.sheetFiles))
                failedPath = SheetFilePath(sheetFolder, 1);
            else if (!writeSheet(sheetFolder, 22, QStringLiteral("博天堂网"), QStringLiteral("基本单"),
                                 parts[0], r.sheetFiles))
                failedPath = SheetFilePath(sheetFolder, 22);
            if (!failedPath.isEmpty()) {
                r.failed = true;
                r.message = text::failedWriteText(QStringLiteral("博天堂网大单、基本单保存失败。"),
                                                  failedPath, text::lastWriteError());
                return r;
            }
        }
        r.message = QStringLiteral("博天堂网大单、基本单保存完毕。");
        return r;
    }
    // A known sheet whose marks could not be read is not taken, and its text goes on to the data
    // step.
    if (number != 0 && !sheetItems.isEmpty()) {
        r.sheetTaken = true;
        if (!writeSheet(sheetFolder, number, QStringLiteral("买彩网"), SheetName(number),
                        normaliseItems(sheetItems), r.sheetFiles)) {
            r.failed = true;
            r.message = text::failedWriteText(QStringLiteral("保存失败"), SheetFilePath(sheetFolder, number),
                                              text::lastWriteError());
            return r;
        }
        r.message = QStringLiteral("买彩网\t") + SheetName(number) + QStringLiteral("保存完毕。");
        return r;
    }

    r.data = ImportOddsVoteText(text, currentIssue, record, popularity);
    // An empty message means that there is nothing to report from the data step, so the forecast's
    // message survives.
    if (!r.data.message.isEmpty()) r.message = r.data.message;
    return r;
}

}  // namespace wsimport
