#pragma once
// Atomic writes made to fail on purpose, and the check that a failed write leaves the old
// file byte for byte and no temporary file behind.
#include <QByteArray>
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
