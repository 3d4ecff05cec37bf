/*
 * Holds the program's folders in shared texts and derives file and folder names from them.
 * SetAppFolder sets the program, ini and filter paths together and clears the store root, so
 * SetStoreRoot has to come after it. AppFolder runs InitAppFolders on first use, and the ini and
 * filter accessors call it just for that effect.
 */
#include "platform/settings/AppPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace app {
namespace {
QString g_app, g_ini, g_filter, g_store;

QString withSlash(QString p) {
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
    return p;
}
}  // namespace

void SetAppFolder(const QString& folder) {
    g_app = withSlash(QDir(folder).absolutePath());
    g_ini = g_app + QStringLiteral("QuarnelbyCenter.ini");
    g_filter = g_app + QStringLiteral("Filter/");
    g_store.clear();
    QDir().mkpath(g_filter);
}

void InitAppFolders() {
    QString home = qEnvironmentVariable("QUARNELBY_HOME");
    // applicationDirPath needs an application object; without one, the current folder is used.
    if (home.isEmpty())
        home = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    SetAppFolder(home);
}

bool EnterAppFolder() { return QDir::setCurrent(AppFolder()); }

const QString& AppFolder() {
    if (g_app.isEmpty()) InitAppFolders();
    return g_app;
}
const QString& IniFile() {
    AppFolder();
    return g_ini;
}
const QString& FilterFolder() {
    AppFolder();
    return g_filter;
}
QString DefaultStoreRoot() { return AppFolder() + QStringLiteral("Media/"); }
QString StoreRoot() { return g_store.isEmpty() ? DefaultStoreRoot() : g_store; }
// An empty text restores the default root rather than becoming "/".
void SetStoreRoot(const QString& folder) { g_store = folder.isEmpty() ? QString() : withSlash(folder); }
QString IssueFolder(int issue) {
    // Issue 24001 gives "toto-0024001/".
    return StoreRoot() + QStringLiteral("toto-") + QString::number(issue).rightJustified(7, QLatin1Char('0')) +
           QLatin1Char('/');
}
QString SideFile(const QString& suffix) { return AppFolder() + QStringLiteral("QuarnelbyCenter.") + suffix; }

}  // namespace app
