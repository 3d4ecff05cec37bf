/*
 * Writes the media of the shown block to a zsm file, a zcp file or both, and reports the outcome.
 * SaveUnitCommand settles the cases with nothing to save, then calls SaveUnit, which picks the
 * file names and sends each write through writeOutput. That helper refuses the input file as a
 * target and sorts names into written and failed. Only a run without failures goes on to stepNext.
 */
#include "tools/supercompare/blockeditor/WenlornWriters.h"

#include <QDir>
#include <QFileInfo>

#include "groups/PlanTexts.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "util/FileNames.h"

namespace supercompare {

namespace WenlornWriters_detail {

// The rows of the block that exist, in order.
std::vector<const WenlornRow*> blockRows(const WenlornRows& rows, const util::cIndexCollection& items) {
    // The pointers lead into `rows` and hold only while that vector is unchanged. Indices outside
    // the rows are dropped without notice.
    std::vector<const WenlornRow*> out;
    out.reserve(size_t(items.Count()));
    for (const int32_t i : items)
        if (i >= 0 && i < int32_t(rows.size())) out.push_back(&rows[size_t(i)]);
    return out;
}

// Makes two spellings of one path compare equal: relative or absolute, with "." and ".." parts, in
// either case. It works on the text alone, so the file need not exist yet.
QString fileKey(const QString& path) {
    return QDir::cleanPath(QFileInfo(text::normalizeSeparators(path)).absoluteFilePath()).toCaseFolded();
}

// Steps the name when asked, makes its folder (one level) and writes; a name that would
// replace the open input file is refused.
bool writeOutput(const QString& name, const QString& inputFile,
                 const std::function<bool(const QString&, QString*)>& write, WenlornSaveResult& r) {
    const QString path = text::normalizeSeparators(name);
    QString error;
    bool ok = false;
    if (!inputFile.isEmpty() && fileKey(path) == fileKey(inputFile)) {
        error = QStringLiteral("不能覆盖正在处理的媒体文件");
    } else {
        QString folder, base, ext;
        util::ParseFileName(path, folder, base, ext);
        // The result of makeFolder is not looked at; only the result of `write` decides between
        // written and failed.
        if (!folder.isEmpty() && !QFileInfo(folder).isDir()) text::makeFolder(folder);
        ok = write(path, &error);
    }
    (ok ? r.written : r.failed) << path;
    if (!ok) r.failedTexts << text::fileAndReason(path, error);
    return ok;
}

}  // namespace WenlornWriters_detail

QString NextFreeNumberedName(const QString& path) { return util::NextFreeFileName(path, 10000); }

QString NextExistingNumberedFile(const QString& fileName, int32_t step) {
    if (fileName.isEmpty() || !text::fileExistsCi(fileName)) return fileName;
    // The series is the file name's: its folder stays as it is.
    const int sep = util::LastSeparator(fileName);
    // With no separator sep is -1, which leaves the folder empty and the name whole.
    const QString folder = fileName.left(sep + 1), name = fileName.mid(sep + 1);
    QString candidate = name;
    for (int i = 0; i < 10000; ++i) {
        // Each bump starts from the last candidate, so numbers without a file are passed over. The
        // search gives back the original name when a bump returns to it or the tries run out, so
        // the caller cannot tell "no other file" from an error.
        candidate = util::BumpFileNumber(candidate, step);
        if (candidate == name) return fileName;
        if (text::fileExistsCi(folder + candidate)) return folder + candidate;
    }
    return fileName;
}

bool WriteUnitZsm(const WenlornRows& rows, const util::cIndexCollection& items, const QString& path,
                  const QString& ranges, const QString& firstLine, const QString& secondLine,
                  QString* error) {
    const std::vector<const WenlornRow*> block = WenlornWriters_detail::blockRows(rows, items);
    // No existing row counts as success, and no file is made or replaced.
    if (block.empty()) return true;
    QStringList lines;
    lines.reserve(qsizetype(block.size()));
    for (const WenlornRow* r : block) lines << groups::SuperMediaLine(r->Author, r->Text, ranges);
    return text::writeTextAtomic(path, groups::SuperMediaFileText(firstLine, secondLine, lines), error);
}

bool WriteUnitZcp(const WenlornRows& rows, const util::cIndexCollection& items, const QString& matchRange,
                  const QString& levelTolerance, const QString& superTolerance, const QString& path,
                  const std::function<void()>& yield, QString* error) {
    const std::vector<const WenlornRow*> block = WenlornWriters_detail::blockRows(rows, items);
    if (block.empty()) return true;
    // The keys are made before the first pair, so nothing done during a turn of the message
    // loop reaches the file.
    QStringList keys;
    keys.reserve(qsizetype(block.size()));
    for (const WenlornRow* r : block) keys << r->Author + u'|' + r->Text;
    const groups::ZcpHead head{levelTolerance, superTolerance, groups::kZcpCredit};
    return groups::WritePlanFile(
        path,
        [&](const groups::ZcpPlanBuilder::ByteSink& sink) {
            groups::ZcpPlanBuilder b(sink, head, yield);
            // finish() runs only if the pairs succeeded, and the lambda's result tells
            // WritePlanFile whether the content is complete.
            return b.pairs(keys, groups::ZcpPairing::All, matchRange) && b.finish();
        },
        error);
}

WenlornSaveResult SaveUnit(const WenlornSaveInputs& in, const WenlornRows& rows,
                           const util::cIndexCollection& items, const std::function<void()>& yield) {
    using WenlornWriters_detail::writeOutput;
    WenlornSaveResult r;
    r.zsmFile = in.zsmFile;
    r.zcpFile = in.zcpFile;
    if (items.Count() == 0) return r;
    r.acted = true;
    // A ticked output with an empty name or range is skipped and appears in neither written nor
    // failed. The two outputs are independent: a failed zsm write does not hold back the zcp file.
    if (in.zsm && !in.zsmFile.isEmpty() && !in.zsmRanges.isEmpty()) {
        // The stepped name is stored in the result before the write, so the caller gets it back
        // even if the write fails. writeOutput then checks this final name against the input file.
        if (in.increaseZsm) r.zsmFile = NextFreeNumberedName(r.zsmFile);
        writeOutput(
            r.zsmFile, in.inputFile,
            [&](const QString& p, QString* e) {
                return WriteUnitZsm(rows, items, p, in.zsmRanges, in.zsmFirst, in.zsmSecond, e);
            },
            r);
    }
    // The range is trimmed before the test, so one of blanks alone counts as empty and no zcp file
    // is written.
    const QString range = (in.secondRange ? in.zcpRange1 : in.zcpRange0).trimmed();
    if (in.zcp && !in.zcpFile.isEmpty() && !range.isEmpty()) {
        if (in.increaseZcp) r.zcpFile = NextFreeNumberedName(r.zcpFile);
        writeOutput(
            r.zcpFile, in.inputFile,
            [&](const QString& p, QString* e) {
                return WriteUnitZcp(rows, items, range, in.zcpBasic, in.zcpSuper, p, yield, e);
            },
            r);
    }
    return r;
}

WenlornSaveResult SaveUnitCommand(const WenlornSaveInputs& in, const WenlornRows& rows,
                                  const util::cIndexCollection& items, const std::function<void()>& stepNext,
                                  const std::function<void()>& yield) {
    if (items.Count() == 0) {
        WenlornSaveResult r;
        r.zsmFile = in.zsmFile;
        r.zcpFile = in.zcpFile;
        return r;
    }
    // Having media but no ticked output counts as acted and carries a message, unlike the empty
    // block above, which returns with acted false and no status.
    if (!in.zsm && !in.zcp) {
        WenlornSaveResult r;
        r.acted = true;
        r.zsmFile = in.zsmFile;
        r.zcpFile = in.zcpFile;
        r.status = QStringLiteral("未勾选任何输出项目，无法保存。");
        return r;
    }
    WenlornSaveResult r = SaveUnit(in, rows, items, yield);
    if (!r.failed.isEmpty()) {
        r.status =
            QStringLiteral("过滤条件文本保存失败，无法写入：") + r.failedTexts.join(QStringLiteral("，"));
        return r;
    }
    // Runs last because rows and items are references: a step that changes them can no longer
    // affect what was written. After any failure it is not reached, so the window stays at the
    // block that was not saved.
    if (stepNext) stepNext();
    r.stepped = true;
    r.status = QStringLiteral("过滤条件文本保存完毕。");
    return r;
}

}  // namespace supercompare
