#pragma once
// The about box: product name, version, the date of the task definitions in use, the maker's
// names, web page (on the data service's port), mail address and contact code. Opened modally.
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

    // The label clicks: the web page, a new mail message to the maker (the two name labels)
    // or to the mail label's own caption; a failure leaves the box open.
    void lblWeb_Click();
    void Contact_Click();
    void lblEmail_Click();

private:
    QLabel* lblVersion_ = nullptr;
    QLabel* lblStdDate_ = nullptr;
    QLabel* lblWeb_ = nullptr;
    QLabel* lblEmail_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QString webAddress_;
    QString mailCaption_;
};

namespace mainwin {
// Makes "frmAbout" known to the tool-window registry (the port and stamp of the present start).
void RegisterAboutBox();
}  // namespace mainwin
