#pragma once
// A walk over past issues and the media kept for them, for the hit statistics of several
// tools. Issue by issue, in the order given, the issue's record is brought up to date from
// its files (odds kind 0) and derived, the issue is made current (an IssueScope puts the
// caller's current issue back at the end, also through an exception), and each of its media
// files is read once, every line handed over as a parsed media. An issue that is not listed,
// has no 14-entry result or no media file is passed over (no begin and no end).
//
// During the turns the walk hands out (yield), the rest of the program sees the user's issue
// (platform/turns); the walked issue is current again after each turn. A run that walks holds
// kit::Shared::CurrentIssue and kit::Shared::IssueTable for its length, so an issue change
// asked for meanwhile is refused rather than undone when the walk puts the issue back, and
// the records handed to beginIssue stay where they are.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace model {
class cQuarnelby;
struct IssueRecord;
}  // namespace model

namespace kit {

// The issue being walked.
struct IssueMediaStep {
    int32_t ordinal = 0;   // its place in the walked list
    int32_t issue = 0;     // seven-digit number
    int32_t position = 0;  // in IssueTable; the current issue while the step runs
    model::IssueRecord* record = nullptr;
};

struct IssueMediaWalk {
    // The media files of an issue, asked once its record is up to date.
    std::function<QStringList(int32_t issue)> files;
    // Lines: CR LF and a bare LF alike end a line. Every piece is handed over, the one after
    // the last line end too.
    // A listed file that is gone when its turn comes is passed over (no end, no yield) with
    // skipVanished; otherwise it fails as a file that cannot be read.
    bool skipVanished = false;
    // A file that cannot be read raises vb::Error(readError, errorSource,
    // "无法读取媒体文件：" + path).
    long readError = 53;
    QString errorSource;

    std::function<void(int32_t ordinal)> reached;  // at every listed issue, first (progress)
    std::function<void(const IssueMediaStep&)> beginIssue;
    std::function<void(const model::cQuarnelby& media)> media;
    std::function<void(const QString& path)> endFile;
    std::function<void()> endIssue;  // after the last file read (or the stop)
    std::function<void()> yield;     // after every file read, after endFile
    const bool* stop = nullptr;      // looked at after every file read and every issue
};

void WalkIssueMedia(const std::vector<int32_t>& issues, const IssueMediaWalk& walk);

}  // namespace kit
