// What frmDaskeln keeps between openings: every option in the section "status1", in the
// order the window restores them (the sort list is filled before its index comes back; the
// tab and the position last), and the file list in QuarnelbyCenter.Daskeln.lst.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>

#include "platform/settings/CheckValues.h"
#include "platform/settings/SettingRules.h"
#include "platform/ui/CheckValue.h"
#include "platform/vb/VbNumeric.h"
#include "tools/panel/FileListPanel.h"
#include "tools/supercompare/pipeline/frmDaskeln.h"

namespace daskeln {

namespace frmDaskelnSettings_detail {

// A check member of a group takes its part as a whole number, as a check box's value: 0, 1 or
// 2 (grey); anything else leaves the box alone.
void applyCheckPart(QCheckBox* box, const QString& part) {
    if (const std::optional<int32_t> v = settings::ParseCheckValue(part)) ui::SetCheckValue(box, *v);
}

// The combo rule: a number out of range, or no number, selects the first entry.
void applyComboIndex(QComboBox* box, const QString& text) {
    // Text that holds no number leaves v empty, which counts as 0 in the next step.
    const std::optional<double> v = vb::parseNumber(text);
    // Rounds to the nearest whole number, with halves going to the even neighbour under the
    // default rounding mode: 2.5 becomes 2 and 3.5 becomes 4.
    double n = v ? std::nearbyint(*v) : 0;
    // The range is checked while the value is still a double, so a number too large for an int is
    // replaced before the cast. With four entries, 3 is kept while 4 and -1 both become 0. In a
    // box without entries count() - 1 is -1, so a stored index is lost if the list is still empty
    // here.
    if (n < 0 || n > box->count() - 1) n = 0;
    box->setCurrentIndex(int(n));
}

}  // namespace frmDaskelnSettings_detail

// Ties the widgets to their keys in binder_, which unload() later saves. Each custom binding takes
// two functions: one applies the stored text to the widgets, the other builds the text to store.
// They hold plain widget pointers, so the widgets must still exist whenever the binder calls them.
void frmDaskeln::bindSettings() {
    using namespace frmDaskelnSettings_detail;
    ui::SettingsBinder& b = binder_;
    // Design state of the tab strip: tab 2.
    TabStrip->setCurrentIndex(1);

    // Binds several check boxes to one key, their values joined by '~': five boxes can give
    // "1~0~0~2~1". The inner functions copy the list of boxes because they outlive this call; only
    // b is held by reference, and it is used just while binding.
    auto checkGroup = [&b](const QList<QCheckBox*>& boxes, const QString& key) {
        b.custom(
            key,
            [boxes](const QString& t) {
                // When the text can't be split into the wanted parts, the whole group keeps its
                // present state. The loop below relies on one part for each box.
                const auto parts = settings::ParseParts(t, int(boxes.size()));
                if (!parts) return;
                // A part belongs to a box by position alone, so reordering a group's list would
                // hand stored values to the wrong boxes.
                for (int i = 0; i < boxes.size(); ++i) applyCheckPart(boxes[i], (*parts)[i]);
            },
            [boxes] {
                QStringList out;
                for (QCheckBox* c : boxes) out << QString::number(ui::CheckValue(c));
                return out.join(QChar('~'));
            });
    };
    // The same scheme as checkGroup for line edits: the texts are joined by '~' and restored by
    // position, or none is touched when the split fails.
    auto textGroup = [&b](const QList<QLineEdit*>& edits, const QString& key) {
        b.custom(
            key,
            [edits](const QString& t) {
                const auto parts = settings::ParseParts(t, int(edits.size()));
                if (!parts) return;
                for (int i = 0; i < edits.size(); ++i) edits[i]->setText((*parts)[i]);
            },
            [edits] {
                QStringList out;
                for (QLineEdit* e : edits) out << e->text();
                return out.join(QChar('~'));
            });
    };

    b.check(chkExtra, QStringLiteral("TromselExtra_chkExtra"));
    b.check(chkTromselZsm, QStringLiteral("TromselCheckZsm"));
    b.check(chkTromselAve, QStringLiteral("TromselCheckAve"));
    b.check(chkTromselZcp, QStringLiteral("TromselCheckZcp"));
    b.text(txtTromselFileZsm, QStringLiteral("TromselTextFileZsm"));
    b.text(txtTromselFileAve, QStringLiteral("TromselTextFileAve"));
    b.text(txtTromselFileZcp, QStringLiteral("TromselTextFileZcp"));
    b.text(txtAvePara, QStringLiteral("Tromsel_AvePara"));
    b.check(chkZsmPara, QStringLiteral("Tromsel_CheckZsmPara"));
    textGroup({txtZsmPara[0], txtZsmPara[1], txtZsmPara[2], txtZsmPara[3]},
              QStringLiteral("Tromsel_ZsmPara"));
    b.text(txtTromselZcp, QStringLiteral("TromselTextZcpPara"));
    b.text(txtTromselBasic, QStringLiteral("TromselTextBasic"));
    b.text(txtTromselSuper, QStringLiteral("TromselTextSuper"));
    b.check(chkAveOffset, QStringLiteral("TromselCheckAveOffset"));
    b.check(chkTromselSort, QStringLiteral("Tromsel_chkTromselSort"));
    b.exactOptions({optSort[0], optSort[1]}, QStringLiteral("Tromsel_optSort"));
    b.check(chkTromselRange, QStringLiteral("Tromsel_chkTromselRange"));
    b.number(txtFrom, QStringLiteral("Tromsel_txtFrom"));
    b.number(txtSize, QStringLiteral("Tromsel_txtSize"));
    {
        // A combo box with no selection stores "-1", which applyComboIndex turns into the first
        // entry on the way back.
        QComboBox* c = cboTromselSort;
        b.custom(
            QStringLiteral("Tromsel_cboTromselSort"), [c](const QString& t) { applyComboIndex(c, t); },
            [c] { return QString::number(c->currentIndex()); });
    }
    b.check(chkCompare, QStringLiteral("Tromsel_chkCompare"));
    b.number(txtCompareA, QStringLiteral("Tromsel_txtCompareA"));
    b.number(txtCompareB, QStringLiteral("Tromsel_txtCompareB"));
    b.number(txtExpect, QStringLiteral("Tromsel_txtExpect"));
    b.check(chkCombo, QStringLiteral("Tromsel_chkCombo"));
    b.check(chkSlaX, QStringLiteral("Tromsel_chkSlaX"));
    b.check(chkSlbX, QStringLiteral("Tromsel_chkSlbX"));
    b.check(chkSlcX, QStringLiteral("Tromsel_chkSlcX"));
    b.check(chkAuthorX, QStringLiteral("Tromsel_chkAuthorX"));
    b.number(txtSlaX, QStringLiteral("Tromsel_txtSlaX"));
    b.number(txtSlbX, QStringLiteral("Tromsel_txtSlbX"));
    b.number(txtSlcX, QStringLiteral("Tromsel_txtSlcX"));
    b.number(txtAuthorX, QStringLiteral("Tromsel_txtAuthorX"));
    b.check(chkLeftA, QStringLiteral("Tromsel_chkLeftA"));
    b.text(txtLeftA, QStringLiteral("Tromsel_txtLeftA"));
    b.number(txtQWA, QStringLiteral("Tromsel_txtQWA"));
    b.number(txtQWA_1, QStringLiteral("Tromsel_txtQWA_1"));
    b.number(txtQWA_2, QStringLiteral("Tromsel_txtQWA_2"));
    b.check(chkLeftB, QStringLiteral("Tromsel_chkLeftB"));
    b.text(txtLeftB, QStringLiteral("Tromsel_txtLeftB"));
    b.text(txtQWB, QStringLiteral("Tromsel_txtQWB"));
    b.number(txtQWB_1, QStringLiteral("Tromsel_txtQWB_1"));
    b.number(txtQWB_2, QStringLiteral("Tromsel_txtQWB_2"));
    b.check(chkDegree, QStringLiteral("Tromsel_chkDegree"));
    b.text(txtDegree, QStringLiteral("Tromsel_txtDegree"));
    b.number(txtCombo, QStringLiteral("Tromsel_txtCombo"));
    checkGroup({chkStep[0], chkStep[1], chkStep[2], chkStep[3], chkStep[4]},
               QStringLiteral("TromselCheckStep"));
    // Ten boxes share this key, so the stored text has ten parts. Adding or removing a box changes
    // the number of parts asked of ParseParts.
    checkGroup({chkSortUp, chkRange, chkExclude, chkCover, chkDelMaxA, chkDelMaxB, chkDelMaxC, chkSla, chkSlb,
                chkSlc},
               QStringLiteral("TromselCheckX"));
    textGroup(
        {txtRange, txtCover, txtMaxA, txtMaxB, txtMaxC, txtOffset[0], txtOffset[1], txtSla, txtSlb, txtSlc},
        QStringLiteral("TromselTextX"));
    b.exactOptions({optOffset[0], optOffset[1]}, QStringLiteral("TromselOptOffset"));
    {
        QTabBar* t = TabStrip;
        // The stored number counts tabs from 1 while the widget counts from 0: index 0 is written
        // as "1" and index 1 as "2". Only the exact text "1" selects the first tab; other text,
        // even an empty one, selects the second.
        b.custom(
            QStringLiteral("Tromsel_tabStrip_Index"),
            [t](const QString& v) { t->setCurrentIndex(v == QStringLiteral("1") ? 0 : 1); },
            [t] { return QString::number(t->currentIndex() + 1); });
    }
    b.position(this, QStringLiteral("Tromsel_frmPosition5"));
}

void frmDaskeln::unload() {
    try {
        // An exception from the file list is swallowed here so that the options below are still
        // saved.
        files->unload();
    } catch (...) {
    }
    binder_.save();
}

}  // namespace daskeln
