/*
 * Supplies the widgets, settings bindings and small behaviours that generation windows have in
 * common. The builder functions return widgets, rows and groups for the window to place, while the
 * others read or change widgets the window passes in. No state is kept here: the match count that
 * RefillGenLayouts compares against belongs to the caller.
 */
#include "tools/kit/GenWindowKit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <optional>

#include "platform/text/Paths.h"
#include "platform/ui/DialogService.h"
#include "tools/intbat9/IntBat9Panel.h"
#include "tools/kit/IssueChoice.h"
#include "util/TextHelpers.h"

namespace kit {

IssueRangePanel* NewGenIssuePanel(QWidget* parent) {
    auto* panel = new IssueRangePanel(parent);
    panel->setObjectName(QStringLiteral("fraIssue"));
    // The width is measured in the box's own font, with 16 pixels to spare.
    panel->txtIssue->setMinimumWidth(
        panel->txtIssue->fontMetrics().horizontalAdvance(QStringLiteral("2008001-2008086")) + 16);
    // The generation runs end through their error path on a bound beyond a Long.
    panel->setRangeReader([](const QString& text) { return IssueSetOfRange(text, true); });
    return panel;
}

QLineEdit* NewGenLineEdit(const char* name, const QString& text, QWidget* parent, int width) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    if (width > 0) e->setMaximumWidth(width);
    return e;
}

// The row has no parent yet, so the caller must add it to a layout. The buttons belong to `parent`
// from the start.
QHBoxLayout* NewGenFormatRow(std::array<QRadioButton*, 4>& buttons, QWidget* parent) {
    auto* row = new QHBoxLayout;
    const char16_t* names[4] = {u"Quarnelby/Kelvara", u"大赢家超级媒体", u"欢乐足彩", u"大赢家标准媒体"};
    for (size_t i = 0; i < 4; ++i) {
        buttons[i] = new QRadioButton(QString::fromUtf16(names[i]), parent);
        buttons[i]->setObjectName(QStringLiteral("optFormat%1").arg(i));
        row->addWidget(buttons[i]);
    }
    // The hidden button keeps its place in the array, so the fourth format remains index 3 for the
    // settings and the format lookup.
    buttons[2]->setVisible(false);
    row->addStretch();
    return row;
}

// The ids are set explicitly because Qt would otherwise assign negative ones, which are no use as
// array positions.
QButtonGroup* NewGenGroup(QObject* owner, const QList<QRadioButton*>& buttons) {
    auto* g = new QButtonGroup(owner);
    for (int i = 0; i < buttons.size(); ++i) g->addButton(buttons[i], i);
    return g;
}

int GenListIndex(const QComboBox* box, bool typedIsNone) {
    const int i = box->currentIndex();
    if (!typedIsNone || i < 0 || !box->isEditable()) return i;
    // If row 3 reads "100" and the user types "120", the current index may still be 3; the texts
    // differ, so the result is -1.
    return box->itemText(i) == box->currentText() ? i : -1;
}

void BindGenListIndex(ui::SettingsBinder& b, QComboBox* box, const QString& key, bool typedIsNone,
                      std::optional<int> fallback) {
    // The binder keeps both functions, possibly beyond the life of the list. Once the list is
    // gone, loading does nothing and saving writes -1.
    QPointer<QComboBox> c(box);
    b.custom(
        key,
        [c, fallback](const QString& t) {
            if (!c) return;
            if (const std::optional<int> i = intbat9::StoredListIndex(t, c->count()))
                c->setCurrentIndex(*i);
            else if (fallback)
                c->setCurrentIndex(*fallback);
        },
        [c, typedIsNone] { return QString::number(c ? GenListIndex(c, typedIsNone) : -1); });
}

void RefillGenLayouts(const QComboBox* games, QComboBox* media, int32_t& gamesCount) {
    const std::optional<int64_t> n = intbat9::GamesOfText(games->currentText());
    // The range is tested before the value is narrowed to 32 bits. An unchanged count returns
    // early, because a refill would throw away the layout the user has chosen.
    if (!n || *n < 1 || *n > 14 || *n == gamesCount) return;
    gamesCount = int32_t(*n);
    media->clear();
    media->addItems(intbat9::LayoutItems(gamesCount));
    if (media->count() > 0) media->setCurrentIndex(0);
}

void BrowseGenOutputFolder(QWidget* owner, QLineEdit* box, const QString& prompt, bool addSeparator,
                           const QString& otherStart) {
    const auto isFolder = [](const QString& f) {
        return !f.isEmpty() && QFileInfo(text::normalizeSeparators(f)).isDir();
    };
    // Separators are normalized only for the folder test; the box receives the path as the dialog
    // gave it. An empty path fails that test, which covers a cancelled dialog.
    const QString now = util::TrimBlanks(box->text());
    QString folder = util::TrimNull(ui::dialogs().getFolder(owner, prompt, isFolder(now) ? now : otherStart));
    if (!isFolder(folder)) return;
    if (addSeparator && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    box->setText(folder);
}

}  // namespace kit
