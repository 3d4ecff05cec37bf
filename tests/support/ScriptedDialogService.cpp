/*
 * Stands in for the user's dialogs: while an object lives it is the installed dialog service, and
 * each call is recorded and answered from the front of a queue for its kind. Recording comes
 * before the queue is looked at, so calls with no prepared answer are seen too. An empty queue
 * gives an empty or closed-dialog result instead of waiting.
 */
#include "support/ScriptedDialogService.h"

namespace ui {

ScriptedDialogService::ScriptedDialogService() : previous_(setDialogService(this)) {}
ScriptedDialogService::~ScriptedDialogService() {
    // Put back what was installed before, unless another service replaced this one.
    DialogService* current = setDialogService(previous_);
    // The installed service is learned only by swapping, so the swap is made first and undone when
    // it turns out to have displaced another service.
    if (current != this) setDialogService(current);
}

FileDialogResult ScriptedDialogService::getOpenFileName(const FileDialogRequest& request) {
    openRequests << request;
    if (opens_.empty()) return {};
    FileDialogResult r = opens_.front();
    opens_.pop_front();
    return r;
}

FileDialogResult ScriptedDialogService::getSaveFileName(const FileDialogRequest& request) {
    saveRequests << request;
    if (saves_.empty()) return {};
    FileDialogResult r = saves_.front();
    saves_.pop_front();
    return r;
}

QString ScriptedDialogService::getFolder(QWidget*, const QString& title, const QString& startFolder) {
    folderTitles << title;
    folderStarts << startFolder;
    if (folders_.empty()) return {};
    QString f = folders_.front();
    folders_.pop_front();
    return f;
}

int ScriptedDialogService::messageBox(QWidget*, const QString& text, int style, const QString& title) {
    messages << Message{text, style, title};
    // The fallback depends on the button style, since it stands for closing the box without
    // choosing.
    if (answers_.empty()) return messageBoxCloseAnswer(style);
    int a = answers_.front();
    answers_.pop_front();
    return a;
}

QString ScriptedDialogService::inputBox(QWidget*, const QString& prompt, const QString& title,
                                        const QString& defaultText, bool* ok) {
    inputRequests << Input{prompt, title, defaultText};
    if (inputs_.empty()) {
        if (ok) *ok = false;
        return {};
    }
    auto [text, accepted] = inputs_.front();
    inputs_.pop_front();
    if (ok) *ok = accepted;
    // Text queued with a refusal is dropped, so the caller gets an empty string.
    return accepted ? text : QString();
}

// The starting colour and the colour list are neither recorded nor changed; only the number of
// calls is kept.
std::optional<QColor> ScriptedDialogService::chooseColor(QWidget*, const QColor&, QList<QColor>&) {
    ++colorRequests;
    if (colors_.empty()) return std::nullopt;
    auto c = colors_.front();
    colors_.pop_front();
    return c;
}

std::optional<QFont> ScriptedDialogService::chooseFont(QWidget*, const QFont&) {
    ++fontRequests;
    if (fonts_.empty()) return std::nullopt;
    auto f = fonts_.front();
    fonts_.pop_front();
    return f;
}

}  // namespace ui
