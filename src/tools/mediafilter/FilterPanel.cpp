#include "tools/mediafilter/FilterPanel.h"

#include "filter/FilterFile.h"
#include "model/BetCodes.h"
#include "platform/ui/KeyFilter.h"
#include "platform/vb/VbError.h"
#include "util/RangeTexts.h"

namespace mediafilter {

const std::array<QString, 6> k310Captions = {QStringLiteral("胜局："), QStringLiteral("平局："),
                                             QStringLiteral("负局："), QStringLiteral("首选："),
                                             QStringLiteral("次选："), QStringLiteral("末选：")};

QString DefaultAuthorText() { return QStringLiteral("多个作者之间，以空格、逗号或换行来分隔。\r\n"); }

namespace {

bool longRange(const QString& text, int32_t& lo, int32_t& hi) {
    try {
        return util::GetIntRange(text, lo, hi);
    } catch (const vb::Error&) {
        return false;
    }
}

bool singleRange(const QString& text, float& lo, float& hi) {
    try {
        return util::ParseSingleRange(text, lo, hi);
    } catch (const vb::Error&) {
        return false;
    }
}

// Splits like VB's Split: an empty text has no parts.
QStringList splitParts(const QString& text, const QString& sep) {
    if (text.isEmpty()) return {};
    return text.split(sep, Qt::KeepEmptyParts);
}

QString checkText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Pointers to the twelve check values in stored order.
std::array<bool*, 12> checks(FilterPanelValues& v) {
    return {&v.chkMedia,  &v.chkAuthor, &v.chkStakes, &v.chk310[0], &v.chk310[1], &v.chk310[2],
            &v.chk310[3], &v.chk310[4], &v.chk310[5], &v.chkDegree, &v.chkExpect, &v.chkHits};
}

std::array<QString*, 11> texts(FilterPanelValues& v) {
    return {&v.stakes,  &v.t310[0], &v.t310[1], &v.t310[2], &v.t310[3], &v.t310[4],
            &v.t310[5], &v.degree,  &v.expect,  &v.kai,     &v.hits};
}

}  // namespace

filter::cFilter BuildFilter(const FilterPanelValues& v) {
    filter::cFilter f;
    if (v.chkMedia && !v.media.isEmpty()) f.MediaPtrn = v.media;
    if (v.chkAuthor && !v.author.isEmpty()) f.AuthorPtrn = v.author;
    int32_t lo = 0, hi = 0;
    if (longRange(v.stakes, lo, hi) && v.chkStakes) {
        f.Stakes_Min = float(lo);
        f.Stakes_Max = float(hi);
    }
    int32_t* mins[6] = {&f.t3_min, &f.t1_min, &f.t0_min, &f.sla_min, &f.slb_min, &f.slc_min};
    int32_t* maxs[6] = {&f.t3_max, &f.t1_max, &f.t0_max, &f.sla_max, &f.slb_max, &f.slc_max};
    for (int i = 0; i < 6; ++i) {
        if (longRange(v.t310[size_t(i)], lo, hi) && v.chk310[size_t(i)]) {
            *mins[i] = lo;
            *maxs[i] = hi;
        }
    }
    float flo = 0, fhi = 0;
    if (singleRange(v.degree, flo, fhi) && v.chkDegree) {
        f.Degree_Min = flo;
        f.Degree_Max = fhi;
    }
    if (singleRange(v.expect, flo, fhi) && v.chkExpect) {
        f.Expect_Min = flo;
        f.Expect_Max = fhi;
    }
    if (longRange(v.hits, lo, hi) && v.chkHits) {
        QString kai = v.kai;
        kai.remove(QChar('\r'));
        kai.remove(QChar('\n'));
        if (const auto stake = model::Str2WildStake(kai)) {
            f.setStake(std::vector<int32_t>(stake->begin(), stake->end()));
            f.setHits_Min(lo);
            f.setHits_Max(hi);
        }
    }
    return f;
}

QHash<QString, int32_t> BuildAuthorOrder(bool chkSort, const QString& txtAuthor) {
    QHash<QString, int32_t> order;
    if (!chkSort) return order;
    QString text = txtAuthor.trimmed();
    if (text.isEmpty()) return order;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(","));
    text.replace(QChar(' '), QChar(','));
    const QStringList parts = text.split(QChar(','));
    for (const QString& p : parts) {
        if (p.isEmpty() || order.contains(p)) continue;
        order.insert(p, int32_t(order.size()));
    }
    return order;
}

QString CheckStatesText(const FilterPanelValues& v) {
    auto c = checks(const_cast<FilterPanelValues&>(v));
    QStringList parts;
    for (bool* b : c) parts << checkText(*b);
    return parts.join(QChar('~'));
}

bool ApplyCheckStates(const QString& text, FilterPanelValues& v) {
    const QStringList parts = splitParts(text, QStringLiteral("~"));
    if (parts.size() != 12) return false;
    auto c = checks(v);
    for (int i = 0; i < 12; ++i) {
        bool ok = false;
        const double d = parts[i].trimmed().toDouble(&ok);
        if (ok) *c[size_t(i)] = d != 0;  // a value that does not convert leaves the box alone
    }
    return true;
}

QString TextStatesText(const FilterPanelValues& v) {
    auto t = texts(const_cast<FilterPanelValues&>(v));
    QStringList parts;
    for (QString* s : t) parts << *s;
    return parts.join(QStringLiteral("~$~"));
}

bool ApplyTextStates(const QString& text, FilterPanelValues& v) {
    const QStringList parts = splitParts(text, QStringLiteral("~$~"));
    if (parts.size() != 11) return false;
    auto t = texts(v);
    for (int i = 0; i < 11; ++i) *t[size_t(i)] = parts[i];
    return true;
}

QString AuthorTextToSetting(const QString& text) {
    QString s = text;
    return s.replace(QStringLiteral("\r\n"), QStringLiteral("^|^"));
}

QString AuthorTextFromSetting(const QString& stored) {
    QString s = stored;
    return s.replace(QStringLiteral("^|^"), QStringLiteral("\r\n"));
}

QString WriteFilterFile(const FilterPanelValues& v) {
    const QChar tab('\t');
    QStringList lines;
    auto line = [&](const QString& key, const QString& value, bool on) {
        QString l = key + tab + value;
        if (!on) l += tab + QStringLiteral("0");
        lines << l;
    };
    line(QStringLiteral("媒体名称"), v.media, v.chkMedia);
    line(QStringLiteral("媒体作者"), v.author, v.chkAuthor);
    line(QStringLiteral("注数范围"), v.stakes, v.chkStakes);
    line(QStringLiteral("冷热指数"), v.degree, v.chkDegree);
    line(QStringLiteral("期望命中"), v.expect, v.chkExpect);
    for (size_t i = 0; i < 6; ++i) line(k310Captions[i].left(2), v.t310[i], v.chk310[i]);
    line(QStringLiteral("单注命中"), v.kai + tab + v.hits, v.chkHits);
    return lines.join(QStringLiteral("\r\n"));
}

int32_t ReadFilterFile(const QString& text, FilterPanelValues& v) {
    int32_t recognised = 0;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (const QString& line : lines) {
        if (line.isEmpty()) continue;
        const QStringList f = line.split(QChar('\t'));
        if (f.size() < 2) continue;
        const QString& key = f[0];
        QString* box = nullptr;
        bool* chk = nullptr;
        if (key == QStringLiteral("媒体名称")) {
            box = &v.media, chk = &v.chkMedia;
        } else if (key == QStringLiteral("媒体作者")) {
            box = &v.author, chk = &v.chkAuthor;
        } else if (key == QStringLiteral("注数范围")) {
            box = &v.stakes, chk = &v.chkStakes;
        } else if (key == QStringLiteral("冷热指数")) {
            box = &v.degree, chk = &v.chkDegree;
        } else if (key == QStringLiteral("期望命中")) {
            box = &v.expect, chk = &v.chkExpect;
        } else if (key == QStringLiteral("单注命中")) {
            v.kai = f[1];
            if (f.size() > 2) v.hits = f[2];
            v.chkHits = f.size() == 3;
            ++recognised;
            continue;
        } else {
            for (size_t i = 0; i < 6; ++i)
                if (key == k310Captions[i].left(2)) box = &v.t310[i], chk = &v.chk310[i];
        }
        if (!box) continue;
        *box = f[1];
        *chk = f.size() == 2;
        ++recognised;
    }
    return recognised;
}

int16_t FilterKey(KeyBox box, int16_t code) {
    bool pass = false;
    switch (box) {
        case KeyBox::Range310:
        case KeyBox::Hits:
            pass = ui::keyPasses(QStringLiteral("0123456789,"), code);
            break;
        case KeyBox::Stakes:
            pass = code < 32 || ui::keyPasses(QStringLiteral("0123456789,"), code);
            break;
        case KeyBox::Real:
            pass = ui::keyPasses(QStringLiteral("0123456789,."), code);
            break;
        case KeyBox::Kai:
            pass = ui::keyPasses(QStringLiteral("013-*?"), code);
            break;
    }
    return pass ? code : int16_t(0);
}

QString FormatKaiText(const QString& text) {
    if (text.size() != 14) return text;
    for (QChar c : text)
        if (!QStringLiteral("130*?").contains(c)) return text;
    QStringList parts;
    for (QChar c : text) parts << QString(c);
    return parts.join(QChar('-'));
}

}  // namespace mediafilter
