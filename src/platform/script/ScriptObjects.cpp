/*
 * Gives scripts the Err object and the regular-expression objects by describing each one as a
 * table of named members. A member is a small function that receives the object as a Dispatchable
 * and casts it to its real class, so one table serves every instance. RegExp's Execute fills a
 * match collection, whose items lead on to their sub-matches. Err is filled either by script
 * assignments or by record, and its Raise throws an error that record can later take over in full.
 */
#include "platform/script/ScriptObjects.h"

#include "platform/script/ScriptErrors.h"
#include "platform/vb/VbError.h"

namespace script {

namespace {
// A text argument of the RegExp object, converted as a COM call converts it: a Boolean
// becomes "-1" or "0" (CStr would give "True" or "False").
QString textArg(const Value& v) { return v.isBoolean() ? QString::number(v.rawInt()) : v.toString(); }
}  // namespace

const DispatchTable& ErrObject::dispatchTable() const {
    // Built on the first call and shared by all instances afterwards, so the functions in it must
    // take their state from s and capture nothing.
    static const DispatchTable t =
        DispatchTable()
            .property(
                "Number",
                [](Dispatchable& s, CallArgs&) {
                    // number is a long, which can be wider than the 32 bits of a script Long,
                    // hence the cast; negative HRESULT values keep their sign.
                    return Value::lng(static_cast<int32_t>(self<ErrObject>(s).number));
                },
                [](Dispatchable& s, CallArgs&, const Value& v) { self<ErrObject>(s).number = v.toLong(); })
            .property(
                "Description",
                [](Dispatchable& s, CallArgs&) { return Value::str(self<ErrObject>(s).description); },
                [](Dispatchable& s, CallArgs&, const Value& v) {
                    self<ErrObject>(s).description = v.toString();
                })
            .property(
                "Source", [](Dispatchable& s, CallArgs&) { return Value::str(self<ErrObject>(s).source); },
                [](Dispatchable& s, CallArgs&, const Value& v) { self<ErrObject>(s).source = v.toString(); })
            .property(
                "HelpFile",
                [](Dispatchable& s, CallArgs&) { return Value::str(self<ErrObject>(s).helpFile); },
                [](Dispatchable& s, CallArgs&, const Value& v) {
                    self<ErrObject>(s).helpFile = v.toString();
                })
            .property(
                "HelpContext",
                [](Dispatchable& s, CallArgs&) {
                    return Value::lng(static_cast<int32_t>(self<ErrObject>(s).helpContext));
                },
                [](Dispatchable& s, CallArgs&, const Value& v) {
                    self<ErrObject>(s).helpContext = v.toLong();
                })
            .method("Clear", 0, 0,
                    [](Dispatchable& s, CallArgs&) {
                        self<ErrObject>(s).clear();
                        return Value();
                    })
            .method("Raise", 1, 5,
                    [](Dispatchable& s, CallArgs& a) -> Value {
                        // 0 and numbers above 65535 are no error numbers; a negative number is
                        // an HRESULT, which becomes its VB number where it has one.
                        long n = a[0].toLong();
                        // The accepted positive range is 1 to 65535, so 65536 raises error 5 in
                        // place of the requested one.
                        if (n == 0 || n > 0xFFFF) vb::raise(5);
                        // This has to come before the texts are chosen, since they depend on the
                        // final number. -2147024882 (0x8007000E) becomes 7 and gets the standard
                        // text of 7, while -2147220991 has no VB number and keeps its value.
                        if (n < 0) n = vbNumberOfHresult(n);
                        // What the script leaves out, the Err object still holds, or the
                        // standard texts.
                        const ErrObject& err = self<ErrObject>(s);
                        // An omitted source and an empty one differ: an explicit "" is kept, while
                        // an omitted source takes the one in Err and, if that is empty too, the
                        // engine's run-time source.
                        QString src = a.has(1) ? a[1].toString() : err.source;
                        if (src.isEmpty() && !a.has(1)) src = QString::fromUtf8(kRuntimeSource);
                        QString desc = a.has(2) ? a[2].toString() : err.description;
                        // Unlike the source, an empty description is replaced even when the script
                        // passed it explicitly.
                        if (desc.isEmpty()) {
                            // Standard texts are used for 1 to 999 and for 5017. Raise 13 without
                            // a description gets the text of 13 if Err holds none, and Raise 1000
                            // gets the general unknown-error text.
                            desc = (n >= 1 && n < 1000) || n == 5017 ? vb::standardDescription(n)
                                                                     : QStringLiteral("未知的运行时错误");
                        }
                        // The derived type carries the help file and context through handlers that
                        // know only vb::Error. Such handlers must catch by reference, because a
                        // copy as vb::Error would drop both.
                        throw RaisedError(n, src, desc, a.has(3) ? a[3].toString() : err.helpFile,
                                          a.has(4) ? a[4].toLong() : err.helpContext);
                    })
            .defaultMember("Number");
    return t;
}

// Overwrites all five fields, so nothing of an earlier error stays mixed with the new one.
void ErrObject::record(const vb::Error& e) {
    number = e.number;
    description = e.description;
    source = e.source;
    // The cast yields null for errors that did not come from Err.Raise; their help file and
    // context are then reset, not left over from the previous error.
    const auto* raised = dynamic_cast<const RaisedError*>(&e);
    helpFile = raised ? raised->helpFile : QString();
    helpContext = raised ? raised->helpContext : 0;
}

// The settings live in re and stay between calls, so a Pattern or Global set once applies to each
// later Test, Replace and Execute on the same object.
const DispatchTable& RegExpObject::dispatchTable() const {
    static const DispatchTable t =
        DispatchTable()
            .property(
                "Pattern",
                [](Dispatchable& s, CallArgs&) { return Value::str(self<RegExpObject>(s).re.Pattern()); },
                [](Dispatchable& s, CallArgs&, const Value& v) {
                    // Goes through textArg, so Pattern = True searches for "-1" and not for
                    // "True".
                    self<RegExpObject>(s).re.setPattern(textArg(v));
                })
            .property(
                "Global",
                [](Dispatchable& s, CallArgs&) { return Value::boolean(self<RegExpObject>(s).re.Global()); },
                [](Dispatchable& s, CallArgs&, const Value& v) {
                    self<RegExpObject>(s).re.setGlobal(v.toBool());
                })
            .property(
                "IgnoreCase",
                [](Dispatchable& s, CallArgs&) {
                    return Value::boolean(self<RegExpObject>(s).re.IgnoreCase());
                },
                [](Dispatchable& s, CallArgs&, const Value& v) {
                    self<RegExpObject>(s).re.setIgnoreCase(v.toBool());
                })
            .property(
                "MultiLine",
                [](Dispatchable& s, CallArgs&) {
                    return Value::boolean(self<RegExpObject>(s).re.MultiLine());
                },
                [](Dispatchable& s, CallArgs&, const Value& v) {
                    self<RegExpObject>(s).re.setMultiLine(v.toBool());
                })
            .method("Test", 1, 1,
                    [](Dispatchable& s, CallArgs& a) {
                        return Value::boolean(self<RegExpObject>(s).re.Test(textArg(a[0])));
                    })
            .method("Replace", 2, 2,
                    [](Dispatchable& s, CallArgs& a) {
                        // Both the searched text and the replacement are converted by textArg, in
                        // line with Test and Execute.
                        return Value::str(self<RegExpObject>(s).re.Replace(textArg(a[0]), textArg(a[1])));
                    })
            .method("Execute", 1, 1, [](Dispatchable& s, CallArgs& a) {
                regexp::VbMatches ms = self<RegExpObject>(s).re.Execute(textArg(a[0]));
                auto coll = std::make_shared<MatchesObject>();
                // Each match gets its own shared object, so a script can keep one match after the
                // collection is gone. No match leaves the collection empty, with a Count of 0, and
                // is not an error.
                for (auto& m : ms.items()) coll->items.push_back(std::make_shared<MatchObject>(std::move(m)));
                return Value::object(coll);
            });
    return t;
}

// The properties are registered with a getter only, as a match is a result that scripts read and
// do not change.
const DispatchTable& MatchObject::dispatchTable() const {
    static const DispatchTable t =
        DispatchTable()
            .property("Value",
                      [](Dispatchable& s, CallArgs&) { return Value::str(self<MatchObject>(s).match.Value); })
            .property(
                "FirstIndex",
                [](Dispatchable& s, CallArgs&) { return Value::lng(self<MatchObject>(s).match.FirstIndex); })
            .property("Length", [](Dispatchable& s,
                                   CallArgs&) { return Value::lng(self<MatchObject>(s).match.Length); })
            .property("SubMatches",
                      [](Dispatchable& s, CallArgs&) {
                          // Each read makes a new object with its own copy of the list, so two
                          // reads of SubMatches give two separate objects with equal contents, and
                          // either may outlive the match.
                          return Value::object(
                              std::make_shared<SubMatchesObject>(self<MatchObject>(s).match.SubMatches));
                      })
            .defaultMember("Value");
    return t;
}

const DispatchTable& SubMatchesObject::dispatchTable() const {
    static const DispatchTable t =
        DispatchTable()
            .property("Count",
                      [](Dispatchable& s, CallArgs&) {
                          return Value::lng(static_cast<int32_t>(self<SubMatchesObject>(s).items.size()));
                      })
            .method("Item", 1, 1,
                    [](Dispatchable& s, CallArgs& a) {
                        const auto& it = self<SubMatchesObject>(s).items;
                        const int32_t i = a[0].toLong();
                        // Indexes start at 0: with two sub-matches, 0 and 1 are valid, while -1
                        // and 2 raise error 5.
                        if (i < 0 || i >= it.size()) vb::raise(5);
                        // itemValue keeps a null string apart from an empty one: null gives a
                        // default Value, and an empty string stays a string.
                        return itemValue(it[i]);
                    })
            .defaultMember("Item");
    return t;
}

// Returns a snapshot, and converts through itemValue as Item does, so a loop and an indexed read
// see the same value for a null entry.
std::vector<Value> SubMatchesObject::enumerate() {
    std::vector<Value> out;
    for (const QString& s : items) out.push_back(itemValue(s));
    return out;
}

const DispatchTable& MatchesObject::dispatchTable() const {
    static const DispatchTable t =
        DispatchTable()
            .property("Count",
                      [](Dispatchable& s, CallArgs&) {
                          return Value::lng(static_cast<int32_t>(self<MatchesObject>(s).items.size()));
                      })
            .method("Item", 1, 1,
                    [](Dispatchable& s, CallArgs& a) {
                        const auto& it = self<MatchesObject>(s).items;
                        const int32_t i = a[0].toLong();
                        // The negative test comes first, so the cast to the unsigned size type is
                        // made only for values it can represent.
                        if (i < 0 || static_cast<size_t>(i) >= it.size()) vb::raise(5);
                        // Hands out the stored object, so asking twice for the same index gives
                        // the same match, unlike SubMatches, which is made anew on each read.
                        return Value::object(it[static_cast<size_t>(i)]);
                    })
            .defaultMember("Item");
    return t;
}

// The returned list shares ownership of the matches, so they stay valid during a loop even if the
// collection itself is released.
std::vector<Value> MatchesObject::enumerate() {
    std::vector<Value> out;
    for (const auto& m : items) out.push_back(Value::object(m));
    return out;
}

}  // namespace script
