/*
 * Connects a window's controls to settings stored as text. Each binding method packs a key, a
 * function that puts text into the control and one that reads it out into a step, added through
 * custom. load and save then walk the steps in the order they were added, so bindings have to be
 * made before either is called. Text the settings parsers turn down leaves most controls
 * unchanged, while list and options can use a fallback.
 */
#include "platform/ui/SettingsBinder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include "platform/settings/CheckValues.h"
#include "platform/settings/SettingRules.h"
#include "platform/settings/Settings.h"
#include "platform/ui/CheckValue.h"
#include "platform/ui/WindowPosition.h"

namespace ui {

// Either function may be empty; load or save then passes over the step.
void SettingsBinder::custom(const QString& key, std::function<void(const QString&)> apply,
                            std::function<QString()> store) {
    steps_.push_back({key, std::move(apply), std::move(store)});
}

void SettingsBinder::check(QCheckBox* box, const QString& key) {
    // The QPointer becomes null when the box is destroyed, so a step may outlive its control. The
    // other bindings rely on this too; here a destroyed box is saved as unchecked.
    QPointer<QCheckBox> b(box);
    custom(
        key,
        [b](const QString& t) {
            if (const auto v = settings::ParseCheck(t); v && b) b->setChecked(*v);
        },
        [b] { return settings::FormatCheck(b && b->isChecked()); });
}

void SettingsBinder::checks(const QList<QCheckBox*>& boxes, const QString& key) {
    QList<QPointer<QCheckBox>> bs;
    for (QCheckBox* c : boxes) bs << QPointer<QCheckBox>(c);
    custom(
        key,
        [bs](const QString& t) {
            // The number of boxes is passed along, and without a result no box is touched.
            const auto f = settings::ParseFlags(t, int(bs.size()));
            if (!f) return;
            for (int i = 0; i < bs.size(); ++i)
                if (bs[i]) bs[i]->setChecked((*f)[size_t(i)]);
        },
        [bs] {
            std::vector<bool> f;
            // A destroyed box still adds a false, so the boxes after it keep their positions.
            for (const auto& c : bs) f.push_back(c && c->isChecked());
            return settings::FormatFlags(f);
        });
}

void SettingsBinder::checkValues(const QList<QCheckBox*>& boxes, const QString& key) {
    QList<QPointer<QCheckBox>> bs;
    for (QCheckBox* c : boxes) bs << QPointer<QCheckBox>(c);
    custom(
        key,
        [bs](const QString& t) {
            const std::optional<QStringList> parts = settings::ParseParts(t, int(bs.size()));
            if (!parts) return;
            for (int i = 0; i < bs.size(); ++i) {
                // Boxes are set one at a time: a part that yields no value ends the loop, with the
                // earlier boxes already changed and the later ones as they were.
                const std::optional<int32_t> v = settings::ParseCheckValue(parts->at(i));
                if (!v) return;
                if (bs[i]) SetCheckValue(bs[i], *v);
            }
        },
        [bs] {
            QStringList f;
            for (const auto& c : bs) f << QString::number(c ? CheckValue(c) : 0);
            // Three boxes with the values 1, 0 and 2 are stored as 1~0~2.
            return f.join(QLatin1Char('~'));
        });
}

void SettingsBinder::list(QComboBox* box, const QString& key, int fallback) {
    QPointer<QComboBox> b(box);
    custom(
        key,
        [b, fallback](const QString& t) {
            if (!b) return;
            // The count is taken when loading, so the list has to be filled before load runs. The
            // fallback is held to the same range, and a value such as -1 leaves the selection
            // alone.
            const auto i = settings::ParseIndex(t, b->count());
            if (i)
                b->setCurrentIndex(*i);
            else if (fallback >= 0 && fallback < b->count())
                b->setCurrentIndex(fallback);
        },
        [b] { return QString::number(b ? b->currentIndex() : -1); });
}

void SettingsBinder::options(const QList<QAbstractButton*>& buttons, const QString& key, int fallback) {
    QList<QPointer<QAbstractButton>> bs;
    for (QAbstractButton* c : buttons) bs << QPointer<QAbstractButton>(c);
    custom(
        key,
        [bs, fallback](const QString& t) {
            // The fallback replaces an index that cannot be parsed; if it lies outside the list,
            // nothing is checked. Only the chosen button is set, so clearing the others depends on
            // the buttons being exclusive.
            const int i = settings::ParseIndex(t, int(bs.size())).value_or(fallback);
            if (i >= 0 && i < bs.size() && bs[i]) bs[i]->setChecked(true);
        },
        [bs] {
            // The first checked button is stored; with none checked it is 0, the same text as for
            // the first button.
            for (int i = 0; i < bs.size(); ++i)
                if (bs[i] && bs[i]->isChecked()) return QString::number(i);
            return QString::number(0);
        });
}

void SettingsBinder::exactOptions(const QList<QAbstractButton*>& buttons, const QString& key) {
    QList<QPointer<QAbstractButton>> bs;
    for (QAbstractButton* c : buttons) bs << QPointer<QAbstractButton>(c);
    custom(
        key,
        [bs](const QString& t) {
            // Unlike options there is no fallback: without an index the buttons stay as they are.
            // The index is used directly, so ParseExactIndex has to keep it below the count passed
            // in.
            const std::optional<int> i = settings::ParseExactIndex(t, int(bs.size()));
            if (i && bs[*i]) bs[*i]->setChecked(true);
        },
        [bs] {
            for (int i = 0; i < bs.size(); ++i)
                if (bs[i] && bs[i]->isChecked()) return QString::number(i);
            return QString::number(0);
        });
}

void SettingsBinder::text(QLineEdit* box, const QString& key) {
    QPointer<QLineEdit> b(box);
    custom(
        key,
        [b](const QString& t) {
            if (const auto v = settings::ParseNonEmptyText(t); v && b) b->setText(*v);
        },
        [b] { return b ? b->text() : QString(); });
}

// Parsing happens on loading only; saving writes the box's text as it stands.
void SettingsBinder::number(QLineEdit* box, const QString& key) {
    QPointer<QLineEdit> b(box);
    custom(
        key,
        [b](const QString& t) {
            if (const auto v = settings::ParseNumberText(t); v && b) b->setText(*v);
        },
        [b] { return b ? b->text() : QString(); });
}

void SettingsBinder::comboText(QComboBox* box, const QString& key) {
    QPointer<QComboBox> b(box);
    custom(
        key,
        [b](const QString& t) {
            // setEditText has an effect only on an editable combo box.
            if (const auto v = settings::ParseNonEmptyText(t); v && b) b->setEditText(*v);
        },
        [b] { return b ? b->currentText() : QString(); });
}

void SettingsBinder::lines(QPlainTextEdit* box, const QString& key) {
    QPointer<QPlainTextEdit> b(box);
    custom(
        key,
        [b](const QString& t) {
            // The text is parsed in its stored form and decoded afterwards; the decoding must stay
            // the counterpart of EncodeLineBreaks in the store function.
            if (const auto v = settings::ParseNonEmptyText(t); v && b)
                b->setPlainText(settings::DecodeLineBreaks(*v));
        },
        [b] { return b ? settings::EncodeLineBreaks(b->toPlainText()) : QString(); });
}

// What is stored joins pos(), which includes the window frame, with size(), which does not: the
// same pair that move() and resize() take.
void SettingsBinder::position(QWidget* window, const QString& key, bool resize) {
    QPointer<QWidget> w(window);
    custom(
        key,
        [w, resize](const QString& t) {
            if (w) ApplyWindowPosition(w, t, resize);
        },
        [w] { return w ? settings::FormatPosition(QRect(w->pos(), w->size())) : QString(); });
}

// Controls are changed through their ordinary setters, so slots connected to their change signals
// run during loading.
void SettingsBinder::load() const {
    for (const Step& s : steps_) {
        try {
            // A key that was never saved skips the step altogether, so the fallbacks of list and
            // options serve only stored text that cannot be used.
            if (settings::HasSetting(section_, s.key) && s.apply)
                s.apply(settings::GetSetting(section_, s.key, QString()));
        } catch (...) {
            // The control keeps its state; the next step runs.
        }
    }
}

void SettingsBinder::save() const {
    for (const Step& s : steps_) {
        // Caught step by step, so one failure does not keep the later keys from being saved. A
        // store function that throws does so before SaveSetting is entered, leaving its key as it
        // was.
        try {
            if (s.store) settings::SaveSetting(section_, s.key, s.store());
        } catch (...) {
        }
    }
}

}  // namespace ui
