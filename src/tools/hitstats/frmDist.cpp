/*
 * Builds a modal dialog that shows the tables of the last hits check as text boxes and copies them
 * as a report or a single line. The boxes' own texts are the dialog's state: Texts() reads them
 * into a DistTexts, the formatting functions in stats change their part of it, and the Show
 * methods write that part back. Both copy forms start from Texts() too, so they follow what is on
 * screen, including the chosen view of the stake block. The constructor has to create each box
 * before the first Show call, because Texts() reads through all those pointers.
 */
#include "tools/hitstats/frmDist.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/IssueTable.h"
#include "platform/ui/DialogKeys.h"
#include "platform/ui/MouseUpButton.h"
#include "uikit/ClipboardWatch.h"
#include "uikit/MainServices.h"

namespace hitstats {

namespace frmDist_detail {

QLineEdit* readOnlyBox(QWidget* parent, int width) {
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(width);
    return e;
}

}  // namespace frmDist_detail

frmDist::frmDist(MainServices* services, QWidget* parent) : QDialog(parent), services_(services) {
    using frmDist_detail::readOnlyBox;
    setObjectName(QStringLiteral("frmDist"));
    setWindowTitle(QStringLiteral("媒体命中分布"));
    setModal(true);
    auto* top = new QVBoxLayout(this);
    auto* blocks = new QHBoxLayout;
    top->addLayout(blocks);

    auto* FrameOdds = new QGroupBox(this);
    auto* og = new QGridLayout(FrameOdds);
    og->setVerticalSpacing(2);
    OptionOdds[0] = new QRadioButton(QStringLiteral("比例"), FrameOdds);
    OptionOdds[1] = new QRadioButton(QStringLiteral("注数"), FrameOdds);
    OptionOdds[0]->setChecked(true);
    auto* opts = new QHBoxLayout;
    opts->addWidget(OptionOdds[0]);
    opts->addWidget(OptionOdds[1]);
    opts->addStretch();
    og->addLayout(opts, 0, 0, 1, 4);
    for (int r = 0; r < 3; ++r) {
        // The columns run in the order 3, 1, 0, and the boxes below use the same order for r.
        auto* l = new QLabel(QString(QChar(u"310"[r])), FrameOdds);
        l->setAlignment(Qt::AlignCenter);
        og->addWidget(l, 1, r + 1);
    }
    for (int i = 0; i < 14; ++i) {
        og->addWidget(new QLabel(QStringLiteral("№%1").arg(i + 1, 2, 10, QLatin1Char('0')), FrameOdds), i + 2,
                      0);
        for (int r = 0; r < 3; ++r) {
            // Wide enough for the ten digits of a large stake sum in the count view.
            TextOdds[size_t(3 * i + r)] = readOnlyBox(FrameOdds, 88);
            og->addWidget(TextOdds[size_t(3 * i + r)], i + 2, r + 1);
        }
    }
    blocks->addWidget(FrameOdds);

    auto* FrameHits = new QGroupBox(this);
    auto* hg = new QGridLayout(FrameHits);
    hg->setVerticalSpacing(2);
    for (int k = 0; k < 15; ++k) {
        TextOddsPercent[size_t(k)] = readOnlyBox(FrameHits, 64);
        TextOddsPercent[size_t(k)]->setAlignment(Qt::AlignCenter);
        // The rows run from most hits to fewest: k = 0 reads "中14场" and k = 14 reads "中0场". These
        // captions are fixed here and are not part of DistTexts.
        TextOddsPercent[size_t(k)]->setText(QStringLiteral("中") + QString::number(14 - k) +
                                            QStringLiteral("场"));
        TextOddsList[size_t(k)] = readOnlyBox(FrameHits, 64);
        TextPercent[size_t(k)] = readOnlyBox(FrameHits, 80);
        hg->addWidget(TextOddsPercent[size_t(k)], k, 0);
        hg->addWidget(TextOddsList[size_t(k)], k, 1);
        hg->addWidget(TextPercent[size_t(k)], k, 2);
    }
    auto* lblStat = new QLabel(QStringLiteral("平均命中："), FrameHits);
    TextHitsAve = readOnlyBox(FrameHits, 80);
    hg->addWidget(lblStat, 15, 0, 1, 2, Qt::AlignRight);
    hg->addWidget(TextHitsAve, 15, 2);
    hg->setRowStretch(16, 1);
    blocks->addWidget(FrameHits, 0, Qt::AlignTop);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdCopy = new ui::MouseUpButton(QStringLiteral("复 制"), this);
    cmdExit = new QPushButton(QStringLiteral("确 定"), this);
    buttons->addWidget(cmdCopy);
    buttons->addWidget(cmdExit);
    top->addLayout(buttons);

    // clicked, unlike toggled, is not emitted by setChecked, so the preset above starts no refill.
    // Both buttons share one handler, which reads the checked state itself.
    connect(OptionOdds[0], &QRadioButton::clicked, this, [this] { OptionOdds_Click(); });
    connect(OptionOdds[1], &QRadioButton::clicked, this, [this] { OptionOdds_Click(); });
    connect(cmdCopy, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdCopy_MouseUp(shift); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { accept(); });

    // Form_Load
    ShowStakeDist(OptionOdds[1]->isChecked());
    ShowHitDist();
}

stats::DistTexts frmDist::Texts() const {
    stats::DistTexts t;
    for (size_t i = 0; i < TextOdds.size(); ++i) t.odds[i] = TextOdds[i]->text();
    for (size_t k = 0; k < 15; ++k) {
        t.list[k] = TextOddsList[k]->text();
        t.percent[k] = TextPercent[k]->text();
    }
    t.average = TextHitsAve->text();
    return t;
}

void frmDist::ShowStakeDist(bool counts) {
    // Starts from the present texts, so the DistTexts is complete when stats fills it; just the 42
    // stake boxes are written back, and the hit block stays as it is.
    stats::DistTexts t = Texts();
    stats::ShowStakeDist(stats::HitCheckStakes, counts, t);
    for (size_t i = 0; i < TextOdds.size(); ++i) TextOdds[i]->setText(t.odds[i]);
}

void frmDist::ShowHitDist() {
    stats::DistTexts t = Texts();
    stats::ShowHitDist(stats::HitCountDist, t);
    for (size_t k = 0; k < 15; ++k) {
        TextOddsList[k]->setText(t.list[k]);
        TextPercent[k]->setText(t.percent[k]);
    }
    TextHitsAve->setText(t.average);
}

// Enter in a box presses no button (a focused button still answers it itself).
void frmDist::keyPressEvent(QKeyEvent* e) {
    if (ui::swallowDialogEnter(e)) return;
    QDialog::keyPressEvent(e);
}

void frmDist::OptionOdds_Click() { ShowStakeDist(OptionOdds[1]->isChecked()); }

QString frmDist::DistReportText() const { return stats::DistReportText(Texts()); }

void frmDist::cmdCopy_MouseUp(int shift) {
    // The clipboard is given an empty text first, so the early return without a current record, or
    // a summary that yields no line, does not leave the previous copy there.
    uikit::CopyTextToClipboard(QString());
    // A release without modifiers copies the full report. Any modifier asks for the one-line
    // summary, which also needs the issue box text, the stake total and the current record's
    // prizes.
    if (shift == 0) {
        uikit::CopyTextToClipboard(DistReportText());
        return;
    }
    const model::IssueRecord* r = model::CurrentRecord();
    if (!r) return;
    const QString issue = services_ ? services_->IssueBoxText() : QString();
    const std::optional<QString> line =
        stats::DistSummaryLine(issue, stats::HitCountDist, Texts(), stats::HitCheckStakeTotal, r->Prizes);
    if (line) uikit::CopyTextToClipboard(*line);
}

}  // namespace hitstats
