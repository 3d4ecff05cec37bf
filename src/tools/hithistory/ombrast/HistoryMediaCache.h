#pragma once
// The media of the history issues of a batch statistic, read once per run. Every target of
// the batch takes all chosen issues before it as history, so without this each issue's media
// folder would be listed, read and parsed again for every later target.
//
// An issue is loaded the first time a target needs it: its record is refreshed and derived,
// its media files read and parsed, and of every media of the run's game kind whose name passes
// the run's name pattern four numbers are kept (author, class code, bet count, hits against
// the issue's result): 16 bytes a media, plus one copy of each distinct author text. A
// history of 100 issues with 10,000 media each holds about 16 MB.
//
// A target whose media condition applies to the history issues needs each media itself: it
// takes the plain history pass (RangeHistoryPass), which reads the folders again.
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "tools/hithistory/ombrast/RangeScan.h"

namespace ombrast {

class HistoryMediaCache {
public:
    // The history pass of RangeHistoryPass (without progress) over `issues`, with the same
    // tallies, from the media kept so far (loading the issues not yet kept).
    void Pass(const std::vector<int32_t>& issues, FirstPass& pass, const RangeSettings& s,
              RangeFilter& filter, const ScanHooks& hooks);

    // Media kept, over all loaded issues.
    int64_t MediaCount() const;
    // Issues loaded so far (each once).
    int32_t IssuesLoaded() const { return int32_t(issues_.size()); }

private:
    struct Media {
        int32_t author = 0;  // position in authors_
        int32_t code = 0;    // XClass under the issue
        int32_t amount = 0;
        int32_t hits = 0;  // against the issue's result; kRaises when the result cannot be matched
    };
    static constexpr int32_t kRaises = -100;
    struct IssueMedia {
        bool usable = false;  // listed, with a result of 14 matches and media files
        std::vector<int32_t> prizes;
        std::vector<Media> media;
    };

    const IssueMedia& load(int32_t issue, const RangeSettings& s, const ScanHooks& hooks);
    int32_t authorId(const QString& author);

    // What the kept media were read for; another game kind, pattern or root starts afresh.
    int32_t games_ = 0;
    QString pattern_, root_;
    QHash<int32_t, IssueMedia> issues_;
    QHash<QString, int32_t> authorIds_;
    QStringList authors_;
};

}  // namespace ombrast
