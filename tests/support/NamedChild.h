#pragma once
// Finding a window's control by its object name in window tests.
#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

namespace testing_support {

// The child of `w` of type T named `name`; a missing one fails the running test (and gives null).
template <typename T>
T* child(const QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(c) << name;
    return c;
}

}  // namespace testing_support
