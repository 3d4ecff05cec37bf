// Registry values in the settings store, display metrics, the event-loop wait and the
// list-view helpers.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

#include "platform/ui/ListViewHelpers.h"
#include "platform/vb/VbError.h"
#include "util/SystemHelpers.h"
#include "util/TextHelpers.h"

namespace test_systemhelpers {

using namespace util;

namespace {
// The helpers take the path with backslashes; in the settings store the same key lies under
// registry/HKEY_CURRENT_USER with slashes, as the two functions below spell it.
const QString kKey = QStringLiteral("Software\\QuarnelbyCenter\\Test");

// Keys are never created by the helpers: a test key is made to exist by storing a value of
// another kind in it, which itself must read as Null.
void makeTestKey() {
    // QSettings objects for the same organization and application share their data within a
    // process, so the helpers see this change at once.
    QSettings s(QStringLiteral("QuarnelbyCenter"), QStringLiteral("QuarnelbyCenter"));
    s.setValue(QStringLiteral("registry/HKEY_CURRENT_USER/Software/QuarnelbyCenter/Test/Binary"),
               QStringLiteral("x"));
}
// The test key and its values gone (a repeated run starts from a missing key too).
void dropTestKey() {
    QSettings s(QStringLiteral("QuarnelbyCenter"), QStringLiteral("QuarnelbyCenter"));
    // Removing a group name also removes the values stored beneath it.
    s.remove(QStringLiteral("registry/HKEY_CURRENT_USER/Software/QuarnelbyCenter/Test"));
}
}  // namespace

TEST(SystemHelpersTest, RegistryValuesRoundTripAndMissingReadsNull) {
    dropTestKey();
    EXPECT_TRUE(GetRegValue(RegRoot::HKEY_CURRENT_USER, kKey, QStringLiteral("Name")).isNull());
    // Writing to a key that does not exist stores nothing and raises nothing, which is why the
    // value still reads as Null afterwards.
    SetRegValue(RegRoot::HKEY_CURRENT_USER, kKey, QStringLiteral("Name"), QStringLiteral("x"), REG_SZ);
    EXPECT_TRUE(
        GetRegValue(RegRoot::HKEY_CURRENT_USER, kKey, QStringLiteral("Name")).isNull());  // key missing
    EXPECT_FALSE(OpenRegKey(RegRoot::HKEY_CURRENT_USER, kKey).has_value());

    makeTestKey();
    ASSERT_TRUE(OpenRegKey(RegRoot::HKEY_CURRENT_USER, kKey).has_value());
    EXPECT_TRUE(GetRegValue(RegRoot::HKEY_CURRENT_USER, kKey, QStringLiteral("Binary")).isNull());
    EXPECT_TRUE(GetRegValue(RegRoot::HKEY_CURRENT_USER, kKey, QStringLiteral("Missing")).isNull());

    // The slash and backslash belong to the value and must come back unchanged, although both act
    // as separators in key paths.
    SetRegValue(RegRoot::HKEY_CURRENT_USER, kKey, QStringLiteral("Name"), QStringLiteral("中文名称/a\\b"),
                REG_SZ);
    const QVariant text = GetRegValue(RegRoot::HKEY_CURRENT_USER, kKey, QStringLiteral("Name"));
    EXPECT_EQ(text.metaType().id(), QMetaType::QString);
    EXPECT_EQ(TrimNull(text.toString()), QStringLiteral("中文名称/a\\b"));

    SetRegValue(RegRoot::HKEY_CURRENT_USER, kKey, QStringLiteral("Count"), 42, REG_DWORD);
    const QVariant number = GetRegValue(RegRoot::HKEY_CURRENT_USER, kKey, QStringLiteral("Count"));
    EXPECT_EQ(number.metaType().id(), QMetaType::Int);
    EXPECT_EQ(number.toInt(), 42);
    // A REG_DWORD may be given as text; it is read as a number and keeps its sign.
    SetRegValue(RegRoot::HKEY_CURRENT_USER, kKey, QStringLiteral("Count"), QStringLiteral("-7"), REG_DWORD);
    EXPECT_EQ(GetRegValue(RegRoot::HKEY_CURRENT_USER, kKey, QStringLiteral("Count")).toInt(), -7);

    const RegKey key{RegRoot::HKEY_CURRENT_USER, kKey};
    // A result of 0 does not prove that something was stored: an unsupported type also returns 0,
    // and the value stays Null.
    EXPECT_EQ(WriteRegValue(key, QStringLiteral("Raw"), 3, QStringLiteral("bytes")),
              0);  // other types: nothing
    EXPECT_TRUE(GetRegValue(RegRoot::HKEY_CURRENT_USER, kKey, QStringLiteral("Raw")).isNull());
    EXPECT_EQ(WriteRegValue(key, QStringLiteral("Count"), REG_DWORD, QStringLiteral("abc")),
              ERROR_INVALID_PARAMETER);
    // The output variable starts with a marker, so the check shows that a failed query leaves the
    // caller's value alone.
    QVariant out = QStringLiteral("untouched");
    EXPECT_EQ(QueryRegValue(key, QStringLiteral("Missing"), out), -1);
    EXPECT_EQ(out.toString(), QStringLiteral("untouched"));
    // Writes under HKEY_LOCAL_MACHINE are refused with an error code rather than ignored.
    EXPECT_EQ(WriteRegValue(RegKey{RegRoot::HKEY_LOCAL_MACHINE, kKey}, QStringLiteral("N"), REG_SZ,
                            QStringLiteral("v")),
              ERROR_ACCESS_DENIED);
}

TEST(SystemHelpersTest, ProxySettingsComeFromTheEnvironment) {
    const QString inet = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
    // Both spellings are cleared, so that a proxy set on the machine running the tests cannot
    // affect the results.
    const QByteArray saved = qgetenv("http_proxy"), savedUpper = qgetenv("HTTP_PROXY");
    qunsetenv("http_proxy");
    qunsetenv("HTTP_PROXY");
    // Without a proxy, ProxyEnable still reads as 0 while ProxyServer is Null.
    EXPECT_EQ(GetRegValue(RegRoot::HKEY_CURRENT_USER, inet, QStringLiteral("ProxyEnable")).toInt(), 0);
    EXPECT_TRUE(GetRegValue(RegRoot::HKEY_CURRENT_USER, inet, QStringLiteral("ProxyServer")).isNull());
    qputenv("http_proxy", "http://proxy.example:3128/");
    EXPECT_EQ(GetRegValue(RegRoot::HKEY_CURRENT_USER, inet, QStringLiteral("ProxyEnable")).toInt(), 1);
    // Scheme and trailing slash are cut off, leaving host and port.
    EXPECT_EQ(GetRegValue(RegRoot::HKEY_CURRENT_USER, inet, QStringLiteral("ProxyServer")).toString(),
              QStringLiteral("proxy.example:3128"));
    EXPECT_TRUE(GetRegValue(RegRoot::HKEY_CURRENT_USER, inet, QStringLiteral("User Agent")).isNull());
    // A null result means the variable was unset, which differs from set but empty, so it is unset
    // again instead of being written as an empty value.
    if (saved.isNull())
        qunsetenv("http_proxy");
    else
        qputenv("http_proxy", saved);
    // The test only unsets this spelling, so there is something to put back only if it was set
    // before.
    if (!savedUpper.isNull()) qputenv("HTTP_PROXY", savedUpper);
}

TEST(SystemHelpersTest, DisplayAndLibraryVersion) {
    EXPECT_EQ(GetColorDepth(), QGuiApplication::primaryScreen()->depth());
    EXPECT_EQ(GetColorDepth(), 32);  // the offscreen screen
    int32_t major = -1, minor = -1, build = -1;
    EXPECT_TRUE(GetComCtlVersion(major, minor, build));
    // Major and minor are compared with the Qt headers used for the build, and the full number
    // with the Qt library loaded at run time.
    EXPECT_EQ(major, QT_VERSION_MAJOR);
    EXPECT_EQ(minor, QT_VERSION_MINOR);
    EXPECT_EQ(QString::number(major) + u'.' + QString::number(minor) + u'.' + QString::number(build),
              QString::fromLatin1(qVersion()));
    // Small fonts: an application font at most 16 pixels high.
    const QFont saved = QGuiApplication::font();
    QFont f = saved;
    f.setPixelSize(10);
    QGuiApplication::setFont(f);
    EXPECT_TRUE(IsSmallFonts());
    f.setPixelSize(40);
    QGuiApplication::setFont(f);
    EXPECT_FALSE(IsSmallFonts());
    QGuiApplication::setFont(saved);
}

TEST(SystemHelpersTest, WaitKeepsTheEventLoopRunning) {
    QObject owner;  // ends the timers with the test
    bool fired = false;
    // Even a timer of 0 ms needs the event loop to run, so this one stays pending through both
    // zero waits and fires in the 60 ms wait further down.
    QTimer::singleShot(0, &owner, [&] { fired = true; });
    Wait(0);
    WaitMilliseconds(0);
    EXPECT_FALSE(fired);  // a wait of 0 processes nothing
    // Timers due during the wait fire; one due after it does not; the wait lasts its time.
    bool during = false, after = false;
    QTimer::singleShot(10, &owner, [&] { during = true; });
    // Still pending when the test ends. The destruction of owner cancels it, otherwise its lambda
    // would write to a local variable that is gone.
    QTimer::singleShot(2000, &owner, [&] { after = true; });
    QElapsedTimer clock;
    clock.start();
    WaitMilliseconds(60);
    const qint64 waited = clock.elapsed();
    EXPECT_TRUE(fired);
    EXPECT_TRUE(during);
    EXPECT_FALSE(after);
    EXPECT_GE(waited, 60);
    EXPECT_LT(waited, 1000);
    try {
        // 3000000 fits an int32_t, but a thousand times that, 3,000,000,000, does not. The call
        // must raise error 6 instead of starting to wait.
        Wait(3000000);
        ADD_FAILURE() << "no overflow";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number, 6);
    }
}

TEST(ListViewHelpersTest, AutoSizeColumnsAndSelectedCount) {
    // Column 0 has a long header over short entries; column 1 has a short header and one entry of
    // 60 letters in the middle row. Each column is thus decided by a different source of width.
    QStandardItemModel model(3, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("一个很长很长很长的列标题"), QStringLiteral("B")});
    for (int r = 0; r < 3; ++r) {
        model.setItem(r, 0, new QStandardItem(QStringLiteral("x")));
        model.setItem(r, 1, new QStandardItem(r == 1 ? QString(60, QLatin1Char('W')) : QStringLiteral("y")));
    }
    QTreeView view;
    view.setModel(&model);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Both columns start far too narrow, so the widths checked below can only come from
    // AutoSizeColumns.
    view.header()->resizeSection(0, 5);
    view.header()->resizeSection(1, 5);
    ui::AutoSizeColumns(&view);
    EXPECT_GE(view.columnWidth(0), view.header()->sectionSizeHint(0));  // the header is wider
    // The cast is needed because QTreeView redeclares sizeHintForColumn as protected, while it is
    // public in QAbstractItemView.
    EXPECT_GE(view.columnWidth(1),
              static_cast<QAbstractItemView&>(view).sizeHintForColumn(1));  // the entry is wider
    EXPECT_GT(view.columnWidth(1), view.header()->sectionSizeHint(1));

    QStandardItemModel empty;
    QTreeView bare;
    bare.setModel(&empty);
    ui::AutoSizeColumns(&bare);  // no columns: nothing to do
    // A null view is accepted and ignored.
    ui::AutoSizeColumns(nullptr);

    EXPECT_EQ(ui::LvwSelectedCount(&view), 0);
    auto* sel = view.selectionModel();
    // The Rows flag widens the selection to both columns, so two rows mean four selected cells;
    // the count must still be 2.
    sel->select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(ui::LvwSelectedCount(&view), 2);
    // Without the Rows flag only the cell in column 1 is selected. The row counts all the same, so
    // a count of fully selected rows would give 2 here instead of 3.
    sel->select(model.index(1, 1), QItemSelectionModel::Select);
    EXPECT_EQ(ui::LvwSelectedCount(&view), 3);
}

}  // namespace test_systemhelpers
