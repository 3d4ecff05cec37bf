#pragma once
// Helpers shared by all test programs.
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

// The program folder every test runs in: a fresh temporary folder, set as
// $QUARNELBY_HOME and as app::AppFolder() before the tests start.
QString programFolder();
// Path of a fixture under tests/fixtures/.
QString fixture(const QString& relative);
// Copies the bundled example data folder (examples/) into `dest`; returns success.
bool copyExamples(const QString& dest);
// Copies a folder tree.
bool copyTree(const QString& from, const QString& to);

}  // namespace testing_support
