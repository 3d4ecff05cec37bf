#pragma once
// Internal to the parser: the recursive-descent Parser shared by ParserExpressions.cpp
// (operators and operands) and Parser.cpp (statements and procedures).
#include <QSet>
#include <vector>

#include "platform/script/Ast.h"
#include "platform/script/Lexer.h"
#include "platform/script/ScriptErrors.h"

namespace script::detail {

class Parser {
public:
    Parser(std::vector<Token> toks, Program& prog) : t_(std::move(toks)), p_(prog) {}

    void program() {
        while (!at(Tok::End)) {
            if (skipNewlines()) continue;
            if (atProcedureDecl()) {
                procedure();
                continue;
            }
            if (isWord("class")) {
                classDecl();
                continue;
            }
            if (isPropertyDeclAt(0) ||
                ((isWord("public") || isWord("private")) && (isPropertyDeclAt(1) || isWordAt(1, "default"))))
                fail(kErrOnlyInClass);
            if (Stmt* s = statement()) p_.top.push_back(s);
            endOfStatement();
        }
    }

    Expr* wholeExpression() {
        skipNewlines();
        Expr* e = expr();
        skipNewlines();
        if (!at(Tok::End)) fail(kErrExpectedEndOfStatement);
        return e;
    }

private:
    // ---- tokens -------------------------------------------------------------
    const Token& cur() const { return t_[pos_]; }
    const Token& peek(int k) const { return t_[std::min(pos_ + k, t_.size() - 1)]; }
    bool at(Tok k) const { return cur().kind == k; }
    bool isWord(const char* w) const { return cur().kind == Tok::Name && cur().lower == QLatin1String(w); }
    bool isWordAt(int k, const char* w) const {
        return peek(k).kind == Tok::Name && peek(k).lower == QLatin1String(w);
    }
    // "Property Get|Let|Set" at token k: a property declaration, not a name "Property".
    bool isPropertyDeclAt(int k) const {
        return isWordAt(k, "property") &&
               (isWordAt(k + 1, "get") || isWordAt(k + 1, "let") || isWordAt(k + 1, "set"));
    }
    // "[Public|Private] Sub|Function" at the current token.
    bool atProcedureDecl() const {
        const int k = isWord("public") || isWord("private") ? 1 : 0;
        return isWordAt(k, "sub") || isWordAt(k, "function");
    }
    bool isOp(const char* op) const { return cur().kind == Tok::Op && cur().text == QLatin1String(op); }
    bool isLineEnd() const { return at(Tok::Newline) || at(Tok::End); }
    bool isLineEndAt(int k) const { return peek(k).kind == Tok::Newline || peek(k).kind == Tok::End; }
    bool isOpAt(int k, const char* op) const {
        return peek(k).kind == Tok::Op && peek(k).text == QLatin1String(op);
    }
    void next() {
        if (pos_ + 1 < t_.size()) ++pos_;
    }
    bool acceptWord(const char* w) {
        if (!isWord(w)) return false;
        next();
        return true;
    }
    bool acceptOp(const char* op) {
        if (!isOp(op)) return false;
        next();
        return true;
    }
    void expectWord(const char* w, long err) {
        if (!acceptWord(w)) fail(err);
    }
    void expectOp(const char* op, long err) {
        if (!acceptOp(op)) fail(err);
    }
    bool skipNewlines() {
        bool any = false;
        while (at(Tok::Newline)) {
            next();
            any = true;
        }
        return any;
    }
    void endOfStatement() {
        if (at(Tok::End)) return;
        if (!at(Tok::Newline)) fail(kErrExpectedEndOfStatement);
        next();
    }
    [[noreturn]] void fail(long number) {
        errLine = cur().line;
        errCol = cur().col;
        raiseCompile(number);
    }
    QString name(QString* display = nullptr) {
        if (!at(Tok::Name) || isReserved(cur().lower)) fail(kErrExpectedIdentifier);
        if (display) *display = cur().text;
        QString n = cur().lower;
        next();
        return n;
    }
    // Keywords that cannot name anything. Step, Error, Property, Default and Explicit are
    // keywords only where their statement expects them, and otherwise plain names.
    static bool isReserved(const QString& w) {
        static const QSet<QString> r = {
            "and",     "or",     "not",   "xor",    "eqv",    "imp",  "mod",   "is",    "if",    "then",
            "else",    "elseif", "end",   "for",    "next",   "to",   "each",  "in",    "do",    "loop",
            "while",   "wend",   "until", "select", "case",   "dim",  "redim", "const", "sub",   "function",
            "call",    "set",    "let",   "exit",   "with",   "new",  "true",  "false", "empty", "null",
            "nothing", "byval",  "byref", "on",     "option", "class"};
        return r.contains(w);
    }

    // ---- nodes --------------------------------------------------------------
    Expr* newExpr(EK k) {
        Expr& e = p_.exprs.emplace_back();
        e.kind = k;
        e.line = cur().line;
        e.col = cur().col;
        return &e;
    }
    Stmt* newStmt(SK k) {
        Stmt& s = p_.stmts.emplace_back();
        s.kind = k;
        s.line = cur().line;
        s.col = cur().col;
        return &s;
    }
    Expr* nameRef(const QString& n, const QString& display) {
        Expr* e = newExpr(EK::Name);
        e->name = n;
        e->display = display;
        if (proc_) procNames_.push_back(e);
        return e;
    }
    void declareLocal(const QString& n) {
        if (proc_ && !proc_->locals.contains(n)) proc_->locals.insert(n, proc_->slotCount++);
    }

    // ---- expressions ----------------------------------------------------------
    Expr* binary(BinOp op, Expr* l, Expr* r, const Token& at) {
        Expr* e = newExpr(EK::Binary);
        e->bop = op;
        e->a = l;
        e->b = r;
        e->line = at.line;
        e->col = at.col;
        return e;
    }
    Expr* expr();
    static constexpr int kMaxNesting = 200;
    int nesting_ = 0;
    Expr* impExpr();
    Expr* eqvExpr();
    Expr* xorExpr();
    Expr* orExpr();
    Expr* andExpr();
    Expr* notExpr();
    Expr* compareExpr();
    Expr* concatExpr();
    Expr* addExpr();
    Expr* modExpr();
    Expr* intDivExpr();
    Expr* mulExpr();
    Expr* powExpr();
    Expr* signedOperand();
    void argList(Expr* e);
    Expr* primary();
    Expr* postfix();
    // The call or index of an expression's value with the argument list at "(".
    Expr* indexOf(Expr* base);
    QString memberName(QString* display);
    // ---- statements -----------------------------------------------------------
    bool atBlockEnd(std::initializer_list<const char*> words) const;
    // Statements up to one of `enders`. `endMayFollow`: the last statement may be followed by
    // End on its line (a procedure's body: "Sub F() x = 1 End Sub").
    std::vector<Stmt*> block(std::initializer_list<const char*> enders, bool endMayFollow = false);
    void expectEnd(const char* what, long err);
    Stmt* statement();
    Stmt* callOrAssign();
    // Parses the rest of an expression whose first operand was already read (rare "f (a) + 1").
    Expr* continueExpression(Expr* first);
    Stmt* dim(SK kind);
    Stmt* redim();
    Stmt* constant();
    // Statements of a one-line If part: separated by ":", ending at the line end or Else.
    std::vector<Stmt*> inlineStatements();
    Stmt* ifStmt();
    Stmt* selectStmt();
    Stmt* forStmt();
    Stmt* doStmt();
    Stmt* whileStmt();
    Stmt* exitStmt();
    Stmt* onError();
    Stmt* withStmt();
    void procedure();
    // The procedure starting at Sub, Function or Property, into `pd`.
    void procedureBody(ProcDef& pd);
    void classDecl();
    void classMethod(ClassDef& cd, bool isPublic, bool isDefault);
    void classFields(ClassDef& cd, bool isPublic);
    std::vector<Token> t_;
    size_t pos_ = 0;
    Program& p_;
    ProcDef* proc_ = nullptr;
    std::vector<Expr*> procNames_;
    ClassDef* cls_ = nullptr;
    std::vector<Expr*> classNames_;  // names in the class's methods that are no locals

public:
    int errLine = 0, errCol = 0;
};

}  // namespace script::detail
