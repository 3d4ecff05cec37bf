/*
 * Builds a window that converts the listed files one by one with ConvertFltFile into the chosen
 * layout, and reports to the main window. The constructor creates and binds the controls before
 * loading their stored values, and unload() saves them. A run reads the folder, the layout and the
 * list once at its start, counts the outputs that were renamed, and checks for a stop between
 * files. The grid of hit captions is built by a free function and is not touched by the
 * conversion.
 */
#include "tools/convert/frmFlt.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/text/Paths.h"
#include "platform/ui/AddToolWindow.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/ui/UiYield.h"
#include "tools/convert/ConvertPaths.h"
#include "tools/convert/ConvertWidgets.h"
#include "tools/convert/FltConvertEngine.h"
#include "tools/kit/GenWindowKit.h"
#include "tools/kit/RunScope.h"
#include "tools/panel/FileListPanel.h"
#include "uikit/MainServices.h"
#include "util/FolderWalk.h"
#include "util/TextHelpers.h"

namespace convert {

QWidget* MakeHitCaptions(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("fraHits"));
    auto* g = new QGridLayout(box);
    g->setContentsMargins(0, 0, 0, 0);
    const char16_t* const captions[6] = {u"总计中14：", u"中13：", u"中12：",
                                         u"中11：",     u"中10：", u"全错："};
    for (int i = 0; i < 6; ++i) {
        // Each caption and its value take two neighbouring columns, three pairs to a row. For i =
        // 4 the row is 4 / 3 = 1 and the caption column is (4 % 3) * 2 = 2, so the value lands in
        // column 3.
        g->addWidget(
            Named(new QLabel(QString::fromUtf16(captions[i]), box), QStringLiteral("lblXie_%1").arg(i)),
            i / 3, (i % 3) * 2);
        auto* value = Named(new QLabel(box), QStringLiteral("lblHits_%1").arg(i));
        // The labels have no text, so without a minimum width the captions would close up against
        // each other.
        value->setMinimumWidth(48);
        g->addWidget(value, i / 3, (i % 3) * 2 + 1);
    }
    // The pairs fill columns 0 to 5; the empty column 6 takes the spare width and keeps them
    // together on the left.
    g->setColumnStretch(6, 1);
    return box;
}

frmFlt::frmFlt(MainServices* main, QWidget* parent) : ui::ToolWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmFlt"));
    setWindowTitle(QStringLiteral("批量flt格式媒体转换器"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    build();
    // Loading must follow build(), which registers the controls with the binder.
    binder_.load();
}

void frmFlt::build() {
    auto* fraFile = Named(new QGroupBox(QStringLiteral(" 媒体文件 "), this), QStringLiteral("fraFile"));
    list_ = new panel::FileListPanel(panel::Preset(QStringLiteral("frmFlt")), main_, fraFile);
    auto* fileLay = new QVBoxLayout(fraFile);
    fileLay->addWidget(list_, 1);
    fileLay->addWidget(MakeHitCaptions(fraFile));
    fraFile->setMinimumSize(560, 260);

    auto* fraSetting = Named(new QGroupBox(QStringLiteral(" 输出选项 "), this), QStringLiteral("fraSetting"));
    // optFormat_ goes in empty here and is used by BindFormatChoice below and CheckedFormat in
    // cmdConvert(), so the row has to be made before the binding.
    QHBoxLayout* formats =
        FormatChoiceRow(fraSetting, QStringLiteral("frmFlt"), QStringLiteral("lblSelectFix"), optFormat_);
    txtOutput_ = Named(new QLineEdit(fraSetting), QStringLiteral("txtOutput"));
    auto* cmdBrowse =
        Named(new ui::MouseUpButton(QStringLiteral("..."), fraSetting), QStringLiteral("cmdBrowse"));
    cmdBrowse->setAutoDefault(false);
    cmdBrowse->setFixedWidth(32);
    auto* folder = new QHBoxLayout;
    folder->addWidget(
        Named(new QLabel(QStringLiteral("输出目录："), fraSetting), QStringLiteral("lblCorvel")));
    folder->addWidget(txtOutput_, 1);
    folder->addWidget(cmdBrowse);
    auto* setLay = new QVBoxLayout(fraSetting);
    setLay->addLayout(formats);
    setLay->addLayout(folder);

    auto* cmdConvertB =
        Named(new ui::MouseUpButton(QStringLiteral("批量转换"), this), QStringLiteral("cmdConvert"));
    auto* cmdCancel =
        Named(new ui::MouseUpButton(QStringLiteral("取  消"), this), QStringLiteral("cmdCancel"));
    for (ui::MouseUpButton* b : {cmdConvertB, static_cast<ui::MouseUpButton*>(cmdCancel)}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(96);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdConvertB);
    buttons->addWidget(cmdCancel);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(fraFile, 1);
    lay->addWidget(fraSetting);
    lay->addLayout(buttons);

    connect(cmdBrowse, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { browse(); });
    connect(cmdConvertB, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cmdConvert(); });
    connect(cmdCancel, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cancel(); });

    ui::SettingsBinder& b = binder_;
    BindTrimmedText(b, txtOutput_, QStringLiteral("Flt_txtOutput"));
    BindFormatChoice(b, optFormat_, QStringLiteral("Flt_optFormat"));
    b.position(this, QStringLiteral("Flt_frmPosition1"));
}

void frmFlt::cmdConvert() {
    if (busy()) return;
    const QString folder = util::PrepareOutputFolder(txtOutput_->text());
    // The layout is read once before the run, so a click on another format button while the loop
    // yields does not mix layouts within one batch.
    const int32_t button = CheckedFormat(optFormat_);
    const QStringList files = list_->GetListFiles();
    if (files.isEmpty()) {
        if (main_) main_->SetPanelText(QStringLiteral("尚未添加媒体集文件。"));
        return;
    }
    kit::RunScope run(*this, kit::Reporter::Main(main_));
    if (!run) return;
    run.exec([&] {
        const int32_t n = int32_t(files.size());
        run.startProgress(n, true, QStringLiteral("批量转换"));
        // Passed by address to each conversion, so it has to outlive the loop; it covers the whole
        // list, not just the file in hand.
        const util::ListedInputs listed(files);
        int32_t renamed = 0;
        for (int32_t i = 0; i < n; ++i) {
            if (ConvertFltFile(files[i], folder, button, &listed).renamed) ++renamed;
            // Counted after the conversion, so the bar shows finished files and reaches its
            // maximum with the last one.
            run.setProgress(i + 1);
            ui::yield();
            if (run.stopped()) break;
        }
        run.setStatus(FltDoneText(renamed));
    });
}

void frmFlt::browse() {
    kit::BrowseGenOutputFolder(this, txtOutput_, QStringLiteral("请选择输出文件夹："), false);
}

void frmFlt::unload() {
    // Whatever the list throws is dropped here, because the settings still have to be saved
    // afterwards.
    try {
        list_->unload();
    } catch (...) {
    }
    binder_.save();
}

void frmFlt::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    // The event also arrives when the window loses activation, and the list should be activated
    // only on the way in.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) list_->activate();
}

void RegisterFltWindow(std::function<MainServices*()> services) {
    ui::AddDeleteOnCloseWindow<frmFlt>(QStringLiteral("frmFlt"), services);
}

}  // namespace convert
