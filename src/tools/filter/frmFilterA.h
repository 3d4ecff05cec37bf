#pragma once
// The condition filter window "足彩媒体过滤器": the name row (condition file), the editor,
// the condition list with check marks, the sort and select row, and the run buttons with a
// two-panel status line. The logic lives in FilterAEngine; the window reads its controls,
// calls it and shows what it returns.
#include <QWidget>
#include <functional>

#include "tools/filter/FilterAEngine.h"
#include "uikit/cActiveTitleBar.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class MainServices;
namespace filter {
class cFilterList;
}
namespace model {
class cQuarnelby;
}

class frmFilterA : public QWidget {
    Q_OBJECT
public:
    explicit frmFilterA(MainServices* services, QWidget* owner = nullptr);
    ~frmFilterA() override;

    // Editor operations (the buttons call these).
    void cmdCalc();
    void cmdAdd2List();
    void cmdReplace();
    void cmdFilterNow();
    void cmdFilter();
    void cmdSave();
    void cboFilterClick(int index);
    void cboNameClick(int index);
    void cboNameLostFocus();
    void cboSortLostFocus();
    // The buttons that act on a mouse release; `shift` is the modifier mask at the release
    // (Shift 1, Ctrl 2, Alt 4). Shift alone shows the summary of the list instead.
    void cmdBrowseMouseUp(int shift);
    void cmdSaveMouseUp(int shift);

    // The list's pop-up menu: PrepareQuickFilterMenu enables and captions its items for the
    // list as it stands and returns it (the right-button release shows it at the pointer).
    QMenu* PrepareQuickFilterMenu();
    void mnuQuickFilterOpen();
    void mnuQuickFilterSaveAs();
    void mnuQuickFilterSelectAll();
    void mnuQuickFilterUnselectAll();
    void mnuQuickFilterDelete();
    void mnuQuickFilterClear();
    // Loads the selected row into the editor.
    void lvwFilterDblClick();
    void ShowConditionInEditor(const filter::cFilterA& c);

    // The list panel.
    bool AddConditionRow(const filter::cFilterA& c, bool checked);
    filter::cFilterList BuildFilterList() const;
    int32_t LoadConditionFile(const QString& path, bool clearFirst);
    // Rows written, or -1 when the file could not be written.
    int32_t SaveConditionFile(const QString& path);
    void selectRow(int row0);

    // Read by tests.
    QString panel1() const;
    QString panel2() const;
    bool changed() const { return m_Changed; }
    QString currentFile() const { return m_CurrentFile; }
    int rowCount() const;
    QString rowKey(int row0) const;
    bool rowChecked(int row0) const;
    QString rowText(int row0, int column) const;
    void setRowChecked(int row0, bool on);
    QComboBox* cboName = nullptr;
    QComboBox* cboFilter = nullptr;
    QComboBox* cboSort = nullptr;
    QRadioButton* optStyle[2] = {};
    QRadioButton* optMatch[4] = {};
    QRadioButton* optSort[2] = {};
    QCheckBox* chkMap = nullptr;
    QCheckBox* chkSort = nullptr;
    QCheckBox* chkSelect = nullptr;
    QLineEdit *txtGames = nullptr, *txtCombo = nullptr, *txtExpress = nullptr, *txtRange = nullptr;
    QLineEdit *txtFrom = nullptr, *txtSize = nullptr;
    QLabel *lblFilter = nullptr, *lblRange = nullptr, *lblEval = nullptr;
    QPushButton* cmdReplaceButton = nullptr;
    QPushButton *cmdCalcButton = nullptr, *cmdAddButton = nullptr, *cmdBrowseButton = nullptr,
                *cmdSaveButton = nullptr, *cmdFilterButton = nullptr, *cmdExitButton = nullptr;
    QTreeWidget* lvwFilter = nullptr;
    QAction *mnuOpen = nullptr, *mnuSave = nullptr, *mnuSaveAs = nullptr, *mnuSelectAll = nullptr,
            *mnuUnselectAll = nullptr, *mnuDelete = nullptr, *mnuClear = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildControls();
    void restore();
    void saveAll();
    filterwin::EditorFields editorFields() const;
    filterwin::SortSelect sortSelect() const;
    void setPanel1(const QString& t);
    void showCount();
    // Asks to save a changed list into the loaded file; false when that save failed.
    bool askSaveChanged();
    void rememberRange();
    QString resolveName(const QString& text) const;
    void buildQuickFilterMenu();
    void fitColumns();
    void showSummary(const filter::cFilterList& list);
    void fillEvalColumns(const model::cQuarnelby& media);
    void forgetSelectedRow();
    QString saveAsOffer() const;
    // The save dialog of the condition files; the chosen path cut at a NUL, empty when cancelled.
    QString askConditionFileName(bool overwritePrompt);
    // Writes the list to the file and reports the count, or that the old file stayed as it was.
    void saveConditionsTo(const QString& path);

    MainServices* services_;
    QMenu* mnuQuickFilter = nullptr;
    QString m_OpenPath;
    cActiveTitleBar m_cTitleBar;
    QLabel *panel1_ = nullptr, *panel2_ = nullptr;
    QTreeWidgetItem* m_SelectedRow = nullptr;
    int32_t m_CheckedCount = 0;
    int m_NameIndex = -1;
    bool m_Changed = false;
    QString m_CurrentFile;
    QStringList m_NameSet, m_SortSet;
    bool busy_ = false;
    bool loading_ = true;
};

namespace filterwin {
// Registers "frmFilterA" with the tool-window registry; `services` gives the main window's
// services when the window is created.
void RegisterFilterWindows(std::function<MainServices*()> services);
}  // namespace filterwin
