// Writes the program's data file QuarnelbyCenter.dat (bet-count layouts and the subset
// table) computed from their definitions.
//   gendat [output path]      default: QuarnelbyCenter.dat in the current folder
#include <QCoreApplication>
#include <QString>
#include <cstdio>

#include "model/GlobalTables.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString path = args.size() > 1 ? args.at(1) : QStringLiteral("QuarnelbyCenter.dat");
    QString error;
    if (!model::WriteGlobalDataFile(path, &error)) {
        std::fprintf(stderr, "gendat: %s\n", qPrintable(error.isEmpty() ? path : error));
        return 1;
    }
    std::printf("gendat: wrote %s (%d bytes)\n", qPrintable(path), model::kDataFileSize);
    return 0;
}
