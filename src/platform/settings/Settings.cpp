#include "platform/settings/Settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>

#include "platform/text/TextFile.h"
#include "platform/vb/VbNumeric.h"

namespace settings {

namespace {

QString fullKey(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

QString statusSection() { return QString::fromLatin1(StatusSection); }

// The store. Qt keeps the values of a settings file in one cache per process, with the changes
// that could not be written yet; a cache that no store object uses any more and whose file was
// missing when it last looked is dropped with those changes. One object held for the whole run
// keeps the cache, so the next write that reaches the file writes them too. It is never
// destroyed: it would write the file once more after the program's end.
QSettings& keeper() {
    static QSettings* held =
        new QSettings(QStringLiteral("QuarnelbyCenter"), QStringLiteral("QuarnelbyCenter"));
    return *held;
}

struct Store : QSettings {
    Store() : QSettings(QStringLiteral("QuarnelbyCenter"), QStringLiteral("QuarnelbyCenter")) {
        (void)keeper();
    }
};

std::mutex g_failureLock;
QString g_failedFile;  // the file of the store while its last write has failed

// Writes the change just made to the file at once and notes whether it got there.
void writeThrough(QSettings& s) {
    s.sync();
    const std::lock_guard<std::mutex> lock(g_failureLock);
    if (s.status() == QSettings::AccessError)
        g_failedFile = s.fileName();
    else
        g_failedFile.clear();
}

// Makes the folders of `folder` that are not there, as the store's write makes them, and notes
// them in `made` (the deepest last). The system's error for the first one that cannot be made,
// 0 when all are there.
int makeFolders(const QString& folder, QStringList& made) {
    QStringList missing;
    for (QString f = QDir::cleanPath(folder); !f.isEmpty() && !QFileInfo::exists(f);) {
        missing.prepend(f);
        const QString up = QFileInfo(f).absolutePath();
        if (up == f) break;
        f = up;
    }
    for (const QString& f : missing) {
        if (::mkdir(QFile::encodeName(f).constData(), 0777) != 0) return errno;
        made << f;
    }
    return 0;
}

// Why no file can be written where the store keeps its file, the folder seen as it is now:
// its folder is made when it is not there (a folder that cannot be made gives that reason), and
// a file beside it is made and written as the store's write would be. What the look made is
// removed again.
QString whyUnwritable(const QString& file) {
    const QFileInfo info(file);
    if (info.isDir()) return text::writeErrorReason(EISDIR);
    QStringList made;
    const auto unmake = qScopeGuard([&made] {
        for (auto it = made.crbegin(); it != made.crend(); ++it) ::rmdir(QFile::encodeName(*it).constData());
    });
    if (const int e = makeFolders(info.absolutePath(), made)) return text::writeErrorReason(e, file);
    QByteArray probe = QFile::encodeName(info.absolutePath() + QStringLiteral("/.settings-probe-XXXXXX"));
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return text::writeErrorReason(errno, file);
    const QByteArray bytes(int(std::clamp<qint64>(info.size() + 4096, 4096, 1 << 20)), ' ');
    int error = 0;
    errno = 0;
    if (::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fsync(fd) != 0)
        error = errno ? errno : EIO;
    if (::close(fd) != 0 && error == 0) error = errno;
    ::unlink(probe.constData());
    if (error) return text::writeErrorReason(error, file);
    if (info.exists() && ::access(QFile::encodeName(file).constData(), W_OK) != 0)
        return text::writeErrorReason(errno, file);
    return QString();
}

// A number in the stored text, rounded to a Long with halves to even; nothing when the text
// is not a number or the value does not fit.
std::optional<int32_t> toLong(const QString& text) {
    const std::optional<double> d = vb::parseNumber(text);
    if (!d || !std::isfinite(*d)) return std::nullopt;
    const double r = std::nearbyint(*d);
    if (r < double(std::numeric_limits<int32_t>::min()) || r > double(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return static_cast<int32_t>(r);
}

}  // namespace

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
    Store s;
    const QVariant v = s.value(fullKey(section, key));
    if (!v.isValid()) return defaultValue;
    return v.toString();
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
    Store s;
    s.setValue(fullKey(section, key), value);
    writeThrough(s);
}

void DeleteSetting(const QString& section, const QString& key) {
    Store s;
    s.remove(fullKey(section, key));
    writeThrough(s);
}

QString GetSetting(const QString& key, const QString& defaultValue) {
    return GetSetting(statusSection(), key, defaultValue);
}
void SaveSetting(const QString& key, const QString& value) { SaveSetting(statusSection(), key, value); }
void DeleteSetting(const QString& key) { DeleteSetting(statusSection(), key); }
bool HasSetting(const QString& section, const QString& key) {
    Store s;
    return s.contains(fullKey(section, key));
}
bool HasSetting(const QString& key) { return HasSetting(statusSection(), key); }

int32_t GetSettingLong(const QString& key, int32_t defaultValue) {
    if (!HasSetting(key)) return defaultValue;
    return toLong(GetSetting(key)).value_or(defaultValue);
}

double GetSettingDouble(const QString& key, double defaultValue) {
    if (!HasSetting(key)) return defaultValue;
    return vb::parseNumber(GetSetting(key)).value_or(defaultValue);
}

bool GetSettingBool(const QString& key, bool defaultValue) {
    if (!HasSetting(key)) return defaultValue;
    const QString t = GetSetting(key).trimmed();
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
    if (const std::optional<double> d = vb::parseNumber(t)) return *d != 0;
    return defaultValue;
}

void SaveSettingLong(const QString& key, int32_t value) { SaveSetting(key, QString::number(value)); }
void SaveSettingDouble(const QString& key, double value) { SaveSetting(key, vb::numberToString(value)); }
void SaveSettingBool(const QString& key, bool value) {
    SaveSetting(key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

QString SettingsWriteFailure() {
    QString file;
    {
        const std::lock_guard<std::mutex> lock(g_failureLock);
        file = g_failedFile;
    }
    if (file.isEmpty()) return QString();
    return text::failedWriteText(QStringLiteral("无法保存设置"), file, whyUnwritable(file));
}

std::optional<QRect> ParsePosition(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    const QStringList parts = text.split(QLatin1Char('~'));
    if (parts.size() != 4) return std::nullopt;
    int32_t v[4];
    for (int i = 0; i < 4; ++i) {
        const std::optional<int32_t> n = toLong(parts.at(i));
        if (!n) return std::nullopt;
        v[i] = *n;
    }
    return QRect(v[0], v[1], v[2], v[3]);
}

QString FormatPosition(const QRect& rect) {
    return QStringLiteral("%1~%2~%3~%4")
        .arg(rect.left())
        .arg(rect.top())
        .arg(rect.width())
        .arg(rect.height());
}

std::optional<QRect> GetPosition(const QString& key) { return ParsePosition(GetSetting(key)); }
void SavePosition(const QString& key, const QRect& rect) { SaveSetting(key, FormatPosition(rect)); }

}  // namespace settings
