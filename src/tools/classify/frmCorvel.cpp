/*
 * Builds the options window of the Corvel classification and starts its runs. Both start buttons
 * lead to press, which copies the file list and the controls into plain values and passes them
 * with progress hooks to CorvelPress inside a RunScope. The engine therefore never touches the
 * widgets directly, only through those hooks. The settings pass through binder_, which is filled
 * at the end of build, loaded by the constructor and saved by unload.
 */
#include "tools/classify/frmCorvel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/NamedWidget.h"
#include "platform/ui/UiYield.h"
#include "tools/kit/GenWindowKit.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "uikit/MainServices.h"
#include "util/TextHelpers.h"

namespace classify {

// load has to follow build, which creates the widgets and registers the bindings that the stored
// values are written through.
frmCorvel::frmCorvel(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmCorvel"));
    setWindowTitle(QStringLiteral("Corvel分类选项"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    build();
    binder_.load();
}

void frmCorvel::build() {
    // ---- 文 件
    auto* fraFile = ui::Named(new QGroupBox(QStringLiteral(" 文 件 "), this), QStringLiteral("fraFile"));
    list_ = new panel::FileListPanel(panel::Preset(QStringLiteral("frmCorvel")), main_, fraFile);
    {
        auto* l = new QVBoxLayout(fraFile);
        l->addWidget(list_);
    }
    fraFile->setMinimumSize(560, 240);

    // ---- settings
    auto* fraSetting = ui::Named(new QGroupBox(this), QStringLiteral("fraSetting"));
    auto* g = new QGridLayout(fraSetting);
    // The row counter is shared by all blocks below and by the two lambdas, which capture it by
    // reference. paraRow moves it on itself, while limit leaves it alone because its three fields
    // share one row.
    int row = 0;
    {
        auto* lbl =
            ui::Named(new QLabel(QStringLiteral("排序方式："), fraSetting), QStringLiteral("lblCorvel_0"));
        auto* h = new QHBoxLayout;
        auto* group = new QButtonGroup(this);
        // The position in this array is the sort number that inputs() hands to the engine, so
        // reordering the captions alone would make a button start a different sort.
        const char* const captions[] = {"期望值降序", "期望值升序", "冷热值降序", "冷热值升序"};
        for (int i = 0; i < 4; ++i) {
            optSort_[size_t(i)] = ui::Named(new QRadioButton(QString::fromUtf8(captions[i]), fraSetting),
                                            QStringLiteral("optSort_%1").arg(i));
            group->addButton(optSort_[size_t(i)], i);
            h->addWidget(optSort_[size_t(i)]);
        }
        optSort_[0]->setChecked(true);
        h->addStretch();
        g->addWidget(lbl, row, 0);
        g->addLayout(h, row, 1, 1, 6);
        ++row;
    }
    {
        // Puts a label at `col` and its box at `col` + 1, so the calls step by two: 0, 2, 4. Label
        // numbers run on through the whole group: 0 for the sort, 1 to 3 here, 4 to 9 for the two
        // parameter rows and 10 for the output folder.
        auto limit = [&](const char* name, const char* label, int col, int labelIndex) {
            auto* lbl = ui::Named(new QLabel(QString::fromUtf8(label), fraSetting),
                                  QStringLiteral("lblCorvel_%1").arg(labelIndex));
            auto* box = ui::Named(new QLineEdit(QStringLiteral("5"), fraSetting), QString::fromLatin1(name));
            box->setFixedWidth(48);
            ui::filterKeys(box, ui::kDigitKeys);
            g->addWidget(lbl, row, col);
            g->addWidget(box, row, col + 1);
            return box;
        };
        txtSla_ = limit("txtSla", "首选最大差值：", 0, 1);
        txtSlb_ = limit("txtSlb", "次选最大差值：", 2, 2);
        txtSlc_ = limit("txtSlc", "末选最大差值：", 4, 3);
        ++row;
    }
    {
        chkSlaSlb_ =
            ui::Named(new QCheckBox(QStringLiteral("首选大于次选"), fraSetting), QStringLiteral("chkSlaSlb"));
        chkSlbSlc_ =
            ui::Named(new QCheckBox(QStringLiteral("次选大于末选"), fraSetting), QStringLiteral("chkSlbSlc"));
        g->addWidget(chkSlaSlb_, row, 0, 1, 2);
        g->addWidget(chkSlbSlc_, row, 2, 1, 2);
        ++row;
    }
    const char* const paraLabels[] = {"匹配范围：", "本级容错：", "超级容错："};
    // Builds one output row: a ticked checkbox and three labelled boxes. The checkbox and the
    // array come in by reference because this call is what fills those members; inputs() and the
    // bindings below rely on them being set. The boxes are named by index, such as "txtZsmPara_0"
    // to "txtZsmPara_2".
    auto paraRow = [&](QCheckBox*& chk, const char* chkName, const char* chkCaption,
                       std::array<QLineEdit*, 3>& boxes, const char* boxName, const char* const texts[3],
                       const QString& rangeKeys, int labelBase) {
        chk =
            ui::Named(new QCheckBox(QString::fromUtf8(chkCaption), fraSetting), QString::fromLatin1(chkName));
        chk->setChecked(true);
        auto* h = new QHBoxLayout;
        for (int i = 0; i < 3; ++i) {
            auto* lbl = ui::Named(new QLabel(QString::fromUtf8(paraLabels[i]), fraSetting),
                                  QStringLiteral("lblCorvel_%1").arg(labelBase + i));
            auto* box = ui::Named(new QLineEdit(QString::fromUtf8(texts[i]), fraSetting),
                                  QStringLiteral("%1_%2").arg(QString::fromLatin1(boxName)).arg(i));
            box->setMinimumWidth(i == 0 ? 100 : 64);
            // Only the first box holds a pair of ranges and needs the wider key set of its row;
            // the two tolerance boxes take digits and "-".
            ui::filterKeys(box, i == 0 ? rangeKeys : ui::kDigitKeys + QLatin1Char('-'));
            boxes[size_t(i)] = box;
            h->addWidget(lbl);
            h->addWidget(box, i == 0 ? 2 : 1);
        }
        g->addWidget(chk, row, 0);
        g->addLayout(h, row, 1, 1, 6);
        ++row;
    };
    const char* const zsmTexts[] = {"0-14|0-14", "0-33", "0-14"};
    const char* const zcpTexts[] = {"-2~2|-4~4", "0-22", "0-10"};
    paraRow(chkZsm_, "chkZsm", "输出ZSM", txtZsmPara_, "txtZsmPara", zsmTexts,
            ui::kDigitKeys + QStringLiteral("|-"), 4);
    // This row also admits "~": its bounds can be negative, so "-" is a sign here and "~" parts
    // the two ends, as in "-2~2".
    paraRow(chkZcp_, "chkZcp", "输出ZCP", txtZcpPara_, "txtZcpPara", zcpTexts,
            ui::kDigitKeys + QStringLiteral("|-~"), 7);
    {
        auto* lbl =
            ui::Named(new QLabel(QStringLiteral("输出文件夹："), fraSetting), QStringLiteral("lblCorvel_10"));
        txtOutput_ = ui::Named(new QLineEdit(fraSetting), QStringLiteral("txtOutput"));
        auto* browse =
            ui::Named(new ui::MouseUpButton(QStringLiteral("..."), fraSetting), QStringLiteral("cmdBrowse"));
        browse->setAutoDefault(false);
        browse->setFixedWidth(32);
        g->addWidget(lbl, row, 0);
        g->addWidget(txtOutput_, row, 1, 1, 5);
        g->addWidget(browse, row, 6);
        connect(browse, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdBrowse(); });
        ++row;
    }
    // Column 5 takes the spare width, so the output box, which spans columns 1 to 5, grows with
    // the window while the browse button keeps its size.
    g->setColumnStretch(5, 1);

    // ---- buttons
    lblProgress_ =
        ui::Named(new QLabel(QStringLiteral("正在处理：100 Of 100"), this), QStringLiteral("lblProgress"));
    // The text set above is only a placeholder; the label stays hidden until showFile reports a
    // first file.
    lblProgress_->hide();
    auto* corvel =
        ui::Named(new ui::MouseUpButton(QStringLiteral("Corvel分类"), this), QStringLiteral("cmdCorvel"));
    auto* classify =
        ui::Named(new ui::MouseUpButton(QStringLiteral("分 类"), this), QStringLiteral("cmdClassify"));
    auto* cancel = ui::Named(new QPushButton(QStringLiteral("取 消"), this), QStringLiteral("cmdCancel"));
    // The casts give the braced list a single element type, without which the loop would not
    // compile. Auto-default is switched off because in a Qt dialog Enter in a text box would
    // otherwise press one of these buttons.
    for (QPushButton* b : {static_cast<QPushButton*>(corvel), static_cast<QPushButton*>(classify), cancel}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblProgress_);
    buttons->addStretch();
    buttons->addWidget(corvel);
    buttons->addWidget(classify);
    buttons->addWidget(cancel);

    auto* lay = new QVBoxLayout(this);
    // The stretch of 1 gives extra window height to the file list, while the settings keep theirs.
    lay->addWidget(fraFile, 1);
    lay->addWidget(fraSetting);
    lay->addLayout(buttons);

    connect(corvel, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdCorvel(); });
    connect(classify, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdClassify(); });
    // this-> is needed because the local button `cancel` hides the method of the same name.
    connect(cancel, &QPushButton::clicked, this, [this] { this->cancel(); });

    ui::SettingsBinder& b = binder_;
    b.custom(
        QStringLiteral("Corvel_Output"), [this](const QString& t) { txtOutput_->setText(t); },
        [this] { return txtOutput_->text(); });
    // Stores three boxes under one key, joined by "^", for example "0-14|0-14^0-33^0-14". "|"
    // could not part them, since it occurs inside the range text, and the key filters of the boxes
    // do not list "^". A stored text without exactly three parts is ignored and the boxes keep
    // what they show.
    auto paraKey = [&b](const QString& key, const std::array<QLineEdit*, 3>& boxes) {
        b.custom(
            key,
            [boxes](const QString& t) {
                // `boxes` is captured by copy, so the lambdas hold the widget pointers themselves
                // after build has returned. This is also why paraKey may only be called once
                // paraRow has filled the arrays.
                const QStringList parts = t.split(QLatin1Char('^'));
                if (parts.size() != 3) return;
                for (int i = 0; i < 3; ++i) boxes[size_t(i)]->setText(parts[i]);
            },
            [boxes] {
                return boxes[0]->text() + QLatin1Char('^') + boxes[1]->text() + QLatin1Char('^') +
                       boxes[2]->text();
            });
    };
    paraKey(QStringLiteral("Corvel_ZsmPara"), txtZsmPara_);
    paraKey(QStringLiteral("Corvel_ZcpPara"), txtZcpPara_);
    b.exactOptions(QList<QAbstractButton*>(optSort_.begin(), optSort_.end()), QStringLiteral("Corvel_Sort"));
    b.check(chkSlaSlb_, QStringLiteral("Corvel_CheckAB"));
    b.check(chkSlbSlc_, QStringLiteral("Corvel_CheckBC"));
    b.check(chkZsm_, QStringLiteral("Corvel_CheckZsm"));
    b.check(chkZcp_, QStringLiteral("Corvel_CheckZcp"));
    b.number(txtSla_, QStringLiteral("Corvel_Text_Sla"));
    b.number(txtSlb_, QStringLiteral("Corvel_Text_Slb"));
    b.number(txtSlc_, QStringLiteral("Corvel_Text_Slc"));
}

// Takes the texts as typed, with no conversion or check, so whoever receives the CorvelInputs has
// to deal with empty or malformed ones.
CorvelInputs frmCorvel::inputs() const {
    CorvelInputs in;
    in.output = txtOutput_->text();
    in.sla = txtSla_->text();
    in.slb = txtSlb_->text();
    in.slc = txtSlc_->text();
    in.checkAB = chkSlaSlb_->isChecked();
    in.checkBC = chkSlbSlc_->isChecked();
    in.zsm = chkZsm_->isChecked();
    in.zcp = chkZcp_->isChecked();
    // 0 stands if no button is found checked, which is the same entry that build checks by
    // default.
    in.sort = 0;
    for (int i = 0; i < 4; ++i)
        if (optSort_[size_t(i)]->isChecked()) in.sort = i;
    for (int i = 0; i < 3; ++i) {
        in.zsmPara[size_t(i)] = txtZsmPara_[size_t(i)]->text();
        in.zcpPara[size_t(i)] = txtZcpPara_[size_t(i)]->text();
    }
    return in;
}

// Runs one classification in the given mode. If the RunScope is refused, it returns before the
// controls are read and nothing changes.
void frmCorvel::press(CorvelMode mode) {
    // The loan of the working set holds the set; the classes and sort keys measure the media
    // under the current issue.
    kit::RunScope run(*this, kit::Reporter::Main(main_), kit::Uses{kit::Shared::CurrentIssue});
    if (!run) return;
    // The list and the settings are copied before the work starts. The yield hook lets the window
    // handle events during the run, and a control changed then affects only the next run.
    const QStringList files = list_->GetListFiles();
    const CorvelInputs in = inputs();
    run.exec([&] {
        // The hooks hold `run` by reference and are valid only inside this call, so they must not
        // be kept beyond it.
        CorvelHooks hooks;
        hooks.status = [&run](const QString& t) { run.setStatus(t); };
        hooks.startProgress = [&run](int32_t n) {
            run.startProgress(n, true, QStringLiteral(" Corvel分类 "));
        };
        hooks.setProgress = [&run](int32_t i) { run.setProgress(i); };
        hooks.showFile = [this](int32_t i, int32_t n) {
            // An index of 0 or less is the signal to hide the label, not a file number.
            if (i <= 0) {
                lblProgress_->hide();
                return;
            }
            lblProgress_->setText(QStringLiteral("正在处理：%1 Of %2 ...").arg(i).arg(n));
            lblProgress_->show();
        };
        hooks.yield = [] { ui::yield(); };
        // Without main services the call still goes ahead, with a null working set and an empty
        // issue text.
        CorvelPress(mode, main_ ? main_->WorkingSet() : nullptr, files, in,
                    main_ ? main_->IssueBoxText() : QString(), hooks);
    });
    // Hides the label once more after the run, so an end without a closing showFile call leaves no
    // stale "正在处理" text.
    lblProgress_->hide();
}

void frmCorvel::cmdCorvel() { press(CorvelMode::Corvel); }
void frmCorvel::cmdClassify() { press(CorvelMode::ChoiceCounts); }

void frmCorvel::cmdBrowse() {
    kit::BrowseGenOutputFolder(this, txtOutput_, QStringLiteral("请选择输出文件夹："), false);
}

// An exception from the list panel is swallowed so that the settings are still saved.
void frmCorvel::unload() {
    try {
        list_->unload();
    } catch (...) {
    }
    binder_.save();
}

// Qt sends ActivationChange both when a window gains and when it loses activation; the
// isActiveWindow test lets only the gain reach the list panel.
void frmCorvel::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) list_->activate();
}

void RegisterCorvelWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmCorvel>(QStringLiteral("frmCorvel"), services);
}

}  // namespace classify
