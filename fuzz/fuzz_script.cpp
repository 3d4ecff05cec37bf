// The VBScript lexer, parser and interpreter, with the step budget on: the input is run as
// code (procedures and top-level statements) and each of its lines as an expression, in a
// host that holds the media object the program's scripts see.
#include <QElapsedTimer>
#include <QStringList>

#include "FuzzSupport.h"
#include "model/cQuarnelby.h"
#include "platform/script/Lexer.h"
#include "platform/script/Parser.h"
#include "platform/script/ScriptHost.h"
#include "platform/vb/VbError.h"
#include "script/cMediaScript.h"

namespace {
constexpr int kFuzzScriptBudgetMs = 300;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::init();
    static mediascript::MediaScriptEngine* engine = [] {
        auto* e = new mediascript::MediaScriptEngine;
        model::cQuarnelby m;
        m.Init(QStringLiteral("体育报"), QStringLiteral("老刘"),
               QStringLiteral("3-31-310-3-31-3-10-3-0-3-3-30-0-1"));
        e->bind(m);
        return e;
    }();
    const QString code = fuzzing::text(fuzzing::bytes(data, size));

    try {
        (void)script::tokenize(code);
        (void)script::parseProgram(code);
    } catch (const vb::Error& e) {
        fuzzing::check(e.number != 0, "a compile error without a number");
    }

    script::ScriptHost host;
    host.setTimeout(kFuzzScriptBudgetMs);
    host.AddObject(QStringLiteral("MediaInterface"), engine->objectPtr(), true);
    QElapsedTimer clock;
    clock.start();
    try {
        host.AddCode(code);
        std::vector<script::Value> args;
        (void)host.Run(QStringLiteral("Main"), args);
    } catch (const vb::Error& e) {
        fuzzing::check(e.number != 0, "a script error without a number");
        fuzzing::check(host.Error().number == e.number, "the host did not record the error it raised");
    }
    // The budget is checked in loops and calls: a run ends soon after it (generous slack
    // for the sanitizers).
    fuzzing::check(clock.elapsed() < kFuzzScriptBudgetMs * 10 + 2000, "a script ran far past its budget");
    const QStringList lines = code.split(QLatin1Char('\n'));
    if (lines.size() <= 32) {
        for (const QString& line : lines) {
            clock.restart();
            try {
                (void)host.Eval(line);
            } catch (const vb::Error& e) {
                fuzzing::check(e.number != 0, "an expression error without a number");
            }
            fuzzing::check(clock.elapsed() < kFuzzScriptBudgetMs * 10 + 2000,
                           "an expression ran far past its budget");
        }
    }
    return 0;
}
