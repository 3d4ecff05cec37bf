#include "mainwin/frmMiniRules.h"

namespace mainwin {

QPoint MiniPlace(const QString& stored, const QRect& screen) {
    const QStringList parts = stored.split(QLatin1Char('~'));
    if (parts.size() == 4) {
        bool okLeft = false, okTop = false;
        const int left = parts[0].trimmed().toInt(&okLeft);
        const int top = parts[1].trimmed().toInt(&okTop);
        if (okLeft && okTop) return {left, top};
    }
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

std::optional<ImportRequest> DropImportRequest(const QString& data, int format) {
    ImportRequest r;
    r.Source = kSourceDropped;
    if (format == kDropText) {
        if (data.isEmpty()) return std::nullopt;
        r.Kind = kImportText;
        r.Text = data;
        return r;
    }
    if (format == kDropFiles) {
        for (const QString& f : data.split(QLatin1Char('|'), Qt::SkipEmptyParts)) r.Files << f;
        if (r.Files.isEmpty()) return std::nullopt;
        r.Kind = kImportFiles;
        return r;
    }
    return std::nullopt;
}

}  // namespace mainwin
