/*
 * Expands each bet of a bet file into a block holding the bet itself and every bet that differs
 * from it in exactly one fixed match. The records are read into a flat table, each row becomes a
 * list of base-3 codes with a layout, and the codes go to a file per bet, to a merged file, or to
 * both. The run object carries the merged names already written from one input to the next, so
 * that later inputs do not replace earlier results.
 */
#include "tools/convert/SecondPrizeEngine.h"

#include <QFile>
#include <QFileInfo>
#include <exception>
#include <memory>

#include "model/BetCodes.h"
#include "model/BetRecords.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "tools/convert/ConvertPaths.h"
#include "util/FileNames.h"

namespace convert {

namespace SecondPrizeEngine_detail {

// Lower case makes names that differ only in case count as one file.
QString mergedKey(const QString& path) { return text::normalizeSeparators(path).toLower(); }

// The merged file's name by the table of names.
QString mergedName(const QString& inFolder, const QString& base, const QString& ext,
                   const QString& outFolder) {
    // The plain name is used only in a different folder; in the input's own folder it would be the
    // input itself, so the marked name below is taken.
    if (!outFolder.isEmpty() && !SamePathCi(outFolder, inFolder)) return outFolder + base + ext;
    return inFolder + base + QStringLiteral("(二等)") + ext;
}

}  // namespace SecondPrizeEngine_detail

using namespace SecondPrizeEngine_detail;

// Every failure gives a table with count 0, which the caller treats as a file without bets. Row i
// starts at i * 14 in the flat array, so the third bet begins at 28.
BetTable ReadBetRecords(const QString& path, const std::function<void()>& yield) {
    BetTable t;
    const QString local = text::normalizeSeparators(path);
    const QFileInfo fi(local);
    if (!fi.isFile()) return t;
    const qint64 size = fi.size();
    // Records of 15 bytes at the least (LF-ended); more than a Long counts is no table.
    if (size == 0 || size / (model::kMatches + 1) > qint64(INT32_MAX)) return t;
    bool ok = false;
    const QByteArray bytes = text::readBytes(local, &ok);
    // The size taken before the read must equal the bytes read, so a file that changed in between
    // gives an empty table.
    if (!ok || bytes.size() != size) return t;
    const int64_t n =
        model::CountBetRecords(bytes.constData(), bytes.size(), model::BetRecordEnds::Unexamined);
    if (n <= 0) return t;
    t.values.resize(size_t(n) * model::kMatches);
    model::ForEachBetRecord(bytes.constData(), bytes.size(), model::BetRecordEnds::Unexamined,
                            [&](const char* rec, int64_t i) {
                                uint8_t* out = t.values.data() + size_t(i) * model::kMatches;
                                for (int j = 0; j < model::kMatches; ++j)
                                    out[j] = uint8_t(model::ByteOutcome(static_cast<unsigned char>(rec[j])));
                                if (i % 243 == 0 && yield) yield();
                            });
    t.count = int32_t(n);
    return t;
}

// Builds the codes of one row: the bet first, then two variants for each fixed match. With 14
// fixed matches that makes 1 + 2 * 14 = 29 codes; with none, the single code 0. An index out of
// range gives no codes.
SecondPrizeBlockCodes SecondPrizeBlock(const BetTable& table, int32_t index) {
    SecondPrizeBlockCodes b;
    if (index < 0 || index >= table.count) return b;
    const uint8_t* bet = table.bet(index);
    std::vector<int32_t> digits;
    for (int j = 0; j < model::kMatches; ++j) {
        // Values above 2 mark open matches; they get no digit in the code and are never varied.
        if (bet[j] > 2) continue;
        b.layout.matches.push_back(j);
        digits.push_back(bet[j]);
    }
    b.layout.open = '*';
    b.layout.fixesNone = b.layout.matches.empty();
    const size_t m = digits.size();
    model::StakeCode code = 0;
    // The first fixed match is the most significant digit: outcomes 1, 0 give 1 * 3 + 0 = 3.
    for (int32_t d : digits) code = code * 3 + d;
    b.codes.reserve(1 + 2 * m);
    b.codes.push_back(code);
    model::StakeCode weight = 1;
    std::vector<model::StakeCode> weights(m);
    for (size_t p = m; p-- > 0;) {
        weights[p] = weight;
        weight *= 3;
    }
    for (size_t p = 0; p < m; ++p) {
        const int32_t v = digits[p];
        for (int32_t step : {1, 2}) {
            const int32_t w = (v + step) % 3;
            // Changing one digit moves the code by the difference times its weight. For digits 1,
            // 0 with weights 3, 1 the block is 3, then 6 and 0 from the first digit, then 4 and 5
            // from the second.
            b.codes.push_back(code + (w - v) * weights[p]);
        }
    }
    return b;
}

QByteArray BlockRecords(const SecondPrizeBlockCodes& block) {
    QByteArray out;
    out.reserve(qsizetype(block.codes.size()) * wsexport::kBetRecordBytes);
    for (model::StakeCode c : block.codes) wsexport::AppendBetRecord(out, c, block.layout);
    return out;
}

// Outcome values index the table, so 0 shows as 3 and 2 shows as 0. Open matches become # rather
// than the * of the records, because the text goes into file names, where Windows does not allow
// *.
QString SecondPrizeBetText(const uint8_t* bet) {
    static const char kText[4] = {'3', '1', '0', '#'};
    QString s;
    s.reserve(model::kMatches);
    for (int j = 0; j < model::kMatches; ++j) s += QLatin1Char(kText[bet[j] > 2 ? 3 : bet[j]]);
    return s;
}

SecondPrizeFileResult ExpandSecondPrizeFile(const QString& path, const QString& outputFolder, int32_t mode,
                                            const SecondPrizeHooks& hooks, SecondPrizeRun* run) {
    SecondPrizeFileResult res;
    if (!QFileInfo(text::normalizeSeparators(path)).isFile()) return res;
    QString inFolder, base, ext;
    util::ParseFileName(path, inFolder, base, ext);
    const BetTable table = ReadBetRecords(path, hooks.yield);
    if (table.count == 0) return res;
    res.bets = table.count;
    // The mode is a pair of bits: 1 merges, 2 writes a file per bet, 3 does both.
    const bool merge = (mode & 1) != 0, each = (mode & 2) != 0;
    const QString outFolder = WithSeparator(outputFolder);
    const QString betFolder = outFolder.isEmpty() ? inFolder : outFolder;
    const util::ListedInputs* listed = run ? &run->listed : nullptr;
    auto avoidListed = [&](const QString& name) {
        bool renamed = false;
        const QString free = util::ListedInputs::Avoid(listed, name, path, &renamed);
        if (renamed) ++res.listedRenamed;
        return free;
    };

    QString merged;
    if (merge) {
        merged = text::normalizeSeparators(mergedName(inFolder, base, ext, outFolder));
        // A name this run has already written takes a numbered one instead of replacing that
        // result. The listed inputs are checked afterwards, on whichever name came out.
        if (run && run->mergedWritten.contains(mergedKey(merged))) {
            merged = util::NextFreeFileName(merged, 10000, util::FreeName::CopyNumber);
            res.mergedRenamed = true;
        }
        merged = avoidListed(merged);
    }
    const int32_t n = table.count;
    const int32_t step = n >= 100 ? n / 100 : 1;
    if (hooks.start) hooks.start(n);
    try {
        std::unique_ptr<text::AtomicFileWriter> out;
        // If the numbered name exists as well, no writer is made and that file stays untouched.
        // The blocks are still counted into chunks, and the merged name ends up among the
        // failures.
        if (merge && !(res.mergedRenamed && QFileInfo::exists(merged)))
            out = std::make_unique<text::AtomicFileWriter>(merged);
        QByteArray chunk;
        int32_t inChunk = 0;
        auto flush = [&] {
            if (inChunk == 0) return;
            if (out) out->append(QByteArrayView(chunk));
            res.chunks.push_back(inChunk);
            chunk.truncate(0);  // the chunk keeps its room for the next one
            inChunk = 0;
        };
        if (merge) chunk.reserve(qsizetype(kSecondPrizeChunk) * wsexport::kBetRecordBytes);
        for (int32_t i = 0; i < n; ++i) {
            const SecondPrizeBlockCodes block = SecondPrizeBlock(table, i);
            if (each) {
                const QString file = avoidListed(
                    text::normalizeSeparators(betFolder + base + QLatin1Char('_') +
                                              SecondPrizeBetText(table.bet(i)) + QStringLiteral(".txt")));
                if (wsexport::WriteBetRecords(file, block.codes, block.layout).ok)
                    ++res.betFiles;
                else
                    res.failed << file;
            }
            if (merge) {
                const int32_t size = int32_t(block.codes.size());
                // Flushing before the block is added keeps a block whole within one chunk.
                if (inChunk + size > kSecondPrizeChunk) flush();
                for (model::StakeCode c : block.codes) wsexport::AppendBetRecord(chunk, c, block.layout);
                inChunk += size;
            }
            // About a hundred reports for a large table: 250 bets give a step of 2, fewer than 200
            // a step of 1.
            if ((i + 1) % step == 0 && hooks.progress) hooks.progress(i + 1);
            if (i % 729 == 728 && hooks.yield) hooks.yield();
        }
        if (merge) {
            flush();
            // Only a committed name is remembered, so a failed merge does not force a numbered
            // name on a later input.
            if (out && out->commit()) {
                res.merged = merged;
                if (run) run->mergedWritten.insert(mergedKey(merged));
            } else {
                res.failed << merged;
            }
        }
    } catch (const vb::Error&) {
        // The merged file is listed as failed only if it was neither committed nor listed already,
        // so it appears once. Bet files written before the exception stay counted.
        if (merge && res.merged.isEmpty() && !res.failed.contains(merged)) res.failed << merged;
    } catch (const std::exception&) {
        if (merge && res.merged.isEmpty() && !res.failed.contains(merged)) res.failed << merged;
    }
    // Both handlers fall through to here, so the start hook is followed by a stop even when an
    // exception cut the loop short.
    if (hooks.stop) hooks.stop();
    return res;
}

QString SecondPrizeDoneText(int32_t failedOutputs, int32_t renamedMerged) {
    QString t = QStringLiteral("批量二等单注输出完毕");
    // Each clause appears only for a count above zero.
    if (failedOutputs > 0) t += QStringLiteral("，%1 个输出文件写入失败").arg(failedOutputs);
    if (renamedMerged > 0)
        t += QStringLiteral("，%1 个合并文件与本次先写的文件同名，另存为编号文件名").arg(renamedMerged);
    return t + QStringLiteral("。");
}

}  // namespace convert
