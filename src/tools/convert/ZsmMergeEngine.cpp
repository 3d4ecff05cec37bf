/*
 * Merges numbered media text files of one folder into grouped output files. A run checks its two
 * paths, scans the folder, sorts the hits by number, and cuts the sorted list into equal
 * consecutive slices, each written through an atomic writer. Every group's output name is searched
 * for from the name used before it, so groups are handled strictly in order. Intermediate messages
 * go out through the status hook, while the closing text is only returned in the result.
 */
#include "tools/convert/ZsmMergeEngine.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/text/Paths.h"
#include "platform/text/ReadableNames.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbNumeric.h"
#include "util/FileNames.h"

namespace convert {

namespace ZsmMergeEngine_detail {

constexpr int32_t kZsmNameSteps = 10000;
constexpr qsizetype kZsmShortLine = 15;

// The lazy digits must reach a dot, so digits followed by anything else are passed over:
// "a12b34.zsm" gives 34, not 12. A run too long for 64 bits fails in toLongLong, and one above the
// 32-bit maximum is refused by the comparison; both give nothing.
std::optional<int32_t> zsmNumberIn(const QString& text) {
    static const QRegularExpression numberDot(QStringLiteral("([0-9]+?)\\."));
    const QRegularExpressionMatch m = numberDot.match(text);
    if (!m.hasMatch()) return std::nullopt;
    bool ok = false;
    const qlonglong v = m.captured(1).toLongLong(&ok);
    if (!ok || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return int32_t(v);
}

// Returns 0 for text that is not a number and for anything that rounds to zero or below;
// RunZsmMerge takes 0 as "all files in one group". In the default rounding mode halves go to the
// even neighbour, so "2.5" gives 2 and "0.5" gives 0. Larger values are capped, because converting
// an out-of-range double to int32_t is undefined.
int32_t zsmGroupSize(const QString& text) {
    const std::optional<double> v = vb::parseNumber(text);
    if (!v) return 0;
    const double r = std::nearbyint(*v);
    if (r <= 0) return 0;
    return r > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : int32_t(r);
}

// Writes one group. False (nothing written, any older file left) when a source file cannot be
// read or the output cannot be written.
bool zsmWriteGroup(const QString& target, const std::vector<ZsmSource>& files, size_t from, size_t count,
                   const QString& headE, const QString& headS, const ZsmMergeHooks& hooks) {
    text::AtomicFileWriter out(target);
    if (!headE.isEmpty()) out.appendText(headE + text::kCrLf);
    if (!headS.isEmpty()) out.appendText(headS + text::kCrLf);
    // Kept apart from out.ok(): a source that cannot be read must cancel the output, though the
    // writer itself is still fine.
    bool readOk = true;
    for (size_t i = from; i < from + count && out.ok(); ++i) {
        const QString& path = files[i].path;
        if (QFileInfo(path).isFile()) {  // a file gone since the scan is skipped
            bool ok = false;
            const QString all = text::readText(path, &ok);
            if (!ok) {
                readOk = false;
                break;
            }
            // Only source lines pass the length test, so a piece of 15 characters is dropped and
            // one of 16 kept; the header lines above are written whatever their length.
            for (const QString& piece : text::splitLineEnds(all))
                if (piece.size() > kZsmShortLine) out.appendText(piece + text::kCrLf);
        }
        if (hooks.yield) hooks.yield();
    }
    if (!readOk) {
        out.cancel();
        return false;
    }
    return out.commit();
}

}  // namespace ZsmMergeEngine_detail

using namespace ZsmMergeEngine_detail;

std::optional<int32_t> ZsmFileNumber(const QString& path) {
    const QString lower = path.toLower();
    if (const std::optional<int32_t> n = zsmNumberIn(util::FileNameOfPath(lower))) return n;
    // The whole path is searched only when the name has no such run.
    static const QRegularExpression anyNumberDot(QStringLiteral("[0-9]+?\\."));
    // Reaching this with a match means the name's number was too large. Such a file gets no number
    // at all, rather than one borrowed from a folder name. With "d:/v3.1/abc.zsm" the name has no
    // digits before a dot, so the whole path is searched and gives 3.
    if (anyNumberDot.match(util::FileNameOfPath(lower)).hasMatch()) return std::nullopt;
    return zsmNumberIn(lower);
}

std::vector<ZsmSource> ScanZsmFolder(const QString& folder) {
    std::vector<ZsmSource> out;
    const QString dir = text::normalizeSeparators(folder);
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) return out;
    // Names that are not text come through their readable names, numbered by what they show.
    for (const QString& path : text::listFolderReadable(dir, text::ListKind::Files)) {
        // The shown path serves only for the ".zsm" test and the number; the listed path is what
        // gets stored and later opened.
        const QString shown = text::shownPath(path);
        if (!shown.toLower().contains(QStringLiteral(".zsm"))) continue;
        if (const std::optional<int32_t> n = ZsmFileNumber(shown)) out.push_back({path, *n});
    }
    return out;
}

void SortZsmSources(std::vector<ZsmSource>& files) {
    // Stability matters because different names can carry the same number, and those files then
    // stay in listing order.
    std::stable_sort(files.begin(), files.end(),
                     [](const ZsmSource& a, const ZsmSource& b) { return a.number < b.number; });
}

ZsmMergeResult RunZsmMerge(const QString& inputText, const QString& outputText, const QString& groupSizeText,
                           const QString& headE, const QString& headS, const ZsmMergeHooks& hooks) {
    ZsmMergeResult r;
    auto status = [&hooks](const QString& t) {
        if (hooks.status) hooks.status(t);
    };
    const QString input = text::normalizeSeparators(inputText.trimmed());
    const QString output = text::normalizeSeparators(outputText.trimmed());
    if (input.isEmpty() || !QFileInfo(input).isDir()) {
        r.status = QStringLiteral("尚未指定数据源目录。");
        return r;
    }
    if (output.isEmpty()) {
        r.status = QStringLiteral("尚未指定输出文件名。");
        return r;
    }
    int32_t size = zsmGroupSize(groupSizeText);
    status(QStringLiteral("搜索超媒文件..."));
    std::vector<ZsmSource> files = ScanZsmFolder(input);
    if (files.empty()) {
        r.status = QStringLiteral("数据源文件夹下没有有效的超媒文件。");
        return r;
    }
    status(QStringLiteral("超媒文件排序..."));
    SortZsmSources(files);
    // The group size can be replaced only now that the file count is known; the scan found at
    // least one file, so the division below never has a zero divisor.
    if (size == 0) size = int32_t(files.size());
    // Whole groups only: 10 files at 3 a group make 3 groups, and the tenth file belongs to none.
    // A size above the file count gives 0 and ends the run.
    r.groups = int32_t(files.size() / size_t(size));
    if (r.groups == 0) {
        r.status = QStringLiteral("每组文件数大于媒体文件总数，无法分组。");
        return r;
    }
    if (hooks.start) hooks.start(r.groups);
    const QString e = headE.trimmed(), s = headS.trimmed();
    QString current = output;
    for (int32_t k = 0; k < r.groups; ++k) {
        const QString name = util::NextFreeFileName(current, kZsmNameSteps);
        // A name that still exists after the search means the search failed, and going on would
        // replace that file. With 5 groups and a stop at k = 3, two are counted as unnamed.
        if (QFileInfo::exists(name)) {
            // No free number is left (or the name has none to raise): the rest stays unwritten.
            r.unnamed = r.groups - k;
            break;
        }
        current = name;
        r.lastOutput = name;
        // The offset is computed in size_t so that the product cannot overflow 32 bits. At size 3,
        // group k = 2 takes files 6 to 8, and groups * size never exceeds the list. A failed group
        // is counted and the run goes on to the next.
        if (zsmWriteGroup(name, files, size_t(k) * size_t(size), size_t(size), e, s, hooks))
            ++r.written;
        else
            ++r.failed;
        if (hooks.progress) hooks.progress(k + 1);
    }
    r.status = QStringLiteral("超媒分组合并完毕。总计保存文件：") + QString::number(r.written) +
               QStringLiteral("个。");
    if (r.failed > 0)
        r.status += QStringLiteral("无法读取或写入：") + QString::number(r.failed) + QStringLiteral("组。");
    if (r.unnamed > 0)
        r.status += QStringLiteral("没有可用的输出文件名，未保存：") + QString::number(r.unnamed) +
                    QStringLiteral("组。");
    return r;
}

}  // namespace convert
