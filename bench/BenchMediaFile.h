#pragma once
// A large media file as the program writes and users collect them: mostly its own tabbed
// lines (a few hundred sources and authors), with bare items, compact items and
// author=items lines between them. GBK with CR LF, about 50 bytes a line.
#include <QByteArray>
#include <QString>

#include "BenchData.h"
#include "platform/text/TextFile.h"

namespace bench {

// The first `lines` lines of the file, as GBK bytes.
inline QByteArray mediaFileBytes(int lines) {
    QByteArray out;
    QString chunk;
    for (int i = 0; i < lines; ++i) {
        const uint32_t s = static_cast<uint32_t>(i) * 2654435761u;
        switch (i % 8) {
            case 5:
                chunk += dashItems(s);
                break;
            case 6:
                chunk += compactItems(s);
                break;
            case 7:
                chunk += QStringLiteral("某报%1=").arg(i % 50) + dashItems(s).replace(u'-', u' ');
                break;
            default:
                chunk += QStringLiteral("体育时报%1\t专家%2\t").arg(i % 40).arg(i % 997) + dashItems(s);
                break;
        }
        chunk += QStringLiteral("\r\n");
        if (i % 10000 == 9999) {
            out += text::toGbk(chunk);
            chunk.clear();
        }
    }
    out += text::toGbk(chunk);
    return out;
}

}  // namespace bench
