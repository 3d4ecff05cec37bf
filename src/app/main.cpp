#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "platform/settings/AppPaths.h"

int main(int argc, char** argv) {
    QApplication a(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QuarnelbyCenter"));
    QCoreApplication::setApplicationName(QStringLiteral("QuarnelbyCenter"));
    app::InitAppFolders();
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Quarnelby"));
    w.setCentralWidget(new QLabel(app::AppFolder()));
    w.resize(900, 600);
    w.show();
    return a.exec();
}
