#include "tools/convert/DecomposeEngine.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "formats/MediaLineParser.h"
#include "formats/MediaLoaders.h"
#include "model/cQuarnelby.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "tools/convert/ConvertPaths.h"
#include "tools/kit/RunEndText.h"
#include "util/Combinations.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/ListedInputs.h"
#include "util/TextHelpers.h"
#include "workset/save/OutputFormats.h"

namespace convert {

namespace DecomposeEngine_detail {

constexpr std::array<int32_t, kDecomposeBoxes> kWeights = {91,   364,  1001, 2002, 3003, 3432,
                                                           3003, 2002, 1001, 364,  91,   14};

// Plain and compact texts of the masks 0..7, as ASCII bytes.
constexpr std::array<const char*, 8> kPlain = {"?", "3", "1", "31", "0", "30", "10", "310"};
constexpr std::array<const char*, 8> kCompact = {"#", "3", "1", "(31)", "0", "(30)", "(10)", "(310)"};

int32_t layoutCode(int32_t layout) { return layout >= 0 && layout <= 3 ? layout : 0; }

// The line's head for a compound: "name TAB author TAB" (code 0), "Y|author|" (code 1),
// nothing for codes 2 and 3.
QByteArray lineHead(const QString& name, const QString& author, int32_t layout) {
    switch (layoutCode(layout)) {
        case 0:
            return text::toGbk(name) + '\t' + text::toGbk(author) + '\t';
        case 1:
            return QByteArrayLiteral("Y|") + text::toGbk(author) + '|';
        default:
            return {};
    }
}

// The item texts of one layout by mask, with their lengths.
struct ItemTexts {
    std::array<const char*, 8> text;
    std::array<uint8_t, 8> size;
};
constexpr ItemTexts kPlainItems = {kPlain, {1, 1, 1, 2, 1, 2, 2, 3}};
constexpr ItemTexts kCompactItems = {kCompact, {1, 1, 1, 4, 1, 4, 4, 5}};
// Bytes of lines handed to the file writer at a time.
constexpr qsizetype kChunkBytes = qsizetype(1) << 20;
// The longest item part of a line: 14 items of 5 bytes and 13 separators.
constexpr qsizetype kItemsBytes = 14 * 5 + 13;

// Appends one line (without its end): head, the 14 items, the tail of code 1. The line is
// written straight into the array's storage (this runs once per line of the output).
void appendLine(QByteArray& out, const QByteArray& head, const QByteArray& tail, const uint8_t* masks,
                int32_t layout) {
    const int32_t code = layoutCode(layout);
    const bool plain = code == 0 || code == 2;
    const ItemTexts& items = plain ? kPlainItems : kCompactItems;
    const qsizetype at = out.size();
    out.resize(at + head.size() + kItemsBytes + (code == 1 ? tail.size() : 0));
    char* p = out.data() + at;
    std::memcpy(p, head.constData(), size_t(head.size()));
    p += head.size();
    for (int m = 0; m < model::kMatches; ++m) {
        if (plain && m > 0) *p++ = '-';
        const int v = masks[m] & 7;
        std::memcpy(p, items.text[size_t(v)], items.size[size_t(v)]);
        p += items.size[size_t(v)];
    }
    if (code == 1) {
        std::memcpy(p, tail.constData(), size_t(tail.size()));
        p += tail.size();
    }
    out.truncate(p - out.constData());
}

QByteArray superTail() { return text::toGbk(QStringLiteral("|0-14|0-14|保留")); }

// The uniqueness keys of one k: the 14 masks packed 3 bits a match (42 bits), in an open
// addressing table that doubles at half load.
class MaskKeySet {
public:
    // Empties the set, sized for about `expected` keys (at most 2^22 slots to begin with).
    void reset(int64_t expected = 0) {
        int bits = kFirstBits;
        while (bits < 22 && (int64_t(1) << bits) < 2 * expected) ++bits;
        slots_.assign(size_t(1) << bits, 0);
        bits_ = bits;
        count_ = 0;
    }
    // True when the key was not there yet.
    bool insert(uint64_t key) {
        if (slots_.empty()) reset();
        if ((count_ + 1) * 2 > slots_.size()) grow();
        const uint64_t stored = key + 1;
        const size_t mask = slots_.size() - 1;
        for (size_t i = slotOf(stored);; i = (i + 1) & mask) {
            if (slots_[i] == 0) {
                slots_[i] = stored;
                ++count_;
                return true;
            }
            if (slots_[i] == stored) return false;
        }
    }

private:
    static constexpr int kFirstBits = 10;
    // Fibonacci hashing: the top bits of the product.
    size_t slotOf(uint64_t stored) const { return size_t((stored * 0x9E3779B97F4A7C15ull) >> (64 - bits_)); }
    void grow() {
        std::vector<uint64_t> old(slots_.size() * 2, 0);
        old.swap(slots_);
        ++bits_;
        const size_t mask = slots_.size() - 1;
        for (uint64_t s : old) {
            if (s == 0) continue;
            size_t i = slotOf(s);
            while (slots_[i] != 0) i = (i + 1) & mask;
            slots_[i] = s;
        }
    }
    std::vector<uint64_t> slots_;
    int bits_ = kFirstBits;
    size_t count_ = 0;
};

// The working file of k: hidden beside the result, renamed to the counted name at the end.
QString workingName(const QString& folder, const QString& base, int32_t k, int32_t layout) {
    return folder + QLatin1Char('.') + base + QStringLiteral("_14选") + QString::number(k) +
           DecomposeExtension(layout) + QStringLiteral(".part");
}

// Replaces `target` by `from` in one step (the target may exist).
bool replaceFile(const QString& from, const QString& target) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(target).constData()) == 0;
}

}  // namespace DecomposeEngine_detail

using namespace DecomposeEngine_detail;

int32_t DecomposeWeight(int32_t box) { return box >= 0 && box < kDecomposeBoxes ? kWeights[size_t(box)] : 0; }

QString DecomposeLine(const model::MaskItems& items, const QString& name, const QString& author,
                      int32_t layout) {
    QByteArray out;
    appendLine(out, lineHead(name, author, layout), superTail(), items.data(), layout);
    return text::fromGbk(out);
}

QString DecomposeExtension(int32_t layout) {
    // The extension of the window's format row; the line layout is the engine's own (its
    // code 2 is the plain items alone).
    const auto f = wssave::OutputFormatOf(QStringLiteral("frmCorvelGen"), layoutCode(layout));
    return f ? f->extension : QStringLiteral(".txt");
}

QString DecomposeFileName(const QString& folder, const QString& base, int32_t k, int64_t lines,
                          int32_t layout) {
    return folder + base + QStringLiteral("_14选") + QString::number(k) + QLatin1Char('(') +
           QString::number(lines) + QLatin1Char(')') + DecomposeExtension(layout);
}

QString DecomposeCheckText(DecomposeEnd end) {
    switch (end) {
        case DecomposeEnd::NoFile:
            return QStringLiteral("尚未指定复式群/媒体集文件，或文件设置错误。");
        case DecomposeEnd::BadFolder:
            return QStringLiteral("结果文件存放文件夹设置错误。");
        case DecomposeEnd::NoK:
            return QStringLiteral("尚未勾选组合类型。");
        case DecomposeEnd::NoCompound:
            return QStringLiteral("指定文件中未包含有效的复式/媒体数据。");
        default:
            return {};
    }
}

QString DecomposeDoneText(const QString& done, int32_t failedFiles, const QString& firstFailure) {
    return kit::RunEndText(done, failedFiles, QStringLiteral("个结果文件写入失败。"), firstFailure);
}

DecomposeResult DecomposeFile(const QString& pathIn, const QString& outputText,
                              const DecomposeOptions& options, const DecomposeHooks& hooks) {
    DecomposeResult res;
    const bool batch = options.batch;
    auto status = [&hooks](const QString& t) {
        if (hooks.status) hooks.status(t);
    };
    auto yield = [&hooks] {
        if (hooks.yield) hooks.yield();
    };
    auto chosen = [&options](int32_t box) { return options.chosen && options.chosen(box); };
    auto fail = [&](DecomposeEnd end, const QString& why = QString()) {
        res.end = end;
        if (!batch) status(DecomposeCheckText(end) + why);
        return res;
    };

    const QString path = util::TrimBlanks(pathIn);
    const QString local = text::normalizeSeparators(path);
    // The file is read once: its text serves the line-end check here and the compounds below.
    QString content;
    if (path.isEmpty() || !QFileInfo(local).isFile() || !formats::detail::readMediaText(local, content) ||
        !content.contains(QLatin1Char('\n')))
        return fail(DecomposeEnd::NoFile);
    QString inFolder, base, ext;
    util::ParseFileName(path, inFolder, base, ext);
    res.base = base;

    QString folder = util::TrimBlanks(outputText);
    if (folder.isEmpty()) folder = inFolder;
    if (!folder.isEmpty() && !QFileInfo(text::normalizeSeparators(folder)).isDir())
        util::CreateFolderTree(folder);
    if (folder.isEmpty() || !QFileInfo(text::normalizeSeparators(folder)).isDir())
        return fail(DecomposeEnd::BadFolder, util::FolderFailureText(folder));
    folder = text::normalizeSeparators(WithSeparator(folder));

    int32_t weights = 0;
    for (int32_t box = 0; box < kDecomposeBoxes; ++box)
        if (chosen(box)) weights += kWeights[size_t(box)];
    if (weights == 0) return fail(DecomposeEnd::NoK);

    status(batch ? QStringLiteral("批量分解：") + base + QStringLiteral(" ...")
                 : QStringLiteral("读取复式群/媒体集文件 ..."));
    const groups::cMediaGroup group = formats::MediaGroupFromText(content);
    content.clear();
    const int32_t n = group.Count();
    if (n == 0) return fail(DecomposeEnd::NoCompound);
    if (!batch && hooks.started) hooks.started(weights);

    const int32_t layout = layoutCode(options.layout);
    const bool unique = options.unique;
    const QByteArray tail = superTail();
    const QByteArray crlf("\r\n");
    std::vector<QByteArray> heads;
    std::vector<uint16_t> admitted(size_t(n), 0);  // bit m: the compound admits match m
    heads.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        heads.push_back(lineHead(group.Name(i + 1), group.Author(i + 1), layout));
        const model::MaskItems& masks = group.masks(i);
        for (int m = 0; m < model::kMatches; ++m)
            if (masks[size_t(m)] & 7) admitted[size_t(i)] |= uint16_t(1u << m);
    }
    MaskKeySet keys;
    // The lines collect in a chunk that goes to the writer whole.
    QByteArray chunk;
    chunk.reserve(kChunkBytes + 4096);

    for (int32_t box = 0; box < kDecomposeBoxes; ++box) {
        if (!chosen(box)) {
            yield();
            continue;
        }
        const int32_t k = box + 2;
        if (unique) keys.reset(int64_t(n) * kWeights[size_t(box)]);
        status(batch ? QStringLiteral("批量分解：") + base + QStringLiteral(" 14选") + QString::number(k) +
                           QStringLiteral(" ...")
                     : QStringLiteral("正在分解：14选") + QString::number(k) + QStringLiteral(" ..."));
        const util::CombTable table = util::ComboTable(model::kMatches, k);
        const int32_t c = table.Count;
        std::vector<uint16_t> combBits(size_t(c), 0);
        for (int32_t j = 0; j < c; ++j)
            for (int32_t p = 0; p < k; ++p) combBits[size_t(j)] |= uint16_t(1u << table.at(p, j));
        if (!batch) {
            if (hooks.advanced) hooks.advanced(c);
            yield();
        }

        const QString working = workingName(folder, base, k, layout);
        text::AtomicFileWriter out(working);
        int64_t written = 0;
        bool stopped = false;
        for (int32_t i = 0; i < n; ++i) {
            const model::MaskItems& masks = group.masks(i);
            const uint16_t have = admitted[size_t(i)];
            // The message loop turns once per combination while the run is on the compounds
            // at 1-based positions 26, 53, 80, ...
            const bool turns = (i + 1) % 27 == 26;
            for (int32_t j = 0; j < c; ++j) {
                if (turns) yield();
                const uint16_t bits = combBits[size_t(j)];
                if ((bits & have) != bits) continue;
                uint8_t sub[model::kMatches] = {};
                uint64_t key = 0;
                for (int32_t p = 0; p < k; ++p) {
                    const int32_t m = table.at(p, j);
                    sub[m] = masks[size_t(m)] & 7;
                    key |= uint64_t(sub[m]) << (3 * m);
                }
                if (unique && !keys.insert(key)) continue;
                appendLine(chunk, heads[size_t(i)], tail, sub, layout);
                chunk.append(crlf);
                ++written;
                if (chunk.size() >= kChunkBytes) {
                    out.append(QByteArrayView(chunk));
                    chunk.truncate(0);
                }
            }
            if (hooks.stop && hooks.stop()) {
                stopped = true;
                break;
            }
        }
        if (!chunk.isEmpty()) out.append(QByteArrayView(chunk));
        chunk.truncate(0);
        if (stopped) {
            out.cancel();
            res.end = DecomposeEnd::Stopped;
            return res;
        }
        // An empty result holds one line end.
        if (written == 0) out.append(QByteArrayView(crlf));
        QString target = DecomposeFileName(folder, base, k, written, layout);
        if (options.listed) {
            bool renamed = false;
            target = options.listed->avoid(target, &renamed);
            if (renamed) ++res.renamed;
        }
        bool ok = out.commit();
        QString why = out.errorString();
        if (ok && !replaceFile(working, target)) {
            why = text::writeErrorReason(errno, target);
            QFile::remove(working);
            ok = false;
        }
        if (ok) {
            ++res.written;
            res.lines += written;
        } else {
            if (res.failed.isEmpty())
                res.firstFailure = text::failedWriteText(QStringLiteral("无法写入文件"), target, why);
            res.failed << target;
        }
        yield();
    }
    return res;
}

DecomposeResult DecomposeCombos(const QString& path, const QString& outputText, DecomposeOptions options,
                                const DecomposeHooks& hooks) {
    options.batch = true;
    return DecomposeFile(path, outputText, options, hooks);
}

}  // namespace convert
