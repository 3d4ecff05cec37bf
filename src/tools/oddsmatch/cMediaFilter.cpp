/*
 * Keeps a list of media conditions, each with fourteen pick masks and a permitted range of hits,
 * tests stakes against them and writes them out as text records. Lines come in through AddFilter
 * or AddFile, and parseLine turns them into masks; hits counts a stake against one condition for
 * both Filter and Eval. Filter goes by order_, which Optimize fills, so Optimize must run after
 * the conditions are added and before stakes are filtered. DataString and GetAveString build two
 * different export layouts from the same list, and both pass free text through RecordText.
 */
#include "tools/oddsmatch/cMediaFilter.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>

#include "model/BetCodes.h"
#include "model/cQuarnelby.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "util/cStringBuilder.h"

namespace oddsmatch {

namespace cMediaFilter_detail {

const QString kSeparator = QStringLiteral("/*****^^*****/");
const QString kLineEnd = QStringLiteral("\r\n");
const QString kCompanyLine = QStringLiteral("QuarnelbyCenter 足彩媒体综合匹配");

void lines(util::cStringBuilder& sb, const QString& text, int count) {
    for (int i = 0; i < count; ++i) {
        sb.Append(text);
        sb.Append(kLineEnd);
    }
}

void line(util::cStringBuilder& sb, const QString& text) { lines(sb, text, 1); }

// Sixty fixed lines, the second of them empty; nothing here depends on the conditions.
void record301(util::cStringBuilder& sb) {
    line(sb, QStringLiteral("301"));
    line(sb, QString());
    lines(sb, QStringLiteral("0"), 58);
}

void record202(util::cStringBuilder& sb) {
    line(sb, QStringLiteral("202"));
    line(sb, QStringLiteral("33333333333333"));
    line(sb, QString());
    lines(sb, QStringLiteral("0"), 2);
}

// The fixed 57 lines that DataString puts after the last condition of each group.
void groupTrailer(util::cStringBuilder& sb) {
    lines(sb, QStringLiteral("0"), 8);
    line(sb, QString());
    lines(sb, QStringLiteral("1"), 4);
    line(sb, QStringLiteral("38.000000"));
    line(sb, QStringLiteral("33.000000"));
    lines(sb, QStringLiteral("0"), 42);
}

// Ends without a separator, so the caller must write one before whatever follows.
void head(util::cStringBuilder& sb) {
    record301(sb);
    line(sb, kSeparator);
    record202(sb);
}

}  // namespace cMediaFilter_detail

QString cMediaFilter::Dyj2Std(const QString& szDyj) { return model::cQuarnelby::Dyj2Std(szDyj); }

// Fourteen positions are looked up whatever the length of `items`: a missing one is looked up as
// -1, and items past the fourteenth are ignored.
QString cMediaFilter::LetterCodes(const std::vector<uint8_t>& items) {
    QString s;
    s.reserve(int(items.size()));
    for (size_t k = 0; k < 14; ++k) s += model::MaskTable(k < items.size() ? items[k] : -1).Letter;
    return s;
}

// Keeps free text from breaking the record layout: a separator inside it would look like the end
// of a record, and a line break, real or spelled "#13#10", would shift the lines after it. CR and
// LF are replaced one by one, so a CRLF leaves two spaces.
QString cMediaFilter::RecordText(const QString& s) {
    using namespace cMediaFilter_detail;
    QString t = s;
    t.replace(kSeparator, QStringLiteral(" "));
    t.replace(QStringLiteral("#13#10"), QStringLiteral(" "));
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    return t;
}

QString cMediaFilter::AveMediaName(const QString& path) {
    // Without a slash of either kind the cut is -1, and mid(0) keeps the whole path.
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    QString name = path.mid(cut + 1);
    name.remove(QStringLiteral(".zsm"));
    name.remove(QStringLiteral(".ZSM"));
    return name;
}

// Needs at least three fields split by "|": the second is the author, the third the picks. `c` is
// written only after every check has passed, so a refused line leaves it as it was.
bool cMediaFilter::parseLine(const QString& line, MediaCondition& c) {
    if (line.isEmpty()) return false;
    const QStringList fields = line.split(u'|');
    if (fields.size() < 3) return false;
    const QString picks = Dyj2Std(fields[2]);
    if (picks.size() < 14) return false;
    QStringList groups;
    // Exactly 14 characters mean one pick per match; a longer text must have 14 groups split by
    // "-", as in "31-3-0-...", where the first match has two picks.
    if (picks.size() == 14) {
        for (QChar ch : picks) groups << QString(ch);
    } else {
        groups = picks.split(u'-');
        if (groups.size() != 14) return false;
    }
    c.Items.assign(14, 0);
    for (int k = 0; k < 14; ++k) c.Items[size_t(k)] = model::DigitsMask(groups[k]);
    c.Author = fields[1];
    return true;
}

// The bounds are stored as given, so lMin must not exceed lMax: with 9 and 5 no hit count would
// pass. A line that does not parse adds nothing.
void cMediaFilter::AddFilter(const QString& szMedia, const QString& szFileName, int32_t lMin, int32_t lMax) {
    MediaCondition c;
    if (!parseLine(szMedia, c)) return;
    c.Source = szMedia;
    c.Filename = szFileName;
    c.Min = lMin;
    c.Max = lMax;
    conditions_.push_back(std::move(c));
}

// Adds one condition for each line that parses and skips the others; a missing or unreadable file
// leaves the list unchanged. The bounds may come in either order: 9 and 5 are stored as 5 and 9.
void cMediaFilter::AddFile(const QString& szFileName, int32_t lMin, int32_t lMax) {
    if (szFileName.isEmpty() || !QFileInfo(szFileName).isFile()) return;
    bool ok = false;
    const QStringList lines = text::readLines(szFileName, &ok);
    if (!ok) return;
    for (const QString& l : lines) {
        MediaCondition c;
        if (!parseLine(l, c)) continue;
        c.Source = l;
        c.Filename = szFileName;
        c.Min = std::min(lMin, lMax);
        c.Max = std::max(lMin, lMax);
        conditions_.push_back(std::move(c));
    }
}

// Adds up the table entries for the stake's code and the condition's mask over 14 positions. An
// unknown index gives 0, which looks the same as no hits.
int32_t cMediaFilter::hits(const model::Stake& stake, int32_t lIndex) const {
    if (!valid(lIndex)) return 0;
    const std::vector<uint8_t>& items = conditions_[size_t(lIndex)].Items;
    if (items.size() < 14) vb::raise(9);
    int32_t h = 0;
    for (size_t k = 0; k < 14; ++k) {
        const int32_t j = stake[k];
        const uint8_t m = items[k];
        // Both values index the table, so they are checked first; error 9 is Visual Basic's
        // "Subscript out of range".
        if (j < 0 || j > 4 || m > 7) vb::raise(9);
        h += model::MaskBitsC[size_t(j)][m];
    }
    return h;
}

// This and the accessors below share one rule: a bad index reads as 0 or empty, and a write to it
// is ignored.
int32_t cMediaFilter::Min(int32_t i) const { return valid(i) ? conditions_[size_t(i)].Min : 0; }
void cMediaFilter::setMin(int32_t i, int32_t v) {
    if (valid(i)) conditions_[size_t(i)].Min = v;
}
int32_t cMediaFilter::Max(int32_t i) const { return valid(i) ? conditions_[size_t(i)].Max : 0; }
void cMediaFilter::setMax(int32_t i, int32_t v) {
    if (valid(i)) conditions_[size_t(i)].Max = v;
}
QString cMediaFilter::Source(int32_t i) const { return valid(i) ? conditions_[size_t(i)].Source : QString(); }
// Changes only the stored line; the masks and the author parsed from the old one stay.
void cMediaFilter::setSource(int32_t i, const QString& v) {
    if (valid(i)) conditions_[size_t(i)].Source = v;
}
QString cMediaFilter::Filename(int32_t i) const {
    return valid(i) ? conditions_[size_t(i)].Filename : QString();
}
void cMediaFilter::setFilename(int32_t i, const QString& v) {
    if (valid(i)) conditions_[size_t(i)].Filename = v;
}
std::vector<uint8_t> cMediaFilter::Items(int32_t i) const {
    return valid(i) ? conditions_[size_t(i)].Items : std::vector<uint8_t>();
}
// Stored unchecked: fewer than 14 items, or a mask above 7 among the first 14, makes hits raise
// error 9 later.
void cMediaFilter::setItems(int32_t i, const std::vector<uint8_t>& v) {
    if (valid(i)) conditions_[size_t(i)].Items = v;
}

// A stake passes when every condition listed in order_ holds, bounds included; the first failure
// ends the test. With order_ empty every stake passes.
bool cMediaFilter::Filter(const model::Stake& stake) const {
    for (const int32_t number : order_) {
        // order_ holds 1-based numbers. One that no longer has a condition reads as 0 hits within
        // 0 to 0 and so passes.
        const int32_t i = number - 1;
        const int32_t h = hits(stake, i);
        if (h < Min(i) || h > Max(i)) return false;
    }
    return true;
}

// Lists the conditions in the order they were added, 1, 2, 3 for three of them. Conditions added
// later are not tested by Filter until this runs again.
void cMediaFilter::Optimize() {
    order_.resize(conditions_.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = int32_t(i + 1);
}

// False means either a bad index, with the output arguments untouched, or a hit count outside the
// bounds, with all of them filled.
bool cMediaFilter::Eval(const model::Stake& stake, int32_t lIndex, int32_t& lHits, QString& szFileName,
                        QString& szSource, int32_t& lMin, int32_t& lMax) const {
    if (!valid(lIndex)) return false;
    const MediaCondition& c = conditions_[size_t(lIndex)];
    lHits = hits(stake, lIndex);
    lMin = c.Min;
    lMax = c.Max;
    szFileName = c.Filename;
    szSource = c.Source;
    return c.Min <= lHits && lHits <= c.Max;
}

// Six lines for one condition. The file name is handed back separately because DataString groups
// by it; a bad index gives an empty text and leaves szFileName alone.
QString cMediaFilter::Touzhushi(int32_t lIndex, QString& szFileName) const {
    using namespace cMediaFilter_detail;
    if (!valid(lIndex)) return {};
    const MediaCondition& c = conditions_[size_t(lIndex)];
    szFileName = c.Filename;
    util::cStringBuilder sb;
    line(sb, RecordText(c.Author));
    line(sb, LetterCodes(c.Items));
    line(sb, QString::number(c.Min));
    line(sb, QString::number(c.Max));
    lines(sb, QStringLiteral("0"), 2);
    return sb.ToString();
}

// A list searched from the front keeps the files in order of first appearance: a, b, a gives a 2,
// b 1.
QList<QPair<QString, int32_t>> cMediaFilter::GetDict() const {
    QList<QPair<QString, int32_t>> dict;
    for (const MediaCondition& c : conditions_) {
        auto it =
            std::find_if(dict.begin(), dict.end(), [&c](const auto& e) { return e.first == c.Filename; });
        if (it == dict.end())
            dict.append({c.Filename, 1});
        else
            ++it->second;
    }
    return dict;
}

// Opens a new group whenever the file name differs from the one before. The count line is the
// file's total over the whole list, so the conditions of one file must stand next to each other.
QString cMediaFilter::DataString() const {
    using namespace cMediaFilter_detail;
    if (conditions_.empty()) return {};
    util::cStringBuilder sb;
    head(sb);
    const QList<QPair<QString, int32_t>> dict = GetDict();
    const auto countOf = [&dict](const QString& name) {
        for (const auto& e : dict)
            if (e.first == name) return e.second;
        return 0;
    };
    QString previous;
    for (int32_t i = 0; i < Count(); ++i) {
        QString fileName;
        const QString entry = Touzhushi(i, fileName);
        if (fileName != previous) {
            // An empty `previous` means that no group is open yet, so there is nothing to close
            // before the first one.
            if (!previous.isEmpty()) groupTrailer(sb);
            previous = fileName;
            line(sb, kSeparator);
            line(sb, QStringLiteral("302"));
            line(sb, RecordText(fileName));
            line(sb, QString::number(countOf(fileName)));
        }
        sb.Append(entry);
    }
    // The loop closes a group only when the next one opens, so the last is closed here.
    groupTrailer(sb);
    sb.Append(kSeparator);
    return sb.ToString();
}

// The opening of DataString with a separator and no groups; unlike DataString it gives text for an
// empty list too.
QString cMediaFilter::HeaderString() const {
    using namespace cMediaFilter_detail;
    util::cStringBuilder sb;
    head(sb);
    line(sb, kSeparator);
    return sb.ToString();
}

// Writes a single record. From the count on, line ends are spelled out as the characters "#13#10",
// so the whole body is one physical line until kLineEnd closes it; two conditions start it as
// 2#13#10, followed by two letter codes, each with its own mark.
QString cMediaFilter::GetAveString(const QString& szDll, const QString& szFileName,
                                   const QString& szRange) const {
    using namespace cMediaFilter_detail;
    if (szFileName.isEmpty() || conditions_.empty()) return {};
    util::cStringBuilder sb;
    line(sb, QStringLiteral("400"));
    line(sb, RecordText(szDll));
    line(sb, QStringLiteral("媒体平均匹配"));
    sb.Append(QString::number(Count()));
    sb.Append(QStringLiteral("#13#10"));
    for (const MediaCondition& c : conditions_) {
        sb.Append(LetterCodes(c.Items));
        sb.Append(QStringLiteral("#13#10"));
    }
    sb.Append(RecordText(szRange));
    sb.Append(QStringLiteral("#13#100#13#100.00-0.00#13#10/*****^^*****/#13#10"));
    sb.Append(RecordText(AveMediaName(szFileName)));
    // A constant tail: none of its values are computed from the conditions, so it must be kept
    // character for character.
    sb.Append(QStringLiteral(
        "#13#100#13#1064396;1242024;1241824;1242024;2090196990;1241724;0;44156620;2090197091;0;2090563640;"
        "1957864112;0;8388688;1241860;1242716;0;0;1242100;0;0;1242120;0;0;5374032;2147343360;1242088;0;0;0;0;"
        "0;0;"
        "0;0;0;0;0;0;0;0;2097152;#13#1038.00#13#1033.00#13#100.00#13#100.00#13#10#13#100#13#10"));
    sb.Append(kLineEnd);
    line(sb, QStringLiteral("1.1.0"));
    line(sb, kCompanyLine);
    line(sb, kSeparator);
    return sb.ToString();
}

}  // namespace oddsmatch
