// Replays fuzz inputs through one reader without libFuzzer:
//   fuzz_replay READER PATH...
// Each PATH is an input file or a folder of them (read in name order). Every input goes
// to the reader's entry point once, and the empty input once more; a broken invariant aborts
// the program, so the replay fails.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstdio>
#include <cstring>

#include "FuzzReplayTable.h"

namespace {

int replayFile(const FuzzReplayTarget& t, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray in = f.readAll();
    t.entry(reinterpret_cast<const uint8_t*>(in.constData()), static_cast<size_t>(in.size()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s READER PATH...\n", argv[0]);
        return 2;
    }
    const FuzzReplayTarget* target = nullptr;
    for (const FuzzReplayTarget& t : kFuzzReplayTargets)
        if (std::strcmp(t.name, argv[1]) == 0) target = &t;
    if (!target) {
        std::fprintf(stderr, "no fuzz target '%s'\n", argv[1]);
        return 2;
    }
    int failures = 0, inputs = 0;
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        const QFileInfo info(path);
        if (info.isDir()) {
            const QStringList names = QDir(path).entryList(QDir::Files, QDir::Name);
            for (const QString& n : names) {
                failures += replayFile(*target, QDir(path).filePath(n));
                ++inputs;
            }
        } else if (info.isFile()) {
            failures += replayFile(*target, path);
            ++inputs;
        } else {
            std::fprintf(stderr, "no input at %s\n", qPrintable(path));
            ++failures;
        }
    }
    static const uint8_t none = 0;
    target->entry(&none, 0);
    if (inputs == 0) {
        std::fprintf(stderr, "no inputs for %s\n", argv[1]);
        return 1;
    }
    std::printf("%s: %d inputs replayed\n", argv[1], inputs);
    return failures == 0 ? 0 : 1;
}
