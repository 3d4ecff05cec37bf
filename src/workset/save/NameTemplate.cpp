/*
 * Turns an output-path template into a concrete path by running a list of replacement rules over
 * it in order. token() and clockToken() only append rules and return the object, so calls can be
 * chained; apply() does the work and hands each rule's result to the next, so a token inside an
 * inserted value can still be replaced by a later rule. The mode switches hold for the whole
 * apply(), whatever their place in the chain. The three FileName2 functions build their templates
 * anew at each call and differ in comparison, in the fate of unmatched tokens and in the group
 * step.
 */
#include "workset/save/NameTemplate.h"

namespace wssave {

NameTemplate::NameTemplate(Clock clock) : clock_(std::move(clock)) {}

NameTemplate& NameTemplate::token(const QStringList& forms, const QString& value) {
    // The empty third field marks a fixed value; apply() chooses its branch by that field alone.
    rules_.push_back(Rule{forms, value, QString()});
    return *this;
}

NameTemplate& NameTemplate::token(const QStringList& forms, int64_t value) {
    return token(forms, QString::number(value));
}

NameTemplate& NameTemplate::clockToken(const QStringList& forms, const QString& qtFormat) {
    // qtFormat must not be empty: apply() would take the rule for a fixed value and put empty text
    // in place of the token.
    rules_.push_back(Rule{forms, QString(), qtFormat});
    return *this;
}

NameTemplate& NameTemplate::keepUnknownTokens(bool keep) {
    keepUnknown_ = keep;
    return *this;
}

NameTemplate& NameTemplate::exactCase(bool exact) {
    case_ = exact ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return *this;
}

QDateTime NameTemplate::now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }

namespace {

// One pass over the text: at each position the first spelling that fits is replaced.
QString replaceForms(const QString& text, const QStringList& forms, const QString& value,
                     Qt::CaseSensitivity cs) {
    // The copy starts only at the first hit, which takes over everything before it at once; text
    // without a hit is returned as it came.
    QString out;
    bool any = false;
    const QStringView view(text);
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        bool hit = false;
        for (const QString& f : forms) {
            if (!f.isEmpty() && view.sliced(i).startsWith(f, cs)) {
                if (!any) {
                    out.reserve(n + value.size());
                    out.append(view.first(i));
                    any = true;
                }
                out.append(value);
                // Steps over the spelling in the source text, so the inserted value is not
                // searched again in this pass. With 7 for "<组号>", "a<组号>b" hits at index 1, i
                // moves to 5 and "b" follows, giving "a7b".
                i += f.size();
                hit = true;
                break;
            }
        }
        if (!hit) {
            if (any) out.append(text.at(i));
            ++i;
        }
    }
    return any ? out : text;
}

}  // namespace

QString NameTemplate::stripTokens(const QString& text) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text.at(i) == u'<') {
            // A "<" with no ">" before the line ends is ordinary text and is copied. An inner "<"
            // does not restart the search, so "x<<a>y" becomes "xy".
            qsizetype j = i + 1;
            while (j < n && text.at(j) != u'>' && text.at(j) != u'\n' && text.at(j) != u'\r') ++j;
            if (j < n && text.at(j) == u'>') {
                i = j + 1;
                continue;
            }
        }
        out.append(text.at(i));
        ++i;
    }
    return out;
}

QString NameTemplate::apply(const QString& tmpl) const {
    QString s = tmpl;
    for (const Rule& r : rules_) {
        // A clock step reads the clock only when one of its spellings is there.
        if (!r.clockFormat.isEmpty()) {
            bool present = false;
            for (const QString& f : r.forms) present = present || s.contains(f, case_);
            // One reading serves every occurrence of this rule's token; another clock rule takes
            // its own reading.
            if (present) s = replaceForms(s, r.forms, now().toString(r.clockFormat), case_);
        } else {
            s = replaceForms(s, r.forms, r.value, case_);
        }
    }
    // Stripping works on the finished text, so a bracketed stretch that came in with a value goes
    // too.
    return keepUnknown_ ? s : stripTokens(s);
}

QString FileName2ConvertReg(const QString& szFileName, int32_t lIssue, int32_t lIndex, int32_t lStep,
                            int32_t lStart, int32_t lCount, const QString& szExt, const Clock& clock) {
    const QString count = QString::number(lCount);
    // The round-bracket spellings keep their brackets around the number: for 12 media "(条数)"
    // becomes "(12)" and "<条数>" becomes "12".
    NameTemplate t(clock);
    t.token({QStringLiteral("<期号>")}, lIssue)
        .token({QStringLiteral("<组号>"), QStringLiteral("<序号>")}, lIndex)
        .token({QStringLiteral("<步进>"), QStringLiteral("<步进长度>")}, lStep)
        .token({QStringLiteral("<起始>"), QStringLiteral("<起始位置>")}, lStart)
        .token({QStringLiteral("<扩展名>"), QStringLiteral("<后缀>")}, szExt)
        .clockToken({QStringLiteral("<日期>")}, QStringLiteral("yyyyMMdd"))
        .clockToken({QStringLiteral("<时间>")}, QStringLiteral("HHmmss"))
        .clockToken({QStringLiteral("<日期时间>")}, QStringLiteral("yyyyMMddHHmmss"))
        .token({QStringLiteral("(媒体条数)")}, QStringLiteral("(") + count + QStringLiteral(")"))
        .token({QStringLiteral("<媒体条数>")}, count)
        .token({QStringLiteral("(条数)")}, QStringLiteral("(") + count + QStringLiteral(")"))
        .token({QStringLiteral("<条数>")}, count);
    return t.apply(szFileName);
}

QString FileName2Convert(const QString& szFileName, const QString& szBase, int32_t lIssue,
                         const QString& szStakeCount, int32_t lMediaCount, const QString& szGroup,
                         const Clock& clock) {
    const QString count = QString::number(lMediaCount);
    NameTemplate t(clock);
    t.keepUnknownTokens().exactCase();
    // The remainder for "<期>" drops leading zeros: issue 2024105 gives 24105, but 2008001 gives
    // 8001.
    t.token({QStringLiteral("<基于>")}, szBase)
        .token({QStringLiteral("<依据>")}, szBase)
        .token({QStringLiteral("<期号>")}, lIssue)
        .token({QStringLiteral("<期>")}, lIssue % 100000)
        .token({QStringLiteral("<注数>")}, szStakeCount)
        .token({QStringLiteral("<媒体注数>")}, szStakeCount)
        .token({QStringLiteral("<条数>")}, count)
        .token({QStringLiteral("<媒体条数>")}, count)
        .token({QStringLiteral("<组号>")}, szGroup)
        .clockToken({QStringLiteral("<日期>")}, QStringLiteral("yyyyMMdd"))
        .clockToken({QStringLiteral("<时间>")}, QStringLiteral("HHmmss"))
        .clockToken({QStringLiteral("<日期时间>")}, QStringLiteral("yyyyMMddHHmmss"))
        .token({QStringLiteral("(条数)")}, QStringLiteral("(") + count + QStringLiteral(")"));
    return t.apply(szFileName);
}

QString FileName2ConvertIntBat9(const QString& szFileName, const QString& szBase, int32_t lIssue,
                                const QString& szStakeCount, int32_t lMediaCount, const QString& szGroup,
                                const Clock& clock) {
    const QString count = QString::number(lMediaCount);
    const QString stake = szStakeCount.isEmpty() ? QStringLiteral("任务表") : szStakeCount;
    NameTemplate head(clock);
    // Unknown tokens must survive this first half, otherwise "<组号>" and the clock tokens would be
    // stripped before their own steps see them.
    head.keepUnknownTokens().exactCase();
    head.token({QStringLiteral("<基于>")}, szBase)
        .token({QStringLiteral("<依据>")}, szBase)
        .token({QStringLiteral("<期号>")}, lIssue)
        .token({QStringLiteral("<期>")}, lIssue % 100000)
        .token({QStringLiteral("<注数>")}, stake)
        .token({QStringLiteral("<媒体注数>")}, stake)
        .token({QStringLiteral("<条数>")}, count)
        .token({QStringLiteral("<媒体条数>")}, count);
    QString path = head.apply(szFileName);
    // The forms with a separator go first; removing the bare token first would leave its "_" or
    // "-" behind. With no group, "a_<组号>.txt" becomes "a.txt".
    if (szGroup.isEmpty()) {
        path.remove(QStringLiteral("_<组号>"));
        path.remove(QStringLiteral("-<组号>"));
        path.remove(QStringLiteral("<组号>"));
    } else {
        path.replace(QStringLiteral("<组号>"), szGroup);
    }
    // These steps form a second template because the group step has to run between the two; a
    // clock token inside the group text is therefore still replaced.
    NameTemplate tail(clock);
    tail.keepUnknownTokens().exactCase();
    tail.clockToken({QStringLiteral("<日期>")}, QStringLiteral("yyyyMMdd"))
        .clockToken({QStringLiteral("<时间>")}, QStringLiteral("HHmmss"))
        .clockToken({QStringLiteral("<日期时间>")}, QStringLiteral("yyyyMMddHHmmss"))
        .token({QStringLiteral("(条数)")}, QStringLiteral("(") + count + QStringLiteral(")"));
    return tail.apply(path);
}

}  // namespace wssave
