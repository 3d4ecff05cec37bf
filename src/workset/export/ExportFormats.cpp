// The media export formats and the writer of a media list.
#include "workset/export/ExportFormats.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "groups/PlanTexts.h"
#include "model/IssueTable.h"
#include "model/MediaLayouts.h"
#include "model/MediaMeasures.h"
#include "platform/text/TextFile.h"
#include "util/FileNames.h"
#include "util/TextHelpers.h"
#include "workset/export/ExportBytes.h"

namespace wsexport {

namespace {

const QString kTab = QStringLiteral("\t");

// The unpicked case is taken out first, so the caller's missText stands where the table's own text
// would; masks 1 to 7 use the table's text.
QString plainMask(uint8_t m, const QString& missText) { return m == 0 ? missText : model::MaskTable(m).Text; }

// Layout 2 (mask texts joined by blanks) with the unpicked-match text.
QString spacedItems(const model::cQuarnelby& media, const QString& missText) {
    // A media without items gives an empty text rather than 14 miss texts, which would look like a
    // real line with nothing picked.
    if (!media.hasItems()) return QString();
    QString out;
    const auto& m = media.masks();
    for (int i = 0; i < model::kMatches; ++i) {
        if (i) out += u' ';
        out += plainMask(m[i], missText);
    }
    return out;
}

QString pad(const QString& s, int n) { return util::PadLeftB(s, n); }
QString num(int64_t v) { return QString::number(v); }
// Two decimals, always with a point. AppendFixed2 has to give the same digits for the Degree and
// Expect columns, since LineBytes promises the same bytes as the text path.
QString two(float v) { return QString::number(static_cast<double>(v), 'f', 2); }

}  // namespace

// The order is bound to the ExportFormat values: a position in this list is used as FormatIndex,
// so a name added, removed or moved here needs the same change in the enum and in both line
// builders. The list is built on the first call and shared by reference afterwards.
const QStringList& ExportFormatList() {
    static const QStringList list = {
        QStringLiteral("Kelvara标准媒体"),   QStringLiteral("Kelvara过滤条件"),
        QStringLiteral("大赢家标准媒体"),    QStringLiteral("大赢家超级媒体"),
        QStringLiteral("欢乐足彩媒体"),      QStringLiteral("欢乐足彩超媒"),
        QStringLiteral("智能投注师媒体"),    QStringLiteral("飞火足彩过滤条件"),
        QStringLiteral("简约媒体文本"),      QStringLiteral("详细媒体文本"),
        QStringLiteral("Kelvara2004格式"),   QStringLiteral("定制格式(Quenlor)"),
        QStringLiteral("定制格式(Tarsick)"), QStringLiteral("定制格式(Mardvik)"),
        QStringLiteral("足彩媒体模板"),
    };
    return list;
}

ExportContext CurrentExportContext(int32_t setSize) {
    ExportContext ctx;
    ctx.SetSize = setSize;
    if (const model::IssueRecord* rec = model::CurrentRecord()) {
        // Only a complete result is taken over. With any other length Result stays empty, and the
        // detailed format then leaves out its hits column in the header and in the lines alike.
        if (rec->Results.size() == static_cast<size_t>(model::kMatches)) ctx.Result = rec->Results;
    }
    return ctx;
}

// low and high arrive as copies, so GetOffset can turn them into bounds here while the caller's
// options stay as they were for the next media. LineBytes::bound repeats this calculation for the
// byte path, and the two must be changed together.
bool HitBounds(const model::cQuarnelby& media, float low, float high, int32_t kind, int32_t& lo,
               int32_t& hi) {
    media.GetOffset(low, high, kind);
    // The limits are applied before the cast, so the value always fits an integer; the cast then
    // drops any fraction left. A range wholly above the scale, such as 15 to 16, becomes 14 and
    // 14.
    lo = static_cast<int32_t>(std::max(0.0f, std::min(14.0f, low)));
    hi = static_cast<int32_t>(std::max(0.0f, std::min(14.0f, high)));
    return true;
}

QString ExportCombo(const model::cQuarnelby& media, const QString& missText) {
    if (!media.hasItems()) return QString();
    QString out;
    const auto& m = media.masks();
    for (int i = 0; i < model::kMatches; ++i) {
        if (i) out += u'-';
        out += plainMask(m[i], missText);
    }
    return out;
}

// Builds the line as text. The file writer normally uses LineBytes::append, which mirrors this
// switch case by case and falls back to this method only for masks above 7, so a change to a
// format belongs in both places.
QString ExportMediaLine(const model::cQuarnelby& media, const ExportOptions& o, const ExportContext& ctx,
                        int32_t position) {
    int32_t lo1 = 0, hi1 = 0, lo2 = 0, hi2 = 0;
    auto first = [&] { return HitBounds(media, o.FirstLow, o.FirstHigh, o.FirstKind, lo1, hi1); };
    // Fills all four bounds in one go. It has to run before bounds(), which only prints what lo1
    // to hi2 hold at that moment and would otherwise give zeros.
    auto both = [&] {
        return HitBounds(media, o.FirstLow, o.FirstHigh, o.FirstKind, lo1, hi1) &&
               HitBounds(media, o.SecondLow, o.SecondHigh, o.SecondKind, lo2, hi2);
    };
    auto bounds = [&] { return num(lo1) + u'-' + num(hi1) + u'|' + num(lo2) + u'-' + num(hi2); };
    const QString& author = media.Author();
    switch (o.FormatIndex) {
        case FmtKelvaraMedia:
            return pad(media.Name(), 23) + kTab + pad(author, 31) + kTab + ExportCombo(media, ctx.MissText);
        case FmtKelvaraCondition:
            if (!first()) return QString();
            return ExportCombo(media, ctx.MissText) + u',' + num(lo1) + u',' + num(hi1);
        case FmtDyjMedia:
            return media.GetString(1);
        case FmtDyjSuper:
            if (!both()) return QString();
            return groups::SuperMediaLine(author, media.GetString(1), bounds());
        case FmtHappyMedia:
            return author + u'=' + spacedItems(media, ctx.MissText);
        case FmtHappySuper:
            if (!both()) return QString();
            return QStringLiteral("1|") + author + u'=' + spacedItems(media, ctx.MissText) +
                   QStringLiteral("|YYYYYYYYYYYYYY|命中场数|") + bounds() + u';';
        case FmtSmartMedia: {
            // The amount is tested before anything is built, so a media without stakes gives an
            // empty text, which the writer neither writes nor counts.
            if (media.Amount() < 1 || !both()) return QString();
            const QString gap = QStringLiteral("     ");
            return author + gap + media.GetString(3) + gap + num(lo1) + u'-' + num(hi1) + gap + num(lo2) +
                   u'-' + num(hi2);
        }
        case FmtFeihuoCondition:
            if (media.Amount() < 1 || !first()) return QString();
            return QStringLiteral("M=[") + media.GetString(4) + QStringLiteral("] ZQ=[") + num(lo1) + u',' +
                   num(hi1) + u']';
        case FmtPlainCombo:
            return ExportCombo(media, ctx.MissText);
        case FmtDetailed: {
            QString line = pad(media.Name(), 23) + kTab + pad(author, 31) + kTab +
                           pad(ExportCombo(media, ctx.MissText), 47) + kTab + num(media.Amount()) + kTab +
                           num(media.t3()) + kTab + num(media.t1()) + kTab + num(media.t0()) + kTab +
                           num(media.sla()) + kTab + num(media.slb()) + kTab + num(media.slc()) + kTab +
                           two(media.Degree()) + kTab + two(media.Expect());
            // The column appears under the same condition as its title in ExportHeader, so titles
            // and values stay aligned.
            if (!ctx.Result.empty()) line += kTab + num(media.hits(ctx.Result));
            return line;
        }
        case FmtKelvara2004:
            return pad(ExportCombo(media, ctx.MissText), 47) + QStringLiteral(" //") + pad(media.Name(), 23) +
                   kTab + pad(author, 31);
        case FmtQuenlor:
            // The replacement runs over the joined line, so a "-" inside the miss text becomes a
            // comma too. LineBytes keeps to this by replacing within its prepared pieces as well
            // as between them.
            return ExportCombo(media, ctx.MissText).replace(u'-', u',');
        case FmtTarsick:
            return author + kTab + num(media.Amount()) + QStringLiteral("注") + kTab +
                   ExportCombo(media, ctx.MissText).replace(u'-', u'\t');
        case FmtMardvik: {
            const QString combo = ExportCombo(media, ctx.MissText);
            // The row label is written even when the combo is empty, so this format gives a line
            // for a media without items, unlike the plain combo format.
            return QStringLiteral("行") + num(position) + u'=' + combo;
        }
        case FmtTemplate: {
            // This format ignores the ranges in the options and uses two fixed ones around the
            // mathematical expectation. With an expectation of 5.3 they give 4-7 for the first
            // pair and 3-8 for the second.
            if (!HitBounds(media, -1.0f, 1.5f, 2, lo1, hi1) || !HitBounds(media, -2.0f, 2.5f, 2, lo2, hi2))
                return QString();
            return QStringLiteral("Y|") + ctx.TemplatePrefix + u'-' +
                   util::PadToTotal(position, ctx.SetSize) + u'|' + media.ComboABC() + u'|' + bounds() +
                   QStringLiteral("|保留");
        }
        default:
            return QString();
    }
}

// hasResult matters to the detailed format alone. Formats without a case here start straight with
// their first line.
QString ExportHeader(int32_t format, bool hasResult) {
    switch (format) {
        case FmtKelvaraMedia:
            return pad(QStringLiteral("媒体"), 23) + kTab + pad(QStringLiteral("作者"), 31) + kTab +
                   QStringLiteral("复式") + text::kCrLf + text::kCrLf;
        case FmtHappySuper:
            return QStringLiteral("{超级媒体过滤}");
        case FmtFeihuoCondition:
            return QStringLiteral("[飞火足彩14场过滤条件1.0]\r\n0\r\n0\r\n[USERDEFINE]\r\n");
        case FmtDetailed: {
            QString h = pad(QStringLiteral("媒体"), 23) + kTab + pad(QStringLiteral("作者"), 31) + kTab +
                        pad(QStringLiteral("复式"), 47);
            // The titles follow the order in which the detailed line writes its numbers: amount,
            // the three outcome counts, the three choice counts, Degree, Expect. Reordering one
            // side alone would label the columns wrongly.
            for (const char* w : {"注数", "胜局", "平局", "负局", "首选", "次选", "末选", "冷热", "期望"})
                h += kTab + QString::fromUtf8(w);
            if (hasResult) h += kTab + QStringLiteral("实中");
            return h + text::kCrLf + text::kCrLf;
        }
        default:
            return QString();
    }
}

QString ExportTrailer(int32_t format, int32_t count) {
    if (format == FmtFeihuoCondition) return QStringLiteral("[/USERDEFINE]\r\n");
    // Fills the last block of ten with lines of commas only. A count of 23 leaves 3, so k runs
    // from 3 to 9 and 7 lines are added; a multiple of ten adds none.
    if (format == FmtQuenlor && count % 10 != 0) {
        QString t;
        for (int k = count % 10; k < 10; ++k) t += QStringLiteral(",,,,,,,,,,,,,\r\n");
        return t;
    }
    return QString();
}

namespace {

// The lines of ExportMediaLine built as GBK bytes: the texts of the 14 masks converted once
// per run, names and authors once per distinct text, numbers written without a text between.
// The bytes are those toGbk gives for the line's text.
class LineBytes {
public:
    // Does the conversions that do not depend on a media once, before the first line. The options
    // and the context are kept as references, so both must outlive this object and keep their miss
    // text, prefix and set size unchanged.
    LineBytes(const ExportOptions& o, const ExportContext& ctx) : o_(o), ctx_(ctx) {
        for (int m = 0; m < 8; ++m) {
            QString t = plainMask(uint8_t(m), ctx.MissText);
            dash_[size_t(m)] = gbk(t);
            width_[size_t(m)] = text::gbkWidth(t);
            // The piece itself goes through the same replacement as the finished text line,
            // because the miss text may contain a "-".
            comma_[size_t(m)] = gbk(QString(t).replace(u'-', u','));
            tab_[size_t(m)] = gbk(QString(t).replace(u'-', u'\t'));
        }
        for (int m = 0; m < 8; ++m) {
            std::string& t = abc_[size_t(m)];
            // An unpicked match is always "?" here, whatever the miss text is. The other masks
            // join the letters of their bits, so mask 5 gives "AC".
            if (m == 0) t += '?';
            if (m & 1) t += 'A';
            if (m & 2) t += 'B';
            if (m & 4) t += 'C';
        }
        // Layout 2 has no pieces of its own, because it is the plain combo with blanks between and
        // the miss text, which combo writes from dash_.
        for (int which : {1, 3, 4})
            for (int m = 0; m < 8; ++m) layouts_[size_t(which)][size_t(m)] = layoutPiece(which, uint8_t(m));
        prefix_ = gbk(ctx.TemplatePrefix);
        refresh();
        keep_ = gbk(QStringLiteral("保留"));
        hitsWord_ = gbk(QStringLiteral("命中场数"));
        betsWord_ = gbk(QStringLiteral("注"));
        rowWord_ = gbk(QStringLiteral("行"));
        // The number of digits in the set size, to which template positions are filled with zeros:
        // in a set of 250, position 7 is written as 007. A negative size counts as 0 and gives a
        // width of 1.
        positionWidth_ = int32_t(QString::number(std::max<int64_t>(ctx.SetSize, 0)).size());
    }

    // Takes the current issue's tables anew (after the message loop had a turn, in which
    // they may have changed).
    void refresh() {
        // The pointers set below lead into the current record and global tables, so they hold only
        // until the message loop runs again; using them after that without another refresh could
        // read replaced data.
        const model::IssueRecord* rec = model::CurrentRecord();
        const bool present = rec && rec->OddsChoices.UBound() == model::kMatches - 1;
        for (int i = 0; i < model::kMatches; ++i)
            for (int r = 0; r < 3; ++r) {
                // Without a full table of choices, rank r simply stands for outcome r, so the
                // counts are still defined.
                const int32_t c = present ? rec->OddsChoices(r, i) : r;
                // A code outside 0 to 2 becomes an empty bit, which matches no mask, so that
                // choice is never counted; it also keeps the shift within range.
                choice_[r][i] = c >= 0 && c <= 2 ? uint8_t(1u << c) : 0;
            }
        expectTable_ = &model::ExpectTable();
        // A null pointer is a valid state here and makes bound use the mathematical expectation
        // instead. The same holds for the stake distribution.
        probs_ = rec && model::coversMatches(rec->Probs) ? &rec->Probs : nullptr;
        stakes_ = model::coversMatches(model::StakeDistribution) ? &model::StakeDistribution : nullptr;
    }

    // Appends the line of one media (nothing when the format skips it).
    void append(std::string& b, const model::cQuarnelby& media, int32_t position) {
        uint8_t high = 0;
        // Joining all masks with OR finds a bit above the third in any of them with a single test.
        // It protects the piece tables below, which have 8 entries and are indexed by the mask
        // unchecked.
        for (uint8_t m : media.masks()) high |= m;
        if (high > 7) {  // masks beyond the table: the text path, with its error
            const QByteArray t = text::toGbk(ExportMediaLine(media, o_, ctx_, position));
            b.append(t.constData(), size_t(t.size()));
            return;
        }
        const model::cQuarnelby& m = media;
        switch (o_.FormatIndex) {
            case FmtKelvaraMedia:
                padded(b, m.Name(), 23);
                b += '\t';
                padded(b, m.Author(), 31);
                b += '\t';
                combo(b, m, dash_, '-');
                return;
            case FmtKelvaraCondition:
                // Bounds are calculated before they are written: first and both leave them in the
                // members that AppendInt and bounds read, and these still hold the previous
                // media's values until then.
                first(m);
                combo(b, m, dash_, '-');
                b += ',';
                AppendInt(b, lo1_);
                b += ',';
                AppendInt(b, hi1_);
                return;
            case FmtDyjMedia:
                layout(b, m, 1);
                return;
            case FmtDyjSuper:
                both(m);
                b += "Y|";
                text(b, m.Author());
                b += '|';
                layout(b, m, 1);
                b += '|';
                bounds(b);
                b += '|';
                b += keep_;
                return;
            case FmtHappyMedia:
                text(b, m.Author());
                b += '=';
                combo(b, m, dash_, ' ');
                return;
            case FmtHappySuper:
                both(m);
                b += "1|";
                text(b, m.Author());
                b += '=';
                combo(b, m, dash_, ' ');
                b += "|YYYYYYYYYYYYYY|";
                b += hitsWord_;
                b += '|';
                bounds(b);
                b += ';';
                return;
            case FmtSmartMedia:
                // Returning before the first append matters: the writer takes an empty line as
                // skipped, whereas a half-built one would be written and counted.
                if (m.Amount() < 1) return;
                both(m);
                text(b, m.Author());
                b += "     ";
                layout(b, m, 3);
                b += "     ";
                AppendInt(b, lo1_);
                b += '-';
                AppendInt(b, hi1_);
                b += "     ";
                AppendInt(b, lo2_);
                b += '-';
                AppendInt(b, hi2_);
                return;
            case FmtFeihuoCondition:
                if (m.Amount() < 1) return;
                first(m);
                b += "M=[";
                layout(b, m, 4);
                b += "] ZQ=[";
                AppendInt(b, lo1_);
                b += ',';
                AppendInt(b, hi1_);
                b += ']';
                return;
            case FmtPlainCombo:
                combo(b, m, dash_, '-');
                return;
            case FmtDetailed: {
                padded(b, m.Name(), 23);
                b += '\t';
                padded(b, m.Author(), 31);
                b += '\t';
                combo(b, m, dash_, '-');
                // Fills the combo to 47 columns. Fourteen texts of width 1 and 13 separators take
                // 27, so 20 blanks follow; a combo wider than 47 gets none and pushes the later
                // columns along.
                blanks(b, 47 - comboWidth(m));
                // t3, t1, t0, sla, slb, slc, Degree and Expect in one walk over the masks.
                int64_t t[3] = {0, 0, 0}, sl[3] = {0, 0, 0};
                int32_t picks = 0;
                float expect = 0, degree = 0;
                if (m.hasItems()) {
                    const auto& masks = m.masks();
                    for (int i = 0; i < model::kMatches; ++i) {
                        const uint8_t k = masks[size_t(i)];
                        for (int r = 0; r < 3; ++r) {
                            // Bit r of the mask says whether outcome r is picked, giving t3, t1
                            // and t0 in that order; the next line counts the matches whose choice
                            // of rank r is among the picks.
                            t[r] += (k >> r) & 1;
                            sl[r] += (k & choice_[r][i]) != 0 ? 1 : 0;
                        }
                        picks += model::MaskCount[k];
                    }
                    expect = model::expectedHits(masks, *expectTable_);
                    // Expected hits in relation to the number of picks, scaled so that one third
                    // per pick is 100. With 28 picks and 11.2 expected hits this gives 120. No
                    // picks, which includes a media without items, gives 100 and avoids a division
                    // by zero.
                    degree =
                        picks == 0 ? 100.0f : static_cast<float>(static_cast<double>(expect) * 300.0 / picks);
                }
                for (int64_t v : {int64_t(m.Amount()), t[0], t[1], t[2], sl[0], sl[1], sl[2]}) {
                    b += '\t';
                    AppendInt(b, v);
                }
                b += '\t';
                AppendFixed2(b, degree);
                b += '\t';
                AppendFixed2(b, expect);
                if (!ctx_.Result.empty()) {
                    b += '\t';
                    AppendInt(b, m.hits(ctx_.Result));
                }
                return;
            }
            case FmtKelvara2004:
                combo(b, m, dash_, '-');
                blanks(b, 47 - comboWidth(m));
                b += " //";
                padded(b, m.Name(), 23);
                b += '\t';
                padded(b, m.Author(), 31);
                return;
            case FmtQuenlor:
                combo(b, m, comma_, ',');
                return;
            case FmtTarsick:
                text(b, m.Author());
                b += '\t';
                AppendInt(b, m.Amount());
                b += betsWord_;
                b += '\t';
                combo(b, m, tab_, '\t');
                return;
            case FmtMardvik:
                b += rowWord_;
                AppendInt(b, position);
                b += '=';
                combo(b, m, dash_, '-');
                return;
            case FmtTemplate: {
                bound(m, -1.0f, 1.5f, 2, lo1_, hi1_);
                bound(m, -2.0f, 2.5f, 2, lo2_, hi2_);
                b += "Y|";
                b += prefix_;
                b += '-';
                char digits[16];
                // The result needs no error test: the longest 32-bit number takes 11 characters
                // with its sign, and the buffer holds 16.
                char* end = std::to_chars(digits, digits + sizeof digits, position).ptr;
                if (end - digits < positionWidth_) b.append(size_t(positionWidth_ - (end - digits)), '0');
                b.append(digits, size_t(end - digits));
                b += '|';
                abc(b, m);
                b += '|';
                bounds(b);
                b += '|';
                b += keep_;
                return;
            }
            default:
                return;
        }
    }

private:
    using Pieces = std::array<std::string, 8>;

    static std::string gbk(const QString& t) {
        const QByteArray g = text::toGbk(t);
        return std::string(g.constData(), size_t(g.size()));
    }
    // A zero or negative count is allowed, so callers can subtract a width from a column size
    // without testing for texts that are too long.
    static void blanks(std::string& b, int n) {
        if (n > 0) b.append(size_t(n), ' ');
    }
    // The method shares its name with the namespace text. Both work within the class, because a
    // name before "::" is looked up among namespaces and types only, passing over functions.
    void text(std::string& b, const QString& t) { b += names_.of(t).gbk; }
    // The blanks go by the cached width of the text. A text of width 10 in a column of 31 gets 21
    // blanks, and one that is too wide is written in full, not cut.
    void padded(std::string& b, const QString& t, int width) {
        const GbkTextCache::Text& g = names_.of(t);
        b += g.gbk;
        blanks(b, width - g.width);
    }
    // ExportCombo (and its variants with the "-" replaced): the mask texts joined.
    static void combo(std::string& b, const model::cQuarnelby& m, const Pieces& pieces, char separator) {
        if (!m.hasItems()) return;
        const auto& masks = m.masks();
        for (int i = 0; i < model::kMatches; ++i) {
            if (i) b += separator;
            b += pieces[masks[size_t(i)]];
        }
    }
    // Must count exactly what combo writes with one-column separators: 13 of them plus the width
    // of each mask text, or 0 without items. Otherwise the padded columns after the combo would
    // shift.
    int comboWidth(const model::cQuarnelby& m) const {
        if (!m.hasItems()) return 0;
        int w = model::kMatches - 1;
        for (uint8_t mask : m.masks()) w += width_[mask];
        return w;
    }
    // The text of one mask in a layout without separators (1, 3, 4): a fourteenth of the
    // layout of 14 equal masks.
    static std::string layoutPiece(int32_t which, uint8_t mask) {
        model::MaskItems all;
        all.fill(mask);
        char16_t buf[model::kMediaLayoutChars];
        const qsizetype n = model::MediaLayoutChars(all, which, buf);
        std::string piece;
        AppendGbk(piece, buf, n / model::kMatches);
        return piece;
    }
    // GetString(layout) for the layouts 1, 3 and 4.
    void layout(std::string& b, const model::cQuarnelby& m, int32_t which) const {
        if (!m.hasItems()) return;
        const Pieces& pieces = layouts_[size_t(which)];
        for (uint8_t mask : m.masks()) b += pieces[mask];
    }
    // ComboABC.
    void abc(std::string& b, const model::cQuarnelby& m) const { combo(b, m, abc_, ','); }
    // HitBounds with the tables taken at the last refresh (GetOffset's steps, then the
    // limits to 0..14).
    void bound(const model::cQuarnelby& m, float low, float high, int32_t kind, int32_t& lo,
               int32_t& hi) const {
        if (kind == 0) {
            // Absolute bounds are rounded to whole numbers, with halves going to the even
            // neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
            low = static_cast<float>(std::nearbyint(static_cast<double>(low)));
            high = static_cast<float>(std::nearbyint(static_cast<double>(high)));
        } else if (kind >= 1 && kind <= 3) {
            float s = 0;
            if (m.hasItems()) {
                const model::OutcomeShares* table = kind == 1 ? probs_ : kind == 3 ? stakes_ : nullptr;
                // A kind whose table is missing falls back to the mathematical expectation, just
                // as kind 2 uses it. Without items s stays 0, and the offsets alone form the
                // range.
                s = table ? model::expectedHits(m.masks(), *table) : model::mathExpectation(m.masks());
            }
            const float lower = s + low;
            const float upper = s + high;
            low = static_cast<float>(std::floor(static_cast<double>(lower)));
            // Works as rounding up, except that a fraction below about 0.01 is dropped: 6.8
            // becomes 7.79 and gives 7, while 6.0 becomes 6.99 and stays 6. The lower bound is
            // rounded down, so the range only widens apart from that margin.
            high = static_cast<float>(std::floor(static_cast<double>(upper) + 0.99));
        }
        if (low < 0) low = 0;
        if (high > 14) high = 14;
        // The two tests above limit each bound on one side only. This also brings a low bound
        // above 14 and a high bound below 0 back into the range before the cast.
        lo = static_cast<int32_t>(std::max(0.0f, std::min(14.0f, low)));
        hi = static_cast<int32_t>(std::max(0.0f, std::min(14.0f, high)));
    }
    void first(const model::cQuarnelby& m) { bound(m, o_.FirstLow, o_.FirstHigh, o_.FirstKind, lo1_, hi1_); }
    void both(const model::cQuarnelby& m) {
        first(m);
        bound(m, o_.SecondLow, o_.SecondHigh, o_.SecondKind, lo2_, hi2_);
    }
    void bounds(std::string& b) const {
        AppendInt(b, lo1_);
        b += '-';
        AppendInt(b, hi1_);
        b += '|';
        AppendInt(b, lo2_);
        b += '-';
        AppendInt(b, hi2_);
    }

    const ExportOptions& o_;
    const ExportContext& ctx_;
    Pieces dash_, comma_, tab_, abc_;
    // Slots 0 and 2 stay empty; layout may be called with 1, 3 and 4 only, as any other number
    // would write nothing or read past the array.
    std::array<Pieces, 5> layouts_;  // by layout number
    std::array<int, 8> width_{};
    std::string prefix_, keep_, hitsWord_, betsWord_, rowWord_;
    int32_t positionWidth_ = 0;
    GbkTextCache names_;
    // Working values of the media being written, not state kept between lines. Each format that
    // prints them sets them first.
    int32_t lo1_ = 0, hi1_ = 0, lo2_ = 0, hi2_ = 0;
    uint8_t choice_[3][model::kMatches] = {};  // mask bit of each match's first, second, last choice
    const model::OutcomeShares* expectTable_ = nullptr;
    const model::OutcomeShares* probs_ = nullptr;   // the current issue's, when they cover 14 matches
    const model::OutcomeShares* stakes_ = nullptr;  // StakeDistribution, when it covers 14 matches
};

}  // namespace

// Control runs from the header through one LineBytes for the whole list to the trailer and the
// commit. The media are not copied, so their owner must keep them alive while the hooks run.
ExportResult ExportMediaToFile(const QString& path, std::span<const model::cQuarnelby* const> media,
                               const ExportOptions& options, const ExportContext& ctx,
                               const std::vector<bool>* selected, const ExportRunHooks& hooks) {
    ExportResult r;
    // Leaves before the writer is created, with a count of 0 and ok still true, so callers cannot
    // take ok alone as a sign that a file exists.
    if (media.empty()) return r;
    const int32_t fmt = options.FormatIndex;
    ExportContext c = ctx;
    // The size is taken from the list itself, whatever the caller put in the context. It must be
    // set before LineBytes is built, which derives the width of the template positions from it.
    c.SetSize = static_cast<int32_t>(media.size());
    // The lines go to the file as they are made, a buffer at a time.
    text::AtomicFileWriter out(path);
    out.appendText(ExportHeader(fmt, !c.Result.empty()));
    LineBytes lines(options, c);
    std::string line;
    for (size_t i = 0; i < media.size(); ++i) {
        // Positions count skipped media as well, so the numbers in the row and template formats
        // can have gaps but always match the place in the list.
        const int32_t p = static_cast<int32_t>(i + 1);
        const model::cQuarnelby* m = media[i];
        // A null entry is skipped like a killed media, and entries beyond the end of a short
        // selection list count as not selected.
        const bool chosen = m && !m->Killed() && (!selected || (i < selected->size() && (*selected)[i]));
        if (chosen) {
            line.clear();
            lines.append(line, *m, p);
            // Entries of this format follow each other without line ends, directly after the
            // header, and are closed by their own ";". An added CR LF would break that single run.
            if (fmt == FmtHappySuper) {
                out.append(QByteArrayView(line.data(), qsizetype(line.size())));
                ++r.count;
            } else if (!line.empty()) {
                line += "\r\n";
                out.append(QByteArrayView(line.data(), qsizetype(line.size())));
                ++r.count;
            }
        }
        if (hooks.progress) hooks.progress(p);
        // Gives the message loop a turn after the 1st, 17th, 33rd written media and so on; while
        // skipped media leave the count at such a value, it yields for each of them too. The
        // refresh must follow at once, before the next line uses the table pointers.
        if (r.count % 16 == 1 && hooks.yield) {
            hooks.yield();
            lines.refresh();
        }
        // A stop only ends the loop. The trailer and the commit still follow, so the target then
        // holds the lines made so far and the count tells how many there are.
        if (hooks.stopRequested && hooks.stopRequested()) break;
    }
    // The trailer gets the size of the whole list, not the number written: with 23 media of which
    // 20 were written, the Quenlor format still adds 7 comma lines.
    out.appendText(ExportTrailer(fmt, c.SetSize));
    if (!out.commit()) {
        r.error = out.errorString();
        r.ok = false;
        // The lines counted so far never reached the target, so the count goes back to 0. The
        // error text is fetched from the writer while it still exists.
        r.count = 0;
    }
    return r;
}

}  // namespace wsexport
