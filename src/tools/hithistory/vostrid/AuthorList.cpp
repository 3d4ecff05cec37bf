/*
 * Keeps a list of author names as checkable rows and moves it to and from text files, typed text,
 * hit records and the working set. Every way of adding ends in AddAuthorItem, which alone decides
 * whether a name is taken, so the counts returned are of rows really added. The rows are the only
 * state: the checked count and the selection are read from them at each call. The longer walks
 * call an optional yield between items, and loading from the working set therefore holds the set
 * for the whole scan.
 */
#include "tools/hithistory/vostrid/AuthorList.h"

#include <QFileInfo>
#include <QHash>

#include "formats/MediaLineParser.h"
#include "model/cQuarnelby.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/ui/KeyedListModel.h"
#include "platform/vb/VbNumeric.h"
#include "tools/hithistory/vostrid/HistoryScan.h"
#include "tools/hithistory/vostrid/HistoryTables.h"
#include "tools/kit/SharedHold.h"
#include "uikit/MainServices.h"
#include "util/TextHelpers.h"
#include "workset/MediaWorkingSet.h"

namespace hithistory {

namespace AuthorList_detail {

const QString kUnknownAuthor = QStringLiteral("佚名");

bool authorListIsFolder(const QString& f) {
    return !f.isEmpty() && QFileInfo(text::normalizeSeparators(f)).isDir();
}

}  // namespace AuthorList_detail

using namespace AuthorList_detail;

// For example "123" becomes "N_^$^_123", while "abc" is its own key. The prefix is only in the
// key; the text shown in the row stays the plain name.
QString AuthorItemKey(const QString& name) {
    return vb::IsNumeric(name) ? QStringLiteral("N_^$^_") + name : name;
}

AuthorList::AuthorList(ui::KeyedListModel* model) : model_(model) {
    model_->setCheckable(true);
    model_->setHeaders({QStringLiteral("名称")});
}

int32_t AuthorList::count() const { return model_->count(); }

int32_t AuthorList::CheckedAuthorCount() const {
    int32_t n = 0;
    for (int r = 0; r < model_->count(); ++r)
        if (model_->isChecked(r)) ++n;
    return n;
}

// The placeholder is refused only on an exact match. A negative row number from the model means
// that the row was not taken, and the callers leave such a name out of their counts.
bool AuthorList::AddAuthorItem(const QString& name, bool checked, std::span<const int32_t> record) {
    if (name.isEmpty() || name == kUnknownAuthor) return false;
    ui::KeyedListModel::Row row;
    row.key = AuthorItemKey(name);
    row.texts = QStringList{name};
    row.check = checked ? Qt::Checked : Qt::Unchecked;
    if (record.size() > 3) {
        // The positions are counted from the end, which is why more than three are needed. With
        // the record 5, 2, 7, 4, 30 the tooltip shows 30 issues, lowest 2 and highest 7; the 4
        // just before the end is not shown.
        const size_t last = record.size() - 1;
        row.data = QStringLiteral("参与期数=%1 最低命中=%2 最高命中=%3")
                       .arg(record[last])
                       .arg(record[last - 3])
                       .arg(record[last - 2]);
    }
    return model_->addRow(std::move(row)) >= 0;
}

QString AuthorList::toolTip(int32_t row) const {
    if (row < 0 || row >= model_->count()) return {};
    return model_->row(row).data.toString();
}

QStringList AuthorList::CollectCheckedAuthors() const {
    QStringList out;
    QHash<QString, bool> seen;
    for (int r = 0; r < model_->count(); ++r) {
        if (!model_->isChecked(r)) continue;
        // Taken from the visible text and not from the key, so a numeric name comes out without
        // its prefix.
        const QString name = model_->text(r, 0);
        if (seen.contains(name)) continue;
        seen.insert(name, true);
        out << name;
    }
    return out;
}

// Without clearFirst the records are added behind the rows already there. The batch encloses all
// additions, so beginBatch and endBatch must stay paired.
int32_t AuthorList::FillAuthorList(const AuthorHitTable& records, bool clearFirst) {
    if (clearFirst) model_->clear();
    int32_t added = 0;
    model_->beginBatch();
    for (int32_t i = 0; i < records.size(); ++i)
        if (AddAuthorItem(records.keyAt(i), true, records.record(i))) ++added;
    model_->endBatch();
    return added;
}

// Separators are first reduced to a comma, so "甲、乙;;丙" becomes "甲,乙,,丙" and yields three names,
// the empty piece being skipped. A space separates too, so a name containing one cannot be typed
// in as a whole.
int32_t AuthorList::AddTypedAuthors(const QString& typed) {
    QString t = util::TrimBlanks(typed);
    if (t.isEmpty()) return 0;
    for (const QString& sep : {QStringLiteral("、"), QStringLiteral(";"), QStringLiteral("|"),
                               QStringLiteral(" "), QStringLiteral("，")})
        t.replace(sep, QStringLiteral(","));
    int32_t added = 0;
    for (const QString& piece : t.split(QLatin1Char(',')))
        if (!piece.isEmpty() && AddAuthorItem(piece, true)) ++added;
    return added;
}

void AuthorList::DeleteUnchecked() {
    QList<int> doomed;
    // Walking from the bottom gives the row numbers in descending order, in which removing one row
    // does not shift those still to be removed.
    for (int r = model_->count() - 1; r >= 0; --r)
        if (!model_->isChecked(r)) doomed << r;
    if (!doomed.isEmpty()) model_->removeRows(doomed);
}

void AuthorList::Clear() { model_->clear(); }

// The first row gives "№1"; a row added without a record shows its position alone.
QString AuthorList::ClickTip(int32_t row) const {
    if (row < 0 || row >= model_->count()) return {};
    QString tip = QStringLiteral("№") + QString::number(row + 1);
    const QString own = toolTip(row);
    if (!own.isEmpty()) tip += QStringLiteral("：") + own;
    return tip;
}

int32_t AuthorList::SaveAuthorList(const QString& path, MainServices* main, QString* error,
                                   const std::function<void()>& yield) const {
    const int32_t n = model_->count();
    // Success with an empty list returns 0, so a caller must test for -1, not for 0, to detect a
    // failure.
    if (n == 0) return RemoveListFile(path, error) ? 0 : -1;
    // The lines are taken before the first turn: what a turn does to the list meanwhile
    // changes neither the file nor the walk.
    QStringList lines;
    lines.reserve(n);
    for (int32_t r = 0; r < n; ++r)
        lines << (model_->isChecked(r) ? model_->text(r, 0) : model_->text(r, 0) + QStringLiteral("\t0"));
    // Progress is shown only from 100 rows on, and it is stopped below whether or not the write
    // succeeded.
    const bool progress = main && n >= 100;
    if (progress) main->StartProgress(n, true, QStringLiteral("保存媒体作者名称"));
    QString out;
    for (int32_t r = 0; r < n; ++r) {
        out += lines[r] + text::kCrLf;
        if (progress) main->SetProgress(r + 1);
        if ((r + 1) % 32 == 1 && yield) yield();
    }
    const bool ok = text::writeTextAtomic(path, out, error);
    if (progress) main->StopProgress();
    return ok ? n : -1;
}

// Reads back what SaveAuthorList writes and also accepts media files, deciding line by line, so
// both kinds may be mixed in one file. A path that is no file adds nothing and returns 0.
int32_t AuthorList::LoadAuthorList(const QString& path, MainServices* main,
                                   const std::function<void()>& yield) {
    const QString p = text::normalizeSeparators(path);
    if (!QFileInfo(p).isFile()) return 0;
    const QString text = text::readText(p);
    const QStringList lines = text::splitLineEnds(text);
    const bool progress = main && lines.size() >= 100;
    if (progress) main->StartProgress(int32_t(lines.size()), true, QStringLiteral("添加媒体作者名称"));
    int32_t added = 0;
    model_->beginBatch();
    for (int32_t i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.isEmpty()) continue;
        const model::cQuarnelby media = formats::ParseMediaTextLine(line);
        bool ok;
        if (media.Games() < 9 || media.Amount() < 1) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            // A line "甲" has one field and is added checked; "甲", TAB, "0" has two and is added
            // unchecked. The second field itself is not looked at, only that it exists.
            ok = AddAuthorItem(fields.front(), fields.size() == 1);
        } else {
            ok = AddAuthorItem(media.Author(), true);
        }
        if (ok) ++added;
        if (progress) main->SetProgress(i + 1);
        if ((i + 1) % 32 == 1 && yield) yield();
    }
    model_->endBatch();
    if (progress) main->StopProgress();
    return added;
}

// Item() is read by position up to a count taken once at the start, and yield runs in between, so
// the caller must keep the set unchanged until this returns.
int32_t AuthorList::AddWorkingSetAuthors(const MediaWorkingSet& set, int32_t games, MainServices* main,
                                         const std::function<void()>& yield) {
    const int32_t n = set.Count();
    if (main) main->StartProgress(n, true, QStringLiteral("扫描媒体并提取作者名称"));
    int32_t added = 0;
    model_->beginBatch();
    try {
        for (int32_t i = 1; i <= n; ++i) {
            const model::cQuarnelby& m = set.Item(i);
            if (m.Games() == games && AddAuthorItem(AuthorKey(m.Author()), true)) ++added;
            if (main) main->SetProgress(i);
            // Gives a turn at items 1, 129, 257 and so on.
            if (i % 128 == 1 && yield) yield();
        }
    } catch (...) {
        // An exception from the scan or from a turn must not leave the model in its batch or the
        // progress bar running. The rows added so far stay in the list.
        model_->endBatch();
        if (main) main->StopProgress();
        throw;
    }
    model_->endBatch();
    if (main) main->StopProgress();
    return added;
}

// The result tells two cases apart: -1 means that the scan never ran, and 0 that it ran without
// adding a name, for instance because no media has the wanted number of picks.
int32_t LoadAuthorsFromWorkingSet(AuthorList& list, const QString& mediaRootText, int32_t games,
                                  MainServices* main,
                                  const std::function<void(const QString& root, bool anyNine)>& autoLoad,
                                  const std::function<void()>& yield, const QString& holder) {
    const auto status = [main](const QString& t) {
        if (main) main->SetPanelText(t);
    };
    QString root = util::TrimBlanks(mediaRootText);
    if (!authorListIsFolder(root)) {
        status(QStringLiteral("尚未指定媒体文件夹。"));
        return -1;
    }
    root = text::normalizeSeparators(root);
    // The loader receives the root with its closing slash: "D:/media" is passed on as "D:/media/".
    if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
    MediaWorkingSet* set = main ? main->WorkingSet() : nullptr;
    if ((!set || set->isEmpty()) && autoLoad) autoLoad(root, games == 9);
    // The set is asked for again because there may have been none before the load.
    set = main ? main->WorkingSet() : nullptr;
    const auto nothingLoaded = [&] {
        status(QStringLiteral("尚未采集或导入当期媒体数据，无法加载媒体名称。"));
        return -1;
    };
    if (!set) return nothingLoaded();
    // The scan reads the set by position across its turns: nothing changes it meanwhile (and
    // after the turns of a load the set is asked only under the hold).
    const kit::Hold hold(kit::Uses{kit::Shared::WorkingSet, set}, holder);
    if (!hold) {
        status(hold.refusal());
        return -1;
    }
    if (set->isEmpty()) return nothingLoaded();
    const int32_t added = list.AddWorkingSetAuthors(*set, games, main, yield);
    status(QStringLiteral("加载媒体作者名称：%1条。").arg(added));
    return added;
}

}  // namespace hithistory
