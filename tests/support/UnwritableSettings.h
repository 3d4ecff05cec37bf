#pragma once
// The per-user settings store made impossible to write for a while, as a read-only or broken
// settings folder would make it: its folder replaced by a file, or its file by a folder.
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
    enum class How { FileInPlaceOfTheFolder, FolderInPlaceOfTheFile };
    explicit UnwritableSettings(How how) : how_(how) {
        file_ = QSettings(QStringLiteral("QuarnelbyCenter"), QStringLiteral("QuarnelbyCenter")).fileName();
        folder_ = QFileInfo(file_).absolutePath();
        existed_ = QFileInfo(file_).isFile();
        if (existed_) bytes_ = testing_support::fileBytes(file_);
        if (how_ == How::FileInPlaceOfTheFolder) {
            QDir().rename(folder_, folder_ + QStringLiteral(".aside"));
            testing_support::putBytes(folder_, "not a folder");
        } else {
            QFile::remove(file_);
            QDir().mkpath(file_);
        }
    }
    ~UnwritableSettings() {
        if (how_ == How::FileInPlaceOfTheFolder) {
            QFile::remove(folder_);
            QDir().rename(folder_ + QStringLiteral(".aside"), folder_);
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
    QString file_, folder_;
    QByteArray bytes_;
    bool existed_ = false;
};

}  // namespace testing_support
