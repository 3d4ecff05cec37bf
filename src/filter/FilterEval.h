#pragma once
// The script side of condition evaluation: the program's one script engine, whose object
// "MediaInterface" answers the members that expressions call.
#include <QString>

#include "platform/script/Value.h"

namespace model {
class cQuarnelby;
}

namespace filter::detail {

// Binds the media to the script object (its "Media" set); errors of the binding raise.
void BindScriptMedia(const model::cQuarnelby& media);
// Value of an expression for the media bound last; a script error raises vb::Error.
script::Value EvalScript(const QString& expression);

}  // namespace filter::detail
