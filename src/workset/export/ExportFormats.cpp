// The media export formats and the writer of a media list.
#include "workset/export/ExportFormats.h"


#include "groups/PlanTexts.h"
#include "model/IssueTable.h"
#include "platform/text/TextFile.h"
#include "util/FileNames.h"
#include "util/TextHelpers.h"

namespace wsexport {

namespace {

const QString kTab = QStringLiteral("\t");

QString plainMask(uint8_t m, const QString& missText) { return m == 0 ? missText : model::MaskTable(m).Text; }

// Layout 2 (mask texts joined by blanks) with the unpicked-match text.
QString spacedItems(const model::cQuarnelby& media, const QString& missText) {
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
QString two(float v) { return QString::number(static_cast<double>(v), 'f', 2); }

}  // namespace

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
        if (rec->Results.size() == static_cast<size_t>(model::kMatches)) ctx.Result = rec->Results;
    }
    return ctx;
}

bool HitBounds(const model::cQuarnelby& media, float low, float high, int32_t kind, int32_t& lo,
               int32_t& hi) {
    std::vector<float> range{low, high};
    if (!media.GetOffset(range, kind)) return false;
    lo = static_cast<int32_t>(std::max(0.0f, std::min(14.0f, range[0])));
    hi = static_cast<int32_t>(std::max(0.0f, std::min(14.0f, range[1])));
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

QString ExportMediaLine(const model::cQuarnelby& media, const ExportOptions& o, const ExportContext& ctx,
                        int32_t position) {
    int32_t lo1 = 0, hi1 = 0, lo2 = 0, hi2 = 0;
    auto first = [&] { return HitBounds(media, o.FirstLow, o.FirstHigh, o.FirstKind, lo1, hi1); };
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
            if (!ctx.Result.empty()) line += kTab + num(media.hits(ctx.Result));
            return line;
        }
        case FmtKelvara2004:
            return pad(ExportCombo(media, ctx.MissText), 47) + QStringLiteral(" //") + pad(media.Name(), 23) +
                   kTab + pad(author, 31);
        case FmtQuenlor:
            return ExportCombo(media, ctx.MissText).replace(u'-', u',');
        case FmtTarsick:
            return author + kTab + num(media.Amount()) + QStringLiteral("注") + kTab +
                   ExportCombo(media, ctx.MissText).replace(u'-', u'\t');
        case FmtMardvik: {
            const QString combo = ExportCombo(media, ctx.MissText);
            return QStringLiteral("行") + num(position) + u'=' + combo;
        }
        case FmtTemplate: {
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
    if (format == FmtQuenlor && count % 10 != 0) {
        QString t;
        for (int k = count % 10; k < 10; ++k) t += QStringLiteral(",,,,,,,,,,,,,\r\n");
        return t;
    }
    return QString();
}

ExportResult ExportMediaToFile(const QString& path, std::span<const model::cQuarnelby* const> media,
                               const ExportOptions& options, const ExportContext& ctx,
                               const std::vector<bool>* selected, const ExportRunHooks& hooks) {
    ExportResult r;
    if (media.empty()) return r;
    const int32_t fmt = options.FormatIndex;
    ExportContext c = ctx;
    c.SetSize = static_cast<int32_t>(media.size());
    QString text = ExportHeader(fmt, !c.Result.empty());
    for (size_t i = 0; i < media.size(); ++i) {
        const int32_t p = static_cast<int32_t>(i + 1);
        const model::cQuarnelby* m = media[i];
        const bool chosen = m && !m->Killed() && (!selected || (i < selected->size() && (*selected)[i]));
        if (chosen) {
            const QString line = ExportMediaLine(*m, options, c, p);
            if (fmt == FmtHappySuper) {
                text += line;
                ++r.count;
            } else if (!line.isEmpty()) {
                text += line;
                text += text::kCrLf;
                ++r.count;
            }
        }
        if (hooks.progress) hooks.progress(p);
        if (r.count % 16 == 1 && hooks.yield) hooks.yield();
        if (hooks.stopRequested && hooks.stopRequested()) break;
    }
    text += ExportTrailer(fmt, c.SetSize);
    if (!text::writeBytesAtomic(path, text::toGbk(text), &r.error)) {
        r.ok = false;
        r.count = 0;
    }
    return r;
}

}  // namespace wsexport
