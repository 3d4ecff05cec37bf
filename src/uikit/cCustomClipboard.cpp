/*
 * Reads and writes the Qt clipboard by format number, turning numbers into MIME types and back.
 * ClipboardOpen with an owner widget starts a session; reads in it go through view(), writes
 * through pending(), and ClipboardClose delivers the result in one setMimeData or clear call.
 * Binary, file list and memory block reads throw while no session is open, whereas the format
 * listing opens and closes one itself. Numbers for other MIME types come from a registry shared by
 * all objects, and the memory blocks handed out are tracked by format in handles_.
 */
#include "uikit/cCustomClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>
#include <QMimeData>
#include <QUrl>

#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "uikit/GlobalMemory.h"

namespace {
const QString kClipboardSource = QStringLiteral("QuarnelbyCenter.cCustomClipboard");

// The two maps mirror each other and must be filled together: IdOfMime searches ids, while MimeOf
// and FormatName search names. The number is taken from next before it is incremented, so the
// first registered type gets &HC001 and the second &HC002.
struct Registry {
    QHash<QString, int32_t> ids;
    QHash<int32_t, QString> names;
    int32_t next = 0xC001;
};
// Built on first use, so it is ready even if another static initialiser asks for a format.
Registry& registry() {
    static Registry r;
    return r;
}

// Writes the low byte first whatever the host's byte order: 20 becomes the bytes 20, 0, 0, 0.
void put32(QByteArray& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
}
}  // namespace

cCustomClipboard::cCustomClipboard() = default;
// Destroying the object during a session still delivers what was written and frees the blocks
// handed out.
cCustomClipboard::~cCustomClipboard() { ClipboardClose(); }

QString cCustomClipboard::FormatName(int32_t id) {
    static const char* const names[] = {"",
                                        "Text",
                                        "Bitmap Picture",
                                        "Meta-File Picture",
                                        "Microsoft Symbolic Link (SYLK) data.",
                                        "Software Arts' Data Interchange information.",
                                        "Tagged Image File Format (TIFF) Picture",
                                        "Text (OEM)",
                                        "DIB Bitmap Picture",
                                        "Colour Palette",
                                        "Pen Data",
                                        "RIFF Audio data",
                                        "Wave File",
                                        "Text (Unicode)",
                                        "Enhanced Meta-File Picture",
                                        "File List",
                                        "",
                                        ""};
    // The table has 18 entries, so 17 is the last valid index; 16 and 17 give an empty name. An
    // unregistered number gives an empty text too.
    if (id >= 1 && id <= 17) return QString::fromLatin1(names[id]);
    return registry().names.value(id).left(255);
}

// Not one to one: 1 and 7 share text/plain, which IdOfMime turns back into 1. A number without a
// case here, such as 3, gives an empty text unless registered, and callers take that as no such
// format.
QString cCustomClipboard::MimeOf(int32_t id) {
    switch (id) {
        case 1:
        case 7:
            return QStringLiteral("text/plain");
        case 13:
            return QStringLiteral("text/plain;charset=utf-8");
        case 2:
            return QStringLiteral("image/png");
        case 8:
            return QStringLiteral("image/bmp");
        case 6:
            return QStringLiteral("image/tiff");
        case 12:
            return QStringLiteral("audio/wav");
        case 15:
            return QStringLiteral("text/uri-list");
        default:
            return registry().names.value(id);
    }
}

// Standard types match in any letter case, but registry keys keep the case given. Image types
// other than BMP and TIFF all become 2, so several offered formats can share that number. An
// unknown type is registered on the spot, so even a lookup can add an entry.
int32_t cCustomClipboard::IdOfMime(const QString& mime) {
    const QString m = mime.toLower();
    if (m == QLatin1String("text/plain")) return 1;
    if (m == QLatin1String("text/plain;charset=utf-8")) return 13;
    if (m == QLatin1String("text/uri-list")) return 15;
    if (m == QLatin1String("image/bmp")) return 8;
    if (m == QLatin1String("image/tiff")) return 6;
    if (m.startsWith(QLatin1String("image/")) || m == QLatin1String("application/x-qt-image")) return 2;
    Registry& r = registry();
    auto it = r.ids.constFind(mime);
    if (it != r.ids.constEnd()) return *it;
    const int32_t id = r.next++;
    r.ids.insert(mime, id);
    r.names.insert(id, mime);
    return id;
}

// A standard type gives 0: "text/plain" resolves to 1, which is not above &HC000. Any other name
// gives its registered number, the same one on each call.
int32_t cCustomClipboard::AddFormat(const QString& sName) {
    if (sName.isEmpty()) return 0;
    const int32_t id = IdOfMime(sName);
    return id > 0xC000 ? id : 0;
}

const QMimeData* cCustomClipboard::current() const { return QGuiApplication::clipboard()->mimeData(); }

const QMimeData* cCustomClipboard::view() const {
    // Tested before cleared_, because a write after ClearClipboard leaves that flag set and the
    // new data must still be seen.
    if (pending_) return pending_.get();
    return cleared_ ? nullptr : current();
}

QMimeData& cCustomClipboard::pending() {
    if (!pending_) {
        // Filled as a local and moved in last: once pending_ is set, view() returns it, and the
        // copy would be taken from the empty object itself. After ClearClipboard view() is null
        // and the copy starts empty.
        auto data = std::make_unique<QMimeData>();
        if (const QMimeData* m = view())
            for (const QString& f : m->formats()) data->setData(f, m->data(f));
        pending_ = std::move(data);
    }
    return *pending_;
}

int16_t cCustomClipboard::FormatCount() const {
    const QMimeData* m = current();
    return m ? int16_t(m->formats().size()) : int16_t(0);
}

// Takes a snapshot of the system clipboard, without data still pending. ids_ and names_ grow in
// step, so one index fits both. The closing call also ends a session the caller had open and
// delivers its writes, after the list was taken.
int32_t cCustomClipboard::GetCurrentFormats(QWidget* hWndOwner) {
    ids_.clear();
    names_.clear();
    if (!ClipboardOpen(hWndOwner)) return 0;
    if (const QMimeData* m = current()) {
        for (const QString& f : m->formats()) {
            const int32_t id = IdOfMime(f);
            ids_ << id;
            names_ << FormatName(id);
        }
    }
    ClipboardClose();
    return int32_t(ids_.size());
}

// Reads the snapshot of the last GetCurrentFormats call; before the first one every index is out
// of range.
int32_t cCustomClipboard::GetCurrentFormatID(int32_t i) const {
    if (i < 1 || i > ids_.size()) vb::raise(9, kClipboardSource);
    return ids_[i - 1];
}

QString cCustomClipboard::GetCurrentFormatName(int32_t i) const {
    if (i < 1 || i > names_.size()) vb::raise(9, kClipboardSource);
    return names_[i - 1];
}

bool cCustomClipboard::HasCurrentFormat(int32_t id) const { return ids_.contains(id); }

// Takes a new snapshot first, which ends an open session. Several formats can carry the same name,
// and the first one wins; without an owner the list is empty and the result 0.
int32_t cCustomClipboard::FormatIDForName(QWidget* hWndOwner, const QString& sName) {
    GetCurrentFormats(hWndOwner);
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i] == sName) return ids_[i];
    return 0;
}

bool cCustomClipboard::IsDataAvailableForFormatName(QWidget* hWndOwner, const QString& sFormatName) {
    const int32_t id = FormatIDForName(hWndOwner, sFormatName);
    return id >= 1 && IsDataAvailableForFormat(id);
}

// Text, pictures and file lists are judged by kind of content, not by exact MIME type, so any text
// satisfies 1, 7 and 13 alike. Works without an open session.
bool cCustomClipboard::IsDataAvailableForFormat(int32_t id) const {
    const QMimeData* m = view();
    if (!m) return false;
    if (id == 1 || id == 7 || id == 13) return m->hasText();
    if (id == 2 || id == 8) return m->hasImage();
    if (id == 15) return m->hasUrls();
    const QString mime = MimeOf(id);
    return !mime.isEmpty() && m->hasFormat(mime);
}

// Also throws once the owner widget has been destroyed, since the QPointer is null then.
void cCustomClipboard::checkOpen() const {
    if (!IsOpen())
        throw vb::Error(kErrNotOpen, kClipboardSource,
                        QStringLiteral("Attempt to access the clipboard when clipboard not Open."));
}

bool cCustomClipboard::ClipboardOpen(QWidget* hWndOwner) {
    if (!hWndOwner) {
        open_ = false;
        owner_ = nullptr;
        return false;
    }
    open_ = true;
    owner_ = hWndOwner;
    return true;
}

void cCustomClipboard::freeHandles() {
    for (const int32_t h : std::as_const(handles_)) globalmem::Free(h);
    handles_.clear();
}

void cCustomClipboard::ClipboardClose() {
    freeHandles();
    // Tests open_ and not IsOpen(), so the writes are delivered even if the owner widget is gone
    // by now.
    if (!open_) return;
    if (pending_) {
        // setMimeData takes ownership of the object, hence release(), which also leaves pending_
        // null for the next session.
        QGuiApplication::clipboard()->setMimeData(pending_.release());
    } else if (cleared_) {
        QGuiApplication::clipboard()->clear();
    }
    cleared_ = false;
    open_ = false;
    owner_ = nullptr;
}

// The system clipboard keeps its content until ClipboardClose; a write before then replaces that
// content instead of clearing it.
void cCustomClipboard::ClearClipboard() {
    checkOpen();
    freeHandles();
    pending_.reset();
    cleared_ = true;
}

int32_t cCustomClipboard::GetClipboardMemoryHandle(int32_t id) {
    checkOpen();
    if (!IsDataAvailableForFormat(id)) return 0;
    const QMimeData* m = view();
    QByteArray bytes;
    if (id == 1 || id == 7) {
        bytes = text::toGbk(m->text());
        bytes.append('\0');
    } else if (id == 13) {
        // Two bytes for each UTF-16 unit and two for the terminator: "AB" makes a block of 6
        // bytes.
        const QString t = m->text();
        bytes = QByteArray(reinterpret_cast<const char*>(t.utf16()), t.size() * 2);
        bytes.append(2, '\0');
    } else {
        bytes = m->data(MimeOf(id));
    }
    // Without this the map would lose the earlier handle and its block would never be freed.
    if (const auto it = handles_.constFind(id); it != handles_.constEnd()) globalmem::Free(*it);
    const int32_t h = globalmem::Alloc(bytes);
    handles_.insert(id, h);
    return h;
}

// On false the block is left alone and still belongs to the caller; on true hMem has been freed.
bool cCustomClipboard::SetClipboardMemoryHandle(int32_t id, int32_t hMem) {
    if (!IsOpen() || !globalmem::Valid(hMem)) return false;
    const QString mime = MimeOf(id);
    if (mime.isEmpty()) return false;
    const QByteArray bytes = globalmem::Bytes(hMem);
    if (id == 1 || id == 7) {
        // Only the bytes before the first zero count as text, or all of them when there is none.
        const qsizetype end = bytes.indexOf('\0');
        pending().setText(text::fromGbk(end < 0 ? bytes : bytes.left(end)));
    } else if (id == 13) {
        // The division drops an odd last byte: 7 bytes give 3 characters.
        QString t(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
        const qsizetype end = t.indexOf(QChar(0));
        pending().setText(end < 0 ? t : t.left(end));
    } else {
        pending().setData(mime, bytes);
    }
    // The clipboard owns the block now.
    globalmem::Free(hMem);
    return true;
}

// bData is emptied before the open check, so it holds no old bytes even when the call throws. A
// format that is present but empty gives false.
bool cCustomClipboard::GetBinaryData(int32_t id, QByteArray& bData) {
    bData.clear();
    checkOpen();
    const QMimeData* m = view();
    const QString mime = MimeOf(id);
    if (!m || mime.isEmpty() || !m->hasFormat(mime)) return false;
    bData = m->data(mime);
    return !bData.isEmpty();
}

bool cCustomClipboard::SetBinaryData(int32_t id, const QByteArray& bData) {
    checkOpen();
    const QString mime = MimeOf(id);
    if (mime.isEmpty()) return false;
    pending().setData(mime, bData);
    return true;
}

// Formats 1 and 13 need no session and give true even when the text is empty. Other formats go
// through GetBinaryData, which throws without a session.
bool cCustomClipboard::GetTextData(int32_t id, QString& sTextOut) {
    if (id == 1 || id == 13) {
        // Read as the platform's plain text, with the clipboard closed meanwhile (which hands
        // it what was written so far) and opened again for its owner.
        QWidget* const owner = IsOpen() ? owner_.data() : nullptr;
        // The owner is read before this call because closing resets owner_. Blocks from
        // GetClipboardMemoryHandle are freed here as well.
        ClipboardClose();
        sTextOut = QGuiApplication::clipboard()->text();
        if (owner) ClipboardOpen(owner);
        return true;
    }
    QByteArray b;
    if (!GetBinaryData(id, b)) return false;
    sTextOut = text::fromGbk(b);
    return true;
}

bool cCustomClipboard::SetTextData(int32_t id, const QString& sText) {
    // Comes before the open check, so empty text gives false, not an error, on a closed clipboard.
    if (sText.isEmpty()) return false;
    checkOpen();
    // The text formats hold the platform's plain text (the program reads them back as text);
    // like any other format they join what the clipboard holds.
    if (id == 1 || id == 13) {
        pending().setText(sText);
        return true;
    }
    QByteArray b = text::toGbk(sText);
    b.append('\0');
    return SetBinaryData(id, b);
}

// The two outputs are written only on success. URLs that are not local files are skipped, so a
// list of nothing else gives false.
bool cCustomClipboard::GetFileList(QStringList& sFiles, int32_t& iFileCount) {
    checkOpen();
    const QMimeData* m = view();
    if (!m || !m->hasUrls()) return false;
    QStringList files;
    for (const QUrl& u : m->urls())
        if (u.isLocalFile()) files << u.toLocalFile();
    if (files.isEmpty()) return false;
    iFileCount = int32_t(files.size());
    sFiles = files;
    return true;
}

bool cCustomClipboard::SetFileList(const QStringList& sFiles) {
    checkOpen();
    QMimeData& data = pending();
    QList<QUrl> urls;
    for (const QString& f : sFiles) urls << QUrl::fromLocalFile(f);
    data.setUrls(urls);
    // Also the dropped-file block: a 20-byte header, each path and a zero byte, one more zero.
    QByteArray block;
    // These 4 bytes and the four zero values below make up the 20. One path of 4 bytes gives a
    // block of 20 + 5 + 1 = 26 bytes.
    put32(block, 20);
    for (int i = 0; i < 4; ++i) put32(block, 0);
    for (const QString& f : sFiles) block += text::toGbk(f) + '\0';
    block += '\0';
    data.setData(QStringLiteral("application/x-qc-file-list"), block);
    return true;
}
