#pragma once
// Every open, save, folder, message and input dialog of the program goes through the
// DialogService in use. The program uses the Qt dialogs; tests install a service whose
// answers are queued in advance, so no test ever waits on a dialog.
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace ui {

// Loads Qt's own Chinese texts (the buttons, captions and labels of the file, colour, font,
// input and message dialogs) from Qt's translations folder, so the dialogs speak the
// program's language. False when they are not installed (the dialogs then stay English).
bool InstallQtTranslations();

// The folder a file or folder dialog opens in: `requested` when it names an existing folder,
// else the folder of the last choice made in one of the program's dialogs, else the program
// folder; never the process's current folder.
QString DialogStartFolder(const QString& requested);
// Records a confirmed choice of a dialog (a file or a folder) as the folder last used.
void RememberDialogFolder(const QString& chosen);

// One entry of a file-type list: "媒体文件(*.txt;*.zsm)" and "*.txt;*.zsm".
struct FileFilter {
    QString description;
    QString patterns;  // wildcards joined by ";"
    bool operator==(const FileFilter&) const = default;
};

// The filter texts a Qt file dialog shows for `filters`: each entry once, its patterns once.
QStringList QtNameFilters(const QList<FileFilter>& filters);

struct FileDialogRequest {
    QWidget* owner = nullptr;
    QString title;       // empty: the dialog's own title
    QString fileName;    // name (or full path) shown first
    QString initialDir;  // empty: the dialog's choice
    QList<FileFilter> filters;
    int filterIndex = 0;           // 0-based entry shown first
    QString defaultExt;            // without the dot; added to a typed name without extension
    bool multiSelect = false;      // open only
    bool mustExist = false;        // open only
    bool overwritePrompt = false;  // save only: ask before replacing an existing file
};

struct FileDialogResult {
    bool accepted = false;
    QStringList files;    // full paths; one for a save or a single choice
    int filterIndex = 0;  // 0-based entry in use when the dialog closed
};

// Message box buttons, icons and answers, with the values the program's callers use.
enum MsgBoxStyle : int {
    kOkOnly = 0,
    kOkCancel = 1,
    kAbortRetryIgnore = 2,
    kYesNoCancel = 3,
    kYesNo = 4,
    kRetryCancel = 5,
    kCritical = 16,
    kQuestion = 32,
    kExclamation = 48,
    kInformation = 64,
    kDefaultButton2 = 256,
    kDefaultButton3 = 512,
};
enum MsgBoxAnswer : int { kOK = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7 };

// What a box with these buttons answers when it is closed without a choice
// (Cancel where there is one, else the only or last button).
int messageBoxCloseAnswer(int style);

class DialogService {
public:
    virtual ~DialogService() = default;
    virtual FileDialogResult getOpenFileName(const FileDialogRequest& request) = 0;
    virtual FileDialogResult getSaveFileName(const FileDialogRequest& request) = 0;
    // The chosen folder ending with "/", or empty when cancelled.
    virtual QString getFolder(QWidget* owner, const QString& title, const QString& startFolder) = 0;
    // One of MsgBoxAnswer.
    virtual int messageBox(QWidget* owner, const QString& text, int style, const QString& title) = 0;
    // The typed text; empty with *ok false when cancelled.
    virtual QString inputBox(QWidget* owner, const QString& prompt, const QString& title,
                             const QString& defaultText, bool* ok = nullptr) = 0;
    // Colour and font pickers; nothing when cancelled. `customColors` (16 entries) are shown
    // and take back what the user defined.
    virtual std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial,
                                              QList<QColor>& customColors) {
        return std::nullopt;
    }
    virtual std::optional<QFont> chooseFont(QWidget* owner, const QFont& initial) { return std::nullopt; }
};

// The service in use (the Qt dialogs unless another was installed).
DialogService& dialogs();
// Installs a service (not owned); nullptr goes back to the Qt dialogs. Returns the service
// installed before (nullptr: the Qt dialogs).
DialogService* setDialogService(DialogService* service);

// The Qt dialogs.
class QtDialogService : public DialogService {
public:
    FileDialogResult getOpenFileName(const FileDialogRequest& request) override;
    FileDialogResult getSaveFileName(const FileDialogRequest& request) override;
    QString getFolder(QWidget* owner, const QString& title, const QString& startFolder) override;
    int messageBox(QWidget* owner, const QString& text, int style, const QString& title) override;
    QString inputBox(QWidget* owner, const QString& prompt, const QString& title, const QString& defaultText,
                     bool* ok = nullptr) override;
    std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial,
                                      QList<QColor>& customColors) override;
    std::optional<QFont> chooseFont(QWidget* owner, const QFont& initial) override;
};

}  // namespace ui
