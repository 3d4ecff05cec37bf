/*
 * Hands out message-loop turns through turns::HandTurn, the two variants differing only in the
 * event filter, and builds the texts for a refused close.
 */
#include "platform/ui/UiYield.h"

#include "platform/turns/Turns.h"

namespace ui {

void yield() { turns::HandTurn(QEventLoop::AllEvents); }

void yieldWithoutInput() { turns::HandTurn(QEventLoop::ExcludeUserInputEvents); }

QString BusyCloseText(const QString& caption) {
    return QStringLiteral("「") + caption + QStringLiteral("」正在运行，请等它完成或按Esc停止后再关闭。");
}

QString BusyCloseWaitText(const QString& caption) {
    return QStringLiteral("「") + caption + QStringLiteral("」正在运行，请等它完成后再关闭。");
}

}  // namespace ui
