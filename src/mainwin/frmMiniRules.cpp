/*
 * Holds the mini window's decisions as plain functions, so they work without a window. One pair
 * turns a rectangle into the stored text and that text back into a corner. For a drop, DropText
 * and DropDataFor first reduce the mime data to a string and a format number, and
 * DropImportRequest later builds the import request from that pair.
 */
#include "mainwin/frmMiniRules.h"

#include <QMimeData>

#include "platform/text/TextFile.h"
#include "workset/import/ImportRequest.h"

namespace mainwin {

QPoint MiniPlace(const QString& stored, const QRect& screen) {
    const QStringList parts = stored.split(QLatin1Char('~'));
    // Only left and top have to parse; "-300~20~x~y" still gives (-300, 20), a place left of the
    // main screen.
    if (parts.size() == 4) {
        bool okLeft = false, okTop = false;
        const int left = parts[0].trimmed().toInt(&okLeft);
        const int top = parts[1].trimmed().toInt(&okTop);
        if (okLeft && okTop) return {left, top};
    }
    // A 1920 by 1080 screen at the origin gives (994, 0): 0 + 34 + 960.
    return {screen.left() + kMiniWidth + screen.width() / 2, screen.top()};
}

QString MiniPositionText(const QRect& frame) {
    return QStringLiteral("%1~%2~%3~%4")
        .arg(frame.left())
        .arg(frame.top())
        .arg(frame.width())
        .arg(frame.height());
}

std::optional<DropData> DropDataFor(const std::optional<QString>& text, const QStringList& localFiles) {
    if (!localFiles.isEmpty()) return DropData{localFiles.join(QLatin1Char('|')), kDropFiles};
    if (text) return DropData{*text, kDropText};
    return std::nullopt;
}

std::optional<QString> DropText(const QMimeData* mime) {
    if (!mime || !mime->hasText()) return std::nullopt;
    // A drag that says only "text/plain" does not say how its bytes are written.
    if (mime->formats().contains(QStringLiteral("text/plain")) &&
        !mime->formats().contains(QStringLiteral("text/plain;charset=utf-8"))) {
        const QByteArray bytes = mime->data(QStringLiteral("text/plain"));
        // Empty bytes fall through to Qt's own reading below.
        if (!bytes.isEmpty()) return text::decodeFileBytes(bytes);
    }
    return mime->text();
}

std::optional<ImportRequest> DropImportRequest(const QString& data, int format) {
    if (format != kDropText && format != kDropFiles) return std::nullopt;
    // The import's own reading of a drop: a text holding a web address becomes one link.
    wsimport::ImportRequest w;
    if (!wsimport::RequestFromDrop(data, format, w)) return std::nullopt;
    ImportRequest r;
    r.Source = kSourceDropped;
    r.Kind = w.ImportType;
    r.Text = w.Text;
    for (const QString& f : w.Files)
        if (!f.isEmpty()) r.Files << f;
    for (const wsimport::LinkTask& t : w.Tasks) r.Links.append({t.PageUrl, t.Extra});
    // Empty names were dropped above, so a files request may have nothing left to import.
    if (r.Kind == kImportFiles && r.Files.isEmpty()) return std::nullopt;
    return r;
}

}  // namespace mainwin
