/*
 * Writes the rows of a match result out as row texts, condition tables, super-media files and
 * .data files. A caller builds a list of range sets with ProRangeSets or AveRangeSets, which judge
 * by the first row, and passes it to a condition writer, which loops over the sets and, inside
 * each, over the rows. The writers run their work inside guarded, so a failure deep in a loop is
 * thrown and comes back as an ExportResult. Row order matters: a row's position, not its Index,
 * names its library file and its line in the description tables.
 */
#include "tools/oddsmatch/MatchExports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <exception>

#include "groups/PlanTexts.h"
#include "model/GlobalTables.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "tools/oddsmatch/AveMatchEngine.h"
#include "tools/oddsmatch/MatchRanges.h"
#include "tools/oddsmatch/MatchRowText.h"
#include "tools/oddsmatch/cMediaFilter.h"
#include "uikit/MainServices.h"
#include "util/FileNames.h"
#include "util/RangeTexts.h"

namespace oddsmatch {

using stats::MatchRecord;

namespace MatchExports_detail {

const QString kCrLf = QStringLiteral("\r\n");

// The progress bar of one writer; stopped on every way out.
class Progress {
public:
    // Null services turn all three methods into no-ops, so the writers need no check of their own.
    Progress(MainServices* s, int32_t length, const QString& caption) : s_(s) {
        if (s_) s_->StartProgress(length, true, caption);
    }
    // Stack unwinding runs this before guarded builds its result, so the bar is already stopped
    // when the caller sees the error.
    ~Progress() {
        if (s_) s_->StopProgress();
    }
    void set(int32_t v) {
        if (s_) s_->SetProgress(v);
    }

private:
    MainServices* s_;
};

// A failure that ends a writer.
struct Stop {
    QString why;
};

// Stop is not derived from std::exception, so this may be called only from code running inside
// guarded, which has a handler for it.
[[noreturn]] void writeFailed(const QString& path, const QString& reason) {
    throw Stop{text::failedWriteText(QStringLiteral("文件写入失败"), path, reason)};
}

// Runs a writer's body under its one guard.
ExportResult guarded(const std::function<int32_t()>& body) {
    // A failing body returns no value, so count stays 0 then, even when some files were already
    // finished.
    ExportResult r;
    try {
        r.count = body();
    } catch (const Stop& s) {
        r.ok = false;
        r.error = s.why;
    } catch (const vb::Error& e) {
        // Handled ahead of the general case because the error number can still supply a text when
        // the description is empty.
        r.ok = false;
        r.error = e.description.isEmpty() ? vb::standardDescription(e.number) : e.description;
    } catch (const std::exception& e) {
        r.ok = false;
        r.error = QString::fromUtf8(e.what());
    }
    // Keeps the rule that ok false comes with a readable reason.
    if (!r.ok && r.error.isEmpty()) r.error = QStringLiteral("未知错误。");
    return r;
}

// Texts appended to files, gathered per file in the order the files first came.
class Appends {
public:
    // index_ maps a path to its position in the parallel lists paths_ and texts_. Paths are
    // compared exactly, so two spellings of one file would be gathered apart.
    void add(const QString& path, const QString& line) {
        auto it = index_.find(path);
        if (it == index_.end()) {
            // The size before the append is the position the new path is about to take; both lists
            // must then grow together to stay in step.
            it = index_.insert(path, int(paths_.size()));
            paths_ << path;
            texts_ << QString();
        }
        texts_[*it] += line;
        texts_[*it] += kCrLf;
    }
    // Stops at the first file that fails; the files before it already have their lines. Nothing is
    // cleared, so a second call would append the same texts again.
    void write() const {
        for (int i = 0; i < paths_.size(); ++i) {
            QString why;
            if (!text::appendText(paths_[i], texts_[i], &why)) writeFailed(paths_[i], why);
        }
    }

private:
    QHash<QString, int> index_;
    QStringList paths_, texts_;
};

void writeWhole(const QString& path, const QString& text) {
    QString why;
    if (!text::writeTextAtomic(path, text, &why)) writeFailed(path, why);
}

// An empty folder stays empty: adding a slash would turn a relative name into one at the root.
QString withSlash(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\')) return folder;
    return folder + u'/';
}

// The sets whose bounds are whole numbers in the record. AveDiff is left out because its bounds
// are floats, which only WriteAveDataFiles formats.
bool isPairSet(const MatchRangeSet& s) { return s.Kind == RangeSetKind::Raw || s.Kind == RangeSetKind::Diff; }

// Whatever is not Raw is read as Diff, so callers test isPairSet first.
void pairOf(const MatchRecord& r, const MatchRangeSet& s, int32_t& lo, int32_t& hi) {
    lo = s.Kind == RangeSetKind::Raw ? r.RawMin : r.DiffMin;
    hi = s.Kind == RangeSetKind::Raw ? r.RawMax : r.DiffMax;
}

QString pairText(int32_t lo, int32_t hi, const QString& joint) {
    return QString::number(lo) + joint + QString::number(hi);
}

// Used to size the progress bars; the sets that are not groups are covered by a fixed number of
// extra steps.
int32_t groupCount(const std::vector<MatchRangeSet>& sets) {
    int32_t g = 0;
    for (const MatchRangeSet& s : sets)
        if (s.Kind == RangeSetKind::Group) ++g;
    return g;
}

// The library file of the row at 1-based position p; empty when it does not exist.
QString libraryFile(const QString& library, int32_t p) {
    // Row 12 gives "12.zsm". The exact name is tried first, and text::resolveCi is asked only when
    // that is no file.
    const QString name = QString::number(p) + QStringLiteral(".zsm");
    const QString exact = withSlash(library) + name;
    if (QFileInfo(exact).isFile()) return exact;
    const QString found = text::resolveCi(withSlash(library), name);
    return QFileInfo(found).isFile() ? found : QString();
}

}  // namespace MatchExports_detail

// The order of the pushes is the order in which the writers produce their files. Only the first
// row decides, so a later row may lack a condition that a set names.
std::vector<MatchRangeSet> ProRangeSets(const std::vector<MatchRecord>& rows, RangeSetKind last) {
    std::vector<MatchRangeSet> sets;
    if (rows.empty()) return sets;
    const MatchRecord& f = rows.front();
    for (int32_t g = 0; g < f.StakeGroupTexts.size(); ++g)
        sets.push_back({RangeSetKind::Group, g, GroupLetter(g)});
    // The sum is formed in 64 bits so that two large bounds cannot overflow. A range of 0 to 0
    // counts as absent, while 0 to 9 is kept.
    if (int64_t(f.RawMin) + f.RawMax != 0) sets.push_back({RangeSetKind::Raw, -1, QStringLiteral("原始")});
    if (int64_t(f.DiffMin) + f.DiffMax != 0) sets.push_back({RangeSetKind::Diff, -1, QStringLiteral("差值")});
    if (last == RangeSetKind::Super && !f.SuperCond.isEmpty())
        sets.push_back({RangeSetKind::Super, -1, QStringLiteral("超媒")});
    if (last == RangeSetKind::Average) sets.push_back({RangeSetKind::Average, -1, QStringLiteral("平均")});
    return sets;
}

// GroupMin and GroupMax decide about the Raw set, AllMin and AllMax about the Diff set. The
// writers read MatchRecord fields instead, so the records handed to them must carry the matching
// values.
std::vector<MatchRangeSet> AveRangeSets(const std::vector<stats::AveMatchRow>& rows, bool averageRecords) {
    std::vector<MatchRangeSet> sets;
    if (rows.empty()) return sets;
    const stats::AveMatchRow& f = rows.front();
    for (int32_t g = 0; g < f.GroupRange().size(); ++g)
        sets.push_back({RangeSetKind::Group, g, GroupLetter(g)});
    if (int64_t(f.GroupMin()) + f.GroupMax() != 0)
        sets.push_back({RangeSetKind::Raw, -1, QStringLiteral("原始")});
    if (int64_t(f.AllMin()) + f.AllMax() != 0)
        sets.push_back({RangeSetKind::Diff, -1, QStringLiteral("差值")});
    // The hit exports end here, so they get none of the three average sets below.
    if (!averageRecords) {
        if (!f.SuperRange().isEmpty()) sets.push_back({RangeSetKind::Super, -1, QStringLiteral("超媒")});
        return sets;
    }
    if (f.AveMin + f.AveMax != 0.0f) sets.push_back({RangeSetKind::AveDiff, -1, QStringLiteral("平均差值")});
    sets.push_back({RangeSetKind::AveAdj, -1, QStringLiteral("平均加减")});
    if (!f.AveRange().isEmpty()) sets.push_back({RangeSetKind::Average, -1, QStringLiteral("平均")});
    return sets;
}

// value() gives an empty text for a group number the row does not have, so rows with fewer groups
// than the first one are harmless here. Raw, Diff and AveDiff fall to the default, since their
// bounds are numbers.
QString RangeSetText(const MatchRecord& r, const MatchRangeSet& s) {
    switch (s.Kind) {
        case RangeSetKind::Group:
            return r.StakeGroupTexts.value(s.Group);
        case RangeSetKind::Super:
            return r.SuperCond;
        case RangeSetKind::AveAdj:
            return r.AveExtraCond;
        case RangeSetKind::Average:
            return r.AveCond;
        default:
            return {};
    }
}

// With ".zsm" and the name A, "out.ZSM" becomes "out_A.zsm": the old extension is cut in any case
// and `ext` is added as given.
QString SetOutputPath(const QString& path, const QString& ext, const QString& name) {
    QString base = path;
    if (base.endsWith(ext, Qt::CaseInsensitive)) base.chop(ext.size());
    return base + u'_' + name + ext;
}

// A setting equal to the default path cannot be told from no setting, so it goes through the drive
// search too.
QString FindBettingDll() {
    // A path set in the ini file stands as it is.
    if (model::BettingDllFile != model::DefaultBettingDllFile()) return model::BettingDllFile;
    // The drives C to Z, in order, as Wine keeps them: links under its prefix's "dosdevices".
    QString prefix = qEnvironmentVariable("WINEPREFIX");
    if (prefix.isEmpty()) prefix = QDir::homePath() + QStringLiteral("/.wine");
    const QString tail = QStringLiteral("Program Files/智能投注师钻石版/com/ZZMTPJ.dll");
    // The links are looked up with lower-case letters, while the answer is a Windows path with an
    // upper-case one: a hit under "d:" returns a path starting with "D:\". The first drive that
    // holds the file wins.
    for (char16_t d = u'c'; d <= u'z'; ++d) {
        const QString drive = prefix + QStringLiteral("/dosdevices/") + QChar(d) + QStringLiteral(":/");
        if (QFileInfo(drive + tail).isFile())
            return QString(QChar(d).toUpper()) +
                   QStringLiteral(":\\Program Files\\智能投注师钻石版\\com\\ZZMTPJ.dll");
    }
    return model::DefaultBettingDllFile();
}

ExportResult WriteMatchText(const std::vector<MatchRecord>& rows, const QString& folder,
                            MainServices* services, const QString& prefix, const RowTextFn& rowText) {
    using namespace MatchExports_detail;
    // No rows is a success with count 0, and no progress bar is shown.
    if (rows.empty()) return {};
    return guarded([&] {
        Progress progress(services, int32_t(rows.size()), QStringLiteral(" 输出文本文件 "));
        Appends out;
        for (size_t i = 0; i < rows.size(); ++i) {
            QString name = rows[i].FileName;
            // Only the all-lower and all-upper spellings are replaced; a name ending in ".Zsm"
            // keeps its ending.
            name.replace(QStringLiteral(".zsm"), QStringLiteral(".txt"));
            name.replace(QStringLiteral(".ZSM"), QStringLiteral(".txt"));
            // Rows with the same file name share one file, their lines in row order. The folder
            // stays outside safeFileName, which gets only the prefix and name.
            out.add(withSlash(folder) + text::safeFileName(prefix + name),
                    rowText ? rowText(rows, int32_t(i), false) : GetMatchRowText(rows, int32_t(i), false));
            progress.set(int32_t(i + 1));
        }
        // Files are touched only after every row text is built, so an exception from rowText
        // leaves them as they were.
        out.write();
        return int32_t(rows.size());
    });
}

ExportResult WriteGroupText(const std::vector<MatchRecord>& rows, const QString& folder, int32_t size,
                            bool noAuthor, MainServices* services, const RowTextFn& rowText) {
    using namespace MatchExports_detail;
    const int32_t n = int32_t(rows.size());
    // The size test comes first because it guards the division after it.
    if (size < 1 || n / size < 1) return {};
    return guarded([&] {
        // Rows after the last whole group are left out: 10 rows with size 4 give k = 2, rows 1-4
        // and 5-8, and rows 9 and 10 are not written.
        const int32_t k = n / size;
        Progress progress(services, k * size, QStringLiteral(" 分组文本输出 "));
        for (int32_t j = 0; j < k; ++j) {
            // These are 1-based for the file name; the row loop starts one lower. For j = 1 and
            // size 4 the name says 5 and 8, and i runs from 4 to 7.
            const int32_t first = j * size + 1, last = j * size + size;
            const QString path = withSlash(folder) + QStringLiteral("[分组文本]") +
                                 util::PadToTotal(first, n) + u'-' + util::PadToTotal(last, n) +
                                 QStringLiteral(".txt");
            text::AtomicFileWriter out(path);
            for (int32_t i = first - 1; i < last; ++i) {
                out.appendText(QString::number(rows[size_t(i)].Index) + u'\t' +
                               (rowText ? rowText(rows, i, noAuthor) : GetMatchRowText(rows, i, noAuthor)) +
                               kCrLf);
                progress.set(i + 1);
            }
            // Each group is committed by itself, so a failure here leaves the files of the earlier
            // groups in place.
            if (!out.commit()) writeFailed(path, out.errorString());
        }
        return k;
    });
}

ExportResult WriteDescriptionTables(const std::vector<MatchRecord>& rows, const QString& folder,
                                    const std::vector<MatchRangeSet>& sets, int32_t maxFileNumber,
                                    MainServices* services, const std::function<void()>& yield,
                                    int32_t yieldRemainder) {
    using namespace MatchExports_detail;
    if (rows.empty() || maxFileNumber < 0) return {};
    return guarded([&] {
        const int32_t n = int32_t(rows.size());
        // The length allows for three sets besides the groups: 2 groups and 100 rows give 500.
        // With fewer such sets the bar ends short of its length.
        Progress progress(services, groupCount(sets) * n + 3 * n, QStringLiteral(" 输出描述表 "));
        int32_t step = 0;
        for (const MatchRangeSet& s : sets) {
            // Each set's tables are written when the set is done, so a failure leaves the sets before.
            Appends out;
            const QString sub = withSlash(folder) + QStringLiteral("媒体条件描述表_") + s.Name;
            int error = 0;
            if (!QFileInfo(sub).isDir() && !text::makeFolder(sub, &error))
                writeFailed(sub, text::writeErrorReason(error, sub));
            for (int32_t i = 0; i < n; ++i) {
                const MatchRecord& r = rows[size_t(i)];
                // A row without a betting table adds no line but still counts as a step below, so
                // the bar and the yields keep their rhythm.
                if (r.FileNumber > 0 && r.FileLetter > 0) {
                    // FileLetter is a character code: number 7 with a maxFileNumber of 120 and
                    // letter code 66 gives "投注表007B.txt".
                    const QString table = QStringLiteral("投注表") +
                                          util::PadToTotal(r.FileNumber, maxFileNumber) +
                                          QString(QChar(char16_t(r.FileLetter))) + QStringLiteral(".txt");
                    // The position in `rows`, counted before any skipping, so the numbers in a
                    // table may have gaps.
                    const QString p = QString::number(i + 1);
                    QString line = p;
                    if (isPairSet(s)) {
                        int32_t lo, hi;
                        pairOf(r, s, lo, hi);
                        line += u'\t' + pairText(lo, hi, QStringLiteral("--"));
                    } else if (s.Kind == RangeSetKind::Group) {
                        // A group condition that is no hit range, such as an average range, leaves
                        // the line with the position alone.
                        int32_t lo, hi;
                        if (util::GetHitsRange(RangeSetText(r, s), lo, hi))
                            line += u'\t' + pairText(lo, hi, QStringLiteral("--"));
                    } else {
                        // The replacement works on a copy, as it changes the string in place and
                        // the record must keep its text: "3-9" is written as "3--9".
                        line += u'\t' + QString(RangeSetText(r, s)).replace(u'-', QStringLiteral("--"));
                    }
                    out.add(sub + u'/' + text::safeFileName(table), line);
                }
                progress.set(++step);
                // `step` runs on across the sets, so the remainder is taken from the whole run and
                // not from each set.
                if (step % 100 == yieldRemainder && yield) yield();
            }
            out.write();
        }
        return int32_t(sets.size());
    });
}

ExportResult WriteConditionZsm(const std::vector<MatchRecord>& rows, const QString& path,
                               const std::vector<MatchRangeSet>& sets, MainServices* services) {
    using namespace MatchExports_detail;
    if (rows.empty()) return {};
    return guarded([&] {
        const int32_t n = int32_t(rows.size());
        Progress progress(services, n * groupCount(sets) + 3 * n, QStringLiteral(" 输出超级媒体 "));
        int32_t step = 0, kept = 0;
        for (const MatchRangeSet& s : sets) {
            const QString file = SetOutputPath(path, QStringLiteral(".zsm"), s.Name);
            QString text;
            for (const MatchRecord& r : rows) {
                QString range;
                if (s.Kind == RangeSetKind::Group) {
                    int32_t lo, hi;
                    // A row left out here also takes no progress step.
                    if (!util::GetHitsRange(RangeSetText(r, s), lo, hi)) continue;
                    range = pairText(lo, hi, QStringLiteral("-"));
                } else if (isPairSet(s)) {
                    int32_t lo, hi;
                    pairOf(r, s, lo, hi);
                    range = pairText(lo, hi, QStringLiteral("-"));
                } else {
                    // Text sets are taken as they stand, without a check that they form a range.
                    range = RangeSetText(r, s);
                }
                // Bounds 3 and 9 reach SuperMediaLine as "3-9|0-0".
                text += groups::SuperMediaLine(r.Author, r.ItemsText, range + QStringLiteral("|0-0")) + kCrLf;
                progress.set(++step);
            }
            // Only a Group set can end up empty, since the other sets add a line for each row. The
            // file of an earlier export is removed so that it does not pass for the present
            // result.
            if (text.isEmpty()) {
                if (QFileInfo::exists(file) && !QFile::remove(file))
                    writeFailed(file, QStringLiteral("无法删除"));
                continue;
            }
            writeWhole(file, text);
            ++kept;
        }
        return kept;
    });
}

ExportResult WriteHitDataFiles(const std::vector<MatchRecord>& rows, const QString& library,
                               const QString& path, const std::vector<MatchRangeSet>& sets,
                               MainServices* services, const std::function<void()>& yield) {
    using namespace MatchExports_detail;
    if (rows.empty()) return {};
    return guarded([&] {
        // The bar counts sets here, not rows; `yield` is what runs between rows.
        Progress progress(services, groupCount(sets) + 3, QStringLiteral(" 输出Data文本 "));
        int32_t step = 0;
        for (const MatchRangeSet& s : sets) {
            // A new filter for each set keeps the files and ranges of one set out of the next.
            cMediaFilter filter;
            for (int32_t i = 0; i < int32_t(rows.size()); ++i) {
                const MatchRecord& r = rows[size_t(i)];
                int32_t lo = 0, hi = 0;
                bool take = false;
                if (isPairSet(s)) {
                    pairOf(r, s, lo, hi);
                    take = true;
                } else {
                    const QString cond = RangeSetText(r, s);
                    // A condition with a point belongs to the average files, so it is turned away
                    // before GetHitsRange reads it: "2.5-9" is skipped, "3-9" gives lo = 3 and hi
                    // = 9.
                    take = !cond.contains(u'.') && util::GetHitsRange(cond, lo, hi);
                }
                if (take) {
                    // The library is searched only for rows that are taken; a row whose file does
                    // not exist is passed over without an error.
                    const QString file = libraryFile(library, i + 1);
                    if (!file.isEmpty()) filter.AddFile(file, lo, hi);
                }
                if (yield) yield();
            }
            const QString data = filter.DataString();
            // An empty set writes nothing and, unlike WriteConditionZsm, leaves an existing file
            // of that name alone.
            if (!data.isEmpty()) writeWhole(SetOutputPath(path, QStringLiteral(".data"), s.Name), data);
            progress.set(++step);
        }
        return step;
    });
}

ExportResult WriteAveDataFiles(const std::vector<MatchRecord>& rows, const QString& library,
                               const QString& path, const std::vector<MatchRangeSet>& sets,
                               const QString& dllPath, MainServices* services,
                               const std::function<void()>& yield, const AveDataForm& form) {
    using namespace MatchExports_detail;
    if (rows.empty()) return {};
    return guarded([&] {
        Progress progress(services, groupCount(sets) + form.FixedSteps, QStringLiteral(" 输出Data文本 "));
        // The header comes from an empty filter and is the same for every set, so it is built
        // once.
        const QString head = cMediaFilter().HeaderString();
        int32_t step = 0;
        for (const MatchRangeSet& s : sets) {
            QString text = head;
            // `found` means a library file existed for some row, `blocks` that some record text
            // was not empty. form.GroupFileOnLibrary chooses which of them lets a group file be
            // written.
            bool blocks = false, found = false;
            for (int32_t i = 0; i < int32_t(rows.size()); ++i) {
                const MatchRecord& r = rows[size_t(i)];
                QString range;
                if (isPairSet(s)) {
                    int32_t lo, hi;
                    pairOf(r, s, lo, hi);
                    range = pairText(lo, hi, QStringLiteral("-"));
                } else if (s.Kind == RangeSetKind::AveDiff) {
                    range = AveText(r.AveMin, form.Precision) + u'-' + AveText(r.AveMax, form.Precision);
                } else {
                    // For a Group set "3-9" is refused because it has no point, while an Average
                    // set accepts it. The bounds are written anew in short form, so 2.5 and 9 give
                    // "2.5-9".
                    const QString cond = RangeSetText(r, s);
                    float lo = 0, hi = 0;
                    if ((s.Kind != RangeSetKind::Group || cond.contains(u'.')) &&
                        util::GetDecimalRange(cond, lo, hi))
                        range = ShortDecimal(lo) + u'-' + ShortDecimal(hi);
                }
                // An empty range marks a row that has no part in this set.
                if (!range.isEmpty()) {
                    const QString file = libraryFile(library, i + 1);
                    if (!file.isEmpty()) {
                        found = true;
                        // A filter of its own holds the record to this one library file. The row's
                        // range goes in through GetAveString; AddFile gets the same bounds for
                        // every row.
                        cMediaFilter one;
                        one.AddFile(file, 0, 14);
                        const QString block = one.GetAveString(dllPath, file, range);
                        text += block;
                        blocks = blocks || !block.isEmpty();
                    }
                }
                if (yield) yield();
            }
            // Sets other than groups are written even when the text holds only the header.
            if (s.Kind != RangeSetKind::Group || (form.GroupFileOnLibrary ? found : blocks))
                writeWhole(SetOutputPath(path, QStringLiteral(".data"), s.Name), text);
            progress.set(++step);
        }
        return step;
    });
}

}  // namespace oddsmatch
