/*
 * Shows the result of a same-right and same-wrong count in a modal dialog. The constructor lays
 * out the labels and buttons, then turns the shared counts in stats into two lists and keeps them
 * in lists_. The copy buttons work from lists_ and not from stats, so they stay in step with the
 * text on screen even if the shared counts change later.
 */
#include "tools/hitstats/frmSimuHits.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/DialogKeys.h"
#include "platform/ui/MouseUpButton.h"
#include "uikit/ClipboardWatch.h"

namespace hitstats {

frmSimuHits::frmSimuHits(const QString& resultText, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSimuHits"));
    setWindowTitle(QStringLiteral("媒体同对同错命中统计"));
    setModal(true);
    auto* top = new QVBoxLayout(this);
    auto* fraSimuHits = new QGroupBox(this);
    auto* g = new QGridLayout(fraSimuHits);
    const char16_t* const captions[4] = {u"媒体条数：", u"开奖号码：", u"同对场次：", u"同错场次："};
    for (int i = 0; i < 4; ++i) g->addWidget(new QLabel(QString::fromUtf16(captions[i]), fraSimuHits), i, 0);
    lblCount = new QLabel(fraSimuHits);
    lblStake = new QLabel(fraSimuHits);
    lblHits = new QLabel(fraSimuHits);
    lblHitsCount = new QLabel(fraSimuHits);
    lblMiss = new QLabel(fraSimuHits);
    lblMissCount = new QLabel(fraSimuHits);
    for (QLabel* l : {lblCount, lblStake, lblHits, lblMiss})
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    cmdCopyHits = new ui::MouseUpButton(QStringLiteral("复 制"), fraSimuHits);
    cmdCopyMiss = new ui::MouseUpButton(QStringLiteral("复 制"), fraSimuHits);
    g->addWidget(lblCount, 0, 1, 1, 3);
    g->addWidget(lblStake, 1, 1, 1, 3);
    g->addWidget(lblHits, 2, 1);
    g->addWidget(lblHitsCount, 2, 2);
    g->addWidget(cmdCopyHits, 2, 3);
    g->addWidget(lblMiss, 3, 1);
    g->addWidget(lblMissCount, 3, 2);
    g->addWidget(cmdCopyMiss, 3, 3);
    g->setColumnStretch(1, 1);
    g->setColumnMinimumWidth(1, 220);
    top->addWidget(fraSimuHits);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = new QPushButton(QStringLiteral("确 定"), this);
    buttons->addWidget(cmdOK);
    top->addLayout(buttons);
    // The mouse release is used here, not clicked(), because it carries the modifier mask that
    // SimuHitsCopyText takes as its third argument.
    connect(cmdCopyHits, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdCopyHits_MouseUp(shift); });
    connect(cmdCopyMiss, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdCopyMiss_MouseUp(shift); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { accept(); });

    // Form_Load
    lblCount->setText(QString::number(stats::SameHitMediaCount));
    lblStake->setText(resultText);
    lists_ = stats::SimuHitsListsOf(stats::SameHitCounts, stats::SameHitMediaCount);
    lblHits->setText(lists_.hits);
    lblMiss->setText(lists_.miss);
    // A count of 0 leaves its number label blank and its copy button disabled, so a mouse release
    // cannot replace the clipboard with the text of an empty list.
    if (lists_.hitsCount > 0) lblHitsCount->setText(QString::number(lists_.hitsCount));
    if (lists_.missCount > 0) lblMissCount->setText(QString::number(lists_.missCount));
    cmdCopyHits->setEnabled(lists_.hitsCount > 0);
    cmdCopyMiss->setEnabled(lists_.missCount > 0);
}

// Enter presses no button (a focused button still answers it itself).
void frmSimuHits::keyPressEvent(QKeyEvent* e) {
    // An Enter taken here must not reach QDialog, whose own handling would press the default
    // button.
    if (ui::swallowDialogEnter(e)) return;
    QDialog::keyPressEvent(e);
}

void frmSimuHits::cmdCopyHits_MouseUp(int shift) {
    // The bool picks the list: false copies the matches all got right, true in the handler below
    // those all got wrong.
    uikit::CopyTextToClipboard(stats::SimuHitsCopyText(lists_, false, shift));
}

void frmSimuHits::cmdCopyMiss_MouseUp(int shift) {
    uikit::CopyTextToClipboard(stats::SimuHitsCopyText(lists_, true, shift));
}

}  // namespace hitstats
