#include <QApplication>
#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <cstdio>

#include "mainwin/MainStartup.h"
#include "mainwin/SingleInstance.h"
#include "mainwin/frmMain.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/ReadableNames.h"
#include "platform/ui/DialogService.h"

int main(int argc, char** argv) {
    QApplication a(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QuarnelbyCenter"));
    QCoreApplication::setApplicationName(QStringLiteral("QuarnelbyCenter"));
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own dialogs (files, folders, messages) in Chinese like the rest of the program.
    ui::InstallQtTranslations();

    // Every start fixes the program folders and records where the program lives.
    app::InitAppFolders();
    settings::SaveSetting(mainwin::keys::AppPath, app::AppFolder());

    // A later start hands its command line to the running copy and ends without a window;
    // one that the running copy did not take says so and ends with an error.
    const QString name = mainwin::InstanceServerName();
    const bool running = mainwin::IsInstanceRunning(name);
    // The first copy clears the readable names of files that earlier sessions left.
    if (!running) text::removeReadableNames();

    // The command line is one text: the arguments as the shell gave them, joined by blanks.
    QList<QByteArray> args;
    for (int i = 1; i < argc; ++i) args << QByteArray(argv[i]);
    const QString commandLine = mainwin::CommandLineFromArguments(args);

    if (running) {
        const mainwin::HandOverOutcome handed =
            mainwin::HandOverToRunningCopy(name, mainwin::HandOffMessageFor(commandLine));
        if (handed.status != 0) {
            text::removeReadableName(commandLine);  // nobody took the file's readable name
            std::fprintf(stderr, "%s\n", handed.text.toLocal8Bit().constData());
            ui::dialogs().messageBox(nullptr, handed.text, ui::kOkOnly | ui::kExclamation,
                                     QStringLiteral("Quarnelby"));
        }
        return handed.status;
    }

    // A file named on the command line is the shell's: relative to the folder of the start.
    QString loadLine = commandLine;
    if (!loadLine.isEmpty() && QFileInfo(loadLine).isRelative() && QFileInfo(loadLine).isFile())
        loadLine = QFileInfo(loadLine).absoluteFilePath();
    // From here on a relative path typed into a window is taken from the program folder.
    app::EnterAppFolder();

    mainwin::InstanceServer server;
    server.listen(name);  // without it the program still runs, as a copy nobody can reach

    frmMain w;
    server.handler = [&w](const QString& message) { return w.HandOff(message); };
    QObject::connect(&w, &frmMain::unloaded, &a, [&server] {
        server.close();
        QCoreApplication::quit();
    });
    // A session that ends under the program keeps the layout of this run.
    QObject::connect(&a, &QGuiApplication::commitDataRequest, &w, [&w] { w.SaveMainSettings(); });
    w.Load(loadLine);
    const int status = a.exec();
    text::removeReadableNames();
    return status;
}
