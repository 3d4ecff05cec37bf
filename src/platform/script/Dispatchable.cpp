/*
 * Builds case-insensitive member tables and carries reads and assignments through them to an
 * object. A table is filled by chained calls that share one slot per name, and a caller then turns
 * a name into an index and passes it to invokeGet or invokeLet. These check the kind of access and
 * the argument count, then run the stored function or, for a dynamic member, hand the index to the
 * object itself. Refusals come out as VB errors 438 and 450.
 */
#include "platform/script/Dispatchable.h"

#include "platform/vb/VbError.h"

namespace script {

MemberDef& DispatchTable::entry(const char* name) { return entry(QString::fromUtf8(name)); }

// Names that differ in case alone share a slot, so property("Value") followed by
// propertySet("value") completes one MemberDef. The reference points into a vector and holds just
// until the next new name is added.
MemberDef& DispatchTable::entry(const QString& n) {
    const QString key = n.toLower();
    auto it = index_.constFind(key);
    if (it != index_.constEnd()) return members_[static_cast<size_t>(*it)];
    index_.insert(key, static_cast<int>(members_.size()));
    members_.push_back(MemberDef{n});
    return members_.back();
}

DispatchTable& DispatchTable::method(const char* name, int minArgs, int maxArgs, GetFn fn) {
    MemberDef& m = entry(name);
    m.minArgs = minArgs;
    m.maxArgs = maxArgs;
    m.get = fn;
    return *this;
}

DispatchTable& DispatchTable::property(const char* name, GetFn get, LetFn let, int minArgs, int maxArgs) {
    MemberDef& m = entry(name);
    m.minArgs = minArgs;
    m.maxArgs = maxArgs;
    m.get = get;
    m.let = let;
    return *this;
}

DispatchTable& DispatchTable::propertySet(const char* name, LetFn set) {
    entry(name).set = set;
    return *this;
}

DispatchTable& DispatchTable::defaultMember(const char* name) {
    // The name must be registered before this call; otherwise find() gives -1 and the table has no
    // default member.
    default_ = find(QString::fromUtf8(name));
    return *this;
}

namespace {
// Markers of what a dynamic member allows; never called.
Value dispatchDynamicGet(Dispatchable&, CallArgs&) { vb::raise(438); }
void dispatchDynamicLet(Dispatchable&, CallArgs&, const Value&) { vb::raise(438); }
}  // namespace

DispatchTable& DispatchTable::dynamicMember(const QString& name, int minArgs, int maxArgs, bool canGet,
                                            bool canLet, bool canSet) {
    MemberDef& m = entry(name);
    m.minArgs = minArgs;
    m.maxArgs = maxArgs;
    // The pointers are tested for null but not called, because invokeGet and invokeLet branch on
    // `dynamic` first.
    m.get = canGet ? &dispatchDynamicGet : nullptr;
    m.let = canLet ? &dispatchDynamicLet : nullptr;
    m.set = canSet ? &dispatchDynamicLet : nullptr;
    m.dynamic = true;
    return *this;
}

int DispatchTable::find(const QString& name) const { return findLower(name.toLower()); }

int DispatchTable::findLower(const QString& lowerName) const { return index_.value(lowerName, -1); }

std::vector<Value> Dispatchable::enumerate() { vb::raise(438); }

Value Dispatchable::callMember(int, CallArgs&) { vb::raise(438); }

void Dispatchable::letMember(int, CallArgs&, const Value&, bool) { vb::raise(438); }

namespace {
void checkCount(const MemberDef& m, int n) {
    // Trailing missing arguments count as not given.
    if (n < m.minArgs || (m.maxArgs >= 0 && n > m.maxArgs)) vb::raise(450);
}
}  // namespace

Value invokeGet(Dispatchable& obj, int index, CallArgs& args) {
    const MemberDef& m = obj.dispatchTable().member(index);
    if (!m.get) vb::raise(438);
    checkCount(m, args.size());
    // A skipped argument still counts in size(), so f(, 2) passes the count check and is stopped
    // here when the first argument is required.
    for (int i = 0; i < m.minArgs; ++i)
        if (args[i].isMissing()) vb::raise(450);
    if (m.dynamic) return obj.callMember(index, args);
    return m.get(obj, args);
}

void invokeLet(Dispatchable& obj, int index, CallArgs& args, const Value& value, bool isSet) {
    const MemberDef& m = obj.dispatchTable().member(index);
    // A plain assignment falls back to `set` when the member has no `let`; a Set does not fall
    // back to `let`.
    LetFn fn = isSet ? (m.set ? m.set : nullptr) : (m.let ? m.let : m.set);
    if (!fn) vb::raise(438);
    checkCount(m, args.size());
    if (m.dynamic) return obj.letMember(index, args, value, isSet);
    fn(obj, args, value);
}

Value invokeByName(Dispatchable& obj, const QString& name, std::vector<Value> args) {
    const int i = obj.dispatchTable().find(name);
    if (i < 0) vb::raise(438);
    // The references point into this function's own copy of the arguments, so what the member
    // writes to them does not reach the caller.
    std::vector<Value*> refs;
    for (Value& v : args) refs.push_back(&v);
    CallArgs ca(refs.data(), static_cast<int>(refs.size()));
    return invokeGet(obj, i, ca);
}

// Goes one step: if the default member itself gives an object, that object is returned.
Value defaultValueOf(const Value& v) {
    if (!v.isObject()) return v;
    Dispatchable* o = v.toObject();
    const int d = o->dispatchTable().defaultIndex();
    if (d < 0) vb::raise(438);
    CallArgs none(nullptr, 0);
    return invokeGet(*o, d, none);
}

}  // namespace script
