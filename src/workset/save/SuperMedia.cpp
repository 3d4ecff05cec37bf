#include "workset/save/SuperMedia.h"

#include <QByteArray>
#include <limits>
#include <vector>

#include "groups/PlanTexts.h"
#include "platform/text/TextFile.h"
#include "uikit/MainServices.h"
#include "workset/MediaWorkingSet.h"
#include "workset/SetHold.h"

namespace wssave {

namespace {

constexpr qsizetype kPiece = 1 << 20;  // bytes collected before each write of the plan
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
                      const QString& rangeB, const QString& firstLine, const QString& secondLine) {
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
    const bool ok = text::writeBytesAtomic(path, text::toGbk(textOut));
    if (services) services->StopProgress();
    return ok;
}

bool ExportSuperCompare(const MediaWorkingSet& ws, const QString& path, const QString& tolerance,
                        const QString& eRange, const QString& sRange, MainServices* services) {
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
    std::vector<QByteArray> first(static_cast<size_t>(n));
    std::vector<QByteArray> second(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const model::cQuarnelby& m = ws.at0(size_t(i)).media;
        const QByteArray entry = text::toGbk(m.Author() + u'|' + m.GetString(1));
        first[size_t(i)] = entry + '-';
        second[size_t(i)] = entry + tail;
        if (i % 100 == 0) yieldOf(ws);
    }

    // The bar holds at most a 32-bit count; larger plans move it in coarser steps.
    const int64_t pairs = int64_t(n) * (n - 1) / 2;
    const int64_t scale = pairs / std::numeric_limits<int32_t>::max() + 1;
    if (services) services->StartProgress(int32_t(pairs / scale), true, QStringLiteral("输出超级对比文件"));

    const QString head =
        groups::ZcpTolerancePrefix({eRange, sRange, QStringLiteral("本功能由Ostrel足彩开发")});

    // The plan grows with the square of the set: it is written in pieces to a temporary file
    // that replaces the target only when complete, so memory stays bounded and a failure
    // leaves any old file as it was.
    text::AtomicFileWriter file(path);
    bool ok = file.open();
    QByteArray out;
    out.reserve(kPiece + 4096);
    auto flush = [&] {
        if (ok && !file.write(out)) ok = false;
        out.clear();
    };
    if (ok) {
        out += text::toGbk(QStringLiteral("[过滤]\r\n超级媒体对比过滤=") + head);
        int64_t count = 0;
        for (int32_t i = 0; i + 1 < n && ok; ++i) {
            const QByteArray& a = first[size_t(i)];
            for (int32_t j = i + 1; j < n; ++j) {
                out += a;
                out += second[size_t(j)];
                ++count;
                if (services && count % scale == 0) services->SetProgress(int32_t(count / scale));
                if ((count & 255) == 0) yieldOf(ws);
                if (out.size() >= kPiece) {
                    flush();
                    if (!ok) break;
                }
            }
            yieldOf(ws);
        }
        out += text::toGbk(QStringLiteral("\r\n[容错]\r\n高级过滤=\r\n总容错=N|0-0\r\n"));
        flush();
    }
    if (ok) {
        ok = file.commit();
    } else {
        file.cancel();
    }
    if (services) services->StopProgress();
    return ok;
}

}  // namespace wssave
