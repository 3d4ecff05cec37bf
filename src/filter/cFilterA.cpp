// The condition language: parsing one condition line into a cFilterA.
//
// clang-format off
// Line forms (tags in square brackets or braces, mixed freely; names compared exactly):
//
// | form               | example                        | type   | range (RangeStr) | Style | MapX / MatchType |
// |--------------------|--------------------------------|--------|------------------|-------|------------------|
// | empty line         |                                | kept   | kept             | 0     | kept             |
// | name pattern       | [名称]=^周 ([类别], [媒体类别])  | 1      | the pattern      | 1 / 2 | false / 1        |
// | author pattern     | [作者]=王 ([媒体], [媒体作者])   | 2      | the pattern      | 1 / 2 | false / 1        |
// | multiple + range   | 3-3-...-3,2,5 (1-2 digit bounds) | 90     | "2,5"            | 1     | true / 1         |
// | multiple alone     | 3-31-*-...-?                   | 90     | none             | 1     | true / 1         |
// | bracketed multiple | [映射][3-3-...-3]=12,14         | 90     | as written       | 1 / 2 | from the tags    |
// | named quantity     | {滤除}[胜][1-9]=3,5             | 3..23  | as written       | 1 / 2 | from the tags    |
// | bracketed script   | [Amount*2]=10,20               | 101    | as written       | 1 / 2 | from the tags    |
// | free script        | Amount < 500 And t3() > 2      | 100    | optional         | 1 / 2 | from the tags    |
// | nothing recognised | [foo]=1,2                      | 0      | as written       | 1 / 2 | from the tags    |
// | only tags / range  | [保留]=1,2                     | 0      | as written       | 0     | reset            |
// clang-format on
//
// Tags: [保留] keep (default), [滤除] remove; [映射], [赔率顺序] or [X] take match positions in
// the odds order; [精确] MatchType 0, [反向] 2, [相似] 3 (the last of these present wins in
// that order). The range is "=min,max" (ASCII or full-width comma, optional minus, optional
// decimals), read only when it occurs exactly once; a match list is "[1-9]" or "[1,3,5]",
// used only when exactly one occurs. A script is tested once on the script engine; only a
// value of type Integer, Long, Single, Double, String, Boolean or Byte makes it a condition.
#include "filter/cFilterA.h"

#include <cmath>

#include "filter/FilterEval.h"
#include "filter/ValueSets.h"
#include "platform/regexp/VbRegExp.h"
#include "platform/vb/VbError.h"

namespace filter {

namespace {

const QString kRemoveTag = QStringLiteral("(?:\\[|\\{)滤除(?:\\]|\\})");
const QString kKeepTag = QStringLiteral("(?:\\[|\\{)保留(?:\\]|\\})");
const QString kNamePattern = QStringLiteral("(\\[(?:类别|名称|媒体类别)\\])=(.+?)$");
const QString kAuthorPattern = QStringLiteral("(\\[(?:作者|媒体|媒体作者)\\])=(.+?)$");
const QString kMultipleRange =
    QStringLiteral("^([310\\*\\?]{1,3}(?:-[310\\*\\?]{1,3}){13}),(\\d{1,2}),(\\d{1,2})$");
const QString kMultipleAlone = QStringLiteral("^([310\\*\\?]{1,3}(?:-[310\\*\\?]{1,3}){13})$");
const QString kRange = QStringLiteral("=(\\-?\\d+(?:\\.\\d+)?)(?:,|，)(\\-?\\d+(?:\\.\\d+)?)");
const QString kMapTag = QStringLiteral("(?:\\[|\\{)映射|赔率顺序|X(?:\\]|\\})");
const QString kExactTag = QStringLiteral("(?:\\[|\\{)精确(?:\\]|\\})");
const QString kReverseTag = QStringLiteral("(?:\\[|\\{)反向(?:\\]|\\})");
const QString kSimilarTag = QStringLiteral("(?:\\[|\\{)相似(?:\\]|\\})");
const QString kBracketMultiple = QStringLiteral("(?:\\[)([310\\*\\?]{1,3}(?:-[310\\*\\?]{1,3}){13})(?:\\])");
const QString kConditionName = QStringLiteral(
    "\\[(注数|媒体注数|赔率冷热|冷热|冷热指数|投票冷热|赔率期望|期望|期望和|期望命中|投票期望|"
    "赔率期望积|期望积|投票期望积|胜|平|负|胜平|胜负|平负|胜平负|首|次|末|首次|首末|次末|首次末|"
    "#|\\*|\\?)\\]");
const QString kMatchList = QStringLiteral("\\[([\\d\\-,]+?)\\]");
const QString kBracketed = QStringLiteral("\\[(.+?)\\]");

regexp::VbRegExp& re(const QString& pattern) {
    regexp::VbRegExp& r = regexp::SharedRegExp();
    r.setPattern(pattern);
    return r;
}

bool test(const QString& pattern, const QString& text) { return re(pattern).Test(text); }
regexp::VbMatches execute(const QString& pattern, const QString& text) { return re(pattern).Execute(text); }

// CSng of a number text: error 6 beyond the Single range.
float toSingle(const QString& text) {
    bool ok = false;
    const float v = text.toFloat(&ok);
    if (!ok || !std::isfinite(v)) vb::raise(6);
    return v;
}

std::vector<int32_t> allMatches() {
    std::vector<int32_t> v(model::kMatches);
    for (int i = 0; i < model::kMatches; ++i) v[static_cast<size_t>(i)] = i;
    return v;
}

}  // namespace

int32_t cFilterA::GetFilterType(const QString& name) {
    static const QHash<QString, int32_t> table = {
        {QStringLiteral("注数"), 3},     {QStringLiteral("媒体注数"), 3},   {QStringLiteral("赔率冷热"), 4},
        {QStringLiteral("冷热"), 4},     {QStringLiteral("冷热指数"), 4},   {QStringLiteral("投票冷热"), 5},
        {QStringLiteral("赔率期望"), 6}, {QStringLiteral("期望"), 6},       {QStringLiteral("期望和"), 6},
        {QStringLiteral("期望命中"), 6}, {QStringLiteral("投票期望"), 7},   {QStringLiteral("赔率期望积"), 8},
        {QStringLiteral("期望积"), 8},   {QStringLiteral("投票期望积"), 9}, {QStringLiteral("胜"), 10},
        {QStringLiteral("平"), 11},      {QStringLiteral("负"), 12},        {QStringLiteral("胜平"), 13},
        {QStringLiteral("胜负"), 14},    {QStringLiteral("平负"), 15},      {QStringLiteral("胜平负"), 16},
        {QStringLiteral("首次末"), 16},  {QStringLiteral("#"), 17},         {QStringLiteral("*"), 17},
        {QStringLiteral("?"), 17},       {QStringLiteral("首"), 18},        {QStringLiteral("次"), 19},
        {QStringLiteral("末"), 20},      {QStringLiteral("首次"), 21},      {QStringLiteral("首末"), 22},
        {QStringLiteral("次末"), 23},
    };
    return table.value(name, 0);
}

int32_t cFilterA::TestExpression(const QString& text) {
    try {
        const script::Value v = detail::EvalScript(text);
        switch (v.type()) {
            case script::vtInteger:
            case script::vtLong:
            case script::vtSingle:
            case script::vtDouble:
            case script::vtString:
            case script::vtBoolean:
            case script::vtByte:
                return v.type();
            default:
                return 0;
        }
    } catch (...) {
        return 0;
    }
}

bool cFilterA::Eval(const std::vector<int32_t>&, int32_t, int32_t, float) const { return filterType_ != 0; }

QString cFilterA::StyleStr() const {
    if (style_ == 1) return QStringLiteral("保留");
    if (style_ == 2) return QStringLiteral("滤除");
    return QString();
}

void cFilterA::setSource(const QString& szSource) {
    source_ = szSource;
    if (szSource.isEmpty()) {
        style_ = 0;
        return;
    }
    try {
        parse(szSource);
    } catch (...) {
        style_ = 0;
    }
}

void cFilterA::parse(const QString& line) {
    // Reset.
    style_ = 1;
    filterType_ = FilterNone;
    mapX_ = false;
    matchType_ = 1;
    min_ = -1e9f;
    max_ = 1e9f;
    mainStr_.clear();
    rangeStr_.clear();

    // Keep or remove.
    if (test(kRemoveTag, line)) style_ = 2;

    // Name and author patterns: everything after the "=" that follows the tag.
    for (const auto& [pattern, type] :
         {std::pair{&kNamePattern, FilterName}, {&kAuthorPattern, FilterAuthor}}) {
        const regexp::VbMatches m = execute(*pattern, line);
        if (m.Count() > 0) {
            mainStr_ = m[0].SubMatches.value(0);
            rangeStr_ = m[0].SubMatches.value(1);
            filterType_ = type;
            return;
        }
    }

    // A multiple as the whole line, with or without its two bounds; its groups speak of
    // choices in the odds order.
    {
        const regexp::VbMatches m = execute(kMultipleRange, line);
        if (m.Count() > 0) {
            comboStr_ = mainStr_ = m[0].SubMatches.value(0);
            combo_ = ComboMasks(comboStr_);
            min_ = toSingle(m[0].SubMatches.value(1));
            max_ = toSingle(m[0].SubMatches.value(2));
            rangeStr_ =
                QString::number(static_cast<int>(min_)) + u',' + QString::number(static_cast<int>(max_));
            filterType_ = FilterMultiple;
            mapX_ = true;
            return;
        }
    }
    {
        const regexp::VbMatches m = execute(kMultipleAlone, line);
        if (m.Count() > 0) {
            comboStr_ = mainStr_ = m[0].SubMatches.value(0);
            combo_ = ComboMasks(comboStr_);
            filterType_ = FilterMultiple;
            mapX_ = true;
            return;
        }
    }

    // The range, read only when written exactly once.
    QString main = line;
    {
        const regexp::VbMatches m = execute(kRange, line);
        if (m.Count() == 1) {
            const QString lo = m[0].SubMatches.value(0), hi = m[0].SubMatches.value(1);
            min_ = toSingle(lo);
            max_ = toSingle(hi);
            rangeStr_ = lo + u',' + hi;
            main = line.left(m[0].FirstIndex);
        }
    }

    // The main part without the keep and remove tags and one trailing "=".
    main = re(kRemoveTag).Replace(main, QString());
    main = re(kKeepTag).Replace(main, QString());
    if (main.isEmpty()) {
        mainStr_.clear();
        style_ = 0;
        return;
    }
    if (main.endsWith(u'=')) main.chop(1);
    mainStr_ = main;

    mapX_ = test(kMapTag, mainStr_);
    if (test(kExactTag, mainStr_)) matchType_ = 0;
    if (test(kReverseTag, mainStr_)) matchType_ = 2;
    if (test(kSimilarTag, mainStr_)) matchType_ = 3;

    // A bracketed multiple anywhere in the line.
    {
        const regexp::VbMatches m = execute(kBracketMultiple, line);
        if (m.Count() > 0) {
            comboStr_ = m[0].SubMatches.value(0);
            combo_ = ComboMasks(comboStr_);
            filterType_ = FilterMultiple;
            return;
        }
    }

    // A named quantity, over the one match list of the line or over all 14 matches.
    {
        const regexp::VbMatches m = execute(kConditionName, mainStr_);
        filterType_ = m.Count() > 0 ? GetFilterType(m[0].SubMatches.value(0)) : FilterNone;
    }
    if (filterType_ != FilterNone) {
        const regexp::VbMatches m = execute(kMatchList, mainStr_);
        if (m.Count() == 1) {
            gamesStr_ = m[0].SubMatches.value(0);
            games_ = MatchNumbersToIndices(Str2Set(gamesStr_));
            if (games_.empty()) games_ = allMatches();
        } else {
            games_ = allMatches();
            gamesStr_.clear();
        }
        return;
    }

    // A script expression: the one bracketed text, else the whole main part.
    {
        const regexp::VbMatches m = execute(kBracketed, mainStr_);
        if (m.Count() == 1) {
            express_ = m[0].SubMatches.value(0);
            variation_ = TestExpression(express_);
            if (variation_ != 0) {
                filterType_ = FilterScriptBracket;
                return;
            }
        }
    }
    express_ = mainStr_;
    variation_ = TestExpression(mainStr_);
    if (variation_ != 0) filterType_ = FilterScript;
}

}  // namespace filter
