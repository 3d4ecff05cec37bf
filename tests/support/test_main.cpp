// Test main shared by every test program: an offscreen Qt application whose program
// folder and settings live in a temporary folder, so no test touches the user's data.
#include <gtest/gtest.h>

#include <QApplication>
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

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    testing_support::g_home = &home;
    qputenv("QUARNELBY_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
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
    listeners.Append(new UseWithoutHoldCheck);
    if (printer) listeners.Append(printer);
    return RUN_ALL_TESTS();
}
