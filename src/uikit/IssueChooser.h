#pragma once
// The two-list issue chooser of the issue selection dialog and of the media hit statistics
// window: every drawn issue in one list (" 全部期次 "), the chosen issues in the other
// (" 统计期次 "), the buttons that copy issues across (all, selected, by prize range, by
// sequence range), the refresh of the first list from the issue data, and the chosen list's
// clear, import and export. Each host names its own side files, captions, issue band and
// accepted file layouts in a ChooserSetup; the widget reads its files in load() and writes
// them in save().
#include <QIcon>
#include <QSet>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/ListViewHelpers.h"
#include "uikit/IssueSelectFile.h"

class QBoxLayout;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class MainServices;

namespace issueselect {

struct ChooserSetup {
    // Vertical: the chosen list below the first one, the copy buttons in a row between them;
    // Horizontal: the lists side by side, the buttons in a column between them.
    Qt::Orientation orientation = Qt::Vertical;
    QString addAll = QStringLiteral("全部↓");
    QString addSelected = QStringLiteral("选定↓");
    QString addMoney = QStringLiteral("奖金↓");
    QString addSequ = QStringLiteral("序列↓");
    QString refresh = QStringLiteral("刷 新");
    // The list files of the two lists (read by load(), written by save()).
    QString leftFile, rightFile;
    // Issues that may enter the chosen list, and the file layouts the readers take.
    IssueFileLayout layout;
    // The sla, slb and slc cells of the five- and six-field layouts (empty: left empty).
    CountCells counts;
    // Columns 3 to 7 (the prize and count cells) right-aligned; false leaves all seven
    // columns left-aligned.
    bool alignCountsRight = true;
    // The small icon of every issue row (none when null).
    QIcon rowIcon;
    // The description of the import dialog's catch-all filter entry (windows word it apart).
    QString importAllFiles = QStringLiteral("所有文件 (*.*)");
    // Shown while an import reads its file (none when empty).
    QString importNotice;
    // Memory kept elsewhere (for the program run); null: the chooser keeps its own, which
    // starts empty and ascending by column 1 with every chooser.
    ui::ColumnSortMemory* leftSort = nullptr;
    ui::ColumnSortMemory* rightSort = nullptr;
    QString* exportPath = nullptr;
    QString* importPath = nullptr;
};

class IssueChooser : public QWidget {
    Q_OBJECT
public:
    IssueChooser(MainServices* services, ChooserSetup setup, QWidget* parent = nullptr);
    ~IssueChooser() override;

    // The range histories of the two boxes, then the two list files (the first list without
    // a repeat check, the chosen list marking its issues and skipping repeats).
    void loadHistories();
    void loadLists();
    // Writes the two list files and the two histories (each on its own).
    void save();

    // The commands.
    void cmdAddAll();
    void cmdAddSelected();
    void cmdAddMoney();
    void cmdAddSequ();
    void cmdRefresh();
    void cmdRightClear();
    void cmdRightClearAll();
    void cmdRightImport();
    void cmdRightExport();
    // A header click on one list (right: the chosen list).
    void sortColumn(bool right, int column);

    // Copies rows of the first list to the chosen list: every row, or the selected ones.
    // Returns the number added.
    int CopyIssuesToChosen(bool selectedOnly);
    // The issue numbers of the chosen list in list order.
    std::vector<int32_t> chosenIssues() const;
    bool isChosen(int32_t issue) const;

    QList<IssueRow> leftRows() const;
    QList<IssueRow> rightRows() const;
    void setLeftRows(const QList<IssueRow>& rows);
    QString leftCount() const;
    QString rightCount() const;

    // The row of copy buttons (vertical) or their column (horizontal), for a host's own
    // buttons.
    QBoxLayout* buttonBox() const { return buttons_; }

    QTreeWidget* lvwLeft = nullptr;
    QTreeWidget* lvwRight = nullptr;
    QComboBox* cboMoney = nullptr;
    QComboBox* cboSequ = nullptr;
    QLabel* lblIssueLeft = nullptr;
    QLabel* lblIssueRight = nullptr;
    QPushButton *cmdAddAllButton = nullptr, *cmdAddSelectedButton = nullptr, *cmdAddMoneyButton = nullptr,
                *cmdAddSequButton = nullptr, *cmdRefreshButton = nullptr;

private:
    void addLeftRow(const IssueRow& row);
    int addRight(const IssueRow& row);
    int addRows(const std::function<bool(const IssueRow&)>& take);
    int addRange(QComboBox* box, const QString& prefix, int cell, const QString& text);
    void showCounts();
    void message(const QString& text);
    int32_t issueOf(const QString& cell) const;
    uint8_t& mark(int32_t issue);

    MainServices* services_;
    ChooserSetup setup_;
    QBoxLayout* buttons_ = nullptr;
    // One byte per issue of the band: 1 while that issue is in the chosen list.
    std::vector<uint8_t> chosenMarks_;
    // "Money-" / "Sequ-" + the texts of the two boxes' lists.
    QSet<QString> rangeHistoryKeys_;
    ui::ColumnSortMemory ownSort_[2];
    QString ownExport_, ownImport_;
};

}  // namespace issueselect
