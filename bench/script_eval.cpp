// Filter-run speed of the script engine: one expression evaluated per media against a
// host object whose members are global names.
#include <benchmark/benchmark.h>

#include "platform/script/ScriptHost.h"

namespace {

using script::CallArgs;
using script::Dispatchable;
using script::DispatchTable;
using script::Value;

// A stand-in for the media script object: a few members of the usual shapes.
class BenchMedia : public Dispatchable {
public:
    // Behind the Value property; with 3, the arithmetic expression's first half is (3 + 3) * 2 =
    // 12 > 10, which is true.
    int32_t n = 3;
    QString name = QStringLiteral("甲");
    const DispatchTable& dispatchTable() const override {
        // Built on the first call and shared by all objects of the class, so the handlers capture
        // nothing and reach their object through the argument s.
        static const DispatchTable t =
            DispatchTable()
                .property("Value", [](Dispatchable& s,
                                      CallArgs&) { return Value::lng(script::self<BenchMedia>(s).n); })
                .property("Name", [](Dispatchable& s,
                                     CallArgs&) { return Value::str(script::self<BenchMedia>(s).name); })
                .method("Hits", 1, 2,
                        [](Dispatchable&, CallArgs& a) {
                            // Returns the length of the text and does no real counting: "1-7"
                            // gives 3.
                            return Value::lng(static_cast<int32_t>(a[0].rawString().size()));
                        })
                .method("Ctn", 1, -1, [](Dispatchable&, CallArgs& a) {
                    // Looks for the first argument among the ones after it. With a single argument
                    // the loop does not run and the answer is False.
                    for (int i = 1; i < a.size(); ++i)
                        if (a[i].toLong() == a[0].toLong()) return Value::boolean(true);
                    return Value::boolean(false);
                });
        return t;
    }
};

void BM_EvalFilterExpression(benchmark::State& state) {
    script::ScriptHost host;
    auto obj = std::make_shared<BenchMedia>();
    host.AddObject(QStringLiteral("MediaInterface"), obj, true);
    // Hits gives 3, so the first comparison is False; Ctn finds no 3 among 1, 2 and 4, so the
    // second half is True and the whole is False.
    const QString expr = QStringLiteral("Hits(\"1-7\") >= 5 And Not Ctn(3, 1, 2, 4)");
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i) benchmark::DoNotOptimize(host.Eval(expr));
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_EvalFilterExpression)->Unit(benchmark::kMillisecond);

void BM_EvalArithmetic(benchmark::State& state) {
    script::ScriptHost host;
    auto obj = std::make_shared<BenchMedia>();
    host.AddObject(QStringLiteral("MediaInterface"), obj, true);
    const QString expr = QStringLiteral("(Value + 3) * 2 > 10 Or Name = \"x\"");
    for (auto _ : state) benchmark::DoNotOptimize(host.Eval(expr));
}
BENCHMARK(BM_EvalArithmetic);

void BM_ScriptLoop(benchmark::State& state) {
    script::ScriptHost host;
    // Mod binds tighter than +, so the loop sums remainders: for n = 100000 that is 14285 full
    // rounds of 21 plus 15, or 300000. The function is added once, before the timing.
    host.AddCode(QStringLiteral(
        "Function Loop1(n)\n Dim i, s\n For i = 1 To n\n s = s + i Mod 7\n Next\n Loop1 = s\nEnd Function"));
    std::vector<script::Value> args{script::Value::lng(100000)};
    for (auto _ : state) benchmark::DoNotOptimize(host.Run(QStringLiteral("Loop1"), args));
}
BENCHMARK(BM_ScriptLoop)->Unit(benchmark::kMillisecond);

void BM_ResetAddCodeRun(benchmark::State& state) {
    script::ScriptHost host;
    // The name is 甲, so the test for "#" fails and the assignment is not reached.
    const QString code = QStringLiteral(
        "Sub MediaPretreat1()\r\nIf Left(Name, 1) = \"#\" Then Name = Mid(Name, 2)\r\nEnd Sub");
    for (auto _ : state) {
        // Each pass starts from a reset host, so the object and the code are both added again
        // before the run, and their cost is part of the figure.
        host.Reset();
        host.AddObject(QStringLiteral("Media"), std::make_shared<BenchMedia>(), true);
        host.AddCode(code);
        host.Run(QStringLiteral("MediaPretreat1"));
    }
}
BENCHMARK(BM_ResetAddCodeRun);

}  // namespace
