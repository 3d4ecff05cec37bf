#pragma once
// Registry, display and wait helpers.
//
// Registry values live in the per-user settings store, under "registry/<root>/<subkey path>".
// Values are of two kinds: text (REG_SZ, passed through the GBK code page as the ANSI store
// did) and 32-bit numbers (REG_DWORD). A key exists when the store holds something under it;
// keys are never created here, so a write under a missing key writes nothing. Keys under
// HKEY_LOCAL_MACHINE are read-only, as for a user without rights there.
//
// The proxy values that the download jobs read, under HKEY_CURRENT_USER
// "Software\Microsoft\Windows\CurrentVersion\Internet Settings", come from the environment
// (http_proxy / HTTP_PROXY) when the store holds no such key: "ProxyEnable" 1 or 0,
// "ProxyServer" the proxy's host:port (Null when unset); "User Agent" is Null.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace util {

enum class RegRoot : uint32_t {
    HKEY_CLASSES_ROOT = 0x80000000u,
    HKEY_CURRENT_USER = 0x80000001u,
    HKEY_LOCAL_MACHINE = 0x80000002u,
    HKEY_USERS = 0x80000003u,
};
inline constexpr int32_t REG_SZ = 1;
inline constexpr int32_t REG_DWORD = 4;

// Result codes, as the platform gives them.
inline constexpr int32_t ERROR_SUCCESS = 0;
inline constexpr int32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr int32_t ERROR_ACCESS_DENIED = 5;
inline constexpr int32_t ERROR_INVALID_PARAMETER = 87;

// An opened key: the root and the subkey path below it.
struct RegKey {
    RegRoot root = RegRoot::HKEY_CURRENT_USER;
    QString path;
};

// Opens root\path when the key exists (nothing otherwise).
std::optional<RegKey> OpenRegKey(RegRoot root, const QString& path);

// Writes the value: type 1 as text, type 4 as a 32-bit number; any other type writes nothing
// and gives 0. A value that does not convert to a number gives 87; a read-only key 5.
int32_t WriteRegValue(const RegKey& key, const QString& name, int32_t type, const QVariant& value);
// 0 with value set (a QString for text, an int32 for a number); -1 for a missing value or
// one of another type, value then untouched.
int32_t QueryRegValue(const RegKey& key, const QString& name, QVariant& value);
// Opens the existing key and writes; failures are silent.
void SetRegValue(RegRoot root, const QString& path, const QString& name, const QVariant& value, int32_t type);
// The value, or a null QVariant (VB's Null) when the key or value cannot be read.
QVariant GetRegValue(RegRoot root, const QString& path, const QString& name);

// True when the application font is at most 16 pixels high (true without a GUI application).
bool IsSmallFonts();
// Bits per pixel of the primary screen (0 without a screen).
int32_t GetColorDepth();
// The version of the widget library in use (Qt): major, minor, patch; true.
bool GetComCtlVersion(int32_t& major, int32_t& minor, int32_t& build);

// Waits `seconds` while the event loop keeps running; 0 or less returns at once without
// processing events. seconds x 1000 beyond the 32-bit range raises vb::Error 6 first.
void Wait(int32_t seconds);
// The same wait counted in milliseconds.
void WaitMilliseconds(int32_t ms);
// Hands memory the program has freed back to the system (after a large list was cleared).
void ReleaseFreeMemory();

}  // namespace util
