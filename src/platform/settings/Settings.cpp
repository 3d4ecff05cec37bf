#include "platform/settings/Settings.h"

#include <QSettings>
#include <cmath>
#include <limits>

#include "platform/vb/VbNumeric.h"

namespace settings {

namespace {

QString fullKey(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

QString statusSection() { return QString::fromLatin1(StatusSection); }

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
    QSettings s(QStringLiteral("QuarnelbyCenter"), QStringLiteral("QuarnelbyCenter"));
    const QVariant v = s.value(fullKey(section, key));
    if (!v.isValid()) return defaultValue;
    return v.toString();
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
    QSettings s(QStringLiteral("QuarnelbyCenter"), QStringLiteral("QuarnelbyCenter"));
    s.setValue(fullKey(section, key), value);
}

void DeleteSetting(const QString& section, const QString& key) {
    QSettings s(QStringLiteral("QuarnelbyCenter"), QStringLiteral("QuarnelbyCenter"));
    s.remove(fullKey(section, key));
}

QString GetSetting(const QString& key, const QString& defaultValue) {
    return GetSetting(statusSection(), key, defaultValue);
}
void SaveSetting(const QString& key, const QString& value) { SaveSetting(statusSection(), key, value); }
void DeleteSetting(const QString& key) { DeleteSetting(statusSection(), key); }
bool HasSetting(const QString& section, const QString& key) {
    QSettings s(QStringLiteral("QuarnelbyCenter"), QStringLiteral("QuarnelbyCenter"));
    return s.contains(fullKey(section, key));
}

bool HasSetting(const QString& key) {
    QSettings s(QStringLiteral("QuarnelbyCenter"), QStringLiteral("QuarnelbyCenter"));
    return s.contains(fullKey(statusSection(), key));
}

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
