#include "platform/script/Parser.h"

#include <QSet>

#include "platform/script/Lexer.h"
#include "platform/script/ScriptErrors.h"
#include "platform/vb/VbError.h"

namespace script {

namespace {

class Parser {
public:
    Parser(std::vector<Token> toks, Program& prog) : t_(std::move(toks)), p_(prog) {}

    void program() {
        while (!at(Tok::End)) {
            if (skipNewlines()) continue;
            if (isWord("sub") || isWord("function") ||
                ((isWord("public") || isWord("private")) &&
                 (isWordAt(1, "sub") || isWordAt(1, "function")))) {
                procedure();
                continue;
            }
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
    bool isOp(const char* op) const { return cur().kind == Tok::Op && cur().text == QLatin1String(op); }
    bool isLineEnd() const { return at(Tok::Newline) || at(Tok::End); }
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
    static bool isReserved(const QString& w) {
        static const QSet<QString> r = {
            "and",      "or",      "not",   "xor",   "eqv",    "imp",   "mod",   "is",    "if",    "then",
            "else",     "elseif",  "end",   "for",   "next",   "to",    "step",  "each",  "in",    "do",
            "loop",     "while",   "wend",  "until", "select", "case",  "dim",   "redim", "const", "sub",
            "function", "call",    "set",   "let",   "exit",   "with",  "new",   "true",  "false", "empty",
            "null",     "nothing", "byval", "byref", "on",     "error", "option"};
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
    Expr* expr() {
        // Deeply nested expressions would exhaust the stack of this recursive parser.
        if (++nesting_ > kMaxNesting) fail(kErrSyntax);
        Expr* e = impExpr();
        --nesting_;
        return e;
    }
    static constexpr int kMaxNesting = 200;
    int nesting_ = 0;
    Expr* impExpr() {
        Expr* l = eqvExpr();
        while (isWord("imp")) {
            const Token t = cur();
            next();
            l = binary(BinOp::Imp, l, eqvExpr(), t);
        }
        return l;
    }
    Expr* eqvExpr() {
        Expr* l = xorExpr();
        while (isWord("eqv")) {
            const Token t = cur();
            next();
            l = binary(BinOp::Eqv, l, xorExpr(), t);
        }
        return l;
    }
    Expr* xorExpr() {
        Expr* l = orExpr();
        while (isWord("xor")) {
            const Token t = cur();
            next();
            l = binary(BinOp::Xor, l, orExpr(), t);
        }
        return l;
    }
    Expr* orExpr() {
        Expr* l = andExpr();
        while (isWord("or")) {
            const Token t = cur();
            next();
            l = binary(BinOp::Or, l, andExpr(), t);
        }
        return l;
    }
    Expr* andExpr() {
        Expr* l = notExpr();
        while (isWord("and")) {
            const Token t = cur();
            next();
            l = binary(BinOp::And, l, notExpr(), t);
        }
        return l;
    }
    Expr* notExpr() {
        if (isWord("not")) {
            if (++nesting_ > kMaxNesting) fail(kErrSyntax);
            Expr* e = newExpr(EK::Unary);
            e->uop = 'n';
            next();
            e->a = notExpr();
            --nesting_;
            return e;
        }
        return compareExpr();
    }
    Expr* compareExpr() {
        Expr* l = concatExpr();
        for (;;) {
            const Token t = cur();
            BinOp op;
            if (isOp("="))
                op = BinOp::Eq;
            else if (isOp("<>"))
                op = BinOp::Ne;
            else if (isOp("<"))
                op = BinOp::Lt;
            else if (isOp("<="))
                op = BinOp::Le;
            else if (isOp(">"))
                op = BinOp::Gt;
            else if (isOp(">="))
                op = BinOp::Ge;
            else if (isWord("is"))
                op = BinOp::Is;
            else
                return l;
            next();
            l = binary(op, l, concatExpr(), t);
        }
    }
    Expr* concatExpr() {
        Expr* l = addExpr();
        while (isOp("&")) {
            const Token t = cur();
            next();
            l = binary(BinOp::Concat, l, addExpr(), t);
        }
        return l;
    }
    Expr* addExpr() {
        Expr* l = modExpr();
        while (isOp("+") || isOp("-")) {
            const Token t = cur();
            const BinOp op = isOp("+") ? BinOp::Add : BinOp::Sub;
            next();
            l = binary(op, l, modExpr(), t);
        }
        return l;
    }
    Expr* modExpr() {
        Expr* l = intDivExpr();
        while (isWord("mod")) {
            const Token t = cur();
            next();
            l = binary(BinOp::Mod, l, intDivExpr(), t);
        }
        return l;
    }
    Expr* intDivExpr() {
        Expr* l = mulExpr();
        while (isOp("\\")) {
            const Token t = cur();
            next();
            l = binary(BinOp::IntDiv, l, mulExpr(), t);
        }
        return l;
    }
    Expr* mulExpr() {
        Expr* l = unaryExpr();
        while (isOp("*") || isOp("/")) {
            const Token t = cur();
            const BinOp op = isOp("*") ? BinOp::Mul : BinOp::Div;
            next();
            l = binary(op, l, unaryExpr(), t);
        }
        return l;
    }
    Expr* unaryExpr() {
        if (isOp("-")) {
            if (++nesting_ > kMaxNesting) fail(kErrSyntax);
            Expr* e = newExpr(EK::Unary);
            e->uop = '-';
            next();
            e->a = unaryExpr();
            --nesting_;
            return e;
        }
        if (acceptOp("+")) {
            while (acceptOp("+")) {
            }
            return unaryExpr();
        }
        return powExpr();
    }
    Expr* powExpr() {
        Expr* l = postfix();
        while (isOp("^")) {
            const Token t = cur();
            next();
            Expr* r;
            if (isOp("-") || isOp("+")) {
                const bool neg = isOp("-");
                Expr* u = newExpr(EK::Unary);
                next();
                u->uop = '-';
                u->a = postfix();
                r = neg ? u : u->a;
            } else {
                r = postfix();
            }
            l = binary(BinOp::Pow, l, r, t);
        }
        return l;
    }
    void argList(Expr* e) {
        // cur is "("
        next();
        e->hasParens = true;
        if (acceptOp(")")) return;
        for (;;) {
            if (isOp(",") || isOp(")")) {
                e->args.push_back(newExpr(EK::Missing));
            } else {
                e->args.push_back(expr());
            }
            if (acceptOp(",")) continue;
            expectOp(")", kErrExpectedRParen);
            return;
        }
    }
    Expr* primary() {
        const Token& t = cur();
        if (t.kind == Tok::Literal) {
            Expr* e = newExpr(EK::Const);
            e->constant = t.value;
            next();
            return e;
        }
        if (isOp("(")) {
            Expr* e = newExpr(EK::Paren);
            next();
            e->a = expr();
            expectOp(")", kErrExpectedRParen);
            return e;
        }
        if (isOp(".")) {
            Expr* e = newExpr(EK::WithMember);
            next();
            e->name = name(&e->display);
            return e;
        }
        if (t.kind == Tok::Name) {
            const QString& w = t.lower;
            if (w == u"true" || w == u"false") {
                Expr* e = newExpr(EK::Const);
                e->constant = Value::boolean(w == u"true");
                next();
                return e;
            }
            if (w == u"empty") {
                Expr* e = newExpr(EK::Const);
                next();
                return e;
            }
            if (w == u"null") {
                Expr* e = newExpr(EK::Const);
                e->constant = Value::null();
                next();
                return e;
            }
            if (w == u"nothing") {
                Expr* e = newExpr(EK::Nothing);
                next();
                return e;
            }
            if (w == u"new") {
                Expr* e = newExpr(EK::New);
                next();
                e->name = name(&e->display);
                return e;
            }
            QString display;
            const QString n = name(&display);
            return nameRef(n, display);
        }
        fail(kErrExpectedExpression);
    }
    Expr* postfix() {
        Expr* e = primary();
        for (;;) {
            if (isOp("(") && (e->kind == EK::Name || e->kind == EK::Member || e->kind == EK::WithMember) &&
                !e->hasParens) {
                argList(e);
            } else if (isOp(".") && !cur().spaceBefore) {
                next();
                Expr* m = newExpr(EK::Member);
                m->a = e;
                m->name = memberName(&m->display);
                e = m;
            } else {
                return e;
            }
        }
    }
    QString memberName(QString* display) {
        // After ".", keywords are fine as member names (obj.Type, obj.Next).
        if (!at(Tok::Name)) fail(kErrExpectedIdentifier);
        *display = cur().text;
        QString n = cur().lower;
        next();
        return n;
    }

    // ---- statements -----------------------------------------------------------
    bool atBlockEnd(std::initializer_list<const char*> words) const {
        for (const char* w : words)
            if (isWord(w)) return true;
        return false;
    }
    std::vector<Stmt*> block(std::initializer_list<const char*> enders) {
        std::vector<Stmt*> out;
        if (++nesting_ > kMaxNesting) fail(kErrSyntax);
        for (;;) {
            if (skipNewlines()) continue;
            if (at(Tok::End) || atBlockEnd(enders)) {
                --nesting_;
                return out;
            }
            if (Stmt* s = statement()) out.push_back(s);
            endOfStatement();
        }
    }
    void expectEnd(const char* what, long err) {
        if (!acceptWord("end")) fail(err);
        expectWord(what, err);
    }

    Stmt* statement() {
        const Token& t = cur();
        if (t.kind != Tok::Name) {
            if (isOp(".")) return callOrAssign();
            fail(kErrExpectedStatement);
        }
        const QString w = t.lower;
        if (w == u"dim") return dim(SK::Dim);
        if ((w == u"public" || w == u"private") && !isWordAt(1, "sub") && !isWordAt(1, "function")) {
            if (proc_) fail(kErrSyntax);
            return dim(SK::Dim);
        }
        if (w == u"redim") return redim();
        if (w == u"const") return constant();
        if (w == u"if") return ifStmt();
        if (w == u"select") return selectStmt();
        if (w == u"for") return forStmt();
        if (w == u"do") return doStmt();
        if (w == u"while") return whileStmt();
        if (w == u"exit") return exitStmt();
        if (w == u"on") return onError();
        if (w == u"with") return withStmt();
        if (w == u"erase") {
            Stmt* s = newStmt(SK::Erase);
            next();
            QString d;
            const QString n = name(&d);
            s->target = nameRef(n, d);
            return s;
        }
        if (w == u"option") {
            next();
            expectWord("explicit", kErrSyntax);
            p_.optionExplicit = true;
            return nullptr;
        }
        if (w == u"sub" || w == u"function") fail(kErrSyntax);  // nested procedure
        if (w == u"set") {
            Stmt* s = newStmt(SK::Set);
            next();
            s->target = postfix();
            expectOp("=", kErrExpectedEquals);
            s->value = expr();
            return s;
        }
        if (w == u"let") next();
        if (w == u"call") {
            Stmt* s = newStmt(SK::Call);
            next();
            s->target = postfix();
            return s;
        }
        if (isReserved(w)) fail(kErrExpectedStatement);
        return callOrAssign();
    }

    Stmt* callOrAssign() {
        Stmt* s = newStmt(SK::Call);
        Expr* lhs = postfix();
        if (acceptOp("=")) {
            s->kind = SK::Assign;
            s->target = lhs;
            s->value = expr();
            return s;
        }
        s->target = lhs;
        if (isLineEnd() || isWord("else")) {
            // f(x) as a statement passes x by value.
            if (lhs->hasParens && lhs->args.size() == 1 && lhs->args[0]->kind != EK::Paren &&
                lhs->args[0]->kind != EK::Missing) {
                Expr* p = newExpr(EK::Paren);
                p->a = lhs->args[0];
                lhs->args[0] = p;
            }
            return s;
        }
        // Statement call without parentheses: name arg1, arg2 ...
        s->callHasArgs = true;
        if (lhs->hasParens) {
            // "f (a), b" or "f (a) + 1": the parenthesised part was the first argument.
            if (lhs->args.size() != 1) fail(kErrExpectedEndOfStatement);
            Expr* p = newExpr(EK::Paren);
            p->a = lhs->args[0];
            lhs->args.clear();
            lhs->hasParens = false;
            Expr* first = continueExpression(p);
            s->callArgs.push_back(first);
            if (!acceptOp(",")) return s;
        }
        for (;;) {
            if (isOp(","))
                s->callArgs.push_back(newExpr(EK::Missing));
            else
                s->callArgs.push_back(expr());
            if (!acceptOp(",")) break;
        }
        return s;
    }
    // Parses the rest of an expression whose first operand was already read (rare "f (a) + 1").
    Expr* continueExpression(Expr* first) {
        if (isLineEnd() || isOp(",")) return first;
        // Rebuild: only simple binary continuations are supported.
        const Token t = cur();
        if (isOp("+") || isOp("-") || isOp("*") || isOp("/") || isOp("&")) {
            const BinOp op = isOp("+")   ? BinOp::Add
                             : isOp("-") ? BinOp::Sub
                             : isOp("*") ? BinOp::Mul
                             : isOp("/") ? BinOp::Div
                                         : BinOp::Concat;
            next();
            return binary(op, first, expr(), t);
        }
        fail(kErrExpectedEndOfStatement);
    }

    Stmt* dim(SK kind) {
        Stmt* s = newStmt(kind);
        next();  // Dim / Public / Private
        for (;;) {
            DimItem d;
            d.name = name(&d.display);
            if (isOp("(")) {
                next();
                d.isArray = true;
                if (!acceptOp(")")) {
                    for (;;) {
                        d.bounds.push_back(expr());
                        if (acceptOp(",")) continue;
                        expectOp(")", kErrExpectedRParen);
                        break;
                    }
                }
            }
            if (kind == SK::Dim) declareLocal(d.name);
            d.ref = nameRef(d.name, d.display);
            s->dims.push_back(std::move(d));
            if (!acceptOp(",")) break;
        }
        return s;
    }
    Stmt* redim() {
        Stmt* s = newStmt(SK::ReDim);
        next();
        s->preserve = acceptWord("preserve");
        for (;;) {
            DimItem d;
            d.name = name(&d.display);
            d.isArray = true;
            expectOp("(", kErrExpectedLParen);
            for (;;) {
                d.bounds.push_back(expr());
                if (acceptOp(",")) continue;
                expectOp(")", kErrExpectedRParen);
                break;
            }
            d.ref = nameRef(d.name, d.display);
            s->dims.push_back(std::move(d));
            if (!acceptOp(",")) break;
        }
        return s;
    }
    Stmt* constant() {
        Stmt* s = newStmt(SK::Const);
        next();
        for (;;) {
            DimItem d;
            d.name = name(&d.display);
            expectOp("=", kErrExpectedEquals);
            d.value = expr();
            declareLocal(d.name);
            d.ref = nameRef(d.name, d.display);
            s->dims.push_back(std::move(d));
            if (!acceptOp(",")) break;
        }
        return s;
    }
    // Statements of a one-line If part: separated by ":", ending at the line end or Else.
    std::vector<Stmt*> inlineStatements() {
        std::vector<Stmt*> out;
        for (;;) {
            if (at(Tok::Newline) && cur().text == u":") {
                next();
                continue;
            }
            if (isLineEnd() || isWord("else") || (isWord("end") && isWordAt(1, "if"))) return out;
            if (Stmt* s = statement()) out.push_back(s);
            if (at(Tok::Newline) && cur().text == u":")
                next();
            else if (!isLineEnd() && !isWord("else") && !isWord("end"))
                fail(kErrExpectedEndOfStatement);
        }
    }
    Stmt* ifStmt() {
        Stmt* s = newStmt(SK::If);
        next();
        CondBlock first;
        first.cond = expr();
        expectWord("then", kErrExpectedThen);
        if (!at(Tok::Newline) || cur().text == u":") {
            // One-line If.
            first.body = inlineStatements();
            s->blocks.push_back(std::move(first));
            if (acceptWord("else")) s->elseBody = inlineStatements();
            if (isWord("end") && isWordAt(1, "if")) {  // tolerated: "If a Then b End If"
                next();
                next();
            }
            return s;
        }
        first.body = block({"elseif", "else", "end"});
        s->blocks.push_back(std::move(first));
        for (;;) {
            if (acceptWord("elseif")) {
                CondBlock b;
                b.cond = expr();
                expectWord("then", kErrExpectedThen);
                b.body = block({"elseif", "else", "end"});
                s->blocks.push_back(std::move(b));
                continue;
            }
            if (acceptWord("else")) {
                s->elseBody = block({"end"});
            }
            expectEnd("if", kErrExpectedIf);
            return s;
        }
    }
    Stmt* selectStmt() {
        Stmt* s = newStmt(SK::Select);
        next();
        expectWord("case", kErrExpectedCase);
        s->value = expr();
        endOfStatement();
        skipNewlines();
        while (acceptWord("case")) {
            CaseBlock c;
            if (!acceptWord("else")) {
                for (;;) {
                    CaseItem it;
                    if (acceptWord("is")) {
                        it.isIs = true;
                        if (isOp("="))
                            it.isOp = BinOp::Eq;
                        else if (isOp("<>"))
                            it.isOp = BinOp::Ne;
                        else if (isOp("<"))
                            it.isOp = BinOp::Lt;
                        else if (isOp("<="))
                            it.isOp = BinOp::Le;
                        else if (isOp(">"))
                            it.isOp = BinOp::Gt;
                        else if (isOp(">="))
                            it.isOp = BinOp::Ge;
                        else
                            fail(kErrSyntax);
                        next();
                    }
                    it.value = expr();
                    if (!it.isIs && acceptWord("to")) it.to = expr();
                    c.items.push_back(it);
                    if (!acceptOp(",")) break;
                }
            }
            c.body = block({"case", "end"});
            s->cases.push_back(std::move(c));
        }
        expectEnd("select", kErrExpectedSelect);
        return s;
    }
    Stmt* forStmt() {
        Stmt* s = newStmt(SK::For);
        next();
        if (acceptWord("each")) {
            s->kind = SK::ForEach;
            QString d;
            const QString n = name(&d);
            s->target = nameRef(n, d);
            expectWord("in", kErrExpectedIn);
            s->value = expr();
        } else {
            QString d;
            const QString n = name(&d);
            s->target = nameRef(n, d);
            expectOp("=", kErrExpectedEquals);
            s->from = expr();
            expectWord("to", kErrExpectedTo);
            s->to = expr();
            if (acceptWord("step")) s->step = expr();
        }
        s->body = block({"next"});
        expectWord("next", kErrExpectedNext);
        if (at(Tok::Name) && !isReserved(cur().lower)) next();  // Next i
        return s;
    }
    Stmt* doStmt() {
        Stmt* s = newStmt(SK::Do);
        next();
        if (isWord("while") || isWord("until")) {
            s->isUntil = isWord("until");
            next();
            s->cond = expr();
            s->condAtTop = true;
        }
        s->body = block({"loop"});
        expectWord("loop", kErrExpectedLoop);
        if (isWord("while") || isWord("until")) {
            if (s->cond) fail(kErrExpectedEndOfStatement);
            s->isUntil = isWord("until");
            next();
            s->cond = expr();
            s->condAtTop = false;
        }
        return s;
    }
    Stmt* whileStmt() {
        Stmt* s = newStmt(SK::While);
        next();
        s->cond = expr();
        s->body = block({"wend"});
        expectWord("wend", kErrExpectedWend);
        return s;
    }
    Stmt* exitStmt() {
        Stmt* s = newStmt(SK::Exit);
        next();
        if (acceptWord("do"))
            s->exitKind = ExitKind::Do;
        else if (acceptWord("for"))
            s->exitKind = ExitKind::For;
        else if (acceptWord("sub"))
            s->exitKind = ExitKind::Sub;
        else if (acceptWord("function"))
            s->exitKind = ExitKind::Function;
        else if (acceptWord("property"))
            s->exitKind = ExitKind::Property;
        else
            fail(kErrInvalidExit);
        return s;
    }
    Stmt* onError() {
        next();
        expectWord("error", kErrSyntax);
        if (acceptWord("resume")) {
            expectWord("next", kErrSyntax);
            return newStmt(SK::OnErrorResumeNext);
        }
        expectWord("goto", kErrSyntax);
        if (!(at(Tok::Literal) && cur().value.isIntegral() && cur().value.rawInt() == 0)) fail(kErrSyntax);
        next();
        return newStmt(SK::OnErrorGoto0);
    }
    Stmt* withStmt() {
        Stmt* s = newStmt(SK::With);
        next();
        s->value = expr();
        s->body = block({"end"});
        expectEnd("with", kErrExpectedWith);
        return s;
    }
    void procedure() {
        if (isWord("public") || isWord("private")) next();
        const bool isFunction = isWord("function");
        next();
        ProcDef& pd = p_.procs.emplace_back();
        pd.line = cur().line;
        pd.isFunction = isFunction;
        pd.name = name(&pd.display);
        pd.locals.insert(pd.name, 0);  // the result variable
        proc_ = &pd;
        procNames_.clear();
        if (acceptOp("(")) {
            if (!acceptOp(")")) {
                for (;;) {
                    Param prm;
                    if (acceptWord("byval"))
                        prm.byRef = false;
                    else
                        acceptWord("byref");
                    prm.name = name();
                    if (acceptOp("(")) expectOp(")", kErrExpectedRParen);
                    if (pd.locals.contains(prm.name) && prm.name != pd.name) fail(kErrNameRedefined);
                    prm.slot = pd.slotCount++;
                    pd.locals.insert(prm.name, prm.slot);
                    pd.params.push_back(prm);
                    if (acceptOp(",")) continue;
                    expectOp(")", kErrExpectedRParen);
                    break;
                }
            }
        }
        endOfStatement();
        pd.body = block({"end"});
        expectEnd(isFunction ? "function" : "sub", isFunction ? kErrExpectedFunction : kErrExpectedSub);
        endOfStatement();
        for (Expr* e : procNames_) {
            auto it = pd.locals.constFind(e->name);
            if (it != pd.locals.constEnd()) e->localSlot = *it;
        }
        procNames_.clear();
        proc_ = nullptr;
    }

    std::vector<Token> t_;
    size_t pos_ = 0;
    Program& p_;
    ProcDef* proc_ = nullptr;
    std::vector<Expr*> procNames_;

public:
    int errLine = 0, errCol = 0;
};

template <typename F>
std::unique_ptr<Program> run(const QString& src, ParsePosition* where, F body) {
    auto prog = std::make_unique<Program>();
    int lexLine = 0, lexCol = 0;
    std::vector<Token> toks;
    try {
        toks = tokenize(src, &lexLine, &lexCol);
    } catch (const vb::Error&) {
        if (where) *where = {lexLine, lexCol};
        throw;
    }
    Parser p(std::move(toks), *prog);
    try {
        body(p, *prog);
    } catch (const vb::Error&) {
        if (where) *where = {p.errLine, p.errCol};
        throw;
    }
    return prog;
}

}  // namespace

std::unique_ptr<Program> parseProgram(const QString& src, ParsePosition* where) {
    return run(src, where, [](Parser& p, Program&) { p.program(); });
}

std::unique_ptr<Program> parseExpressionText(const QString& src, ParsePosition* where) {
    return run(src, where, [](Parser& p, Program& prog) { prog.expression = p.wholeExpression(); });
}

}  // namespace script
