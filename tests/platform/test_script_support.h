/*
 * Gives scripts a small object whose members are found by name in a table of lambdas. One static
 * table serves all Counter objects, so a lambda receives the object as its first argument and
 * casts it back with self<Counter>. State lives in the public fields, which C++ code can set or
 * inspect directly while a script goes through the table.
 */
#pragma once
// A small Dispatchable used by the script engine tests and the benchmark.
#include "platform/script/Dispatchable.h"

namespace script_test {

using script::CallArgs;
using script::Dispatchable;
using script::DispatchTable;
using script::self;
using script::Value;

class Counter : public Dispatchable {
public:
    int32_t n = 0;
    QString name = QStringLiteral("甲");
    std::vector<uint8_t> masks = std::vector<uint8_t>(14, 1);
    int calls = 0;
    Value child;

    QString typeName() const override { return QStringLiteral("Counter"); }
    const DispatchTable& dispatchTable() const override {
        // Built on the first call and then shared, so the lambdas capture nothing; state caught
        // here would leak from one Counter into another.
        static const DispatchTable t =
            DispatchTable()
                .property(
                    "Value", [](Dispatchable& s, CallArgs&) { return Value::lng(self<Counter>(s).n); },
                    [](Dispatchable& s, CallArgs&, const Value& v) { self<Counter>(s).n = v.toLong(); })
                .property(
                    "Name", [](Dispatchable& s, CallArgs&) { return Value::str(self<Counter>(s).name); },
                    [](Dispatchable& s, CallArgs&, const Value& v) { self<Counter>(s).name = v.toString(); })
                .method("Add", 1, 2,
                        [](Dispatchable& s, CallArgs& a) {
                            auto& c = self<Counter>(s);
                            // The optional second argument is a factor and counts as 1 when
                            // absent: from n = 5, Add 3 gives 8 and Add 3, 4 gives 17.
                            c.n += a[0].toLong() * (a.has(1) ? a[1].toLong() : 1);
                            return Value::lng(c.n);
                        })
                .method("Sum", 0, -1,
                        [](Dispatchable&, CallArgs& a) {
                            // With no arguments the loop does not run and the result is 0, still
                            // as a double.
                            double t = 0;
                            for (int i = 0; i < a.size(); ++i) t += a[i].toDouble();
                            return Value::dbl(t);
                        })
                .method("Swap", 2, 2,
                        [](Dispatchable&, CallArgs& a) {
                            // The exchange happens in the argument slots themselves and the
                            // returned Value is empty, so the effect shows only through the
                            // arguments.
                            std::swap(a[0], a[1]);
                            return Value();
                        })
                .property("Items", [](Dispatchable& s,
                                      CallArgs&) { return script::makeByteArray(self<Counter>(s).masks); })
                .method("GetGames", 0, 0,
                        [](Dispatchable&, CallArgs&) {
                            return script::makeLongArray({0, 1, 2});
                        })
                .method("Hits", 1, 2,
                        [](Dispatchable& s, CallArgs& a) {
                            auto& c = self<Counter>(s);
                            ++c.calls;
                            // Number of characters "1".."7" in the text, a cheap stand-in.
                            return Value::lng(static_cast<int32_t>(a[0].toString().size()));
                        })
                .method("Ctn", 1, -1,
                        [](Dispatchable&, CallArgs& a) {
                            // Starts at 1 because a[0] is the value looked for: 2, 5, 2 gives
                            // true, while 2 alone gives false.
                            for (int i = 1; i < a.size(); ++i)
                                if (a[i].toLong() == a[0].toLong()) return Value::boolean(true);
                            return Value::boolean(false);
                        })
                .method("Fail", 0, 0, [](Dispatchable&, CallArgs&) -> Value { vb::raise(9); })
                .property("Child", [](Dispatchable& s, CallArgs&) { return self<Counter>(s).child; })
                .propertySet("Child",
                             [](Dispatchable& s, CallArgs&, const Value& v) { self<Counter>(s).child = v; })
                .defaultMember("Value");
        return t;
    }
};

}  // namespace script_test
