#pragma once
// The Shift/Ctrl/Alt state that commands read at the moment they run, as the mask the
// program uses everywhere: Shift 1, Ctrl 2, Alt 4. The source is replaceable so tests can
// hold a key down without a keyboard.
#include <Qt>
#include <functional>

namespace ui {

enum ShiftMask : int { kShiftMask = 1, kCtrlMask = 2, kAltMask = 4 };

// Mask of the given Qt modifiers.
int shiftMaskOf(Qt::KeyboardModifiers mods);

// The modifier mask now: the installed source, else the keyboard's present state.
int modifierState();
bool shiftHeld();
bool ctrlHeld();
bool altHeld();

// Replaces the source (an empty function restores the keyboard).
void setModifierSource(std::function<int()> source);

// Holds a fixed modifier mask for the lifetime of the object (tests).
class ScopedModifierState {
public:
    explicit ScopedModifierState(int mask);
    ~ScopedModifierState();
    ScopedModifierState(const ScopedModifierState&) = delete;
    ScopedModifierState& operator=(const ScopedModifierState&) = delete;

private:
    std::function<int()> previous_;
};

}  // namespace ui
