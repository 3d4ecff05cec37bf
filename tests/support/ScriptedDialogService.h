/*
 * Lets a test play the user: it fills one queue per kind of dialog, runs the code under test, then
 * looks at what that code asked for. Answers go in at the back of the queues and wait there for
 * the overrides, while the requests pile up in the public members for the test to read. The queues
 * know nothing of each other, so the order between, say, a message and a file choice cannot be
 * scripted.
 */
#pragma once
// The dialog service of the tests.
#include <deque>

#include "platform/ui/DialogService.h"

namespace ui {

// Answers from queues filled in advance, and a record of every request. An empty queue
// answers as a cancelled dialog (so does a queued FileDialogResult{}). Installs itself
// while it lives.
class ScriptedDialogService : public DialogService {
public:
    // The arguments of messageBox without the owner, so a test cannot tell from this record which
    // window asked.
    struct Message {
        QString text;
        int style = 0;
        QString title;
    };
    struct Input {
        QString prompt, title, defaultText;
    };

    ScriptedDialogService();
    ~ScriptedDialogService() override;

    void queueOpen(FileDialogResult r) { opens_.push_back(std::move(r)); }
    // The braces build a FileDialogResult, so the call goes to the overload above and not back to
    // this one.
    void queueOpen(const QStringList& files, int filterIndex = 0) { queueOpen({true, files, filterIndex}); }
    void queueSave(FileDialogResult r) { saves_.push_back(std::move(r)); }
    void queueSave(const QString& file, int filterIndex = 0) { queueSave({true, {file}, filterIndex}); }
    void queueFolder(const QString& folder) { folders_.push_back(folder); }
    void queueAnswer(int answer) { answers_.push_back(answer); }
    void queueInput(const QString& text, bool ok = true) { inputs_.push_back({text, ok}); }
    // An empty optional takes a place in the queue like a colour does, so a cancel can be scripted
    // ahead of a later choice.
    void queueColor(std::optional<QColor> c) { colors_.push_back(c); }
    void queueFont(std::optional<QFont> f) { fonts_.push_back(f); }

    QList<FileDialogRequest> openRequests, saveRequests;
    QStringList folderTitles, folderStarts;
    QList<Message> messages;
    QList<Input> inputRequests;
    int colorRequests = 0, fontRequests = 0;

    FileDialogResult getOpenFileName(const FileDialogRequest& request) override;
    FileDialogResult getSaveFileName(const FileDialogRequest& request) override;
    QString getFolder(QWidget* owner, const QString& title, const QString& startFolder) override;
    int messageBox(QWidget* owner, const QString& text, int style, const QString& title) override;
    QString inputBox(QWidget* owner, const QString& prompt, const QString& title, const QString& defaultText,
                     bool* ok = nullptr) override;
    std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial,
                                      QList<QColor>& customColors) override;
    std::optional<QFont> chooseFont(QWidget* owner, const QFont& initial) override;

private:
    std::deque<FileDialogResult> opens_, saves_;
    std::deque<QString> folders_;
    std::deque<int> answers_;
    std::deque<std::pair<QString, bool>> inputs_;
    std::deque<std::optional<QColor>> colors_;
    std::deque<std::optional<QFont>> fonts_;
    DialogService* previous_ = nullptr;
};

}  // namespace ui
