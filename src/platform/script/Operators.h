#pragma once
// VBScript's operators on Values, with its result subtypes: whole results narrow to
// Byte/Integer/Long and widen on overflow, "/" gives Double, "\" and Mod give whole
// numbers, comparisons give Boolean, Null propagates.
#include "platform/script/Ast.h"
#include "platform/script/Value.h"

namespace script {

Value binaryOp(BinOp op, const Value& a, const Value& b);
Value negate(const Value& a);
Value notOp(const Value& a);
// Three-way comparison of two non-Null values under VBScript's rules (numbers before
// strings; binary string order unless textCompare). Raises 13 for arrays.
int compareValues(const Value& a, const Value& b, bool textCompare = false);

}  // namespace script
