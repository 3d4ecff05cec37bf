#pragma once
// The per-user settings store made impossible to write for a while, as a read-only or broken
// settings folder would make it: its folder replaced by a file, its file by a folder, or its
// folder gone from a parent folder that may not be written (which holds only for a process
// that the folder's permissions bind: runBoundByPermissions).
#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>

#include "support/TestSupport.h"

namespace testing_support {

// The settings file of the store made impossible to write while this lives; the old state
// comes back when it ends.
class UnwritableSettings {
public:
    enum class How { FileInPlaceOfTheFolder, FolderInPlaceOfTheFile, FolderMissingUnderAReadOnlyParent };
    explicit UnwritableSettings(How how) : how_(how) {
        file_ = QSettings(QStringLiteral("QuarnelbyCenter"), QStringLiteral("QuarnelbyCenter")).fileName();
        folder_ = QFileInfo(file_).absolutePath();
        existed_ = QFileInfo(file_).isFile();
        if (existed_) bytes_ = testing_support::fileBytes(file_);
        if (how_ == How::FileInPlaceOfTheFolder) {
            QDir().rename(folder_, folder_ + QStringLiteral(".aside"));
            testing_support::putBytes(folder_, "not a folder");
        } else if (how_ == How::FolderMissingUnderAReadOnlyParent) {
            QDir().rename(folder_, folder_ + QStringLiteral(".aside"));
            parent_ = QFileInfo(folder_).absolutePath();
            parentMade_ = !QFileInfo(parent_).isDir() && QDir().mkpath(parent_);
            struct stat st {};
            if (::stat(QFile::encodeName(parent_).constData(), &st) == 0) parentMode_ = st.st_mode & 07777;
            ::chmod(QFile::encodeName(parent_).constData(), 0555);
        } else {
            QFile::remove(file_);
            QDir().mkpath(file_);
        }
    }
    ~UnwritableSettings() {
        if (how_ == How::FileInPlaceOfTheFolder) {
            QFile::remove(folder_);
            QDir().rename(folder_ + QStringLiteral(".aside"), folder_);
        } else if (how_ == How::FolderMissingUnderAReadOnlyParent) {
            ::chmod(QFile::encodeName(parent_).constData(), parentMode_);
            QDir(folder_).removeRecursively();
            QDir().rename(folder_ + QStringLiteral(".aside"), folder_);
            if (parentMade_) QDir().rmdir(parent_);
        } else {
            QDir(file_).removeRecursively();
            if (existed_) testing_support::putBytes(file_, bytes_);
        }
    }
    UnwritableSettings(const UnwritableSettings&) = delete;
    UnwritableSettings& operator=(const UnwritableSettings&) = delete;
    const QString& file() const { return file_; }

private:
    How how_;
    QString file_, folder_, parent_;
    mode_t parentMode_ = 0700;
    bool parentMade_ = false;
    QByteArray bytes_;
    bool existed_ = false;
};

}  // namespace testing_support
