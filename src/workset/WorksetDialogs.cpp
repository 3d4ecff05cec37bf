/*
 * Builds three option dialogs over the 14 matches, fills them from stored settings or a state
 * file, and hands over what the user chose. In each one the confirming handler checks that there
 * is something to hand over, puts it in the public members and only then calls accept().
 * Accepting, cancelling and closing by the frame all end in the dialog's own done(), which wipes
 * the answer unless the result is Accepted and stores the rows for the next opening. Matches count
 * from 0 in the answers and from 1 on screen.
 */
#include "workset/WorksetDialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "model/IssueTable.h"
#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/ModifierState.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "platform/ui/WindowPosition.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbMath.h"
#include "platform/vb/VbNumeric.h"
#include "uikit/cCommonDialog.h"

namespace {

// Pads to two digits with a leading zero: 3 gives "03", 14 stays "14".
QString two(int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); }

}  // namespace

// ---- frmMediaSelect ----

frmMediaSelect::frmMediaSelect(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMediaSelect"));
    setWindowTitle(QStringLiteral("媒体场次选择"));
    auto* v = new QVBoxLayout(this);
    auto* frmGames = new QGroupBox(QStringLiteral(" 场次组合 "), this);
    frmGames->setObjectName(QStringLiteral("frmGames"));
    auto* g = new QGridLayout(frmGames);
    for (int i = 0; i < 14; ++i) {
        chkGame_[i] = new QCheckBox(frmGames);
        chkGame_[i]->setObjectName(QStringLiteral("chkGame%1").arg(i));
        auto* lbl = new QLabel(two(i + 1), frmGames);
        lbl->setObjectName(QStringLiteral("lblGame%1").arg(i));
        g->addWidget(lbl, 0, i, Qt::AlignHCenter);
        g->addWidget(chkGame_[i], 1, i, Qt::AlignHCenter);
    }
    v->addWidget(frmGames);
    auto* row = new QHBoxLayout;
    auto* all = new QPushButton(QStringLiteral("全选"), this);
    all->setObjectName(QStringLiteral("cmdAll"));
    auto* clear = new QPushButton(QStringLiteral("全清"), this);
    clear->setObjectName(QStringLiteral("cmdClear"));
    auto* x9 = new ui::MouseUpButton(QStringLiteral("赔率顺序前9场"), this);
    x9->setObjectName(QStringLiteral("cmdX9"));
    auto* select = new ui::MouseUpButton(QStringLiteral("筛选(&S)"), this);
    select->setObjectName(QStringLiteral("cmdSelect"));
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // The casts give the braced list one element type; the loop cannot deduce one from a mix of
    // QPushButton and MouseUpButton pointers.
    for (QPushButton* b :
         {static_cast<QPushButton*>(all), static_cast<QPushButton*>(clear), static_cast<QPushButton*>(x9),
          static_cast<QPushButton*>(select), static_cast<QPushButton*>(cancel)})
        row->addWidget(b);
    v->addLayout(row);
    connect(all, &QPushButton::clicked, this, &frmMediaSelect::cmdAll_Click);
    connect(clear, &QPushButton::clicked, this, &frmMediaSelect::cmdClear_Click);
    connect(x9, &ui::MouseUpButton::mouseUp, this, [this](int, int shift, QPoint) { cmdX9_MouseUp(shift); });
    connect(select, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdSelect_MouseUp(); });
    connect(cancel, &QPushButton::clicked, this, &frmMediaSelect::cmdCancel_Click);

    // Only a text of exactly 14 parts is applied, and a part other than "1" unticks its box.
    // Otherwise the new boxes stay unticked.
    const QString stored = settings::GetSetting(QStringLiteral("Selected_Games"));
    if (!stored.isEmpty()) {
        const QStringList parts = stored.split(QLatin1Char('~'));
        if (parts.size() == 14)
            for (int i = 0; i < 14; ++i) chkGame_[i]->setChecked(parts[i] == QLatin1String("1"));
    }
}

void frmMediaSelect::cmdAll_Click() {
    for (QCheckBox* c : chkGame_) c->setChecked(true);
}

void frmMediaSelect::cmdClear_Click() {
    for (QCheckBox* c : chkGame_) c->setChecked(false);
}

void frmMediaSelect::cmdX9_MouseUp(int shift) {
    // Without odds the order is unknown: the ticks stay as they are.
    const model::IssueRecord* r = model::CurrentRecord();
    if (!r || r->ChoiceOrder.size() != 14) return;
    // Compared for equality, so Shift together with another modifier does not flip the choice.
    const bool flip = shift == ui::kShiftMask;
    for (int p = 0; p < 14; ++p) {
        // ChoiceOrder runs from place to match: with ChoiceOrder[0] = 4, place 0 ticks box 4, the
        // fifth match. Places 0 to 8 are ticked and 9 to 13 unticked, or the reverse when flipped.
        // An entry outside 0..13 is skipped, which keeps the array access in range.
        const int m = r->ChoiceOrder[size_t(p)];
        if (m >= 0 && m < 14) chkGame_[m]->setChecked((p < 9) != flip);
    }
}

void frmMediaSelect::cmdSelect_MouseUp() {
    std::vector<int32_t> games;
    for (int i = 0; i < 14; ++i)
        if (chkGame_[i]->isChecked()) games.push_back(i);
    // With no tick the dialog stays open, so an accepted dialog has at least one match in
    // SelectedGames.
    if (games.empty()) return;
    SelectedGames = std::move(games);
    accept();
}

void frmMediaSelect::cmdCancel_Click() { reject(); }

// Enter is stopped before QDialog sees it, because QDialog would press a default button; other
// keys pass on, so Escape still rejects.
void frmMediaReplace::keyPressEvent(QKeyEvent* e) {
    if (ui::swallowDialogEnter(e)) return;
    QDialog::keyPressEvent(e);
}

void frmMediaSelect::keyPressEvent(QKeyEvent* e) {
    if (ui::swallowDialogEnter(e)) return;
    QDialog::keyPressEvent(e);
}

// accept() and reject() both come through here, so the ticks are stored even after Cancel; only
// the answer is dropped. The 14 parts joined here are the form the constructor expects back.
void frmMediaSelect::done(int r) {
    if (r != QDialog::Accepted) SelectedGames.clear();
    QStringList boxes;
    for (QCheckBox* c : chkGame_) boxes << (c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    settings::SaveSetting(QStringLiteral("Selected_Games"), boxes.join(QLatin1Char('~')));
    QDialog::done(r);
}

// ---- frmExchange ----

QString frmExchange::StateFile() { return app::SideFile(QStringLiteral("Exchange")); }

frmExchange::frmExchange(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmExchange"));
    setWindowTitle(QStringLiteral("媒体场次置换"));
    auto* v = new QVBoxLayout(this);
    auto* fraExchanger = new QGroupBox(this);
    fraExchanger->setObjectName(QStringLiteral("fraExchanger"));
    auto* g = new QGridLayout(fraExchanger);
    const QString heads[3] = {QStringLiteral("序号√"), QStringLiteral("场次"), QStringLiteral("置换到")};
    // Column 2 has no heading; it holds the " => " between the match and its number.
    const int headColumn[3] = {0, 1, 3};
    for (int k = 0; k < 3; ++k) {
        lblExchange_[k] = new QLabel(heads[k], fraExchanger);
        lblExchange_[k]->setObjectName(QStringLiteral("lblExchange%1").arg(k));
        // A QLabel has no click signal, so the headings are watched through eventFilter().
        lblExchange_[k]->installEventFilter(this);
        g->addWidget(lblExchange_[k], 0, headColumn[k]);
    }
    QStringList numbers;
    for (int i = 1; i <= 14; ++i) numbers << QString::number(i);
    for (int i = 0; i < 14; ++i) {
        chkExchange_[i] = new QCheckBox(two(i + 1) + QStringLiteral("："), fraExchanger);
        chkExchange_[i]->setObjectName(QStringLiteral("chkExchange%1").arg(i));
        // These starting values, eight ticks and no number chosen, last only when the state text
        // is not empty but has fewer than 14 lines; otherwise ApplySchemeText goes over the rows.
        chkExchange_[i]->setChecked(i < 8);
        auto* games = new QLabel(QStringLiteral("第%1场").arg(two(i + 1)), fraExchanger);
        auto* x = new QLabel(QStringLiteral(" => "), fraExchanger);
        cboExchange_[i] = new QComboBox(fraExchanger);
        cboExchange_[i]->setObjectName(QStringLiteral("cboExchange%1").arg(i));
        cboExchange_[i]->addItems(numbers);
        cboExchange_[i]->setCurrentIndex(-1);
        g->addWidget(chkExchange_[i], i + 1, 0);
        g->addWidget(games, i + 1, 1);
        g->addWidget(x, i + 1, 2);
        g->addWidget(cboExchange_[i], i + 1, 3);
    }
    v->addWidget(fraExchanger);
    auto* row = new QHBoxLayout;
    auto* exportButton = new ui::MouseUpButton(QStringLiteral("导出"), this);
    exportButton->setObjectName(QStringLiteral("cmdExport"));
    auto* importButton = new ui::MouseUpButton(QStringLiteral("导入"), this);
    importButton->setObjectName(QStringLiteral("cmdImport"));
    auto* ok = new ui::MouseUpButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    row->addWidget(exportButton);
    row->addWidget(importButton);
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    v->addLayout(row);
    connect(exportButton, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdExport_MouseUp(); });
    connect(importButton, &ui::MouseUpButton::mouseUp, this,
            [this](int, int, QPoint) { cmdImport_MouseUp(); });
    connect(ok, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdOK_MouseUp(); });
    connect(cancel, &QPushButton::clicked, this, &frmExchange::cmdCancel_Click);

    // Opening: the state file (or the empty text when there is none), then the position.
    const QString state = StateFile();
    // Runs after the boxes exist, since ApplySchemeText writes straight into them. A first opening
    // without a state file therefore shows every row ticked with its own number.
    ApplySchemeText(QFileInfo(state).isFile() ? text::readText(state) : QString());
    ui::RestoreWindowPosition(this, QStringLiteral("frmExchange_Pos"));
}

// SetPanelText may be unset, as it is during construction; the text is then dropped.
void frmExchange::panel(const QString& text) {
    if (SetPanelText) SetPanelText(text);
}

// The number is stored as the 0-based list index: a ticked row showing 4 becomes "1", a tab and
// "3". A row with no number chosen is stored as -1, which ApplySchemeText reads back as the row's
// own number.
QString frmExchange::SchemeText() const {
    QString out;
    for (int i = 0; i < 14; ++i)
        out += (chkExchange_[i]->isChecked() ? QStringLiteral("1") : QStringLiteral("0")) +
               QLatin1Char('\t') + QString::number(cboExchange_[i]->currentIndex()) + QStringLiteral("\r\n");
    return out;
}

bool frmExchange::ApplySchemeText(const QString& text) {
    if (text.isEmpty()) {
        for (int i = 0; i < 14; ++i) {
            chkExchange_[i]->setChecked(true);
            cboExchange_[i]->setCurrentIndex(i);
        }
        return true;
    }
    // Accepts both CRLF and bare LF line ends.
    static const QRegularExpression ends(QStringLiteral("\r?\n"));
    const QStringList lines = text.split(ends);
    // SchemeText ends its last row with a line break too, so its own output splits into 15 parts,
    // the last one empty. Hence the test for fewer than 14 rather than for exactly 14.
    if (lines.size() < 14) return true;
    for (int i = 0; i < 14; ++i) {
        if (lines[i].isEmpty()) continue;
        const QStringList f = lines[i].split(QLatin1Char('\t'));
        if (f.size() != 2) continue;
        if (f[0] != QLatin1String("1") && f[0] != QLatin1String("0")) continue;
        chkExchange_[i]->setChecked(f[0] == QLatin1String("1"));
        const auto number = vb::parseNumber(f[1]);
        if (!number) return false;
        int32_t index = 0;
        try {
            // The conversion can throw for a number it cannot turn into a 32-bit value; that is
            // reported like an unreadable number instead of leaving the handler as an exception.
            index = vb::CLng(*number);
        } catch (const vb::Error&) {
            return false;
        }
        // An index outside the list falls back to the row's own number: 20 in the fourth line
        // selects index 3, shown as 4.
        cboExchange_[i]->setCurrentIndex(index < 0 || index > 13 ? i : index);
    }
    return true;
}

// Reads the shown number, not the list index, and takes 1 off: the third row set to 5 gives the
// pair (2, 4). A text that gives no number from 1 to 14 leaves its row out. Several rows may name
// the same source, and a row naming itself is kept as a pair.
std::vector<std::pair<int32_t, int32_t>> frmExchange::BuildScheme() const {
    std::vector<std::pair<int32_t, int32_t>> scheme;
    for (int j = 0; j < 14; ++j) {
        if (!chkExchange_[j]->isChecked()) continue;
        const auto t = vb::parseNumber(cboExchange_[j]->currentText());
        if (!t) continue;
        const double whole = std::nearbyint(*t);
        if (whole >= 1 && whole <= 14) scheme.emplace_back(j, int32_t(whole) - 1);
    }
    return scheme;
}

void frmExchange::cmdOK_MouseUp() {
    ExchangeScheme = BuildScheme();
    // An empty scheme keeps the dialog open and says why, so accepting always carries at least one
    // pair.
    if (ExchangeScheme.empty()) {
        panel(QStringLiteral("尚未勾选/设置场次置换方案。"));
        return;
    }
    accept();
}

void frmExchange::cmdCancel_Click() { reject(); }

// Offers the file last exported to or imported from while it still exists, else the state file.
QString frmExchange::presetFile() const {
    const QString last = settings::GetSetting(QStringLiteral("ExchangeFile"));
    return !last.isEmpty() && QFileInfo(last).isFile() ? last : StateFile();
}

void frmExchange::cmdExport_MouseUp() {
    ui::FileDialogRequest r;
    r.owner = this;
    r.title = QStringLiteral("场次置换设置保存为");
    r.fileName = presetFile();
    r.filters = cCommonDialog::ParseFilter(
        QStringLiteral("场次置换设置文件(*.Exchange)|*.Exchange|所有文件(*.*)|*.*"));
    r.overwritePrompt = true;
    const ui::FileDialogResult res = ui::dialogs().getSaveFileName(r);
    if (!res.accepted || res.files.isEmpty() || res.files.first().isEmpty()) return;
    // Remembered before the write, so the chosen path is offered again even after a failed write,
    // provided the file exists.
    settings::SaveSetting(QStringLiteral("ExchangeFile"), res.files.first());
    panel(writeScheme(res.files.first(), QStringLiteral("场次置换设置保存完毕。")));
}

// The caller chooses the success text. done() passes an empty one, so that any text coming back
// means a failure.
QString frmExchange::writeScheme(const QString& path, const QString& done) const {
    QString why;
    if (text::writeTextAtomic(path, SchemeText(), &why)) return done;
    return text::failedWriteText(QStringLiteral("场次置换设置保存失败"), path, why);
}

void frmExchange::cmdImport_MouseUp() {
    ui::FileDialogRequest r;
    r.owner = this;
    r.title = QStringLiteral("导入场次置换设置");
    r.fileName = presetFile();
    r.filters = cCommonDialog::ParseFilter(
        QStringLiteral("场次置换设置文件(*.Exchange)|*.Exchange|所有文件 (*.*)|*.*"));
    r.mustExist = true;
    const ui::FileDialogResult res = ui::dialogs().getOpenFileName(r);
    if (!res.accepted || res.files.isEmpty() || res.files.first().isEmpty()) return;
    ui::yield();
    ui::yield();
    settings::SaveSetting(QStringLiteral("ExchangeFile"), res.files.first());
    bool ok = false;
    const QString content = text::readText(res.files.first(), &ok);
    // The read is checked first: a failed one must not reach ApplySchemeText, where an empty text
    // would tick every row and reset its number.
    if (ok && ApplySchemeText(content)) panel(QStringLiteral("场次置换设置导入完毕。"));
}

// A plain release on heading 0 ticks every row and one with any modifier held unticks them all.
// Heading 1 gives each row its own number back and leaves the ticks alone; heading 2 does nothing.
void frmExchange::lblExchange_MouseUp(int index, int shift) {
    if (index == 0) {
        for (QCheckBox* c : chkExchange_) c->setChecked(shift == 0);
    } else if (index == 1) {
        for (int i = 0; i < 14; ++i) cboExchange_[i]->setCurrentIndex(i);
    }
}

// The type test comes first because the cast to QMouseEvent is valid only for mouse events.
// Returning true keeps the release from the label itself, for heading 2 as well.
bool frmExchange::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease)
        for (int k = 0; k < 3; ++k)
            if (o == lblExchange_[k]) {
                lblExchange_MouseUp(k, ui::shiftMaskOf(static_cast<QMouseEvent*>(e)->modifiers()));
                return true;
            }
    return QDialog::eventFilter(o, e);
}

void frmExchange::done(int r) {
    if (r != QDialog::Accepted) ExchangeScheme.clear();
    // closed_ is never set back, so the file and the position are written once per dialog object
    // even if done() runs again. The rows are saved after Cancel too; only the answer is cleared.
    if (!closed_) {
        closed_ = true;
        // The state file is written on every way out; only a failed write is said.
        const QString failure = writeScheme(StateFile(), QString());
        if (!failure.isEmpty()) panel(failure);
        ui::SaveWindowPosition(this, QStringLiteral("frmExchange_Pos"));
    }
    QDialog::done(r);
}

// ---- frmMediaReplace ----

frmMediaReplace::frmMediaReplace(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMediaReplace"));
    setWindowTitle(QStringLiteral("媒体替换选项"));
    auto* v = new QVBoxLayout(this);
    auto* frmGames = new QGroupBox(QStringLiteral(" 替换场次 "), this);
    auto* g = new QGridLayout(frmGames);
    for (int i = 0; i < 14; ++i) {
        chkGame_[i] = new QCheckBox(frmGames);
        auto* lbl = new QLabel(two(i + 1), frmGames);
        g->addWidget(lbl, 0, i);
        g->addWidget(chkGame_[i], 1, i);
    }
    auto* cmdAll = new QPushButton(QStringLiteral("√"), frmGames);
    auto* cmdClear = new QPushButton(QStringLiteral("×"), frmGames);
    g->addWidget(cmdAll, 0, 14);
    g->addWidget(cmdClear, 1, 14);
    v->addWidget(frmGames);
    auto* frmReplace = new QGroupBox(QStringLiteral(" 替换为 "), this);
    auto* h = new QHBoxLayout(frmReplace);
    // A button's index is itself the mask: "3" counts 1, "1" counts 2 and "0" counts 4, so "30" is
    // 1 + 4 = 5 and "310" is 7. The order must stay, as the index is also what the setting
    // "Replace_Option" stores.
    const char* texts[8] = {"*", "3", "1", "31", "0", "30", "10", "310"};
    for (int i = 0; i < 8; ++i) {
        optReplace_[i] = new QRadioButton(QString::fromLatin1(texts[i]), frmReplace);
        h->addWidget(optReplace_[i]);
    }
    optReplace_[0]->setChecked(true);
    v->addWidget(frmReplace);
    auto* row = new QHBoxLayout;
    auto* cmdReplace = new QPushButton(QStringLiteral("替换(&R)"), this);
    auto* cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    row->addWidget(cmdReplace);
    row->addWidget(cmdCancel);
    v->addLayout(row);
    connect(cmdAll, &QPushButton::clicked, this, [this] {
        for (QCheckBox* c : chkGame_) c->setChecked(true);
    });
    connect(cmdClear, &QPushButton::clicked, this, [this] {
        for (QCheckBox* c : chkGame_) c->setChecked(false);
    });
    connect(cmdReplace, &QPushButton::clicked, this, &frmMediaReplace::cmdReplace_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMediaReplace::cmdCancel_Click);

    // A missing setting splits into a single empty part, so the count test also covers the first
    // opening.
    const QStringList parts = settings::GetSetting(QStringLiteral("Replace_Games")).split(QLatin1Char('~'));
    if (parts.size() == 14)
        for (int i = 0; i < 14; ++i) chkGame_[i]->setChecked(parts[i] == QLatin1String("1"));
    bool ok = false;
    const double opt = settings::GetSetting(QStringLiteral("Replace_Option")).toDouble(&ok);
    if (ok) {
        // Rounded before the range test, so a stored 2.6 selects button 3, "31". Text that is no
        // number, or one outside 0..7, leaves "*" selected.
        const double r = std::nearbyint(opt);
        if (r >= 0 && r <= 7) optReplace_[int(r)]->setChecked(true);
    }
}

// The radio buttons share one parent and exclude each other, so the first checked one is the only
// one; 0, the "*" button, is the fallback.
int frmMediaReplace::chosenOption() const {
    for (int i = 0; i < 8; ++i)
        if (optReplace_[i]->isChecked()) return i;
    return 0;
}

void frmMediaReplace::cmdReplace_Click() {
    std::vector<int32_t> games;
    for (int i = 0; i < 14; ++i)
        if (chkGame_[i]->isChecked()) games.push_back(i);
    // Without a ticked match the dialog stays open and the answer members are untouched.
    if (games.empty()) return;
    ReplaceGames = std::move(games);
    ReplaceMask = uint8_t(chosenOption());
    accept();
}

void frmMediaReplace::cmdCancel_Click() { reject(); }

void frmMediaReplace::done(int r) {
    if (r != QDialog::Accepted) {
        ReplaceGames.clear();
        // 255 lies outside the masks 0..7, so a cancelled dialog cannot be mistaken for "*", whose
        // mask is 0.
        ReplaceMask = 255;
    }
    QStringList boxes;
    for (QCheckBox* c : chkGame_) boxes << (c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    settings::SaveSetting(QStringLiteral("Replace_Games"), boxes.join(QLatin1Char('~')));
    settings::SaveSetting(QStringLiteral("Replace_Option"), QString::number(chosenOption()));
    QDialog::done(r);
}
