/*
 * Runs script code for the host program by parsing it, caching the result and passing it to the
 * interpreter. Calls that run or add something go through guarded, which clears the last error,
 * starts the interpreter's call and, on failure, records number, texts and position before the
 * exception goes on to the caller. The compile fields are how program tells guarded that a failure
 * came from the parser and where it was.
 */
#include "platform/script/ScriptHost.h"

#include "platform/script/Interpreter.h"
#include "platform/script/Parser.h"
#include "platform/script/ScriptErrors.h"
#include "platform/vb/VbError.h"

namespace script {

namespace {
constexpr int kMaxCached = 4096;
}

ScriptHost::ScriptHost() : interp_(std::make_unique<Interpreter>()) { interp_->setTimeout(timeoutMs_); }

// Defined here because the header only forward-declares Interpreter, and unique_ptr needs the
// complete type to delete it.
ScriptHost::~ScriptHost() = default;

void ScriptHost::setTimeout(int ms) {
    timeoutMs_ = ms;
    interp_->setTimeout(ms);
}

// The two caches are separate because one text can parse two ways: "a = 1" is a comparison as an
// expression and an assignment as a statement. A text that fails to parse is not cached, so it is
// parsed and reported again each time.
std::shared_ptr<Program> ScriptHost::program(const QString& code, bool expression) {
    auto& cache = expression ? exprCache_ : codeCache_;
    if (auto it = cache.constFind(code); it != cache.constEnd()) return *it;
    ParsePosition where;
    compileFailed_ = false;
    std::shared_ptr<Program> p;
    try {
        p = expression ? parseExpressionText(code, &where) : parseProgram(code, &where);
    } catch (const vb::Error&) {
        compileFailed_ = true;
        compileLine_ = where.line;
        compileCol_ = where.col;
        throw;
    }
    // A full cache is emptied whole; programs still in use live on through their other shared
    // pointers.
    if (cache.size() >= kMaxCached) cache.clear();
    cache.insert(code, p);
    return p;
}

template <typename F>
auto ScriptHost::guarded(const QString& code, F&& fn) -> decltype(fn()) {
    error_.clear();
    compileFailed_ = false;
    interp_->beginCall();
    try {
        return fn();
    } catch (vb::Error& e) {
        // The exception is caught by reference, so the changed source is also what the caller
        // receives from the rethrow.
        if (e.source == u"QuarnelbyCenter") e.source = QString::fromUtf8(kRuntimeSource);
        error_.number = e.number;
        error_.description = e.description;
        error_.source = e.source;
        if (compileFailed_) {
            error_.line = compileLine_;
            // The recorded column counts from 0: parser column 5 becomes 4, and 0 stays 0.
            error_.column = compileCol_ > 0 ? compileCol_ - 1 : 0;
            const QStringList lines =
                QString(code).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
            if (error_.line >= 1 && error_.line <= lines.size()) error_.text = lines[error_.line - 1];
        } else {
            error_.line = interp_->errorLine();
            error_.column = interp_->errorColumn() > 0 ? interp_->errorColumn() - 1 : 0;
        }
        throw;
    } catch (const std::bad_alloc&) {
        // The handler above does not see what this one raises, so error_ is filled here.
        error_.number = 7;
        error_.description = vb::standardDescription(7);
        vb::raise(7);
    }
}

void ScriptHost::AddObject(const QString& name, std::shared_ptr<Dispatchable> object, bool addMembers) {
    guarded(QString(), [&] {
        if (!object) vb::raise(424);
        interp_->addObject(name, std::move(object), addMembers);
    });
}

void ScriptHost::AddCode(const QString& code) {
    guarded(code, [&] { interp_->addProgram(program(code, false)); });
}

Value ScriptHost::Eval(const QString& expression) {
    return guarded(expression, [&] {
        // The local pointer keeps the program alive during evaluation, as evaluate gets only a
        // reference.
        const std::shared_ptr<Program> p = program(expression, true);
        return interp_->evaluate(*p);
    });
}

Value ScriptHost::Run(const QString& procedure, std::vector<Value>& args) {
    return guarded(QString(), [&] { return interp_->run(procedure, args); });
}

Value ScriptHost::Run(const QString& procedure) {
    std::vector<Value> none;
    return Run(procedure, none);
}

void ScriptHost::ExecuteStatement(const QString& statements) {
    guarded(statements, [&] { interp_->execute(program(statements, false)); });
}

void ScriptHost::Reset() {
    // Both parse caches and the time-out setting are left as they are.
    error_.clear();
    interp_->reset();
}

// Differs from Error(): an error the script itself handled does not reach guarded and shows only
// here.
long ScriptHost::errNumber() const { return interp_->err().number; }

}  // namespace script
