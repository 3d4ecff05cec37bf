#pragma once
// Helpers shared by all test programs.
#include <QByteArray>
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
// Writes `bytes` to `path`, making its folders first; a file that cannot be written fails
// the running test.
void putBytes(const QString& path, const QByteArray& bytes);
// The bytes of a file; "<missing>" when it cannot be read.
QByteArray fileBytes(const QString& path);

}  // namespace testing_support
