#pragma once
// The script-control host: our stand-in for the Windows script control running VBScript.
//
//   script::ScriptHost host;                      // language VBScript, time-out 10000 ms
//   host.AddObject("MediaInterface", obj, true);  // members usable as bare names
//   script::Value v = host.Eval("Amount > 100 And Games = 14");
//
// Every entry point raises a vb::Error when the script fails (compile or run-time), after
// recording it in Error() with its line and column. Parsed code is cached by its text, so
// evaluating the same expression again or adding the same code after Reset does not parse
// again. Scripts get no file, process or network access and cannot create or fetch outside
// objects or run code from strings (CreateObject, GetObject, Execute, ExecuteGlobal, Eval,
// GetRef, MsgBox and InputBox raise error 70; New makes only the script's own
// classes and RegExp).
//
// A bare name resolves, in this order, to: a local of the running procedure, a script
// global, a script procedure, an added object's name (and "Err"), a built-in function or
// constant, a member of an object added with addMembers (first added first), and last an
// implicit variable (error 500 under Option Explicit). Dim, ReDim and Const always make a
// script variable, which then hides a member or built-in of the same name; a Dim, and a
// Const of a literal, hold from the start of their scope, wherever they stand in it.
//
// Rnd draws from the host's own generator, which starts on VBScript's fixed sequence and
// is not reset by Reset; the program's generator (vb::globalRnd) is not touched.
//
// A run is ended with error kErrTimeout when it exceeds the time-out; the budget is checked
// in loops and procedure calls, and On Error Resume Next does not catch it. The host is
// not re-entrant: a member must not call back into the host that is running it.
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "platform/script/Dispatchable.h"
#include "platform/script/Value.h"

namespace script {

class Interpreter;
struct Program;

struct ScriptError {
    long number = 0;
    QString description;
    QString source;
    QString text;  // the source line of a compile error
    int line = 0;
    int column = 0;
    void clear() { *this = ScriptError(); }
};

class ScriptHost {
public:
    ScriptHost();
    ~ScriptHost();
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    // Milliseconds a call may run before it is ended with an error; 0 or less: no limit.
    void setTimeout(int ms);
    int timeout() const { return timeoutMs_; }

    // Makes `object` known as `name`; with addMembers its members are also bare names.
    // The host keeps a reference to the object until Reset.
    void AddObject(const QString& name, std::shared_ptr<Dispatchable> object, bool addMembers = false);
    // Adds procedures and runs the code's top-level statements.
    void AddCode(const QString& code);
    // Value of one expression.
    Value Eval(const QString& expression);
    // Calls a Sub or Function of the added code; ByRef parameters write back into `args`.
    Value Run(const QString& procedure, std::vector<Value>& args);
    Value Run(const QString& procedure);
    // Runs statements at global level.
    void ExecuteStatement(const QString& statements);
    // Drops all code, variables and objects.
    void Reset();
    const ScriptError& Error() const { return error_; }
    // The Err object of the scripts (its Number after On Error Resume Next, for example).
    long errNumber() const;

private:
    std::shared_ptr<Program> program(const QString& code, bool expression);
    template <typename F>
    auto guarded(const QString& code, F&& fn) -> decltype(fn());

    std::unique_ptr<Interpreter> interp_;
    QHash<QString, std::shared_ptr<Program>> codeCache_;
    QHash<QString, std::shared_ptr<Program>> exprCache_;
    ScriptError error_;
    int timeoutMs_ = 10000;
    int compileLine_ = 0, compileCol_ = 0;
    bool compileFailed_ = false;
};

}  // namespace script
