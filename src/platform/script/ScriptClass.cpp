/*
 * Builds the member table of a script-declared class and lets outside callers reach its objects
 * through it. A call arrives with a table index, is mapped back to the declared member, and is
 * handed to the interpreter that runs the procedure or touches the field. The interpreter is held
 * as a plain pointer, so a weak liveness token is checked before it is used, both in member calls
 * and in the destructor.
 */
#include "platform/script/ScriptClass.h"

#include "platform/script/Interpreter.h"
#include "platform/vb/VbError.h"

namespace script {

std::shared_ptr<ClassRuntime> ClassRuntime::make(const ClassDef& def, std::shared_ptr<Program> program) {
    auto rt = std::make_shared<ClassRuntime>();
    rt->def = &def;
    rt->program = std::move(program);
    // Private members get no table entry, so table and declaration indexes drift apart; each
    // registration must push exactly one entry to tableToMember. With a private member 0 and
    // public members 1 and 2, the map is {1, 2}.
    for (size_t i = 0; i < def.members.size(); ++i) {
        const ClassMember& m = def.members[i];
        if (!m.isPublic) continue;
        if (m.field >= 0) {
            // Any number of arguments: they index the field's array.
            rt->table.dynamicMember(m.display, 0, -1, true, true, true);
        } else {
            const ProcDef* first = m.get ? m.get : (m.let ? m.let : m.set);
            int n = static_cast<int>(first->params.size());
            // The last parameter of a Let or Set is the assigned value, not an argument: Let P(i,
            // v) counts 1, the same as Get P(i).
            if (first == m.let || first == m.set) --n;
            rt->table.dynamicMember(m.display, n, n, m.get != nullptr, m.let != nullptr, m.set != nullptr);
        }
        rt->tableToMember.push_back(static_cast<int>(i));
    }
    if (def.defaultMember >= 0)
        rt->table.defaultMember(def.members[def.defaultMember].display.toUtf8().constData());
    return rt;
}

ClassInstance::ClassInstance(std::shared_ptr<const ClassRuntime> cls, Interpreter* interp,
                             std::weak_ptr<void> alive)
    : cls_(std::move(cls)), interp_(interp), alive_(std::move(alive)) {}

ClassInstance::~ClassInstance() {
    if (terminated || !cls_->def->terminate || alive_.expired()) return;
    try {
        // The object is going: its Class_Terminate runs on a stand-in holding its fields,
        // before the interpreter's next statement or when the running procedure returns.
        interp_->queueTerminate(cls_, std::move(fields));
    } catch (...) {
    }
}

Interpreter& ClassInstance::interpreter() const {
    if (alive_.expired()) vb::raise(424);
    return *interp_;
}

Value ClassInstance::callMember(int index, CallArgs& args) {
    // cls_ shares ownership of the program, so this lookup works even when the interpreter has
    // gone; interpreter() then raises 424.
    const ClassMember& m =
        cls_->def->members[static_cast<size_t>(cls_->tableToMember[static_cast<size_t>(index)])];
    return interpreter().classGet(*this, m, args, true);
}

void ClassInstance::letMember(int index, CallArgs& args, const Value& value, bool isSet) {
    const ClassMember& m =
        cls_->def->members[static_cast<size_t>(cls_->tableToMember[static_cast<size_t>(index)])];
    interpreter().classLet(*this, m, args, value, isSet, true);
}

}  // namespace script
