#pragma once
// The tool windows of the program by name ("frmFilter", "frmDaskeln" ...). Each has one
// instance per program, created on first use by its registered factory. A window counts as
// open (loaded) from its creation until it is closed, also while hidden; closing a window
// deletes it. The main window's commands open windows through here and test whether one is
// open; at exit the open windows are closed, the last opened first.
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

namespace ui {

class ToolWindowRegistry {
public:
    // Builds the window. `owner` is the main window for a modeless window and null for a
    // modal one; the factory gives it to the window as its parent.
    using Factory = std::function<QWidget*(QWidget* owner)>;

    static ToolWindowRegistry& instance();

    void add(const QString& name, Factory factory);  // replaces an earlier factory
    bool contains(const QString& name) const;
    QStringList names() const;  // in registration order

    QWidget* window(const QString& name) const;  // the open instance, or null
    bool isOpen(const QString& name) const;
    QList<QWidget*> openWindows() const;  // in the order they were opened

    // The open instance, created when there is none (null for an unknown name).
    QWidget* ensure(const QString& name, QWidget* owner);
    // Creates when needed and shows modeless, owned by `owner`.
    QWidget* showModeless(const QString& name, QWidget* owner);
    // Creates when needed and shows modal without an owner; returns when the window is
    // closed or hidden.
    void showModal(const QString& name);

    // Closes the window; false when it refused to close (it stays open).
    bool close(const QString& name);
    // Closes every open window, the last opened first; false when one refused.
    bool closeAll();

private:
    struct Entry {
        QString name;
        Factory factory;
        QPointer<QWidget> widget;
    };
    Entry* find(const QString& name);
    const Entry* find(const QString& name) const;
    std::vector<Entry> entries_;
    QList<QPointer<QWidget>> order_;
};

}  // namespace ui
