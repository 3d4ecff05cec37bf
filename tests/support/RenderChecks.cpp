/*
 * Draws a widget window to an image and checks where its named controls lie and whether anything
 * was painted there. renderWindow makes the picture that expectShown takes, and expectShown
 * measures a control's share of it with colourCount. Positions are mapped to window coordinates
 * first, so nesting of controls does not matter.
 */
#include "support/RenderChecks.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QSet>
#include <QVariant>

namespace testing_support {

QImage renderWindow(QWidget& window) {
    window.adjustSize();
    window.show();
    // Lets pending layout and show events run before the window is grabbed.
    QCoreApplication::processEvents();
    return window.grab().toImage();
}

int colourCount(const QImage& picture, const QRect& rect, int enough) {
    QSet<QRgb> seen;
    // Clipped so that pixel() is not asked for points outside the image; a rectangle wholly
    // outside counts 0 colours.
    const QRect r = rect.intersected(picture.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            seen.insert(picture.pixel(x, y));
            if (seen.size() >= enough) return int(seen.size());
        }
    return int(seen.size());
}

void expectShown(const QWidget& window, const QImage& picture, const char* name, const QString& text) {
    SCOPED_TRACE(name);
    const QWidget* c = window.findChild<QWidget*>(QString::fromLatin1(name));
    // ASSERT leaves this function only, so the caller's test goes on after a missing control.
    ASSERT_TRUE(c) << "no control named " << name;
    EXPECT_TRUE(c->isVisibleTo(&window));
    const QRect inWindow(c->mapTo(&window, QPoint(0, 0)), c->size());
    EXPECT_GT(inWindow.width(), 4);
    EXPECT_GT(inWindow.height(), 4);
    EXPECT_TRUE(window.rect().contains(inWindow)) << "outside the window";
    if (!text.isNull()) {
        QVariant shown = c->property("text");
        // The title is read only when there is no text property at all; an empty text is compared
        // as it is.
        if (!shown.isValid()) shown = c->property("title");
        EXPECT_EQ(shown.toString(), text);
    }
    // The picture may be drawn at a device pixel ratio other than 1.
    const qreal ratio = picture.devicePixelRatio();
    // At a ratio of 2, a control at (10, 20) sized 30 x 8 is looked for at (20, 40) sized 60 x 16.
    const QRect px(QPoint(int(inWindow.left() * ratio), int(inWindow.top() * ratio)),
                   QSize(int(inWindow.width() * ratio), int(inWindow.height() * ratio)));
    EXPECT_GE(colourCount(picture, px), 2) << "nothing drawn where the control lies";
}

void expectColumnRightOfList(QWidget& window, const QString& list, const QStringList& names) {
    window.resize(760, 640);
    window.show();
    QCoreApplication::processEvents();
    const QAbstractItemView* view = nullptr;
    for (const QAbstractItemView* v : window.findChildren<QAbstractItemView*>(list)) view = v;
    ASSERT_TRUE(view) << "no list view named " << list.toStdString();
    const QRect l(view->mapTo(&window, QPoint(0, 0)), view->size());
    // Starts one pixel above the list, so the first control may be level with its top: for a top
    // of 50, 50 > 49 passes. QRect's bottom is the last row inside, so controls that touch also
    // pass.
    int above = l.top() - 1;
    for (const QString& name : names) {
        const QWidget* w = window.findChild<QWidget*>(name);
        ASSERT_TRUE(w) << "no control named " << name.toStdString();
        const QRect r(w->mapTo(&window, QPoint(0, 0)), w->size());
        EXPECT_GT(r.left(), l.right()) << name.toStdString() << " is not right of the list";
        EXPECT_GT(r.top(), above) << name.toStdString() << " is not below the one before";
        above = r.bottom();
    }
}

}  // namespace testing_support
