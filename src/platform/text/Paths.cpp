/*
 * Works on paths as text and looks at the disk only to match or list entries. Lookup goes through
 * resolveCi one component at a time, while listFolder gives a sorted listing with full paths. Both
 * turn "\" into "/" first, so either separator may come in.
 */
#include "platform/text/Paths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace text {

QString normalizeSeparators(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

QString resolveCi(const QString& dir, const QString& name) {
    QString base = normalizeSeparators(dir);
    // An empty dir stays empty, so that the result is relative to the working folder and not to
    // the root.
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    const QStringList parts = normalizeSeparators(name).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString cur = base;
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString exact = cur + part;
        // An exact match wins over one that differs in case. Otherwise the folder is searched: for
        // "Data/a.txt" with only "data/A.TXT" on disk, cur becomes "data/" and then "data/A.TXT".
        // A component without a match is kept as given.
        if (!QFileInfo::exists(exact)) {
            QDir d(cur.isEmpty() ? QStringLiteral(".") : cur);
            const QStringList entries =
                d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            auto it = std::find_if(entries.begin(), entries.end(), [&](const QString& e) {
                return e.compare(part, Qt::CaseInsensitive) == 0;
            });
            if (it != entries.end()) exact = cur + *it;
        }
        cur = exact;
        if (i + 1 < parts.size()) cur += QLatin1Char('/');
    }
    return cur;
}

bool fileExistsCi(const QString& path) {
    QFileInfo fi(normalizeSeparators(path));
    // Only the file name is matched without regard to case; the folder is taken as spelled.
    QFileInfo r(resolveCi(fi.path(), fi.fileName()));
    return r.exists() && r.isFile();
}

QStringList listFolder(const QString& dir, ListKind kind) {
    QDir d(normalizeSeparators(dir));
    QDir::Filters f = QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    if (kind == ListKind::Files) f |= QDir::Files;
    else if (kind == ListKind::Folders) f |= QDir::Dirs;
    else f |= QDir::Files | QDir::Dirs;
    QStringList names = d.entryList(f, QDir::NoSort);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    QStringList out;
    out.reserve(names.size());
    // Every path is this prefix plus the name; listFolderReadable builds the same prefix to cut
    // the names out again.
    const QString base = d.path() + QLatin1Char('/');
    for (const QString& n : names) out << base + n;
    return out;
}

QString safeFileName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        ushort u = c.unicode();
        if (u < 32 || QStringLiteral("<>:\"/\\|?*").contains(c)) out += QLatin1Char('_');
        else out += c;
    }
    while (out.contains(QStringLiteral(".."))) out.replace(QStringLiteral(".."), QStringLiteral("_"));
    // Trimming comes before the last test, so that a name of blanks, or " . ", also ends as "_".
    out = out.trimmed();
    if (out.isEmpty() || out == QStringLiteral(".")) out = QStringLiteral("_");
    return out;
}

}  // namespace text
