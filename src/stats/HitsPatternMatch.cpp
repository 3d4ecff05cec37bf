// The media match against a pattern.
#include "stats/HitsPatternMatch.h"

#include "util/TextHelpers.h"

namespace stats {

std::optional<model::cQuarnelby> MatchPattern;
int32_t MatchPatternType = 0;
bool MatchPatternCtn = false;

namespace hitspattern_detail {

void stepPattern(const RunProgress& run, int32_t position) {
    if (run.progress) run.progress(position);
    // Positions are 1-based, so the remainder 1 gives turns at media 1, 33, 65 and so on: the
    // first media already lets the message loop run, and short runs still yield once.
    if (run.yield && position % 32 == 1) run.yield();
}

}  // namespace hitspattern_detail

// The optional is tested first, so Amount() is not asked of a pattern that does not exist yet; the
// -1 left by a cancel then fails the second test.
bool HasUsablePattern() { return MatchPattern && MatchPattern->Amount() >= 0; }

QString PatternPresetText(int button) {
    static const char* const groups[7] = {"3", "1", "0", "31", "30", "10", "310"};
    if (button < 0 || button > 6) return QString();
    QStringList items;
    // Fourteen equal groups joined by thirteen dashes: button 3 gives "31-31-...-31", one group
    // per match.
    for (int i = 0; i < 14; ++i) items << QString::fromLatin1(groups[button]);
    return items.join(QLatin1Char('-'));
}

QString PatternModeName(int32_t type) {
    static const char16_t* const names[4] = {u"精确匹配", u"模糊匹配", u"反向匹配", u"相似匹配"};
    if (type < 0 || type > 3) return QString();
    return QString::fromUtf16(names[type]);
}

bool PatternKeyAccepted(QChar c) {
    // Editing keys such as backspace (8) arrive as control characters; refusing them would leave
    // the box unable to correct its text.
    if (c.unicode() < 32) return true;
    return QStringLiteral("310-*?#").contains(c);
}

model::cQuarnelby PatternOfText(const QString& text) {
    model::cQuarnelby p;
    p.Init(QStringLiteral("媒体"), QStringLiteral("匹配"), text);
    return p;
}

QString PatternCountText(const model::cQuarnelby& pattern) {
    if (pattern.Amount() < 0) return QString();
    return QString::number(pattern.Amount()) + QStringLiteral("注");
}

std::vector<int32_t> PatternMatchResults(const MediaRefs& media, const std::vector<uint8_t>& items,
                                         int32_t type, bool ctn, const RunProgress& run) {
    std::vector<int32_t> results(media.size(), -1);
    for (size_t i = 0; i < media.size(); ++i) {
        // Entry i belongs to media i, so the results stay aligned with the working set even where
        // a media gives a negative value.
        results[i] = media[i]->MediaMatch(items, type, ctn);
        hitspattern_detail::stepPattern(run, int32_t(i + 1));
    }
    return results;
}

QString PatternExportText(const MediaRefs& media, const model::cQuarnelby& pattern, int32_t type, bool ctn,
                          const RunProgress& run) {
    const QString crlf = QStringLiteral("\r\n");
    const QChar tab(u'\t');
    QString s = QStringLiteral("匹配复式：") + pattern.Combo() + crlf;
    s += QStringLiteral("匹配模式：") + PatternModeName(type) + QStringLiteral("，") +
         (ctn ? QStringLiteral("连续") : QStringLiteral("累加")) + crlf;
    s += crlf;
    // The masks are fetched once before the loop, so all rows are compared with the same pattern.
    const std::vector<uint8_t> items = pattern.Items();
    for (size_t i = 0; i < media.size(); ++i) {
        const model::cQuarnelby& m = *media[i];
        const int32_t r = m.MediaMatch(items, type, ctn);
        // A media with a negative result gets no row but is still stepped below, so the progress
        // reaches media.size() whatever is left out. MediaMatchList is not given ctn: the list of
        // agreeing matches does not depend on the counting mode, while r does.
        if (r >= 0)
            s += util::PadLeftB(m.Name(), 23) + tab + util::PadLeftB(m.Author(), 31) + tab +
                 util::PadLeftB(m.Combo(), 55) + tab + QString::number(r) + tab +
                 m.MediaMatchList(items, type) + crlf;
        hitspattern_detail::stepPattern(run, int32_t(i + 1));
    }
    return s;
}

}  // namespace stats
