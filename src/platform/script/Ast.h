#pragma once
// The tree that the parser builds and the interpreter walks. Nodes live in a Program's
// arena and never move; names are stored in lower case. Expression nodes carry a small
// cache that the interpreter fills on first use (what a name resolved to).
#include <QHash>
#include <QString>
#include <deque>
#include <memory>
#include <vector>

#include "platform/script/Value.h"

namespace script {

class DispatchTable;
struct ProcDef;

enum class EK : uint8_t {
    Const,       // literal
    Name,        // bare name, maybe with arguments: x, f(1), a(2)
    Member,      // obj.name, maybe with arguments
    WithMember,  // .name inside With
    Unary,       // op: '-', 'n' (Not)
    Binary,      // op: see BinOp
    New,         // New ClassName
    Paren,       // (expr): passes by value
    Index,       // a: any value, called or indexed with args: Split(s)(1), x(0)(0)
    Missing,     // skipped argument
    Nothing,     // the Nothing literal
    Me,          // the object whose method runs
};

enum class BinOp : uint8_t {
    Add,
    Sub,
    Mul,
    Div,
    IntDiv,
    Mod,
    Pow,
    Concat,
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    Is,
    And,
    Or,
    Xor,
    Eqv,
    Imp
};

// What a Name resolved to (cached per node, checked against the host's generation).
enum class Bind : uint8_t { None, Local, Global, Proc, Builtin, NamedObject, HostMember, Implicit };

struct Expr {
    EK kind = EK::Const;
    BinOp bop = BinOp::Add;
    char uop = 0;
    bool hasParens = false;  // name(...) was written with parentheses
    int line = 0, col = 0;
    Value constant;
    QString name;  // lower case
    QString display;
    Expr* a = nullptr;  // object of Member, operand of Unary/Paren, left of Binary
    Expr* b = nullptr;  // right of Binary
    std::vector<Expr*> args;
    int localSlot = -1;  // set by the parser for names declared in the enclosing procedure
    // Set by the parser for names in a class's methods that are not locals: a field of the
    // object (classSlot) or one of its members (classMember, an index in ClassDef::members).
    int classSlot = -1;
    int classMember = -1;

    // Interpreter cache.
    mutable uint64_t cacheGen = 0;
    mutable Bind bind = Bind::None;
    mutable int bindIndex = -1;
    mutable int bindIndex2 = -1;
    mutable void* bindPtr = nullptr;
    mutable const DispatchTable* memberTable = nullptr;
    mutable int memberIndex = -1;
};

enum class SK : uint8_t {
    Call,     // target: expression called as a statement (args in target or extra)
    Assign,   // target = value
    Set,      // Set target = value
    Dim,      // dims
    ReDim,    // dims, preserve
    Const,    // dims (name + value)
    If,       // blocks (cond, body), elseBody
    Select,   // value, cases
    For,      // target var, from, to, step, body
    ForEach,  // target var, value (collection), body
    Do,       // cond (may be null), condAtTop, isUntil, body
    While,    // cond, body
    Exit,     // exitKind
    OnErrorResumeNext,
    OnErrorGoto0,
    With,   // value, body
    Erase,  // target
    Nop,
};

enum class ExitKind : uint8_t { Do, For, Sub, Function, Property };

struct Stmt;

struct DimItem {
    QString name;
    QString display;
    Expr* ref = nullptr;        // a Name node for the variable
    std::vector<Expr*> bounds;  // upper bounds (or pairs lower, upper when withLower)
    std::vector<Expr*> lowers;  // lower bounds (nullptr = 0)
    bool isArray = false;
    Expr* value = nullptr;  // Const value
};

struct CaseItem {
    Expr* value = nullptr;
    Expr* to = nullptr;  // Case a To b
    BinOp isOp = BinOp::Eq;
    bool isIs = false;  // Case Is > x
};

struct CaseBlock {
    std::vector<CaseItem> items;  // empty: Case Else
    std::vector<Stmt*> body;
};

struct CondBlock {
    Expr* cond = nullptr;
    std::vector<Stmt*> body;
};

struct Stmt {
    SK kind = SK::Nop;
    int line = 0, col = 0;
    Expr* target = nullptr;
    Expr* value = nullptr;
    Expr* from = nullptr;
    Expr* to = nullptr;
    Expr* step = nullptr;
    Expr* cond = nullptr;
    std::vector<Expr*> callArgs;  // arguments of a statement call written without parentheses
    bool callHasArgs = false;
    std::vector<DimItem> dims;
    std::vector<CondBlock> blocks;
    std::vector<CaseBlock> cases;
    std::vector<Stmt*> body;
    std::vector<Stmt*> elseBody;
    bool preserve = false;
    bool condAtTop = true;
    bool isUntil = false;
    ExitKind exitKind = ExitKind::Do;
};

struct Param {
    QString name;
    bool byRef = true;
    int slot = 0;
};

enum class ProcKind : uint8_t { Sub, Function, PropertyGet, PropertyLet, PropertySet };

struct ProcDef {
    QString name;  // lower case
    QString display;
    ProcKind kind = ProcKind::Sub;
    bool isFunction = false;  // gives a value: Function or Property Get
    bool isPublic = true;     // for a class's procedures: callable from outside the class
    std::vector<Param> params;
    QHash<QString, int> locals;  // name -> slot (slot 0 is the function's result)
    int slotCount = 1;
    std::vector<Stmt*> body;
    // Const statements anywhere in the body: they hold from the procedure's start.
    std::vector<const Stmt*> consts;
    int line = 0;
};

// A variable of a script class; every object of the class has its own.
struct ClassField {
    QString name;  // lower case
    QString display;
    bool isArray = false;
    std::vector<Expr*> bounds;  // upper bounds of a fixed array
};

// A member of a script class, by name: a public field or the procedures of that name.
struct ClassMember {
    QString name;  // lower case
    QString display;
    bool isPublic = true;          // any of its procedures (or the field) is public
    int field = -1;                // index in ClassDef::fields for a public field
    const ProcDef* get = nullptr;  // Sub, Function or Property Get
    const ProcDef* let = nullptr;  // Property Let
    const ProcDef* set = nullptr;  // Property Set
};

struct ClassDef {
    QString name;  // lower case
    QString display;
    int line = 0;
    std::vector<ClassField> fields;
    std::vector<ClassMember> members;
    QHash<QString, int> fieldIndex;
    QHash<QString, int> memberIndex;
    int defaultMember = -1;  // index in members
    const ProcDef* initialize = nullptr;
    const ProcDef* terminate = nullptr;
};

// One parsed unit: statements at the top, procedures, and the arena that owns the nodes.
struct Program {
    std::deque<Expr> exprs;
    std::deque<Stmt> stmts;
    std::deque<ProcDef> procs;
    std::deque<ProcDef> methods;  // procedures of the classes
    std::deque<ClassDef> classes;
    std::vector<Stmt*> top;
    // Dim, Public, Private and Const statements among the top statements, at any depth:
    // their names hold from the unit's start.
    std::vector<const Stmt*> globalDecls;
    Expr* expression = nullptr;  // for a unit parsed as one expression
    bool optionExplicit = false;
};

}  // namespace script
