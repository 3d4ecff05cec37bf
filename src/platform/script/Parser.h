#pragma once
// Builds the tree of a script (statements and procedures) or of one expression.
#include <QString>
#include <memory>

#include "platform/script/Ast.h"

namespace script {

// Position of a compile error found by the parser.
struct ParsePosition {
    int line = 0;
    int col = 0;
};

// Parses a whole script: top-level statements and Sub/Function definitions. Raises a
// vb::Error with a compile error number; `where` receives its position.
std::unique_ptr<Program> parseProgram(const QString& src, ParsePosition* where = nullptr);
// Parses the text as a single expression (Eval).
std::unique_ptr<Program> parseExpressionText(const QString& src, ParsePosition* where = nullptr);

}  // namespace script
