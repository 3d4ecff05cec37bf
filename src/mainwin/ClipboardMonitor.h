#pragma once
// The clipboard monitor's gate and switch rules, without widgets. A monitored clipboard text
// goes on to the import only when it reads as media or as issue data; everything else (and
// the program's own copies, which equal LastClipboardText) is dropped quietly. Clipboard
// contents are never written to any log.
#include <QString>

namespace mainwin {

// Lines looked at for media before the text is given up as no media.
inline constexpr int kClipboardMediaLineLimit = 5000;

// True when a line of the text parses as a media, or the text holds fixtures, odds, vote
// shares, results or a prize record as the issue text reads them.
bool ClipboardTextImportable(const QString& text);

}  // namespace mainwin
