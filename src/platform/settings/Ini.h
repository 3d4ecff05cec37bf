#pragma once
// The ini reader: one value of a GBK ini file, read as the program has always read it.
//
// The file is read like a private-profile file: "[section]" lines, "key=value" lines;
// section and key names compare without regard to case (Chinese names such as [数据更新]
// included); the first section and the first key of the name win; blanks around names and
// values are dropped, and a value enclosed in a pair of quotes loses them. A file with a
// UTF-8 byte-order mark is read as UTF-8, any other as GBK.
#include <QString>
#include <optional>

namespace settings {

// The size of the value buffer: at most IniBufferSize - 1 GBK bytes of a value arrive.
inline constexpr int IniBufferSize = 240;

// The value as the profile reader delivers it: nothing for a missing file, section or key;
// otherwise the value cut to at most maxBytes GBK bytes (a Chinese character that does not
// fit whole is dropped).
std::optional<QString> ReadProfileString(const QString& iniFile, const QString& section, const QString& key,
                                         int maxBytes = IniBufferSize - 1);

// The value of the key with the program's rules applied: the text from the first "//" on is
// a comment and dropped, every TAB is removed, blanks at both ends are trimmed. A missing
// file, section or key and an empty value give the empty text.
QString ReadIniString(const QString& iniFile, const QString& section, const QString& key);

}  // namespace settings
