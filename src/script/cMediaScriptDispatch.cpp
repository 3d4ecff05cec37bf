// The member table of the script object: names, argument counts, conversions of the script's
// values to the members' parameter types and of their results back.
#include "model/IssueRecord.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbNumeric.h"
#include "script/MediaDispatch.h"
#include "script/ScriptArgs.h"
#include "script/cMediaScript.h"
#include "script/cMediaScriptStats.h"

namespace mediascript {

namespace {

using script::CallArgs;
using script::Dispatchable;
using script::Value;

// Casts the object handed over by the dispatcher back to the class whose table holds these
// entries. The table functions capture nothing, so an entry that works on the object reaches it
// through this call; the entries for static helpers and number lists leave it out.
cMediaScript& S(Dispatchable& d) { return script::self<cMediaScript>(d); }

// Media = record: the media record of the pretreatment object directly, any other object
// through its Name, Author and Items.
void bindObject(cMediaScript& s, const Value& v) {
    Dispatchable* obj = v.toObject();
    // The concrete types are tried first because they can be read directly. Only an object that is
    // neither of the two is asked for its members by name.
    if (auto* md = dynamic_cast<MediaDispatch*>(obj)) {
        s.setMedia(md->media());
        return;
    }
    if (auto* other = dynamic_cast<cMediaScript*>(obj)) {
        // The values go through a temporary record so that setMedia stays the one place that
        // copies and recounts. The temporary is filled completely before the target changes.
        model::cQuarnelby q;
        q.setName(other->Name());
        q.setAuthor(other->Author());
        // Masks are passed on only from a source that holds all 14. From any other source the
        // record carries just the name and author that were set above.
        if (other->holds14()) q.setItems(other->Items());
        s.setMedia(q);
        return;
    }
    // Each member is fetched and stored in turn, so a failure part way keeps what was already
    // stored. If reading Author fails, the new Name stays in place.
    s.setName(script::invokeByName(*obj, QStringLiteral("Name")).toString());
    s.setAuthor(script::invokeByName(*obj, QStringLiteral("Author")).toString());
    // Items comes last because setItems ends with the recount. A mask of 8, for example, fails
    // there with error 9, after Name and Author have already changed.
    s.setItems(bytesFrom0(script::invokeByName(*obj, QStringLiteral("Items"))));
}

Value singles(const std::vector<float>& v) {
    // An empty list is returned as the marker for an empty Single array, not as an array built
    // from no elements. SortUp and SortDown both return their lists through here.
    return v.empty() ? script::makeEmptyMarker(script::vtSingle) : script::makeSingleArray(v);
}

template <int Which>
Value money(Dispatchable& s, CallArgs&) {
    // Which is fixed at compile time, so one body serves Money, Money1, Money2 and Money3 as 0 to
    // 3. Arguments are accepted by the table but not read, and error 9 passes on to the script.
    return sng(S(s).Money(Which));
}

// The pattern-test arguments: none, a pattern (tested on the picks as text), or a text and a
// pattern. A conversion error is raised to the caller, which traps it.
template <bool Count>
Value patternTest(Dispatchable& s, CallArgs& a) {
    // A call without arguments is true for both Match and MatchCount. It returns before the try
    // block, so the error result of MatchCount, which is false, does not apply here.
    if (a.size() == 0) return boolean(true);
    const cMediaScript& o = S(s);
    try {
        // A single argument is the pattern, and the null text tells the member to test the picks
        // as text. With two arguments the text comes first and the pattern second; further ones
        // are not read.
        if (a.size() == 1) {
            const QString pattern = a[0].toString();
            return boolean(Count ? o.MatchCount(nullptr, pattern) : o.Match(nullptr, pattern));
        }
        const QString text = a[0].toString();
        const QString pattern = a[1].toString();
        return boolean(Count ? o.MatchCount(&text, pattern) : o.Match(&text, pattern));
    } catch (const vb::Error&) {
        // The error result depends on the member: Match gives true and MatchCount gives false.
        // These are the same results the two members give for errors of their own, so a script
        // sees one rule wherever the failure happens.
        return boolean(!Count);
    }
}

// Lets hitsOf decide whether the second argument is usable as a match type before converting it. A
// string qualifies when it parses as a number, so "2" does and "abc" does not.
bool isNumericValue(const Value& v) {
    if (v.isString()) return vb::parseNumber(v.rawString()).has_value();
    return v.isNumberLike();
}

Value hitsOf(Dispatchable& s, CallArgs& a) {
    const cMediaScript& o = S(s);
    // Answers 0 before any argument is read. Without 14 masks there is nothing to compare, and
    // without arguments there is no result text.
    if (!o.holds14() || a.size() == 0) return lng(0);
    try {
        int32_t type = 1;
        // A missing or non-numeric second argument leaves the match type at 1 and raises nothing.
        // A numeric one that does not fit a Long makes toLong fail, and the handler below turns
        // that into 0.
        if (a.has(1) && isNumericValue(a[1])) type = a[1].toLong();
        return lng(o.hits(a[0].toString(), type));
    } catch (const vb::Error&) {
        return lng(0);
    }
}

// The counter is a template argument, so each script name gets its own plain function for the
// table. The name in the table and the MatchCounter value beside it must stay paired, because
// nothing else links them.
template <MatchCounter C>
Value counter(Dispatchable& s, CallArgs& a) {
    // An empty object answers before its arguments are read.
    if (S(s).isEmpty()) return lng(0);
    // No arguments choose all 14 matches, while t3("1-7") looks at matches 1 to 7 only. Errors are
    // not trapped here: a numeric piece beyond a Long reaches the script as error 6, and a mask
    // list that is too short as error 9.
    return lng(S(s).count(C, matchSetOfArgs(a)));
}

// Expect, MathExp and Degree over a match set: 0 for an empty object, whatever the arguments.
template <float (*Measure)(const cMediaScript&, CallArgs&)>
Value measure(Dispatchable& s, CallArgs& a) {
    const cMediaScript& o = S(s);
    // The conditional calls Measure only for an object with masks. Arguments that would raise an
    // error therefore go unread on an empty object.
    return sng(o.isEmpty() ? 0.0f : Measure(o, a));
}
float expectOf(const cMediaScript& o, CallArgs& a) { return o.Expect(matchSetOfArgs(a)); }
float mathExpOf(const cMediaScript& o, CallArgs& a) { return o.MathExp(matchSetOfArgs(a)); }
// The flag is needed because the match set alone cannot tell Degree() from Degree("1-14"): both
// choose all 14 matches, but only the first has no arguments.
float degreeOf(const cMediaScript& o, CallArgs& a) { return o.Degree(matchSetOfArgs(a), a.size() == 0); }

// The two ends of a (0 To 1) array, or false when the array has other bounds.
bool rangeArg(const Value& v, std::vector<float>& range) {
    // A value that is no array is a type mismatch and raises error 13. An array of the wrong shape
    // is milder: it returns false, and GetOffset then answers False.
    if (!v.isArray()) vb::raise(13);
    const script::ArrayData& a = *v.rawArray();
    if (a.dims != 1 || a.lower[0] != 0 || a.count[0] != 2) return false;
    // Both ends are converted before range is assigned, so a failing element leaves the caller's
    // vector as it was. The values are narrowed to Single precision here.
    range = {static_cast<float>(a.data[0].toDouble()), static_cast<float>(a.data[1].toDouble())};
    return true;
}

Value distribute(Dispatchable& s, CallArgs& a) {
    const cMediaScript& o = S(s);
    // An empty object has Amount -1, so the count is replaced by 0 unless 14 masks are held. The
    // lambda refers to the local o and must not be kept beyond this call.
    return lng(addIntoShares(a[0], o.holds14() ? o.Amount() : 0,
                             [&o](model::OutcomeShares& t) { o.Distribute(t); }));
}

// Bet by match, as the object's own table has them.
Value getStakes(Dispatchable& s, CallArgs&) {
    const cMediaScript& o = S(s);
    // The row count has to agree with the number of bets that forEachStake visits, which is
    // Amount. An empty object, with Amount -1, asks for a table of 0 rows instead of a negative
    // number.
    return stakeTable(o.Amount() >= 1 && o.holds14() ? o.Amount() : 0, true,
                      [&o](const std::function<void(const uint8_t*)>& visit) { o.forEachStake(visit); });
}

}  // namespace

// Each entry pairs a script name with a function that converts the arguments, calls the member and
// wraps the result. The two numbers of a method are its least and greatest argument counts, with
// -1 for an open list. A null getter makes a property that can only be set, such as Stake.
const script::DispatchTable& cMediaScript::dispatchTable() const {
    using script::DispatchTable;
    // Built on the first call and then shared by every object of the class, so the returned
    // reference stays valid. The entries must not capture an object; they receive it as their
    // first parameter on each call.
    static const DispatchTable t =
        DispatchTable()
            // the media as a whole
            .propertySet("Media", [](Dispatchable& s, CallArgs&, const Value& v) { bindObject(S(s), v); })
            .property(
                "Source", [](Dispatchable& s, CallArgs&) { return str(S(s).Source()); },
                [](Dispatchable& s, CallArgs&, const Value& v) { S(s).setSource(v.toString()); })
            .property(
                "Name", [](Dispatchable& s, CallArgs&) { return str(S(s).Name()); },
                [](Dispatchable& s, CallArgs&, const Value& v) { S(s).setName(v.toString()); })
            .property(
                "Author", [](Dispatchable& s, CallArgs&) { return str(S(s).Author()); },
                [](Dispatchable& s, CallArgs&, const Value& v) { S(s).setAuthor(v.toString()); })
            .property("Amount", [](Dispatchable& s, CallArgs&) { return lng(S(s).Amount()); })
            .property("Length", [](Dispatchable& s, CallArgs&) { return lng(S(s).Length()); })
            .property("Games", [](Dispatchable& s, CallArgs&) { return lng(S(s).Games()); })
            .property("GameList", [](Dispatchable& s, CallArgs&) { return str(S(s).GameList()); })
            .method("GetGames", 0, 0,
                    [](Dispatchable& s, CallArgs&) { return longArrayOrMarker(S(s).GetGames()); })
            // text, comparison, replacement
            .method("GetString", 1, 1,
                    [](Dispatchable& s, CallArgs& a) { return str(S(s).GetString(a[0].toLong())); })
            .method("GetOffset", 2, 2,
                    [](Dispatchable& s, CallArgs& a) {
                        std::vector<float> range;
                        // The shape of the array is checked before the second argument is
                        // converted. With wrong bounds the answer is False, the array stays
                        // unchanged and TypeOff is not read.
                        if (!rangeArg(a[0], range)) return boolean(false);
                        const bool ok = S(s).GetOffset(range, a[1].toLong());
                        // GetOffset works on a local copy, so its results have to be written back
                        // into the script's own array. This happens whatever ok is; only an error
                        // raised by GetOffset skips it and leaves the array as it was.
                        script::ArrayData& arr = a[0].arrayForWrite();
                        arr.store(arr.data[0], Value::single(range[0]));
                        arr.store(arr.data[1], Value::single(range[1]));
                        return boolean(ok);
                    })
            .method("MediaMatch", 3, 3,
                    [](Dispatchable& s, CallArgs& a) {
                        // The list has to end at index 13, one entry for each of the 14 matches.
                        // Any other upper bound gives -1 before the match type and the flag are
                        // read, so wrong values there raise nothing.
                        if (upperBound(a[0]) != model::kMatches - 1) return lng(-1);
                        const auto items = bytesFrom0(a[0]);
                        return lng(S(s).MediaMatch(items, a[1].toLong(), a[2].toBool()));
                    })
            .method("MediaMatchList", 2, 2,
                    [](Dispatchable& s, CallArgs& a) {
                        // Applies the same bound test as MediaMatch, but the answer for a list of
                        // another length is an empty text.
                        if (upperBound(a[0]) != model::kMatches - 1) return str(QString());
                        const auto items = bytesFrom0(a[0]);
                        return str(S(s).MediaMatchList(items, a[1].toLong()));
                    })
            .method("MediaReplace", 2, 2,
                    [](Dispatchable& s, CallArgs& a) {
                        // Both arguments are checked before the object's state is looked at, so a
                        // wrong type fails even on an empty object. A value such as 8 is a valid
                        // byte but no mask, and it is dropped below without an error.
                        const uint8_t r = byteArg(a[1]);
                        if (!a[0].isArray()) vb::raise(13);
                        // The list is read only when a replacement happens; it must start at 0.
                        if (!S(s).holds14() || r > 7) return Value();
                        // lowerBound keeps its default of 0, so the error 9 that MediaReplace
                        // raises for another start index cannot come from this call.
                        S(s).MediaReplace(longsFrom0(a[0]), r);
                        return Value();
                    })
            // masks
            .method("Item", 1, 1, [](Dispatchable& s, CallArgs& a) { return lng(S(s).Item(a[0].toLong())); })
            .property(
                "Items", [](Dispatchable& s, CallArgs&) { return byteArrayOrMarker(S(s).Items()); },
                [](Dispatchable& s, CallArgs&, const Value& v) { S(s).setItems(bytesFrom0(v)); })
            .property(
                "ItemsX", [](Dispatchable& s, CallArgs&) { return script::makeByteArray(S(s).ItemsX()); },
                [](Dispatchable& s, CallArgs&, const Value& v) { S(s).setItemsX(bytesFrom0(v)); })
            .property(
                "ComboX", [](Dispatchable& s, CallArgs&) { return str(S(s).ComboX()); },
                [](Dispatchable& s, CallArgs&, const Value& v) { S(s).setComboX(v.toString()); })
            .method("Distribute", 1, 1, distribute)
            .method("GetStakes", 0, 0, getStakes)
            .method("Stakes", 0, 0,
                    [](Dispatchable& s, CallArgs&) { return longArrayOrMarker(S(s).Stakes()); })
            .property("ComboStd", nullptr,
                      [](Dispatchable& s, CallArgs&, const Value& v) { S(s).setComboStd(v.toString()); })
            .property("ComboZsm", nullptr,
                      [](Dispatchable& s, CallArgs&, const Value& v) { S(s).setComboZsm(v.toString()); })
            .property("Stake", nullptr,
                      [](Dispatchable& s, CallArgs&, const Value& v) { S(s).setStake(v.toString()); })
            // counters over a set of matches
            .method("t3", 0, -1, counter<MatchCounter::t3>)
            .method("t1", 0, -1, counter<MatchCounter::t1>)
            .method("t0", 0, -1, counter<MatchCounter::t0>)
            .method("t31", 0, -1, counter<MatchCounter::t31>)
            .method("t30", 0, -1, counter<MatchCounter::t30>)
            .method("t10", 0, -1, counter<MatchCounter::t10>)
            .method("t310", 0, -1, counter<MatchCounter::t310>)
            .method("t2", 0, -1, counter<MatchCounter::t2>)
            .method("sla", 0, -1, counter<MatchCounter::sla>)
            .method("slb", 0, -1, counter<MatchCounter::slb>)
            .method("slc", 0, -1, counter<MatchCounter::slc>)
            .method("slab", 0, -1, counter<MatchCounter::slab>)
            .method("slac", 0, -1, counter<MatchCounter::slac>)
            .method("slbc", 0, -1, counter<MatchCounter::slbc>)
            .method("slabc", 0, -1, counter<MatchCounter::slabc>)
            // measures over a set of matches
            .method("Combo", 0, -1,
                    [](Dispatchable& s, CallArgs& a) {
                        // As with the counters, an empty object answers before its arguments are
                        // read, here with an empty text.
                        return str(S(s).isEmpty() ? QString() : S(s).Combo(matchSetOfArgs(a)));
                    })
            .method("Expect", 0, -1, measure<expectOf>)
            .method("MathExp", 0, -1, measure<mathExpOf>)
            .method("Degree", 0, -1, measure<degreeOf>)
            // whole-media setter and text helpers
            .method("Init", 3, 3,
                    [](Dispatchable& s, CallArgs& a) {
                        // All three texts are converted before Init is entered. An argument that
                        // cannot become a text therefore leaves the media unchanged.
                        S(s).Init(a[0].toString(), a[1].toString(), a[2].toString());
                        return Value();
                    })
            .method("GetLeft", 2, 2,
                    [](Dispatchable&, CallArgs& a) {
                        // GetLeft, GetRight and Dyj2Std are static text helpers. They ignore the
                        // object passed in and give the same result whether or not a media is
                        // bound.
                        return str(cMediaScript::GetLeft(a[0].toString(), a[1].toString()));
                    })
            .method("GetRight", 2, 2,
                    [](Dispatchable&, CallArgs& a) {
                        return str(cMediaScript::GetRight(a[0].toString(), a[1].toString()));
                    })
            .method("Dyj2Std", 1, 1,
                    [](Dispatchable&, CallArgs& a) { return str(cMediaScript::Dyj2Std(a[0].toString())); })
            // random media and script ranges
            .method("Intelligence", 4, 4,
                    [](Dispatchable& s, CallArgs& a) {
                        // The four conversions finish before Intelligence starts, so a bad number
                        // or text does not leave a half-made media behind.
                        S(s).Intelligence(a[0].toLong(), a[1].toLong(), a[2].toString(), a[3].toString());
                        return Value();
                    })
            .method("Range1", 1, 1,
                    [](Dispatchable& s, CallArgs& a) { return boolean(S(s).Range1(a[0].toString())); })
            .method("Range2", 1, 1,
                    [](Dispatchable& s, CallArgs& a) { return boolean(S(s).Range2(a[0].toString())); })
            .property(
                "Min1", [](Dispatchable& s, CallArgs&) { return lng(S(s).Min1()); },
                [](Dispatchable& s, CallArgs&, const Value& v) { S(s).setMin1(v.toLong()); })
            .property(
                "Max1", [](Dispatchable& s, CallArgs&) { return lng(S(s).Max1()); },
                [](Dispatchable& s, CallArgs&, const Value& v) { S(s).setMax1(v.toLong()); })
            .property(
                "Min2", [](Dispatchable& s, CallArgs&) { return lng(S(s).Min2()); },
                [](Dispatchable& s, CallArgs&, const Value& v) { S(s).setMin2(v.toLong()); })
            .property(
                "Max2", [](Dispatchable& s, CallArgs&) { return lng(S(s).Max2()); },
                [](Dispatchable& s, CallArgs&, const Value& v) { S(s).setMax2(v.toLong()); })
            // favourite-order positions and counts
            .method("s2n", 0, -1,
                    [](Dispatchable&, CallArgs& a) {
                        // The answer comes from the current issue's record and not from the bound
                        // media, so it also works on an empty object. The flag for no arguments
                        // makes the member skip the test of the match set.
                        return str(cMediaScript::s2n(matchSetOfArgs(a), a.size() == 0));
                    })
            .method("n2s", 0, -1,
                    [](Dispatchable&, CallArgs& a) {
                        return str(cMediaScript::n2s(matchSetOfArgs(a), a.size() == 0));
                    })
            .method("Count", 0, -1,
                    [](Dispatchable& s, CallArgs& a) {
                        // Without arguments Amount; with arguments 0 for an empty object, before
                        // they are read.
                        if (a.size() == 0) return lng(S(s).Amount());
                        if (S(s).isEmpty()) return lng(0);
                        // The flag is false because the call without arguments was answered above.
                        // Passing true would return Amount and ignore the chosen matches.
                        return lng(S(s).Count(matchSetOfArgs(a), false));
                    })
            .method("CountEx", 0, -1, [](Dispatchable&, CallArgs& a) { return lng(CountEx(a)); })
            // statistics over number lists
            .method("Sum", 0, -1, [](Dispatchable&, CallArgs& a) { return sng(stats::Sum(a)); })
            .method("Prod", 0, -1, [](Dispatchable&, CallArgs& a) { return sng(stats::Prod(a)); })
            .method("Min", 0, -1, [](Dispatchable&, CallArgs& a) { return sng(stats::Extreme(a, 0)); })
            .method("Max", 0, -1, [](Dispatchable&, CallArgs& a) { return sng(stats::Extreme(a, 1)); })
            .method("Large", 0, -1, [](Dispatchable&, CallArgs& a) { return sng(stats::KthValue(a, true)); })
            .method("Small", 0, -1, [](Dispatchable&, CallArgs& a) { return sng(stats::KthValue(a, false)); })
            .method("Median", 0, -1, [](Dispatchable&, CallArgs& a) { return sng(stats::Median(a)); })
            .method("Mode", 0, -1,
                    [](Dispatchable&, CallArgs& a) { return longArrayOrMarker(stats::Mode(a)); })
            .method("Ave", 0, -1, [](Dispatchable&, CallArgs& a) { return sng(stats::Ave(a)); })
            .method("Ctn", 2, 2, [](Dispatchable&, CallArgs& a) { return lng(stats::Run(a[0], a[1], true)); })
            .method("Distance", 2, 2,
                    [](Dispatchable&, CallArgs& a) { return lng(stats::Run(a[0], a[1], false)); })
            .method("Range", 0, -1, [](Dispatchable&, CallArgs& a) { return sng(stats::Extreme(a, 2)); })
            .method("avedev", 0, -1, [](Dispatchable&, CallArgs& a) { return stats::Dispersion(a, 0); })
            .method("var", 0, -1, [](Dispatchable&, CallArgs& a) { return stats::Dispersion(a, 1); })
            .method("stdev", 0, -1, [](Dispatchable&, CallArgs& a) { return stats::Dispersion(a, 2); })
            .method("rsd", 0, -1, [](Dispatchable&, CallArgs& a) { return stats::Dispersion(a, 3); })
            // sequences and patterns
            .method("Unique", 0, -1,
                    [](Dispatchable&, CallArgs& a) { return longArrayOrMarker(stats::Unique(a)); })
            .method("Sort", 0, -1,
                    [](Dispatchable&, CallArgs& a) { return longArrayOrMarker(stats::Sort(a)); })
            .method("SortUp", 0, -1,
                    [](Dispatchable&, CallArgs& a) { return singles(stats::SortUpDown(a, false)); })
            .method("SortDown", 0, -1,
                    [](Dispatchable&, CallArgs& a) { return singles(stats::SortUpDown(a, true)); })
            .method("InArray", 0, -1, [](Dispatchable&, CallArgs& a) { return lng(stats::InArray(a)); })
            .method("RptGroup", 0, -1, [](Dispatchable&, CallArgs& a) { return lng(stats::RptGroup(a)); })
            .method("CtnGroup", 0, -1, [](Dispatchable&, CallArgs& a) { return lng(stats::CtnGroup(a)); })
            .method("SpaceMaxLen", 0, -1,
                    [](Dispatchable&, CallArgs& a) { return lng(stats::MaxLen(a, false)); })
            .method("BallMaxLen", 0, -1,
                    [](Dispatchable&, CallArgs& a) { return lng(stats::MaxLen(a, true)); })
            .method("AC", 0, -1, [](Dispatchable&, CallArgs& a) { return lng(stats::AC(a)); })
            .method("Mg", 0, -1, [](Dispatchable&, CallArgs& a) { return sng(stats::Mg(a)); })
            .method("Mt", 0, -1, [](Dispatchable&, CallArgs& a) { return sng(stats::Mt(a)); })
            .method("Freq", 0, -1, [](Dispatchable&, CallArgs& a) { return lng(stats::Freq(a)); })
            .method("Rank", 0, -1, [](Dispatchable&, CallArgs& a) { return lng(stats::Rank(a)); })
            // prizes, result codes, pattern tests, hits
            .method("Money", 0, -1, money<0>)
            .method("Money1", 0, -1, money<1>)
            .method("Money2", 0, -1, money<2>)
            .method("Money3", 0, -1, money<3>)
            .method("g", 1, 1, [](Dispatchable& s, CallArgs& a) { return lng(S(s).g(a[0].toLong())); })
            .method("X", 1, 1, [](Dispatchable& s, CallArgs& a) { return lng(S(s).X(a[0].toLong())); })
            .method("Match", 0, -1, patternTest<false>)
            .method("MatchCount", 0, -1, patternTest<true>)
            .method("hits", 0, -1, hitsOf);
    return t;
}

}  // namespace mediascript
