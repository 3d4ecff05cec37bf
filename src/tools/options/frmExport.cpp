/*
 * Builds the dialog in one of two modes, export to a file or conversion of a folder, and returns
 * the result through the shared Export object. The constructor creates the controls, fills them
 * from the stored state and applies the chosen format. The state method reads the controls back,
 * for the accept as well as for saving. Accept and cancel both end in done, which saves the
 * settings once and empties the target unless cmdExport has marked the handover as complete.
 */
#include "tools/options/frmExport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/DialogKeys.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MouseUpButton.h"
#include "platform/vb/VbError.h"
#include "tools/options/ExportOptions.h"
#include "uikit/MainServices.h"
#include "util/TextHelpers.h"

namespace options {

namespace {
// The position is the value stored as optionHits and optionFault; position 3 is the kind that
// AcceptRefusal checks.
const QStringList kKinds = {QStringLiteral("绝对数值"), QStringLiteral("赔率偏差"),
                            QStringLiteral("数学偏差"), QStringLiteral("注码分布偏差")};
}

frmExport::frmExport(MainServices& services, QWidget* parent) : QDialog(parent), services_(services) {
    // The mode is read again from Export in cmdExport and done, so it must not change while the
    // dialog is open.
    const bool convert = Export.ExportConvertMode;
    setWindowTitle(convert ? QStringLiteral("批量媒体格式转换选项") : QStringLiteral("媒体导出选项"));
    setModal(true);
    auto* top = new QGridLayout(this);
    FrameFormat = new QGroupBox(convert ? QStringLiteral("目标格式") : QStringLiteral(" 数据格式 "), this);
    auto* gf = new QGridLayout(FrameFormat);
    gf->addWidget(new QLabel(QStringLiteral("格式名称："), FrameFormat), 0, 0);
    cboFormat = new QComboBox(FrameFormat);
    // Items are added in table order, so the index of the combo box is the format index.
    for (const ExportFormat& f : ExportFormatList) cboFormat->addItem(f.name);
    gf->addWidget(cboFormat, 0, 1);
    gf->addWidget(new QLabel(QStringLiteral("文本式样："), FrameFormat), 1, 0);
    lblSample = new QLabel(FrameFormat);
    gf->addWidget(lblSample, 1, 1);
    top->addWidget(FrameFormat, 0, 0, 1, 2);

    // Builds one match frame and passes its buttons and boxes back through the reference
    // arguments, so both frames share layout and key filter.
    auto frame = [&](const QString& caption, std::array<QRadioButton*, 4>& opts,
                     std::array<QLineEdit*, 2>& boxes, const QString& lo, const QString& hi) {
        auto* fr = new QGroupBox(caption, this);
        auto* g = new QGridLayout(fr);
        auto* group = new QButtonGroup(fr);
        for (int i = 0; i < 4; ++i) {
            opts[size_t(i)] = new QRadioButton(kKinds[i], fr);
            group->addButton(opts[size_t(i)]);
            g->addWidget(opts[size_t(i)], 0, i);
        }
        opts[1]->setChecked(true);
        g->addWidget(new QLabel(QStringLiteral("下限数值："), fr), 1, 0);
        boxes[0] = new QLineEdit(lo, fr);
        g->addWidget(boxes[0], 1, 1);
        g->addWidget(new QLabel(QStringLiteral("上限数值："), fr), 1, 2);
        boxes[1] = new QLineEdit(hi, fr);
        g->addWidget(boxes[1], 1, 3);
        for (auto* b : boxes) b->installEventFilter(this);
        return fr;
    };
    FrameHits = frame(QStringLiteral(" 一级匹配 "), OptionHitsType, txtHits, QStringLiteral("-1.7"),
                      QStringLiteral("+1.4"));
    FrameFault = frame(QStringLiteral(" 二级匹配 "), OptionFaultType, txtFault, QStringLiteral("-2.7"),
                       QStringLiteral("+2.4"));
    top->addWidget(FrameHits, 1, 0, 1, 2);
    top->addWidget(FrameFault, 2, 0, 1, 2);

    auto* picBackX = new QWidget(this);
    auto* gx = new QGridLayout(picBackX);
    chkFault = new QCheckBox(QStringLiteral("容错："), picBackX);
    txtFault1 = new QLineEdit(QStringLiteral("5%,10%"), picBackX);
    txtFault2 = new QLineEdit(QStringLiteral("2%,15%"), picBackX);
    txtFault1->installEventFilter(this);
    txtFault2->installEventFilter(this);
    gx->addWidget(chkFault, 0, 0);
    gx->addWidget(txtFault1, 0, 1);
    gx->addWidget(txtFault2, 0, 2);
    gx->addWidget(new QLabel(QStringLiteral("未选场次彩果记为："), picBackX), 1, 0);
    auto* charGroup = new QButtonGroup(picBackX);
    // The last button has no caption, because its text is whatever stands in txtChar beside it.
    const QStringList chars = {QStringLiteral("*"), QStringLiteral("#"), QStringLiteral("?"), QString()};
    for (int i = 0; i < 4; ++i) {
        optChar[size_t(i)] = new QRadioButton(chars[i], picBackX);
        charGroup->addButton(optChar[size_t(i)]);
        gx->addWidget(optChar[size_t(i)], 1, 1 + i);
    }
    optChar[0]->setChecked(true);
    txtChar = new QLineEdit(picBackX);
    gx->addWidget(txtChar, 1, 5);
    txtPrefix = new QLineEdit(QStringLiteral("x"), picBackX);
    gx->addWidget(txtPrefix, 2, 1);
    CheckExport = new QCheckBox(QStringLiteral("仅导出选定的媒体"), picBackX);
    CheckExport->setVisible(!convert);
    gx->addWidget(CheckExport, 2, 2, 1, 3);
    top->addWidget(picBackX, 3, 0, 1, 2);

    btnExport =
        new ui::MouseUpButton(convert ? QStringLiteral("转换(&C)") : QStringLiteral("导出(&E)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    top->addWidget(btnExport, 4, 0);
    top->addWidget(btnCancel, 4, 1);
    connect(btnExport, &ui::MouseUpButton::mouseUp, this, [this] { cmdExport(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { cmdCancel(); });
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, which
    // is why the constructor calls formatChanged itself.
    connect(cboFormat, &QComboBox::activated, this, [this](int i) { formatChanged(i); });

    const ExportState s = LoadExportState();
    // The option values index the button arrays directly; this relies on LoadExportState keeping
    // them within 0 to 3.
    OptionHitsType[size_t(s.optionHits)]->setChecked(true);
    OptionFaultType[size_t(s.optionFault)]->setChecked(true);
    optChar[size_t(s.optChar)]->setChecked(true);
    txtChar->setText(s.txtChar);
    CheckExport->setChecked(s.checkSelect);
    txtHits[0]->setText(s.range[0]);
    txtHits[1]->setText(s.range[1]);
    txtFault[0]->setText(s.range[2]);
    txtFault[1]->setText(s.range[3]);
    // No format is applied yet; with -1 here the call below cannot be skipped as a repeat.
    currentFormat_ = -1;
    cboFormat->setCurrentIndex(s.formatIndex);
    formatChanged(s.formatIndex);
    txtPrefix->setText(s.prefix);
    chkFault->setChecked(s.chkFault);
    txtFault1->setText(s.fault1);
    txtFault2->setText(s.fault2);
    btnExport->setFocus();
}

void frmExport::formatChanged(int index) {
    if (index == currentFormat_) return;
    currentFormat_ = index;
    if (index < 0 || index >= int(ExportFormatList.size())) return;
    const ExportFormat& f = ExportFormatList[size_t(index)];
    lblSample->setText(f.sample);
    FrameHits->setEnabled(f.hits);
    FrameFault->setEnabled(f.fault);
    // The prefix box shows only for the last row, the template format. While hidden it keeps its
    // text, which is still saved and handed over.
    txtPrefix->setVisible(index == 14);
}

// Returns the position of the checked button, or 0 when none is checked.
static int chosen(const std::array<QRadioButton*, 4>& opts) {
    for (int i = 0; i < 4; ++i)
        if (opts[size_t(i)]->isChecked()) return i;
    return 0;
}

ExportState frmExport::state() const {
    ExportState s;
    // A combo box without a selection reports -1; raising it to 0 keeps the table lookup in
    // cmdExport in range.
    s.formatIndex = std::max(0, cboFormat->currentIndex());
    s.optionHits = chosen(OptionHitsType);
    s.optionFault = chosen(OptionFaultType);
    s.range = {txtHits[0]->text(), txtHits[1]->text(), txtFault[0]->text(), txtFault[1]->text()};
    s.checkSelect = CheckExport->isChecked();
    s.prefix = txtPrefix->text();
    s.chkFault = chkFault->isChecked();
    s.fault1 = txtFault1->text();
    s.fault2 = txtFault2->text();
    s.optChar = chosen(optChar);
    s.txtChar = txtChar->text();
    return s;
}

// Runs in a fixed order: refusal check, choice of the target, conversion of the value boxes,
// handover, close. An early return leaves the dialog open for another try.
void frmExport::cmdExport() {
    const ExportState s = state();
    const QString refusal = AcceptRefusal(s);
    if (!refusal.isEmpty()) {
        services_.SetPanelText(refusal);
        return;
    }
    if (Export.ExportConvertMode) {
        const QString folder = util::TrimNull(
            ui::dialogs().getFolder(this, QStringLiteral("请选择媒体文件所在文件夹："), LastConvertFolder()));
        // Assigned before the check, so a cancelled choice leaves an empty folder here. Only an
        // existing folder is remembered for the next conversion.
        Export.ConvertFolder = folder;
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
        SaveConvertFolder(folder);
    } else {
        // The previous target is proposed again only while that file still exists.
        if (!Export.ExportFileName.isEmpty() && !QFileInfo::exists(Export.ExportFileName))
            Export.ExportFileName.clear();
        const ExportFormat& f = ExportFormatList[size_t(s.formatIndex)];
        ui::FileDialogRequest req;
        req.owner = this;
        req.title = QStringLiteral("导出媒体数据");
        req.fileName = Export.ExportFileName;
        req.filters = ExportSaveFilters();
        // The table counts filters from 1 and the request from 0: the "zsm" format has entry 2 and
        // asks for index 1.
        req.filterIndex = f.filterEntry - 1;
        req.defaultExt = f.ext;
        req.overwritePrompt = true;
        const ui::FileDialogResult r = ui::dialogs().getSaveFileName(req);
        if (!r.accepted || r.files.isEmpty() || r.files.first().isEmpty()) return;
        Export.ExportFileName = r.files.first();
    }
    try {
        // The target is already set at this point, so an overflow in a value box has to clear it
        // again. The raise comes before the assignment, and ExportOptions keeps its former
        // content.
        Export.ExportOptions = BuildExportOptions(s);
    } catch (const vb::Error& e) {
        // A failure of the accept: nothing is handed over and the dialog stays open.
        (Export.ExportConvertMode ? Export.ConvertFolder : Export.ExportFileName).clear();
        services_.SetPanelText(e.description);
        return;
    }
    Export.ExportPrefix = util::TrimBlanks(s.prefix);
    Export.UnpickedText = UnpickedTextOf(s);
    // The box is hidden in a conversion but may still carry a stored tick, so the mode is tested
    // as well.
    Export.CheckExport = !Export.ExportConvertMode && s.checkSelect;
    // Has to be set before accept, which calls done; otherwise done would empty the target just
    // chosen.
    handedOver_ = true;
    accept();
}

void frmExport::cmdCancel() { reject(); }

// Reached from accept and reject alike, so the controls are saved after a cancel too. The
// unloaded_ flag keeps a second call from saving or clearing again.
void frmExport::done(int r) {
    if (!unloaded_) {
        unloaded_ = true;
        // Without a completed handover only the target of the current mode is emptied, which is
        // how the caller recognises a cancel.
        if (!handedOver_) {
            if (Export.ExportConvertMode)
                Export.ConvertFolder.clear();
            else
                Export.ExportFileName.clear();
        }
        SaveExportState(state());
    }
    QDialog::done(r);
}

// Enter in a text box presses no button (a focused button still answers it itself); without
// this the dialog would press its cancel button once the focus has left the export button.
void frmExport::keyPressEvent(QKeyEvent* e) {
    if (ui::swallowDialogEnter(e)) return;
    QDialog::keyPressEvent(e);
}

bool frmExport::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const QString t = static_cast<QKeyEvent*>(event)->text();
        // Keys that yield no text, such as the arrows, are not filtered.
        if (t.size() == 1) {
            // A character above 127 becomes -1, which both key filters turn into 0. The cast of
            // the others cannot overflow.
            const int16_t code = t.at(0).unicode() > 127 ? int16_t(-1) : int16_t(t.at(0).unicode());
            const bool value = watched == txtHits[0] || watched == txtHits[1] || watched == txtFault[0] ||
                               watched == txtFault[1];
            const bool fault = watched == txtFault1 || watched == txtFault2;
            // Returning true consumes the key before the box sees it: "%" is dropped in txtHits
            // but reaches txtFault1.
            if ((value && ValueBoxKey(code) == 0) || (fault && FaultTextKey(code) == 0)) return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace options
