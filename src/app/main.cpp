#include <QApplication>
#include <QFileInfo>
#include <QStringList>

#include "mainwin/MainStartup.h"
#include "mainwin/SingleInstance.h"
#include "mainwin/frmMain.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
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

    // The command line is one text: the arguments as the shell gave them, joined by blanks.
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty()) args.removeFirst();
    const QString commandLine = args.join(QLatin1Char(' '));

    // A later start hands its command line to the running copy and ends without a window.
    const QString name = mainwin::InstanceServerName();
    if (mainwin::IsInstanceRunning(name)) {
        mainwin::SendToInstance(name, mainwin::HandOffMessageFor(commandLine));
        return 0;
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
    server.handler = [&w](const QString& message) { return w.LinkExecute(message); };
    QObject::connect(&w, &frmMain::unloaded, &a, [&server] {
        server.close();
        QCoreApplication::quit();
    });
    // A session that ends under the program keeps the layout of this run.
    QObject::connect(&a, &QGuiApplication::commitDataRequest, &w, [&w] { w.SaveMainSettings(); });
    w.Load(loadLine);
    return a.exec();
}
