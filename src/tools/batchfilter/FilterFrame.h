#pragma once
// The frame shared by the six batch filter windows: the input file list (a FileListPanel in
// the group fraFile / fraFiles), the output folder box txtOutput with its "..." browse
// button, the Cancel button, the empty strip of hit totals of the four filter windows, and
// the Esc / busy rules of ui::ToolWindow. A window builds on it, puts its own controls into
// body() and binds its own settings through binder().
#include <QList>
#include <QString>
#include <QStringList>

#include "platform/ui/SettingsBinder.h"
#include "platform/ui/ToolWindow.h"
#include "tools/panel/PanelVariant.h"

class MainServices;
class QAbstractButton;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace panel {
class FileListPanel;
}

namespace batchfilter {

class ConditionPanel;

// How one of the six windows departs from the common frame.
struct FrameSetup {
    QString window;
    QString caption;
    QString groupName = QStringLiteral("fraFile");
    QString groupCaption = QStringLiteral(" 媒体文件 ");
    bool hitStrip = true;    // lblXie / lblHits (their values stay empty)
    bool screening = false;  // sorts its list, appends "/" to a browsed output folder
    QString browseName = QStringLiteral("cmdBrowse");
    bool browseOnMouseUp = true;
    QString browsePrompt = QStringLiteral("请选择输出文件夹：");
    QString outputKey;           // the setting of txtOutput
    bool outputTrimmed = false;  // the setting is written without leading and trailing blanks
    // The group holding txtOutput and the caption label in front of it.
    QString outputGroupName = QStringLiteral("fraSetting");
    QString outputGroupCaption = QStringLiteral(" 输出选项 ");
    QString outputLabelName = QStringLiteral("lblCorvel");
    QString outputLabelCaption = QStringLiteral("文件夹：");
    QString cancelName = QStringLiteral("cmdCancel");
    QString cancelCaption = QStringLiteral("取  消");
    bool cancelOnMouseUp = true;
    bool hasBusyFlag = true;  // frmFilterB runs without one: Cancel and the close box always close
};

// frmFilterBat, frmFilterCorvel, frmFilterHarnel, frmFilterB, frmSelectFix, frmSelectIsu.
const QList<FrameSetup>& FrameSetups();
FrameSetup FrameSetupOf(const QString& window);
// The file-list configuration of each of the six windows (frmFilterBat and frmFilterHarnel
// share one list file).
panel::PanelVariant FramePanel(const QString& window);

class FilterFrame : public ui::ToolWindow {
    Q_OBJECT
public:
    FilterFrame(const QString& window, MainServices* main, QWidget* parent = nullptr);

    const FrameSetup& frameSetup() const { return setup_; }
    panel::FileListPanel* fileList() const { return list_; }
    QLineEdit* output() const { return txtOutput_; }
    QWidget* body() const { return body_; }
    ui::SettingsBinder& binder() { return binder_; }
    // Applies the stored settings of every bound control (the window binds its own first).
    void loadSettings() const { binder_.load(); }
    QList<QLabel*> hitLabels() const { return lblHits_; }

    // The "..." button: a folder browser starting at txtOutput when it names a folder.
    void browseOutput();

protected:
    // The frame's close: unloadFrame(), then tellCloseFailures().
    void unload() override;
    // The frame's part of a close: the list file and the settings of the bound controls.
    void unloadFrame();
    // A side file that the close could not write is noted, with the reason of the failed write
    // (the last one when none is given); tellCloseFailures() says every noted one on the main
    // window's status line, naming the file and the reason.
    void noteCloseWrite(bool ok, const QString& path, const QString& why = QString());
    void tellCloseFailures();
    // The close of a window with a condition panel, each step on its own: the two histories
    // and their list positions, the frame's part, then the condition file, written whole on
    // every close; a file that could not be written is told at the end.
    void unloadWithConditions(const ConditionPanel& panel, const QString& mediaHistory,
                              const QString& authorHistory, const QString& mediaKey, const QString& authorKey,
                              const QString& conditionFile);
    void changeEvent(QEvent* e) override;
    bool userClose(const QCloseEvent* e) const override;
    MainServices* main() const { return main_; }

private:
    FrameSetup setup_;
    MainServices* main_;
    ui::SettingsBinder binder_;
    panel::FileListPanel* list_ = nullptr;
    QGroupBox* group_ = nullptr;
    QLineEdit* txtOutput_ = nullptr;
    QWidget* body_ = nullptr;
    QList<QLabel*> lblHits_;
    QStringList closeFailures_;
};

}  // namespace batchfilter
