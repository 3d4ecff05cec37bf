#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace testing_support {

QString fixture(const QString& relative) { return QStringLiteral(QC_FIXTURES "/") + relative; }

void putBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return;
    }
    f.write(bytes);
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool copyTree(const QString& from, const QString& to) {
    QDir src(from);
    if (!src.exists()) return false;
    if (!QDir().mkpath(to)) return false;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString p = it.next();
        QString rel = src.relativeFilePath(p);
        QString target = to + QLatin1Char('/') + rel;
        if (QFileInfo(p).isDir()) {
            if (!QDir().mkpath(target)) return false;
        } else {
            QFile::remove(target);
            if (!QFile::copy(p, target)) return false;
        }
    }
    return true;
}

bool copyExamples(const QString& dest) { return copyTree(QStringLiteral(QC_EXAMPLES), dest); }

}  // namespace testing_support
