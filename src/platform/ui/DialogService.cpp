/*
 * Shows the program's file, folder, message, input, colour and font dialogs through Qt, behind a
 * service that setDialogService() can replace. The Qt version runs each modal dialog inside a
 * turns::Turn, because its event loop lets other parts of the program act meanwhile. File and
 * folder dialogs share one remembered folder: DialogStartFolder() reads it when the requested
 * folder is unusable, and RememberDialogFolder() updates it after a confirmed choice.
 */
#include "platform/ui/DialogService.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include "platform/settings/AppPaths.h"
#include "platform/turns/Turns.h"
#include "platform/ui/FileDetailsModel.h"

namespace ui {
namespace {
// Not owned: whoever installs a service must keep it alive until it is replaced. Null selects the
// Qt service.
DialogService* g_installed = nullptr;
// Kept in memory only, and shared by the file and folder dialogs of all windows.
QString g_lastDialogFolder;

bool isFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

QtDialogService& qtService() {
    static QtDialogService s;
    return s;
}

}  // namespace

// Qt reads a filter's patterns from the text's last parentheses, separated by spaces. A
// description that already ends with its patterns ("文本文件(*.txt;*.lst)") keeps its words and
// shows the patterns once, in Qt's form; any other description gets them appended.
QStringList QtNameFilters(const QList<FileFilter>& filters) {
    QStringList out;
    // With patterns "*.txt;*.lst", the description "文本文件(*.txt;*.lst)" gives "文本文件(*.txt *.lst)",
    // and "Text" gives "Text (*.txt *.lst)". An empty description gives the bare patterns. Each
    // filter adds exactly one entry, so filter indexes stay valid in the result.
    for (const auto& f : filters) {
        QStringList pats = f.patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (auto& p : pats) p = p.trimmed();
        const QString list = pats.join(QLatin1Char(' '));
        QString text = f.description.trimmed();
        const qsizetype open = text.lastIndexOf(QLatin1Char('('));
        if (text.endsWith(QLatin1Char(')')) && open >= 0) {
            out << text.left(open) + QLatin1Char('(') + list + QLatin1Char(')');
        } else {
            out << (text.isEmpty() ? list : text + QStringLiteral(" (") + list + QLatin1Char(')'));
        }
    }
    return out;
}

namespace {

FileDialogResult runFileDialog(const FileDialogRequest& r, bool save) {
    QFileDialog dlg(r.owner, r.title);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving must accept a name that does not exist yet, so multiSelect and mustExist count just
    // for opening.
    if (save)
        dlg.setFileMode(QFileDialog::AnyFile);
    else
        dlg.setFileMode(r.multiSelect ? QFileDialog::ExistingFiles
                                      : (r.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    if (save && !r.overwritePrompt) dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filters = QtNameFilters(r.filters);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        if (r.filterIndex >= 0 && r.filterIndex < filters.size())
            dlg.selectNameFilter(filters[r.filterIndex]);
    }
    if (!r.defaultExt.isEmpty()) dlg.setDefaultSuffix(r.defaultExt);
    QString dir = r.initialDir;
    QString name = r.fileName;
    // An absolute name is split, since the folder is set separately: "/a/b.txt" selects "b.txt"
    // and starts in "/a", unless the request names its own folder.
    if (!name.isEmpty() && QFileInfo(name).isAbsolute()) {
        if (dir.isEmpty()) dir = QFileInfo(name).absolutePath();
        name = QFileInfo(name).fileName();
    }
    ShowFilesByName(dlg);
    UseChineseFileDetails(dlg);
    dlg.setDirectory(DialogStartFolder(dir));
    if (!name.isEmpty()) dlg.selectFile(name);
    FileDialogResult res;
    // The lambda ends the turn as soon as exec() returns, so the hooks have switched the run's
    // state back before the result is read.
    const int shown = [&] {
        turns::Turn turn;
        return dlg.exec();
    }();
    if (shown != QDialog::Accepted) return res;
    res.files = dlg.selectedFiles();
    res.accepted = !res.files.isEmpty();
    if (res.accepted) RememberDialogFolder(res.files.front());
    // The text is looked up in the list to get its index; a text not found gives -1, which is
    // raised to 0.
    res.filterIndex = std::max<qsizetype>(0, filters.indexOf(dlg.selectedNameFilter()));
    return res;
}
}  // namespace

bool InstallQtTranslations() {
    static QTranslator* installed = nullptr;
    // After one success later calls do nothing, so the translator is not installed twice. After a
    // failure the pointer stays null and the next call tries again.
    if (installed) return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(t)) {
        delete t;
        return false;
    }
    installed = t;
    return true;
}

// Falls through three choices: the requested folder if it exists, then the last one used if it
// still exists, then the program's own folder.
QString DialogStartFolder(const QString& requested) {
    if (isFolder(requested)) return QFileInfo(requested).absoluteFilePath();
    if (isFolder(g_lastDialogFolder)) return g_lastDialogFolder;
    return app::AppFolder();
}

void RememberDialogFolder(const QString& chosen) {
    if (chosen.isEmpty()) return;
    const QFileInfo fi(chosen);
    // A relative path would depend on the current directory, so it is not remembered.
    if (!fi.isAbsolute()) return;
    // A file that does not exist yet still counts by its parent: "/a/new.txt" remembers "/a" if
    // that is a folder.
    const QString folder = fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath();
    if (isFolder(folder)) g_lastDialogFolder = folder;
}

// The low three bits of the style choose the button set. The answer for a box closed without a
// button is Cancel where the set has one, otherwise Ignore, No or OK.
int messageBoxCloseAnswer(int style) {
    switch (style & 7) {
        case kOkCancel:
        case kYesNoCancel:
        case kRetryCancel:
            return kCancel;
        case kAbortRetryIgnore:
            return kIgnore;
        case kYesNo:
            return kNo;
        default:
            return kOK;
    }
}

DialogService& dialogs() { return g_installed ? *g_installed : qtService(); }
// Returns the service installed before, or null, so that a caller can put it back afterwards.
DialogService* setDialogService(DialogService* service) {
    DialogService* previous = g_installed;
    g_installed = service;
    return previous;
}

FileDialogResult QtDialogService::getOpenFileName(const FileDialogRequest& r) {
    return runFileDialog(r, false);
}
FileDialogResult QtDialogService::getSaveFileName(const FileDialogRequest& r) {
    return runFileDialog(r, true);
}

// Returns the folder with forward slashes and one at the end, as in "/a/b/", or an empty string
// when cancelled. The slash is added only if absent, so a root such as "/" is not doubled.
QString QtDialogService::getFolder(QWidget* owner, const QString& title, const QString& start) {
    QFileDialog dlg(owner, title);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    ShowFilesByName(dlg);
    UseChineseFileDetails(dlg);
    dlg.setDirectory(DialogStartFolder(start));
    const int shown = [&] {
        turns::Turn turn;
        return dlg.exec();
    }();
    if (shown != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    QString f = dlg.selectedFiles().front();
    if (f.isEmpty()) return f;
    RememberDialogFolder(f);
    f = QDir::fromNativeSeparators(f);
    if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
    return f;
}

int QtDialogService::messageBox(QWidget* owner, const QString& text, int style, const QString& title) {
    QMessageBox box(owner);
    box.setText(text);
    box.setWindowTitle(title.isEmpty() ? QStringLiteral("QuarnelbyCenter") : title);
    switch (style & 0x70) {
        case kCritical:
            box.setIcon(QMessageBox::Critical);
            break;
        case kQuestion:
            box.setIcon(QMessageBox::Question);
            break;
        case kExclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case kInformation:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
    }
    struct B {
        QMessageBox::StandardButton qt;
        int answer;
    };
    // The order matters: the default button is picked by its position in this list, and the same
    // list turns the clicked Qt button into the answer.
    QList<B> buttons;
    switch (style & 7) {
        case kOkCancel:
            buttons = {{QMessageBox::Ok, kOK}, {QMessageBox::Cancel, kCancel}};
            break;
        case kAbortRetryIgnore:
            buttons = {
                {QMessageBox::Abort, kAbort}, {QMessageBox::Retry, kRetry}, {QMessageBox::Ignore, kIgnore}};
            break;
        case kYesNoCancel:
            buttons = {{QMessageBox::Yes, kYes}, {QMessageBox::No, kNo}, {QMessageBox::Cancel, kCancel}};
            break;
        case kYesNo:
            buttons = {{QMessageBox::Yes, kYes}, {QMessageBox::No, kNo}};
            break;
        case kRetryCancel:
            buttons = {{QMessageBox::Retry, kRetry}, {QMessageBox::Cancel, kCancel}};
            break;
        default:
            buttons = {{QMessageBox::Ok, kOK}};
            break;
    }
    QMessageBox::StandardButtons set;
    for (const auto& b : buttons) set |= b.qt;
    box.setStandardButtons(set);
    // A zero-based position, with the third button tested before the second. A style that asks for
    // the third button of a Yes/No box gives 2, which is past the end, so no default is set.
    int def = (style & kDefaultButton3) ? 2 : (style & kDefaultButton2) ? 1 : 0;
    if (def < buttons.size()) box.setDefaultButton(buttons[def].qt);
    const int clicked = [&] {
        turns::Turn turn;
        return box.exec();
    }();
    for (const auto& b : buttons)
        if (clicked == b.qt) return b.answer;
    // Reached when the result matches none of the listed buttons.
    return messageBoxCloseAnswer(style);
}

QString QtDialogService::inputBox(QWidget* owner, const QString& prompt, const QString& title,
                                  const QString& defaultText, bool* ok) {
    bool accepted = false;
    turns::Turn turn;
    QString t = QInputDialog::getText(owner, title.isEmpty() ? QStringLiteral("QuarnelbyCenter") : title,
                                      prompt, QLineEdit::Normal, defaultText, &accepted);
    // An accepted empty text and a cancelled box both return an empty string; `ok` is what tells
    // them apart.
    if (ok) *ok = accepted;
    return accepted ? t : QString();
}

std::optional<QColor> QtDialogService::chooseColor(QWidget* owner, const QColor& initial,
                                                   QList<QColor>& custom) {
    // Qt keeps its custom colours globally, so the caller's list is copied in before the dialog
    // and back after it. Both loops stop at the shorter of the list and Qt's slots, so the list
    // never grows.
    for (int i = 0; i < custom.size() && i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, custom[i]);
    turns::Turn turn;
    const QColor c = QColorDialog::getColor(initial, owner);
    for (int i = 0; i < custom.size() && i < QColorDialog::customCount(); ++i)
        custom[i] = QColorDialog::customColor(i);
    // Tested after the copy back, so the caller's list is updated even when the dialog is
    // cancelled, which Qt reports as an invalid colour.
    if (!c.isValid()) return std::nullopt;
    return c;
}

std::optional<QFont> QtDialogService::chooseFont(QWidget* owner, const QFont& initial) {
    bool ok = false;
    turns::Turn turn;
    const QFont f = QFontDialog::getFont(&ok, initial, owner);
    // On cancel Qt returns the initial font, so the flag, not the font, must decide.
    if (!ok) return std::nullopt;
    return f;
}

}  // namespace ui
