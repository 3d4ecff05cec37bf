#pragma once
// The options dialog of the simple grouped save: grouping mode, media per group, number of
// groups, output folder and output format. Its five values are kept in the settings store;
// on closing it leaves its answer in GroupSaveState().
#include <QDialog>
#include <QString>
#include <cstdint>

class QButtonGroup;
class QLineEdit;
class QPushButton;

namespace wssave {

class frmGroup : public QDialog {
public:
    // `mediaCount`: the number of media in the working set (a larger group size is refused).
    explicit frmGroup(int32_t mediaCount, QWidget* parent = nullptr);

    // Controls, reachable for tests.
    QButtonGroup* optGroup = nullptr;
    QButtonGroup* optFormat = nullptr;
    QLineEdit* txtSize = nullptr;
    QLineEdit* txtGroupCount = nullptr;
    QLineEdit* txtPath = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void cmdBrowse_Click();
    // Accepts when the size is a number not above the media count and the folder exists or
    // could be made (one level); otherwise the dialog stays open without a message.
    void cmdOK_Click();

    void done(int r) override;

private:
    void loadSettings();
    void saveSettings() const;
    int32_t mediaCount_;
};

// The default output folder of the dialog: "Media" under the user's home.
QString DefaultGroupFolder();

}  // namespace wssave
