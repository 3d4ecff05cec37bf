/*
 * Exposes a model::cQuarnelby to scripts by name. One static table links each name to small
 * lambdas; a call reaches its lambda with the script object and its arguments, M finds the media
 * behind the object, the arguments are converted to C++ types, the model does the work, and the
 * result is wrapped as a script Value. Results handed back through arguments are assigned to the
 * argument itself. The measures share matchSet, so they read their choice of matches in the same
 * way. No media data is kept here.
 */
#include "script/MediaDispatch.h"

#include "model/MediaMeasures.h"
#include "platform/vb/VbError.h"
#include "script/ScriptArgs.h"
#include "script/cMediaScript.h"

namespace mediascript {

namespace {

using script::CallArgs;
using script::Dispatchable;
using script::Value;

// Returns a reference, not a copy, so the setters and the methods that work in place change the
// very media that the script object hands out.
model::cQuarnelby& M(Dispatchable& d) { return script::self<MediaDispatch>(d).media(); }

// The matches chosen by a measure's arguments, read as the filter-expression object reads them,
// except that a numeric text beyond a Long chooses nothing instead of failing.
model::MatchSet matchSet(CallArgs& a) { return matchSetOfArgs(a, 0, false); }

// Used for reading Items only; the setter in the table converts with toByteVector. A change to the
// element type has to be made on both sides, or a script could not assign back what it has read.
Value itemsValue(const model::cQuarnelby& m) { return byteArrayOrMarker(m.Items()); }

// Reads a 0-based array of whole numbers from a script value.
std::vector<int32_t> longs(const Value& v) { return script::toLongVector(v); }

// Writes a vector back into a script variable passed by reference.
void writeBackLongs(Value& target, const std::vector<int32_t>& v) { target = script::makeLongArray(v); }

}  // namespace

// Gives every MediaDispatch the same table. The lambdas therefore capture nothing from this object
// and find their media through the Dispatchable they are passed; a captured "this" would tie the
// shared table to whichever object asked for it first.
const script::DispatchTable& MediaDispatch::dispatchTable() const {
    using script::DispatchTable;
    // Built once, on the first call, and C++ guards that initialisation against concurrent
    // callers. The chained calls form a single expression, so a new entry goes before the closing
    // semicolon. A property with one lambda has a reader only, one with two can also be assigned,
    // and one that starts with nullptr has a writer only.
    static const DispatchTable t =
        DispatchTable()
            // comparison and classes
            .property("isFull", [](Dispatchable& s, CallArgs&) { return boolean(M(s).isFull()); })
            .method("Reverse", 0, 0,
                    [](Dispatchable& s, CallArgs&) {
                        // Works in place and has nothing to hand back, so the lambda returns a
                        // default Value, as the entries for MediaReplace, MediaExchange,
                        // MediaReverse, Init and Intelligence do.
                        M(s).Reverse();
                        return Value();
                    })
            .method("XClass", 1, 1,
                    [](Dispatchable& s, CallArgs& a) { return lng(M(s).XClass(a[0].toLong())); })
            // author class and key
            .property("Tromsel1", [](Dispatchable& s, CallArgs&) { return lng(M(s).Tromsel1()); })
            .property("Tromsel2", [](Dispatchable& s, CallArgs&) { return lng(M(s).Tromsel2()); })
            .property("Tromsel3", [](Dispatchable& s, CallArgs&) { return lng(M(s).Tromsel3()); })
            .property("TromselType", [](Dispatchable& s, CallArgs&) { return lng(M(s).TromselType()); })
            .property(
                "TromselKey", [](Dispatchable& s, CallArgs&) { return str(M(s).TromselKey()); },
                [](Dispatchable& s, CallArgs&, const Value& v) { M(s).setTromselKey(v.toString()); })
            .method("TromselNewKey", 1, 1,
                    [](Dispatchable& s, CallArgs& a) { return str(M(s).TromselNewKey(longs(a[0]))); })
            // simple properties
            .property(
                "Source", [](Dispatchable& s, CallArgs&) { return str(M(s).Source()); },
                [](Dispatchable& s, CallArgs&, const Value& v) { M(s).setSource(v.toString()); })
            .property(
                "Killed", [](Dispatchable& s, CallArgs&) { return boolean(M(s).Killed()); },
                [](Dispatchable& s, CallArgs&, const Value& v) { M(s).setKilled(v.toBool()); })
            .property(
                "Name", [](Dispatchable& s, CallArgs&) { return str(M(s).Name()); },
                [](Dispatchable& s, CallArgs&, const Value& v) { M(s).setName(v.toString()); })
            .property(
                "Author", [](Dispatchable& s, CallArgs&) { return str(M(s).Author()); },
                [](Dispatchable& s, CallArgs&, const Value& v) { M(s).setAuthor(v.toString()); })
            .property(
                "Items", [](Dispatchable& s, CallArgs&) { return itemsValue(M(s)); },
                [](Dispatchable& s, CallArgs&, const Value& v) { M(s).setItems(script::toByteVector(v)); })
            .property("Amount", [](Dispatchable& s, CallArgs&) { return lng(M(s).Amount()); })
            .property("Length", [](Dispatchable& s, CallArgs&) { return lng(M(s).Length()); })
            .property("Games", [](Dispatchable& s, CallArgs&) { return lng(M(s).Games()); })
            // text forms
            .property("GameList", [](Dispatchable& s, CallArgs&) { return str(M(s).GameList()); })
            .method("GetGames", 0, 0,
                    [](Dispatchable& s, CallArgs&) { return longArrayOrMarker(M(s).GetGames()); })
            .method("GetString", 1, 1,
                    [](Dispatchable& s, CallArgs& a) { return str(M(s).GetString(a[0].toLong())); })
            .method("GetOffset", 2, 2,
                    [](Dispatchable& s, CallArgs& a) {
                        // an array other than (0 To 1) is left alone
                        if (!a[0].isArray() || a[0].rawArray()->dims != 1 || a[0].rawArray()->lower[0] != 0)
                            return boolean(false);
                        const auto d = script::toDoubleVector(a[0]);
                        // The model works on a vector of float, so the doubles read from the
                        // script are narrowed into a local copy. The script's own array is not
                        // touched while GetOffset runs.
                        std::vector<float> range(d.begin(), d.end());
                        const bool ok = M(s).GetOffset(range, a[1].toLong());
                        // The argument is replaced only on success. When GetOffset returns false
                        // the caller's variable keeps its former array, even if the model has
                        // already changed the local range.
                        if (ok) a[0] = script::makeSingleArray(range);
                        return boolean(ok);
                    })
            // comparison, replacement, hits
            .method("MediaMatch", 3, 3,
                    [](Dispatchable& s, CallArgs& a) {
                        // The last argument is tested against 0 rather than 1, so any non-zero
                        // number switches the flag on, including -1, the numeric value of VB's
                        // True.
                        return lng(
                            M(s).MediaMatch(script::toByteVector(a[0]), a[1].toLong(), a[2].toLong() != 0));
                    })
            .method("MediaMatchList", 2, 2,
                    [](Dispatchable& s, CallArgs& a) {
                        // Takes the same first two arguments as MediaMatch but has no flag, and
                        // its result is text instead of a number.
                        return str(M(s).MediaMatchList(script::toByteVector(a[0]), a[1].toLong()));
                    })
            .method("MediaReplace", 2, 2,
                    [](Dispatchable& s, CallArgs& a) {
                        const int32_t r = a[1].toLong();
                        // The test has to come before the cast, which would otherwise wrap
                        // silently: 256 would become 0 and -1 would become 255. Raising 6 matches
                        // what CByte does for such values, and at this point the media has not
                        // been changed.
                        if (r < 0 || r > 255) vb::raise(6);
                        M(s).MediaReplace(longs(a[0]), static_cast<uint8_t>(r));
                        return Value();
                    })
            // pairs (destination, source) in the columns of a (0 To 1, pairs) table
            .method("MediaExchange", 1, 1,
                    [](Dispatchable& s, CallArgs& a) {
                        // The table is converted completely before MediaExchange starts, so if
                        // pairsOf throws, no pair has been exchanged and the media is as it was.
                        M(s).MediaExchange(pairsOf(a[0]));
                        return Value();
                    })
            .method("MediaReverse", 0, 0,
                    [](Dispatchable& s, CallArgs&) {
                        // Separate from the Reverse entry above: each forwards to the model method
                        // of its own name, so a change to one does not reach the other.
                        M(s).MediaReverse();
                        return Value();
                    })
            .method("hits", 1, 1, [](Dispatchable& s, CallArgs& a) { return lng(M(s).hits(longs(a[0]))); })
            .method("HitsArray", 2, 2,
                    [](Dispatchable& s, CallArgs& a) {
                        std::vector<int32_t> list;
                        // The input is copied into a vector before the second argument is written,
                        // so a script may pass the same variable for both. What a[1] held before
                        // is never read.
                        const int32_t n = M(s).HitsArray(longs(a[0]), list);
                        // Done whatever the count is, so the variable is overwritten even when
                        // HitsArray returns 0 and does not keep a list from an earlier call.
                        writeBackLongs(a[1], list);
                        return lng(n);
                    })
            .method("Item", 1, 1, [](Dispatchable& s, CallArgs& a) { return lng(M(s).Item(a[0].toLong())); })
            // adds into the caller's (result, match) table
            .method("Distribute", 1, 1,
                    [](Dispatchable& s, CallArgs& a) {
                        const model::cQuarnelby& m = M(s);
                        // The helper deals with the script's table in a[0], while the lambda only
                        // lets the media distribute into the OutcomeShares it is given. Capturing
                        // m by reference avoids copying the media; m refers to the object's own
                        // media, not to a local.
                        return lng(addIntoShares(a[0], m.Amount(),
                                                 [&m](model::OutcomeShares& t) { m.Distribute(t); }));
                    })
            // match by bet, as the record's own table has them
            .method("GetStakes", 0, 0,
                    [](Dispatchable& s, CallArgs&) {
                        const model::cQuarnelby& m = M(s);
                        // No list of stakes is collected here. The helper supplies a visit
                        // callback, the lambda passes it on to forEachStake, and the model reports
                        // its stakes straight to it. Stakes, the next entry, returns an array of
                        // numbers from the model instead.
                        return stakeTable(m.Amount(), false,
                                          [&m](const std::function<void(const uint8_t*)>& visit) {
                                              m.forEachStake(visit);
                                          });
                    })
            .method("Stakes", 0, 0,
                    [](Dispatchable& s, CallArgs&) { return longArrayOrMarker(M(s).Stakes()); })
            // setters from text
            .property("Suggestion", nullptr,
                      [](Dispatchable& s, CallArgs&, const Value& v) { M(s).setSuggestion(v.toString()); })
            .property("ComboStd", nullptr,
                      [](Dispatchable& s, CallArgs&, const Value& v) { M(s).setComboStd(v.toString()); })
            .property("ComboZsm", nullptr,
                      [](Dispatchable& s, CallArgs&, const Value& v) { M(s).setComboZsm(v.toString()); })
            .property("Stake", nullptr,
                      [](Dispatchable& s, CallArgs&, const Value& v) { M(s).setStake(v.toString()); })
            // counters and measures over a set of matches
            .method("t3", 0, -1, [](Dispatchable& s, CallArgs& a) { return lng(M(s).t3(matchSet(a))); })
            .method("t1", 0, -1, [](Dispatchable& s, CallArgs& a) { return lng(M(s).t1(matchSet(a))); })
            .method("t0", 0, -1, [](Dispatchable& s, CallArgs& a) { return lng(M(s).t0(matchSet(a))); })
            .method("sla", 0, -1, [](Dispatchable& s, CallArgs& a) { return lng(M(s).sla(matchSet(a))); })
            .method("slb", 0, -1, [](Dispatchable& s, CallArgs& a) { return lng(M(s).slb(matchSet(a))); })
            .method("slc", 0, -1, [](Dispatchable& s, CallArgs& a) { return lng(M(s).slc(matchSet(a))); })
            .method("sl_ab", 0, -1, [](Dispatchable& s, CallArgs& a) { return lng(M(s).sl_ab(matchSet(a))); })
            .method("sl_ac", 0, -1, [](Dispatchable& s, CallArgs& a) { return lng(M(s).sl_ac(matchSet(a))); })
            .method("sl_bc", 0, -1, [](Dispatchable& s, CallArgs& a) { return lng(M(s).sl_bc(matchSet(a))); })
            .method("Combo", 0, -1, [](Dispatchable& s, CallArgs& a) { return str(M(s).Combo(matchSet(a))); })
            .method("ComboABC", 0, 0, [](Dispatchable& s, CallArgs&) { return str(M(s).ComboABC()); })
            .method("Combo1to14", 0, -1,
                    [](Dispatchable& s, CallArgs& a) { return str(M(s).Combo1to14(matchSet(a))); })
            .method("Combo14to1", 0, -1,
                    [](Dispatchable& s, CallArgs& a) { return str(M(s).Combo14to1(matchSet(a))); })
            .method("ExpOdds", 0, -1,
                    [](Dispatchable& s, CallArgs& a) { return sng(M(s).ExpOdds(matchSet(a))); })
            .method("Expect", 0, -1,
                    [](Dispatchable& s, CallArgs& a) { return sng(M(s).Expect(matchSet(a))); })
            .method("MathExp", 0, -1,
                    [](Dispatchable& s, CallArgs& a) { return sng(M(s).MathExp(matchSet(a))); })
            .method("Degree", 0, -1,
                    [](Dispatchable& s, CallArgs& a) { return sng(M(s).Degree(matchSet(a))); })
            // whole-media setters and text helpers
            .method("Init", 3, 3,
                    [](Dispatchable& s, CallArgs& a) {
                        // All three texts are converted before Init is entered, so an exception
                        // from a conversion leaves the media unchanged. C++ does not fix the order
                        // of the three conversions, so none may rely on another having run.
                        M(s).Init(a[0].toString(), a[1].toString(), a[2].toString());
                        return Value();
                    })
            .method("GetLeft", 2, 2,
                    [](Dispatchable&, CallArgs& a) {
                        // A static function of the model: the script object is needed to make the
                        // call, but its media plays no part, and the result depends on the two
                        // texts alone. GetRight and Dyj2Std are bound in the same way.
                        return str(model::cQuarnelby::GetLeft(a[0].toString(), a[1].toString()));
                    })
            .method("GetRight", 2, 2,
                    [](Dispatchable&, CallArgs& a) {
                        return str(model::cQuarnelby::GetRight(a[0].toString(), a[1].toString()));
                    })
            .method(
                "Dyj2Std", 1, 1,
                [](Dispatchable&, CallArgs& a) { return str(model::cQuarnelby::Dyj2Std(a[0].toString())); })
            .method("Intelligence", 4, 4,
                    [](Dispatchable& s, CallArgs& a) {
                        // Two numbers come first, then two texts. As with Init, the conversions
                        // are finished before the model method runs, so a failure in one of them
                        // leaves the media as it was.
                        M(s).Intelligence(a[0].toLong(), a[1].toLong(), a[2].toString(), a[3].toString());
                        return Value();
                    })
            .method("Range1", 1, 1,
                    [](Dispatchable& s, CallArgs& a) { return boolean(M(s).Range1(a[0].toString())); })
            .method("Range2", 1, 1,
                    [](Dispatchable& s, CallArgs& a) { return boolean(M(s).Range2(a[0].toString())); })
            // hit ranges
            .property(
                "Min1", [](Dispatchable& s, CallArgs&) { return lng(M(s).Min1()); },
                [](Dispatchable& s, CallArgs&, const Value& v) { M(s).setMin1(v.toLong()); })
            .property(
                "Max1", [](Dispatchable& s, CallArgs&) { return lng(M(s).Max1()); },
                [](Dispatchable& s, CallArgs&, const Value& v) { M(s).setMax1(v.toLong()); })
            .property(
                "Min2", [](Dispatchable& s, CallArgs&) { return lng(M(s).Min2()); },
                [](Dispatchable& s, CallArgs&, const Value& v) { M(s).setMin2(v.toLong()); })
            .property(
                "Max2", [](Dispatchable& s, CallArgs&) { return lng(M(s).Max2()); },
                [](Dispatchable& s, CallArgs&, const Value& v) { M(s).setMax2(v.toLong()); });
    // The reference stays valid after the return because t is static, and as t is const no entry
    // can be added later.
    return t;
}

}  // namespace mediascript
