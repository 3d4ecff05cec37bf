/*
 * Drops typed characters a text box does not take, before the box sees them. filterKeys hangs the
 * filter on the box; eventFilter then looks at its key and input method events, and passes judges
 * one character at a time through keyPasses. A refused key is swallowed whole, while a committed
 * text loses only its refused characters.
 */
#include "platform/ui/KeyFilter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

bool keyPasses(const QString& allowed, int code, LowCodes low) {
    if (code >= 1 && code <= 31) return true;
    if (low == LowCodes::AllBelowSpace && code < 32) return true;
    // Without the upper limit the cast below would cut a larger code to 16 bits: 0x10030 would be
    // looked up as "0".
    if (code <= 0 || code > 0xFFFF) return false;
    return allowed.contains(QChar(char16_t(code)));
}

int typedKeyCode(QChar c) { return c.unicode() > 127 ? -int(c.unicode()) : int(c.unicode()); }

KeyFilter::KeyFilter(const QString& allowed, QObject* parent, LowCodes low)
    : QObject(parent), allowed_(allowed), low_(low) {}

// "中" arrives as -20013, so outside the allowed set it passes only with AllBelowSpace.
bool KeyFilter::passes(QChar c) const {
    // A character of the allowed set passes as itself, whatever code it arrives as.
    return keyPasses(allowed_, c.unicode()) || keyPasses(QString(), typedKeyCode(c), low_);
}

bool KeyFilter::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Ctrl combinations (copy, paste, select all) are editing keys whatever text the
        // platform gives them.
        if (k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return QObject::eventFilter(o, e);
        const QString t = k->text();
        // Keys without a character and Delete (127) are editing keys, not typing.
        for (QChar c : t) {
            if (c.unicode() == 127) continue;
            if (!passes(c)) return true;
        }
    } else if (e->type() == QEvent::InputMethod) {
        auto* ime = static_cast<QInputMethodEvent*>(e);
        const QString commit = ime->commitString();
        QString kept;
        for (QChar c : commit)
            if (passes(c)) kept += c;
        if (kept != commit) {
            // The resent event runs through this filter again, but its text now passes whole, so
            // it is not replaced a second time.
            QInputMethodEvent filtered(ime->preeditString(), ime->attributes());
            filtered.setCommitString(kept, ime->replacementStart(), ime->replacementLength());
            QCoreApplication::sendEvent(o, &filtered);
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}

// A second call adds another filter beside the first, so a character must then pass both.
KeyFilter* filterKeys(QLineEdit* box, const QString& allowed, LowCodes low) {
    if (!box) return nullptr;
    auto* f = new KeyFilter(allowed, box, low);
    box->installEventFilter(f);
    return f;
}

KeyFilter* filterKeys(QComboBox* box, const QString& allowed) {
    if (!box || !box->lineEdit()) return nullptr;
    return filterKeys(box->lineEdit(), allowed);
}

}  // namespace ui
