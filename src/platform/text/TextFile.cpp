#include "platform/text/TextFile.h"

#include <fcntl.h>
#include <iconv.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/mem/HugePages.h"
#include "platform/text/TextPieces.h"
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
    const char* p = b.constData();
    const qsizetype n = b.size();
    qsizetype i = 0;
    for (; n - i >= 8; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ull) return false;
    }
    for (; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80) return false;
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

namespace {

// GBK to UTF-16 by table, made once from the system converter: what it gives for each byte
// alone and each two-byte pair (0 where it refuses them).
struct GbkTable {
    std::array<char16_t, 128> single{};
    std::vector<char16_t> pair = std::vector<char16_t>(128 * 256, 0);
    bool asciiSame = true;
};

const GbkTable& gbkTable() {
    static const GbkTable table = [] {
        GbkTable t;
        iconv_t cd = iconv_open("UTF-16LE", "GBK");
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            t.asciiSame = false;
            return t;
        }
        auto one = [&](const char* in, size_t n) -> char16_t {
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            char out[8];
            char* inp = const_cast<char*>(in);
            size_t inLeft = n;
            char* outp = out;
            size_t outLeft = sizeof out;
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
                outp - out != 2)
                return 0;
            return char16_t(uint8_t(out[0]) | uint8_t(out[1]) << 8);
        };
        for (int b = 0; b < 128; ++b) {
            const char c = char(b);
            if (b && one(&c, 1) != char16_t(b)) t.asciiSame = false;
        }
        for (int b = 128; b < 256; ++b) {
            const char c = char(b);
            t.single[size_t(b - 128)] = one(&c, 1);
            for (int x = 0; x < 256; ++x) {
                const char p[2] = {char(b), char(x)};
                t.pair[size_t(b - 128) * 256 + size_t(x)] = one(p, 2);
            }
        }
        iconv_close(cd);
        return t;
    }();
    return table;
}

}  // namespace

namespace {

// Widens the ASCII bytes at the start of p[0, n) to UTF-16, sixteen at a time while sixteen
// remain; gives how many it took. Writes sixteen units at `o` for every block it looks at.
inline qsizetype widenAsciiRun(const uint8_t* p, qsizetype n, char16_t* o) {
    qsizetype i = 0;
    for (; n - i >= 16; i += 16) {
#if defined(__SSE2__)
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i + 8), _mm_unpackhi_epi8(v, zero));
        const unsigned high = unsigned(_mm_movemask_epi8(v));  // bit k: byte k is 0x80 or more
        if (high) return i + std::countr_zero(high);
#else
        // A copy of the block first: the compiler may then widen it in vector registers (the
        // bytes and the text could otherwise overlap as far as it knows).
        uint8_t block[16];
        std::memcpy(block, p + i, 16);
        for (int k = 0; k < 16; ++k) o[i + k] = block[k];
        uint64_t w[2];
        std::memcpy(w, block, 16);
        if ((w[0] | w[1]) & 0x8080808080808080ull) {
            while (p[i] < 0x80) ++i;  // up to the first high byte of the block
            return i;
        }
#endif
    }
    return i;
}

// GBK bytes to UTF-16 by the table (where it holds ASCII as itself): as the converter reads,
// a pair it knows, else a byte it knows alone, else "?" for one byte and on with the next.
// Runs of ASCII go sixteen bytes at a time; only a byte from 0x80 up looks at the tables.
// Writes at most n units to `o` (never past o + n); gives the end of what it wrote.
char16_t* gbkByTable(const GbkTable& t, const uint8_t* p, qsizetype n, char16_t* o) {
    qsizetype i = 0;
    while (i < n) {
        const uint8_t b = p[i];
        if (b < 0x80) {
            // Output never runs ahead of input (one unit per byte at most), so sixteen units
            // written at o stay within the n units when sixteen bytes remain.
            if (n - i >= 16) {
                const qsizetype k = widenAsciiRun(p + i, n - i, o);
                if (k > 0) {
                    o += k;
                    i += k;
                    continue;
                }
            }
            *o++ = b;
            ++i;
            continue;
        }
        if (i + 1 < n) {
            const char16_t c = t.pair[size_t(b - 128) * 256 + p[i + 1]];
            if (c) {
                *o++ = c;
                i += 2;
                continue;
            }
        }
        const char16_t c = t.single[size_t(b - 128)];
        *o++ = c ? c : u'?';
        ++i;
    }
    return o;
}

}  // namespace

QString fromGbk(const QByteArray& bytes) {
    if (isAscii(bytes)) return QString::fromLatin1(bytes);
    const GbkTable& t = gbkTable();
    if (!t.asciiSame) {
        QByteArray u = convert("UTF-16LE", "GBK", bytes);
        return QString(reinterpret_cast<const QChar*>(u.constData()), u.size() / 2);
    }
    const qsizetype n = bytes.size();
    QString out(n, Qt::Uninitialized);
    // A whole file's text is written once from start to end: on huge pages its first writes
    // cost a few page faults instead of one per 4 KB (which would take longer than decoding).
    mem::AdviseHugePages(out.data(), size_t(out.capacity()) * sizeof(QChar));
    char16_t* const first = reinterpret_cast<char16_t*>(out.data());
    char16_t* const end = gbkByTable(t, reinterpret_cast<const uint8_t*>(bytes.constData()), n, first);
    out.truncate(end - first);
    return out;
}

bool scanUtf8(const char* data, qsizetype size, bool& wide) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const unsigned char* end = p + size;
    while (p < end) {
        // Runs of ASCII eight bytes at a time.
        while (end - p >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            if (w & 0x8080808080808080ull) break;
            p += 8;
        }
        if (p >= end) break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int n;
        uint32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;  // a continuation byte first, an overlong lead (C0, C1) or F5..FF
        }
        if (end - p <= n) return false;
        for (int k = 1; k <= n; ++k) {
            if ((p[k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[k] & 0x3F);
        }
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        // Only characters beyond U+07FF (every Chinese one) tell UTF-8 from GBK: short GBK
        // texts such as "平" (C6 BD) are also well-formed two-byte UTF-8.
        if (n >= 2) wide = true;
        p += n + 1;
    }
    return true;
}

bool isUtf8Text(const char* data, qsizetype size) {
    bool wide = false;
    return scanUtf8(data, size, wide) && wide;
}

QString decodeFileBytes(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (isUtf8Text(bytes.constData(), bytes.size())) return QString::fromUtf8(bytes);
    return fromGbk(bytes);
}

QByteArray toGbkBytes(const QByteArray& bytes) {
    if (!bytes.startsWith("\xEF\xBB\xBF") && !isUtf8Text(bytes.constData(), bytes.size())) return bytes;
    return toGbk(decodeFileBytes(bytes));
}

bool looksBinary(const QByteArray& head) {
    const qsizetype n = std::min(head.size(), kTextProbeBytes);
    qsizetype control = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(head[i]);
        if (c == 0) return true;
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1B) || c == 0x7F)
            ++control;
    }
    return control * 2 > n;
}

namespace {

// The kernel's own file systems: their files look regular, but reading one may wait for ever
// (/proc/kmsg) or never end.
bool kernelFileSystem(const struct statfs& fs) {
    switch (static_cast<unsigned long>(fs.f_type)) {
        case PROC_SUPER_MAGIC:
        case SYSFS_MAGIC:
        case DEBUGFS_MAGIC:
        case TRACEFS_MAGIC:
        case SECURITYFS_MAGIC:
        case CGROUP_SUPER_MAGIC:
        case CGROUP2_SUPER_MAGIC:
        case BPF_FS_MAGIC:
        case PSTOREFS_MAGIC:
        case EFIVARFS_MAGIC:
            return true;
        default:
            return false;
    }
}

bool regularOnDisk(const struct stat& st, const struct statfs& fs) {
    return S_ISREG(st.st_mode) && !kernelFileSystem(fs);
}

}  // namespace

QString notRegularFileText(const QString& path) {
    return QStringLiteral("不是普通文件（管道、设备或系统文件），不能读取：") +
           QDir::toNativeSeparators(path);
}

QString readRefusal(const QString& path) {
    if (path.isEmpty()) return QString();
    const QByteArray local = QFile::encodeName(path);
    struct stat st {};
    struct statfs fs {};
    // A name that names nothing is not refused here: opening it says so.
    if (::stat(local.constData(), &st) != 0 || ::statfs(local.constData(), &fs) != 0) return QString();
    return regularOnDisk(st, fs) ? QString() : notRegularFileText(path);
}

bool openForReading(QFile& file, QIODevice::OpenMode extra, QString* why) {
    const QString path = file.fileName();
    // Looked at before it is opened (opening a device may already act), and again once it is
    // open, without waiting: the name may have changed meanwhile.
    QString refusal = readRefusal(path);
    if (!refusal.isEmpty()) {
        if (why) *why = refusal;
        return false;
    }
    const QByteArray local = QFile::encodeName(path);
    const int fd = ::open(local.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (why) *why = qt_error_string(errno);
        return false;
    }
    struct stat st {};
    struct statfs fs {};
    if (::fstat(fd, &st) != 0 || ::fstatfs(fd, &fs) != 0 || !regularOnDisk(st, fs)) {
        ::close(fd);
        if (why) *why = notRegularFileText(path);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly | extra, QFileDevice::AutoCloseHandle)) {
        if (why) *why = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

QByteArray readHead(const QString& path, qsizetype bytes, bool* ok) {
    QFile f(path);
    if (!openForReading(f)) {
        if (ok) *ok = false;
        return {};
    }
    if (ok) *ok = true;
    return f.read(bytes);
}

namespace {

// The GBK bytes toGbk writes for each UTF-16 unit from 0x80 up: 2 for a character the code
// page holds in two bytes, 1 for one it holds in one (the euro sign) and for every one it
// cannot hold ("?"), surrogates included (each unit of a pair becomes "?"). Made once from
// the system converter.
const std::array<uint8_t, 0x10000>& gbkWidthTable() {
    static const std::array<uint8_t, 0x10000> table = [] {
        std::array<uint8_t, 0x10000> t;
        t.fill(1);
        iconv_t cd = iconv_open("GBK", "UTF-16LE");
        if (cd == reinterpret_cast<iconv_t>(-1)) return t;
        for (uint32_t u = 0x80; u < 0x10000; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF) continue;
            const char in[2] = {char(u & 0xFF), char(u >> 8)};
            char out[8];
            char* inp = const_cast<char*>(in);
            size_t inLeft = 2;
            char* outp = out;
            size_t outLeft = sizeof out;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<size_t>(-1) && inLeft == 0 &&
                outp > out)
                t[u] = uint8_t(outp - out);
        }
        iconv_close(cd);
        return t;
    }();
    return table;
}

}  // namespace

int gbkWidth(const QString& s) {
    int w = 0;
    const std::array<uint8_t, 0x10000>* table = nullptr;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            ++w;
        } else if (u >= 0x4E00 && u <= 0x9FA5) {
            w += 2;  // the common Chinese characters: all in GBK
        } else {
            if (!table) table = &gbkWidthTable();
            w += (*table)[u];
        }
    }
    return w;
}

QByteArray readBytes(const QString& path, bool* ok) {
    QFile f(path);
    if (!openForReading(f)) {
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

QString readTextInPieces(const QString& path, bool* ok, const std::function<void()>& between,
                         qsizetype block) {
    if (ok) *ok = false;
    QFile f(path);
    if (!openForReading(f)) return QString();
    block = std::max<qsizetype>(block, 1);
    auto pause = [&between] {
        if (between) between();
    };
    // The bytes, a block at a time, read straight into one buffer of the file's size (grown
    // should the file have grown meanwhile).
    QByteArray bytes;
    const qint64 size = f.size();
    if (size > 0) {
        bytes.resize(qsizetype(size));
        mem::AdviseHugePages(bytes.data(), size_t(bytes.capacity()));
    }
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size()) {
            // At the size the file had: anything more comes as it grew.
            const QByteArray more = f.read(block);
            if (more.isEmpty()) {
                if (f.error() != QFileDevice::NoError) return QString();
                break;
            }
            bytes.append(more);
            used = bytes.size();
        } else {
            const qint64 got = f.read(bytes.data() + used, std::min<qsizetype>(block, bytes.size() - used));
            if (got < 0) return QString();
            if (got == 0) break;
            used += qsizetype(got);
        }
        pause();
    }
    bytes.truncate(used);
    if (ok) *ok = true;
    // Pieces of about a block, each ending after a line feed: no multi-byte character of
    // either encoding holds that byte, so the pieces decode as the whole does.
    const char* data = bytes.constData();
    const qsizetype n = bytes.size();
    std::vector<std::pair<qsizetype, qsizetype>> pieces;
    qsizetype from = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const bool bom = from == 3;
    while (from < n) {
        qsizetype to = std::min(n, from + block);
        if (to < n) {
            const void* lf = std::memchr(data + to, '\n', size_t(n - to));
            to = lf ? static_cast<const char*>(lf) - data + 1 : n;
        }
        pieces.emplace_back(from, to - from);
        from = to;
    }
    bool utf8 = bom;
    if (!bom) {
        bool valid = true, wide = false;
        for (const auto& [at, len] : pieces) {
            if (!scanUtf8(data + at, len, wide)) {
                valid = false;
                break;
            }
            if (pieces.size() > 1) pause();
        }
        utf8 = valid && wide;
    }
    QString out;
    out.reserve(n);
    mem::AdviseHugePages(out.data(), size_t(out.capacity()) * sizeof(QChar));
    // GBK goes straight into the text by the table (never more units than bytes).
    const GbkTable* table = utf8 ? nullptr : &gbkTable();
    if (table && !table->asciiSame) table = nullptr;
    for (const auto& [at, len] : pieces) {
        if (utf8) {
            out.append(QString::fromUtf8(data + at, len));
        } else if (table) {
            const qsizetype before = out.size();
            out.resize(before + len);
            char16_t* const start = reinterpret_cast<char16_t*>(out.data()) + before;
            const char16_t* const end =
                gbkByTable(*table, reinterpret_cast<const uint8_t*>(data + at), len, start);
            out.truncate(before + (end - start));
        } else {
            out.append(fromGbk(QByteArray::fromRawData(data + at, len)));
        }
        if (pieces.size() > 1) pause();
    }
    out.squeeze();
    return out;
}

QStringList readLines(const QString& path, bool* ok) {
    QString t = readText(path, ok);
    if (t.isEmpty()) return {};
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = t.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QStringList splitLineEnds(const QString& text) {
    QStringList pieces = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i)  // the last piece had no line end
        if (pieces[i].endsWith(QLatin1Char('\r'))) pieces[i].chop(1);
    return pieces;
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

namespace {
WriteFaultHook g_writeFault;
WriteErrorHook g_writeError;
// The system error of the step that the error hook made fail (0 while none).
int g_injectedError = 0;

bool faultAt(WriteStage stage, const QString& path) {
    if (g_writeError)
        if (const int e = g_writeError(stage, path)) {
            g_injectedError = e;
            return true;
        }
    return g_writeFault && g_writeFault(stage, path);
}

const QString kInjectedFault = QStringLiteral("写入中断。");

// The end of the hidden temporary names of the writers that name their file at the commit.
const QString kTemporarySuffix = QStringLiteral(".qctmp");

// Removes, once a run, the temporaries that killed runs of the writers naming their file at
// the commit left in `folder`: files named as those writers name them whose lock nobody holds
// (a live writer, in this run or another, holds its own).
void removeStaleTemporaries(const QString& folder) {
    static QMutex mutex;
    static QSet<QString> cleaned;
    const QMutexLocker lock(&mutex);
    if (cleaned.contains(folder)) return;
    cleaned.insert(folder);
    static const QRegularExpression own(QStringLiteral("^\\..+\\.[A-Za-z0-9]{6}\\.qctmp$"));
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({QStringLiteral(".*") + kTemporarySuffix}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!own.match(name).hasMatch()) continue;
        const QByteArray local = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(local.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(local.constData(), &named) == 0 && named.st_ino == held.st_ino &&
            named.st_dev == held.st_dev)
            ::unlink(local.constData());
        ::close(fd);
    }
}

// The reason of the last atomic write that failed; cleared when the next one starts.
QString g_lastWriteError;

std::vector<std::pair<int, std::function<void(const QString&)>>>& writeObservers() {
    static std::vector<std::pair<int, std::function<void(const QString&)>>> all;
    return all;
}

// The FirstWriteFailure scopes alive, by id.
std::vector<std::pair<int, std::function<void(const QString&, const QString&)>>>& failureObservers() {
    static std::vector<std::pair<int, std::function<void(const QString&, const QString&)>>> all;
    return all;
}

void writeFailed(const QString& path, const QString& why) {
    const QCoreApplication* app = QCoreApplication::instance();
    if (failureObservers().empty() || (app && QThread::currentThread() != app->thread())) return;
    const auto observers = failureObservers();
    for (const auto& o : observers) o.second(path, why);
}

void writeDone(const QString& path) {
    // Runs and their observers live on the user-interface thread; a worker's write is no run's.
    const QCoreApplication* app = QCoreApplication::instance();
    if (writeObservers().empty() || (app && QThread::currentThread() != app->thread())) return;
    // A copy: an observer may add or remove observers.
    const auto observers = writeObservers();
    for (const auto& o : observers) o.second(path);
}
}  // namespace

int addWriteObserver(std::function<void(const QString& path)> observer) {
    static int next = 0;
    writeObservers().emplace_back(++next, std::move(observer));
    return next;
}

void removeWriteObserver(int id) {
    auto& all = writeObservers();
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it->first == id) {
            all.erase(it);
            return;
        }
}

void setWriteFaultHook(WriteFaultHook hook) { g_writeFault = std::move(hook); }
void setWriteErrorHook(WriteErrorHook hook) { g_writeError = std::move(hook); }

int detail::folderFault(const QString& folder) {
    return g_writeError ? g_writeError(WriteStage::MakeFolder, folder) : 0;
}

bool appendText(const QString& path, const QString& text, QString* error) {
    return appendBytes(path, QByteArrayView(toGbk(text)), error);
}

bool appendBytes(const QString& path, QByteArrayView bytes, QString* error) {
    QString why;
    int systemError = 0;  // the error of the system call that failed
    const auto failed = [&](const QString& reason) {
        QString said;
        if (reason == kInjectedFault && g_injectedError) {
            said = writeErrorReason(g_injectedError, path);
            g_injectedError = 0;
        } else {
            said = writeErrorReason(reason, path, systemError);
        }
        if (said.isEmpty()) said = QStringLiteral("写入文件失败。");
        if (error) *error = said;
        return false;
    };
    if (faultAt(WriteStage::Open, path)) return failed(kInjectedFault);
    const QByteArray local = QFile::encodeName(path);
    struct stat before {};
    const bool existed = ::stat(local.constData(), &before) == 0;
    // Never waits on a pipe without a reader; a name that is not a regular file takes nothing.
    const int fd =
        ::open(local.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        systemError = errno;
        return failed(qt_error_string(systemError));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return failed(QStringLiteral("不是普通文件，不能写入：") + QDir::toNativeSeparators(path));
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    const off_t start = st.st_size;
    bool fdOpen = true, ok = true;
    const auto writeAll = [&](QByteArrayView part) {
        const char* p = part.data();
        qsizetype left = part.size();
        while (ok && left > 0) {
            const ssize_t n = ::write(fd, p, size_t(left));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok = false;
                systemError = n < 0 ? errno : 0;
                why = n < 0 ? qt_error_string(systemError) : QString();
                break;
            }
            p += n;
            left -= qsizetype(n);
        }
    };
    if (faultAt(WriteStage::BeforeData, path)) {
        ok = false;
        why = kInjectedFault;
    }
    if (ok && !bytes.isEmpty() && faultAt(WriteStage::HalfData, path)) {
        writeAll(bytes.first(bytes.size() / 2));
        ok = false;
        why = kInjectedFault;
    }
    if (ok) writeAll(bytes);
    if (ok && faultAt(WriteStage::Close, path)) {
        ok = false;
        why = kInjectedFault;
    }
    if (ok) {
        fdOpen = false;
        if (::close(fd) != 0) {
            ok = false;
            systemError = errno;
            why = qt_error_string(systemError);
        }
    }
    if (ok) return true;
    // Nothing of a failed append stays: the file goes back to what it held.
    if (!existed) {
        ::unlink(local.constData());
    } else if (fdOpen) {
        (void)::ftruncate(fd, start);
    } else {
        (void)::truncate(local.constData(), start);
    }
    if (fdOpen) ::close(fd);
    return failed(why);
}

AtomicFileWriter::AtomicFileWriter(const QString& path, qsizetype bufferBytes)
    : file_(std::make_unique<QSaveFile>(path)), limit_(bufferBytes > 0 ? bufferBytes : 1), path_(path) {
    g_lastWriteError.clear();
    const QFileInfo fi(path);
    if (faultAt(WriteStage::Open, path_)) {
        fail(kInjectedFault);
        return;
    }
    if (!fi.absoluteDir().exists()) {
        fail(writeErrorReason(ENOENT, path));
        return;
    }
    ok_ = file_->open(QIODevice::WriteOnly);
    if (!ok_) {
        fail(file_->errorString());
        return;
    }
    if (faultAt(WriteStage::BeforeData, path_)) {
        fail(kInjectedFault);
        return;
    }
    buffer_.reserve(std::min<qsizetype>(limit_, qsizetype(1) << 20) + 4096);
}

AtomicFileWriter::AtomicFileWriter(NameAtCommit, const QString& provisionalPath, qsizetype bufferBytes)
    : limit_(bufferBytes > 0 ? bufferBytes : 1), path_(provisionalPath) {
    g_lastWriteError.clear();
    const QFileInfo fi(provisionalPath);
    if (faultAt(WriteStage::Open, path_)) {
        fail(kInjectedFault);
        return;
    }
    if (!fi.absoluteDir().exists()) {
        fail(writeErrorReason(ENOENT, provisionalPath));
        return;
    }
    removeStaleTemporaries(fi.absolutePath());
    // A fresh hidden name beside the target, made exclusively (never an existing file) and
    // locked for the writer's life; the mode is that of any new file (0666 less the umask).
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        QString name = fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QLatin1Char('.');
        for (int k = 0; k < 6; ++k)
            name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
        name += kTemporarySuffix;
        const QByteArray local = QFile::encodeName(name);
        const int fd = ::open(local.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            fail(qt_error_string(errno));
            return;
        }
        // The lock tells a later run's clean-up that a writer still owns the file. A clean-up
        // that took the file away before it was locked leaves it without a name: make another.
        struct stat st {};
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        if (::fstat(fd, &st) != 0 || st.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        tempPath_ = name;
    }
    if (fd_ < 0) {
        fail(QStringLiteral("无法建立临时文件：") + fi.absoluteFilePath());
        return;
    }
    ok_ = true;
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
    // The error of the system call that failed just now (a device's "Unknown error" after a
    // short write leaves the reason there).
    const int systemError = why.isEmpty() ? 0 : errno;
    ok_ = false;
    if (why == kInjectedFault && g_injectedError) {
        error_ = writeErrorReason(g_injectedError, path_);
        g_injectedError = 0;
    } else {
        error_ = writeErrorReason(why, path_, systemError);
    }
    if (error_.isEmpty()) error_ = QStringLiteral("写入文件失败。");
    g_lastWriteError = error_;
    writeFailed(path_, error_);
}

QString lastWriteError() { return g_lastWriteError; }

bool removeFile(const QString& path, QString* why) {
    const QByteArray local = QFile::encodeName(path);
    if (::unlink(local.constData()) == 0 || errno == ENOENT) return true;
    // A file that stays where none should be is a failed write of its writer's run or close.
    const QString reason = writeErrorReason(errno, path);
    if (why) *why = reason;
    g_lastWriteError = reason;
    writeFailed(path, reason);
    return false;
}

namespace {
int addFailureObserver(std::function<void(const QString&, const QString&)> observer) {
    static int next = 0;
    failureObservers().emplace_back(++next, std::move(observer));
    return next;
}

void removeFailureObserver(int id) {
    auto& all = failureObservers();
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it->first == id) {
            all.erase(it);
            return;
        }
}
}  // namespace

FirstWriteFailure::FirstWriteFailure() {
    id_ = addFailureObserver([this](const QString& path, const QString& why) {
        if (path_.isEmpty()) {
            path_ = path;
            why_ = why;
        }
    });
}

FirstWriteFailure::~FirstWriteFailure() { removeFailureObserver(id_); }

WriteFailures::WriteFailures() {
    id_ = addFailureObserver([this](const QString& path, const QString& why) {
        const QString named = fileAndReason(path, why);
        if (!failures_.contains(named)) failures_ << named;
    });
}

WriteFailures::~WriteFailures() { removeFailureObserver(id_); }

QString WriteFailures::text() const {
    return failures_.isEmpty() ? QString()
                               : QStringLiteral("无法保存文件：") + failures_.join(QStringLiteral("；"));
}

QString FirstWriteFailure::text() const {
    return failed() ? failedWriteText(QStringLiteral("无法写入文件"), path_, why_) : QString();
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
            writeRaw(bytes.first(bytes.size() / 2));
            if (file_) file_->flush();
            fail(kInjectedFault);
            return;
        }
    }
    writeRaw(bytes);
}

void AtomicFileWriter::writeRaw(QByteArrayView bytes) {
    if (file_) {
        if (file_->write(bytes.data(), bytes.size()) != bytes.size()) fail(file_->errorString());
        return;
    }
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, size_t(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail(n < 0 ? qt_error_string(errno) : QString());
            return;
        }
        p += n;
        left -= qsizetype(n);
    }
}

void AtomicFileWriter::flush() {
    writeOut(QByteArrayView(buffer_));
    // truncate keeps the capacity for the next pieces (clear would release it, and a writer
    // fed line by line would grow the buffer anew after every flush).
    buffer_.truncate(0);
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
    if (!file_) {
        fail(QStringLiteral("文件名未定，无法写入：") + path_);
        cancel();
        return false;
    }
    if (!finishData(path_)) return false;
    if (!file_->commit()) {
        fail(file_->errorString());
        return false;
    }
    writeDone(path_);
    return true;
}

bool AtomicFileWriter::commitAs(const QString& path) {
    if (done_) return false;
    if (file_ || QFileInfo(path).absolutePath() != QFileInfo(path_).absolutePath()) {
        fail(QStringLiteral("文件不在临时文件所在的文件夹：") + path);
        cancel();
        return false;
    }
    if (!finishData(path)) return false;
    return commitNamed(path);
}

// Writes what is left; false (with the temporary gone) when anything failed so far.
bool AtomicFileWriter::finishData(const QString& target) {
    flush();
    done_ = true;
    if (ok_ && !firstOutChecked_) {
        // Nothing was written: the empty text passes the data step too.
        firstOutChecked_ = true;
        if (faultAt(WriteStage::HalfData, path_)) fail(kInjectedFault);
    }
    if (ok_ && file_ && !file_->flush()) fail(file_->errorString());
    if (ok_ && faultAt(WriteStage::Close, target)) fail(kInjectedFault);
    if (ok_ && faultAt(WriteStage::AtRename, target)) fail(kInjectedFault);
    if (!ok_) {
        // The temporary goes at once, not only when the writer ends.
        dropTemporary();
        return false;
    }
    return true;
}

// The temporary of a NameAtCommit writer reaches the disk (as QSaveFile's does) and takes
// the target's place; a symbolic link there is followed, and an existing file's mode kept.
bool AtomicFileWriter::commitNamed(const QString& path) {
    const QFileInfo target(path);
    const QString dest = target.isSymLink() ? target.symLinkTarget() : target.absoluteFilePath();
    const QByteArray destLocal = QFile::encodeName(dest);
    struct stat old {};
    if (::stat(destLocal.constData(), &old) == 0 && ::fchmod(fd_, old.st_mode & 07777) != 0)
        fail(qt_error_string(errno));
    if (ok_ && ::fsync(fd_) != 0) fail(qt_error_string(errno));
    // Renamed while still open and locked, so that no clean-up takes it for a killed run's.
    if (ok_ && ::rename(QFile::encodeName(tempPath_).constData(), destLocal.constData()) != 0)
        fail(qt_error_string(errno));
    // Every byte reached the disk (fsync), so closing can lose nothing.
    ::close(fd_);
    fd_ = -1;
    if (!ok_) {
        dropTemporary();
        return false;
    }
    tempPath_.clear();
    path_ = path;
    writeDone(path_);
    return true;
}

void AtomicFileWriter::dropTemporary() {
    if (file_) {
        file_->cancelWriting();
        // QSaveFile removes its temporary when it is destroyed uncommitted.
        file_.reset();
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tempPath_.isEmpty()) ::unlink(QFile::encodeName(tempPath_).constData());
    tempPath_.clear();
}

void AtomicFileWriter::cancel() {
    if (done_) return;
    done_ = true;
    ok_ = false;
    buffer_.clear();
    dropTemporary();
}

}  // namespace text
