#include "platform/text/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <iconv.h>

#include <algorithm>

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

bool writeBytesAtomic(const QString& path, const QByteArray& bytes, QString* error) {
    AtomicFileWriter out(path);
    out.append(QByteArrayView(bytes));
    if (!out.commit()) {
        if (error) *error = out.errorString();
        return false;
    }
    return true;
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

namespace {
WriteFaultHook g_writeFault;

bool faultAt(WriteStage stage, const QString& path) { return g_writeFault && g_writeFault(stage, path); }

const QString kInjectedFault = QStringLiteral("写入中断。");
}  // namespace

void setWriteFaultHook(WriteFaultHook hook) { g_writeFault = std::move(hook); }

AtomicFileWriter::AtomicFileWriter(const QString& path, qsizetype bufferBytes)
    : file_(std::make_unique<QSaveFile>(path)), limit_(bufferBytes > 0 ? bufferBytes : 1), path_(path) {
    const QFileInfo fi(path);
    if (!fi.absoluteDir().exists()) {
        fail(QStringLiteral("文件夹不存在：") + fi.absolutePath());
        return;
    }
    ok_ = file_->open(QIODevice::WriteOnly);
    if (!ok_) {
        error_ = file_->errorString();
        return;
    }
    if (faultAt(WriteStage::BeforeData, path_)) {
        fail(kInjectedFault);
        return;
    }
    buffer_.reserve(std::min<qsizetype>(limit_, qsizetype(1) << 20) + 4096);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!done_) cancel();
}

void AtomicFileWriter::appendText(const QString& s) { append(QByteArrayView(toGbk(s))); }

void AtomicFileWriter::fail(const QString& why) {
    ok_ = false;
    error_ = why.isEmpty() ? QStringLiteral("写入文件失败。") : why;
}

void AtomicFileWriter::writeOut(QByteArrayView bytes) {
    if (!ok_ || bytes.isEmpty()) return;
    if (failNext_) {
        failNext_ = false;
        fail(QString());
        return;
    }
    if (!firstOutChecked_) {
        firstOutChecked_ = true;
        if (faultAt(WriteStage::HalfData, path_)) {
            file_->write(bytes.data(), bytes.size() / 2);
            file_->flush();
            fail(kInjectedFault);
            return;
        }
    }
    if (file_->write(bytes.data(), bytes.size()) != bytes.size()) fail(file_->errorString());
}

void AtomicFileWriter::flush() {
    writeOut(QByteArrayView(buffer_));
    buffer_.clear();
}

void AtomicFileWriter::appendLarge(QByteArrayView bytes) {
    flush();
    if (bytes.size() >= limit_)
        writeOut(bytes);
    else if (ok_)
        buffer_.append(bytes);
}

bool AtomicFileWriter::commit() {
    if (done_) return false;
    flush();
    done_ = true;
    if (ok_ && !firstOutChecked_) {
        // Nothing was written: the empty text passes the data step too.
        firstOutChecked_ = true;
        if (faultAt(WriteStage::HalfData, path_)) fail(kInjectedFault);
    }
    if (ok_ && !file_->flush()) fail(file_->errorString());
    if (ok_ && faultAt(WriteStage::AtRename, path_)) fail(kInjectedFault);
    if (!ok_) {
        // The temporary goes at once, not only when the writer ends.
        file_->cancelWriting();
        file_.reset();
        return false;
    }
    if (!file_->commit()) {
        fail(file_->errorString());
        return false;
    }
    return true;
}

void AtomicFileWriter::cancel() {
    if (done_) return;
    done_ = true;
    ok_ = false;
    buffer_.clear();
    file_->cancelWriting();
    // QSaveFile removes its temporary when it is destroyed uncommitted.
    file_.reset();
}

}  // namespace text
