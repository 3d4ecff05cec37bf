/*
 * Makes chosen steps of the text writers fail and checks what is left on disk. Each scope installs
 * a hook of the text layer when it is built and clears it when it ends; the hook is called with a
 * step and a path and decides whether that step fails. WriteErrorScope and MissingFolderScope use
 * the same error hook, so the two must not be alive together. The hooks keep a pointer to their
 * scope, which therefore has to stay where it was built.
 */
#include "support/WriteFaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "platform/text/TextFile.h"

namespace testing_support {

WriteFaultScope::WriteFaultScope(text::WriteStage stage, QString pathPart) {
    text::setWriteFaultHook([this, stage, pathPart](text::WriteStage at, const QString& path) {
        // An empty `pathPart` matches every path; false lets the step go on as usual.
        if (at != stage || (!pathPart.isEmpty() && !path.contains(pathPart))) return false;
        ++hits_;
        return true;
    });
}

WriteFaultScope::~WriteFaultScope() { text::setWriteFaultHook({}); }

WriteErrorScope::WriteErrorScope(text::WriteStage stage, int error, QString pathPart) {
    text::setWriteErrorHook([this, stage, error, pathPart](text::WriteStage at, const QString& path) {
        if (at != stage || (!pathPart.isEmpty() && !path.contains(pathPart))) return 0;
        failed_ << path;
        return error;
    });
}

WriteErrorScope::~WriteErrorScope() { text::setWriteErrorHook({}); }

MissingFolderScope::MissingFolderScope(QString keepBelow, QString pathPart)
    : below_(QDir::cleanPath(keepBelow)) {
    text::setWriteErrorHook([this, pathPart](text::WriteStage at, const QString& path) {
        if (at != text::WriteStage::Open || (!pathPart.isEmpty() && !path.contains(pathPart))) return 0;
        const QString folder = QFileInfo(path).absolutePath();
        // The added slash keeps out `below_` itself and its neighbours: with /t/x, neither /t/x
        // nor /t/xy/a passes, but /t/x/a does.
        if (!folder.startsWith(below_ + QLatin1Char('/'))) return 0;
        // Noted before the folder is looked at, so a second write into a folder already moved away
        // is recorded as well.
        failed_ << path;
        if (QFileInfo(folder).isDir()) {
            const QString aside = below_ + QStringLiteral("/.moved-aside-%1").arg(moved_.size());
            if (QDir().rename(folder, aside)) moved_.append({folder, aside});
        }
        // No error is made up here: the write goes on and meets the folder that is really gone.
        return 0;
    });
}

MissingFolderScope::~MissingFolderScope() {
    text::setWriteErrorHook({});
    // Last moved, first back. If /t/x/a/b went first and a remade /t/x/a after it, a must be in
    // place again before b can return into it.
    for (qsizetype i = moved_.size() - 1; i >= 0; --i) {
        QDir(moved_[i].first).removeRecursively();
        QDir().rename(moved_[i].second, moved_[i].first);
    }
}

const char* stageName(text::WriteStage stage) {
    switch (stage) {
        case text::WriteStage::Open:
            return "at the open";
        case text::WriteStage::BeforeData:
            return "before the data";
        case text::WriteStage::HalfData:
            return "half-way through the data";
        case text::WriteStage::Close:
            return "at the close";
        case text::WriteStage::AtRename:
            return "at the rename";
        case text::WriteStage::MakeFolder:
            return "making the folder";
    }
    return "?";
}

QStringList folderListing(const QString& dir) {
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(dir).relativeFilePath(it.next());
    // The iterator promises no order, and two listings can be compared only when sorted.
    out.sort();
    return out;
}

void expectFailedWritesKeepTarget(const QString& target, const std::function<void()>& prepare,
                                  const std::function<bool()>& write) {
    const QString folder = QFileInfo(target).absolutePath();
    for (const text::WriteStage stage : kWriteStages) {
        SCOPED_TRACE(stageName(stage));
        // Runs before the fault is set, so its own writes succeed, and again for each step, so
        // every step starts from the same old target.
        prepare();
        const bool existed = QFile::exists(target);
        const QByteArray before = text::readBytes(target);
        const QStringList listing = folderListing(folder);
        bool reported = true;
        int hits = 0;
        {
            WriteFaultScope fault(stage, QFileInfo(target).fileName());
            reported = write();
            // Read inside the block, because the scope and its count end with it. The checks below
            // then run with the hook cleared.
            hits = fault.hits();
        }
        EXPECT_FALSE(reported) << "the failed write was reported as a success";
        // Without this, a `write` that returns false before it reaches the writer would pass for a
        // failure handled well.
        EXPECT_GE(hits, 1) << "no write to the target was made to fail";
        EXPECT_EQ(QFile::exists(target), existed);
        EXPECT_EQ(text::readBytes(target), before) << "the old file was changed";
        EXPECT_EQ(folderListing(folder), listing) << "a temporary file was left behind";
    }
}

}  // namespace testing_support
