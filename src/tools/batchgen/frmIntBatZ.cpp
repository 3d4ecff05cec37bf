#include "tools/batchgen/frmIntBatZ.h"

#include <algorithm>
#include <optional>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

#include "generate/BetCountIndex.h"
#include "generate/RunSupport.h"
#include "platform/settings/AppPaths.h"
#include "platform/text/TextFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "platform/ui/UiYield.h"
#include "tools/batchfilter/ConditionPanel.h"
#include "tools/batchgen/frmIntBatX.h"
#include "tools/kit/GenWindowKit.h"
#include "uikit/MainServices.h"
#include "workset/save/OutputFormats.h"

namespace batchgen {

namespace frmIntBatZ_detail {

const QString kWindow = QStringLiteral("frmIntBatZ");
QString mediaHistoryFile() { return app::SideFile(QStringLiteral("mlst")); }
QString authorHistoryFile() { return app::SideFile(QStringLiteral("alst")); }
const QString kMediaKey = QStringLiteral("IntBatZZ_ComboIndexMedia");
const QString kAuthorKey = QStringLiteral("IntBatZZ_ComboIndexAuthor");

template <size_t N>
QList<QAbstractButton*> buttonsOfZ(const std::array<QRadioButton*, N>& a) {
    QList<QAbstractButton*> out;
    for (QRadioButton* r : a) out << r;
    return out;
}

template <size_t N>
int chosenOfZ(const std::array<QRadioButton*, N>& a) {
    for (size_t i = 0; i < N; ++i)
        if (a[i]->isChecked()) return int(i);
    return 0;
}

}  // namespace frmIntBatZ_detail

namespace dz = frmIntBatZ_detail;

frmIntBatZ::frmIntBatZ(MainServices* services, QWidget* parent) : ui::ToolWindow(parent), services_(services) {
    setObjectName(dz::kWindow);
    setWindowTitle(QStringLiteral("批量任选n场智能媒体生成"));
    buildUi();
    // Loading, each step on its own: the index of bet counts, the condition file, the
    // histories with their rows, then the stored settings, the position last.
    try {
        generate::BetCountIndex();
    } catch (...) {
    }
    try {
        if (QFile::exists(frmIntBatX::ConditionFile())) {
            bool ok = false;
            const QString text = text::readText(frmIntBatX::ConditionFile(), &ok);
            if (ok) panel->applyConditionText(text);
        }
    } catch (...) {
    }
    try {
        panel->loadHistories(dz::mediaHistoryFile(), dz::authorHistoryFile(), dz::kMediaKey, dz::kAuthorKey, false);
    } catch (...) {
    }
    bindSettings();
    binder_.load();
    updateCount();
}

frmIntBatZ::~frmIntBatZ() = default;

void frmIntBatZ::buildUi() {
    auto* root = new QVBoxLayout(this);

    auto* fraMedia = new QGroupBox(QStringLiteral(" 媒体设置"), this);
    auto* mg = new QGridLayout(fraMedia);
    auto* gamesGroup = new QButtonGroup(this);
    const char16_t* gameNames[3] = {u"任意选择", u"赔率顺序", u"票面顺序"};
    for (size_t i = 0; i < 3; ++i) {
        optGames[i] = new QRadioButton(QString::fromUtf16(gameNames[i]), fraMedia);
        optGames[i]->setObjectName(QStringLiteral("optGames%1").arg(i));
        gamesGroup->addButton(optGames[i]);
        mg->addWidget(optGames[i], int(i), 0);
    }
    optGames[0]->setChecked(true);

    auto* row1 = new QHBoxLayout;
    cboGames = new QComboBox(fraMedia);
    cboGames->setObjectName(QStringLiteral("cboGames"));
    cboGames->setEditable(true);
    cboGames->setInsertPolicy(QComboBox::NoInsert);  // a typed count never joins the list
    for (int n = 14; n >= 1; --n) cboGames->addItem(QString::number(n));
    cboGames->setCurrentIndex(0);
    cboGames->setFixedWidth(56);
    row1->addWidget(cboGames);
    row1->addWidget(new QLabel(QStringLiteral("场"), fraMedia));
    row1->addSpacing(12);
    const auto addBox = [&](const QString& caption, QLineEdit*& box, const QString& name, const QString& text,
                            int width) {
        row1->addWidget(new QLabel(caption, fraMedia));
        box = new QLineEdit(text, fraMedia);
        box->setObjectName(name);
        box->setFixedWidth(width);
        row1->addWidget(box);
        row1->addSpacing(8);
    };
    addBox(QStringLiteral("注数："), txtTask, QStringLiteral("txtTask"), QStringLiteral("2048"), 150);
    addBox(QStringLiteral("每组条数："), txtSize, QStringLiteral("txtSize"), QStringLiteral("100"), 60);
    addBox(QStringLiteral("组数："), txtGroup, QStringLiteral("txtGroup"), QStringLiteral("10"), 50);
    addBox(QStringLiteral("次数："), txtLoop, QStringLiteral("txtLoop"), QStringLiteral("1"), 50);
    row1->addStretch();
    mg->addLayout(row1, 0, 1, 1, 17);

    for (int i = 0; i < 14; ++i) {
        auto* lbl = new QLabel(QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')), fraMedia);
        lbl->setObjectName(QStringLiteral("lblGame%1").arg(i));
        lbl->setAlignment(Qt::AlignCenter);
        mg->addWidget(lbl, 1, 1 + i, Qt::AlignCenter);
        chkGame[size_t(i)] = new QCheckBox(fraMedia);
        chkGame[size_t(i)]->setObjectName(QStringLiteral("chkGame%1").arg(i));
        mg->addWidget(chkGame[size_t(i)], 2, 1 + i, Qt::AlignCenter);
        connect(chkGame[size_t(i)], &QCheckBox::toggled, this, [this] { updateCount(); });
    }
    lblCount = new QLabel(QStringLiteral("0"), fraMedia);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setMinimumWidth(24);
    lblCount->setAlignment(Qt::AlignCenter);
    mg->addWidget(lblCount, 1, 15, 2, 1);
    cmdGamesAll = new ui::MouseUpButton(QStringLiteral("√"), fraMedia);
    cmdGamesAll->setObjectName(QStringLiteral("cmdGamesAll"));
    cmdGamesClear = new ui::MouseUpButton(QStringLiteral("×"), fraMedia);
    cmdGamesClear->setObjectName(QStringLiteral("cmdGamesClear"));
    for (ui::MouseUpButton* b : {cmdGamesAll, cmdGamesClear}) {
        b->setFixedWidth(32);
        b->setAutoDefault(false);
    }
    mg->addWidget(cmdGamesAll, 1, 16);
    mg->addWidget(cmdGamesClear, 2, 16);
    mg->setColumnStretch(17, 1);

    auto* row4 = new QHBoxLayout;
    const char16_t* baseNames[3] = {u"依据赔率", u"依据投票", u"依据注码分布"};
    auto* baseGroup = new QButtonGroup(this);
    for (size_t i = 0; i < 3; ++i) {
        optBase[i] = new QRadioButton(QString::fromUtf16(baseNames[i]), fraMedia);
        optBase[i]->setObjectName(QStringLiteral("optBase%1").arg(i));
        baseGroup->addButton(optBase[i]);
        row4->addWidget(optBase[i]);
    }
    optBase[0]->setChecked(true);
    row4->addSpacing(16);
    chkEnhanced = new QCheckBox(QStringLiteral("启用增强算法"), fraMedia);
    chkEnhanced->setObjectName(QStringLiteral("chkEnhanced"));
    chkEnhanced->setChecked(true);
    chkSame = new QCheckBox(QStringLiteral("重复"), fraMedia);
    chkSame->setObjectName(QStringLiteral("chkSame"));
    row4->addWidget(chkEnhanced);
    row4->addWidget(chkSame);
    row4->addStretch();
    mg->addLayout(row4, 3, 0, 1, 18);
    root->addWidget(fraMedia);

    auto* fraFilter = new QGroupBox(QStringLiteral(" 媒体过滤 "), this);
    auto* fl = new QVBoxLayout(fraFilter);
    panel = new batchfilter::ConditionPanel(batchfilter::Gen13Schema(), services_, false, fraFilter);
    panel->sharedConditionPath = true;
    fl->addWidget(panel);
    root->addWidget(fraFilter, 1);
    QPointer<QLineEdit> task = txtTask;
    panel->exportTail = [task] {
        return QStringLiteral("注数序列\t") + (task ? task->text().trimmed() : QString()) + QStringLiteral("\r\n");
    };
    panel->sequenceRead = [task](const QString& s) {
        if (task) task->setText(s);
    };

    auto* fraOutput = new QGroupBox(QStringLiteral(" 输出设置 "), this);
    auto* og = new QGridLayout(fraOutput);
    txtOutput = new QLineEdit(fraOutput);
    txtOutput->setObjectName(QStringLiteral("txtOutput"));
    cmdBrowse = new ui::MouseUpButton(QStringLiteral("..."), fraOutput);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    cmdBrowse->setFixedWidth(32);
    og->addWidget(new QLabel(QStringLiteral("输出目录："), fraOutput), 0, 0);
    og->addWidget(txtOutput, 0, 1);
    og->addWidget(cmdBrowse, 0, 2);
    og->addWidget(new QLabel(QStringLiteral("输出格式："), fraOutput), 1, 0);
    auto* formats = new QHBoxLayout;
    const wssave::FormatWindow* fw = wssave::FindFormatWindow(dz::kWindow);
    auto* formatGroup = new QButtonGroup(this);
    for (size_t i = 0; i < 4; ++i) {
        const QString caption = fw && int(i) < fw->captions.size() ? fw->captions[int(i)] : QString();
        optFormat[i] = new QRadioButton(caption, fraOutput);
        optFormat[i]->setObjectName(QStringLiteral("optFormat%1").arg(i));
        formatGroup->addButton(optFormat[i]);
    }
    for (size_t i : {size_t(0), size_t(1), size_t(3), size_t(2)}) formats->addWidget(optFormat[i]);
    formats->addStretch();
    optFormat[0]->setChecked(true);
    og->addLayout(formats, 1, 1, 1, 2);
    og->setColumnStretch(1, 1);
    root->addWidget(fraOutput);

    auto* buttons = new QHBoxLayout;
    lblProgress = new QLabel(QStringLiteral("生成：100 Of 100"), this);
    lblProgress->setObjectName(QStringLiteral("lblProgress"));
    lblProgress->setVisible(false);
    buttons->addWidget(lblProgress);
    buttons->addStretch(1);
    cmdInt = new ui::MouseUpButton(QStringLiteral("批量生成"), this);
    cmdImport = new ui::MouseUpButton(QStringLiteral("导入条件"), this);
    cmdExport = new ui::MouseUpButton(QStringLiteral("导出条件"), this);
    cmdCancel = new ui::MouseUpButton(QStringLiteral("取  消"), this);
    cmdInt->setObjectName(QStringLiteral("cmdInt"));
    cmdImport->setObjectName(QStringLiteral("cmdImport"));
    cmdExport->setObjectName(QStringLiteral("cmdExport"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (ui::MouseUpButton* b : {cmdInt, cmdImport, cmdExport, cmdCancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    txtRepeat = new QLineEdit(QStringLiteral("100"), this);
    txtRepeat->setObjectName(QStringLiteral("txtRepeat"));
    txtRepeat->setFixedWidth(50);
    txtRepeat->setVisible(false);
    buttons->addWidget(txtRepeat);
    root->addLayout(buttons);

    for (QLineEdit* e : {txtGroup, txtSize, txtLoop, txtRepeat}) ui::filterKeys(e, ui::kDigitKeys);
    connect(cmdInt, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdInt_MouseUp(); });
    connect(cmdCancel, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdCancel_MouseUp(shift); });
    connect(cmdBrowse, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowse_MouseUp(); });
    connect(cmdGamesAll, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdGames_MouseUp(true, shift); });
    connect(cmdGamesClear, &ui::MouseUpButton::mouseUp, this,
            [this](int, int shift, QPoint) { cmdGames_MouseUp(false, shift); });
    connect(cmdExport, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { panel->exportConditions(); });
    connect(cmdImport, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { panel->importConditions(); });
    resize(900, 560);
}

void frmIntBatZ::bindSettings() {
    ui::SettingsBinder& b = binder_;
    QPointer<QLineEdit> out = txtOutput;
    b.custom(
        QStringLiteral("IntBatZZ_txtOutput"),
        [out](const QString& t) {
            if (out && !t.trimmed().isEmpty()) out->setText(t);
        },
        [out] { return out ? out->text().trimmed() : QString(); });
    b.list(cboGames, QStringLiteral("IntBatZZ_cboGames"), 0);
    QPointer<frmIntBatZ> self = this;
    b.custom(
        QStringLiteral("IntBatZZ_Games"),
        [self](const QString& t) {
            const QStringList parts = t.split(QLatin1Char('~'));
            if (!self || parts.size() != 14) return;
            for (int i = 0; i < 14; ++i) self->chkGame[size_t(i)]->setChecked(parts[i] == QLatin1String("1"));
        },
        [self] {
            QStringList parts;
            if (self)
                for (QCheckBox* c : self->chkGame) parts << (c->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
            return parts.join(QLatin1Char('~'));
        });
    b.exactOptions(dz::buttonsOfZ(optFormat), QStringLiteral("IntBatZZ_optFormat"));
    b.exactOptions(dz::buttonsOfZ(optGames), QStringLiteral("IntBatZZ_optGames"));
    b.exactOptions(dz::buttonsOfZ(optBase), QStringLiteral("IntBatZZ_optBase"));
    b.check(chkEnhanced, QStringLiteral("IntBatZZ_chkEnhanced"));
    QPointer<QLineEdit> task = txtTask;
    b.custom(
        QStringLiteral("IntBatZZ_txtTask"),
        [task](const QString& t) {
            if (task && !t.isEmpty()) task->setText(t);
        },
        [task] { return task ? task->text() : QString(); });
    b.number(txtGroup, QStringLiteral("IntBatZZ_txtGroup"));
    b.number(txtSize, QStringLiteral("IntBatZZ_txtSize"));
    b.number(txtLoop, QStringLiteral("IntBatZZ_txtLoop"));
    b.check(chkSame, QStringLiteral("IntBatZZ_chkSame"));
    b.number(txtRepeat, QStringLiteral("IntBatZZ_txtRepeat"));
    b.position(this, QStringLiteral("IntBatZZ_frmPosition2"));
}

int frmIntBatZ::ChosenFormat() const { return dz::chosenOfZ(optFormat); }
int frmIntBatZ::ChosenGames() const { return dz::chosenOfZ(optGames); }
int frmIntBatZ::ChosenBase() const { return dz::chosenOfZ(optBase); }

void frmIntBatZ::updateCount() {
    int n = 0;
    for (QCheckBox* c : chkGame) n += c->isChecked() ? 1 : 0;
    lblCount->setText(QString::number(n));
}

void frmIntBatZ::cmdGames_MouseUp(bool all, int shift) {
    if (shift == 1) {
        for (QCheckBox* c : chkGame) c->setChecked(!c->isChecked());
        return;
    }
    if (shift == 2) {
        // Nothing above 14 matches or below none: the count is held within 0..14.
        const std::optional<int32_t> n = generate::RunWholeNumber(cboGames->currentText(), false);
        if (!n) return;
        const int32_t upto = std::clamp<int32_t>(*n, 0, 14);
        for (int i = 0; i < 14; ++i) chkGame[size_t(i)]->setChecked(i < upto);
        return;
    }
    for (QCheckBox* c : chkGame) c->setChecked(all);
}

generate::IntBatXInput frmIntBatZ::RunInput() const {
    generate::IntBatXInput in;
    in.outputText = txtOutput->text();
    in.gamesMode = ChosenGames();
    in.gamesText = cboGames->currentText();
    for (int i = 0; i < 14; ++i)
        if (chkGame[size_t(i)]->isChecked()) in.checkedBoxes.push_back(i);
    in.groupText = txtGroup->text();
    in.sizeText = txtSize->text();
    in.taskText = txtTask->text();
    in.repeatText = txtRepeat->text();
    in.basis = ChosenBase();
    in.enhanced = chkEnhanced->isChecked();
    in.exclude = false;
    if (const auto f = wssave::OutputFormatOf(dz::kWindow, ChosenFormat())) {
        in.formatCode = f->code;
        in.extension = f->extension;
    }
    return in;
}

void frmIntBatZ::status(const QString& text) {
    if (services_) services_->SetPanelText(text);
}

void frmIntBatZ::cmdInt_MouseUp() {
    if (busy()) return;
    generate::IntBatXHooks h;
    kit::FillGenProgressHooks(h, services_, *this);
    generate::IntBatZPress p;
    QPointer<frmIntBatZ> self = this;
    p.readInput = [self] { return self ? self->RunInput() : generate::IntBatXInput(); };
    p.buildFilter = [self] { return self ? self->panel->buildFilter() : filter::cFilter(); };
    p.loopText = txtLoop->text();
    p.same = chkSame->isChecked();
    QPointer<QLabel> progress = lblProgress;
    p.repetitionStarted = [progress](int32_t i, int32_t loops) {
        if (!progress) return;
        progress->setText(QStringLiteral("生成：%1 Of %2").arg(i).arg(loops));
        progress->setVisible(true);
    };
    p.repetitionsEnded = [progress] {
        if (progress) progress->setVisible(false);
    };
    const generate::IntBatZResult r = generate::RunIntBatZ(p, h);
    if (!self) return;
    lblProgress->setVisible(false);
    status(r.status);
    runEnded();
}

void frmIntBatZ::cmdCancel_MouseUp(int shift) {
    if (shift & 7) {
        txtRepeat->setVisible(!txtRepeat->isVisible());
        return;
    }
    cancel();
}

void frmIntBatZ::cmdBrowse_MouseUp() {
    kit::BrowseGenOutputFolder(this, txtOutput, QStringLiteral("请选择智能媒体存放目录："));
}

void frmIntBatZ::unload() {
    try {
        panel->saveHistories(dz::mediaHistoryFile(), dz::authorHistoryFile(), dz::kMediaKey, dz::kAuthorKey);
    } catch (...) {
    }
    try {
        binder_.save();
    } catch (...) {
    }
    try {
        text::writeTextAtomic(frmIntBatX::ConditionFile(), panel->conditionText());
    } catch (...) {
    }
}

void RegisterIntBatZWindow(MainServices& services) {
    ui::ToolWindowRegistry::instance().add(QStringLiteral("frmIntBatZ"), [&services](QWidget* owner) {
        auto* w = new frmIntBatZ(&services, owner);
        w->setAttribute(Qt::WA_DeleteOnClose);
        return w;
    });
}

}  // namespace batchgen
