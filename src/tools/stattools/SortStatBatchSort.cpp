/*
 * Ranks the media of each input file by the checked keys and writes the chosen slices as GBK
 * lines. CheckSortStatSort turns the window's texts into a job, and RunSortStatSort gives every
 * file a folder and hands it to SortMediaFile. That function switches the current issue, asks
 * SortSelectMedia for positions and joins the matching lines. The ranking reads the model's
 * current record, a shared state, so the issue has to be switched before a slice is taken. One
 * ListedInputs object serves the sorting and the merge, which keeps name choice and the renamed
 * count consistent over the run.
 */
#include "tools/stattools/SortStatBatchSort.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <array>

#include "model/IssueTable.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "tools/kit/IssueScope.h"
#include "tools/kit/RunEndText.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/RangeTexts.h"
#include "util/TextHelpers.h"
#include "util/cArraySort.h"

namespace stattools {

namespace SortStatBatchSort_detail {

// What each mask adds to the key at each match under the current issue's record: kinds 0..2
// count the masks admitting "3", "1", "0"; kinds 3..5 those admitting the match's first,
// second or last odds choice; kind 6 adds 1 for the mask admitting all three results, else the
// probabilities of the results it admits. Error 9 when the record lacks the table the kind
// reads.
using SortKeyWeights = std::array<std::array<float, 8>, model::kMatches>;
SortKeyWeights sortKeyWeights(int32_t kind, const model::IssueRecord& rec) {
    SortKeyWeights w{};
    for (int m = 0; m < model::kMatches; ++m) {
        for (int mask = 0; mask < 8; ++mask) {
            float v = 0;
            if (kind <= 2) {
                // Bit 0 stands for "3", bit 1 for "1" and bit 2 for "0", so mask 5 weighs 1 for
                // kinds 0 and 2 and 0 for kind 1.
                v = float((mask >> kind) & 1);
            } else if (kind <= 5) {
                v = float((mask >> rec.OddsChoices.at(kind - 3, m)) & 1);
            } else if (mask == 7) {
                // A full mask counts as a certain hit and takes exactly 1 instead of a rounded
                // sum. The other masks still read the probabilities, so a record without them
                // fails even if the media hold full masks only.
                v = 1.0f;
            } else {
                if (mask & 1) v += rec.Probs.at(0, m);
                if (mask & 2) v += rec.Probs.at(1, m);
                if (mask & 4) v += rec.Probs.at(2, m);
            }
            w[size_t(m)][size_t(mask)] = v;
        }
    }
    return w;
}

// With no current issue an empty record takes its place: kinds 0..2 never read it and still work,
// while the others end in error 9 instead of following a null pointer.
const model::IssueRecord& currentRecord() {
    static const model::IssueRecord none;
    const model::IssueRecord* rec = model::CurrentRecord();
    return rec ? *rec : none;
}

// Returns true or throws, so callers may ignore the result. The throw ends the run of the one
// input file and puts it among the failed ones.
bool writeOutput(const QString& path, const QByteArray& bytes) {
    QString error;
    if (text::writeBytesAtomic(text::normalizeSeparators(path), bytes, &error)) return true;
    throw vb::Error(75, QStringLiteral("QuarnelbyCenter.frmSortStat"),
                    text::failedWriteText(QStringLiteral("无法写入文件"), path, error));
}

// Reads renamed and firstFailure as well as the two failure lists, so the result has to be
// complete before this call.
QString runStatus(const SortStatSortResult& r) {
    QString s = kit::RunEndText(QStringLiteral("批量媒体排序并输出完毕"), int32_t(r.failedFiles.size()),
                                QStringLiteral("个文件处理失败"));
    if (!r.failedMerges.isEmpty()) s += QStringLiteral("，%1 个合并文件写入失败").arg(r.failedMerges.size());
    return util::ListedInputs::WithRenamedNote(s + QStringLiteral("。"), r.renamed) + r.firstFailure;
}

}  // namespace SortStatBatchSort_detail

using namespace SortStatBatchSort_detail;

// The caption is also a folder name and a file name part in the by-key run, so a changed word
// changes the output paths. An unknown kind leaves the direction word alone.
QString SortKeyCaption(int32_t kind, int32_t direction) {
    static const char16_t* const words[] = {u"胜局", u"平局", u"负局", u"首赔", u"次赔", u"末赔", u"期望"};
    const QString word = kind >= 0 && kind < 7 ? QString::fromUtf16(words[kind]) : QString();
    return word + (direction == 1 ? QStringLiteral("降序") : QStringLiteral("升序"));
}

std::vector<int32_t> SortSelectMedia(const std::vector<formats::MediaListRecord>& entries, int32_t kind,
                                     int32_t direction, int32_t from, int32_t take) {
    const int32_t count = int32_t(entries.size());
    // These cases leave before the weights are built, so an empty slice raises no error 9 even for
    // a key whose odds table is absent.
    if (take <= 0 || count == 0 || from > count || from < 1) return {};
    const SortKeyWeights w = sortKeyWeights(kind, currentRecord());
    cArraySort sorter;
    sorter.setAllocationSize(count);
    for (const formats::MediaListRecord& e : entries) {
        float v = 0;
        // The key is the sum over the matches of the weight of the mask held there; & 7 keeps the
        // index inside the eight weights.
        for (int m = 0; m < model::kMatches; ++m) v += w[size_t(m)][e.Items[size_t(m)] & 7];
        // The ranking is ascending, so descending order comes from negated keys: 9, 12 and 10
        // become -9, -12 and -10, and the entry with 12 gets rank 1.
        sorter.Add(direction == 1 ? -v : v);
    }
    // The slice is cut at the end of the ranking: with 10 entries, from 8 and take 5, n is min(5,
    // 3) = 3, the ranks 8 to 10.
    const int32_t n = std::min(take, count - from + 1);
    std::vector<int32_t> out;
    out.reserve(size_t(n));
    // Ranks and the sorter's item numbers both start at 1; the subtraction turns an item number
    // into an index into entries.
    for (int32_t i = 0; i < n; ++i) out.push_back(sorter.ItemIdx(from + i) - 1);
    return out;
}

QString MediaEntriesText(const std::vector<formats::MediaListRecord>& entries,
                         const std::vector<int32_t>& positions) {
    QString out;
    qsizetype size = 0;
    for (const int32_t p : positions) size += entries[size_t(p)].Source.size() + 2;
    out.reserve(size);
    for (const int32_t p : positions) {
        out += entries[size_t(p)].Source;
        out += QStringLiteral("\r\n");
    }
    return out;
}

int32_t SortTakeCount(float size, bool share, int32_t count, int32_t from) {
    // The product has to be formed in double. The single nearest to 0.1 lies slightly above it, so
    // times 25 it stays just above 2.5 and rounds to 3; a product rounded to single would be 2.5
    // and round to 2.
    const double raw = share ? double(size) * double(count) : double(size);
    int32_t take = vb::CLng(raw);
    const int32_t available = count - from + 1;
    // Only the upper end is held. A start behind the last entry makes available zero or negative,
    // which SortSelectMedia answers with an empty slice.
    if (take > available) take = available;
    return take;
}

QString CheckSortStatSort(const SortStatSortInput& in, SortStatSortJob& job) {
    // 1. The output folder, its missing levels made first.
    const QString out = util::PrepareOutputFolder(in.outputText);
    if (out.isEmpty())
        return QStringLiteral("媒体输出目录设置错误。") + util::FolderFailureText(in.outputText);
    // 2. The issues. A range whose bound does not fit a Long is no usable range.
    if (in.issuesError || in.issues.empty()) return util::NoIssueSetText();
    // 3. The keys.
    if ((in.keyMask & 0x3FFFu) == 0) return QStringLiteral("尚未勾选排序项目。");
    // 4. The slice.
    const QString fromText = util::TrimBlanks(in.fromText);
    QString sizeText = util::TrimBlanks(in.sizeText);
    const bool share = sizeText.contains(u'%') || sizeText.contains(u'％');
    // The percent signs, half or full width, are dropped only for the numeric test below;
    // ParseSelectSize gets the text as typed, sign included.
    sizeText.remove(u'%').remove(u'％');
    const std::optional<double> from = vb::parseNumber(fromText);
    std::optional<float> size;
    int32_t first = 1;
    bool fits = true;  // a start beyond a Long or a size beyond a Single is no usable slice
    try {
        size = util::ParseSelectSize(in.sizeText);
        if (from) first = vb::CLng(*from);
    } catch (const vb::Error&) {
        fits = false;
    }
    if (!fits || !from || !vb::IsNumeric(sizeText) || !size) return QStringLiteral("媒体选取区间设置错误。");
    // 5. The files.
    if (in.files.isEmpty()) return QStringLiteral("尚未添加排序媒体文件。");

    // The job is written only after the last check, so a failed check leaves the caller's job as
    // it was.
    job.outFolder = out;
    job.issues = in.issues;
    job.keyMask = in.keyMask & 0x3FFFu;
    job.from = first;
    job.size = *size;
    job.share = share;
    job.unique = in.unique;
    job.merge = in.merge;
    job.byKey = in.byKey;
    job.listed = in.listed;
    return {};
}

void SortMediaFile(const QString& path, const SortStatSortJob& job, const QString& folderName,
                   std::vector<std::pair<int32_t, QString>>* written, const std::function<void()>& yield,
                   util::ListedInputs* listed) {
    const std::vector<formats::MediaListRecord> entries = formats::LoadMediaFileToList(path, job.unique);
    // A file without entries ends here without output and without an error, so it counts as done
    // and gives the merge no source.
    if (entries.empty() || job.issues.empty()) return;
    const int32_t take = SortTakeCount(job.size, job.share, int32_t(entries.size()), job.from);
    QString folder, name, ext;
    util::ParseFileName(path, folder, name, ext);
    const QString base = job.outFolder + folderName + QLatin1Char('/');
    // Each line as written, encoded once; the slices of the counts of 3, 1 and 0 do not depend
    // on the issue and are ranked once.
    std::vector<QByteArray> lines;
    lines.reserve(entries.size());
    for (const formats::MediaListRecord& e : entries) lines.push_back(text::toGbk(e.Source) + "\r\n");
    // One slot per key box, but only boxes 0..2 and 7..9 are ever filled, the kinds that depend on
    // the masks alone.
    std::array<std::optional<std::vector<int32_t>>, 14> issueFree;
    const auto slice = [&](int j) -> std::vector<int32_t> {
        // Box 10, for example, is kind 3 and direction 1. Kinds above 2 read the current record,
        // so a kept slice would be wrong under the next issue.
        if (j % 7 > 2) return SortSelectMedia(entries, j % 7, j / 7, job.from, take);
        if (!issueFree[size_t(j)])
            issueFree[size_t(j)] = SortSelectMedia(entries, j % 7, j / 7, job.from, take);
        return *issueFree[size_t(j)];
    };
    // The lines of the slices one after another, the buffer sized once.
    const auto joined = [&lines](const std::vector<std::vector<int32_t>>& slices) {
        qsizetype size = 0;
        for (const auto& positions : slices)
            for (const int32_t p : positions) size += lines[size_t(p)].size();
        QByteArray out;
        out.reserve(size);
        for (const auto& positions : slices)
            for (const int32_t p : positions) out += lines[size_t(p)];
        return out;
    };
    // Has to live across the whole loop: the slices taken inside depend on the issue it has made
    // current.
    kit::IssueScope scope;
    for (const int32_t issue : job.issues) {
        // An issue that cannot be switched to is passed over, with no output and no entry in
        // written.
        if (!scope.Switch(issue)) continue;
        const QString number = QString::number(issue);
        if (!job.byKey) {
            util::CreateFolderTree(base);
            // The slices are gathered before anything is written, so a key that raises leaves no
            // partial file for this issue.
            std::vector<std::vector<int32_t>> slices;
            for (int j = 0; j < 14; ++j) {
                if (!(job.keyMask & (1u << j))) continue;
                slices.push_back(slice(j));
                if (yield) yield();
            }
            const QString target =
                util::ListedInputs::OutputName(listed, base + number + QLatin1Char('_') + name + ext);
            writeOutput(target, joined(slices));
            // Recorded after the write, which throws on failure, and with the name finally taken,
            // so the merge reads and removes only files that exist under that name.
            if (written) written->emplace_back(issue, target);
        } else {
            for (int j = 0; j < 14; ++j) {
                if (!(job.keyMask & (1u << j))) continue;
                const QString caption = SortKeyCaption(j % 7, j / 7);
                const QString keyFolder = base + caption + QLatin1Char('/');
                util::CreateFolderTree(keyFolder);
                // Written key by key, so the files of earlier keys stay when a later key fails.
                writeOutput(
                    util::ListedInputs::OutputName(listed, keyFolder + number + QLatin1Char('_') + name +
                                                               QLatin1Char('_') + caption + ext),
                    joined({slice(j)}));
                if (yield) yield();
            }
        }
        if (yield) yield();
    }
}

SortStatSortResult RunSortStatSort(const QStringList& files, const SortStatSortJob& job,
                                   const SortStatSortHooks& hooks) {
    SortStatSortResult r;
    const auto yield = [&hooks] {
        if (hooks.yield) hooks.yield();
    };
    if (hooks.startProgress) hooks.startProgress(int32_t(files.size()), QStringLiteral("批量排序并输出"));

    // Each entry's output folder: its base name, "(2)", "(3)" ... after a repeat.
    QStringList folders, names, exts;
    QSet<QString> used;
    for (const QString& f : files) {
        QString folder, name, ext;
        util::ParseFileName(f, folder, name, ext);
        QString candidate = name;
        // The lower-case set keeps names apart where the file system ignores case: A, a and A in
        // turn get the folders A, a(2) and A(3). Generated names enter the set too, so a file
        // really called A(2) cannot share one.
        for (int k = 2; used.contains(candidate.toLower()); ++k)
            candidate = name + QStringLiteral("(%1)").arg(k);
        used.insert(candidate.toLower());
        folders << candidate;
        names << name;
        exts << ext;
    }

    // The inputs are included, so no output can take the place of a file that is still waiting to
    // be read.
    util::ListedInputs listed(files + job.listed);
    const text::FirstWriteFailure firstFailure;
    std::vector<std::vector<std::pair<int32_t, QString>>> written(size_t(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i) {
        // An exception ends this file only and the loop goes on. Outputs recorded before it stay
        // in written and still take part in the merge.
        try {
            SortMediaFile(files[i], job, folders[i], job.byKey ? nullptr : &written[size_t(i)], yield,
                          &listed);
        } catch (const vb::Error&) {
            r.failedFiles << files[i];
        } catch (const std::exception&) {
            r.failedFiles << files[i];
        }
        ++r.filesDone;
        if (hooks.progress) hooks.progress(r.filesDone);
        yield();
        // A file is always finished before the stop takes effect. A stop seen after the last file
        // also counts, and the merge is then skipped.
        if (hooks.stop && *hooks.stop) {
            r.stopped = true;
            break;
        }
    }

    if (!job.byKey && job.merge && !r.stopped && !files.isEmpty()) {
        if (hooks.startProgress) hooks.startProgress(int32_t(job.issues.size()), QStringLiteral("合并文件"));
        QString dir, base, firstExt;
        // The merged files take their extension from the first input: with a.txt before b.dat,
        // issue 7 goes to 7.txt.
        util::ParseFileName(files.front(), dir, base, firstExt);
        QStringList removable;
        int32_t done = 0;
        for (const int32_t issue : job.issues) {
            QStringList sources;
            // Going through the files in list order fixes the order of the parts inside the merged
            // file.
            for (const auto& perFile : written)
                for (const auto& [i, p] : perFile)
                    if (i == issue) sources << p;
            const QString target = listed.outputName(job.outFolder + QString::number(issue) + firstExt);
            // An issue without any source still gets its merged file, an empty one. Failures here
            // are collected instead of thrown, so the other issues are still merged.
            const bool ok = sources.isEmpty() ? text::writeBytesAtomic(text::normalizeSeparators(target), {})
                                              : util::ConcatTextFiles(sources, target);
            if (ok)
                removable << sources;
            else
                r.failedMerges << target;
            ++done;
            if (hooks.progress) hooks.progress(done);
            yield();
        }
        // Removal waits until every issue has been merged, and sources of a failed merge are not
        // in this list, so their lines are not lost.
        for (const QString& p : removable) QFile::remove(text::normalizeSeparators(p));
        for (const QString& f : folders) QDir().rmdir(text::normalizeSeparators(job.outFolder + f));
    }
    r.renamed = listed.renamed();
    r.firstFailure = firstFailure.text();
    r.status = runStatus(r);
    return r;
}

}  // namespace stattools
