/*
 * Builds the program tree from tokens by recursive descent: statements, procedures and classes
 * each have a method that consumes its own words and calls others for nested blocks and
 * expressions. Two pointers say whether a procedure or a class is being parsed, and they decide
 * what is allowed and where declarations are recorded. Name uses are collected on the way and
 * bound to slots only when the enclosing procedure or class is complete, so declarations may
 * follow their uses. The entry points at the end run the lexer, then the parser, and report the
 * position of an error before passing it on.
 */
#include "platform/script/Parser.h"

#include "platform/script/ParserImpl.h"
#include "platform/vb/VbError.h"

namespace script {

namespace detail {

// Only looks at the current word and does not consume it; the construct that opened the block does
// that.
bool Parser::atBlockEnd(std::initializer_list<const char*> words) const {
    for (const char* w : words)
        if (isWord(w)) return true;
    return false;
}

// Reads statements up to one of the ender words and leaves that word as the current token. The end
// of the source stops it too, without an error here: the caller then misses its closing word and
// reports the error that fits its construct. With endMayFollow the word End may stand on the same
// line as the last statement.
std::vector<Stmt*> Parser::block(std::initializer_list<const char*> enders, bool endMayFollow) {
    std::vector<Stmt*> out;
    // Blocks recurse through statement(), so the limit keeps deeply nested source from exhausting
    // the stack.
    if (++nesting_ > kMaxNesting) fail(kErrSyntax);
    for (;;) {
        if (skipNewlines()) continue;
        if (at(Tok::End) || atBlockEnd(enders)) {
            --nesting_;
            return out;
        }
        if (!proc_ && !cls_ && atProcedureDecl()) {
            // A procedure in a block of the unit (inside If ... End If) belongs to the unit,
            // whether the block runs or not.
            procedure();
            continue;
        }
        // A null statement, as for Option Explicit or Stop, was parsed but leaves nothing in the
        // tree. Its line must still end properly.
        if (Stmt* s = statement()) out.push_back(s);
        if (!(endMayFollow && isWord("end"))) endOfStatement();
    }
}

// Closes a construct with two words, such as End With. One error number covers both a missing End
// and an End of the wrong kind.
void Parser::expectEnd(const char* what, long err) {
    if (!acceptWord("end")) fail(err);
    expectWord(what, err);
}

// Chooses the parser by the first word. Each of the called methods expects the keyword still to be
// current and steps over it itself. What no keyword claims is a call or an assignment, which
// callOrAssign tells apart.
Stmt* Parser::statement() {
    const Token& t = cur();
    if (t.kind != Tok::Name) {
        // A leading dot is a member of the object of an enclosing With, as in .Name = 1.
        if (isOp(".")) return callOrAssign();
        fail(kErrExpectedStatement);
    }
    const QString w = t.lower;
    if (w == u"dim") return dim(SK::Dim);
    // Public and Private declare variables or constants here and are refused inside a procedure.
    if ((w == u"public" || w == u"private") && !isWordAt(1, "sub") && !isWordAt(1, "function")) {
        if (proc_) fail(kErrSyntax);
        if (isWordAt(1, "const")) {  // Private Const, Public Const
            // Steps over Public or Private, because constant() skips one word and expects that to
            // be Const.
            next();
            return constant();
        }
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
    if (w == u"sub" || w == u"function" || w == u"class") fail(kErrSyntax);  // nested declaration
    // Within a procedure a property declaration is a nesting error; outside one it is reported as
    // belonging in a class.
    if (isPropertyDeclAt(0)) fail(proc_ ? kErrSyntax : kErrOnlyInClass);
    if (w == u"stop") {  // the debugger's breakpoint: nothing to do here
        next();
        return nullptr;
    }
    if (w == u"set") {
        Stmt* s = newStmt(SK::Set);
        next();
        // The target is parsed as a postfix expression, not a full one, since expr() could take
        // the "=" as a comparison.
        s->target = postfix();
        if (s->target->kind == EK::Me) fail(kErrInvalidMe);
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
    // A reserved word that reaches this point cannot begin a statement, for example a block's
    // closing word without its opening.
    if (isReserved(w)) fail(kErrExpectedStatement);
    return callOrAssign();
}

// A call and an assignment start alike, so the left side is parsed first and the next token
// decides. The node begins as a Call and is turned into an Assign when "=" follows.
Stmt* Parser::callOrAssign() {
    Stmt* s = newStmt(SK::Call);
    Expr* lhs = postfix();
    if (lhs->kind == EK::Me && isOp("=")) fail(kErrInvalidMe);
    if (acceptOp("=")) {
        s->kind = SK::Assign;
        s->target = lhs;
        s->value = expr();
        return s;
    }
    s->target = lhs;
    // Else ends a statement too, as in: If a Then f Else g.
    if (isLineEnd() || isWord("else")) {
        // f(x) as a statement passes x by value.
        if (lhs->hasParens && lhs->args.size() == 1 && lhs->args[0]->kind != EK::Paren &&
            lhs->args[0]->kind != EK::Missing) {
            // The Paren node marks the argument as a value rather than a variable. An argument
            // that already has its own parentheses is not wrapped twice, and an omitted one has
            // nothing to wrap.
            Expr* p = newExpr(EK::Paren);
            p->a = lhs->args[0];
            lhs->args[0] = p;
        }
        return s;
    }
    // Statement call without parentheses: name arg1, arg2 ...
    if (lhs->kind == EK::Index) fail(kErrExpectedEndOfStatement);
    s->callHasArgs = true;
    // postfix() has read "(a)" as the argument list. That is undone here: the argument is wrapped
    // in a Paren node, the list is cleared, and the node becomes the start of the first real
    // argument. "f (a) + 1, b" thus gets two arguments, the sum and b.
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
    // A comma where an argument should start means an omitted one: "f a, , c" yields a, a Missing
    // node and c.
    for (;;) {
        if (isOp(","))
            s->callArgs.push_back(newExpr(EK::Missing));
        else
            s->callArgs.push_back(expr());
        if (!acceptOp(",")) break;
    }
    return s;
}

// Extends a parenthesised first argument by what follows it. At a comma or the line end the
// argument is already complete.
Expr* Parser::continueExpression(Expr* first) {
    if (isLineEnd() || isOp(",")) return first;
    // Rebuild: only simple binary continuations are supported.
    const Token t = cur();
    if (isOp("+") || isOp("-") || isOp("*") || isOp("/") || isOp("&")) {
        const BinOp op = isOp("+")   ? BinOp::Add
                         : isOp("-") ? BinOp::Sub
                         : isOp("*") ? BinOp::Mul
                         : isOp("/") ? BinOp::Div
                                     : BinOp::Concat;
        // The operator token was copied to `t` before this step, because binary() is given it and
        // cur() has moved on by then.
        next();
        return binary(op, first, expr(), t);
    }
    fail(kErrExpectedEndOfStatement);
}

// Serves Dim, Public and Private, which differ only in the word skipped at the start. "a()" is an
// array without bounds, "a(2, 3)" one with two; isArray separates the first from a plain variable,
// as its bounds list is empty.
Stmt* Parser::dim(SK kind) {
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
    // Outside a procedure the same node is also entered in globalDecls, so it is reachable both
    // there and from the statement list; a change made through one shows in the other.
    if (!proc_) p_.globalDecls.push_back(s);
    return s;
}

// Needs a bounds list for each name, unlike dim. It does not call declareLocal, so it adds no
// local to the procedure, and the name is looked up like any other use.
Stmt* Parser::redim() {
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

Stmt* Parser::constant() {
    Stmt* s = newStmt(SK::Const);
    next();
    for (;;) {
        DimItem d;
        d.name = name(&d.display);
        expectOp("=", kErrExpectedEquals);
        // The value is parsed before the name is declared, and each name in the list needs its own
        // value.
        d.value = expr();
        declareLocal(d.name);
        d.ref = nameRef(d.name, d.display);
        s->dims.push_back(std::move(d));
        if (!acceptOp(",")) break;
    }
    (proc_ ? proc_->consts : p_.globalDecls).push_back(s);
    return s;
}

// Collects the statements of a one-line If branch up to the real line end, Else or End If, and
// leaves that token to ifStmt. A ":" has the same token kind as a line end, so it is tested first
// by its text and taken as a separator.
std::vector<Stmt*> Parser::inlineStatements() {
    std::vector<Stmt*> out;
    for (;;) {
        if (at(Tok::Newline) && cur().text == u":") {
            next();
            continue;
        }
        // End alone does not stop the list; only End If does. Another End goes to statement(),
        // which handles it like any other first word.
        if (isLineEnd() || isWord("else") || (isWord("end") && isWordAt(1, "if"))) return out;
        if (Stmt* s = statement()) out.push_back(s);
        if (at(Tok::Newline) && cur().text == u":")
            next();
        else if (!isLineEnd() && !isWord("else") && !isWord("end"))
            fail(kErrExpectedEndOfStatement);
    }
}

// The token after Then decides the form: a real line break opens a block If, while a statement or
// a ":" makes it a one-line If.
Stmt* Parser::ifStmt() {
    Stmt* s = newStmt(SK::If);
    next();
    CondBlock first;
    first.cond = expr();
    expectWord("then", kErrExpectedThen);
    if (!at(Tok::Newline) || cur().text == u":") {
        // One-line If.
        first.body = inlineStatements();
        s->blocks.push_back(std::move(first));
        // A nested one-line If takes the Else before the outer one sees it, so in "If a Then If b
        // Then x Else y" the Else belongs to b.
        if (acceptWord("else")) s->elseBody = inlineStatements();
        if (isWord("end") && isWordAt(1, "if")) {  // tolerated: "If a Then b End If"
            next();
            next();
        }
        return s;
    }
    first.body = block({"elseif", "else", "end"});
    s->blocks.push_back(std::move(first));
    // Any number of ElseIf branches can follow, each with its own condition. The Else body ends
    // only at End, so after Else the loop goes straight on to End If and returns.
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

// The items of a Case are alternatives: "Case 1, 3 To 5, Is > 9" makes three of them, a single
// value, a range with `to` set, and a comparison with isIs set.
Stmt* Parser::selectStmt() {
    Stmt* s = newStmt(SK::Select);
    next();
    expectWord("case", kErrExpectedCase);
    s->value = expr();
    endOfStatement();
    skipNewlines();
    while (acceptWord("case")) {
        CaseBlock c;
        // Case Else keeps an empty item list. That identifies it, because any other Case stores at
        // least one item.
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
                // A range is possible only without Is, so "Is > 1 To 5" stops at To and fails in
                // what follows.
                if (!it.isIs && acceptWord("to")) it.to = expr();
                c.items.push_back(it);
                if (!acceptOp(",")) break;
            }
        }
        // The next Case or the End closes the body, so a Case without statements simply has an
        // empty one.
        c.body = block({"case", "end"});
        s->cases.push_back(std::move(c));
    }
    expectEnd("select", kErrExpectedSelect);
    return s;
}

// Starts as a counting loop and changes its kind when Each follows. The two forms fill different
// fields: ForEach has the collection in `value`, For has `from`, `to` and, if written, `step`.
Stmt* Parser::forStmt() {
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
    // The name after Next is optional and is skipped without being compared with the loop
    // variable.
    if (at(Tok::Name) && !isReserved(cur().lower)) next();  // Next i
    return s;
}

// The condition may stand after Do or after Loop, and condAtTop records which. With neither,
// `cond` stays unset and the loop has no condition of its own.
Stmt* Parser::doStmt() {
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
        // A condition was already read after Do, so a second one after Loop is refused.
        if (s->cond) fail(kErrExpectedEndOfStatement);
        s->isUntil = isWord("until");
        next();
        s->cond = expr();
        s->condAtTop = false;
    }
    return s;
}

// Wend is a single word, so this loop is closed with expectWord and not with expectEnd.
Stmt* Parser::whileStmt() {
    Stmt* s = newStmt(SK::While);
    next();
    s->cond = expr();
    s->body = block({"wend"});
    expectWord("wend", kErrExpectedWend);
    return s;
}

// The word after Exit is required and names the construct to leave; anything outside the five
// accepted words is an error.
Stmt* Parser::exitStmt() {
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

// Accepts exactly two forms, Resume Next and GoTo 0.
Stmt* Parser::onError() {
    next();
    expectWord("error", kErrSyntax);
    if (acceptWord("resume")) {
        expectWord("next", kErrSyntax);
        return newStmt(SK::OnErrorResumeNext);
    }
    expectWord("goto", kErrSyntax);
    // The target has to be a whole-number literal equal to 0. Names and other numbers are refused,
    // so there are no jumps to labels.
    if (!(at(Tok::Literal) && cur().value.isIntegral() && cur().value.rawInt() == 0)) fail(kErrSyntax);
    next();
    return newStmt(SK::OnErrorGoto0);
}

// The object expression is kept in `value`. Statements in the body that begin with a dot are
// accepted by statement().
Stmt* Parser::withStmt() {
    Stmt* s = newStmt(SK::With);
    next();
    s->value = expr();
    s->body = block({"end"});
    expectEnd("with", kErrExpectedWith);
    return s;
}

// Adds a procedure to the unit. Methods of a class take another route, through classMethod, but
// share procedureBody.
void Parser::procedure() {
    if (isWord("public") || isWord("private")) next();
    procedureBody(p_.procs.emplace_back());
}

// Parses everything from Sub, Function or Property to the matching End. The kind sets the closing
// word and its error, then name, parameters and body follow. While proc_ is set, declarations and
// name uses belong to this procedure; the uses are bound once the body is complete.
void Parser::procedureBody(ProcDef& pd) {
    const char* endWord = "sub";
    long endErr = kErrExpectedSub;
    if (acceptWord("sub")) {
        pd.kind = ProcKind::Sub;
    } else if (acceptWord("function")) {
        pd.kind = ProcKind::Function;
        endWord = "function";
        endErr = kErrExpectedFunction;
    } else {
        expectWord("property", kErrSyntax);
        if (acceptWord("get"))
            pd.kind = ProcKind::PropertyGet;
        else if (acceptWord("let"))
            pd.kind = ProcKind::PropertyLet;
        else if (acceptWord("set"))
            pd.kind = ProcKind::PropertySet;
        else
            fail(kErrExpectedPropertyKind);
        endWord = "property";
        endErr = kErrExpectedProperty;
    }
    // These two kinds return a value.
    pd.isFunction = pd.kind == ProcKind::Function || pd.kind == ProcKind::PropertyGet;
    pd.line = cur().line;
    pd.name = name(&pd.display);
    pd.locals.insert(pd.name, 0);  // the result variable
    proc_ = &pd;
    procNames_.clear();
    if (acceptOp("(")) {
        if (!acceptOp(")")) {
            for (;;) {
                Param prm;
                // ByVal is the word that changes something; ByRef is merely skipped and means the
                // same as writing neither.
                if (acceptWord("byval"))
                    prm.byRef = false;
                else
                    acceptWord("byref");
                prm.name = name();
                // Parentheses after a parameter, as in "a()", are accepted but not recorded.
                if (acceptOp("(")) expectOp(")", kErrExpectedRParen);
                // Two parameters may not share a name. One named like the procedure is let
                // through, and its entry then replaces that of the result variable.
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
    // Let and Set receive the assigned value as a parameter, so they need at least one.
    if ((pd.kind == ProcKind::PropertyLet || pd.kind == ProcKind::PropertySet) && pd.params.empty())
        fail(kErrPropertyNeedsArgument);
    if (isLineEnd()) endOfStatement();  // else the body starts on the same line
    pd.body = block({"end"}, true);
    expectEnd(endWord, endErr);
    // A method may be followed by End Class on the same line; at unit level a statement end is
    // required.
    if (!(cls_ && isWord("end"))) endOfStatement();  // "... End Sub End Class"
    // Binding waits until the whole body is read because a Dim may come after the first use of its
    // name. Names that are no locals are handed on to the class, if there is one; otherwise they
    // stay unbound here.
    for (Expr* e : procNames_) {
        auto it = pd.locals.constFind(e->name);
        if (it != pd.locals.constEnd())
            e->localSlot = *it;
        else if (cls_)
            classNames_.push_back(e);
    }
    procNames_.clear();
    // Must be reset before the next unit-level statement, as block() recognises procedure
    // declarations only while it is null.
    proc_ = nullptr;
}

// Reads fields and methods until End Class. cls_ is set only after the header, and from then on
// procedureBody passes unbound names to classNames_, which are settled when the class is complete.
void Parser::classDecl() {
    next();  // Class
    ClassDef& cd = p_.classes.emplace_back();
    cd.line = cur().line;
    cd.name = name(&cd.display);
    // The new class is already in the list, so it has to be left out of the comparison by address.
    for (const ClassDef& other : p_.classes)
        if (&other != &cd && other.name == cd.name) fail(kErrNameRedefined);
    endOfStatement();
    cls_ = &cd;
    classNames_.clear();
    for (;;) {
        if (skipNewlines()) continue;
        if (at(Tok::End)) fail(kErrExpectedClass);
        if (acceptWord("end")) {
            expectWord("class", kErrExpectedClass);
            endOfStatement();
            break;
        }
        // `modifier` records that Public, Private or Dim was written. A field needs one of them, a
        // method does not.
        bool isPublic = true, isDefault = false, modifier = true;
        if (acceptWord("public"))
            isDefault = acceptWord("default");
        else if (acceptWord("private"))
            isPublic = false;
        else if (!acceptWord("dim"))
            modifier = false;
        if (isWord("default")) fail(kErrDefaultNeedsPublic);  // Private Default
        // "Public Property" alone (or in a list) declares a field of that name.
        const bool propertyField = modifier && isWord("property") &&
                                   (isLineEndAt(1) || isOpAt(1, ",") || isOpAt(1, "(") || isWordAt(1, "end"));
        // "Public Property" followed by a line end, a comma, "(" or End is a field called
        // Property. With any other word after it, such as Get, it starts a property procedure.
        if (isWord("sub") || isWord("function") || (isWord("property") && !propertyField)) {
            classMethod(cd, isPublic, isDefault);
            continue;
        }
        // Without a modifier this is an ordinary statement, which a class body cannot hold, and
        // Default cannot apply to a field.
        if (!modifier || isDefault) fail(kErrExpectedStatement);
        classFields(cd, isPublic);
        if (!isWord("end")) endOfStatement();  // "Public v End Class"
    }
    // Names in the methods that are no locals: the object's fields and members come before
    // anything global.
    for (Expr* e : classNames_) {
        if (auto f = cd.fieldIndex.constFind(e->name); f != cd.fieldIndex.constEnd())
            e->classSlot = *f;
        else if (auto m = cd.memberIndex.constFind(e->name); m != cd.memberIndex.constEnd())
            e->classMember = *m;
    }
    classNames_.clear();
    cls_ = nullptr;
}

// Parses one method and files it under its name. Property Get, Let and Set of one name share a
// single ClassMember, so the checks below compare the new procedure with those already stored
// there.
void Parser::classMethod(ClassDef& cd, bool isPublic, bool isDefault) {
    // Copied because the cursor is beyond the method's end when the checks run; errors then point
    // at the declaration instead.
    const Token start = cur();
    // Class members keep pointers to these entries, so the container of methods must not move its
    // elements when it grows.
    ProcDef& pd = p_.methods.emplace_back();
    pd.isPublic = isPublic;
    procedureBody(pd);
    if (cd.fieldIndex.contains(pd.name)) {
        errLine = start.line;
        errCol = start.col;
        raiseCompile(kErrNameRedefined);
    }
    int index;
    if (auto it = cd.memberIndex.constFind(pd.name); it != cd.memberIndex.constEnd()) {
        index = *it;
    } else {
        index = static_cast<int>(cd.members.size());
        cd.memberIndex.insert(pd.name, index);
        ClassMember m;
        m.name = pd.name;
        m.display = pd.display;
        m.isPublic = isPublic;
        cd.members.push_back(m);
    }
    ClassMember& m = cd.members[static_cast<size_t>(index)];
    // One public procedure is enough to make the shared member public.
    m.isPublic = m.isPublic || isPublic;
    // Sub and Function are stored in `get`, together with Property Get; only Let and Set have
    // places of their own.
    const ProcDef** slot = pd.kind == ProcKind::PropertyLet   ? &m.let
                           : pd.kind == ProcKind::PropertySet ? &m.set
                                                              : &m.get;
    auto failAt = [&](long number) {
        errLine = start.line;
        errCol = start.col;
        raiseCompile(number);
    };
    // The place is already taken, for example by a second Property Get of the same name.
    if (*slot) failAt(kErrNameRedefined);
    // Sub or Function share the name with nothing; the property procedures agree on their
    // arguments (Let and Set take the value as one more).
    const bool plain = pd.kind == ProcKind::Sub || pd.kind == ProcKind::Function;
    // The new procedure is not stored yet, so whatever is found belongs to an earlier one. A
    // Function f followed by Property Let f fails through the second half, the reverse order
    // through `plain`.
    if ((m.get || m.let || m.set) &&
        (plain || (m.get && (m.get->kind == ProcKind::Sub || m.get->kind == ProcKind::Function))))
        failAt(kErrNameRedefined);
    // Counts the arguments without the assigned value: Get with one parameter and Let with two
    // both give 1 and agree.
    auto indexArgs = [](const ProcDef* p) {
        return static_cast<int>(p->params.size()) - (p->kind == ProcKind::PropertyGet ? 0 : 1);
    };
    for (const ProcDef* other : {m.get, m.let, m.set})
        if (other && indexArgs(other) != indexArgs(&pd)) failAt(kErrPropertyArguments);
    *slot = &pd;
    if (isDefault) {
        if (pd.kind == ProcKind::PropertyLet || pd.kind == ProcKind::PropertySet)
            failAt(kErrDefaultOnlyOnGet);
        // Default may be given again for the same name, but not for a second member.
        if (cd.defaultMember >= 0 && cd.defaultMember != index) failAt(kErrMultipleDefault);
        cd.defaultMember = index;
    }
    // These two names are kept separately as well as in the member table; each must be a Sub
    // without parameters.
    if (pd.name == u"class_initialize" || pd.name == u"class_terminate") {
        if (pd.kind != ProcKind::Sub) failAt(kErrSyntax);
        if (!pd.params.empty()) failAt(kErrInitTermArguments);
        (pd.name == u"class_initialize" ? cd.initialize : cd.terminate) = &pd;
    }
}

// Reads a comma-separated list of fields, each with optional array bounds in the same form as in
// dim.
void Parser::classFields(ClassDef& cd, bool isPublic) {
    for (;;) {
        ClassField f;
        f.name = name(&f.display);
        if (acceptOp("(")) {
            f.isArray = true;
            if (!acceptOp(")")) {
                for (;;) {
                    f.bounds.push_back(expr());
                    if (acceptOp(",")) continue;
                    expectOp(")", kErrExpectedRParen);
                    break;
                }
            }
        }
        // Looks in both tables, since a method of that name may have come earlier. classMethod
        // makes the opposite check for a method that follows the field.
        if (cd.fieldIndex.contains(f.name) || cd.memberIndex.contains(f.name)) fail(kErrNameRedefined);
        // Taken before the field is appended, so it is the index the field is about to get.
        const int slot = static_cast<int>(cd.fields.size());
        cd.fieldIndex.insert(f.name, slot);
        // Only a public field gets a member entry, which points back to the slot. A private one is
        // in fieldIndex alone, where the class's own methods find it.
        if (isPublic) {
            ClassMember m;
            m.name = f.name;
            m.display = f.display;
            m.field = slot;
            cd.memberIndex.insert(f.name, static_cast<int>(cd.members.size()));
            cd.members.push_back(m);
        }
        cd.fields.push_back(std::move(f));
        if (!acceptOp(",")) break;
    }
}
}  // namespace detail

namespace {

using detail::Parser;

// Common frame of both entry points: tokenizes, builds a Parser on the new Program and lets `body`
// choose what to parse. On an error the unique_ptr frees the half-built tree, and `where` is
// filled if the caller passed one; on success `where` is left untouched.
template <typename F>
std::unique_ptr<Program> run(const QString& src, ParsePosition* where, F body) {
    auto prog = std::make_unique<Program>();
    int lexLine = 0, lexCol = 0;
    std::vector<Token> toks;
    try {
        toks = tokenize(src, &lexLine, &lexCol);
    } catch (const vb::Error&) {
        // Lexer errors carry their position in the two local variables, as there is no parser yet.
        // Later errors take it from the parser's own errLine and errCol.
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

// Parses a whole unit: its statements, procedures and classes.
std::unique_ptr<Program> parseProgram(const QString& src, ParsePosition* where) {
    return run(src, where, [](Parser& p, Program&) { p.program(); });
}

// Parses text that is one expression and stores it in the `expression` field of an otherwise
// unused Program, which the caller has to keep as long as it uses the expression.
std::unique_ptr<Program> parseExpressionText(const QString& src, ParsePosition* where) {
    return run(src, where, [](Parser& p, Program& prog) { prog.expression = p.wholeExpression(); });
}

}  // namespace script
