#pragma once
// Checks of a window drawn offscreen that look at what a user would see, not only at a
// picture being made: a named control shown inside the window with its text, and drawn
// (its part of the picture holds more than one colour).
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace testing_support {

// The window drawn as the user would see it (laid out, shown offscreen).
QImage renderWindow(QWidget& window);

// The control named `name` in `window` is visible there, lies inside the window with a size
// of its own, shows `text` (its "text" or "title" property, when `text` is not null), and its
// part of `picture` is not one flat colour.
void expectShown(const QWidget& window, const QImage& picture, const char* name, const QString& text = {});

// How many colours the rectangle of `picture` holds (counting stops at `enough`).
int colourCount(const QImage& picture, const QRect& rect, int enough = 8);

// Shows `window` at a size of 760 x 640 and checks that the controls named `names` stand
// right of its list view named `list`, one below the other in the order given.
void expectColumnRightOfList(QWidget& window, const QString& list, const QStringList& names);

}  // namespace testing_support
