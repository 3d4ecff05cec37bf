#pragma once
// The per-user settings store: QSettings("QuarnelbyCenter", "QuarnelbyCenter"), the values in
// the group "status" under the keys the windows name (Flt_txtOutput, ...), read and written in
// the manner of VB's GetSetting / SaveSetting. No other code calls QSettings directly.
//
// Window positions are stored as "left~top~width~height" in pixels; ParsePosition accepts a
// text only when it splits at "~" into exactly four numbers. Applying a position to a
// widget is the window layer's business.
#include <QRect>
#include <QString>
#include <QVariant>
#include <optional>

namespace settings {

// The group that holds the program's settings.
inline constexpr const char* StatusSection = "status";

// The stored text of the key in "status", or defaultValue when the key is not stored.
QString GetSetting(const QString& key, const QString& defaultValue = QString());
// Stores the text under the key in "status".
void SaveSetting(const QString& key, const QString& value);
// Removes the key from "status" (nothing happens when it is not stored).
void DeleteSetting(const QString& key);
// True when the key is stored in "status".
bool HasSetting(const QString& key);

// The same in another group of the store.
QString GetSetting(const QString& section, const QString& key, const QString& defaultValue);
void SaveSetting(const QString& section, const QString& key, const QString& value);
void DeleteSetting(const QString& section, const QString& key);
bool HasSetting(const QString& section, const QString& key);

// Typed reads: the stored text when it is a number (a whole number rounds halves to even),
// else the default (also for a missing key). Booleans are stored as "True" / "False" (VB's
// CStr); "1"/"0" and "true"/"false" are read too.
int32_t GetSettingLong(const QString& key, int32_t defaultValue);
double GetSettingDouble(const QString& key, double defaultValue);
bool GetSettingBool(const QString& key, bool defaultValue);
void SaveSettingLong(const QString& key, int32_t value);
void SaveSettingDouble(const QString& key, double value);
void SaveSettingBool(const QString& key, bool value);

// Why changes made to the store are not in its file: "无法保存设置：<file>（reason）" (the
// reason in the words of every failed write) once a write of the store has failed and no later
// write has reached the file; empty otherwise. The program says it before it ends.
QString SettingsWriteFailure();

// "left~top~width~height": the rectangle when the text splits at "~" into exactly four
// numbers (rounded to whole pixels, halves to even), else nothing.
std::optional<QRect> ParsePosition(const QString& text);
// The text that ParsePosition reads back: "left~top~width~height".
QString FormatPosition(const QRect& rect);
// A stored position of the key in "status" (nothing when missing or not four numbers).
std::optional<QRect> GetPosition(const QString& key);
void SavePosition(const QString& key, const QRect& rect);

}  // namespace settings
