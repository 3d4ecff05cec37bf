/*
 * Creates instances of script classes, reads and writes their members, and runs their
 * Class_Terminate code. A new object gets its array fields first and then runs Class_Initialize.
 * Member access goes straight to a field slot or through invokeProc with the instance as its
 * object. Released objects are not finished at once: their fields wait in a queue that
 * runTerminates empties later.
 */
#include "platform/script/Interpreter.h"
#include "platform/script/ScriptErrors.h"
#include "platform/vb/VbError.h"

// The interpreter's side of script classes: making objects, their members, Class_Terminate.
namespace script {

// Script classes are looked up first, so one named regexp takes the place of the built-in object.
Value Interpreter::newObject(const Expr& e) {
    auto it = classes_.constFind(e.name);
    if (it == classes_.constEnd()) {
        if (e.name == u"regexp") return Value::object(std::make_shared<RegExpObject>());
        raiseRuntime(kErrClassNotDefined);
    }
    const ClassDef& def = *(*it)->def;
    objectsMade_ = true;
    auto obj = std::make_shared<ClassInstance>(*it, this, alive_);
    obj->fields.resize(def.fields.size());
    for (size_t i = 0; i < def.fields.size(); ++i) {
        const ClassField& f = def.fields[i];
        if (!f.isArray) continue;
        if (f.bounds.empty()) {
            // Bounds 0 to -1 mean no elements: a field declared without bounds starts empty and is
            // not marked fixed.
            obj->fields[i] = Value::array(ArrayData::make(0, -1));
            continue;
        }
        std::vector<int32_t> ub;
        for (Expr* b : f.bounds) ub.push_back(eval(*b).toLong());
        auto a = newArray(ub);
        a->fixed = true;
        obj->fields[i] = Value::array(a);
    }
    // Runs last because Class_Initialize may already use the array fields. An error in it leaves
    // this function, and no object is returned.
    if (def.initialize) invokeProc(*def.initialize, nullptr, 0, obj.get());
    return Value::object(std::move(obj));
}

Value Interpreter::indexValue(const Value& v, CallArgs& args) {
    if (args.size() == 0) return v;
    if (v.isArray()) {
        // Checked before the loop because idx has room for only kMaxArrayDims indices.
        if (args.size() > kMaxArrayDims) vb::raise(9);
        int32_t idx[kMaxArrayDims];
        for (int k = 0; k < args.size(); ++k) idx[k] = args[k].toLong();
        return v.rawArray()->at(idx, args.size());
    }
    if (v.isObject()) {
        Dispatchable* o = v.toObject();
        const int d = o->dispatchTable().defaultIndex();
        if (d < 0) vb::raise(438);
        return invokeGet(*o, d, args);
    }
    vb::raise(13);
}

Value Interpreter::classGet(ClassInstance& me, const ClassMember& m, CallArgs& args, bool outside) {
    if (m.field >= 0) return indexValue(me.fields[static_cast<size_t>(m.field)], args);
    if (!m.get || (outside && !m.get->isPublic)) vb::raise(438);
    std::vector<Value*> refs(static_cast<size_t>(args.size()));
    // The references point into args itself, so what the procedure assigns to a ByRef parameter
    // shows up there.
    for (int i = 0; i < args.size(); ++i) refs[static_cast<size_t>(i)] = &args[i];
    return invokeProc(*m.get, refs.data(), args.size(), &me);
}

void Interpreter::classLet(ClassInstance& me, const ClassMember& m, CallArgs& args, const Value& value,
                           bool isSet, bool outside) {
    if (m.field >= 0) {
        Value& slot = me.fields[static_cast<size_t>(m.field)];
        if (args.size() == 0) {
            slot = value;
            return;
        }
        if (!slot.isArray()) vb::raise(13);
        if (args.size() > kMaxArrayDims) vb::raise(9);
        int32_t idx[kMaxArrayDims];
        for (int k = 0; k < args.size(); ++k) idx[k] = args[k].toLong();
        ArrayData& a = slot.arrayForWrite();
        a.store(a.at(idx, args.size()), value);
        return;
    }
    const ProcDef* pd = isSet ? m.set : m.let;
    if (!pd || (outside && !pd->isPublic)) vb::raise(438);
    // A copy, since the procedure may assign to its value parameter while the caller's value is
    // const. It goes last: for item(2) = 5 the references are 2, then 5, and the count is 2.
    Value v = value;
    std::vector<Value*> refs(static_cast<size_t>(args.size()) + 1);
    for (int i = 0; i < args.size(); ++i) refs[static_cast<size_t>(i)] = &args[i];
    refs.back() = &v;
    invokeProc(*pd, refs.data(), static_cast<int>(refs.size()), &me);
}

void Interpreter::queueTerminate(std::shared_ptr<const ClassRuntime> cls, std::vector<Value> fields) {
    auto standIn = std::make_shared<ClassInstance>(std::move(cls), this, alive_);
    standIn->fields = std::move(fields);
    pendingTerminate_.push_back(std::move(standIn));
}

void Interpreter::runTerminates() {
    // A nested call returns here; objects queued meanwhile are picked up by the outer loop, which
    // tests the queue again after each one.
    if (terminating_ || pendingTerminate_.empty()) return;
    terminating_ = true;
    struct Done {
        bool& flag;
        // Also clears the flag when a time-out leaves the loop; objects not yet reached then stay
        // queued.
        ~Done() { flag = false; }
    } done{terminating_};
    const bool posWasSet = posSet_;
    while (!pendingTerminate_.empty()) {
        std::shared_ptr<ClassInstance> obj = std::move(pendingTerminate_.front());
        // Removed before the call, because Class_Terminate can queue more objects and so move the
        // vector's storage.
        pendingTerminate_.erase(pendingTerminate_.begin());
        obj->terminated = true;
        try {
            invokeProc(*obj->runtime().def->terminate, nullptr, 0, obj.get());
        } catch (vb::Error& e) {
            // An error in Class_Terminate goes nowhere, as in the Windows engine; running
            // out of time still ends the run.
            if (e.number == kErrTimeout) throw;
            posSet_ = posWasSet;
        }
    }
}

}  // namespace script
