#pragma once
// The author list of "媒体定制统计": the names whose hit history a run follows, one checkable
// row per author on a ui::KeyedListModel (single column "名称"). The key of a row is the name,
// or "N_^$^_" + name when the name reads as a number; keys are unique, so a name occurs once.
// The checked names are the run's author selection. The list is kept in the side file
// QuarnelbyCenter.Author.txt: one line per row, the name for a checked row, name TAB "0" for
// an unchecked one, each line ended by CR LF.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <span>

class MainServices;
class MediaWorkingSet;

namespace ui {
class KeyedListModel;
}

namespace hithistory {

class AuthorHitTable;

class AuthorList {
public:
    // The list works on `model` (made checkable, headers {"名称"}).
    explicit AuthorList(ui::KeyedListModel* model);

    ui::KeyedListModel* model() const { return model_; }
    int32_t count() const;
    // The number of checked rows (always counted from the rows themselves).
    int32_t CheckedAuthorCount() const;

    // Adds one row at the end; false for an empty name, "佚名" or a name already listed.
    // A record of more than three positions gives the row the tooltip
    // "参与期数=" n " 最低命中=" lo " 最高命中=" hi from its last, last-3 and last-2 positions.
    bool AddAuthorItem(const QString& name, bool checked, std::span<const int32_t> record = {});
    QString toolTip(int32_t row) const;
    // The checked names in list order, each once.
    QStringList CollectCheckedAuthors() const;
    // Every author of a run's records as a checked row with its record; the number added.
    int32_t FillAuthorList(const AuthorHitTable& records, bool clearFirst);

    // "添加": the typed text with "、", ";", "|", " " and "，" read as ","; every non-empty piece
    // added checked. The number added.
    int32_t AddTypedAuthors(const QString& typed);
    // "删 除": removes every unchecked row.
    void DeleteUnchecked();
    // "清 空".
    void Clear();
    // A click on a row: the list's tooltip "№" + position (1-based) [+ "：" + the row's tooltip].
    QString ClickTip(int32_t row) const;

    // Writes the list as an author file in one atomic write; an empty list deletes the file
    // instead. `yield` runs at items 1, 33, 65, ... (the file holds the list as it stood
    // before the first turn). The number of rows written; -1 when the write or the deletion failed (the file
    // is unchanged; `error` says why).
    int32_t SaveAuthorList(const QString& path, MainServices* main = nullptr, QString* error = nullptr,
                           const std::function<void()>& yield = {}) const;
    // Adds the names of an author file or a media file: a line read as a media of at least 9
    // picks and one bet adds its author (taken as it is); any other non-empty line adds its
    // first TAB field, checked when the line has a single field. The number added.
    int32_t LoadAuthorList(const QString& path, MainServices* main = nullptr,
                           const std::function<void()>& yield = {});

    // "加 载": the authors of the working set's media with exactly `games` picks ("(保满)"
    // removed), checked. The number added.
    int32_t AddWorkingSetAuthors(const MediaWorkingSet& set, int32_t games, MainServices* main = nullptr,
                                 const std::function<void()>& yield = {});

private:
    ui::KeyedListModel* model_;
};

// The key of a name: "N_^$^_" + name when the name reads as a number, else the name.
QString AuthorItemKey(const QString& name);

// The whole of "加 载" after its busy check: the media root (trimmed; "尚未指定媒体文件夹。"
// when it is no folder), the current issue's media files loaded through `autoLoad` when the
// working set is empty ("尚未采集或导入当期媒体数据，无法加载媒体名称。" when it stays empty),
// then the authors added and "加载媒体作者名称：n条。". The number added, -1 when it stopped early.
// The scan holds the working set (kit::Hold, named `holder` in the refusals of others); a set
// that another run holds stops it with the refusal.
int32_t LoadAuthorsFromWorkingSet(AuthorList& list, const QString& mediaRootText, int32_t games,
                                  MainServices* main,
                                  const std::function<void(const QString& root, bool anyNine)>& autoLoad,
                                  const std::function<void()>& yield = {}, const QString& holder = {});

}  // namespace hithistory
