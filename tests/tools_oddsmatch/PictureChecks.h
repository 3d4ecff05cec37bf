#pragma once
// What a look at a rendered window would catch, as checks: the picture exists, has the
// window's size and is not one flat colour; every shown child lies inside its parent; the
// texts of labels, buttons, check boxes, radio buttons and group boxes fit their widgets; and
// no two shown text-bearing siblings overlap.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QStyle>
#include <QWidget>

namespace picture_checks {

// A widget's name for a message: its object name, else its class and text.
inline QString PictureWidgetName(const QWidget* w) {
    QString text;
    if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) text = g->title();
    const QString name =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return text.isEmpty() ? name : name + QStringLiteral(" \"") + text + QLatin1Char('"');
}

// The widest line of a caption as drawn (a single "&" marks a shortcut and is not drawn).
inline int PictureTextWidth(const QWidget* w, QString text) {
    static const QRegularExpression mnemonic(QStringLiteral("&(?!&)"));
    text.remove(mnemonic);
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, w->fontMetrics().horizontalAdvance(line));
    return widest;
}

// The room a widget leaves for its caption, or -1 when it has no caption to check.
inline int PictureTextRoom(const QWidget* w, int* needed) {
    const QStyle* st = w->style();
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty() || l->wordWrap() || Qt::mightBeRichText(l->text())) return -1;
        *needed = PictureTextWidth(w, l->text());
        return l->contentsRect().width() - 2 * l->margin();
    }
    if (auto* b = qobject_cast<const QCheckBox*>(w)) {
        if (b->text().isEmpty()) return -1;
        *needed = PictureTextWidth(w, b->text()) + st->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                  st->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
        return b->width();
    }
    if (auto* b = qobject_cast<const QRadioButton*>(w)) {
        if (b->text().isEmpty()) return -1;
        *needed = PictureTextWidth(w, b->text()) +
                  st->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
                  st->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w);
        return b->width();
    }
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (b->text().isEmpty()) return -1;
        *needed = PictureTextWidth(w, b->text()) + (b->icon().isNull() ? 0 : b->iconSize().width());
        return b->width() - st->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
    }
    if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        if (g->title().isEmpty()) return -1;
        *needed = PictureTextWidth(w, g->title()) + (g->isCheckable() ? 20 : 0);
        return g->width();
    }
    return -1;
}

inline bool PictureBearsText(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QGroupBox*>(w);
}

// The faults of the shown window `top` (empty when none), each naming the widget.
inline QStringList PictureProblems(QWidget& top) {
    QStringList out;
    const QPixmap pic = top.grab();
    if (pic.isNull()) return {QStringLiteral("no picture")};
    if (pic.deviceIndependentSize().toSize() != top.size())
        out << QStringLiteral("picture of %1x%2 for a window of %3x%4")
                   .arg(pic.width())
                   .arg(pic.height())
                   .arg(top.width())
                   .arg(top.height());
    const QImage img = pic.toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < img.height() && colours.size() < 3; y += 7)
        for (int x = 0; x < img.width() && colours.size() < 3; x += 7) colours.insert(img.pixel(x, y));
    if (colours.size() < 3) out << QStringLiteral("a flat picture");

    const QList<QWidget*> all = top.findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!w->isVisibleTo(&top) || w->isWindow()) continue;
        QWidget* parent = w->parentWidget();
        // Children of a scroll area's viewport move with the scroll bars.
        auto* area = parent ? qobject_cast<QAbstractScrollArea*>(parent->parentWidget()) : nullptr;
        if (area && area->viewport() == parent) continue;
        // A widget parked wholly outside (an in-cell editor out of sight) is not drawn at all;
        // one that is partly outside is cut.
        if (parent && parent->rect().intersects(w->geometry()) && !parent->rect().contains(w->geometry()))
            out << PictureWidgetName(w) + QStringLiteral(" reaches out of its parent");
        int needed = 0;
        const int room = PictureTextRoom(w, &needed);
        if (room >= 0 && needed > room)
            out << PictureWidgetName(w) +
                       QStringLiteral(" cuts its text (%1 of %2 pixels)").arg(room).arg(needed);
    }
    for (QWidget* p : QList<QWidget*>{&top} + all) {
        if (!p->isVisibleTo(&top) && p != &top) continue;
        QList<QWidget*> kids;
        for (QObject* o : p->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w && !w->isWindow() && w->isVisibleTo(&top) && PictureBearsText(w)) kids << w;
        }
        for (int i = 0; i < kids.size(); ++i)
            for (int j = i + 1; j < kids.size(); ++j)
                if (kids[i]->geometry().intersects(kids[j]->geometry()))
                    out << PictureWidgetName(kids[i]) + QStringLiteral(" overlaps ") +
                               PictureWidgetName(kids[j]);
    }
    return out;
}

}  // namespace picture_checks
