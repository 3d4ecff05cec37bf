#pragma once
// The mini window's rules without widgets: its saved place, what a drop hands on and the
// import request a drop becomes.
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <optional>

#include "mainwin/MainStartup.h"

class QMimeData;

namespace mainwin {

inline const QString kMiniPositionKey = QStringLiteral("MiniPosition");
inline constexpr int kMiniWidth = 34;
inline constexpr int kMiniHeight = 33;
// Clipboard format numbers of a drop: text and a file list.
inline constexpr int kDropText = 1;
inline constexpr int kDropFiles = 15;

// The top-left corner for a stored "left~top~width~height" (pixels): the stored left and
// top when the text splits into exactly four whole numbers, else the top edge of the screen,
// right of its centre by the window's own width. The size is never taken from it.
QPoint MiniPlace(const QString& stored, const QRect& screen);
// "left~top~width~height".
QString MiniPositionText(const QRect& frame);

// What a drop hands on: local files (a drag from a file manager, which on this desktop may
// also offer the paths as text) as their names joined by "|" in the order given (format 15);
// else the text when there is one (format 1), whatever else the drag offers; else nothing.
// `localFiles` is empty unless every address of the drag is a local file.
struct DropData {
    QString data;
    int format = 0;
    bool operator==(const DropData&) const = default;
};
std::optional<DropData> DropDataFor(const std::optional<QString>& text, const QStringList& localFiles);

// The text of a drop: the plain-text bytes as the drag offers them, read like a text file
// (UTF-8 when they are valid UTF-8, else GBK), when the drag gives "text/plain" without a
// character set; else the text as Qt decodes it from its declared character set; nothing
// when the drag holds no text.
std::optional<QString> DropText(const QMimeData* mime);

// The import request of a drop: a text request, or a files request from "f1|f2|...".
std::optional<ImportRequest> DropImportRequest(const QString& data, int format);

}  // namespace mainwin
