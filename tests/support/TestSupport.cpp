/*
 * Prepares and clears the files that tests work on. Two kinds of path run through it: QString
 * paths go through Qt, while QByteArray paths go straight to the system calls, because a name that
 * is not text does not survive the way through QString. The byte writers report trouble as a
 * failure of the running test; the tree copy and the issue writer return false and leave the
 * verdict to the caller.
 */
#include "TestSupport.h"

#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "platform/text/TextFile.h"

namespace testing_support {

QString fixture(const QString& relative) { return QStringLiteral(QC_FIXTURES "/") + relative; }

QString examplesPath(const QString& relative) { return QStringLiteral(QC_EXAMPLES "/") + relative; }

void putBytes(const QString& path, const QByteArray& bytes) {
    // The result of mkpath is not looked at, as a missing folder makes the open below fail and
    // that is reported.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return;
    }
    f.write(bytes);
}

QByteArray putByteNamedFile(const QByteArray& folder, const QByteArray& name, const QByteArray& bytes) {
    const QByteArray path = folder + '/' + name;
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    // A short write counts as a failure too. Empty `bytes` pass, since 0 written equals a size of
    // 0.
    const bool written = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    if (fd >= 0) ::close(fd);
    // Hex, because the bytes of the name need not be printable: "a" followed by 0xFF shows as
    // 61ff.
    if (!written) ADD_FAILURE() << "cannot write " << path.toHex().toStdString();
    return path;
}

// FTW_DEPTH hands over the contents before their folder, which remove() can delete only once it is
// empty. FTW_PHYS keeps the walk from following symbolic links, so a link goes and its target
// stays. 16 is the number of folders held open at once.
void removeByteNamedTree(const QByteArray& path) {
    ::nftw(
        path.constData(),
        [](const char* entry, const struct stat*, int, struct FTW*) {
            ::remove(entry);  // what cannot go stays; the walk goes on
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

const char* const kIssueOdds[3] = {
    "2.73\t1.82\t4.77\r\n3.56\t1.63\t4.35\r\n1.55\t3.06\t6.69\r\n1.99\t2.74\t3.91\r\n2.43\t2.56\t3.11\r\n"
    "2.00\t2.83\t3.71\r\n2.05\t2.35\t4.76\r\n2.70\t2.12\t3.56\r\n2.63\t2.36\t3.13\r\n1.54\t2.98\t7.15\r\n"
    "1.36\t3.91\t7.42\r\n2.22\t2.21\t4.54\r\n1.83\t2.45\t5.89\r\n1.38\t3.76\t7.42\r\n",
    "1.80\t3.40\t4.20\r\n2.10\t3.10\t3.30\r\n2.50\t3.00\t2.80\r\n1.45\t4.00\t6.50\r\n3.10\t3.20\t2.20\r\n"
    "2.00\t3.20\t3.60\r\n1.70\t3.50\t4.80\r\n2.60\t3.10\t2.70\r\n2.30\t3.00\t3.10\r\n1.95\t3.30\t3.80\r\n"
    "1.60\t3.70\t5.40\r\n2.80\t3.10\t2.50\r\n2.15\t3.05\t3.35\r\n1.50\t3.90\t6.00\r\n",
    "2.20\t3.10\t3.20\r\n1.90\t3.30\t4.00\r\n2.40\t3.00\t2.95\r\n1.75\t3.45\t4.60\r\n2.90\t3.15\t2.40\r\n"
    "2.05\t3.25\t3.45\r\n1.65\t3.60\t5.10\r\n2.55\t3.05\t2.75\r\n2.35\t3.00\t3.05\r\n1.85\t3.35\t4.20\r\n"
    "1.55\t3.80\t5.80\r\n2.75\t3.10\t2.55\r\n2.10\t3.10\t3.50\r\n1.45\t4.10\t6.80\r\n",
};
// Each row adds up to 100, as 45 + 30 + 25 does; keep that when changing a number.
const char* const kIssueVotes =
    "45\t30\t25\r\n40\t30\t30\r\n50\t28\t22\r\n38\t32\t30\r\n35\t30\t35\r\n42\t31\t27\r\n47\t29\t24\r\n"
    "36\t33\t31\r\n39\t31\t30\r\n52\t27\t21\r\n55\t26\t19\r\n33\t32\t35\r\n44\t30\t26\r\n58\t25\t17\r\n";

// `storeRoot` is joined without a separator: "/d/" and 2009069 give
// /d/toto-2009069/toto-2009069-odds.txt.
bool writeIssueData(const QString& storeRoot, int32_t issue, const char* odds, const char* votes) {
    const QString name = QStringLiteral("toto-") + QString::number(issue);
    const QString dir = storeRoot + name + QLatin1Char('/');
    if (!QDir().mkpath(dir)) return false;
    if (!text::writeTextAtomic(dir + name + QStringLiteral("-odds.txt"), QString::fromLatin1(odds)))
        return false;
    return !votes ||
           text::writeTextAtomic(dir + name + QStringLiteral("-vote.txt"), QString::fromLatin1(votes));
}

bool copyTree(const QString& from, const QString& to) {
    QDir src(from);
    if (!src.exists()) return false;
    if (!QDir().mkpath(to)) return false;
    // Hidden entries are asked for by name, as they are left out otherwise. The loop needs a
    // folder listed before its contents, for QFile::copy makes no folders.
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString p = it.next();
        QString rel = src.relativeFilePath(p);
        QString target = to + QLatin1Char('/') + rel;
        if (QFileInfo(p).isDir()) {
            if (!QDir().mkpath(target)) return false;
        } else {
            // QFile::copy refuses to replace an existing file, so an older copy has to go first.
            // Files in `to` that `from` lacks stay.
            QFile::remove(target);
            if (!QFile::copy(p, target)) return false;
        }
    }
    return true;
}

bool copyExamples(const QString& dest) { return copyTree(QStringLiteral(QC_EXAMPLES), dest); }

}  // namespace testing_support
