#include "workset/save/SuperMedia.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "groups/PlanTexts.h"
#include "platform/text/TextFile.h"
#include "uikit/MainServices.h"
#include "workset/MediaWorkingSet.h"
#include "workset/SetHold.h"

namespace wssave {

namespace {

constexpr qsizetype kPiece = 256 << 10;  // bytes collected before each write of the plan
constexpr size_t kBlock = 16;            // long pieces are copied this many bytes at a time
constexpr size_t kShort = 64;            // and pieces up to this size in one fixed copy

// The two pieces of every media in a comparison plan (its entry and "-" as the first of a
// pair, its entry and the tolerance as the second), in one block, each padded to whole copy
// blocks and the block followed by room for one short copy: a pair's pieces then go out in
// fixed-size copies (most in one) instead of a call of memcpy each, millions of times.
class PlanPieces {
public:
    struct Piece {
        size_t at, size;
    };
    explicit PlanPieces(size_t media) { pieces_.reserve(2 * media); }
    // Adds entry + suffix (first and second pieces alternate, media by media).
    void add(const QByteArray& entry, QByteArrayView suffix) {
        const size_t size = size_t(entry.size() + suffix.size());
        const size_t padded = (size + kBlock - 1) / kBlock * kBlock;
        pieces_.push_back({end_, size});
        bytes_.resize(end_ + padded + kShort);
        std::copy(entry.begin(), entry.end(), bytes_.begin() + qsizetype(end_));
        std::copy(suffix.begin(), suffix.end(), bytes_.begin() + qsizetype(end_) + entry.size());
        end_ += padded;
        longest = std::max(longest, size);
    }
    Piece first(size_t i) const { return pieces_[2 * i]; }
    Piece second(size_t i) const { return pieces_[2 * i + 1]; }
    // Copies the piece to `to` and gives the end of it there; writes up to kShort bytes past
    // that end.
    char* copy(Piece p, char* to) const {
        const char* from = bytes_.data() + p.at;
        if (p.size <= kShort)
            std::memcpy(to, from, kShort);
        else
            for (size_t k = 0; k < p.size; k += kBlock) std::memcpy(to + k, from + k, kBlock);
        return to + p.size;
    }
    size_t longest = 0;

private:
    std::vector<char> bytes_;
    size_t end_ = 0;  // where the next piece goes (the room for a short copy lies beyond)
    std::vector<Piece> pieces_;
};
// Both exports read the set through their turns and hold it meanwhile.
const QString kSuperExport = QStringLiteral("导出为超级媒体/超级对比方案");

void yieldOf(const MediaWorkingSet& ws) {
    if (ws.Yield) ws.Yield();
}

}  // namespace

QString ComparisonTerminator() { return QString::fromUtf16(groups::kComparisonTerminator); }

QString SuperMediaTextLine(const model::cQuarnelby& m, const QString& rangeA, const QString& rangeB) {
    return groups::SuperMediaLine(m.Author(), m.GetString(1), rangeA + u'|' + rangeB);
}

bool ExportSuperMedia(const MediaWorkingSet& ws, const QString& path, const QString& rangeA,
                      const QString& rangeB, const QString& firstLine, const QString& secondLine,
                      QString* error) {
    const int32_t n = ws.Count();
    if (n == 0) return false;
    MainServices* services = ws.services();
    const workset::SetHold hold(ws, kSuperExport);
    if (!hold) {
        if (services) services->SetPanelText(ws.BusyMessage());
        return false;
    }
    if (services) services->StartProgress(n, true, QStringLiteral("输出超媒文件"));
    const QString crlf = QStringLiteral("\r\n");
    QString textOut;
    if (!firstLine.isEmpty()) textOut += firstLine + crlf;
    if (!secondLine.isEmpty()) textOut += secondLine + crlf;
    for (int32_t j = 1; j <= n; ++j) {
        textOut += SuperMediaTextLine(ws.at0(size_t(j - 1)).media, rangeA, rangeB);
        textOut += crlf;
        if (services) services->SetProgress(j);
        if (j % 100 != 0) yieldOf(ws);
    }
    const bool ok = text::writeBytesAtomic(path, text::toGbk(textOut), error);
    if (services) services->StopProgress();
    return ok;
}

bool ExportSuperCompare(const MediaWorkingSet& ws, const QString& path, const QString& tolerance,
                        const QString& eRange, const QString& sRange, MainServices* services,
                        QString* error) {
    const int32_t n = ws.Count();
    if (n == 0) return false;
    const workset::SetHold hold(ws, kSuperExport);
    if (!hold) {
        if (services) services->SetPanelText(ws.BusyMessage());
        return false;
    }
    if (services) services->SetPanelText(QStringLiteral("输出超级对比文件 ..."));

    // Each media's entry, encoded once: entry "-" as the first of a pair, entry ":" tolerance
    // terminator as the second.
    const QString terminator = ComparisonTerminator();
    const QByteArray tail = text::toGbk(u':' + tolerance + terminator);
    PlanPieces pieces{size_t(n)};
    for (int32_t i = 0; i < n; ++i) {
        const model::cQuarnelby& m = ws.at0(size_t(i)).media;
        const QByteArray entry = text::toGbk(m.Author() + u'|' + m.GetString(1));
        pieces.add(entry, "-");
        pieces.add(entry, tail);
        if (i % 100 == 0) yieldOf(ws);
    }

    // The bar holds at most a 32-bit count; larger plans move it in coarser steps.
    const int64_t pairs = int64_t(n) * (n - 1) / 2;
    const int64_t scale = pairs / std::numeric_limits<int32_t>::max() + 1;
    if (services) services->StartProgress(int32_t(pairs / scale), true, QStringLiteral("输出超级对比文件"));

    const QString head =
        groups::ZcpTolerancePrefix({eRange, sRange, QStringLiteral("本功能由Ostrel足彩开发")});

    // The plan grows with the square of the set: its pairs are copied into one buffer that is
    // written whenever it holds a megabyte and then filled again from its start (its room is
    // kept for the whole plan), to a temporary file that replaces the target only when
    // complete, so memory stays bounded and a failure leaves any old file as it was.
    text::AtomicFileWriter file(path);
    bool ok = file.open();
    if (ok) {
        // Room for a piece, the longest pair after it and the last copy's overrun.
        std::vector<char> buffer(size_t(kPiece) + 2 * pieces.longest + kShort);
        char* const begin = buffer.data();
        char* const full = begin + kPiece;
        char* at = begin;
        auto flush = [&] {
            if (ok && !file.write(begin, at - begin)) ok = false;
            at = begin;
        };
        file.append(QByteArrayView(text::toGbk(QStringLiteral("[过滤]\r\n超级媒体对比过滤=") + head)));
        int64_t count = 0;
        int64_t nextProgress = scale;
        for (int32_t i = 0; i + 1 < n && ok; ++i) {
            const PlanPieces::Piece a = pieces.first(size_t(i));
            for (int32_t j = i + 1; j < n; ++j) {
                at = pieces.copy(a, at);
                at = pieces.copy(pieces.second(size_t(j)), at);
                ++count;
                if (count == nextProgress) {
                    if (services) services->SetProgress(int32_t(count / scale));
                    nextProgress += scale;
                }
                if ((count & 255) == 0) yieldOf(ws);
                if (at >= full) {
                    flush();
                    if (!ok) break;
                }
            }
            yieldOf(ws);
        }
        flush();
        file.append(
            QByteArrayView(text::toGbk(QStringLiteral("\r\n[容错]\r\n高级过滤=\r\n总容错=N|0-0\r\n"))));
        ok = ok && file.ok();
    }
    if (ok) {
        ok = file.commit();
    } else {
        file.cancel();
    }
    if (!ok && error) *error = file.errorString();
    if (services) services->StopProgress();
    return ok;
}

}  // namespace wssave
