#pragma once
// Splits VBScript source into tokens: names, literals, operators and statement ends
// (line ends and ":"), dropping comments ("'" and Rem) and joining continued lines (" _").
#include <QString>
#include <vector>

#include "platform/script/Value.h"

namespace script {

enum class Tok : uint8_t {
    End,
    Newline,  // line end or ":"
    Name,     // identifier or keyword (see Token::lower)
    Literal,  // number, string or date (see Token::value)
    Op,       // operator or punctuation (see Token::text)
};

struct Token {
    Tok kind = Tok::End;
    QString text;   // as written
    QString lower;  // lower-case name, for Name tokens
    Value value;    // for Literal tokens
    int line = 1;
    int col = 1;
    bool spaceBefore = false;
};

// Tokenises `src`; raises a vb::Error with a compile error number on bad input, with
// line/column stored through `errLine` / `errCol`.
std::vector<Token> tokenize(const QString& src, int* errLine = nullptr, int* errCol = nullptr);

// Reads a date text the way CDate and #...# literals do: "yyyy-m-d", "yyyy/m/d", "m/d/yyyy",
// with an optional time "h:nn[:ss] [AM|PM]", or a time alone. False when it is no date.
bool parseDateText(const QString& text, double& out);

}  // namespace script
