/*
 * Walks a range of issues, makes each one that has a record current in turn, and feeds the media
 * of its .zsm files into the shared run tables. CollectOddsMatches drives the walk and
 * CollectMatchFile takes one file, relying on the current issue being set for it. Issue and author
 * together decide whether an entry is new, so the order of files and lines matters. A guard object
 * puts the saved issue back, also when a file failure throws out of the loop.
 */
#include "stats/OddsMatchCollect.h"

#include <QFileInfo>

#include "formats/IssueRefresh.h"
#include "formats/MediaTextParser.h"
#include "model/IssueArrays.h"
#include "model/IssueTable.h"
#include "model/OutcomeTable.h"
#include "model/cQuarnelby.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/turns/Touch.h"
#include "platform/vb/VbError.h"
#include "util/FileNames.h"
#include "util/FolderWalk.h"
#include "util/TextHelpers.h"

namespace stats {

namespace OddsMatchCollect_detail {

const QString kSource = QStringLiteral("QuarnelbyCenter.frmMain");

[[noreturn]] void raiseFileError(const QString& what) { throw vb::Error(75, kSource, what); }

// An empty folder stays empty, so the joined path stays relative instead of starting at the root.
QString withSlash(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\')) return folder;
    return folder + u'/';
}

// Makes the issue at `position` current with its record refreshed from the odds of the
// chosen kind and derived. The kept odds time is cleared first: the two odds files of an
// issue may carry the same time, and the record may hold the other kind.
void makeCurrent(int32_t position, bool oddsKind) {
    model::setCurrentIssueIndex(position);
    model::IssueRecord* r = model::RecordAt(position);
    if (!r) return;
    r->OddsDate = 0;
    // Refresh first, derive second: arrays derived earlier would rest on the former odds.
    formats::RefreshIssueRecord(model::IssueNumberAt(position), *r, oddsKind ? 1 : 0);
    model::CalcIssueArrays(position);
}

// Puts the saved current issue back with its standard odds and ends the progress, on every
// way out of the pass.
class PassRestore {
public:
    PassRestore(int32_t saved, const OddsMatchHooks& hooks) : saved_(saved), hooks_(hooks) {}
    ~PassRestore() {
        // The destructor may run while a file failure is being thrown; a second exception leaving
        // it would end the program.
        try {
            makeCurrent(saved_, false);
        } catch (...) {
            // The index is back; a record that cannot be read now is read at the next refresh.
            model::setCurrentIssueIndex(saved_);
        }
        // Stands after the try, so the progress ends in both cases. The hook must not throw,
        // because a destructor is noexcept by default.
        if (hooks_.stopProgress) hooks_.stopProgress();
    }
    // A copy would restore the issue and end the progress a second time.
    PassRestore(const PassRestore&) = delete;
    PassRestore& operator=(const PassRestore&) = delete;

private:
    int32_t saved_;
    const OddsMatchHooks& hooks_;
};

QStringList readMediaLines(const QString& path, const OddsMatchHooks& hooks, bool* ok) {
    if (hooks.readLines) return hooks.readLines(path, ok);
    return text::readLines(path, ok);
}

}  // namespace OddsMatchCollect_detail

QString OddsMatchBaseName(const QString& fileName) {
    QString base = fileName;
    base.remove(QStringLiteral(".zsm"), Qt::CaseSensitive);
    base.remove(QStringLiteral(".ZSM"), Qt::CaseSensitive);
    return base;
}

QString MatchFilePath(const QString& outFolder, int32_t issue, const QString& fileName) {
    QString name = QStringLiteral("[匹配]") + QString::number(issue) + u'-' + fileName;
    name.replace(QStringLiteral(".zsm"), QStringLiteral(".txt"), Qt::CaseSensitive);
    name.replace(QStringLiteral(".ZSM"), QStringLiteral(".txt"), Qt::CaseSensitive);
    return OddsMatchCollect_detail::withSlash(outFolder) + text::safeFileName(name);
}

int32_t CollectMatchFile(OddsMatchTables& tables, int32_t issueIndex, const QString& path,
                         const QString& outFolder, bool extraPass, int32_t outputs,
                         const OddsMatchHooks& hooks) {
    namespace d = OddsMatchCollect_detail;
    const model::IssueRecord* record = model::RecordAt(issueIndex);
    if (!record || !QFileInfo(path).isFile()) return 0;

    const bool write = (outputs & OddsOutMatch) && !extraPass;
    const QString fileName = util::FileNameOfPath(text::normalizeSeparators(path));
    const QString base = OddsMatchBaseName(fileName);
    // Noted before the reading, so a file without new entries is listed too; WriteOddsMatchFiles
    // makes its folders from these names.
    tables.MatchSources.insert(base, 0);

    bool ok = false;
    const QStringList lines = d::readMediaLines(path, hooks, &ok);
    if (!ok) d::raiseFileError(QStringLiteral("无法读取文件：") + path);

    const std::vector<int32_t> results = record->Results;
    QStringList out;
    int32_t entries = 0;
    for (const QString& line : lines) {
        const model::cQuarnelby m = formats::ParseMediaText(line);
        if (m.Amount() < 0) continue;
        const QString author = m.Author();
        IssueAuthorKey key{issueIndex, author};
        // The first media of an author in an issue wins, also across files; a later one is not
        // counted and gets no line in the written file.
        if (tables.MatchTuples.contains(key)) continue;

        const int32_t hits = m.hits(results);
        // The seven values become the digits of one base-15 number, so they have to lie in 0 to
        // 14; a negative hits result becomes 0.
        const std::vector<int32_t> tuple = {hits > 0 ? hits : 0, m.sla(),   m.slb(),  m.slc(),
                                            m.sl_ab(),           m.sl_ac(), m.sl_bc()};
        tables.MatchTuples.insert(key, model::PackBase15(tuple));
        ++entries;
        tables.AuthorSources.insert(author, base);
        // The extra pass reads an issue outside the range, which must not raise the count of
        // issues in it.
        if (!extraPass) tables.AuthorIssueCounts[author] += 1;
        // The value is a plain count here; oddsSame later replaces it with packed ranges. The
        // assignment makes this file the author's source even if another was stored before.
        if (issueIndex == tables.SavedIssueIndex) {
            tables.CurrentAuthors[author] += 1;
            tables.AuthorSources[author] = base;
        }
        if (write) out << util::PadLeftB(line, 95) + u'\t' + util::JoinArray(tuple, QStringLiteral("\t"));
        // Runs at entries 1, 33, 65 and so on; skipped lines do not get this far.
        if (entries % 32 == 1 && hooks.yield) hooks.yield();
    }

    if (write) {
        const QString target = MatchFilePath(outFolder, model::IssueNumberAt(issueIndex), fileName);
        QString error;
        if (!text::writeLinesAtomic(target, out, &error)) d::raiseFileError(error);
    }
    return entries;
}

int32_t CollectOddsMatches(OddsMatchTables& tables, int32_t fromIndex, int32_t toIndex,
                           const QString& outFolder, bool oddsKind, int32_t outputs,
                           const OddsMatchHooks& hooks) {
    turns::Touch(turns::state::MatchTables);
    namespace d = OddsMatchCollect_detail;
    const int32_t n = toIndex - fromIndex + 1;
    if (n <= 0) return 0;

    const int32_t saved = model::CurrentIssueIndex();
    // CollectMatchFile compares with this copy, because the current index moves along with the
    // pass.
    tables.SavedIssueIndex = saved;
    if (hooks.startProgress) hooks.startProgress(n, QStringLiteral("赔率匹配统计"));
    d::PassRestore restore(saved, hooks);

    int32_t total = 0;
    bool savedInRange = false;
    auto readIssue = [&](int32_t i, bool extra) {
        d::makeCurrent(i, oddsKind);
        const QString folder = app::IssueFolder(model::IssueNumberAt(i));
        for (const QString& file : util::ListFilesByExt(folder, QStringLiteral(".zsm")))
            total += CollectMatchFile(tables, i, file, outFolder, extra, outputs, hooks);
    };
    for (int32_t i = fromIndex; i <= toIndex; ++i) {
        if (model::RecordAt(i)) readIssue(i, false);
        // Moves on for positions without a record too, so the progress reaches n.
        if (hooks.setProgress) hooks.setProgress(i - fromIndex + 1);
        if (i == saved) savedInRange = true;
    }
    // A value above both flags together means that a further output is chosen, as long as these
    // two are the lowest bits. Those outputs compare with the current issue's tuples, which the
    // loop did not read.
    if (!savedInRange && outputs > (OddsOutMatch | OddsOutStat) && model::RecordAt(saved))
        readIssue(saved, true);
    return total;
}

}  // namespace stats
