#pragma once
// The clipboard's formats and data. On this platform a format is a MIME type; the
// standard formats keep their numbers (1 text, 2 picture, 8 DIB picture, 13 Unicode text,
// 15 file list) and any other MIME type gets a registered number above &HC000, whose name is
// the MIME type. Data written while the clipboard is open is collected, beside the formats the
// clipboard held, and reaches the clipboard, all formats together, when it is closed (or when
// GetTextData of a text format closes it for a moment); reads while it is open give what was
// written.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <memory>

class QMimeData;

class cCustomClipboard {
public:
    static constexpr long kErrNotOpen = -2147219934;     // object error base + 1570
    static constexpr long kErrCannotOpen = -2147219933;  // + 1571

    cCustomClipboard();
    ~cCustomClipboard();

    int32_t AddFormat(const QString& sName);
    int16_t FormatCount() const;
    int32_t GetCurrentFormats(QWidget* hWndOwner);
    int32_t GetCurrentFormatID(int32_t lIndex) const;  // 1-based; error 9 outside
    QString GetCurrentFormatName(int32_t lIndex) const;
    bool HasCurrentFormat(int32_t lFormatId) const;
    static QString FormatName(int32_t lFormatId);
    int32_t FormatIDForName(QWidget* hWndOwner, const QString& sName);
    bool IsDataAvailableForFormatName(QWidget* hWndOwner, const QString& sFormatName);
    bool IsDataAvailableForFormat(int32_t lFormatId) const;
    bool GetBinaryData(int32_t lFormatId, QByteArray& bData);
    // The memory block (GlobalMemory) of a format's data, 0 when the format is not there. The
    // clipboard owns the block: it is freed when the clipboard is closed or cleared, or when
    // the same format is asked for again; copy what it holds at once.
    int32_t GetClipboardMemoryHandle(int32_t lFormatId);
    // Hands a block to the clipboard as the format's data, which then owns (and frees) it.
    // No open check: false when the clipboard is not open, or the handle names no block.
    bool SetClipboardMemoryHandle(int32_t lFormatId, int32_t hMem);
    bool SetBinaryData(int32_t lFormatId, const QByteArray& bData);
    bool GetTextData(int32_t lFormatId, QString& sTextOut);
    bool SetTextData(int32_t lFormatId, const QString& sText);
    bool GetFileList(QStringList& sFiles, int32_t& iFileCount);
    bool SetFileList(const QStringList& sFiles);
    void ClearClipboard();
    void ClipboardClose();
    bool ClipboardOpen(QWidget* hWndOwner);
    bool IsOpen() const { return open_ && owner_; }

    // The MIME type a format number stands for (empty when none).
    static QString MimeOf(int32_t lFormatId);
    static int32_t IdOfMime(const QString& mime);

private:
    void checkOpen() const;
    const QMimeData* current() const;
    // What the clipboard holds for this object: the data written while open, nothing after
    // ClearClipboard, else the system clipboard's.
    const QMimeData* view() const;
    // The data written while open, started as a copy of what the clipboard holds.
    QMimeData& pending();

    QList<int32_t> ids_;
    QStringList names_;
    bool open_ = false;
    QPointer<QWidget> owner_;
    std::unique_ptr<QMimeData> pending_;
    bool cleared_ = false;
    QHash<int32_t, int32_t> handles_;  // format -> the block handed out for it
    void freeHandles();
};
