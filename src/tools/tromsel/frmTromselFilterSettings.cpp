// frmTromselFilter: what the window keeps from one opening to the next. The "status" keys
// (restored each by its own rule, in the opening order; saved at closing), the type presets
// file, the pattern histories, the work folder, and the first activation's list choices.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <cmath>
#include <optional>

#include "platform/settings/AppPaths.h"
#include "platform/settings/SettingRules.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbNumeric.h"
#include "tools/batchfilter/ConditionPanel.h"
#include "tools/tromsel/frmTromselFilter.h"
#include "uikit/MainServices.h"

namespace tromsel {

namespace frmTromselFilterSettings_detail {

const QString kMediaIndex = QStringLiteral("FilterComboIndexMedia");
const QString kAuthorIndex = QStringLiteral("FilterComboIndexAuthor");
const QString kCboType = QStringLiteral("TromselCboType");
const QString kCboSort = QStringLiteral("TromselCboSort");

// A stored number rounded down; nothing for a text that is no number.
std::optional<double> floorNumber(const QString& text) {
    const std::optional<double> v = vb::parseNumber(text);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return std::floor(*v);
}

// A stored whole number (halves to even) within the Long range; nothing otherwise.
std::optional<int64_t> wholeNumber(const QString& text) {
    const std::optional<double> v = vb::parseNumber(text);
    if (!v || !std::isfinite(*v) || std::fabs(*v) > 2147483647.0) return std::nullopt;
    return int64_t(std::nearbyint(*v));
}

}  // namespace frmTromselFilterSettings_detail

namespace sd = frmTromselFilterSettings_detail;

void frmTromselFilter::bindSettings() {
    ui::SettingsBinder& b = binder_;
    // Opening step 5.
    b.text(txtAvePara, QStringLiteral("Tromsel_AvePara"));
    b.number(txtFrom, QStringLiteral("TromselSortFrom"));
    b.number(txtSize, QStringLiteral("TromselSortSize"));
    b.check(chkRange, QStringLiteral("TromselSortRangeCheck"));
    // Step 6: 14 parts, each "0" or "1" applied to its box (another part leaves its box).
    for (auto* boxes : {&chkGame, &chkSpecialGame}) {
        b.custom(
            boxes == &chkGame ? QStringLiteral("TromselCheckGame")
                              : QStringLiteral("TromselCheckSpecialGame"),
            [boxes](const QString& t) {
                const auto parts = settings::ParseParts(t, 14);
                if (!parts) return;
                for (int k = 0; k < 14; ++k)
                    if (const auto v = settings::ParseCheck(parts->at(k)))
                        (*boxes)[size_t(k)]->setChecked(*v);
            },
            [boxes] {
                QStringList parts;
                for (QCheckBox* c : *boxes) parts << settings::FormatCheck(c->isChecked());
                return parts.join(QChar('~'));
            });
    }
    // Step 7.
    b.custom(
        QStringLiteral("Tromsel_ZsmPara"),
        [this](const QString& t) {
            const auto parts = settings::ParseParts(t, 4);
            if (!parts) return;
            for (int i = 0; i < 4; ++i) txtZsmPara[size_t(i)]->setText(parts->at(i));
        },
        [this] {
            QStringList parts;
            for (QLineEdit* e : txtZsmPara) parts << e->text();
            return parts.join(QChar('~'));
        });
    b.position(this, QStringLiteral("FilterPositionTromsel_2"));
    // Step 8.
    b.check(chkIncreaseZcp, QStringLiteral("TromselCheckIncreaseZcp"));
    b.check(chkIncreaseZsm, QStringLiteral("TromselCheckIncreaseZsm"));
    b.check(chkIncreaseAve, QStringLiteral("TromselCheckIncreaseAve"));
    b.check(chkAveOffset, QStringLiteral("TromselCheckAveOffset"));
    b.check(chkFilterNormal, QStringLiteral("TromselCheckFilterNormal"));
    b.check(chkFilterTromsel, QStringLiteral("TromselCheckFilterTromsel"));
    b.check(chkTromselDisp, QStringLiteral("TromselCheckDisp"));
    b.check(chkTromselZcp, QStringLiteral("TromselCheckSave"));
    b.check(chkTromselZsm, QStringLiteral("TromselCheckZsm"));
    b.check(chkTromselAve, QStringLiteral("TromselCheckAve"));
    b.check(chkTromselSort, QStringLiteral("TromselSortTromsel"));
    b.exactOptions({optSort[0], optSort[1]}, QStringLiteral("TromselSortDirect"));
    b.check(chkProcessTromsel, QStringLiteral("TromselProcessTromsel"));
    b.check(chkSpecialTromsel, QStringLiteral("TromselSpecialTromsel"));
    b.check(chkZsmPara, QStringLiteral("Tromsel_CheckZsmPara"));
    b.check(chkBatFolder, QStringLiteral("Tromsel_CheckkBatFolder"));
    b.text(txtTromselFileZcp, QStringLiteral("TromselTextPath"));
    b.text(txtTromselZcp, QStringLiteral("TromselTextZcpPara"));
    b.text(txtTromselFileZsm, QStringLiteral("TromselTextFileZsm"));
    b.text(txtTromselFileAve, QStringLiteral("TromselTextFileAve"));
    b.text(txtTromselBasic, QStringLiteral("TromselTextBasic"));
    b.text(txtTromselSuper, QStringLiteral("TromselTextSuper"));
    b.text(txtMin, QStringLiteral("TromselTextMin"));
    b.text(txtMax, QStringLiteral("TromselTextMax"));
    b.text(txtSpecialSame, QStringLiteral("Tromsel_SpecialSame"));
    b.text(txtSpecialMin, QStringLiteral("Tromsel_SpecialMin"));
    b.text(txtSpecialMax, QStringLiteral("Tromsel_SpecialMax"));
    b.custom(
        QStringLiteral("Tromsel_TextMediaFolder"), [this](const QString& t) { txtMediaFolder->setText(t); },
        [this] { return txtMediaFolder->text(); });
    b.custom(
        QStringLiteral("TromselTabIndex"),
        [this](const QString& t) {
            const auto v = sd::floorNumber(t);
            if (v && *v >= 0 && *v <= tabFilter->count() - 1) tabFilter->setCurrentIndex(int(*v));
        },
        [this] { return QString::number(tabFilter->currentIndex()); });
    // Step 9: the media filter page.
    b.custom(
        QStringLiteral("CheckFilter"),
        [this](const QString& t) {
            CommonFilterValues v = filterValues();
            if (mediafilter::ApplyCheckStates(t, v)) panel->setValues(mediafilter::ToConditionRows(v));
        },
        [this] { return mediafilter::CheckStatesText(filterValues()); });
    b.custom(
        QStringLiteral("TextFilter"),
        [this](const QString& t) {
            CommonFilterValues v = filterValues();
            if (!t.isEmpty() && mediafilter::ApplyTextStates(t, v))
                panel->setValues(mediafilter::ToConditionRows(v));
        },
        [this] { return mediafilter::TextStatesText(filterValues()); });
    // The list positions: restored at the first activation, saved here.
    b.custom(
        sd::kCboType, [](const QString&) {},
        [this] { return QString::number(cboTromselType->currentIndex()); });
    b.custom(
        sd::kCboSort, [](const QString&) {},
        [this] { return QString::number(cboTromselSort->currentIndex()); });
}

void frmTromselFilter::openSteps() {
    // Step 3: the type presets.
    try {
        QString error;
        types_ = ParseTromselTypeTable(ReadTromselTypeText(TromselTypeFilePath()), &error);
        if (!error.isEmpty()) services_.SetPanelText(error);
    } catch (...) {
    }
    // Step 4: the work folder.
    mediafilter::TempFiles::EnsureFolder();
    // Steps 5 to 9: the settings, each by its rule.
    binder_.load();
    // Step 10: the single bet from the result box when the stored one is empty.
    try {
        if (QLineEdit* kai = panel->box(QStringLiteral("单注命中"))) {
            const QString result = services_.ResultBoxText();
            if (kai->text().isEmpty() && result.size() == 27) kai->setText(result);
        }
    } catch (...) {
    }
    // Step 11: the pattern histories and their positions (a position starts at the first
    // entry; a stored number, rounded down, replaces it).
    panel->unreadablePositionIsFirst = true;
    try {
        panel->loadHistories(mediafilter::MediaHistoryPath(), mediafilter::AuthorHistoryPath(),
                             sd::kMediaIndex, sd::kAuthorIndex);
    } catch (...) {
    }
}

void frmTromselFilter::Form_Activate() {
    if (!firstActivation_) return;
    firstActivation_ = false;
    int64_t type = 0;
    if (const auto v = sd::wholeNumber(settings::GetSetting(sd::kCboType))) type = *v;
    if (type < 0 || type > 8) type = 0;
    cboTromselType->setCurrentIndex(int(type));  // shows the type's rows
    int64_t sort = type;
    if (const auto v = sd::wholeNumber(settings::GetSetting(sd::kCboSort))) sort = *v;
    if (sort < 0 || sort >= cboTromselSort->count()) sort = 0;
    cboTromselSort->setCurrentIndex(int(sort));
}

void frmTromselFilter::unload() {
    // Closing, each step on its own: the histories, the shown type into the table and the
    // table into its file, the settings, then the files this window made in the work folder.
    const text::WriteFailures failures;
    try {
        panel->saveHistories(mediafilter::MediaHistoryPath(), mediafilter::AuthorHistoryPath(),
                             sd::kMediaIndex, sd::kAuthorIndex);
    } catch (...) {
    }
    try {
        StoreTromselType(types_, cboTromselType->currentIndex(), typeTab());
        text::writeTextAtomic(TromselTypeFilePath(), FormatTromselTypeTable(types_));
    } catch (...) {
    }
    binder_.save();
    // The window is closing: a side file that could not be written is said in the main window.
    if (failures.failed()) services_.SetPanelText(failures.text());
    temp_.deleteAll();
}

}  // namespace tromsel
