/*
 * Turns a filled generation request into drawn media, which go to the main window's working set or
 * into text files. RunIntRequest picks one of three run functions. Each of them calls startRun
 * before its first draw, because the draws depend on two pieces of shared state set there: the
 * global model::OutcomeTable and the program's random source. AddScope brackets each drawing loop
 * with the progress and batch hooks. Every hook is tested before it is called, so a run also works
 * without a window. The final status text of a run goes both to the result and to the status hook.
 */
#include "generate/IntRuns.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <limits>

#include "generate/BetCountIndex.h"
#include "model/GlobalTables.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"
#include "model/cQuarnelby.h"
#include "platform/text/TextFile.h"
#include "platform/turns/Touch.h"
#include "platform/vb/VbRnd.h"
#include "util/FileNames.h"

namespace generate {

namespace IntRuns_detail {

const QString kNoTable = QStringLiteral("引用的数据不存在或格式错误，无法生成智能媒体。");

// Progress is counted in 64 bits but shown in 32. A count of 3000000000 comes out as 2147483647
// and a negative one as 0; the clamp stands before the cast so that the cast cannot change the
// value.
int32_t progressLength(int64_t n) {
    return int32_t(std::clamp<int64_t>(n, 0, std::numeric_limits<int32_t>::max()));
}

void say(const IntRunHooks& h, const QString& text) {
    if (h.status) h.status(text);
}

// Starts a run: the basis's table into OutcomeTable and the seed; false (with the status
// text) when the basis gives no table.
bool startRun(const IntRequest& r, IntRunResult& out, const IntRunHooks& h) {
    turns::Touch(turns::state::DrawTable);
    model::OutcomeTable = BuildBasisTable(r.IntBasedOn);
    // The test comes before the seeding, so a refused run leaves the random source as it was and
    // `ran` false. The program's table has by then been replaced by the empty one.
    if (model::OutcomeTable.empty()) {
        out.status = kNoTable;
        say(h, out.status);
        return false;
    }
    if (r.IntSame)
        RestartRandomFixed();
    else
        ReseedRandom();
    out.ran = true;
    return true;
}

QString writeFailure(const QString& path, const QString& why) {
    return text::failedWriteText(QStringLiteral("智能媒体导出失败，无法写入文件"), path, why);
}

const model::BetCountRecord* rowAt(int32_t index) {
    // An index outside the table and a row without a positive BetCount both give nullptr, so
    // callers need only one test before they draw. The pointer leads into BetCountTable itself and
    // is good only while that table stays unchanged.
    if (index < 0 || size_t(index) >= model::BetCountTable.size()) return nullptr;
    const model::BetCountRecord& b = model::BetCountTable[size_t(index)];
    return b.BetCount > 0 ? &b : nullptr;
}

// Sizes the media list's columns to their contents once the rows are in.
void sizeColumns(const IntRunHooks& h) {
    if (h.autoSizeColumns) h.autoSizeColumns();
}

// Keeps the adds in one batch and ends the progress on every way out.
struct AddScope {
    const IntRunHooks& h;
    bool adding;
    AddScope(const IntRunHooks& hooks, bool toSet, int32_t len, const QString& caption)
        : h(hooks), adding(toSet) {
        // The progress opens before the batch and, in the destructor, closes after it. The early
        // returns on a failed write rely on this. Only a reference to the hooks is kept, so they
        // must outlive the scope.
        if (h.startProgress) h.startProgress(len, caption);
        if (adding && h.beginAdd) h.beginAdd();
    }
    ~AddScope() {
        if (adding && h.endAdd) h.endAdd();
        if (h.stopProgress) h.stopProgress();
    }
};

}  // namespace IntRuns_detail

IntRequest& IntRequestValues() {
    static IntRequest r;
    return r;
}

// Gives an address inside the current record or the global distribution, not a copy. Later changes
// to either show through the pointer.
const model::OutcomeShares* BasisShares(int32_t basedOn) {
    if (basedOn == 2) return &model::StakeDistribution;
    if (basedOn != 0 && basedOn != 1) return nullptr;
    const model::IssueRecord* rec = model::CurrentRecord();
    if (!rec) return nullptr;
    return basedOn == 0 ? &rec->Probs : &rec->Votes;
}

bool BasisUsable(int32_t basedOn, QString* message) {
    const model::OutcomeShares* s = BasisShares(basedOn);
    // A basis without shares fails here as well, so an unknown basis number or a missing current
    // issue is refused like an incomplete distribution.
    if (s && model::coversMatches(*s)) return true;
    if (message) {
        if (basedOn == 1)
            *message = QStringLiteral("没有有效的投票数据，无法生成媒体。");
        else if (basedOn == 2)
            *message = QStringLiteral("没有有效的注码分布数据，无法生成媒体。");
        else
            *message = QStringLiteral("没有有效的赔率数据，无法生成媒体。");
    }
    return false;
}

QString BasisAuthorWord(int32_t basedOn) {
    if (basedOn == 1) return QStringLiteral("投票虚拟");
    if (basedOn == 2) return QStringLiteral("注码分布虚拟");
    return QStringLiteral("赔率虚拟");
}

QString BasisGroupWord(int32_t basedOn) {
    if (basedOn == 1) return QStringLiteral("投票");
    if (basedOn == 2) return QStringLiteral("注码");
    return QStringLiteral("赔率");
}

model::DrawTable BuildBasisTable(int32_t basedOn) {
    const model::OutcomeShares* s = BasisShares(basedOn);
    if (!s) return {};
    return model::BuildOutcomeTable(*s);
}

void RestartRandomFixed() {
    // Randomize with a number does not by itself repeat a sequence in Visual Basic; the call of
    // Rnd with a negative argument directly before it does. Both calls are needed, in this order.
    vb::Rnd(-1.0f);
    vb::Randomize(1.0);
}

void ReseedRandom() { vb::Randomize(); }

QString IntMediaName(int64_t i, int64_t total) {
    return QStringLiteral("智能媒体") + util::PadToTotal(i, total);
}

QString IntGroupFileName(const QString& folder, int32_t issue, int32_t g, int32_t groups) {
    QString dir = folder;
    // The separator is added only to a folder that lacks one; an empty folder stays empty and
    // gives a relative name. For issue 2024031 and group 7 of 120 the file name is "24031.mt=007".
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    const QString number = QString::number(issue);
    return dir + number.right(5) + QStringLiteral(".mt=") + util::PadToTotal(g, groups);
}

IntRunResult GenerateIntelligentSingle(const IntRequest& r, bool toFile, const IntRunHooks& h) {
    using namespace IntRuns_detail;
    IntRunResult out;
    const model::BetCountRecord* row = rowAt(r.IntBetIndex);
    if (!row) {
        out.status = QStringLiteral("指定的媒体注数无效。");
        say(h, out.status);
        return out;
    }
    const QString author =
        BasisAuthorWord(r.IntBasedOn) + QLatin1Char('[') + QString::number(row->BetCount) + QLatin1Char(']');
    if (!startRun(r, out, h)) return out;

    const int32_t count = std::max(r.IntMediaCount, 0);
    QString text;
    {
        AddScope scope(h, !toFile, count,
                       toFile ? QStringLiteral("导出智能媒体") : QStringLiteral("智能媒体生成"));
        for (int32_t i = 1; i <= count; ++i) {
            model::cQuarnelby q;
            q.Intelligence(row->Triples, row->Doubles, IntMediaName(i, count), author);
            // A media with a negative Amount is left out, but its number i is used up, so the
            // names in the result can have gaps. `made` counts what was really added or put into
            // the text.
            if (q.Amount() >= 0) {
                if (toFile) {
                    text += q.GetString(0);
                    text += QStringLiteral("\r\n");
                    ++out.made;
                } else if (h.addMedia && h.addMedia(q)) {
                    ++out.made;
                }
            }
            if (h.setProgress) h.setProgress(i);
        }
        // The whole text is gathered first and written once, still inside the scope so that the
        // progress covers the write. A count of 0 writes an empty file. After a failure nothing
        // counts as made.
        if (toFile) {
            QString why;
            if (!text::writeTextAtomic(r.IntExportFile, text, &why)) {
                out.status = writeFailure(r.IntExportFile, why);
                out.made = 0;
                say(h, out.status);
                return out;
            }
        }
    }
    // The scope has closed by now, so endAdd has run before the columns are measured and the panel
    // is written.
    sizeColumns(h);
    out.ok = true;
    if (toFile) {
        out.status = QStringLiteral("智能媒体导出完毕。");
    } else {
        out.status = QStringLiteral("智能媒体生成完毕。");
        if (h.writeMediaPanel) h.writeMediaPanel();
    }
    say(h, out.status);
    return out;
}

IntRunResult ExportIntelligentGroups(const IntRequest& r, const QString& folder, int32_t groups,
                                     const IntRunHooks& h) {
    using namespace IntRuns_detail;
    IntRunResult out;
    const model::BetCountRecord* row = rowAt(r.IntBetIndex);
    if (!row) {
        out.status = QStringLiteral("指定的媒体注数无效。");
        say(h, out.status);
        return out;
    }
    const QString author =
        BasisAuthorWord(r.IntBasedOn) + QLatin1Char('[') + QString::number(row->BetCount) + QLatin1Char(']');
    const QString word = BasisGroupWord(r.IntBasedOn);
    if (!startRun(r, out, h)) return out;

    const int32_t count = std::max(r.IntMediaCount, 0);
    int32_t issue = model::CurrentIssue();
    // The record's own issue number steps in when the program has none set, since the number goes
    // into every file name.
    if (issue == 0 && model::CurrentRecord()) issue = model::CurrentRecord()->Issue;
    {
        // The product is formed in 64 bits: 100000 groups of 50000 media are 5000000000 steps,
        // more than an int32_t holds.
        AddScope scope(h, false, progressLength(int64_t(groups) * count), QStringLiteral("分组导出智能媒体"));
        int64_t done = 0;
        for (int32_t g = 1; g <= groups; ++g) {
            const QString path = IntGroupFileName(folder, issue, g, groups);
            QString text;
            for (int32_t m = 1; m <= count; ++m) {
                model::cQuarnelby q;
                q.Intelligence(row->Triples, row->Doubles, QStringLiteral("智能媒体"), author);
                if (q.Amount() >= 0) {
                    // With vote shares and 100 media a line starts "投票007=" for m = 7. The numbers
                    // start again at 1 in each group file.
                    text += word + util::PadToTotal(m, count) + QLatin1Char('=') + q.GetString(0) +
                            QStringLiteral("\r\n");
                    ++out.made;
                }
                if (h.setProgress) h.setProgress(progressLength(++done));
            }
            QString why;
            // One failed write ends the whole run. The files of the groups before it stay on disk.
            if (!text::writeTextAtomic(path, text, &why)) {
                out.status = writeFailure(path, why);
                say(h, out.status);
                return out;
            }
        }
    }
    out.ok = true;
    out.status = QStringLiteral("智能媒体分组导出完毕。");
    say(h, out.status);
    return out;
}

IntRunResult GenerateIntelligentTasks(const IntRequest& r, const IntRunHooks& h) {
    using namespace IntRuns_detail;
    IntRunResult out;
    const QString word = BasisAuthorWord(r.IntBasedOn);
    if (!startRun(r, out, h)) return out;

    int64_t total = 0;
    // The sum sets the width of the running numbers, so it must be complete before the first name
    // is made. Negative counts add nothing here and give no pass of the inner loop below.
    for (const IntTask& t : r.IntTasks) total += std::max(t.MediaCount, 0);
    {
        AddScope scope(h, true, progressLength(r.IntTaskTotal), QStringLiteral("智能媒体生成"));
        int64_t n = 0;
        for (const IntTask& t : r.IntTasks) {
            const model::BetCountRecord* row = rowAt(BetCountRow(QString::number(t.BetCount)));
            const QString author = word + QLatin1Char('[') + QString::number(t.BetCount) + QLatin1Char(']');
            for (int32_t i = 0; i < t.MediaCount; ++i) {
                ++n;
                // A task whose bet count has no row draws nothing, yet its numbers and progress
                // steps are still spent. The names of later tasks therefore do not depend on
                // whether this row was found.
                if (row) {
                    model::cQuarnelby q;
                    q.Intelligence(row->Triples, row->Doubles, IntMediaName(n, total), author);
                    if (q.Amount() >= 0 && h.addMedia && h.addMedia(q)) ++out.made;
                }
                if (h.setProgress) h.setProgress(progressLength(n));
            }
        }
    }
    sizeColumns(h);
    out.ok = true;
    out.status = QStringLiteral("智能媒体生成完毕。");
    if (h.writeMediaPanel) h.writeMediaPanel();
    say(h, out.status);
    return out;
}

IntRunResult RunIntRequest(const IntRequest& r, const IntRunHooks& h) {
    if (r.IntBetIndex == -1 || r.IntMode == 0) return {};
    // A mode that lacks what it needs is not refused but falls through: mode 4 without tasks, mode
    // 3 without an existing folder and mode 2 without a file name all end in the single run into
    // the working set.
    if (r.IntMode == 4 && !r.IntTasks.empty() && r.IntTaskTotal >= 1) return GenerateIntelligentTasks(r, h);
    if (r.IntMode == 3 && r.IntGroupCount > 0 && !r.IntExportFolder.isEmpty() &&
        QFileInfo(r.IntExportFolder).isDir())
        return ExportIntelligentGroups(r, r.IntExportFolder, r.IntGroupCount, h);
    return GenerateIntelligentSingle(r, r.IntMode == 2 && !r.IntExportFile.isEmpty(), h);
}

}  // namespace generate
