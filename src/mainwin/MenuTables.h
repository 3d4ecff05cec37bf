#pragma once
// The main window's menu bar, its four pop-up menus, its toolbar positions and the drop-down
// levels of the toolbar, as data. A KeyedMenu keeps the items the way the menus are used:
// numbered from 1 in the order they are added, each with a key, item data, a parent and a
// picture. Nothing here knows a widget; MainMenus turns the data into Qt menus (NavTreeView
// the tree's pop-up menu).
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace mainwin {

// One menu item.
struct MenuItem {
    int32_t index = 0;  // 1 for the first item added
    QString caption;    // "-" is a separator; a TAB divides the text from a shortcut text
    QString helpText;
    int32_t itemData = 0;
    int32_t parent = 0;  // 0 for the top level
    int32_t picture = -1;
    bool checked = false;
    bool enabled = true;
    QString key;
};

class KeyedMenu {
public:
    // Adds an item and returns its index.
    int32_t Add(const QString& caption, const QString& helpText, int32_t itemData, int32_t parent,
                int32_t picture, bool checked, bool enabled, const QString& key);
    int32_t Count() const { return int32_t(items_.size()); }
    bool Valid(int32_t index) const { return index >= 1 && index <= Count(); }
    const MenuItem& Item(int32_t index) const { return items_[size_t(index - 1)]; }
    // The first item with the key, 0 when none.
    int32_t IndexForKey(const QString& key) const;
    QString Key(int32_t index) const { return Valid(index) ? Item(index).key : QString(); }
    int32_t ItemData(int32_t index) const { return Valid(index) ? Item(index).itemData : 0; }
    QString Caption(int32_t index) const { return Valid(index) ? Item(index).caption : QString(); }
    void SetCaption(int32_t index, const QString& caption);
    void SetEnabled(int32_t index, bool enabled);
    int32_t Parent(int32_t index) const { return Valid(index) ? Item(index).parent : 0; }
    // The items whose parent is `parent`, in the order added.
    std::vector<int32_t> Children(int32_t parent) const;
    bool HasChildren(int32_t index) const;
    bool IsSeparator(int32_t index) const { return Caption(index) == QStringLiteral("-"); }

private:
    std::vector<MenuItem> items_;
};

// The caption text before a TAB and the shortcut text after it (empty without a TAB).
QString CaptionText(const QString& caption);
QString ShortcutText(const QString& caption);

// The lists of download-task indexes kept from the grouped task definitions: 0 the
// basic-information tasks, 1 the media tasks; a missing list counts as empty.
using TaskGroupLists = std::vector<std::vector<int32_t>>;

// Item data of the task items of "开始采集": a whole list, or one task.
inline constexpr int32_t kTaskListData = 10000;
inline constexpr int32_t kTaskItemData = 20000;

// Fills the menu bar: six top-level menus with their items and sub-menus, and the
// collection sub-menu "开始采集" from the task groups (titles from `taskTitles`, indexed by
// task index; an index without a title gives an empty title).
void BuildMainMenu(KeyedMenu& menu, const TaskGroupLists& groups, const QStringList& taskTitles);

// The pop-up menus of the tree, the media list, the job list and the basic-information list.
void BuildTreePopup(KeyedMenu& menu);
void BuildMediaPopup(KeyedMenu& menu);
void BuildJobPopup(KeyedMenu& menu);
void BuildBasicPopup(KeyedMenu& menu);

// The caption of "BasicOddsCopy" for the odds view (0 odds, 1 win rates).
QString OddsCopyCaption(int oddsView);
// Sets that caption in a menu that holds the item; nothing otherwise.
void SetOddsCopyCaption(KeyedMenu& menu, int oddsView);

// ---- toolbar ------------------------------------------------------------------------------

enum class ToolStyle { Button, DropDown, Separator };

struct ToolbarPosition {
    int index;
    QString key;  // empty where the position has none
    QString caption;
    QString tooltip;
    ToolStyle style;
};

// The 39 positions in the order they are created.
const std::vector<ToolbarPosition>& ToolbarPositions();

// What the arrow of a drop-down button shows: the level of a menu that holds an item. A
// choice there runs exactly as the same item chosen from that menu.
enum class MenuId { Main, Tree, Media, Job, Basic };
struct DropDownLevel {
    int index;        // toolbar position
    MenuId menu;      // the menu whose level is shown
    QString itemKey;  // the level shown is the one that holds this item
};
const std::vector<DropDownLevel>& ToolbarDropDowns();
// The level for a position, or null.
const DropDownLevel* DropDownFor(int index);

}  // namespace mainwin
