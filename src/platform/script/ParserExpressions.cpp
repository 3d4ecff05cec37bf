/*
 * Turns the token stream into an expression tree by recursive descent, with a function for each
 * precedence level. Each level reads its operands through the next tighter one, from Imp (loosest)
 * down through Not, comparison, "&", arithmetic, "^" and sign to postfix chains and primary
 * operands. Binary levels loop instead of recursing on the right, so equal operators group to the
 * left. The levels share the token cursor, the node store of the Program and the nesting counter.
 * Syntax errors leave through fail(), which records the position of the current token.
 */
#include "platform/script/ParserImpl.h"

namespace script::detail {

Expr* Parser::expr() {
    // Deeply nested expressions would exhaust the stack of this recursive parser.
    if (++nesting_ > kMaxNesting) fail(kErrSyntax);
    // Brackets and arguments come back through expr(), so each nested one adds a level here.
    // fail() does not return, so the count is restored only on success.
    Expr* e = impExpr();
    --nesting_;
    return e;
}

Expr* Parser::impExpr() {
    Expr* l = eqvExpr();
    while (isWord("imp")) {
        // Keeps the operator token before moving on, because binary() gives the node the
        // operator's position, not that of the token after the right operand.
        const Token t = cur();
        next();
        l = binary(BinOp::Imp, l, eqvExpr(), t);
    }
    return l;
}

Expr* Parser::eqvExpr() {
    Expr* l = xorExpr();
    while (isWord("eqv")) {
        const Token t = cur();
        next();
        l = binary(BinOp::Eqv, l, xorExpr(), t);
    }
    return l;
}

Expr* Parser::xorExpr() {
    Expr* l = orExpr();
    while (isWord("xor")) {
        const Token t = cur();
        next();
        l = binary(BinOp::Xor, l, orExpr(), t);
    }
    return l;
}

Expr* Parser::orExpr() {
    Expr* l = andExpr();
    while (isWord("or")) {
        const Token t = cur();
        next();
        l = binary(BinOp::Or, l, andExpr(), t);
    }
    return l;
}

Expr* Parser::andExpr() {
    Expr* l = notExpr();
    while (isWord("and")) {
        const Token t = cur();
        next();
        l = binary(BinOp::And, l, notExpr(), t);
    }
    return l;
}

Expr* Parser::notExpr() {
    // Not binds looser than comparison: "Not a = b" is Not (a = b). A repeated Not recurses
    // without passing expr(), so it counts its own nesting.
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

Expr* Parser::compareExpr() {
    // Comparisons and Is share one level, so "a < b < c" compares the result of a < b with c.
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

Expr* Parser::concatExpr() {
    Expr* l = addExpr();
    while (isOp("&")) {
        const Token t = cur();
        next();
        l = binary(BinOp::Concat, l, addExpr(), t);
    }
    return l;
}

Expr* Parser::addExpr() {
    // Groups to the left: 10 - 3 - 2 is (10 - 3) - 2, which is 5.
    Expr* l = modExpr();
    while (isOp("+") || isOp("-")) {
        const Token t = cur();
        const BinOp op = isOp("+") ? BinOp::Add : BinOp::Sub;
        next();
        l = binary(op, l, modExpr(), t);
    }
    return l;
}

Expr* Parser::modExpr() {
    // Mod is looser than "\" and "*": 10 Mod 2 * 3 is 10 Mod 6, which is 4.
    Expr* l = intDivExpr();
    while (isWord("mod")) {
        const Token t = cur();
        next();
        l = binary(BinOp::Mod, l, intDivExpr(), t);
    }
    return l;
}

Expr* Parser::intDivExpr() {
    Expr* l = mulExpr();
    while (isOp("\\")) {
        const Token t = cur();
        next();
        l = binary(BinOp::IntDiv, l, mulExpr(), t);
    }
    return l;
}

Expr* Parser::mulExpr() {
    Expr* l = powExpr();
    while (isOp("*") || isOp("/")) {
        const Token t = cur();
        const BinOp op = isOp("*") ? BinOp::Mul : BinOp::Div;
        next();
        l = binary(op, l, powExpr(), t);
    }
    return l;
}

// As the Windows engine has it, a sign binds tighter than "^": -3 ^ 2 is 9, 2 ^ -1 is 0.5;
// both operands of "^" are signed operands.
Expr* Parser::powExpr() {
    // Also groups to the left: 2 ^ 3 ^ 2 is 8 ^ 2, which is 64.
    Expr* l = signedOperand();
    while (isOp("^")) {
        const Token t = cur();
        next();
        l = binary(BinOp::Pow, l, signedOperand(), t);
    }
    return l;
}

Expr* Parser::signedOperand() {
    if (isOp("-")) {
        if (++nesting_ > kMaxNesting) fail(kErrSyntax);
        Expr* e = newExpr(EK::Unary);
        e->uop = '-';
        next();
        e->a = signedOperand();
        --nesting_;
        return e;
    }
    // A plus sign makes no node. The whole run is consumed in a loop, so the call below can
    // recurse further only through a counted minus.
    if (acceptOp("+")) {
        while (acceptOp("+")) {
        }
        return signedOperand();
    }
    return postfix();
}

void Parser::argList(Expr* e) {
    // cur is "("
    next();
    // Set even for an empty list, so that f() stays distinct from f and postfix() does not attach
    // a second list to the same node.
    e->hasParens = true;
    if (acceptOp(")")) return;
    for (;;) {
        // An omitted argument keeps its place: f(,2) gives Missing and 2, and f(1,) gives 1 and
        // Missing.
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

Expr* Parser::primary() {
    const Token& t = cur();
    if (t.kind == Tok::Literal) {
        Expr* e = newExpr(EK::Const);
        e->constant = t.value;
        next();
        return e;
    }
    if (isOp("(")) {
        // Brackets stay in the tree as a node, since postfix() treats "(f)(x)" differently from
        // "f(x)".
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
        // Outside a class's procedure, Me is not reserved and falls through to an ordinary name.
        if (w == u"me" && cls_ && proc_) {
            Expr* e = newExpr(EK::Me);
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
        // The words tested above must come first where they are reserved, as name() rejects those.
        const QString n = name(&display);
        return nameRef(n, display);
    }
    fail(kErrExpectedExpression);
}

Expr* Parser::postfix() {
    Expr* e = primary();
    // Callable means a name or member without an argument list yet; its first list is stored in
    // the node itself.
    auto isCallable = [](const Expr* x) {
        return (x->kind == EK::Name || x->kind == EK::Member || x->kind == EK::WithMember) && !x->hasParens;
    };
    // Each link of a chain (a.b, f(x)(y)) is one more level for the interpreter's recursion.
    for (int links = 0;; ++links) {
        // A chain of 200 links passes; one more fails.
        if (links > kMaxNesting) fail(kErrSyntax);
        if (isOp("(") && isCallable(e)) {
            argList(e);
        } else if (isOp("(") && e->kind == EK::Paren) {
            // (f)(x) and ((x))(0): a bracketed name is that name called with the arguments;
            // a bracketed value of another kind is indexed (or its default member called).
            Expr* inner = e;
            while (inner->kind == EK::Paren) inner = inner->a;
            // The brackets are dropped only here. In "(f(1))(2)" the inner name already has its
            // list, so the bracketed result is indexed.
            if (isCallable(inner)) {
                e = inner;
                argList(e);
            } else {
                e = indexOf(e);
            }
        } else if (isOp("(") && (e->hasParens || e->kind == EK::Index)) {
            e = indexOf(e);  // Split(s, ",")(1), x(0)(0)
        } else if (isOp(".") && !cur().spaceBefore) {
            // A dot after a space ends the chain: in "f .x" the ".x" is left to the caller.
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

Expr* Parser::indexOf(Expr* base) {
    // Created while "(" is current, which argList() requires and which gives the node its
    // position.
    Expr* e = newExpr(EK::Index);
    e->a = base;
    argList(e);
    return e;
}

QString Parser::memberName(QString* display) {
    // After ".", keywords are fine as member names (obj.Type, obj.Next).
    if (!at(Tok::Name)) fail(kErrExpectedIdentifier);
    *display = cur().text;
    QString n = cur().lower;
    next();
    return n;
}
}  // namespace script::detail
