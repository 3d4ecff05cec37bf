// Clipboard copies of the current issue's tables and the export command of the working set.
#include "workset/export/ExportCommands.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLocale>
#include <climits>

#include "model/IssueTable.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/UiYield.h"
#include "platform/vb/VbFormat.h"
#include "uikit/ClipboardWatch.h"
#include "uikit/MainServices.h"
#include "util/TextHelpers.h"
#include "workset/MediaWorkingSet.h"
#include "workset/SetHold.h"

namespace wsexport {

namespace {

// The text builders index rows up to kMatches - 1, so a shorter table is turned away before any
// cell is read.
bool runsTo14(const model::SingleTable& t) { return t.Matches() >= model::kMatches; }

// Puts the locale's decimal point into the formatted number: with a comma locale, 2.50 is written
// as "2,50". Of the three tables, the odds alone pass through here.
QString twoDecimals(double v) {
    QString s = vb::Format(v, QStringLiteral("0.00"));
    const QString point = QLocale().decimalPoint();
    if (point != QStringLiteral(".")) s.replace(u'.', point);
    return s;
}

const model::IssueRecord* issueAt(int32_t index) { return model::RecordAt(index); }

// The view of the basic-information list as the main window shows it now: its option button
// "OptionOdds1" (win rates) when the owner has one; the stored setting otherwise, which the
// main window writes only when it closes.
bool winRateView(QWidget* owner) {
    if (owner)
        if (const auto* b = owner->findChild<QAbstractButton*>(QStringLiteral("OptionOdds1")))
            return b->isChecked();
    // Reached without an owner or when the owner has no such button.
    return settings::GetSetting(QStringLiteral("OptionOdds")) == QStringLiteral("1");
}

// An absent text leaves both the clipboard and the panel message untouched and returns false, so
// the caller can show its own message. The services may be null; the copy is then made silently.
bool copy(const std::optional<QString>& text, const QString& message, MainServices* services) {
    if (!text) return false;
    uikit::CopyTextToClipboard(*text);
    if (services) services->SetPanelText(message);
    return true;
}

}  // namespace

// Writes one line per match, three columns parted by tabs, each line closed by CR LF. The odds
// table must be complete in either view, the win rates only when they are the ones shown.
std::optional<QString> BasicOddsText(const model::IssueRecord& issue, bool winRateView) {
    if (!runsTo14(issue.Odds)) return std::nullopt;
    if (winRateView && !runsTo14(issue.Probs)) return std::nullopt;
    QString out;
    for (int g = 0; g < model::kMatches; ++g) {
        for (int k = 0; k < 3; ++k) {
            if (k) out += u'\t';
            // The percent sign in the pattern multiplies by 100, so a stored 0.456 becomes
            // "45.6%".
            out += winRateView ? vb::Format(issue.Probs(k, g), QStringLiteral("0.0%"))
                               : twoDecimals(issue.Odds(k, g));
        }
        out += text::kCrLf;
    }
    return out;
}

std::optional<QString> BasicVotesText(const model::IssueRecord& issue) {
    if (!runsTo14(issue.Votes)) return std::nullopt;
    QString out;
    for (int g = 0; g < model::kMatches; ++g) {
        for (int k = 0; k < 3; ++k) {
            if (k) out += u' ';
            // The share is scaled by hand because the pattern has no percent sign. Two whole
            // digits are forced: 0.05 gives "05.0", 0.456 gives "45.6".
            out += vb::Format(static_cast<double>(issue.Votes(k, g)) * 100.0, QStringLiteral("00.0"));
        }
        out += text::kCrLf;
    }
    return out;
}

// Each share is followed by a tab, so the match's total stands as a fourth column.
std::optional<QString> BasicDistText(const model::OutcomeShares& distribution,
                                     const std::vector<int32_t>& totals) {
    if (!runsTo14(distribution)) return std::nullopt;
    QString out;
    for (int g = 0; g < model::kMatches; ++g) {
        for (int k = 0; k < 3; ++k) out += util::FormatPercent(distribution(k, g)) + u'\t';
        // Totals may be shorter than the match list; matches beyond its end get 0.
        out += QString::number(g < static_cast<int>(totals.size()) ? totals[g] : 0) + text::kCrLf;
    }
    return out;
}

// False covers both an index without a record and an incomplete table; the caller can't tell them
// apart and needs one message for both.
bool CopyBasicOdds(int32_t issueIndex, bool winRateView, MainServices* services) {
    const model::IssueRecord* rec = issueAt(issueIndex);
    if (!rec) return false;
    return copy(BasicOddsText(*rec, winRateView), QStringLiteral("赔率/胜率数据复制完毕。"), services);
}

bool CopyBasicVotes(int32_t issueIndex, MainServices* services) {
    const model::IssueRecord* rec = issueAt(issueIndex);
    if (!rec) return false;
    return copy(BasicVotesText(*rec), QStringLiteral("投票数据复制完毕。"), services);
}

// Works on the tables passed in rather than on an issue record, so there is no index to look up.
bool CopyBasicDist(const model::OutcomeShares& distribution, const std::vector<int32_t>& totals,
                   MainServices* services) {
    return copy(BasicDistText(distribution, totals), QStringLiteral("注码分布信息复制完毕。"), services);
}

// Returns nothing when there was nothing to attempt (no path or an empty set), 0 when the set was
// busy or the export failed, and otherwise the count the writer reports. The reason behind a 0 is
// given in the panel message, if services exist.
std::optional<int32_t> ExportWorkingSet(MediaWorkingSet& set, const ExportRequest& request,
                                        const std::vector<int32_t>& selectedRows, MainServices* services) {
    if (request.Path.isEmpty() || set.isEmpty()) return std::nullopt;
    // The run keeps pointers to the media through its turns: the set is held meanwhile.
    const workset::SetHold hold(set, QStringLiteral("导出媒体"));
    if (!hold) {
        if (services) services->SetPanelText(set.BusyMessage());
        return 0;
    }
    // These point into the set's own entries, in set order, so index i here is row i + 1 of the
    // list. They stay usable only while the hold above lasts.
    std::vector<const model::cQuarnelby*> media;
    media.reserve(static_cast<size_t>(set.Count()));
    for (size_t i = 0; i < static_cast<size_t>(set.Count()); ++i) media.push_back(&set.at0(i).media);
    std::vector<bool> selected;
    if (request.OnlySelected) {
        selected.assign(media.size(), false);
        // Selected rows count from 1: row 1 marks index 0. Rows outside the list are skipped, and
        // a repeated row just sets the same flag again.
        for (int32_t r : selectedRows)
            if (r >= 1 && r <= static_cast<int32_t>(media.size()))
                selected[static_cast<size_t>(r - 1)] = true;
    }
    ExportContext ctx = CurrentExportContext(set.Count());
    ctx.MissText = request.MissText;
    ctx.TemplatePrefix = request.TemplatePrefix.trimmed();
    ExportRunHooks hooks;
    if (services) {
        services->StartProgress(set.Count(), true, QStringLiteral("导出媒体"));
        hooks.progress = [services](int32_t p) { services->SetProgress(p); };
        hooks.stopRequested = [services] { return services->StopRequested(); };
    }
    // The message loop gets its turns so that Esc can stop the run.
    if (set.Yield)
        hooks.yield = set.Yield;
    else
        hooks.yield = [] { ui::yield(); };
    ExportResult r;
    // Exceptions are turned into a failed result here, so the progress display below is still
    // closed and the failure is reported like any other.
    try {
        r = ExportMediaToFile(request.Path, media, request.Options, ctx,
                              request.OnlySelected ? &selected : nullptr, hooks);
    } catch (const std::exception& e) {
        r.ok = false;
        r.error = QString::fromUtf8(e.what());
    } catch (...) {
        r.ok = false;
    }
    if (services) services->StopProgress();
    if (!r.ok) {
        if (services)
            services->SetPanelText(
                text::failedWriteText(QStringLiteral("导出媒体失败。"), request.Path, r.error));
        return 0;
    }
    if (services)
        services->SetPanelText(QStringLiteral("导出媒体：") + QString::number(r.count) +
                               QStringLiteral("条。"));
    // Reached only after a successful result; a busy set or a failed export leaves the list marked
    // as changed.
    set.setMediaListDirty(false);
    return r.count;
}

namespace {

// Opens the progress display as well as building the hooks, so a caller must call StopProgress
// once its run is over. Without services the hooks stay empty: no progress, no stop request and no
// yielding.
StakeRunHooks stakeHooks(MainServices* services, int64_t stakeCount) {
    StakeRunHooks h;
    if (!services) return h;
    // The progress range is a 32-bit number, so a larger stake count is capped at INT32_MAX
    // instead of wrapping.
    services->StartProgress(static_cast<int32_t>(std::min<int64_t>(stakeCount, INT32_MAX)), true,
                            QStringLiteral("导出投注数据"));
    h.progress = [services](int64_t n) { services->SetProgress(static_cast<int32_t>(n)); };
    h.stopRequested = [services] { return services->StopRequested(); };
    h.yield = [] { ui::yield(); };
    return h;
}

// The text of an export that could not write a file: the file and the reason, and, when
// files were written before it, what they hold.
QString stakeFailureText(const StakeExportResult& r) {
    QString t = text::failedWriteText(QStringLiteral("导出投注数据失败。"), r.failedFile, r.error);
    // With 2 files finished and 500 stakes written, the added sentence names 2 files and 500
    // stakes, so the user knows that part of the output exists.
    if (r.files > 0) t += QStringLiteral("此前已导出文件：%1个，共%2注。").arg(r.files).arg(r.written);
    return t;
}

// Both out parameters are optional. The failure text is emptied on success, so no text from an
// earlier run remains in the caller's string.
void reportStakeExport(const StakeExportResult& r, bool* ok, QString* failure) {
    if (ok) *ok = r.ok;
    if (failure) *failure = r.ok ? QString() : stakeFailureText(r);
}

}  // namespace

// The returned count is what was written, also when the run failed partway, so success must be
// read from ok and not from the number.
int64_t ExportStakesToFile(const QString& path, int64_t stakeCount,
                           std::span<const std::span<const model::StakeCode>> sets, MainServices* services,
                           bool* ok, QString* failure) {
    // Sets the out parameters before the early return, which would otherwise leave them holding
    // whatever the caller had.
    reportStakeExport({}, ok, failure);
    if (sets.empty() || stakeCount <= 0 || path.isEmpty()) return 0;
    const StakeRunHooks h = stakeHooks(services, stakeCount);
    const StakeLineFormat f = ReadStakeFormat(static_cast<int32_t>(stakeCount));
    const StakeExportResult r = WriteStakesToFile(path, sets, f, h);
    if (services) services->StopProgress();
    reportStakeExport(r, ok, failure);
    return r.written;
}

// Same course as ExportStakesToFile, but the output goes into a folder and is divided by levels.
// The folder must already exist; a missing one, or an empty level list, returns 0 before any
// progress is shown.
int64_t ExportStakesClassified(const QString& folder, const QString& issueText, double mediaStakes,
                               int64_t stakeCount, std::span<const int32_t> levels,
                               std::span<const std::span<const model::StakeCode>> sets,
                               MainServices* services, bool* ok, QString* failure) {
    reportStakeExport({}, ok, failure);
    if (sets.empty() || levels.empty() || stakeCount <= 0 || folder.isEmpty() || !QFileInfo(folder).isDir())
        return 0;
    const StakeRunHooks h = stakeHooks(services, stakeCount);
    const StakeLineFormat f = ReadStakeFormat(static_cast<int32_t>(stakeCount));
    const StakeExportResult r = WriteStakesClassified(folder, issueText, mediaStakes, levels, sets, f, h);
    if (services) services->StopProgress();
    reportStakeExport(r, ok, failure);
    return r.written;
}

// Builds the two clipboard commands under the names they are invoked by. Each returns 1 when
// something was copied and 0 otherwise, and ignores its second argument.
std::vector<workset::WorksetOperation> ExportOperations(const workset::WorksetContext& context) {
    // Services and owner are functions, copied into the commands and called at each run, so a
    // command works with the objects present at that moment. Either function may be empty or
    // return null.
    const auto services = context.services;
    const auto owner = context.owner;
    return {
        {QStringLiteral("CopyOddsToClipboard"),
         [services, owner](int32_t issue, int32_t) {
             // The view is read when the command runs, so the copy follows the option button's
             // present state.
             const bool winRate = winRateView(owner ? owner() : nullptr);
             MainServices* s = services ? services() : nullptr;
             if (CopyBasicOdds(issue, winRate, s)) return 1;
             if (s) s->SetPanelText(QStringLiteral("当前期次没有赔率数据，无法复制。"));
             return 0;
         }},
        {QStringLiteral("CopyVotesToClipboard"),
         [services](int32_t issue, int32_t) {
             MainServices* s = services ? services() : nullptr;
             if (CopyBasicVotes(issue, s)) return 1;
             // Replaces the success message that copy would have set, and stands for a missing
             // record as well as for an incomplete votes table.
             if (s) s->SetPanelText(QStringLiteral("当前期次没有投票数据，无法复制。"));
             return 0;
         }},
    };
}

}  // namespace wsexport
