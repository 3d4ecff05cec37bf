#pragma once
// Objects of the classes that scripts declare (Class ... End Class). Their members are
// the class's procedures and public fields, run by the interpreter that made them; the
// dispatch table is built once per class when its code is added, with the public members
// only. An object outlives neither its interpreter's Reset nor the interpreter: after that
// its members raise 424 and its Class_Terminate does not run.
#include <memory>
#include <vector>

#include "platform/script/Ast.h"
#include "platform/script/Dispatchable.h"

namespace script {

class Interpreter;

// A declared class as the interpreter keeps it: the parsed declaration, the unit that owns
// it, and the table that outside callers see.
struct ClassRuntime {
    const ClassDef* def = nullptr;
    std::shared_ptr<Program> program;
    DispatchTable table;
    std::vector<int> tableToMember;  // table index -> index in def->members

    static std::shared_ptr<ClassRuntime> make(const ClassDef& def, std::shared_ptr<Program> program);
};

class ClassInstance : public Dispatchable, public std::enable_shared_from_this<ClassInstance> {
public:
    ClassInstance(std::shared_ptr<const ClassRuntime> cls, Interpreter* interp, std::weak_ptr<void> alive);
    ~ClassInstance() override;

    const DispatchTable& dispatchTable() const override { return cls_->table; }
    QString typeName() const override { return cls_->def->display; }
    Value callMember(int index, CallArgs& args) override;
    void letMember(int index, CallArgs& args, const Value& value, bool isSet) override;

    const ClassRuntime& runtime() const { return *cls_; }
    const std::shared_ptr<const ClassRuntime>& runtimePtr() const { return cls_; }
    std::vector<Value> fields;
    // Set once Class_Terminate has been taken care of (queued, run, or not to run).
    bool terminated = false;

private:
    Interpreter& interpreter() const;
    std::shared_ptr<const ClassRuntime> cls_;
    Interpreter* interp_;
    std::weak_ptr<void> alive_;
};

}  // namespace script
