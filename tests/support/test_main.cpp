// Test main shared by every test program: an offscreen Qt application whose program
// folder, home folder and settings live in a temporary folder of its own, so no test touches
// the user's data and two runs on one account never meet. Each test starts from empty
// settings and an empty clipboard, whatever the tests before it left.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QWidget>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "platform/settings/AppPaths.h"
#include "platform/turns/Touch.h"

namespace testing_support {
static QTemporaryDir* g_home = nullptr;
QString programFolder() { return g_home->path() + QLatin1Char('/'); }
}  // namespace testing_support

namespace {

// A run that handed out a turn and then used a shared state it does not hold fails the test
// that drove it; each use is named with where it was made.
class UseWithoutHoldCheck : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { turns::TakeUnheldUses(); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        for (const turns::UnheldUse& use : turns::TakeUnheldUses())
            ADD_FAILURE() << turns::Describe(use).toStdString();
    }
};

// Settings and the clipboard are the process's own, not the test's: empty both before every
// test, so that a test passes in any order and in a process of its own alike.
class CleanSlate : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        {
            QSettings s(QStringLiteral("QuarnelbyCenter"), QStringLiteral("QuarnelbyCenter"));
            s.clear();
            s.sync();
        }
        if (QClipboard* c = QGuiApplication::clipboard()) c->clear();
        // A key event sent with modifiers leaves them as the application's keyboard state until
        // the next key event: a key without any gives the next test no held keys.
        if (QGuiApplication::queryKeyboardModifiers() != Qt::NoModifier) {
            QWidget target;
            QKeyEvent none(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
            QApplication::sendEvent(&target, &none);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    testing_support::g_home = &home;
    qputenv("QUARNELBY_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    // The home folder: default output folders under ~ are made and emptied by the tests.
    const QString userHome = home.path() + QStringLiteral("/home");
    QDir().mkpath(userHome);
    qputenv("HOME", userHome.toUtf8());
    qputenv("XDG_DATA_HOME", (userHome + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CACHE_HOME", (userHome + QStringLiteral("/.cache")).toUtf8());
    qputenv("XDG_STATE_HOME", (userHome + QStringLiteral("/.local/state")).toUtf8());
    QApplication a(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QuarnelbyCenter"));
    QCoreApplication::setApplicationName(QStringLiteral("QuarnelbyCenter"));
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       home.path() + QStringLiteral("/.config"));
    app::InitAppFolders();
    ::testing::InitGoogleTest(&argc, argv);
    // Ahead of the printer, so that the test is shown as failed.
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    ::testing::TestEventListener* printer = listeners.Release(listeners.default_result_printer());
    listeners.Append(new CleanSlate);
    listeners.Append(new UseWithoutHoldCheck);
    if (printer) listeners.Append(printer);
    const int result = RUN_ALL_TESTS();
    // Tests leave names in the program folder that are not text, which the temporary folder's
    // own removal passes over.
    testing_support::removeByteNamedTree(QFile::encodeName(home.path()));
    return result;
}
