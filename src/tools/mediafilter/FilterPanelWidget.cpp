/*
 * Puts typed, named access on top of the schema-driven condition panel. The constructor picks up
 * the controls by their row captions, and values and setValues translate between the base panel's
 * rows and FilterPanelValues. The two pattern combos also carry history lists and a remembered
 * position. Histories must be loaded before positions are restored, because a stored position is
 * checked against the number of entries in the combo.
 */
#include "tools/mediafilter/FilterPanelWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "platform/settings/Settings.h"

namespace mediafilter {

namespace FilterPanelWidget_detail {
const QString kIndexMedia = QStringLiteral("TotoFilterComboIndexMedia");
const QString kIndexAuthor = QStringLiteral("TotoFilterComboIndexAuthor");
}  // namespace FilterPanelWidget_detail

// Select12Schema() drives the controls and this constructor only looks them up, so a caption
// changed in the schema has to change here as well.
FilterPanelWidget::FilterPanelWidget(QWidget* parent)
    : batchfilter::ConditionPanel(batchfilter::Select12Schema(), nullptr, false, parent, false) {
    chkMedia = check(QStringLiteral("媒体名称"));
    chkAuthor = check(QStringLiteral("媒体作者"));
    chkStakes = check(QStringLiteral("注数范围"));
    chkDegree = check(QStringLiteral("冷热指数"));
    chkExpect = check(QStringLiteral("期望命中"));
    chkHits = check(QStringLiteral("单注命中"));
    cboMedia = combo(QStringLiteral("媒体名称"));
    cboAuthor = combo(QStringLiteral("媒体作者"));
    txtStakes = box(QStringLiteral("注数范围"));
    txtDegree = box(QStringLiteral("冷热指数"));
    txtExpect = box(QStringLiteral("期望命中"));
    txtKai = box(QStringLiteral("单注命中"));
    txtHits = hitsBox();
    for (size_t i = 0; i < 6; ++i) {
        // These six rows are looked up by the first two characters of the caption, not by the
        // whole of it.
        chk310[i] = check(k310Captions[i].left(2));
        txt310[i] = box(k310Captions[i].left(2));
    }
    lblFilter = findChild<QLabel*>(QStringLiteral("lblFilter"));
}

FilterPanelValues FilterPanelWidget::values() const {
    FilterPanelValues v;
    // The qualified call is needed: a plain values() would name this method, which hides the base
    // one.
    FromConditionRows(batchfilter::ConditionPanel::values(), v);
    return v;
}

void FilterPanelWidget::setValues(const FilterPanelValues& v) {
    batchfilter::ConditionPanel::setValues(ToConditionRows(v));
}

void FilterPanelWidget::loadHistories() {
    auto load = [](QComboBox* c, HistoryList& h, const QString& path) {
        // Clearing the combo also clears its text, and filling an empty combo selects the first
        // entry. So the text is kept aside here and put back last, with no entry selected.
        const QString text = c->currentText();
        h = HistoryList();
        LoadHistoryList(h, path);
        c->clear();
        c->addItems(h.entries);
        c->setCurrentIndex(-1);
        c->setEditText(text);
    };
    load(cboMedia, mediaHistory_, MediaHistoryPath());
    load(cboAuthor, authorHistory_, AuthorHistoryPath());
}

void FilterPanelWidget::saveHistories() {
    auto entries = [](const QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    };
    // Entries come from the combos, not from the lists read at load, so whatever was added to a
    // combo since then is saved too.
    SaveHistoryList(entries(cboMedia), MediaHistoryPath());
    SaveHistoryList(entries(cboAuthor), AuthorHistoryPath());
}

void FilterPanelWidget::restoreComboIndexes() {
    const int m =
        ComboIndexFromSetting(settings::GetSetting(FilterPanelWidget_detail::kIndexMedia), cboMedia->count());
    // Selecting a position replaces the combo's text with that entry. A negative result leaves the
    // text as setValues put it.
    if (m >= 0) cboMedia->setCurrentIndex(m);
    const int a = ComboIndexFromSetting(settings::GetSetting(FilterPanelWidget_detail::kIndexAuthor),
                                        cboAuthor->count());
    if (a >= 0) cboAuthor->setCurrentIndex(a);
}

// The selected position: -1 once the text in the box is no longer the entry last picked
// (typing over a picked entry leaves the combo's index where it was).
static int FilterPanelWidget_selectedPosition(const QComboBox* c) {
    const int i = c->currentIndex();
    return i >= 0 && c->itemText(i) == c->currentText() ? i : -1;
}

void FilterPanelWidget::saveComboIndexes() const {
    settings::SaveSetting(FilterPanelWidget_detail::kIndexMedia,
                          QString::number(FilterPanelWidget_selectedPosition(cboMedia)));
    settings::SaveSetting(FilterPanelWidget_detail::kIndexAuthor,
                          QString::number(FilterPanelWidget_selectedPosition(cboAuthor)));
}

}  // namespace mediafilter
