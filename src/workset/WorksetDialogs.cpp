#include "workset/WorksetDialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "model/IssueTable.h"
#include "platform/settings/Settings.h"
#include "platform/ui/ModifierState.h"

namespace {

QString two(int i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); }

}  // namespace

// ---- frmMediaSelect ----

frmMediaSelect::frmMediaSelect(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMediaSelect"));
    setWindowTitle(QStringLiteral("媒体场次选择"));
    auto* v = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral(" 场次组合 "), this);
    auto* g = new QGridLayout(frame);
    for (int i = 0; i < 14; ++i) {
        chkGame_[i] = new QCheckBox(two(i + 1), frame);
        g->addWidget(chkGame_[i], i / 7, i % 7);
    }
    v->addWidget(frame);
    auto* row = new QHBoxLayout;
    auto* all = new QPushButton(QStringLiteral("√"), this);
    auto* none = new QPushButton(QStringLiteral("×"), this);
    auto* x9 = new QPushButton(QStringLiteral("赔率顺序前9场"), this);
    auto* select = new QPushButton(QStringLiteral("筛选(&S)"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    for (QPushButton* b : {all, none, x9, select, cancel}) row->addWidget(b);
    v->addLayout(row);
    connect(all, &QPushButton::clicked, this, [this] { cmdAll_Click(true); });
    connect(none, &QPushButton::clicked, this, [this] { cmdAll_Click(false); });
    connect(x9, &QPushButton::clicked, this, [this] { cmdX9_Click(ui::modifierState()); });
    connect(select, &QPushButton::clicked, this, &frmMediaSelect::cmdSelect_Click);
    connect(cancel, &QPushButton::clicked, this, &frmMediaSelect::cmdCancel_Click);
}

void frmMediaSelect::cmdAll_Click(bool on) {
    for (QCheckBox* c : chkGame_) c->setChecked(on);
}

void frmMediaSelect::cmdX9_Click(int shift) {
    const model::IssueRecord* r = model::CurrentRecord();
    if (!r || r->ChoiceOrder.size() != 14) return;
    const bool flip = (shift & 1) != 0;
    for (int k = 0; k < 14; ++k) {
        const int m = r->ChoiceOrder[size_t(k)];
        if (m >= 0 && m < 14) chkGame_[m]->setChecked((k < 9) != flip);
    }
}

void frmMediaSelect::cmdSelect_Click() {
    std::vector<int32_t> games;
    for (int i = 0; i < 14; ++i)
        if (chkGame_[i]->isChecked()) games.push_back(i);
    if (games.empty()) return;
    SelectGames = std::move(games);
    accept();
}

void frmMediaSelect::cmdCancel_Click() {
    SelectGames.clear();
    reject();
}

// ---- frmExchange ----

frmExchange::frmExchange(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmExchange"));
    setWindowTitle(QStringLiteral("媒体场次置换"));
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    for (int i = 0; i < 14; ++i) {
        chkGame_[i] = new QCheckBox(two(i + 1) + QStringLiteral(" ←"), this);
        txtGame_[i] = new QSpinBox(this);
        txtGame_[i]->setRange(0, 14);
        txtGame_[i]->setValue(i + 1);
        g->addWidget(chkGame_[i], i % 7, (i / 7) * 2);
        g->addWidget(txtGame_[i], i % 7, (i / 7) * 2 + 1);
    }
    v->addLayout(g);
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    row->addWidget(ok);
    row->addWidget(cancel);
    v->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &frmExchange::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmExchange::cmdCancel_Click);
}

void frmExchange::cmdOK_Click() {
    std::vector<std::pair<int32_t, int32_t>> map;
    for (int i = 0; i < 14; ++i) {
        const int src = txtGame_[i]->value();
        if (chkGame_[i]->isChecked() && src >= 1 && src <= 14) map.emplace_back(i, src - 1);
    }
    if (map.empty()) {
        if (SetPanelText) SetPanelText(QStringLiteral("尚未勾选/设置场次置换方案。"));
        return;
    }
    ExchangeMap = std::move(map);
    accept();
}

void frmExchange::cmdCancel_Click() {
    ExchangeMap.clear();
    reject();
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

    const QStringList parts = settings::GetSetting(QStringLiteral("Replace_Games")).split(QLatin1Char('~'));
    if (parts.size() == 14)
        for (int i = 0; i < 14; ++i) chkGame_[i]->setChecked(parts[i] == QLatin1String("1"));
    bool ok = false;
    const double opt = settings::GetSetting(QStringLiteral("Replace_Option")).toDouble(&ok);
    if (ok) {
        const double r = std::nearbyint(opt);
        if (r >= 0 && r <= 7) optReplace_[int(r)]->setChecked(true);
    }
}

int frmMediaReplace::chosenOption() const {
    for (int i = 0; i < 8; ++i)
        if (optReplace_[i]->isChecked()) return i;
    return 0;
}

void frmMediaReplace::cmdReplace_Click() {
    std::vector<int32_t> games;
    for (int i = 0; i < 14; ++i)
        if (chkGame_[i]->isChecked()) games.push_back(i);
    if (games.empty()) return;
    ReplaceGames = std::move(games);
    ReplaceMask = uint8_t(chosenOption());
    accept();
}

void frmMediaReplace::cmdCancel_Click() { reject(); }

void frmMediaReplace::done(int r) {
    if (r != QDialog::Accepted) {
        ReplaceGames.clear();
        ReplaceMask = 255;
    }
    QStringList boxes;
    for (QCheckBox* c : chkGame_) boxes << (c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    settings::SaveSetting(QStringLiteral("Replace_Games"), boxes.join(QLatin1Char('~')));
    settings::SaveSetting(QStringLiteral("Replace_Option"), QString::number(chosenOption()));
    QDialog::done(r);
}
