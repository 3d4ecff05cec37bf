/*
 * Turns the settings held in HarnelGenValues into a text of tab-separated lines and back, and
 * moves that text to and from disk. Saving and exporting go through WriteGenConditionsEx, opening
 * and importing through ReadGenConditionsEx, so writer and reader must change together. The issue
 * list lives in a file of its own: writing folds it into the last line with "|" for line ends, and
 * reading that line replaces the file. Reading changes the caller's values line by line, so a stop
 * half way keeps what came before. The remaining functions test file names against patterns and
 * filter a folder listing by them.
 */
#include "tools/batchgen/HarnelConditions.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

#include "platform/regexp/VbRegExp.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "tools/kit/IssueChoice.h"
#include "uikit/MainServices.h"
#include "util/FileNames.h"
#include "util/InputFiles.h"

namespace batchgen {

namespace HarnelConditions_detail {

const QString kCrLf = QStringLiteral("\r\n");
const QChar kTab('\t');

// A text value as written: kept on its line (CR and LF left out, a TAB as a blank).
QString oneLine(QString v) {
    // A line break inside a value would start a new record on reading, and a TAB would cut the
    // value short, because the reader takes one field between TABs.
    v.remove(QChar('\r'));
    v.remove(QChar('\n'));
    v.replace(kTab, QChar(' '));
    return v;
}

// A whole number read from a value (halves to even); nothing when it is no number or too big.
std::optional<int32_t> wholeOf(const QString& value) {
    const std::optional<double> d = vb::parseNumber(value);
    if (!d) return std::nullopt;
    // Rounding comes before the range test: 2147483647.4 becomes 2147483647 and passes, while
    // 2147483647.5 becomes 2147483648 and is refused. The test also protects the cast below, which
    // is undefined for NaN and for values beyond int32_t.
    const double r = vb::roundHalfEven(*d);
    if (!std::isfinite(r) || r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
    return int32_t(r);
}

// An option or check value in 0..last; nothing otherwise (the reading then stops).
std::optional<int32_t> indexIn(const QString& value, int32_t last) {
    // The limit applies to the rounded number: with last 2, "2.5" becomes 2 and passes, while
    // "3.5" becomes 4 and gives nothing.
    const std::optional<int32_t> n = wholeOf(value);
    if (!n || *n < 0 || *n > last) return std::nullopt;
    return n;
}

// A list position: the entry named when in the list, otherwise the first entry.
int32_t listIndex(const QString& value, int32_t count) {
    const std::optional<int32_t> n = wholeOf(value);
    // Bad input never stops the reading here, unlike indexIn. With a count of 0 no position
    // qualifies and the result is still 0.
    return (n && *n >= 0 && *n < count) ? *n : 0;
}

}  // namespace HarnelConditions_detail

QString WriteGenConditionsEx(const HarnelGenValues& v, const QString& issueFile) {
    using namespace HarnelConditions_detail;
    QString out =
        batchfilter::WriteConditions(batchfilter::Gen13Schema(), v.filter);  // lines 1-13, CR LF each
    // The value goes in as it stands, so free text has to pass oneLine first. The discretization
    // line uses this to add a TAB field of its own.
    auto line = [&out](const QString& key, const QString& value) { out += key + kTab + value + kCrLf; };
    auto num = [](int32_t n) { return QString::number(n); };
    line(QStringLiteral("注数序列"), oneLine(v.task.trimmed()));
    out += kCrLf;
    line(QStringLiteral("依据数据"), num(v.base == 1 ? 1 : 0));
    line(QStringLiteral("增强算法"), num(v.enhanced));
    // The on/off state is the number of fields, not a value: index 3 is followed by nothing when
    // on and by a further TAB and "0" when off. The index is kept in both cases.
    line(QStringLiteral("离散化"), num(v.disperse) + (v.disperseOn ? QString() : kTab + QStringLiteral("0")));
    line(QStringLiteral("相同媒体"), num(v.same));
    line(QStringLiteral("每组条数"), oneLine(v.size));
    line(QStringLiteral("生成组数"), oneLine(v.group));
    // With sorting off the direction is lost: order 1 is written as -1 and comes back as order 0
    // with sorting off.
    line(QStringLiteral("排序方式"), num(v.sortOn ? v.sortOrder : -1));
    line(QStringLiteral("排序依据"), num(v.sortBy));
    line(QStringLiteral("输出目录"), oneLine(v.output));
    line(QStringLiteral("输出格式"), num(v.format));
    line(QStringLiteral("期次类型"), num(v.issueType == 1 ? 1 : 0));
    line(QStringLiteral("指定期次"), oneLine(v.issueText));
    line(QStringLiteral("高级期次"), ReadIssueFileLine(issueFile));
    return out;
}

GenReadOutcome ReadGenConditionsEx(const QString& text, HarnelGenValues& v, const QString& issueFile) {
    using namespace HarnelConditions_detail;
    GenReadOutcome res;
    // An empty text counts as a complete read that changes nothing, since stoppedLine stays 0.
    if (text.isEmpty()) return res;
    const batchfilter::ConditionSchema& schema = batchfilter::Gen13Schema();
    const QStringList lines = text::splitLineEnds(text);
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString& ln = lines[n];
        // Lines that pass have at least two fields, which makes f[0] and f[1] below valid.
        if (ln.isEmpty() || !ln.contains(kTab)) continue;
        const QStringList f = ln.split(kTab);
        const QString& key = f[0];
        const QString& v1 = f[1];
        bool applied = true;
        if (schema.indexOf(key) >= 0) {
            // Filter rows are handed over as whole lines and leave applied true, so they cannot
            // stop the reading.
            batchfilter::ReadConditions(schema, ln, v.filter);
        } else if (key == QStringLiteral("注数序列")) {
            v.task = v1;
        } else if (key == QStringLiteral("依据数据") || key == QStringLiteral("输出格式") ||
                   key == QStringLiteral("期次类型")) {
            // The limit also tells the three keys apart in the branches below: 2 is the basis, 3
            // the format, 1 the issue type. The three limits must therefore stay different.
            const int32_t last = key == QStringLiteral("依据数据")   ? 2
                                 : key == QStringLiteral("输出格式") ? 3
                                                                     : 1;
            const std::optional<int32_t> i = indexIn(v1, last);
            if (!i)
                applied = false;
            else if (last == 2)
                v.base = *i;
            else if (last == 3)
                v.format = *i;
            else
                v.issueType = *i;
        } else if (key == QStringLiteral("增强算法") || key == QStringLiteral("相同媒体")) {
            const std::optional<int32_t> i = indexIn(v1, 2);
            if (!i)
                applied = false;
            else
                (key == QStringLiteral("增强算法") ? v.enhanced : v.same) = *i;
        } else if (key == QStringLiteral("离散化")) {
            // The index is checked against disperseCount, so the caller's count has to be right
            // before the read. Only the number of fields decides disperseOn; what a third field
            // holds is not looked at.
            v.disperse = listIndex(v1, v.disperseCount);
            v.disperseOn = f.size() == 2;
        } else if (key == QStringLiteral("排序方式")) {
            // Compared as text, not as a number: "1.0" or "-1" turns sorting off and resets the
            // order to 0.
            const bool named = v1 == QStringLiteral("0") || v1 == QStringLiteral("1");
            v.sortOrder = named ? v1.toInt() : 0;
            v.sortOn = named;
        } else if (key == QStringLiteral("排序依据")) {
            v.sortBy = listIndex(v1, v.sortCount);
        } else if (key == QStringLiteral("每组条数")) {
            v.size = v1;
        } else if (key == QStringLiteral("生成组数")) {
            v.group = v1;
        } else if (key == QStringLiteral("输出目录")) {
            v.output = v1;
        } else if (key == QStringLiteral("指定期次")) {
            v.issueText = v1;
        } else if (key == QStringLiteral("高级期次")) {
            // Cut from the line instead of taken from v1, because the writer leaves TABs in the
            // issue text alone and v1 would end at the first one.
            QString content = ln.mid(key.size() + 1);
            content.replace(QChar('|'), kCrLf);
            // The file is replaced as soon as this line is met; a stop at a later line does not
            // bring the old list back.
            if (text::writeTextAtomic(issueFile, content)) {
                res.issueFileWritten = true;
                res.issues = kit::ReadIssueFile(issueFile);
            } else {
                applied = false;
            }
        }
        if (!applied) {
            // Skipped lines count too, so the number is the position in the text and not among the
            // applied lines.
            res.stoppedLine = int32_t(n + 1);
            res.stoppedText = ln;
            return res;
        }
    }
    return res;
}

HarnelOpenOutcome OpenHarnelConditions(const QString& sideFile, const QString& issueFile,
                                       HarnelGenValues& v) {
    HarnelOpenOutcome res;
    // Loaded before the side file, so the list is filled even when that file is missing or has no
    // issue line. It is replaced below only if the read rewrote the issue file.
    res.issues = kit::ReadIssueFile(issueFile);
    bool ok = false;
    // Since ok starts as false, a missing file and a failed read take the same branch below.
    const QString content = QFileInfo(sideFile).isFile() ? text::readText(sideFile, &ok) : QString();
    res.sideFileFound = ok;
    if (!ok) {
        v.disperse = 0;
        v.sortBy = 0;
        return res;
    }
    res.read = ReadGenConditionsEx(content, v, issueFile);
    if (res.read.issueFileWritten) res.issues = res.read.issues;
    return res;
}

bool SaveHarnelConditions(const QString& sideFile, const QString& issueFile, const HarnelGenValues& v) {
    return text::writeTextAtomic(sideFile, WriteGenConditionsEx(v, issueFile));
}

QString IssueCountText(size_t count) { return QString::number(count) + QStringLiteral("期"); }

bool ExportGenConditionsEx(const QString& path, const QString& issueFile, const HarnelGenValues& v,
                           MainServices* main) {
    QString error;
    const bool ok = text::writeTextAtomic(path, WriteGenConditionsEx(v, issueFile), &error);
    if (main)
        main->SetPanelText(ok ? QStringLiteral("媒体过滤条件保存完毕。")
                              : text::failedWriteText(QStringLiteral("媒体过滤条件保存失败。"), path, error));
    return ok;
}

bool ImportGenConditionsEx(const QString& path, const QString& issueFile, HarnelGenValues& v,
                           std::vector<int32_t>& issues, MainServices* main) {
    bool ok = false;
    const QString content = text::readText(path, &ok);
    if (!ok) {
        if (main) main->SetPanelText(QStringLiteral("无法读取媒体过滤条件文件：") + path);
        return false;
    }
    const GenReadOutcome r = ReadGenConditionsEx(content, v, issueFile);
    // Reloaded even after a stopped read, because the issue line may have been applied before the
    // line that stopped it.
    issues = kit::ReadIssueFile(issueFile);
    if (main)
        main->SetPanelText(r.complete() ? QStringLiteral("媒体过滤条件导入完毕。")
                                        : QStringLiteral("媒体过滤条件导入中止：第%1行无法应用（%2）。")
                                              .arg(r.stoppedLine)
                                              .arg(r.stoppedText.section(QChar('\t'), 0, 0)));
    return r.complete();
}

QString ReadIssueFileLine(const QString& path) {
    if (!QFileInfo(path).isFile()) return {};
    bool ok = false;
    const QByteArray bytes = text::readBytes(path, &ok);
    if (!ok || bytes.isEmpty()) return {};
    QString t = text::decodeFileBytes(bytes);
    // Every line end, CR LF, LF or CR, so that the record stays one line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
    // The CR LF pairs have to be gone by now. In the other order one pair would become "||" and
    // read back with an extra empty line.
    t.replace(QLatin1Char('\n'), QLatin1Char('|'));
    t.replace(QLatin1Char('\r'), QLatin1Char('|'));
    return t;
}

bool FileName2TestEx(const QString& szFileName, const QString& szPattern, const QString& szExclude) {
    // The exclude pattern is used only for a name that already passed, so an invalid one raises no
    // error for names the first pattern turns down.
    bool pass = util::PathMatches(szFileName, szPattern);
    if (pass && !szExclude.isEmpty()) pass = !regexp::VbRegExp(szExclude, false, true).Test(szFileName);
    return pass;
}

QStringList GetFolderMediaFilesEx(const QString& folder, const QString& pattern) {
    QStringList out;
    // The pattern sees the bare file name, so folder names cannot cause a match; the list keeps
    // the full path.
    for (const QString& p : util::GetFolderMediaFiles(folder))
        if (FileName2TestEx(util::FileNameOfPath(p), pattern, QString())) out << p;
    return out;
}

QString DefaultHarnelOutputTemplate() {
    return QDir::homePath() + QStringLiteral("/我的媒体/<期号>_<依据>_<注数>_<条数>_<组号>.txt");
}

}  // namespace batchgen
