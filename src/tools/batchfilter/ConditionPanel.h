#pragma once
// The condition panel of the batch filter windows, laid out from a ConditionSchema: one
// switch and value box per row (the single bet with its hit range), the history combos of
// the two patterns, the key filters, the single-bet rewrite on key release, the buttons
// 开奖号码→单注 / 清空单注 (and √ / × where the window has them), and the export and import
// of the condition text that the three windows share. The window puts it in its frame
// (" 媒体过滤 " in frmFilterBat).
#include <QHash>
#include <QList>
#include <QWidget>
#include <functional>

#include "tools/batchfilter/ConditionSchema.h"
#include "tools/mediafilter/FilterFiles.h"

class MainServices;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace batchfilter {

class ConditionPanel : public QWidget {
    Q_OBJECT
public:
    // `checkButtons`: the √ / × buttons (frmFilterBat); `kaiButtons`: 开奖号码→单注 and 清空单注
    // (the filter dialogs carry their own).
    ConditionPanel(const ConditionSchema& schema, MainServices* main, bool checkButtons,
                   QWidget* parent = nullptr, bool kaiButtons = true);

    const ConditionSchema& schema() const { return schema_; }
    ConditionValues values() const;
    void setValues(const ConditionValues& v);
    // raiseOverflow: see BuildConditions (the batch windows stop their run on it).
    filter::cFilter buildFilter(bool raiseOverflow = false, bool tickedOnly = false) const {
        return BuildConditions(schema_, values(), raiseOverflow, tickedOnly);
    }
    QString conditionText() const { return WriteConditions(schema_, values()); }
    int applyConditionText(const QString& text);

    QCheckBox* check(const QString& key) const;
    QLineEdit* box(const QString& key) const;  // the line edit of a range or the single bet
    QComboBox* combo(const QString& key) const;
    QLineEdit* hitsBox() const { return txtHits_; }
    QComboBox* matchModeBox() const { return cboMatch_; }
    QLineEdit* matchRangeBox() const { return txtRange_; }

    // A window's own lines: the text appended to an export, and the receiver of the second
    // field of the last "注数序列" line of a condition text read by applyConditionText.
    std::function<QString()> exportTail;
    std::function<void(const QString&)> sequenceRead;
    // One remembered path for both export and import, kept when a dialog is cancelled (the
    // batch generation window). Otherwise each command keeps its own and a cancel forgets it.
    bool sharedConditionPath = false;
    // With the shared path: a cancelled dialog empties it (the pick-n-games window), so the
    // next dialog starts without a file name.
    bool cancelEmptiesPath = false;
    // An empty file chosen for import says that nothing was imported (the batch filter and
    // generation windows) instead of the completion text.
    bool emptyImportSaysEmpty = false;
    // A stored list position is rounded down when it is a number and counts as 0 (the first
    // entry) when it is not (the batch filter windows). Otherwise a stored text that is no
    // number selects nothing.
    bool unreadablePositionIsFirst = false;

    void checkAll(bool on);
    void resultToKai();
    void clearKai();
    // Export / import of the condition text; the status goes to the main window.
    void exportConditions();
    void importConditions();

    // The history combos: lists from their files, positions from their settings keys. A key
    // not stored yet selects the first entry, unless `missingSelectsFirst` is off (the text
    // the condition file put there then stays).
    void loadHistories(const QString& mediaPath, const QString& authorPath, const QString& mediaKey,
                       const QString& authorKey, bool missingSelectsFirst = true);
    // `failed` hears of each history file that could not be written, with the reason.
    void saveHistories(const QString& mediaPath, const QString& authorPath, const QString& mediaKey,
                       const QString& authorKey,
                       const std::function<void(const QString& path, const QString& why)>& failed = {}) const;
    // Only the selected positions of the two combos (-1 when the text is no list entry).
    void saveHistoryPositions(const QString& mediaKey, const QString& authorKey) const;
    // Adds a pattern combo's text to its history (on leaving the combo).
    void rememberPattern(QComboBox* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    mediafilter::HistoryList mediaHistory_, authorHistory_;

private:
    const ConditionSchema& schema_;
    MainServices* main_;
    QList<QCheckBox*> checks_;
    QList<QWidget*> boxes_;
    QLineEdit* txtHits_ = nullptr;
    QComboBox* cboMatch_ = nullptr;
    QLineEdit* txtRange_ = nullptr;
    QHash<QObject*, KeySet> keySets_;
    QLineEdit* txtKai_ = nullptr;
    QString exportFile_, importFile_;
};

}  // namespace batchfilter
