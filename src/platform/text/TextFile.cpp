#include "platform/text/TextFile.h"

#include <iconv.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

#include "platform/text/WriteFaults.h"

namespace text {
namespace {

QByteArray convert(const char* to, const char* from, const QByteArray& in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    QByteArray out;
    out.resize(in.size() * 2 + 16);
    char* inp = const_cast<char*>(in.constData());
    size_t inLeft = static_cast<size_t>(in.size());
    char* outp = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    while (inLeft > 0) {
        size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            qsizetype used = outp - out.data();
            out.resize(out.size() * 2);
            outp = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
        } else {
            // An unconvertible or broken sequence: emit a replacement and skip one unit.
            const bool toUnicode = qstrcmp(to, "UTF-16LE") == 0;
            if (outLeft < 2) {
                qsizetype used = outp - out.data();
                out.resize(out.size() * 2);
                outp = out.data() + used;
                outLeft = static_cast<size_t>(out.size() - used);
            }
            if (toUnicode) {
                *outp++ = '?';
                *outp++ = 0;
                outLeft -= 2;
                ++inp;
                --inLeft;
            } else {
                *outp++ = '?';
                --outLeft;
                inp += 2;  // one UTF-16 unit
                inLeft = inLeft >= 2 ? inLeft - 2 : 0;
            }
        }
    }
    iconv(cd, nullptr, nullptr, &outp, &outLeft);
    iconv_close(cd);
    out.resize(outp - out.data());
    return out;
}

bool isAscii(const QByteArray& b) {
    for (char c : b)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace

QByteArray toGbk(const QString& s) {
    bool ascii = true;
    for (QChar c : s)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return s.toLatin1();
    QByteArray utf16(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    return convert("GBK", "UTF-16LE", utf16);
}

QString fromGbk(const QByteArray& bytes) {
    if (isAscii(bytes)) return QString::fromLatin1(bytes);
    QByteArray u = convert("UTF-16LE", "GBK", bytes);
    return QString(reinterpret_cast<const QChar*>(u.constData()), u.size() / 2);
}

QString decodeFileBytes(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    return fromGbk(bytes);
}

int gbkWidth(const QString& s) {
    int w = 0;
    for (QChar c : s) w += c.unicode() < 0x80 ? 1 : 2;
    return w;
}

QByteArray readBytes(const QString& path, bool* ok) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok) *ok = false;
        return {};
    }
    QByteArray b = f.readAll();
    if (ok) *ok = true;
    return b;
}

QString readText(const QString& path, bool* ok) {
    bool good = false;
    QByteArray b = readBytes(path, &good);
    if (ok) *ok = good;
    return good ? decodeFileBytes(b) : QString();
}

QStringList readLines(const QString& path, bool* ok) {
    QString t = readText(path, ok);
    if (t.isEmpty()) return {};
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

namespace {
WriteFaultHook g_writeFault;

bool faultAt(WriteStage stage, const QString& path) { return g_writeFault && g_writeFault(stage, path); }

const QString kInjectedFault = QStringLiteral("写入中断。");
}  // namespace

void setWriteFaultHook(WriteFaultHook hook) { g_writeFault = std::move(hook); }

AtomicFile::AtomicFile(const QString& path) : path_(path), file_(std::make_unique<QSaveFile>(path)) {}

// QSaveFile removes an uncommitted temporary when it is destroyed.
AtomicFile::~AtomicFile() = default;

bool AtomicFile::fail(const QString& reason) {
    if (!failed_) error_ = reason;
    failed_ = true;
    // A failed QSaveFile removes its temporary at once when asked to commit.
    if (file_->isOpen()) {
        file_->cancelWriting();
        file_->commit();
    }
    return false;
}

bool AtomicFile::open() {
    const QFileInfo fi(path_);
    if (!fi.absoluteDir().exists()) return fail(QStringLiteral("文件夹不存在：") + fi.absolutePath());
    if (!file_->open(QIODevice::WriteOnly)) return fail(file_->errorString());
    if (faultAt(WriteStage::BeforeData, path_)) return fail(kInjectedFault);
    return true;
}

bool AtomicFile::write(const char* data, qint64 size) {
    if (failed_ || !file_->isOpen()) return false;
    if (!faultChecked_) {
        faultChecked_ = true;
        if (faultAt(WriteStage::HalfData, path_)) {
            file_->write(data, size / 2);
            file_->flush();
            return fail(kInjectedFault);
        }
    }
    if (file_->write(data, size) != size) return fail(file_->errorString());
    return true;
}

bool AtomicFile::commit() {
    if (failed_ || !file_->isOpen()) return fail(error_.isEmpty() ? QStringLiteral("文件未打开。") : error_);
    if (!faultChecked_) {
        // Nothing was written: the empty text passes the data step too.
        faultChecked_ = true;
        if (faultAt(WriteStage::HalfData, path_)) return fail(kInjectedFault);
    }
    if (!file_->flush()) return fail(file_->errorString());
    if (faultAt(WriteStage::AtRename, path_)) return fail(kInjectedFault);
    if (!file_->commit()) {
        failed_ = true;
        error_ = file_->errorString();
        return false;
    }
    return true;
}

void AtomicFile::cancel() { fail(QStringLiteral("写入已取消。")); }

bool writeBytesAtomic(const QString& path, const QByteArray& bytes, QString* error) {
    AtomicFile f(path);
    if (f.open() && f.write(bytes) && f.commit()) return true;
    if (error) *error = f.errorString();
    return false;
}

bool writeTextAtomic(const QString& path, const QString& text, QString* error) {
    return writeBytesAtomic(path, toGbk(text), error);
}

bool writeLinesAtomic(const QString& path, const QStringList& lines, QString* error) {
    QString t;
    for (const QString& l : lines) {
        t += l;
        t += QStringLiteral("\r\n");
    }
    return writeTextAtomic(path, t, error);
}

bool appendText(const QString& path, const QString& text, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (error) *error = f.errorString();
        return false;
    }
    QByteArray b = toGbk(text);
    if (f.write(b) != b.size()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

}  // namespace text
