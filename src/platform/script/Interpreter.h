#pragma once
// Walks the tree of parsed scripts: variables, procedures, name resolution against the
// host's objects, statements with VBScript's error handling, and the step budget that
// ends a script running past its time-out.
#include <QElapsedTimer>
#include <QHash>
#include <deque>
#include <memory>
#include <vector>

#include "platform/script/Ast.h"
#include "platform/script/Builtins.h"
#include "platform/script/ScriptClass.h"
#include "platform/script/ScriptObjects.h"

namespace script {

class Interpreter {
public:
    Interpreter();
    ~Interpreter();

    // Drops all variables, procedures and objects (the programs stay cached by the host).
    void reset();
    void addObject(const QString& name, std::shared_ptr<Dispatchable> object, bool addMembers);
    // Registers the procedures of a parsed unit and runs its top-level statements.
    void addProgram(std::shared_ptr<Program> prog);
    // Runs the statements of a unit at global level (procedures in it are registered first).
    void execute(std::shared_ptr<Program> prog) { addProgram(std::move(prog)); }
    Value evaluate(const Program& prog);
    // Calls a script procedure by name with values (ByRef parameters get copies).
    Value run(const QString& name, std::vector<Value>& args);
    bool hasProcedure(const QString& name) const;

    ErrObject& err() { return *err_; }
    // Time-out in milliseconds for each host call (0 or less: none).
    void setTimeout(int ms) { timeoutMs_ = ms; }
    // Called by the host before each entry: starts the time budget, clears the error position.
    void beginCall();
    // Position of the statement where the last error was raised (0 when unknown).
    int errorLine() const { return posLine_; }
    int errorColumn() const { return posCol_; }

    // Members of script objects: read or call (Sub, Function, Property Get, field), and assign
    // (Property Let or Set, field). `outside`: the caller is not the object's own code, so
    // private procedures are refused with 438.
    Value classGet(ClassInstance& me, const ClassMember& m, CallArgs& args, bool outside);
    void classLet(ClassInstance& me, const ClassMember& m, CallArgs& args, const Value& value, bool isSet,
                  bool outside);
    // Keeps the fields of a released object for its Class_Terminate, which runs before the
    // next statement, when the running procedure returns, or at the end of the host's call.
    void queueTerminate(std::shared_ptr<const ClassRuntime> cls, std::vector<Value> fields);

private:
    struct Frame;
    struct NamedObject {
        QString name;
        Value object;
        bool addMembers = false;
    };
    enum class Flow : uint8_t { Normal, ExitDo, ExitFor, ExitProc };

    // statements
    Flow execBlock(const std::vector<Stmt*>& body);
    Flow exec(const Stmt& s);
    Flow execFor(const Stmt& s);
    Flow execForEach(const Stmt& s);
    Flow execDo(const Stmt& s);
    void execDim(const Stmt& s);
    void execReDim(const Stmt& s);
    // Declares the names of Dim statements and gives Consts of a literal their value, before
    // the statements of their scope run.
    void declareAhead(const std::vector<const Stmt*>& decls);
    bool caseMatches(const Value& v, const CaseBlock& c);

    // expressions
    Value eval(const Expr& e);
    // `statement`: the name is called as a statement (Randomize is one, not a function).
    Value evalName(const Expr& e, const std::vector<Expr*>& args, bool hasArgs, bool statement = false);
    Value evalMember(const Expr& e, const std::vector<Expr*>& args, bool hasArgs);
    Value callObjectMember(Dispatchable& obj, const Expr& cacheNode, const std::vector<Expr*>& args);
    Value indexOrDefault(const Value& v, const std::vector<Expr*>& args, bool hasArgs);
    Value callProc(const ProcDef& pd, const std::vector<Expr*>& args);
    Value invokeProc(const ProcDef& pd, Value* const* refs, int n, ClassInstance* me = nullptr);
    Value newObject(const Expr& e);
    // A fresh array with lower bounds 0 (9 for bad bounds, 7 when too large).
    static std::shared_ptr<ArrayData> newArray(const std::vector<int32_t>& uppers);
    void runTerminates();
    Value indexValue(const Value& v, CallArgs& args);
    void assign(const Expr& target, const std::vector<Expr*>* extraArgs, Value value, bool isSet);
    // x(0)(1) = v: into an element of an element of an array variable (or through the default
    // member of an object on the way).
    void assignElementOfElement(const Expr& target, Value value, bool isSet);
    // Assigns through the default member of an object (438 when it has none).
    void letDefault(Dispatchable& o, const std::vector<Expr*>& args, const Value& value, bool isSet);
    // The indices of an array element into `idx` (room for kMaxArrayDims); their number.
    int evalIndices(const std::vector<Expr*>& args, int32_t* idx);
    // The variable a plain name refers to (for ByRef), or nullptr.
    Value* variableRef(const Expr& e);
    Value* findVariable(const Expr& e, bool create);
    // The variable of a Dim, ReDim or Const, made when missing.
    Value* declareVariable(const Expr& e);
    void resolve(const Expr& e);
    Value withObject();
    void tick();

    // argument packs
    struct Args;
    // An array element given to a ByRef parameter of a script procedure.
    struct ElementArg {
        const Expr* var = nullptr;  // the array variable with its indices
        int arg = 0;
        int n = 0;
        int32_t idx[kMaxArrayDims] = {};
    };
    // With `pd` and `elements`: array elements for ByRef parameters are noted for write-back.
    void evalArgs(const std::vector<Expr*>& exprs, Args& out, const ProcDef* pd = nullptr,
                  std::vector<ElementArg>* elements = nullptr);
    bool elementArg(const Expr& x, int arg, Value& out, std::vector<ElementArg>& elements);
    // Runs `call`, then writes the noted array elements back (also when it fails).
    template <typename F>
    Value writingBack(const std::vector<ElementArg>& elements, const Args& a, F&& call);
    void writeBackElements(const std::vector<ElementArg>& elements, const Args& a);

    std::vector<std::shared_ptr<Program>> programs_;
    std::deque<Value> globals_;
    QHash<QString, int> globalIndex_;
    QHash<QString, const ProcDef*> procs_;
    std::vector<NamedObject> objects_;
    QHash<QString, std::shared_ptr<ClassRuntime>> classes_;
    // Objects of script classes check it: gone or renewed means Reset ran.
    std::shared_ptr<int> alive_;
    bool objectsMade_ = false;  // since alive_ was made
    std::vector<std::shared_ptr<ClassInstance>> pendingTerminate_;
    bool terminating_ = false;
    std::shared_ptr<ErrObject> err_;
    BuiltinState builtins_;
    bool optionExplicit_ = false;
    uint64_t generation_ = 1;

    Frame* frame_ = nullptr;
    std::unique_ptr<Frame> globalFrame_;
    int depth_ = 0;

    int timeoutMs_ = 0;
    QElapsedTimer timer_;
    uint32_t steps_ = 0;

    int posLine_ = 0, posCol_ = 0;
    bool posSet_ = false;
};

}  // namespace script
