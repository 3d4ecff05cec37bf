#include "tools/batchgen/frmIntBatD.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

#include "generate/BetCountIndex.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "platform/ui/UiYield.h"
#include "tools/intbat9/IntBat9Panel.h"
#include "tools/kit/IssueRangePanel.h"
#include "uikit/MainServices.h"
#include "workset/save/OutputFormats.h"

namespace batchgen {

namespace frmIntBatD_detail {

// The list's position as the run and the settings see it: -1 when the text of an editable
// list is no item of it (the list keeps its last chosen row under a typed text).
int listIndexD(const QComboBox* box) {
    const int i = box->currentIndex();
    if (i < 0 || !box->isEditable()) return i;
    return box->itemText(i) == box->currentText() ? i : -1;
}

template <size_t N>
void bindOptionsD(ui::SettingsBinder& b, const std::array<QRadioButton*, N>& buttons, const QString& key) {
    QList<QAbstractButton*> bs;
    for (QRadioButton* r : buttons) bs << r;
    b.exactOptions(bs, key);
}

// A list index, applied only when the stored text names an item of the list; written as -1
// when an editable list holds a typed text that is no item of it.
void bindListIndexD(ui::SettingsBinder& b, QComboBox* box, const QString& key) {
    QPointer<QComboBox> c(box);
    b.custom(
        key,
        [c](const QString& t) {
            if (!c) return;
            if (const std::optional<int> i = intbat9::StoredListIndex(t, c->count())) c->setCurrentIndex(*i);
        },
        [c] { return QString::number(c ? listIndexD(c) : -1); });
}

}  // namespace frmIntBatD_detail

namespace dd = frmIntBatD_detail;

frmIntBatD::frmIntBatD(MainServices* services, QWidget* parent) : ui::ToolWindow(parent), services_(services) {
    setObjectName(QStringLiteral("frmIntBatD"));
    setWindowTitle(QStringLiteral("批量任选N场智能媒体生成(离散化)"));
    buildUi();
    generate::BetCountIndex();
    for (int i = 1; i <= 14; ++i) cboDisperse->addItem(QStringLiteral("N-%1").arg(i));
    cboDisperse->setCurrentIndex(0);
    cboGames->setCurrentIndex(5);  // "9"
    cboGames_Click();
    bindSettings();
    binder_.load();
    titleBar_.Attach(this);
}

frmIntBatD::~frmIntBatD() = default;

void frmIntBatD::buildUi() {
    auto* root = new QVBoxLayout(this);
    auto label = [](const QString& text, QWidget* parent) { return new QLabel(text, parent); };
    auto lineEdit = [](const char* name, const QString& text, QWidget* parent, int width) {
        auto* e = new QLineEdit(text, parent);
        e->setObjectName(QString::fromLatin1(name));
        if (width > 0) e->setMaximumWidth(width);
        return e;
    };
    auto makeGroup = [this](QList<QRadioButton*> buttons) {
        auto* g = new QButtonGroup(this);
        for (int i = 0; i < buttons.size(); ++i) g->addButton(buttons[i], i);
        return g;
    };

    fraIssue = new kit::IssueRangePanel(this);
    fraIssue->setObjectName(QStringLiteral("fraIssue"));
    fraIssue->txtIssue->setMinimumWidth(
        fraIssue->txtIssue->fontMetrics().horizontalAdvance(QStringLiteral("2008001-2008086")) + 16);
    root->addWidget(fraIssue);

    auto* fraMedia = new QGroupBox(QStringLiteral(" 媒体设置"), this);
    fraMedia->setObjectName(QStringLiteral("fraMedia"));
    auto* mg = new QGridLayout(fraMedia);
    optBase[0] = new QRadioButton(QStringLiteral("依据赔率"), fraMedia);
    optBase[1] = new QRadioButton(QStringLiteral("依据投票"), fraMedia);
    for (size_t i = 0; i < 2; ++i) optBase[i]->setObjectName(QStringLiteral("optBase%1").arg(i));
    mg->addWidget(optBase[0], 0, 0, 1, 2);
    mg->addWidget(optBase[1], 0, 2, 1, 2);

    mg->addWidget(label(QStringLiteral("任选场次："), fraMedia), 1, 0);
    cboGames = new QComboBox(fraMedia);
    cboGames->setObjectName(QStringLiteral("cboGames"));
    cboGames->setEditable(true);
    cboGames->setInsertPolicy(QComboBox::NoInsert);
    for (int n = 14; n >= 1; --n) cboGames->addItem(QString::number(n));
    mg->addWidget(cboGames, 1, 1);
    mg->addWidget(label(QStringLiteral("媒体注数："), fraMedia), 1, 2);
    cboMedia = new QComboBox(fraMedia);
    cboMedia->setObjectName(QStringLiteral("cboMedia"));
    cboMedia->setEditable(true);
    cboMedia->setInsertPolicy(QComboBox::NoInsert);
    cboMedia->setMinimumContentsLength(14);
    mg->addWidget(cboMedia, 1, 3);

    mg->addWidget(label(QStringLiteral("生成组数："), fraMedia), 2, 0);
    txtGroup = lineEdit("txtGroup", QStringLiteral("10"), fraMedia, 90);
    mg->addWidget(txtGroup, 2, 1);
    mg->addWidget(label(QStringLiteral("每组条数："), fraMedia), 2, 2);
    txtCount = lineEdit("txtCount", QStringLiteral("1000"), fraMedia, 90);
    mg->addWidget(txtCount, 2, 3, Qt::AlignLeft);

    chkEnhanced = new QCheckBox(QStringLiteral("启用增强算法"), fraMedia);
    chkEnhanced->setObjectName(QStringLiteral("chkEnhanced"));
    chkEnhanced->setChecked(true);
    chkReverse = new QCheckBox(QStringLiteral("从小到大"), fraMedia);
    chkReverse->setObjectName(QStringLiteral("chkReverse"));
    mg->addWidget(chkEnhanced, 3, 0, 1, 2);
    mg->addWidget(chkReverse, 3, 2, 1, 2);

    chkDisperse = new QCheckBox(QStringLiteral("离散化："), fraMedia);
    chkDisperse->setObjectName(QStringLiteral("chkDisperse"));
    chkDisperse->setChecked(true);
    cboDisperse = new QComboBox(fraMedia);
    cboDisperse->setObjectName(QStringLiteral("cboDisperse"));
    mg->addWidget(chkDisperse, 4, 0);
    mg->addWidget(cboDisperse, 4, 1);
    mg->setColumnStretch(4, 1);
    root->addWidget(fraMedia);

    auto* fraOutput = new QGroupBox(QStringLiteral(" 输出设置 "), this);
    fraOutput->setObjectName(QStringLiteral("fraOutput"));
    auto* og = new QGridLayout(fraOutput);
    og->addWidget(label(QStringLiteral("输出目录："), fraOutput), 0, 0);
    txtOutput = lineEdit("txtOutput", QString(), fraOutput, 0);
    og->addWidget(txtOutput, 0, 1);
    cmdBrowse = new QPushButton(QStringLiteral("..."), fraOutput);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setMaximumWidth(32);
    connect(cmdBrowse, &QPushButton::clicked, this, [this] { cmdBrowse_Click(); });
    og->addWidget(cmdBrowse, 0, 2);
    og->addWidget(label(QStringLiteral("输出格式："), fraOutput), 1, 0);
    auto* formats = new QHBoxLayout;
    const char16_t* names[4] = {u"Quarnelby/Kelvara", u"大赢家超级媒体", u"欢乐足彩", u"大赢家标准媒体"};
    for (size_t i = 0; i < 4; ++i) {
        optFormat[i] = new QRadioButton(QString::fromUtf16(names[i]), fraOutput);
        optFormat[i]->setObjectName(QStringLiteral("optFormat%1").arg(i));
        formats->addWidget(optFormat[i]);
    }
    optFormat[2]->setVisible(false);
    formats->addStretch();
    og->addLayout(formats, 1, 1, 1, 2);
    optType[0] = new QRadioButton(QStringLiteral("票面"), fraOutput);
    optType[1] = new QRadioButton(QStringLiteral("映射(sxString)"), fraOutput);
    for (size_t i = 0; i < 2; ++i) {
        optType[i]->setObjectName(QStringLiteral("optType%1").arg(i));
        optType[i]->setVisible(false);
    }
    og->setColumnStretch(1, 1);
    root->addWidget(fraOutput);

    groups_ = {makeGroup({optBase[0], optBase[1]}),
               makeGroup({optFormat[0], optFormat[1], optFormat[2], optFormat[3]}),
               makeGroup({optType[0], optType[1]})};
    optBase[0]->setChecked(true);
    optFormat[0]->setChecked(true);
    optType[0]->setChecked(true);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    cmdGen = ui::addMouseUpButton(bottom, this, "cmdGen", QStringLiteral("生 成"), [this](int) { cmdGen_MouseUp(); });
    cmdCancel = ui::addMouseUpButton(bottom, this, "cmdCancel", QStringLiteral("取 消"), [this](int) { cancel(); });
    root->addLayout(bottom);
    for (QPushButton* b : std::initializer_list<QPushButton*>{cmdBrowse, cmdGen, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    for (QLineEdit* e : {txtCount, txtGroup}) ui::filterKeys(e, ui::kDigitKeys);
    // A chosen item rebuilds the layouts (only when N changes); a typed N does not.
    connect(cboGames, &QComboBox::currentIndexChanged, this, [this] { cboGames_Click(); });
    resize(520, 420);
}

void frmIntBatD::bindSettings() {
    ui::SettingsBinder& b = binder_;
    dd::bindListIndexD(b, cboDisperse, QStringLiteral("Toto_IntBatD_cboDisperse"));
    dd::bindListIndexD(b, cboGames, QStringLiteral("Toto_IntBatD_IntGamesCount"));
    dd::bindListIndexD(b, cboMedia, QStringLiteral("Toto_IntBatD_IntStakeCount"));
    b.check(chkEnhanced, QStringLiteral("Toto_IntBatD_IntEnhanced"));
    b.number(txtCount, QStringLiteral("Toto_IntBatD_IntTextCount"));
    b.number(txtGroup, QStringLiteral("Toto_IntBatD_IntTextGroup"));
    fraIssue->bind(b, QStringLiteral("Toto_IntBatD"));
    b.text(txtOutput, QStringLiteral("Toto_IntBatD_txtOutput"));
    dd::bindOptionsD(b, optFormat, QStringLiteral("Toto_IntBatD_optFormat"));
    dd::bindOptionsD(b, optBase, QStringLiteral("Toto_IntBatD_optBase"));
    dd::bindOptionsD(b, optType, QStringLiteral("Toto_IntBatD_optType"));
    b.position(this, QStringLiteral("Toto_IntBatD_IntPosition1"));
    b.check(chkReverse, QStringLiteral("Toto_IntBatD_IntReverse"));
    b.check(chkDisperse, QStringLiteral("Toto_IntBatD_chkDisperse"));
}

int32_t frmIntBatD::ChosenFormat() const {
    for (size_t i = 1; i < optFormat.size(); ++i)
        if (optFormat[i]->isChecked()) return int32_t(i);
    return 0;
}

void frmIntBatD::cboGames_Click() {
    const std::optional<int64_t> n = intbat9::GamesOfText(cboGames->currentText());
    if (!n || *n < 1 || *n > 14 || *n == m_GamesCount) return;
    m_GamesCount = int32_t(*n);
    cboMedia->clear();
    cboMedia->addItems(intbat9::LayoutItems(m_GamesCount));
    if (cboMedia->count() > 0) cboMedia->setCurrentIndex(0);
}

void frmIntBatD::cmdBrowse_Click() {
    const QString now = txtOutput->text();
    const QString start = !now.isEmpty() && QFileInfo(now).isDir() ? now : QString();
    QString folder = ui::dialogs().getFolder(this, QStringLiteral("请选择媒体筛选结果存放目录："), start);
    const qsizetype nul = folder.indexOf(QChar(0));
    if (nul >= 0) folder.truncate(nul);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\'))) folder += QLatin1Char('/');
    txtOutput->setText(folder);
}

generate::IntBatDControls frmIntBatD::RunControls() const {
    generate::IntBatDControls c;
    c.output = txtOutput->text();
    c.gamesText = cboGames->currentText();
    c.basis = optBase[1]->isChecked() ? 1 : 0;
    c.mapped = optType[1]->isChecked();
    const std::optional<wssave::OutputFormat> format =
        wssave::OutputFormatOf(QStringLiteral("frmIntBatD"), ChosenFormat());
    if (format) {
        c.formatCode = format->code;
        c.extension = format->extension;
    }
    kit::IssueRangePanel* issues = fraIssue;
    c.issueSet = [issues] { return issues->GetIssueSet(); };
    c.groupText = txtGroup->text();
    c.countText = txtCount->text();
    // A typed text that is no item of the list is no choice.
    if (dd::listIndexD(cboMedia) >= 0) c.mediaText = cboMedia->currentText();
    c.disperse = chkDisperse->isChecked();
    c.disperseIndex = cboDisperse->currentIndex();
    c.enhanced = chkEnhanced->isChecked();
    c.reverse = chkReverse->isChecked();
    return c;
}

generate::IntBatDHooks frmIntBatD::RunHooks() {
    generate::IntBatDHooks h;
    MainServices* main = services_;
    h.status = [main](const QString& t) {
        if (main) main->SetPanelText(t);
    };
    h.startProgress = [main](int32_t max, const QString& caption) {
        if (main) main->StartProgress(max, true, caption);
    };
    h.setProgress = [main](int32_t v) {
        if (main) main->SetProgress(v);
    };
    h.stopProgress = [main] {
        if (main) main->StopProgress();
    };
    h.yield = [] { ui::yield(); };
    h.stop = &stopFlag();
    h.busy = &busyFlag();
    return h;
}

void frmIntBatD::cmdGen_MouseUp() {
    if (busy()) return;
    generate::RunIntBatD(RunControls(), RunHooks());
    runEnded();
}

void frmIntBatD::showEvent(QShowEvent* e) {
    ui::ToolWindow::showEvent(e);
    titleBar_.Attach(this);
}

void frmIntBatD::unload() {
    binder_.save();
    titleBar_.Detach();
}

void RegisterIntBatDWindow(MainServices& services) {
    ui::ToolWindowRegistry::instance().add(QStringLiteral("frmIntBatD"), [&services](QWidget* owner) {
        auto* w = new frmIntBatD(&services, owner);
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    });
}

}  // namespace batchgen
