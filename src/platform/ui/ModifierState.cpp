/*
 * Reports Shift, Ctrl and Alt as a bit mask, taken from a replaceable function or else from the
 * keyboard. The shiftHeld, ctrlHeld and altHeld tests go through modifierState, which reads the
 * one program-wide slot that setModifierSource and ScopedModifierState write.
 */
#include "platform/ui/ModifierState.h"

#include <QGuiApplication>

namespace ui {
namespace {
std::function<int()>& source() {
    static std::function<int()> s;
    return s;
}
}  // namespace

int shiftMaskOf(Qt::KeyboardModifiers mods) {
    int m = 0;
    if (mods & Qt::ShiftModifier) m |= kShiftMask;
    if (mods & Qt::ControlModifier) m |= kCtrlMask;
    if (mods & Qt::AltModifier) m |= kAltMask;
    return m;
}

int modifierState() {
    if (source()) return source()();
    // Asks the system for the keys down now, not those of the last event handled.
    return shiftMaskOf(QGuiApplication::queryKeyboardModifiers());
}
bool shiftHeld() { return (modifierState() & kShiftMask) != 0; }
bool ctrlHeld() { return (modifierState() & kCtrlMask) != 0; }
bool altHeld() { return (modifierState() & kAltMask) != 0; }

void setModifierSource(std::function<int()> s) { source() = std::move(s); }

// Copies the old source before replacing it, so nested scopes unwind correctly when destroyed in
// reverse order.
ScopedModifierState::ScopedModifierState(int mask) : previous_(source()) {
    source() = [mask] { return mask; };
}
ScopedModifierState::~ScopedModifierState() { source() = std::move(previous_); }

}  // namespace ui
