#pragma once
// Name dispatch for objects that scripts see. A class describes its members once, in a
// static case-insensitive DispatchTable: methods, property get, property let/set, with
// the accepted argument counts (optional and variable argument lists). Arguments arrive
// as references: when the script passed a plain variable, writing to the argument
// writes the script's variable (ByRef).
//
//   const DispatchTable& Counter::dispatchTable() const {
//       static const DispatchTable t = DispatchTable()
//           .property("Value", [](Dispatchable& s, CallArgs&) { return Value::lng(self<Counter>(s).n); },
//                     [](Dispatchable& s, CallArgs&, const Value& v) { self<Counter>(s).n = v.toLong(); })
//           .method("Add", 1, 2, [](Dispatchable& s, CallArgs& a) { ... });
//       return t;
//   }
#include <QHash>
#include <QString>
#include <vector>

#include "platform/script/Value.h"
#include "platform/vb/VbError.h"

namespace script {

class Dispatchable;

// The arguments of one call, in order. A skipped optional argument (f(1, , 3)) or one
// past the end reads as missing.
class CallArgs {
public:
    CallArgs(Value* const* refs, int count) : refs_(refs), n_(count) {}
    int size() const { return n_; }
    // True when argument i was given (not skipped, not past the end).
    bool has(int i) const { return i < n_ && !refs_[i]->isMissing(); }
    Value& operator[](int i) const { return *refs_[i]; }
    // Argument i, or `fallback` when it was not given.
    const Value& get(int i, const Value& fallback) const { return has(i) ? *refs_[i] : fallback; }

private:
    Value* const* refs_;
    int n_;
};

using GetFn = Value (*)(Dispatchable& self, CallArgs& args);
using LetFn = void (*)(Dispatchable& self, CallArgs& args, const Value& value);

struct MemberDef {
    QString name;
    int minArgs = 0;
    int maxArgs = 0;      // -1: any number
    GetFn get = nullptr;  // method call or property get
    LetFn let = nullptr;  // property let (plain values)
    LetFn set = nullptr;  // property set (objects)
    // The member is answered by the object's callMember / letMember (script classes);
    // get, let and set are then only markers of what the member allows.
    bool dynamic = false;
};

class DispatchTable {
public:
    DispatchTable& method(const char* name, int minArgs, int maxArgs, GetFn fn);
    DispatchTable& property(const char* name, GetFn get, LetFn let = nullptr, int minArgs = 0,
                            int maxArgs = 0);
    DispatchTable& propertySet(const char* name, LetFn set);
    // The member used when the object itself is read as a value or called with arguments.
    DispatchTable& defaultMember(const char* name);
    // A member answered by Dispatchable::callMember / letMember, for tables built at run time.
    DispatchTable& dynamicMember(const QString& name, int minArgs, int maxArgs, bool canGet, bool canLet,
                                 bool canSet);

    // Index of a member by name (any case), -1 when there is none.
    int find(const QString& name) const;
    // Same, for a name already in lower case (the interpreter's names are).
    int findLower(const QString& lowerName) const;
    const MemberDef& member(int i) const { return members_[static_cast<size_t>(i)]; }
    int size() const { return static_cast<int>(members_.size()); }
    int defaultIndex() const { return default_; }

private:
    MemberDef& entry(const char* name);
    MemberDef& entry(const QString& name);
    std::vector<MemberDef> members_;
    QHash<QString, int> index_;
    int default_ = -1;
};

class Dispatchable {
public:
    virtual ~Dispatchable() = default;
    virtual const DispatchTable& dispatchTable() const = 0;
    // TypeName of the object.
    virtual QString typeName() const { return QStringLiteral("Object"); }
    // For Each support: the items in order; the default raises 438.
    virtual std::vector<Value> enumerate();
    // Calls of the members that the table marks dynamic (member index, checked arguments).
    virtual Value callMember(int index, CallArgs& args);
    virtual void letMember(int index, CallArgs& args, const Value& value, bool isSet);
};

template <typename T>
T& self(Dispatchable& d) {
    return static_cast<T&>(d);
}

// Calls member `index` for reading (method or property get). Checks the argument count (450)
// and that the member can be read (438).
Value invokeGet(Dispatchable& obj, int index, CallArgs& args);
// Assigns through member `index` (property let, or set when `isSet`).
void invokeLet(Dispatchable& obj, int index, CallArgs& args, const Value& value, bool isSet);
// Looks a member up by name and calls it for reading; 438 when the object has no such member.
Value invokeByName(Dispatchable& obj, const QString& name, std::vector<Value> args = {});
// The value of an object's default member (438 when it has none); non-objects are returned as they are.
Value defaultValueOf(const Value& v);

}  // namespace script
