/*
 * Filters a list of single-bet files one after another by a match pattern and a hit range, writing
 * the bets that pass to new files. RunCorvelFilter has GetFilterCondition turn the texts into
 * masks and limits once, then calls FilterStakeFile for each file. That method streams the input
 * through the hit filter into a temporary file, which gets its final name only after the input was
 * read whole and unchanged. An error raised for one file ends the run.
 */
#include "tools/select/CorvelFilterEngine.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <memory>

#include "filter/StakeHitFilter.h"
#include "model/StakeLines.h"
#include "platform/regexp/VbRegExp.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "tools/batchfilter/SingleBetFilterEngine.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/ListedInputs.h"
#include "util/TextHelpers.h"

namespace selecttool {

namespace CorvelFilterEngine_detail {

const QString kCorvelFilterSource = QStringLiteral("QuarnelbyCenter.frmCorvelFilter");

[[noreturn]] void fail(const QString& text) { throw vb::Error{5, kCorvelFilterSource, text}; }

QString trimBlanks(const QString& s) { return util::TrimBlanks(s); }

}  // namespace CorvelFilterEngine_detail

using namespace CorvelFilterEngine_detail;

bool GetFilterCondition(const QString& combo, const QString& range, bool remove, CorvelCondition& out) {
    // The range's "-" reads as ","; the pattern keeps its own "-" separators.
    const QString line =
        trimBlanks(combo) + QLatin1Char(',') + trimBlanks(range).replace(QLatin1Char('-'), QLatin1Char(','));
    regexp::VbRegExp& re = regexp::SharedRegExp();
    // The expression has no end anchor, so whatever follows the second number is ignored.
    re.setPattern(QStringLiteral("^([310\\*\\?]{1,3}(?:-[310\\*\\?]{1,3}){13}),(\\d{1,2}),(\\d{1,2})"));
    re.setMultiLine(false);
    const regexp::VbMatches m = re.Execute(line);
    if (m.isEmpty()) return false;
    CorvelCondition c;
    c.min = m[0].SubMatches[1].toInt();
    c.max = m[0].SubMatches[2].toInt();
    if (c.min < 0) c.min = 0;
    if (c.max > 14) c.max = 14;
    // Each group admits the results whose digits occur in it; "*" and "?" admit none.
    const QStringList groups = m[0].SubMatches[0].split(QLatin1Char('-'));
    if (groups.size() != model::kMatches) return false;
    for (int k = 0; k < model::kMatches; ++k) {
        uint8_t mask = 0;
        // The digits of a group are combined: "31" gives 1 | 2 = 3 and "310" gives 7, while a
        // repeated digit changes nothing.
        for (QChar ch : groups[k]) {
            if (ch == QLatin1Char('3')) mask |= 1;
            if (ch == QLatin1Char('1')) mask |= 2;
            if (ch == QLatin1Char('0')) mask |= 4;
        }
        c.pattern[size_t(k)] = mask;
    }
    c.type = remove ? 1 : 0;
    // Assigned only here, so a refused text leaves the caller's condition as it was.
    out = c;
    return true;
}

// Returns a default result, with no file committed, when the path is no file, holds no bet or the
// run is stopped; read and write failures raise.
CorvelFileResult FilterStakeFile(const QString& path, const CorvelCondition& cond, const QString& outFolder,
                                 const std::function<void()>& yield, const std::function<bool()>& stopped,
                                 util::ListedInputs* listed) {
    CorvelFileResult r;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) return r;
    QFile in(path);
    if (!text::openForReading(in, QIODevice::Unbuffered)) fail(QStringLiteral("无法读取单注集文件：") + path);
    struct stat before {};
    // The status is taken from the open handle, so it describes the file being read even if the
    // path comes to name another one.
    if (::fstat(in.handle(), &before) != 0) fail(QStringLiteral("无法读取单注集文件：") + path);

    QString folder, base, ext;
    util::ParseFileName(path, folder, base, ext);
    const QString dir = outFolder.isEmpty() ? folder : outFolder;
    // One pass: the survivors go to a temporary file as they are found, and the result takes
    // its name, which holds their number, when the file has been read. Reads and the block
    // of survivors handed to the writer are small enough to stay in the processor's cache.
    const QString provisional = dir + base + QStringLiteral(".txt");
    text::AtomicFileWriter out(text::AtomicFileWriter::NameAtCommit{}, provisional, qsizetype(1) << 16);
    const filter::StakeHitFilter test(cond.pattern, cond.min, cond.max, cond.type == 1);
    constexpr qsizetype kReadBlock = qsizetype(1) << 18, kOutBlock = qsizetype(1) << 18;
    // The block is flushed only once it has reached kOutBlock, so a survivor may start at
    // kOutBlock - 1. With the 16 spare bytes it then has 17 bytes of room, and what take writes
    // for one line must fit in them.
    const std::unique_ptr<char[]> block(new char[size_t(kOutBlock) + 16]);
    char* end = block.get();
    int32_t read = 0, kept = 0;
    bool stop = false;
    const auto visit = [&](const char* line, qsizetype len) {
        if (!test.take(line, len, end, kept)) return true;  // no bet: takes no number
        if (end - block.get() >= kOutBlock) {
            out.append(QByteArrayView(block.get(), end - block.get()));
            end = block.get();
            if (!out.ok()) return false;
        }
        // True for bets 1, 1025, 2049 and so on, so even a short file yields and asks for a stop
        // once.
        if (++read % 1024 == 1) {
            if (yield) yield();
            if (stopped && stopped()) {
                stop = true;
                return false;
            }
        }
        return true;
    };
    const model::StakeLineWalk walk = model::ForEachStakeLine(in, visit, kReadBlock);
    if (stop) return CorvelFileResult{};  // the writer drops its temporary
    if (walk.failed) fail(QStringLiteral("无法读取单注集文件：") + path);
    if (read <= 0) return r;
    // Tested before the comparison below: a failed append ends the walk early, and the partly read
    // input would otherwise be reported as a read failure.
    if (!out.ok())
        fail(text::failedWriteText(QStringLiteral("无法写入文件"), provisional, out.errorString()));
    // A file that changed while it was read (grown, cut or rewritten) gave no result that
    // stands for it.
    struct stat after {};
    if (::fstat(in.handle(), &after) != 0 || after.st_size != before.st_size || in.pos() != before.st_size ||
        after.st_mtim.tv_sec != before.st_mtim.tv_sec || after.st_mtim.tv_nsec != before.st_mtim.tv_nsec)
        fail(QStringLiteral("无法读取单注集文件：") + path);
    // The last survivors, fewer than kOutBlock bytes, are still in the block and must go out
    // before the commit.
    out.append(QByteArrayView(block.get(), end - block.get()));
    // For base "a" with 500 bets read and 120 kept the proposed name is "a(500→120).txt". The
    // commit uses what OutputName returns, so outPath is the name to rely on.
    r.outPath = util::ListedInputs::OutputName(
        listed, dir + base + QStringLiteral("(%1\u2192%2).txt").arg(read).arg(kept));
    if (!out.commitAs(r.outPath))
        fail(text::failedWriteText(QStringLiteral("无法写入文件"), r.outPath, out.errorString()));
    // Set only after the commit, so a read count above 0 means that a result was written.
    r.read = read;
    r.kept = kept;
    return r;
}

QString CorvelOutputFolder(const QString& text) { return util::PrepareOutputFolder(text, false); }

QString RunCorvelFilter(const QStringList& files, const QString& combo, const QString& range, bool remove,
                        const QString& outputText, const CorvelRunHooks& hooks) {
    const QString outFolder = CorvelOutputFolder(outputText);
    CorvelCondition cond;
    if (!GetFilterCondition(combo, range, remove, cond))
        return QStringLiteral("过滤条件设置错误，无法过滤。");
    if (files.isEmpty()) return QStringLiteral("单注集合列表为空，无法过滤。");
    const int32_t n = int32_t(files.size());
    if (hooks.start) hooks.start(n);
    util::ListedInputs listed(files);
    for (int32_t i = 1; i <= n; ++i) {
        if (hooks.progress) hooks.progress(i);
        FilterStakeFile(files[i - 1], cond, outFolder, hooks.yield, hooks.stopped, &listed);
        if (hooks.yield) hooks.yield();
        // FilterStakeFile does not report a stop in its result, so the loop has to ask again
        // before the next file.
        if (hooks.stopped && hooks.stopped()) break;
    }
    return listed.doneText(QStringLiteral("单注集批量过滤完毕。"));
}

}  // namespace selecttool
