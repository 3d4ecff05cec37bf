#pragma once
// Helpers shared by all test programs.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>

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

// Odds of three made-up issues (14 rows of three prices each) and one vote table, as the
// issue data files hold them.
extern const char* const kIssueOdds[3];
extern const char* const kIssueVotes;
// Writes toto-<issue>/toto-<issue>-odds.txt, and -vote.txt when `votes` is given, below the
// data root `storeRoot` (ending in "/"); false when a file cannot be written.
bool writeIssueData(const QString& storeRoot, int32_t issue, const char* odds, const char* votes = nullptr);

}  // namespace testing_support
