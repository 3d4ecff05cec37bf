/*
 * Builds the common dialog of the batch filter windows from a table of records and looks after its
 * output folder and its closing. The constructor finds the record by window name, and that record
 * decides the captions, the button classes, the signals connected and how the output folder is
 * stored. Binding a control does not fill it: stored values arrive when loadSettings() runs, after
 * a window has bound its own controls. A close writes the list file and the bound settings,
 * collects failures in closeFailures_, and reports them together at the end.
 */
#include "tools/batchfilter/FilterFrame.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/text/TextFile.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/MouseUpButton.h"
#include "tools/batchfilter/ConditionPanel.h"
#include "tools/panel/FileListPanel.h"
#include "uikit/MainServices.h"
#include "util/TextHelpers.h"

namespace batchfilter {

namespace FilterFrame_detail {

// Several records start as a copy of an earlier one, so a field set on bat also reaches corvel,
// harnel and b unless they override it, and a field set on fix reaches isu. A change to bat or fix
// must be checked against the windows copied from it.
QList<FrameSetup> makeSetups() {
    QList<FrameSetup> out;
    FrameSetup bat;
    bat.window = QStringLiteral("frmFilterBat");
    bat.caption = QStringLiteral("批量足彩媒体过滤器");
    bat.outputKey = QStringLiteral("FilterBat_txtOutput");
    bat.outputTrimmed = true;
    out << bat;

    FrameSetup corvel = bat;
    corvel.window = QStringLiteral("frmFilterCorvel");
    corvel.caption = QStringLiteral("批量媒体过滤选取");
    corvel.outputKey = QStringLiteral("FilterCorvel_txtOutput");
    corvel.outputLabelCaption = QStringLiteral("输出文件夹：");
    out << corvel;

    FrameSetup harnel = bat;
    harnel.window = QStringLiteral("frmFilterHarnel");
    harnel.caption = QStringLiteral("批量足彩媒体过滤(Harnel)");
    harnel.outputKey = QStringLiteral("FilterHarnel_txtOutput");
    out << harnel;

    // The copy brings outputTrimmed = true from bat, which is why it is set back to false below;
    // the hit strip and the cancel button's name and caption stay as in bat.
    FrameSetup b = bat;
    b.window = QStringLiteral("frmFilterB");
    b.caption = QStringLiteral("足彩媒体集批量单注过滤/离散化");
    b.groupCaption = QStringLiteral(" 离散化媒体集 ");
    b.browseName = QStringLiteral("cmdOutput");
    b.browseOnMouseUp = false;
    b.browsePrompt = QStringLiteral("请选择过滤结果输出文件夹：");
    b.outputKey = QStringLiteral("FilterB_txtOutput");
    b.outputTrimmed = false;
    b.outputGroupName = QStringLiteral("fraOutput");
    b.outputGroupCaption = QStringLiteral(" 输出设置 ");
    b.outputLabelName = QStringLiteral("lblFilter");
    b.cancelOnMouseUp = false;
    b.hasBusyFlag = false;
    out << b;

    // Starts from the defaults of FrameSetup, not from bat: outputTrimmed stays false, while
    // Cancel still reacts to mouse-up and the busy flag stays on.
    FrameSetup fix;
    fix.window = QStringLiteral("frmSelectFix");
    fix.caption = QStringLiteral("足彩固定媒体筛选");
    fix.groupName = QStringLiteral("fraFiles");
    fix.hitStrip = false;
    fix.screening = true;
    fix.browseOnMouseUp = false;
    fix.browsePrompt = QStringLiteral("请选择媒体筛选结果存放目录：");
    fix.outputKey = QStringLiteral("Toto_SelectFix_txtOutput");
    fix.outputGroupName = QStringLiteral("fraOutput");
    fix.outputGroupCaption = QStringLiteral(" 输出设置 ");
    fix.outputLabelName = QStringLiteral("lblSelectFix");
    fix.outputLabelCaption = QStringLiteral("输出目录：");
    fix.cancelName = QStringLiteral("cmdExit");
    fix.cancelCaption = QStringLiteral("取 消");
    out << fix;

    FrameSetup isu = fix;
    isu.window = QStringLiteral("frmSelectIsu");
    isu.caption = QStringLiteral("足彩分期媒体筛选");
    isu.outputKey = QStringLiteral("Toto_SelectIsu_txtOutput");
    out << isu;
    return out;
}

// False for an empty path, a missing one and a plain file. browseOutput() uses it both to choose
// the start folder and to reject an unusable answer.
bool isFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

}  // namespace FilterFrame_detail

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const QList<FrameSetup>& FrameSetups() {
    static const QList<FrameSetup> all = FilterFrame_detail::makeSetups();
    return all;
}

// Returns a copy of the record whose name matches exactly, case included. An unknown name gives a
// default record with an empty outputKey: the frame is still built, but its output folder is not
// bound to a setting.
FrameSetup FrameSetupOf(const QString& window) {
    for (const FrameSetup& s : FrameSetups())
        if (s.window == window) return s;
    return {};
}

panel::PanelVariant FramePanel(const QString& window) {
    if (window == QLatin1String("frmFilterHarnel")) {
        // The same list file as frmFilterBat; its folder button walks every subfolder, and
        // only the top folder with Shift, Ctrl or Alt.
        panel::PanelVariant v = panel::Preset(QStringLiteral("frmFilterBat"));
        v.window = window;
        v.folderModifier = panel::FolderModifier::TopFolder;
        v.modifierPattern = QStringLiteral("\\.txt|\\.zsm");
        return v;
    }
    if (window == QLatin1String("frmFilterB")) {
        panel::PanelVariant v = panel::Preset(QStringLiteral("frmFilterBat"));
        v.window = window;
        // A list file of its own keeps this window's list apart from the one that frmFilterBat and
        // frmFilterHarnel share.
        v.listFile = QStringLiteral("FilterB.lst");
        v.startFile = panel::StartFile::LastFile;
        v.startKey = QStringLiteral("FilterB_szLastName");
        v.folderMemory = panel::FolderMemory::InMemoryKey;
        v.folderKey = QStringLiteral("FilterB_szFolder");
        return v;
    }
    return panel::Preset(window);
}

// The window name is used three times: to find the setup record, as the object name, and to choose
// the panel configuration in FramePanel(). A new window therefore needs an entry in both places.
FilterFrame::FilterFrame(const QString& window, MainServices* main, QWidget* parent)
    : ui::ToolWindow(parent), setup_(FrameSetupOf(window)), main_(main) {
    setObjectName(window);
    setWindowTitle(setup_.caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    group_ = new QGroupBox(setup_.groupCaption, this);
    group_->setObjectName(setup_.groupName);
    list_ = new panel::FileListPanel(FramePanel(window), main, group_);
    auto* groupLay = new QVBoxLayout(group_);
    groupLay->addWidget(list_);
    // lblHits_ is filled only here, so hitLabels() is an empty list for the screening windows.
    // Value label i belongs to caption i: index 0 is 14 hits, index 4 is 10 hits and index 5 the
    // last caption.
    if (setup_.hitStrip) {
        static const char* const captions[] = {"总计中14：", "中13：", "中12：",
                                               "中11：",     "中10：", "全错："};
        auto* strip = new QHBoxLayout;
        for (int i = 0; i < 6; ++i) {
            auto* cap = new QLabel(QString::fromUtf8(captions[i]), group_);
            cap->setObjectName(QStringLiteral("lblXie_%1").arg(i));
            auto* value = new QLabel(group_);
            value->setObjectName(QStringLiteral("lblHits_%1").arg(i));
            value->setMinimumWidth(36);
            strip->addWidget(cap);
            strip->addWidget(value);
            lblHits_ << value;
        }
        strip->addStretch();
        groupLay->addLayout(strip);
    }

    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("body"));

    txtOutput_ = new QLineEdit(this);
    txtOutput_->setObjectName(QStringLiteral("txtOutput"));
    // The class chosen here also decides which signal is connected below, through the
    // qobject_cast.
    QPushButton* browse = setup_.browseOnMouseUp ? new ui::MouseUpButton(QStringLiteral("..."), this)
                                                 : new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(setup_.browseName);
    browse->setFixedWidth(32);
    QPushButton* cancelButton = setup_.cancelOnMouseUp ? new ui::MouseUpButton(setup_.cancelCaption, this)
                                                       : new QPushButton(setup_.cancelCaption, this);
    cancelButton->setObjectName(setup_.cancelName);
    // Push buttons in a QDialog are auto-default, so Enter in the output box could press one of
    // them; both buttons are taken out of that.
    cancelButton->setAutoDefault(false);
    browse->setAutoDefault(false);
    if (auto* m = qobject_cast<ui::MouseUpButton*>(browse))
        connect(m, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { browseOutput(); });
    else
        connect(browse, &QPushButton::clicked, this, [this] { browseOutput(); });
    // hasBusyFlag is looked at only for a plain push button; a mouse-up button calls cancel()
    // whatever the flag says. A record that clears hasBusyFlag must clear cancelOnMouseUp too, as
    // frmFilterB does.
    if (auto* m = qobject_cast<ui::MouseUpButton*>(cancelButton))
        connect(m, &ui::MouseUpButton::mouseUp, this, [this](int, int, QPoint) { cancel(); });
    else
        connect(cancelButton, &QPushButton::clicked, this, [this] {
            // Without a busy flag Cancel always closes; a run going on is stopped first.
            if (setup_.hasBusyFlag)
                cancel();
            else
                close();
        });

    auto* outGroup = new QGroupBox(setup_.outputGroupCaption, this);
    outGroup->setObjectName(setup_.outputGroupName);
    auto* outLabel = new QLabel(setup_.outputLabelCaption, outGroup);
    outLabel->setObjectName(setup_.outputLabelName);
    // The box and its button were created under the window, before their group existed; here they
    // move into the group whose layout places them.
    txtOutput_->setParent(outGroup);
    browse->setParent(outGroup);
    auto* outGroupLay = new QHBoxLayout(outGroup);
    outGroupLay->addWidget(outLabel);
    outGroupLay->addWidget(txtOutput_, 1);
    outGroupLay->addWidget(browse);
    auto* outRow = new QHBoxLayout;
    outRow->addWidget(outGroup, 1);
    outRow->addSpacing(12);
    outRow->addWidget(cancelButton, 0, Qt::AlignBottom);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(group_, 1);
    lay->addWidget(body_);
    lay->addLayout(outRow);
    group_->setMinimumSize(560, 260);

    // An empty key would leave nothing to load from or save to, so the box stays unbound.
    if (setup_.outputKey.isEmpty()) return;
    // The trimmed form loads and saves through its own pair of functions. An empty stored value
    // leaves the box as it is, and saving trims only the stored text, not what the box shows.
    if (setup_.outputTrimmed)
        binder_.custom(
            setup_.outputKey,
            [box = txtOutput_](const QString& v) {
                if (!v.isEmpty()) box->setText(v);
            },
            [box = txtOutput_] { return util::TrimBlanks(box->text()); });
    else
        binder_.text(txtOutput_, setup_.outputKey);
}

void FilterFrame::browseOutput() {
    const QString current = txtOutput_->text();
    // Anything in the box that is not an existing folder gives an empty start path.
    const QString start = FilterFrame_detail::isFolder(current) ? current : QString();
    QString chosen = ui::dialogs().getFolder(this, setup_.browsePrompt, start);
    // The answer is cut at its first NUL character; if that is the very first one, the rest is
    // empty and the folder test below rejects it.
    const int nul = chosen.indexOf(QChar(0));
    if (nul >= 0) chosen.truncate(nul);
    // An unusable answer leaves the box unchanged.
    if (!FilterFrame_detail::isFolder(chosen)) return;
    if (setup_.screening) {
        // WriteMediaGroupFile() appends "toto-" straight to its output folder, so a path meant for
        // it must end with a separator: "D:/out" becomes "D:/out/".
        if (!chosen.endsWith(QLatin1Char('/'))) chosen += QLatin1Char('/');
    } else {
        // The filter windows take the folder without a closing separator (a root keeps it).
        while (chosen.size() > 1 && chosen.endsWith(QLatin1Char('/'))) chosen.chop(1);
    }
    txtOutput_->setText(chosen);
}

void FilterFrame::unload() {
    unloadFrame();
    tellCloseFailures();
}

// Only collects failures and reports none, so that unloadWithConditions() can add its own before
// the single message. A list file that fails to save does not keep the settings from being saved.
void FilterFrame::unloadFrame() {
    // The list's failure joins the others of this close, said once.
    if (!list_->listFilePath().isEmpty()) {
        const QString failure = list_->SaveFileListOnClose(list_->listFilePath());
        if (!failure.isEmpty()) closeFailures_ << failure;
    }
    binder_.save();
}

// Without a reason it asks for the last write error, so such a call belongs directly after the
// failed write, before another one can replace that error.
void FilterFrame::noteCloseWrite(bool ok, const QString& path, const QString& why) {
    if (ok) return;
    closeFailures_ << text::failedWriteText(QStringLiteral("无法写入文件"), path,
                                            why.isEmpty() ? text::lastWriteError() : why);
}

// Each step has its own try block, so an exception ends that step alone and the later files are
// still written. The message comes last because each step may add to closeFailures_.
void FilterFrame::unloadWithConditions(const ConditionPanel& panel, const QString& mediaHistory,
                                       const QString& authorHistory, const QString& mediaKey,
                                       const QString& authorKey, const QString& conditionFile) {
    try {
        panel.saveHistories(
            mediaHistory, authorHistory, mediaKey, authorKey,
            [this](const QString& path, const QString& why) { noteCloseWrite(false, path, why); });
    } catch (...) {
    }
    try {
        unloadFrame();
    } catch (...) {
    }
    try {
        QString why;
        // why is passed by reference, so noteCloseWrite() reads it after the write in the first
        // argument has filled it. Passing it by value could copy it while still empty.
        noteCloseWrite(text::writeTextAtomic(conditionFile, panel.conditionText(), &why), conditionFile, why);
    } catch (...) {
    }
    tellCloseFailures();
}

// Two failures A and B are told as "A；B。". The list is emptied even without a main window, so a
// later close does not repeat old failures.
void FilterFrame::tellCloseFailures() {
    if (closeFailures_.isEmpty()) return;
    const QString said = closeFailures_.join(QStringLiteral("；")) + QStringLiteral("。");
    closeFailures_.clear();
    if (main_) main_->SetPanelText(said);
}

bool FilterFrame::userClose(const QCloseEvent* e) const {
    // A window without a busy flag lets the user close it during a run: the close then waits
    // for the run to see its stop flag.
    return setup_.hasBusyFlag && ui::ToolWindow::userClose(e);
}

void FilterFrame::changeEvent(QEvent* e) {
    ui::ToolWindow::changeEvent(e);
    // ActivationChange arrives both when the window gains and when it loses activation; the second
    // test lets only the gain through to the list.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) list_->activate();
}

}  // namespace batchfilter
