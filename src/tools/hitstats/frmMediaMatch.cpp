/*
 * Lets the user enter a pattern, a match mode and a counting option, and leaves the choice in
 * stats::MatchPattern, MatchPatternType and MatchPatternCtn for the caller to read after the
 * dialog closes. Each change of the text box parses the text again and refreshes the count label;
 * typed characters are filtered before they reach the box. The pattern survives just when
 * cmdMatch_Click accepted it: done() and closeEvent() otherwise reset it. Both also save the
 * entries, once per dialog, and the constructor restores them the next time.
 */
#include "tools/hitstats/frmMediaMatch.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/settings/Settings.h"
#include "platform/ui/DialogKeys.h"
#include "stats/HitsPatternMatch.h"

namespace hitstats {

frmMediaMatch::frmMediaMatch(std::function<QString()> selectedCombo, QWidget* parent)
    : QDialog(parent), selectedCombo_(std::move(selectedCombo)) {
    setObjectName(QStringLiteral("frmMediaMatch"));
    setWindowTitle(QStringLiteral("媒体复式匹配选项"));
    setModal(true);
    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    // This text and the "1注" beside it are set together by hand, since textChanged is not
    // connected yet.
    txtCombo = new QLineEdit(QStringLiteral("3-3-3-3-3-3-3-3-3-3-3-3-3-3"), this);
    txtCombo->setMinimumWidth(330);
    lblCount = new QLabel(QStringLiteral("1注"), this);
    lblCount->setMinimumWidth(80);
    row->addWidget(txtCombo, 1);
    row->addWidget(lblCount);
    top->addLayout(row);

    auto* fill = new QHBoxLayout;
    fill->setSpacing(2);
    const char16_t* const captions[9] = {u"3", u"1", u"0", u"31", u"30", u"10", u"310", u"×", u"√"};
    for (int i = 0; i < 9; ++i) {
        cmd310[i] = new QPushButton(QString::fromUtf16(captions[i]), this);
        cmd310[i]->setMinimumWidth(36);
        fill->addWidget(cmd310[i]);
        connect(cmd310[i], &QPushButton::clicked, this, [this, i] { cmd310_Click(i); });
    }
    cmd310[7]->setToolTip(QStringLiteral("清空文本框"));
    cmd310[8]->setToolTip(QStringLiteral("置为当前媒体"));
    top->addLayout(fill);

    auto* frame = new QGroupBox(QStringLiteral(" 匹配选项 "), this);
    auto* g = new QGridLayout(frame);
    const char16_t* const modes[4] = {u"精确匹配", u"模糊匹配", u"反向匹配", u"相似匹配"};
    // Radio buttons exclude each other within one parent widget. The separate boxes keep the four
    // modes and the two counting options as independent groups; with a shared parent, choosing one
    // would uncheck the other.
    auto* modeBox = new QWidget(frame);
    auto* mh = new QHBoxLayout(modeBox);
    mh->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        optMatch[i] = new QRadioButton(QString::fromUtf16(modes[i]), modeBox);
        mh->addWidget(optMatch[i]);
    }
    auto* ctnBox = new QWidget(frame);
    auto* ch = new QHBoxLayout(ctnBox);
    ch->setContentsMargins(0, 0, 0, 0);
    optCtn[0] = new QRadioButton(QStringLiteral("累加"), ctnBox);
    optCtn[1] = new QRadioButton(QStringLiteral("连续"), ctnBox);
    ch->addWidget(optCtn[0]);
    ch->addWidget(optCtn[1]);
    ch->addStretch();
    optMatch[0]->setChecked(true);
    optCtn[0]->setChecked(true);
    g->addWidget(modeBox, 0, 0);
    g->addWidget(ctnBox, 1, 0);
    top->addWidget(frame);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdMatch = new QPushButton(QStringLiteral("匹配(&M)"), this);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    buttons->addWidget(cmdMatch);
    buttons->addWidget(cmdCancel);
    top->addLayout(buttons);
    // Click buttons: the mouse, the keyboard and the "&M" / "&C" keys press them.
    connect(cmdMatch, &QPushButton::clicked, this, [this] { cmdMatch_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(txtCombo, &QLineEdit::textChanged, this, [this] { txtCombo_Change(); });
    txtCombo->installEventFilter(this);

    // Form_Load
    stats::MatchPattern = model::cQuarnelby();
    const QString combo = settings::GetSetting(QStringLiteral("Match_Combo"));
    // textChanged fires just when the text differs. If the saved combo equals the preset, the
    // pattern stays reset until cmdMatch_Click parses the box.
    if (!combo.isEmpty()) txtCombo->setText(combo);
    const QString type = settings::GetSetting(QStringLiteral("Match_Type"));
    // A missing or unknown saved value matches no button and leaves the first mode checked.
    for (int i = 0; i < 4; ++i)
        if (type == QString::number(i)) optMatch[i]->setChecked(true);
    const QString ctn = settings::GetSetting(QStringLiteral("Match_Ctn"));
    // The comparison with "0" and "1" also keeps the index inside the two buttons of optCtn.
    if (ctn == QStringLiteral("0") || ctn == QStringLiteral("1")) optCtn[ctn.toInt()]->setChecked(true);
}

void frmMediaMatch::txtCombo_Change() {
    stats::MatchPattern = stats::PatternOfText(txtCombo->text());
    lblCount->setText(stats::PatternCountText(*stats::MatchPattern));
}

bool frmMediaMatch::eventFilter(QObject* watched, QEvent* e) {
    if (watched == txtCombo && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // The Delete key carries the character 127 here; it edits like the control keys.
        const QString t = k->text();
        if (k->key() != Qt::Key_Delete && !t.isEmpty() && !stats::PatternKeyAccepted(t.at(0)))
            return true;  // the key is dropped
    }
    // Text from an input method is typed too: a commit with any other character is dropped.
    if (watched == txtCombo && e->type() == QEvent::InputMethod) {
        auto* im = static_cast<QInputMethodEvent*>(e);
        // One unaccepted character drops the whole commit, not just that character.
        for (QChar c : im->commitString())
            if (!stats::PatternKeyAccepted(c)) {
                // This event passes through the same filter again, but its commit string is empty,
                // so the loop finds nothing to refuse and the event goes on to the text box.
                QInputMethodEvent rest(QString(), {});
                QApplication::sendEvent(txtCombo, &rest);  // ends the composition without the text
                return true;
            }
    }
    return QDialog::eventFilter(watched, e);
}

// Enter in the text box presses no button (a focused button still answers it itself);
// otherwise it would press the first fill button and overwrite the pattern.
void frmMediaMatch::keyPressEvent(QKeyEvent* e) {
    if (ui::swallowDialogEnter(e)) return;
    QDialog::keyPressEvent(e);
}

void frmMediaMatch::cmd310_Click(int index) {
    // The first seven buttons pass their index on as the preset number. Setting or clearing the
    // text goes through textChanged, so the pattern and the count label follow without a call
    // here.
    if (index >= 0 && index <= 6) {
        txtCombo->setText(stats::PatternPresetText(index));
    } else if (index == 7) {
        txtCombo->clear();
    } else if (index == 8) {
        const QString combo = selectedCombo_ ? selectedCombo_() : QString();
        // Without a current media combo the entered text is kept.
        if (!combo.isEmpty()) txtCombo->setText(combo);
    }
}

void frmMediaMatch::cmdMatch_Click() {
    // Parsed again because the stored pattern can lag behind the box, as it does when the
    // constructor's restore changed nothing.
    stats::MatchPattern = stats::PatternOfText(txtCombo->text());
    if (stats::MatchPattern->Amount() == -1) return;  // no picks: the dialog stays open
    for (int i = 0; i < 4; ++i)
        if (optMatch[i]->isChecked()) stats::MatchPatternType = i;
    stats::MatchPatternCtn = optCtn[1]->isChecked();
    // Must be set before accept(), which ends in done(): with the flag still false, done() would
    // reset the pattern just chosen.
    accepted_ = true;
    accept();
}

void frmMediaMatch::cmdCancel_Click() { reject(); }

void frmMediaMatch::saveSettings() {
    // Closing the window can lead here twice, since closeEvent saves and QDialog::closeEvent then
    // rejects a visible dialog, which calls done(). The flag lets the first call write and the
    // second do nothing.
    if (saved_) return;
    saved_ = true;
    // Also reached on a cancel, so the entries come back next time even when no match was run.
    settings::SaveSetting(QStringLiteral("Match_Combo"), txtCombo->text());
    int type = 0;
    for (int i = 0; i < 4; ++i)
        if (optMatch[i]->isChecked()) type = i;
    settings::SaveSetting(QStringLiteral("Match_Type"), QString::number(type));
    settings::SaveSetting(QStringLiteral("Match_Ctn"),
                          optCtn[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

// accept() and reject() both end here. The reset comes before QDialog::done, so the pattern is
// settled by the time exec() returns to the caller.
void frmMediaMatch::done(int r) {
    // Every way out but the accepted match leaves no pattern.
    if (!accepted_) stats::MatchPattern = model::cQuarnelby();
    saveSettings();
    QDialog::done(r);
}

void frmMediaMatch::closeEvent(QCloseEvent* e) {
    if (!accepted_) stats::MatchPattern = model::cQuarnelby();
    saveSettings();
    QDialog::closeEvent(e);
}

}  // namespace hitstats
