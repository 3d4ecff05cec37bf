/*
 * Keeps registry-style values in QSettings and offers display, wait and memory helpers. A read
 * goes from GetRegValue through OpenRegKey to QueryRegValue, which falls back to the proxy
 * environment variables for one particular key; a write goes from SetRegValue to WriteRegValue
 * once the key is known to exist. Both directions build the same group path and value name, and
 * each stored text begins with a tag for its kind, so the encoding on the two sides must change
 * together. No state is held between calls: each one opens its own settings object.
 */
#include "util/SystemHelpers.h"

#if defined(__linux__)
#include <malloc.h>
#endif

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVersionNumber>
#include <cmath>
#include <limits>

#include "platform/turns/Turns.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"

namespace util {

namespace {

QString rootName(RegRoot root) {
    switch (root) {
        case RegRoot::HKEY_CLASSES_ROOT:
            return QStringLiteral("HKEY_CLASSES_ROOT");
        case RegRoot::HKEY_CURRENT_USER:
            return QStringLiteral("HKEY_CURRENT_USER");
        case RegRoot::HKEY_LOCAL_MACHINE:
            return QStringLiteral("HKEY_LOCAL_MACHINE");
        case RegRoot::HKEY_USERS:
            return QStringLiteral("HKEY_USERS");
    }
    // Reached only by a number cast to RegRoot that is none of its four constants.
    return QString();
}

// The store's group of a key: "registry/<root>/<path with "/" between its parts>".
QString groupOf(RegRoot root, const QString& path) {
    // Either slash separates, and empty parts are dropped, so "\Software\\My App/" and
    // "Software/My App" name the same group. Percent-encoding keeps other special characters out
    // of the stored path; blanks stay readable.
    QStringList parts;
    for (const QString& p :
         QString(path).replace(QLatin1Char('/'), QLatin1Char('\\')).split(QLatin1Char('\\')))
        if (!p.isEmpty()) parts << QString::fromLatin1(QUrl::toPercentEncoding(p, " "));
    QString g = QStringLiteral("registry/") + rootName(root);
    if (!parts.isEmpty()) g += QLatin1Char('/') + parts.join(QLatin1Char('/'));
    return g;
}

// Encoding turns a "/" in a name into "%2F", so it cannot open a nested group. "@" becomes "%40",
// so a value really named "@default" stays apart from the default value.
QString valueKey(const QString& name) {
    // "" is the key's default value; names may hold any character.
    return name.isEmpty() ? QStringLiteral("@default")
                          : QString::fromLatin1(QUrl::toPercentEncoding(name, " "));
}

// Declares a local settings object. Objects opened with the same names share their pending changes
// within the process, so a write is seen by the next call.
#define QC_STORE(s) QSettings s(QStringLiteral("QuarnelbyCenter"), QStringLiteral("QuarnelbyCenter"))

bool isInternetSettings(RegRoot root, const QString& path) {
    return root == RegRoot::HKEY_CURRENT_USER &&
           QString(path)
                   .replace(QLatin1Char('/'), QLatin1Char('\\'))
                   .compare(QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings"),
                            Qt::CaseInsensitive) == 0;
}

// The proxy values from the environment.
QVariant proxyFromEnvironment(const QString& name) {
    QString proxy = qEnvironmentVariable("http_proxy");
    if (proxy.isEmpty()) proxy = qEnvironmentVariable("HTTP_PROXY");
    // The switch is answered even without a proxy, as 0; the server value is then null.
    if (name.compare(QStringLiteral("ProxyEnable"), Qt::CaseInsensitive) == 0)
        return QVariant::fromValue<int32_t>(proxy.isEmpty() ? 0 : 1);
    if (name.compare(QStringLiteral("ProxyServer"), Qt::CaseInsensitive) == 0 && !proxy.isEmpty()) {
        const QUrl url = QUrl::fromUserInput(proxy);
        if (!url.isValid() || url.host().isEmpty()) return QVariant();
        // Only host and port are passed on, with 80 when no port is given; a scheme, user name or
        // path in the variable is dropped.
        return QVariant(url.host() + QLatin1Char(':') + QString::number(url.port(80)));
    }
    return QVariant();
}

bool keyExists(RegRoot root, const QString& path) {
    QC_STORE(s);
    s.beginGroup(groupOf(root, path));
    // A key with nothing but subkeys exists too, although it holds no value itself.
    const bool exists = !s.childKeys().isEmpty() || !s.childGroups().isEmpty();
    s.endGroup();
    return exists;
}

}  // namespace

std::optional<RegKey> OpenRegKey(RegRoot root, const QString& path) {
    // The proxy key opens even when the store lacks it, so that QueryRegValue gets the chance to
    // ask the environment.
    if (!keyExists(root, path) && !isInternetSettings(root, path)) return std::nullopt;
    return RegKey{root, path};
}

int32_t WriteRegValue(const RegKey& key, const QString& name, int32_t type, const QVariant& value) {
    // The kind is checked before the root, so an unsupported type gives 0 even under a read-only
    // root.
    if (type != REG_SZ && type != REG_DWORD) return ERROR_SUCCESS;
    if (key.root == RegRoot::HKEY_LOCAL_MACHINE) return ERROR_ACCESS_DENIED;
    QString stored;
    if (type == REG_SZ) {
        // The text goes through GBK at writing time, so the store already holds what a later read
        // returns.
        stored = QStringLiteral("1:") + text::fromGbk(text::toGbk(value.toString()));
    } else {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok || !std::isfinite(d)) return ERROR_INVALID_PARAMETER;
        // Under the default rounding mode halves go to even: 2.5 is stored as 2.
        const double r = std::nearbyint(d);
        if (r < double(std::numeric_limits<int32_t>::min()) ||
            r > double(std::numeric_limits<uint32_t>::max()))
            return ERROR_INVALID_PARAMETER;
        // The four bytes of the number, read back as a signed 32-bit integer.
        const auto bits = r < 0 ? static_cast<uint32_t>(static_cast<int32_t>(r)) : static_cast<uint32_t>(r);
        // Signed and unsigned spellings of the same bits meet here: 4294967295 and -1 are both
        // stored as "4:-1", and both read back as -1.
        stored = QStringLiteral("4:") + QString::number(static_cast<int32_t>(bits));
    }
    QC_STORE(s);
    s.setValue(groupOf(key.root, key.path) + QLatin1Char('/') + valueKey(name), stored);
    // setValue only queues the change. Without the sync the status below could not report a failed
    // write.
    s.sync();
    return s.status() == QSettings::NoError ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

int32_t QueryRegValue(const RegKey& key, const QString& name, QVariant& value) {
    QC_STORE(s);
    const QVariant raw = s.value(groupOf(key.root, key.path) + QLatin1Char('/') + valueKey(name));
    if (!raw.isValid()) {
        // The environment answers only while the store holds nothing under the key. Once any value
        // is stored there, a missing one is simply missing.
        if (!isInternetSettings(key.root, key.path) || keyExists(key.root, key.path)) return -1;
        const QVariant env = proxyFromEnvironment(name);
        if (!env.isValid()) return -1;
        value = env;
        return ERROR_SUCCESS;
    }
    const QString t = raw.toString();
    // The tag also tells an empty text, stored as "1:", from a value that is absent.
    if (t.startsWith(QLatin1String("1:"))) {
        value = QVariant(t.mid(2));
        return ERROR_SUCCESS;
    }
    if (t.startsWith(QLatin1String("4:"))) {
        bool ok = false;
        const int v = t.mid(2).toInt(&ok);
        if (!ok) return -1;
        value = QVariant::fromValue<int32_t>(v);
        return ERROR_SUCCESS;
    }
    return -1;  // a value of another kind
}

void SetRegValue(RegRoot root, const QString& path, const QString& name, const QVariant& value,
                 int32_t type) {
    // This asks keyExists and not OpenRegKey, which would also accept the proxy key when only the
    // environment supplies it, and the write would then create it.
    if (!keyExists(root, path)) return;
    WriteRegValue(RegKey{root, path}, name, type, value);
}

QVariant GetRegValue(RegRoot root, const QString& path, const QString& name) {
    const std::optional<RegKey> key = OpenRegKey(root, path);
    if (!key) return QVariant();
    QVariant v;
    if (QueryRegValue(*key, name, v) != ERROR_SUCCESS) return QVariant();
    return v;
}

// ---------------------------------------------------------------------------------------

bool IsSmallFonts() {
    // Font metrics need a GUI application; the cast gives null for a console one and for none at
    // all.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return true;
    return QFontMetrics(QGuiApplication::font()).height() <= 16;
}

int32_t GetColorDepth() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 0;
}

bool GetComCtlVersion(int32_t& major, int32_t& minor, int32_t& build) {
    const QVersionNumber v = QLibraryInfo::version();
    major = v.majorVersion();
    minor = v.minorVersion();
    build = v.microVersion();
    return true;
}

void Wait(int32_t seconds) {
    if (seconds <= 0) return;
    int32_t ms = 0;
    // The largest wait that fits is 2147483 seconds; 2147484 would need 2147484000 ms and raises.
    if (__builtin_mul_overflow(seconds, int32_t(1000), &ms)) vb::raise(6);
    WaitMilliseconds(ms);
}

void WaitMilliseconds(int32_t ms) {
    if (ms <= 0) return;
    QElapsedTimer clock;
    clock.start();
    // Only the application's own thread runs the nested event loop. Elsewhere, or without an
    // application, the thread sleeps and serves nothing.
    if (!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread()) {
        QThread::msleep(static_cast<unsigned long>(ms));
        return;
    }
    // The event loop runs the whole time; timers, sockets and clicks are served meanwhile.
    while (clock.elapsed() < ms) {
        turns::Turn turn;
        // Handlers run inside this loop, so code that called the wait can be entered again before
        // it returns. If the loop ends early, the outer test starts another for the rest: 500 ms
        // interrupted at 200 leaves 300. As the timer's context, the loop takes an unfired timer
        // with it.
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(ms - clock.elapsed()), Qt::PreciseTimer, &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
}

void ReleaseFreeMemory() {
#if defined(__linux__)
    // Zero asks glibc to keep no spare space at the top of the heap. On other platforms the
    // function does nothing.
    malloc_trim(0);
#endif
}

}  // namespace util
