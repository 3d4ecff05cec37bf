#include "platform/ui/KeyFilter.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

bool keyPasses(const QString& allowed, int code) {
    if (code >= 1 && code <= 31) return true;
    if (code <= 0 || code > 0xFFFF) return false;
    return allowed.contains(QChar(char16_t(code)));
}

KeyFilter::KeyFilter(const QString& allowed, QObject* parent) : QObject(parent), allowed_(allowed) {}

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
            if (!keyPasses(allowed_, c.unicode())) return true;
        }
    } else if (e->type() == QEvent::InputMethod) {
        auto* ime = static_cast<QInputMethodEvent*>(e);
        const QString commit = ime->commitString();
        QString kept;
        for (QChar c : commit)
            if (keyPasses(allowed_, c.unicode())) kept += c;
        if (kept != commit) {
            QInputMethodEvent filtered(ime->preeditString(), ime->attributes());
            filtered.setCommitString(kept, ime->replacementStart(), ime->replacementLength());
            QCoreApplication::sendEvent(o, &filtered);
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}

KeyFilter* filterKeys(QLineEdit* box, const QString& allowed) {
    if (!box) return nullptr;
    auto* f = new KeyFilter(allowed, box);
    box->installEventFilter(f);
    return f;
}

KeyFilter* filterKeys(QComboBox* box, const QString& allowed) {
    if (!box || !box->lineEdit()) return nullptr;
    return filterKeys(box->lineEdit(), allowed);
}

}  // namespace ui
