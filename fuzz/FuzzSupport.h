#pragma once
// Shared by the fuzz targets: a program folder of their own, the input as texts and files,
// and the invariants that every reader of media keeps.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace model {
class cQuarnelby;
}

namespace fuzzing {

// Sets up once per process: a Qt application (offscreen), a fresh temporary program folder
// ($QUARNELBY_HOME, settings beside it) and the program folders.
void init();
// The program folder of this process (ends with "/").
QString home();

QByteArray bytes(const uint8_t* data, size_t size);
// The input read the way the program reads a text file (GBK, or UTF-8 after a byte-order
// mark).
QString text(const QByteArray& in);
// Writes the input to `path` (creating its folder) and returns the path.
QString writeFile(const QString& path, const QByteArray& in);
// A path in the program folder.
QString file(const QString& name);

// Aborts with a message when `ok` is false: the fuzzer reports it as a finding.
void check(bool ok, const char* what);

// Masks 0..7; with items, Amount is the product of the picks per match (-1 for none),
// Length their sum, Games the matches with a pick; without items all three are -1.
void checkMedia(const model::cQuarnelby& m);

}  // namespace fuzzing
