#pragma once
// The about box: product name, version, the date of the task definitions in use and the
// program's contact page and web page (on the data service's port). Opened modally.
#include <QDialog>
#include <cstdint>

class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    // updatePort: the data service's port; taskStamp: the task definitions' stamp (VB date).
    frmAbout(int32_t updatePort, double taskStamp, QWidget* parent = nullptr);

    QString WebAddress() const { return webAddress_; }
    QLabel* lblVersion() const { return lblVersion_; }
    QLabel* lblStdDate() const { return lblStdDate_; }
    QLabel* lblWeb() const { return lblWeb_; }
    QLabel* lblEmail() const { return lblEmail_; }
    QPushButton* cmdOK() const { return cmdOK_; }

    // The label clicks (each opens its web address; a failure leaves the box open).
    void lblWeb_Click();
    void Contact_Click();

private:
    QLabel* lblVersion_ = nullptr;
    QLabel* lblStdDate_ = nullptr;
    QLabel* lblWeb_ = nullptr;
    QLabel* lblEmail_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QString webAddress_;
};

namespace mainwin {
// Makes "frmAbout" known to the tool-window registry (the port and stamp of the present start).
void RegisterAboutBox();
}  // namespace mainwin
