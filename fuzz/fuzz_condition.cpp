// The condition language and the value sets: condition lines parsed and evaluated on a media,
// the typed number lists, the range boxes, the condition-list directives and the condition
// and filter files.
#include <QStringList>
#include <algorithm>
#include <set>

#include "FuzzSupport.h"
#include "filter/FilterFile.h"
#include "filter/FilterList.h"
#include "filter/ValueSets.h"
#include "filter/cFilterA.h"
#include "filter/cFilterList.h"
#include "formats/MediaLoaders.h"
#include "model/cQuarnelby.h"
#include "platform/vb/VbError.h"
#include "script/cMediaScript.h"
#include "tools/filter/FilterAEngine.h"
#include "util/RangeTexts.h"

namespace {

// A set drops repeats, so equal sizes mean that every number occurs once. The order is not tested.
void checkDistinct(const std::vector<int32_t>& v, const char* what) {
    std::set<int32_t> seen(v.begin(), v.end());
    fuzzing::check(seen.size() == v.size(), what);
}

// Sends one line through each value reader, whatever syntax it was written for. A reader may
// reject the line, but what it returns must keep its ranges, order and uniqueness.
void valueSets(const QString& t) {
    const std::vector<int32_t> a = filter::Str2Set(t);
    checkDistinct(a, "Str2Set repeats a number");
    const std::vector<int32_t> b = filter::Str2SetB(t);
    checkDistinct(b, "Str2SetB repeats an issue");
    for (int32_t i : b)
        fuzzing::check(i >= 2004028 && i <= 2099999, "Str2SetB issue outside 2004028..2099999");
    const std::vector<int32_t> m = filter::ParseMatchNumbers(t);
    fuzzing::check(std::is_sorted(m.begin(), m.end()), "ParseMatchNumbers not sorted");
    checkDistinct(m, "ParseMatchNumbers repeats a match");
    for (int32_t i : m) fuzzing::check(i >= 0 && i <= 13, "match index outside 0..13");
    // The input here is the unrestricted number list from Str2Set, so numbers that name no match
    // must not come out as an index.
    for (int32_t i : filter::MatchNumbersToIndices(a))
        fuzzing::check(i >= 0 && i <= 13, "MatchNumbersToIndices outside 0..13");
    const std::vector<uint8_t> masks = filter::ComboMasks(t);
    // Either the text is refused as a whole, giving an empty list, or there is one mask for each
    // of the 14 matches.
    fuzzing::check(masks.empty() || masks.size() == 14, "ComboMasks without 14 groups");
    for (uint8_t k : masks) fuzzing::check(k <= 7, "ComboMasks mask outside 0..7");
    const filter::BetCountSet bc = filter::ParseBetCountSet(t);
    // Keys and Items are parallel, one row per key, and Exists() must agree with Keys.
    fuzzing::check(bc.Keys.size() == bc.Items.size(), "bet-count set keys and rows differ in number");
    checkDistinct(bc.Keys, "bet-count set repeats a count");
    for (int32_t k : bc.Keys) fuzzing::check(bc.Exists(k), "bet-count set misses its own key");

    // The condition file's range readers raise error 6 for a number beyond their type.
    int32_t lo = -5, hi = -5;
    try {
        // The bounds are compared only after a true return; on false they mean nothing here.
        if (util::GetIntRange(t, lo, hi)) fuzzing::check(lo <= hi, "GetIntRange min > max");
    } catch (const vb::Error& e) {
        fuzzing::check(e.number == 6, "GetIntRange raised another error than overflow");
    }
    float flo = -5, fhi = -5;
    try {
        if (util::ParseSingleRange(t, flo, fhi)) fuzzing::check(flo <= fhi, "ParseSingleRange min > max");
    } catch (const vb::Error& e) {
        fuzzing::check(e.number == 6, "ParseSingleRange raised another error than overflow");
    }
    // Unlike the two readers above, this call has no try block: an exception from it would leave
    // the target and end the run as a finding.
    if (formats::ParseRange(t, lo, hi)) fuzzing::check(lo <= hi, "ParseRange min > max");
    QString sortExpr;
    int32_t direct = 0, from = 0, sz = 0;
    try {
        (void)filter::ParseFilterDirective(t, sortExpr, direct, from, sz);
    } catch (const vb::Error& e) {
        fuzzing::check(e.number == 6, "a directive raised another error than overflow");
    }
}

}  // namespace

// Tests the same bytes twice: first as decoded text, line by line, then as a file given to three
// loaders. State set up by the first call is kept for later inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::init();
    // Built on the first call only, after init(), and shared by all inputs. Its 14 groups hold 20
    // picks, and the product of the picks is 48.
    static model::cQuarnelby media = [] {
        model::cQuarnelby m;
        m.Init(QStringLiteral("体育报"), QStringLiteral("老刘"),
               QStringLiteral("3-31-310-3-31-3-10-3-0-3-3-30-0-1"));
        mediascript::ScriptEngine().bind(m);
        mediascript::ScriptEngine().host().setTimeout(500);  // the step budget of condition scripts
        return m;
    }();
    const QByteArray in = fuzzing::bytes(data, size);
    const QString text = fuzzing::text(in);
    const QStringList lines = text.split(QLatin1Char('\n'));
    // split() keeps empty parts, so even an empty input yields one empty line and the loop runs at
    // least once.
    for (const QString& line : lines) {
        filter::cFilterA c;
        c.setSource(line);
        fuzzing::check(c.Style() >= 0 && c.Style() <= 2, "condition style outside 0..2");
        (void)c.StyleStr();
        (void)filter::cFilterA::TestExpression(line);
        for (int32_t g : c.Games()) fuzzing::check(g >= 0 && g <= 13, "condition match outside 0..13");
        // Style 0 marks a line that is no usable condition, so there is nothing to evaluate.
        if (c.Style() == 0) continue;
        script::Value v;
        // A vb::Error is an accepted outcome of evaluating arbitrary text; any other exception
        // escapes and counts as a finding.
        try {
            (void)c.Filter(media, v);
        } catch (const vb::Error&) {
        }
    }
    // Limits the work per input: with 65 lines or more no line goes through the value readers,
    // though all have passed the condition loop above.
    if (lines.size() <= 64)
        for (const QString& line : lines) valueSets(line);

    // The raw bytes are written, not the decoded text, so the loaders do their own decoding. Each
    // input overwrites the same file.
    const QString path = fuzzing::writeFile(fuzzing::file(QStringLiteral("Filter/fuzz-condition.txt")), in);
    const filter::cFilterList list = filter::LoadFilterList(path);
    fuzzing::check(list.Count() >= 0 && list.Count() <= list.Capacity(),
                   "condition list count beyond capacity");
    try {
        (void)list.Filter(media);
    } catch (const vb::Error&) {
    }
    // The condition window's reader of the same file never raises.
    filterwin::LoadedFile loaded;
    (void)filterwin::ReadConditionFile(path, loaded);
    // The pointer is tested before Style() is called on it. Lines of style 0 must have been left
    // out by the reader.
    for (const auto& [c, checked] : loaded.conditions)
        fuzzing::check(c && c->Style() != 0, "the condition window read an unusable line");
    // The same file is now read as a filter file, a format it was not necessarily written in;
    // loading and testing it must still end normally.
    const filter::cFilter f = filter::LoadFilterFile(path);
    (void)f.FilterOK();
    QString why;
    (void)f.BadPattern(&why);
    try {
        (void)f.Eval(media);
    } catch (const vb::Error&) {
    }
    // libFuzzer expects 0 for an input that was processed normally; findings are reported by
    // aborting, not by this value.
    return 0;
}
