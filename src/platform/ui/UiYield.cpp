#include "platform/ui/UiYield.h"

#include "platform/turns/Turns.h"

namespace ui {

void yield() { turns::HandTurn(QEventLoop::AllEvents); }

void yieldWithoutInput() { turns::HandTurn(QEventLoop::ExcludeUserInputEvents); }

}  // namespace ui
