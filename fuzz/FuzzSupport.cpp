/*
 * Gives a fuzzing process its own program folder and Qt application, and the checks that end the
 * process when an invariant breaks. init() has to come first, because home() uses the folder
 * pointer without testing it, and file() builds on home(). The targets decode an input with text()
 * or store it with writeFile(), then hand it to the program's readers. writeFile() and
 * checkMedia() report through check(), which does not return on failure.
 */
#include "FuzzSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "model/BetCodes.h"
#include "model/GlobalTables.h"
#include "model/cQuarnelby.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"

namespace fuzzing {

namespace {
// Null until init() has run, which is also how init() knows to return at once on later calls.
QTemporaryDir* g_fuzzHome = nullptr;
}  // namespace

void init() {
    if (g_fuzzHome) return;
    // Qt chooses its platform plugin while QApplication is constructed, so this must be set before
    // then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_fuzzHome = new QTemporaryDir;
    g_fuzzHome->setAutoRemove(true);
    qputenv("QUARNELBY_HOME", g_fuzzHome->path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (g_fuzzHome->path() + QStringLiteral("/.config")).toUtf8());
    // QApplication keeps references to argc and argv, so they are static and outlive this call.
    static int argc = 1;
    static char arg0[] = "fuzz";
    static char* argv[] = {arg0, nullptr};
    new QApplication(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QuarnelbyCenter"));
    QCoreApplication::setApplicationName(QStringLiteral("QuarnelbyCenter"));
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       g_fuzzHome->path() + QStringLiteral("/.config"));
    app::InitAppFolders();
    // The program's tables and download tasks, as the program starts with them.
    const QString home = g_fuzzHome->path() + QLatin1Char('/');
    // Both tables must be in the folder before LoadGlobalData() runs.
    QFile::copy(QStringLiteral(QC_SOURCE_DIR "/examples/QuarnelbyCenter.dat"), home + "QuarnelbyCenter.dat");
    QFile::copy(QStringLiteral(QC_SOURCE_DIR "/tests/fixtures/globals/QuarnelbyCenter.std"),
                home + "QuarnelbyCenter.std");
    (void)model::LoadGlobalData();
    QDir().mkpath(app::StoreRoot());
}

QString home() { return g_fuzzHome->path() + QLatin1Char('/'); }

QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A name before "::" is looked up only among namespaces and types, so text:: means the namespace
// although this function has the same name.
QString text(const QByteArray& in) { return text::decodeFileBytes(in); }

QString writeFile(const QString& path, const QByteArray& in) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // Truncate matters because targets reuse a path: a shorter input must not keep the tail of a
    // longer one.
    check(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "fuzz input file could not be written");
    check(f.write(in) == in.size(), "fuzz input file could not be written whole");
    f.close();
    return path;
}

QString file(const QString& name) { return home() + name; }

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

void checkMedia(const model::cQuarnelby& m) {
    if (!m.hasItems()) {
        check(m.Amount() == -1 && m.Length() == -1 && m.Games() == -1, "media without items counts picks");
        return;
    }
    // Recomputes the three numbers from the masks. Picks of 310, 310 and 31 with the other matches
    // empty give 3*3*2 = 18, length 8 and games 3.
    int32_t amount = 1, length = 0, games = 0;
    for (uint8_t mask : m.masks()) {
        // This has to precede the lookups below, which use the mask as an index into MaskCount.
        check(mask <= 7, "mask outside 0..7");
        if (mask == 0) continue;
        amount *= model::MaskCount[mask];
        length += model::MaskCount[mask];
        ++games;
    }
    // With every match empty the product would still be its starting value 1, but Amount is then
    // -1, while Length and Games are 0.
    if (length == 0) amount = -1;
    check(m.Amount() == amount, "Amount is not the product of the picks");
    check(m.Length() == length, "Length is not the sum of the picks");
    check(m.Games() == games, "Games is not the number of matches with a pick");
}

}  // namespace fuzzing
