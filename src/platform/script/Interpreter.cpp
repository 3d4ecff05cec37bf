/*
 * Runs parsed script programs by walking their statement and expression trees. A program's
 * procedures, classes and declarations are registered first, then its top-level statements run;
 * expressions and single procedures can be run afterwards against the same globals. Names are
 * bound on first use and cached in the tree nodes until generation_ changes, which happens
 * whenever a global, program or named object is added. Calls push a Frame whose variables are
 * pointers, which is how ByRef reaches the caller's variables. Errors travel as vb::Error
 * exceptions up to execBlock, where On Error Resume Next may stop them.
 */
#include "platform/script/Interpreter.h"

#include "platform/script/BuiltinIds.h"
#include "platform/script/Builtins.h"
#include "platform/script/Operators.h"
#include "platform/script/ScriptErrors.h"
#include "platform/vb/VbError.h"

namespace script {

namespace {
// Nested procedure calls allowed: invokeProc lets 200 be active at once and refuses the next.
constexpr int kMaxDepth = 200;
// Limit on the elements of one array over its dimensions together, 16,777,216.
constexpr int kMaxArrayElements = 16 * 1024 * 1024;

// Null counts as false, so a condition that gives Null takes the Else branch instead of raising an
// error.
bool truthy(const Value& v) { return !v.isNull() && v.toBool(); }

// Empty is left out so that coerceToLiteral does not turn an unset variable into text when it
// meets a string literal.
bool isNumber(const Value& v) { return v.isNumberLike() && !v.isEmpty(); }

// A literal, maybe signed: what VBScript takes as a constant's value.
bool isLiteral(const Expr& e) {
    // Recursion lets any run of minus signs through, so -5 and --5 are literals while 1 + 2 is
    // not.
    return e.kind == EK::Const || (e.kind == EK::Unary && e.uop == '-' && isLiteral(*e.a));
}

// Acts on a number facing a string, in either direction; other pairs stay as they are and are left
// to binaryOp.
void coerceToLiteral(const Value& literal, Value& other) {
    if (isNumber(literal) && other.isString())
        other = Value::dbl(other.toDouble());
    else if (literal.isString() && isNumber(other))
        other = Value::str(other.toString());
}
}  // namespace

// One level of execution: the global code or a running procedure. `vars` points into `storage`
// except for ByRef parameters, which point at the caller's variable, so `storage` must not be
// resized once `vars` is filled. Slot 0 holds a function's result.
struct Interpreter::Frame {
    const ProcDef* proc = nullptr;
    std::shared_ptr<ClassInstance> me;  // the object whose method runs
    std::vector<Value> storage;
    std::vector<Value*> vars;
    std::unique_ptr<QHash<QString, std::shared_ptr<Value>>> dyn;  // implicit locals of a procedure
    // Kept per frame, so an error in a procedure that has no On Error Resume Next of its own ends
    // that procedure and is handled at the caller's statement.
    bool resumeNext = false;
    std::vector<Value> withStack;
};

// Evaluated arguments of one call, without heap vectors for up to eight. A reference points either
// at a script variable or at a value held in this same struct, so an Args must stay where it is
// after evalArgs has filled it.
struct Interpreter::Args {
    static constexpr int kInline = 8;
    Value vals[kInline];
    Value* refs[kInline];
    std::vector<Value> moreVals;
    std::vector<Value*> moreRefs;
    int n = 0;
    Value* const* data() const { return n <= kInline ? refs : moreRefs.data(); }
    CallArgs call() const { return CallArgs(data(), n); }
};

Interpreter::Interpreter() : err_(std::make_shared<ErrObject>()), globalFrame_(std::make_unique<Frame>()) {
    frame_ = globalFrame_.get();
    reset();
}

Interpreter::~Interpreter() {
    alive_.reset();  // objects released from here on do not call back
    pendingTerminate_.clear();
}

void Interpreter::reset() {
    // Objects still held somewhere stop working; those released now get no Class_Terminate.
    if (!alive_ || objectsMade_) {
        alive_ = std::make_shared<int>(0);
        objectsMade_ = false;
    }
    pendingTerminate_.clear();
    classes_.clear();
    programs_.clear();
    globals_.clear();
    globalIndex_.clear();
    procs_.clear();
    objects_.clear();
    err_->clear();
    // Err is registered like any host object, so scripts find it by name. The same ErrObject is
    // cleared and used again.
    objects_.push_back({QStringLiteral("err"), Value::object(err_), false});
    optionExplicit_ = false;
    *globalFrame_ = Frame();
    frame_ = globalFrame_.get();
    depth_ = 0;
    // Bindings cached in expression nodes carry the generation they were made in; raising it makes
    // resolve() look them up again.
    ++generation_;
}

// Names are compared in lower case and a second object of the same name raises 457, "err"
// included, because reset() has already added it. With addMembers, scripts can also use the
// object's members without naming the object.
void Interpreter::addObject(const QString& name, std::shared_ptr<Dispatchable> object, bool addMembers) {
    const QString lower = name.toLower();
    for (const NamedObject& o : objects_)
        if (o.name == lower)
            vb::raise(457, QString::fromUtf8(kRuntimeSource),
                      QStringLiteral("此键已经与该集合的一个元素相关联"));
    objects_.push_back({lower, Value::object(std::move(object)), addMembers});
    ++generation_;
}

// Starts a fresh time and step budget and forgets the last error position. The time limit is
// measured from here, so without this call the time spent by an earlier call would count as well.
void Interpreter::beginCall() {
    timer_.start();
    steps_ = 0;
    posSet_ = false;
    posLine_ = posCol_ = 0;
    frame_ = globalFrame_.get();
    depth_ = 0;
}

void Interpreter::tick() {
    // The clock is read once in 1024 steps, at step 1024, 2048 and so on, to keep the check cheap
    // in tight loops.
    if ((++steps_ & 1023u) != 0) return;
    // A limit of zero or less means no time limit.
    if (timeoutMs_ > 0 && timer_.isValid() && timer_.elapsed() > timeoutMs_) raiseRuntime(kErrTimeout);
}

// Registers the procedures and classes before running the top-level code, which can therefore call
// a procedure written further down. A procedure or class with a name already taken replaces the
// earlier one for later lookups. Globals of earlier programs stay.
void Interpreter::addProgram(std::shared_ptr<Program> prog) {
    for (const ProcDef& pd : prog->procs) procs_.insert(pd.name, &pd);
    for (const ClassDef& cd : prog->classes) classes_.insert(cd.name, ClassRuntime::make(cd, prog));
    // Once one program asks for Option Explicit it holds for everything that runs until reset().
    optionExplicit_ = optionExplicit_ || prog->optionExplicit;
    ++generation_;
    // procs_ stores plain pointers into the program, so the shared pointer must be kept as long as
    // they are.
    programs_.push_back(prog);
    // On Error Resume Next in an earlier program must not hide errors in this one.
    globalFrame_->resumeNext = false;
    globalFrame_->withStack.clear();
    frame_ = globalFrame_.get();
    declareAhead(prog->globalDecls);
    execBlock(prog->top);
    runTerminates();
}

// Creates variables before the code that declares them runs, so a use above its Dim finds the
// right variable. Const k = 5 gets its value here too, while Const k = 1 + 2 waits for its own
// statement, since it may depend on things not yet set.
void Interpreter::declareAhead(const std::vector<const Stmt*>& decls) {
    for (const Stmt* s : decls) {
        for (const DimItem& d : s->dims) {
            if (s->kind != SK::Const)
                declareVariable(*d.ref);
            else if (isLiteral(*d.value))
                *declareVariable(*d.ref) = eval(*d.value);
        }
    }
}

Value Interpreter::evaluate(const Program& prog) {
    frame_ = globalFrame_.get();
    Value v = eval(*prog.expression);
    runTerminates();
    return v;
}

bool Interpreter::hasProcedure(const QString& name) const { return procs_.contains(name.toLower()); }

// The references point at the elements of `args`, so a ByRef parameter changes the caller's vector
// in place. An unknown name raises 35.
Value Interpreter::run(const QString& name, std::vector<Value>& args) {
    const ProcDef* pd = procs_.value(name.toLower(), nullptr);
    if (!pd) raiseRuntime(35);
    std::vector<Value*> refs;
    for (Value& v : args) refs.push_back(&v);
    Value v = invokeProc(*pd, refs.data(), static_cast<int>(refs.size()));
    runTerminates();
    return v;
}

// Takes upper bounds, not sizes: (4, 2) gives counts 5 and 3 and so 15 elements. An upper bound of
// -1 gives a dimension without elements; anything lower raises 9.
std::shared_ptr<ArrayData> Interpreter::newArray(const std::vector<int32_t>& uppers) {
    if (uppers.empty() || uppers.size() > kMaxArrayDims) vb::raise(9);
    auto a = std::make_shared<ArrayData>();
    a->setDims(static_cast<int>(uppers.size()));
    int64_t total = 1;
    for (int k = 0; k < a->dims; ++k) {
        const int32_t upper = uppers[static_cast<size_t>(k)];
        if (upper < -1) vb::raise(9);
        // Stops large bounds before `upper + 1`, which would overflow for the largest int32_t.
        if (upper >= kMaxArrayElements) vb::raise(7);
        a->count[k] = upper + 1;
        // The running total and the next count are each at most 2^24 here, so the product fits in
        // 64 bits and can be compared afterwards.
        total *= a->count[k];
        if (total > kMaxArrayElements) vb::raise(7);
    }
    a->data.resize(static_cast<size_t>(total));
    return a;
}

// The count is checked before anything is written, because `idx` has room for kMaxArrayDims
// entries and no more.
int Interpreter::evalIndices(const std::vector<Expr*>& args, int32_t* idx) {
    if (args.size() > static_cast<size_t>(kMaxArrayDims)) vb::raise(9);
    for (size_t k = 0; k < args.size(); ++k) idx[k] = eval(*args[k]).toLong();
    return static_cast<int>(args.size());
}

// ---- statements ---------------------------------------------------------------

Interpreter::Flow Interpreter::execBlock(const std::vector<Stmt*>& body) {
    // Runs statements in order until one returns a Flow other than Normal, which goes up to the
    // enclosing loop or procedure. An error is caught at the innermost block that contains the
    // failing statement, so after an error in an If condition the whole If is skipped, while an
    // error inside its body skips one statement of the body.
    for (const Stmt* s : body) {
        Flow f;
        try {
            // Waiting Class_Terminate calls run between statements, and inside the try, so an
            // error that comes out of them is handled like one of the statement about to run.
            if (!pendingTerminate_.empty()) runTerminates();
            f = exec(*s);
        } catch (vb::Error& e) {
            if (e.source == u"QuarnelbyCenter") e.source = QString::fromUtf8(kRuntimeSource);
            // The innermost block sees the error first, so its line and column are kept and the
            // outer blocks do not overwrite them.
            if (!posSet_) {
                posLine_ = s->line;
                posCol_ = s->col;
                posSet_ = true;
            }
            // A timeout or exhausted call depth passes through even under On Error Resume Next;
            // otherwise an endless loop could swallow its own timeout and go on. frame_ is the
            // frame of this block again, as the guard in invokeProc has already put it back.
            if (!frame_->resumeNext || e.number == kErrTimeout || e.number == kErrOutOfStack) throw;
            err_->record(e);
            // The error has been dealt with, so the next one must record its own position.
            posSet_ = false;
            continue;
        }
        if (f != Flow::Normal) return f;
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::exec(const Stmt& s) {
    switch (s.kind) {
        case SK::Call: {
            const Expr& t = *s.target;
            // The arguments belong either to the statement or to the target expression;
            // callHasArgs tells which list is in use.
            const std::vector<Expr*>& args = s.callHasArgs ? s.callArgs : t.args;
            const bool hasArgs = s.callHasArgs || t.hasParens;
            if (t.kind == EK::Name)
                evalName(t, args, hasArgs, true);
            else if (t.kind == EK::Member || t.kind == EK::WithMember)
                evalMember(t, args, hasArgs);
            else
                eval(t);
            return Flow::Normal;
        }
        case SK::Assign:
            // The right side is evaluated before assign() looks at the target, so a function
            // called there runs before the target's indices are read.
            assign(*s.target, nullptr, eval(*s.value), false);
            return Flow::Normal;
        case SK::Set: {
            Value v = eval(*s.value);
            // A value that is no object raises 424 before the target is touched.
            if (!v.isObject()) vb::raise(424);
            assign(*s.target, nullptr, std::move(v), true);
            return Flow::Normal;
        }
        case SK::Dim:
            execDim(s);
            return Flow::Normal;
        case SK::ReDim:
            execReDim(s);
            return Flow::Normal;
        case SK::Const:
            for (const DimItem& d : s.dims) {
                Value v = eval(*d.value);
                *declareVariable(*d.ref) = std::move(v);
            }
            return Flow::Normal;
        case SK::If:
            for (const CondBlock& b : s.blocks)
                if (truthy(eval(*b.cond))) return execBlock(b.body);
            return execBlock(s.elseBody);
        case SK::Select: {
            const Value v = eval(*s.value);
            // A case without items matches at once, which is how Case Else works. The selector was
            // evaluated a single time, above.
            for (const CaseBlock& c : s.cases)
                if (c.items.empty() || caseMatches(v, c)) return execBlock(c.body);
            return Flow::Normal;
        }
        case SK::For:
            return execFor(s);
        case SK::ForEach:
            return execForEach(s);
        case SK::Do:
            return execDo(s);
        case SK::While:
            while (truthy(eval(*s.cond))) {
                // Counts passes even when the body is empty, so that an endless loop still meets
                // the time limit.
                tick();
                const Flow f = execBlock(s.body);
                if (f == Flow::ExitDo) break;  // Exit Do is not valid in While; treat as leaving it
                if (f != Flow::Normal) return f;
            }
            return Flow::Normal;
        case SK::Exit:
            switch (s.exitKind) {
                case ExitKind::Do:
                    return Flow::ExitDo;
                case ExitKind::For:
                    return Flow::ExitFor;
                default:
                    // Leaves the procedure, or the rest of the program in top-level code: no loop
                    // handles ExitProc, so it goes up through them all.
                    return Flow::ExitProc;
            }
        case SK::OnErrorResumeNext:
            frame_->resumeNext = true;
            err_->clear();
            return Flow::Normal;
        case SK::OnErrorGoto0:
            frame_->resumeNext = false;
            err_->clear();
            return Flow::Normal;
        case SK::With: {
            // The object expression is evaluated once; .Name inside the body then uses the stored
            // value.
            frame_->withStack.push_back(eval(*s.value));
            struct Pop {
                std::vector<Value>& st;
                size_t size;
                // Runs on normal end, on Exit and on an error alike, and cuts the stack back to
                // what it was before this With.
                ~Pop() { st.resize(size - 1); }
            } pop{frame_->withStack, frame_->withStack.size()};
            return execBlock(s.body);
        }
        case SK::Erase: {
            Value* v = findVariable(*s.target, false);
            if (!v || !v->isArray()) vb::raise(13);
            ArrayData& a = v->arrayForWrite();
            // A fixed array keeps its shape and has its elements set back to their initial value,
            // converted to the element type when it has one. A dynamic array is replaced by one
            // without elements and needs a ReDim before it is used again.
            if (a.fixed) {
                const Value init = a.elemType == vtVariant ? Value() : convertTo(Value(), a.elemType);
                for (Value& x : a.data) x = init;
            } else {
                *v = Value::array(ArrayData::make(0, -1, a.elemType));
            }
            return Flow::Normal;
        }
        case SK::Nop:
            return Flow::Normal;
    }
    return Flow::Normal;
}

void Interpreter::execDim(const Stmt& s) {
    for (const DimItem& d : s.dims) {
        // declareAhead has often made the variable already; then this finds the same slot and
        // leaves a plain value in it alone.
        Value* slot = declareVariable(*d.ref);
        if (!d.isArray) continue;
        // Running the same Dim again, for example in a loop, keeps the fixed array and its
        // contents.
        if (slot->isArray() && slot->rawArray()->fixed) continue;
        // Dim a() gives an array without elements that is not marked fixed, so ReDim may size it
        // later.
        if (d.bounds.empty()) {
            *slot = Value::array(ArrayData::make(0, -1));
            continue;
        }
        std::vector<int32_t> ub;
        for (Expr* b : d.bounds) ub.push_back(eval(*b).toLong());
        auto a = newArray(ub);
        // The mark makes ReDim raise 10 and makes Erase keep the shape.
        a->fixed = true;
        *slot = Value::array(a);
    }
}

void Interpreter::execReDim(const Stmt& s) {
    for (const DimItem& d : s.dims) {
        // ReDim may introduce a name that no Dim declared, also under Option Explicit, because
        // declareVariable does not test that option.
        Value* slot = declareVariable(*d.ref);
        if (slot->isArray() && slot->rawArray()->fixed) vb::raise(10);  // before the bounds are read
        std::vector<int32_t> ub;
        for (Expr* b : d.bounds) ub.push_back(eval(*b).toLong());
        auto a = newArray(ub);
        if (s.preserve && slot->isArray()) {
            // Only the last dimension may change; an array without elements takes any shape.
            const ArrayData& old = *slot->rawArray();
            if (old.dims != a->dims && old.count[0] > 0) vb::raise(9);
            if (old.dims == a->dims)
                for (int k = 0; k + 1 < a->dims; ++k)
                    if (old.count[k] != a->count[k]) vb::raise(9);
            a->elemType = old.elemType;
            a->lower[0] = old.lower[0];
            // Elements added to a typed array must start as that type's initial value, not as
            // Empty.
            if (a->elemType != vtVariant) {
                const Value init = convertTo(Value(), a->elemType);
                for (Value& x : a->data) x = init;
            }
            if (old.dims == a->dims) {
                // The last index runs slowest in the storage: the kept elements are one block
                // at the start, in the same places.
                const size_t n = std::min(old.data.size(), a->data.size());
                std::copy_n(old.data.begin(), n, a->data.begin());
            }
        }
        *slot = Value::array(a);
    }
}

// Items are tried from left to right and the first match ends the search, so expressions after it
// are not evaluated.
bool Interpreter::caseMatches(const Value& v, const CaseBlock& c) {
    for (const CaseItem& it : c.items) {
        const Value x = eval(*it.value);
        if (it.isIs) {
            if (truthy(binaryOp(it.isOp, v, x))) return true;
        } else if (it.to) {
            const Value y = eval(*it.to);
            // A range with Null on any side does not match; the search goes on with the next item.
            if (v.isNull() || x.isNull() || y.isNull()) continue;
            // Both ends belong to the range, and the bounds are not swapped, so Case 5 To 1
            // matches no number.
            if (compareValues(v, x) >= 0 && compareValues(v, y) <= 0) return true;
        } else if (truthy(binaryOp(BinOp::Eq, v, x))) {
            return true;
        }
    }
    return false;
}

// Start, end and step are evaluated once, so changing the variables they came from does not alter
// a running loop. The counter takes the widest type among the three: 1 To 10 Step 0.5 counts in
// Double.
Interpreter::Flow Interpreter::execFor(const Stmt& s) {
    const Value from = eval(*s.from), to = eval(*s.to);
    const Value step = s.step ? eval(*s.step) : Value::integer(1);
    // Orders types by width; strings, dates and whatever else is not listed count as Double.
    auto rank = [](const Value& v) {
        switch (v.type()) {
            case vtEmpty:
            case vtBoolean:
            case vtByte:
            case vtInteger:
                return 2;
            case vtLong:
                return 3;
            case vtSingle:
                return 4;
            default:
                return 5;
        }
    };
    const int r = std::max({rank(from), rank(to), rank(step)});
    const double end = to.toDouble(), st = step.toDouble();
    double cur = from.toDouble();
    // Gives the counter its script type. For whole-number loops the test for Double comes before
    // the cast to int32_t, so a counter that Value::whole turns into a Double goes on as one.
    auto make = [r](double x) {
        if (r <= 3)
            return Value::whole(x).type() == vtDouble
                       ? Value::dbl(x)
                       : (r == 3 ? Value::lng(static_cast<int32_t>(x)) : Value::whole(x));
        if (r == 4) return Value::single(static_cast<float>(x));
        return Value::dbl(x);
    };
    // The variable gets its start value even if the body does not run: For i = 5 To 1 leaves i at
    // 5.
    assign(*s.target, nullptr, make(cur), false);
    // Null when the target is not a plain variable, such as a property of the running object; the
    // loop then reads and writes it through eval and assign.
    Value* var = variableRef(*s.target);
    // A step of zero counts as upward, so such a loop ends through Exit, an error or the time
    // limit.
    while (st >= 0 ? cur <= end : cur >= end) {
        tick();
        const Flow f = execBlock(s.body);
        if (f == Flow::ExitFor) return Flow::Normal;
        if (f != Flow::Normal) return f;
        // The counter is read back from the variable, so a body that sets i to 7 goes on with 8. A
        // loop from 1 To 3 that runs out leaves i at 4.
        cur = (var ? *var : eval(*s.target)).toDouble() + st;
        if (var)
            *var = make(cur);
        else
            assign(*s.target, nullptr, make(cur), false);
    }
    return Flow::Normal;
}

Interpreter::Flow Interpreter::execForEach(const Stmt& s) {
    const Value coll = eval(*s.value);
    std::vector<Value> items;
    const std::vector<Value>* list = nullptr;
    if (coll.isArray()) {
        // The elements are visited in storage order, so with several dimensions the first index
        // changes fastest.
        list = &coll.rawArray()->data;  // `coll` keeps the array alive while the loop runs
    } else if (coll.isObject()) {
        // The items are fetched once, before the first pass; what the body adds to or removes from
        // the collection does not change the list.
        items = coll.toObject()->enumerate();
        list = &items;
    } else {
        vb::raise(451);
    }
    for (size_t i = 0; i < list->size(); ++i) {
        tick();
        const Value& item = (*list)[i];
        // Objects are assigned as by Set, otherwise the loop variable would receive their default
        // value.
        assign(*s.target, nullptr, item, item.isObject());
        const Flow f = execBlock(s.body);
        if (f == Flow::ExitFor) return Flow::Normal;
        if (f != Flow::Normal) return f;
    }
    // Run out of items, the loop leaves its variable Empty (Exit For keeps the item).
    assign(*s.target, nullptr, Value(), false);
    return Flow::Normal;
}

Interpreter::Flow Interpreter::execDo(const Stmt& s) {
    for (;;) {
        tick();
        // One test serves both forms: While leaves when the condition is false, Until when it is
        // true. Null counts as false, so Do While Null stops at once and Do Until Null goes on.
        if (s.cond && s.condAtTop && truthy(eval(*s.cond)) == s.isUntil) return Flow::Normal;
        const Flow f = execBlock(s.body);
        if (f == Flow::ExitDo) return Flow::Normal;
        if (f != Flow::Normal) return f;
        if (s.cond && !s.condAtTop && truthy(eval(*s.cond)) == s.isUntil) return Flow::Normal;
    }
}

// ---- names ------------------------------------------------------------------------

void Interpreter::resolve(const Expr& e) {
    // Finds what a name that is not local means and stores it in the node. The order decides which
    // meaning wins: global variables, procedures, named objects, built-ins, then members of
    // objects added with addMembers.
    if (e.cacheGen == generation_) return;
    e.cacheGen = generation_;
    e.bindPtr = nullptr;
    if (auto it = globalIndex_.constFind(e.name); it != globalIndex_.constEnd()) {
        e.bind = Bind::Global;
        e.bindIndex = *it;
        return;
    }
    if (auto it = procs_.constFind(e.name); it != procs_.constEnd()) {
        e.bind = Bind::Proc;
        e.bindPtr = const_cast<ProcDef*>(*it);
        return;
    }
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i].name == e.name) {
            e.bind = Bind::NamedObject;
            e.bindIndex = static_cast<int>(i);
            return;
        }
    }
    const BuiltinInfo b = findBuiltin(e.name);
    if (b.id >= 0) {
        e.bind = Bind::Builtin;
        e.bindIndex = b.id;
        // For a built-in, these two fields hold the smallest and largest argument count, which
        // evalName checks; they are not indexes.
        e.bindIndex2 = b.minArgs;
        e.memberIndex = b.maxArgs;
        return;
    }
    // Objects are searched in the order they were added, so the first with such a member answers.
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (!objects_[i].addMembers) continue;
        const int m = objects_[i].object.toObject()->dispatchTable().findLower(e.name);
        if (m >= 0) {
            e.bind = Bind::HostMember;
            e.bindIndex = static_cast<int>(i);
            e.bindIndex2 = m;
            return;
        }
    }
    // Nothing has the name yet. Creating a global raises generation_, so this node is looked up
    // again afterwards.
    e.bind = Bind::Implicit;
}

// Returns the storage of a variable, or null when the name means something else. Locals come
// before fields of the running object, then implicit locals, then globals. With `create`, an
// unknown name becomes a new variable, or an error under Option Explicit. Arguments on the node
// are ignored, so x(1) finds x.
Value* Interpreter::findVariable(const Expr& e, bool create) {
    if (e.kind != EK::Name) return nullptr;
    // A slot number has a meaning just while a procedure's frame is current, hence the test of
    // `proc`.
    if (e.localSlot >= 0 && frame_->proc) return frame_->vars[static_cast<size_t>(e.localSlot)];
    if (e.classSlot >= 0 && frame_->me) return &frame_->me->fields[static_cast<size_t>(e.classSlot)];
    if (frame_->proc && frame_->dyn) {
        auto it = frame_->dyn->constFind(e.name);
        if (it != frame_->dyn->constEnd()) return it->get();
    }
    resolve(e);
    if (e.bind == Bind::Global) return &globals_[static_cast<size_t>(e.bindIndex)];
    if (!create || e.bind != Bind::Implicit) return nullptr;
    if (optionExplicit_) raiseRuntime(kErrUndefinedVariable);
    if (frame_->proc) {
        if (!frame_->dyn) frame_->dyn = std::make_unique<QHash<QString, std::shared_ptr<Value>>>();
        // Each implicit local has its own heap Value, so pointers to it stay good when the hash
        // grows.
        auto v = std::make_shared<Value>();
        frame_->dyn->insert(e.name, v);
        return v.get();
    }
    globals_.emplace_back();
    globalIndex_.insert(e.name, static_cast<int>(globals_.size() - 1));
    ++generation_;
    // Callers such as execFor and evalArgs keep this address while script code runs and adds
    // globals, so globals_ has to be a container whose elements stay in place as it grows.
    return &globals_.back();
}

// Returns the existing slot untouched when there is one, so declaring a name twice does not lose
// its value. It does not return null.
Value* Interpreter::declareVariable(const Expr& e) {
    if (Value* v = findVariable(e, false)) return v;
    // A declaration makes a script variable even where the name would otherwise reach a
    // built-in or a member of an added object; the variable shadows it from now on.
    if (frame_->proc) {
        if (!frame_->dyn) frame_->dyn = std::make_unique<QHash<QString, std::shared_ptr<Value>>>();
        auto v = std::make_shared<Value>();
        frame_->dyn->insert(e.name, v);
        return v.get();
    }
    globals_.emplace_back();
    globalIndex_.insert(e.name, static_cast<int>(globals_.size() - 1));
    ++generation_;
    return &globals_.back();
}

// Finds a variable that can be passed by reference. A name with parentheses gives null, since it
// is a call or an element.
Value* Interpreter::variableRef(const Expr& e) {
    if (e.kind != EK::Name || e.hasParens) return nullptr;
    if (e.localSlot >= 0 && frame_->proc) return frame_->vars[static_cast<size_t>(e.localSlot)];
    if (e.classSlot >= 0 && frame_->me) return &frame_->me->fields[static_cast<size_t>(e.classSlot)];
    if (frame_->proc && frame_->dyn) {
        auto it = frame_->dyn->constFind(e.name);
        if (it != frame_->dyn->constEnd()) return it->get();
    }
    resolve(e);
    if (e.bind == Bind::Global) return &globals_[static_cast<size_t>(e.bindIndex)];
    // An unknown name is created so that the called procedure can fill it in. Under Option
    // Explicit the result is null, and the caller's eval then raises the undefined variable error.
    if (e.bind == Bind::Implicit && !optionExplicit_) return findVariable(e, true);
    return nullptr;
}

Value Interpreter::withObject() {
    if (frame_->withStack.empty()) vb::raise(424);
    return frame_->withStack.back();
}

// ---- expressions ------------------------------------------------------------------

void Interpreter::evalArgs(const std::vector<Expr*>& exprs, Args& out, const ProcDef* pd,
                           std::vector<ElementArg>* elements) {
    // Gives each argument a reference in one of three ways: a plain variable is passed itself, an
    // array element for a ByRef parameter goes in as a copy noted in `elements`, and anything else
    // is a temporary whose changes are lost.
    out.n = static_cast<int>(exprs.size());
    Value* vals = out.vals;
    Value** refs = out.refs;
    if (out.n > Args::kInline) {
        // Both vectors get their full size before any address is taken, because the references
        // point into them.
        out.moreVals.resize(static_cast<size_t>(out.n));
        out.moreRefs.resize(static_cast<size_t>(out.n));
        vals = out.moreVals.data();
        refs = out.moreRefs.data();
    }
    for (int i = 0; i < out.n; ++i) {
        const Expr& x = *exprs[static_cast<size_t>(i)];
        if (x.kind == EK::Missing) {
            vals[i] = Value::missing();
            refs[i] = &vals[i];
        } else if (Value* r = variableRef(x)) {
            refs[i] = r;
        } else if (elements && x.kind == EK::Name && x.hasParens && !x.args.empty() &&
                   x.args.size() <= static_cast<size_t>(kMaxArrayDims) &&
                   static_cast<size_t>(i) < pd->params.size() && pd->params[static_cast<size_t>(i)].byRef &&
                   elementArg(x, i, vals[i], *elements)) {
            refs[i] = &vals[i];
        } else {
            vals[i] = eval(x);
            refs[i] = &vals[i];
        }
    }
}

// Returns false before evaluating any index when the name is no array variable, so the caller can
// evaluate the expression afresh without running its arguments twice.
bool Interpreter::elementArg(const Expr& x, int arg, Value& out, std::vector<ElementArg>& elements) {
    Value* var = findVariable(x, false);
    if (!var || !var->isArray()) return false;
    ElementArg el;
    el.var = &x;
    el.arg = arg;
    // The indices are kept, so the value goes back to the same element even if the call changes
    // the variables used as indices.
    el.n = evalIndices(x.args, el.idx);
    out = var->rawArray()->at(el.idx, el.n);
    elements.push_back(el);
    return true;
}

Value Interpreter::eval(const Expr& e) {
    switch (e.kind) {
        case EK::Const:
            return e.constant;
        case EK::Name:
            return evalName(e, e.args, e.hasParens);
        case EK::Member:
        case EK::WithMember:
            return evalMember(e, e.args, e.hasParens);
        case EK::Unary:
            return e.uop == '-' ? negate(eval(*e.a)) : notOp(eval(*e.a));
        case EK::Binary: {
            // Both sides are evaluated, left first, whatever the operator: And and Or do not skip
            // their right side.
            Value l = eval(*e.a);
            Value r = eval(*e.b);
            // Relies on the comparison operators standing together in BinOp from Eq to Ge. With
            // literals on both sides or on neither, no conversion is made here.
            if (e.bop >= BinOp::Eq && e.bop <= BinOp::Ge &&
                (e.a->kind == EK::Const) != (e.b->kind == EK::Const)) {
                // Against a literal, VBScript converts the other side to the literal's type:
                // x = "5" compares equal to 5, and 5 to "5".
                if (e.a->kind == EK::Const)
                    coerceToLiteral(l, r);
                else
                    coerceToLiteral(r, l);
            }
            return binaryOp(e.bop, l, r);
        }
        case EK::Paren:
            // The node itself matters to evalArgs: f (x) is not a plain name there, so x goes in
            // as a copy.
            return eval(*e.a);
        case EK::Index:
            return indexOrDefault(eval(*e.a), e.args, true);
        case EK::New:
            return newObject(e);
        case EK::Me:
            if (!frame_->me) vb::raise(424);
            return Value::object(frame_->me);
        case EK::Missing:
            return Value::missing();
        case EK::Nothing:
            return Value::object(nullptr);
    }
    return Value();
}

// Applies parentheses to a value already found. An array gives an element, or itself for a(); an
// object answers through its default member; any other value accepts empty parentheses and raises
// 13 for real arguments.
Value Interpreter::indexOrDefault(const Value& v, const std::vector<Expr*>& args, bool hasArgs) {
    if (!hasArgs) return v;
    if (v.isArray()) {
        if (args.empty()) return v;
        int32_t idx[kMaxArrayDims];
        const int n = evalIndices(args, idx);
        return v.rawArray()->at(idx, n);
    }
    if (v.isObject()) {
        Dispatchable* o = v.toObject();
        const int d = o->dispatchTable().defaultIndex();
        if (d < 0) vb::raise(438);
        Args a;
        evalArgs(args, a);
        CallArgs ca = a.call();
        return invokeGet(*o, d, ca);
    }
    if (args.empty()) return v;
    vb::raise(13);
}

Value Interpreter::evalName(const Expr& e, const std::vector<Expr*>& args, bool hasArgs, bool statement) {
    if (e.localSlot >= 0 && frame_->proc) {
        const Value& slot = *frame_->vars[static_cast<size_t>(e.localSlot)];
        // Inside function f, slot 0 holds its result so far. Plain f reads that result, f(1) calls
        // the function again, unless the result is already an array or object, which f(1) then
        // indexes.
        if (e.localSlot == 0 && frame_->proc->isFunction && hasArgs && !slot.isArray() && !slot.isObject())
            return callProc(*frame_->proc, args);  // recursion
        return indexOrDefault(slot, args, hasArgs);
    }
    if (frame_->proc && frame_->dyn) {
        auto it = frame_->dyn->constFind(e.name);
        if (it != frame_->dyn->constEnd()) return indexOrDefault(**it, args, hasArgs);
    }
    if (frame_->me) {
        if (e.classSlot >= 0)
            return indexOrDefault(frame_->me->fields[static_cast<size_t>(e.classSlot)], args, hasArgs);
        // Inside a method, the other members of its class can be called without Me and win over
        // globals of the same name.
        if (e.classMember >= 0) {
            ClassInstance& me = *frame_->me;
            const ClassMember& m = me.runtime().def->members[static_cast<size_t>(e.classMember)];
            Args a;
            std::vector<ElementArg> elements;
            evalArgs(args, a, m.get, m.get ? &elements : nullptr);
            CallArgs ca = a.call();
            return writingBack(elements, a, [&] { return classGet(me, m, ca, false); });
        }
    }
    resolve(e);
    switch (e.bind) {
        case Bind::Global:
            return indexOrDefault(globals_[static_cast<size_t>(e.bindIndex)], args, hasArgs);
        case Bind::Proc:
            return callProc(*static_cast<const ProcDef*>(e.bindPtr), args);
        case Bind::Builtin: {
            // Constants share one id, so the value is looked up by name.
            if (e.bindIndex == kBuiltinConstant) {
                if (!args.empty()) vb::raise(13);
                return constantValue(e.name);
            }
            const int n = static_cast<int>(args.size());
            // The count is checked before any argument is evaluated, so a wrong call has no side
            // effects.
            if (n < e.bindIndex2 || (e.memberIndex >= 0 && n > e.memberIndex)) vb::raise(450);
            if (e.bindIndex == builtins::bRandomize && !statement) vb::raise(13);
            Args a;
            evalArgs(args, a);
            CallArgs ca = a.call();
            return callBuiltin(e.bindIndex, ca, builtins_);
        }
        case Bind::NamedObject:
            return indexOrDefault(objects_[static_cast<size_t>(e.bindIndex)].object, args, hasArgs);
        case Bind::HostMember: {
            Dispatchable* o = objects_[static_cast<size_t>(e.bindIndex)].object.toObject();
            const MemberDef& m = o->dispatchTable().member(e.bindIndex2);
            Args a;
            // A member without parameters is read first and the arguments are applied to its
            // result, so Items(0) means element 0 of what Items returns.
            if (m.maxArgs == 0 && !args.empty()) {
                CallArgs none(nullptr, 0);
                return indexOrDefault(invokeGet(*o, e.bindIndex2, none), args, true);
            }
            evalArgs(args, a);
            CallArgs ca = a.call();
            return invokeGet(*o, e.bindIndex2, ca);
        }
        default:
            if (optionExplicit_) raiseRuntime(kErrUndefinedVariable);
            // An unknown name reads as Empty, but with parentheses it can be neither a call nor an
            // element, so it raises 13.
            if (hasArgs) vb::raise(13);
            return Value();
    }
}

Value Interpreter::evalMember(const Expr& e, const std::vector<Expr*>& args, bool /*hasArgs*/) {
    // Holding the base as a Value keeps the object in existence during the call, even if the
    // script drops its own reference meanwhile.
    const Value base = e.kind == EK::WithMember ? withObject() : eval(*e.a);
    return callObjectMember(*base.toObject(), e, args);
}

Value Interpreter::callObjectMember(Dispatchable& obj, const Expr& node, const std::vector<Expr*>& args) {
    const DispatchTable& t = obj.dispatchTable();
    // The node remembers the table it last used, so a call in a loop over objects with the same
    // table looks the name up once.
    if (node.memberTable != &t) {
        node.memberIndex = t.findLower(node.name);
        node.memberTable = &t;
    }
    if (node.memberIndex < 0) vb::raise(438);
    const MemberDef& m = t.member(node.memberIndex);
    if (m.maxArgs == 0 && !args.empty()) {
        CallArgs none(nullptr, 0);
        return indexOrDefault(invokeGet(obj, node.memberIndex, none), args, true);
    }
    Args a;
    if (m.dynamic) {
        // A method of a script object: array elements go to its ByRef parameters as well.
        if (auto* so = dynamic_cast<ClassInstance*>(&obj)) {
            // The member's number in the dispatch table differs from its place in the class
            // definition, so tableToMember translates it.
            const ClassRuntime& rt = so->runtime();
            const ClassMember& cm =
                rt.def->members[static_cast<size_t>(rt.tableToMember[static_cast<size_t>(node.memberIndex)])];
            std::vector<ElementArg> elements;
            evalArgs(args, a, cm.get, cm.get ? &elements : nullptr);
            CallArgs ca = a.call();
            return writingBack(elements, a, [&] { return invokeGet(obj, node.memberIndex, ca); });
        }
    }
    evalArgs(args, a);
    CallArgs ca = a.call();
    return invokeGet(obj, node.memberIndex, ca);
}

Value Interpreter::callProc(const ProcDef& pd, const std::vector<Expr*>& args) {
    Args a;
    std::vector<ElementArg> elements;
    evalArgs(args, a, &pd, &elements);
    return writingBack(elements, a, [&] { return invokeProc(pd, a.data(), a.n); });
}

// Runs a call and then stores the copied array elements back, on success and on failure. Without
// such elements the call runs directly.
template <typename F>
Value Interpreter::writingBack(const std::vector<ElementArg>& elements, const Args& a, F&& call) {
    if (elements.empty()) return call();
    Value result;
    try {
        result = call();
    } catch (...) {
        writeBackElements(elements, a);
        // The error goes on unchanged after the elements have been stored.
        throw;
    }
    writeBackElements(elements, a);
    return result;
}

void Interpreter::writeBackElements(const std::vector<ElementArg>& elements, const Args& a) {
    // Array elements given to ByRef parameters went in as copies; they go back into their
    // arrays after the call, also when it failed, unless the array no longer has the element.
    for (const ElementArg& el : elements) {
        // The variable is looked up again because the call may have replaced its array. For Sub
        // Inc(n) with n = n + 1, Inc a(2) copies 5 out of a(2), turns the copy into 6 and stores 6
        // here.
        Value* var = findVariable(*el.var, false);
        if (!var || !var->isArray()) continue;
        const ArrayData& now = *var->rawArray();
        if (now.dims != el.n) continue;
        bool inside = true;
        for (int k = 0; k < el.n; ++k)
            inside = inside && el.idx[k] >= now.lower[k] && el.idx[k] <= now.ubound(k);
        if (!inside) continue;
        ArrayData& arr = var->arrayForWrite();
        arr.store(arr.at(el.idx, el.n), *a.data()[el.arg]);
    }
}

Value Interpreter::invokeProc(const ProcDef& pd, Value* const* refs, int n, ClassInstance* me) {
    // Script procedures have no optional parameters, so the count must match exactly; a skipped
    // argument raises 450 further down.
    if (n != static_cast<int>(pd.params.size())) vb::raise(450);
    if (depth_ >= kMaxDepth) raiseRuntime(kErrOutOfStack);
    // Counting calls lets the time limit stop a recursion that contains no loop.
    tick();
    Value result;
    {
        Frame f;
        f.proc = &pd;
        if (me) f.me = me->shared_from_this();
        f.storage.resize(static_cast<size_t>(pd.slotCount));
        f.vars.resize(static_cast<size_t>(pd.slotCount));
        // Variables start out in the frame's own storage; the loop below points ByRef parameters
        // at the caller's variable instead and copies the others.
        for (int i = 0; i < pd.slotCount; ++i)
            f.vars[static_cast<size_t>(i)] = &f.storage[static_cast<size_t>(i)];
        for (int i = 0; i < n; ++i) {
            const Param& p = pd.params[static_cast<size_t>(i)];
            if (refs[i]->isMissing()) vb::raise(450);
            if (p.byRef)
                f.vars[static_cast<size_t>(p.slot)] = refs[i];
            else
                f.storage[static_cast<size_t>(p.slot)] = *refs[i];
        }
        // Declared after `f` and so destroyed before it: the caller's frame is current again by
        // the time the locals are released. It also restores frame and depth when an error passes
        // through.
        struct Guard {
            Interpreter& in;
            Frame* saved;
            ~Guard() {
                in.frame_ = saved;
                --in.depth_;
            }
        } guard{*this, frame_};
        frame_ = &f;
        ++depth_;
        // Literal constants are set before the body, so code above the Const statement can use
        // them.
        if (!pd.consts.empty()) declareAhead(pd.consts);
        // The returned Flow is dropped, which is where Exit Sub and Exit Function end.
        execBlock(pd.body);
        if (pd.isFunction) result = std::move(f.storage[0]);
    }
    // Objects whose last reference was a local of the procedure (or the object whose method
    // ran) are gone now: their Class_Terminate runs on the way out, as the caller goes on.
    if (!pendingTerminate_.empty()) runTerminates();
    return result;
}

// Stores a value in whatever the target turns out to be: variable, array element, property, or an
// object's default member. `extraArgs`, when given, takes the place of the target's own arguments.
void Interpreter::assign(const Expr& target, const std::vector<Expr*>* extraArgs, Value value, bool isSet) {
    const std::vector<Expr*>& args = extraArgs ? *extraArgs : target.args;
    const bool hasArgs = !args.empty();
    // Without Set, an object on the right is replaced by its default value before the target is
    // looked at; an object without one raises 438.
    if (!isSet && value.isObject()) value = defaultValueOf(value);
    if (target.kind == EK::Name) {
        if (!hasArgs) {
            // The search does not create a variable, so a property of the running class or a
            // member of an added object gets its chance before a new variable is made.
            if (Value* slot = findVariable(target, false)) {
                *slot = std::move(value);
                return;
            }
            if (target.classMember >= 0 && frame_->me) {
                CallArgs none(nullptr, 0);
                ClassInstance& me = *frame_->me;
                classLet(me, me.runtime().def->members[static_cast<size_t>(target.classMember)], none, value,
                         isSet, false);
                return;
            }
            resolve(target);
            if (target.bind == Bind::HostMember) {
                CallArgs none(nullptr, 0);
                Dispatchable* o = objects_[static_cast<size_t>(target.bindIndex)].object.toObject();
                invokeLet(*o, target.bindIndex2, none, value, isSet);
                return;
            }
            // What remains here is a procedure, a built-in or a named object, none of which can be
            // replaced by an assignment. A function's own name was already found above as its
            // result slot.
            if (target.bind != Bind::Implicit) raiseRuntime(kErrIllegalAssignment);
            *findVariable(target, true) = std::move(value);
            return;
        }
        if (Value* slot = findVariable(target, false)) {
            if (slot->isArray()) {
                int32_t idx[kMaxArrayDims];
                // Indices come before access to the elements, because evaluating them may run
                // script code.
                const int n = evalIndices(args, idx);
                ArrayData& a = slot->arrayForWrite();
                a.store(a.at(idx, n), value);
                return;
            }
            if (slot->isObject()) {
                letDefault(*slot->toObject(), args, value, isSet);
                return;
            }
            vb::raise(13);
        }
        if (target.classMember >= 0 && frame_->me) {
            Args a;
            evalArgs(args, a);
            CallArgs ca = a.call();
            ClassInstance& me = *frame_->me;
            classLet(me, me.runtime().def->members[static_cast<size_t>(target.classMember)], ca, value, isSet,
                     false);
            return;
        }
        resolve(target);
        if (target.bind == Bind::HostMember || target.bind == Bind::NamedObject) {
            Dispatchable* o = objects_[static_cast<size_t>(target.bindIndex)].object.toObject();
            // For a named object with arguments, obj(1) = v goes to its default member, and 438 is
            // raised if it has none.
            const int m =
                target.bind == Bind::HostMember ? target.bindIndex2 : o->dispatchTable().defaultIndex();
            if (m < 0) vb::raise(438);
            Args a;
            evalArgs(args, a);
            CallArgs ca = a.call();
            invokeLet(*o, m, ca, value, isSet);
            return;
        }
        // Gives an undeclared name its own error instead of the general type mismatch.
        if (optionExplicit_ && target.bind == Bind::Implicit) raiseRuntime(kErrUndefinedVariable);
        vb::raise(13);
    }
    if (target.kind == EK::Member || target.kind == EK::WithMember) {
        const Value base = target.kind == EK::WithMember ? withObject() : eval(*target.a);
        Dispatchable* o = base.toObject();
        const DispatchTable& t = o->dispatchTable();
        // Shares the node's cache with callObjectMember, under the same rule: the index is valid
        // just for the table stored beside it.
        if (target.memberTable != &t) {
            target.memberIndex = t.findLower(target.name);
            target.memberTable = &t;
        }
        if (target.memberIndex < 0) vb::raise(438);
        Args a;
        evalArgs(args, a);
        CallArgs ca = a.call();
        invokeLet(*o, target.memberIndex, ca, value, isSet);
        return;
    }
    if (target.kind == EK::Index) {
        assignElementOfElement(target, std::move(value), isSet);
        return;
    }
    raiseRuntime(kErrIllegalAssignment);
}

void Interpreter::letDefault(Dispatchable& o, const std::vector<Expr*>& args, const Value& value,
                             bool isSet) {
    const int d = o.dispatchTable().defaultIndex();
    if (d < 0) vb::raise(438);
    Args a;
    evalArgs(args, a);
    CallArgs ca = a.call();
    invokeLet(o, d, ca, value, isSet);
}

void Interpreter::assignElementOfElement(const Expr& target, Value value, bool isSet) {
    // The links of x(0)(1)(2) from the root name out: x with (0), then (1), then (2).
    std::vector<const Expr*> links;
    const Expr* root = &target;
    while (root->kind == EK::Index) {
        links.push_back(root);
        root = root->a;
    }
    std::reverse(links.begin(), links.end());
    // The root must have its own parentheses, as they supply the first set of indices.
    Value* var = root->kind == EK::Name && root->hasParens ? findVariable(*root, false) : nullptr;
    if (!var || !var->isArray()) {
        // No array variable at the root: the value before the last link can only take the
        // assignment as an object, through its default member.
        const Value base = eval(*target.a);
        if (!base.isObject()) raiseRuntime(kErrIllegalAssignment);
        letDefault(*base.toObject(), target.args, value, isSet);
        return;
    }
    // Every index is taken before any element is reached, so that nothing they run (a call,
    // an object's default member) can move the elements on the way.
    std::vector<std::vector<Value>> indices(links.size() + 1);
    // Objects used as indices are reduced to their default value now, since reading it later could
    // run code in the middle of the walk.
    auto take = [&](const std::vector<Expr*>& args, std::vector<Value>& out) {
        for (const Expr* x : args) {
            Value v = eval(*x);
            out.push_back(v.isObject() ? defaultValueOf(v) : std::move(v));
        }
    };
    // For x(0)(1)(2) the list becomes (0) from the root, then (1) and (2) from the two links:
    // three levels.
    take(root->args, indices[0]);
    for (size_t i = 0; i < links.size(); ++i) take(links[i]->args, indices[i + 1]);
    // `slot` moves one level down per pass, either to an element inside the current array or to
    // `got`. The last level stores the value and returns.
    Value* slot = var;
    Value got;  // what an object's default member gave on the way
    for (size_t level = 0; level < indices.size(); ++level) {
        std::vector<Value>& at = indices[level];
        const bool last = level + 1 == indices.size();
        if (slot->isArray()) {
            if (at.size() > static_cast<size_t>(kMaxArrayDims)) vb::raise(9);
            int32_t idx[kMaxArrayDims];
            for (size_t k = 0; k < at.size(); ++k) idx[k] = at[k].toLong();
            ArrayData& a = slot->arrayForWrite();
            Value& element = a.at(idx, static_cast<int>(at.size()));
            if (last) {
                a.store(element, value);
                return;
            }
            // Points at the element itself, not a copy, so the next level changes the inner array
            // where it lies.
            slot = &element;
        } else if (slot->isObject()) {
            Dispatchable* o = slot->toObject();
            const int d = o->dispatchTable().defaultIndex();
            if (d < 0) vb::raise(438);
            std::vector<Value*> refs;
            for (Value& x : at) refs.push_back(&x);
            CallArgs ca(refs.data(), static_cast<int>(refs.size()));
            if (last) {
                invokeLet(*o, d, ca, value, isSet);
                return;
            }
            // `slot` may already point at `got`, whose object is still answering this call, so the
            // result waits in `next` until the call is over.
            Value next = invokeGet(*o, d, ca);
            got = std::move(next);
            slot = &got;
        } else {
            // A plain value on the way cannot be indexed.
            vb::raise(13);
        }
    }
}

}  // namespace script
