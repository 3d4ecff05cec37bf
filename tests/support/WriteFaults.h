#pragma once
// Atomic writes made to fail on purpose, and the check that a failed write leaves the old
// file byte for byte and no temporary file behind.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/text/WriteFaults.h"

namespace testing_support {

// Every atomic write fails at `stage` while the scope lives (only writes whose target path
// contains `pathPart`, when given).
class WriteFaultScope {
public:
    explicit WriteFaultScope(text::WriteStage stage, QString pathPart = {});
    ~WriteFaultScope();
    WriteFaultScope(const WriteFaultScope&) = delete;
    WriteFaultScope& operator=(const WriteFaultScope&) = delete;

    // How many writes were failed.
    int hits() const { return hits_; }

private:
    int hits_ = 0;
};

// Every atomic write whose target path contains `pathPart` (every one when empty) fails at
// `stage` with the system error `error` while the scope lives, as a full disk (ENOSPC, at
// HalfData) or a folder that cannot be written (EACCES, at Open) would. At MakeFolder it is
// each folder that text::makeFolder is about to make whose path (clean and absolute) contains
// `pathPart`, as a read-only disk (EROFS) would refuse it. The paths it failed are kept.
class WriteErrorScope {
public:
    WriteErrorScope(text::WriteStage stage, int error, QString pathPart = {});
    ~WriteErrorScope();
    WriteErrorScope(const WriteErrorScope&) = delete;
    WriteErrorScope& operator=(const WriteErrorScope&) = delete;

    const QStringList& failed() const { return failed_; }

private:
    QStringList failed_;
};

// While the scope lives, the folder of each atomic write whose target path contains
// `pathPart` is really missing when the write starts: it is moved aside at the write's first
// step (a folder below `keepBelow` only, never `keepBelow` itself) and put back when the scope
// ends, a folder made meanwhile in its place removed first. The paths of the writes that met a
// missing folder are kept.
class MissingFolderScope {
public:
    MissingFolderScope(QString keepBelow, QString pathPart = {});
    ~MissingFolderScope();
    MissingFolderScope(const MissingFolderScope&) = delete;
    MissingFolderScope& operator=(const MissingFolderScope&) = delete;

    const QStringList& failed() const { return failed_; }

private:
    QString below_;
    QStringList failed_;
    QList<QPair<QString, QString>> moved_;  // folder, where it went
};

inline constexpr text::WriteStage kWriteStages[] = {text::WriteStage::Open, text::WriteStage::BeforeData,
                                                    text::WriteStage::HalfData, text::WriteStage::Close,
                                                    text::WriteStage::AtRename};
// The steps of an append (which has no rename).
inline constexpr text::WriteStage kAppendStages[] = {text::WriteStage::Open, text::WriteStage::BeforeData,
                                                     text::WriteStage::HalfData, text::WriteStage::Close};
const char* stageName(text::WriteStage stage);

// The names in a folder and its subfolders (relative paths, sorted), hidden files included.
QStringList folderListing(const QString& dir);

// For each failure step: `prepare` puts the old target in place (it may write through the
// program's own writers), then `write` runs with writes to `target` failing at that step.
// Checks that `write` reports the failure (returns false), that a write was really failed,
// that `target` holds the same bytes as before (or is still missing) and that the folder
// holding it lists the same names as before.
void expectFailedWritesKeepTarget(const QString& target, const std::function<void()>& prepare,
                                  const std::function<bool()>& write);

}  // namespace testing_support
