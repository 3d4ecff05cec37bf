#pragma once
// Helpers shared by all test programs.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>

namespace testing_support {

// The program folder every test runs in: a fresh temporary folder, set as
// $QUARNELBY_HOME and as app::AppFolder() before the tests start.
QString programFolder();
// Path of a fixture under tests/fixtures/.
QString fixture(const QString& relative);
// Path of a file under the bundled example data folder (examples/).
QString examplesPath(const QString& relative);
// Copies the bundled example data folder (examples/) into `dest`; returns success.
bool copyExamples(const QString& dest);
// Copies a folder tree.
bool copyTree(const QString& from, const QString& to);
// Writes `bytes` to `path`, making its folders first; a file that cannot be written fails
// the running test.
void putBytes(const QString& path, const QByteArray& bytes);
// The bytes of a file; "<missing>" when it cannot be read.
QByteArray fileBytes(const QString& path);
// Writes `bytes` to the file of the existing `folder` (given by its bytes) whose name is the
// bytes `name` (a name that need not be text: GBK from an archive, stray bytes) and returns its
// full path as bytes; a file that cannot be written fails the running test.
QByteArray putByteNamedFile(const QByteArray& folder, const QByteArray& name, const QByteArray& bytes);
// Names that are not text: "测试.txt" in GBK, as unpacked from an archive made on Windows, and
// "bad" with two stray bytes.
inline const QByteArray kGbkName = QByteArray("\xB2\xE2\xCA\xD4.txt");
inline const QByteArray kStrayName = QByteArray("bad\xFF\xFE.txt");
// Removes a folder tree whatever bytes its names hold (Qt's own removal passes over names
// that are not text and leaves the tree).
void removeByteNamedTree(const QByteArray& path);
// A temporary folder that may hold names that are not text: it is removed whole at its end.
class ByteNamedTempDir : public QTemporaryDir {
public:
    ~ByteNamedTempDir() {
        if (isValid()) removeByteNamedTree(QFile::encodeName(path()));
    }
};

// Odds of three made-up issues (14 rows of three prices each) and one vote table, as the
// issue data files hold them.
extern const char* const kIssueOdds[3];
extern const char* const kIssueVotes;
// Writes toto-<issue>/toto-<issue>-odds.txt, and -vote.txt when `votes` is given, below the
// data root `storeRoot` (ending in "/"); false when a file cannot be written.
bool writeIssueData(const QString& storeRoot, int32_t issue, const char* odds, const char* votes = nullptr);

}  // namespace testing_support
