#pragma once
// cFilterDist: a condition on a single bet measured against one or two media files. The
// media of a file (a cMediaGroup) are distributed against the bet by one measure over chosen
// matches (hits, segments, runs or intervals, read from the distribution table), the
// distribution is reduced to one number (a total over chosen values, the minimum, the
// maximum or the average), a second file's number may be added or subtracted, and the bet
// is kept or dropped by whether the number lies within a range.
//
// The condition is one line of text:
//   [统计词测度词][file]([matches]([values]))  (+|-  second term)  =low,high  [保留]|[滤除]
// e.g. "[最高连中][a.txt][1-7]+[合计命中][b.txt][8-14][6,7]=1,50{滤除}". Statistic words:
// 累计/合计 0 (total over the values), 最低/最小 1, 最高/最大 2, 平均 3 (average); measure
// words: 命中 0, 段数 1, 连错 2, 连中 3, 错间隔 4, 中间隔 5. The range's comma may be the
// full-width "，"; markers open with "[" or "{" and close with "]" or "}".
//
// An unreadable text gives Style 0 (no error); the fields read before the failure keep their
// new values. Calling order: setSource, then Init or StatInit (true), then Filter or Eval.
// Every measure except the average of hits needs the distribution table (LoadDistTable);
// without it, and with a group that holds no media, Filter and Eval raise error 9.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "groups/cMediaGroup.h"

namespace groups {

// What Init uses of the main window: its file-list loader and its cache of plain groups
// keyed by the exact path text.
class MediaGroupCacheHost {
public:
    virtual ~MediaGroupCacheHost() = default;
    // Reads each listed file and caches its group when it holds media and the path is not
    // cached yet.
    virtual void FileList2MediaGroup(const QStringList& szFileList) = 0;
    // The cached group of a path, or null.
    virtual std::shared_ptr<cMediaGroup> CachedMediaGroup(const QString& path) const = 0;
};

// Reads one media file into a plain group (the formats layer's LoadMediaGroup).
using MediaGroupLoader = std::function<cMediaGroup(const QString& path)>;

class cFilterDist {
public:
    cFilterDist();

    // ---- the condition text ----
    const QString& Source() const { return source_; }
    void setSource(const QString& szSource);
    // "保留" for Style 1, "滤除" for Style 2, else "".
    QString StypeStr() const;
    // The terms and operator as read (markers and range removed).
    const QString& MainStr() const { return mainStr_; }
    // The two bounds as written, joined by ","; "" without a range.
    const QString& RangeStr() const { return rangeStr_; }

    // ---- binding the groups ----
    // Through the main window's cache: a side whose file differs from its group's Filename
    // takes the cached group of the file (loading it through the host first). False for a
    // missing file, a file the cache did not take, or a side without media.
    bool Init(MediaGroupCacheHost& host);
    // Reads the files directly with `load` when a side's file differs from its group's
    // Filename. False when a side holds no media.
    bool StatInit(const MediaGroupLoader& load);

    // ---- verdicts ----
    // Whether the bet (14 outcome indices) passes.
    bool Filter(std::span<const int32_t> Stake) const;
    // As Filter, also giving the distributions of the sides (lHitsB empty for Operator 0;
    // the average of hits shows its bins of hits) and the compared value. With an Operator
    // other than 0..2: true, outputs untouched.
    bool Eval(std::span<const int32_t> Stake, std::vector<int32_t>& lHitsA, std::vector<int32_t>& lHitsB,
              float& sngValue) const;

    // ---- fields ----
    float Min() const { return min_; }
    void setMin(float sngMin) { min_ = sngMin; }
    float Max() const { return max_; }
    void setMax(float sngMax) { max_ = sngMax; }
    // 0 unreadable, 1 keep in range ("保留"), 2 drop in range ("滤除").
    int32_t Style() const { return style_; }
    void setStyle(int32_t lStyle) { style_ = lStyle; }
    // 0 A alone, 1 A + B, 2 A - B.
    int32_t Operator() const { return operator_; }
    void setOperator(int32_t lOperator) { operator_ = lOperator; }
    int32_t Type1A() const { return type1A_; }
    void setType1A(int32_t v) { type1A_ = v; }
    int32_t Type1B() const { return type1B_; }
    void setType1B(int32_t v) { type1B_ = v; }
    int32_t Type2A() const { return type2A_; }
    void setType2A(int32_t v) { type2A_ = v; }
    int32_t Type2B() const { return type2B_; }
    void setType2B(int32_t v) { type2B_ = v; }
    const QString& FileNameA() const { return fileNameA_; }
    void setFileNameA(const QString& szFileName) { fileNameA_ = szFileName; }
    const QString& FileNameB() const { return fileNameB_; }
    void setFileNameB(const QString& szFileName) { fileNameB_ = szFileName; }
    // Setting a group also takes its Filename as the side's file.
    const std::shared_ptr<cMediaGroup>& MediaGroupA() const { return groupA_; }
    void setMediaGroupA(std::shared_ptr<cMediaGroup> group);
    const std::shared_ptr<cMediaGroup>& MediaGroupB() const { return groupB_; }
    void setMediaGroupB(std::shared_ptr<cMediaGroup> group);
    const std::vector<int32_t>& GamesA() const { return gamesA_; }
    void setGamesA(std::vector<int32_t> lGames) { gamesA_ = std::move(lGames); }
    const std::vector<int32_t>& GamesB() const { return gamesB_; }
    void setGamesB(std::vector<int32_t> lGames) { gamesB_ = std::move(lGames); }
    const std::vector<int32_t>& DistA() const { return distA_; }
    void setDistA(std::vector<int32_t> lDist) { distA_ = std::move(lDist); }
    const std::vector<int32_t>& DistB() const { return distB_; }
    void setDistB(std::vector<int32_t> lDist) { distB_ = std::move(lDist); }
    // Count of each side's group; 0 when the side has none.
    int32_t MediaCountA() const { return groupA_ ? groupA_->Count() : 0; }
    int32_t MediaCountB() const { return groupB_ ? groupB_->Count() : 0; }

private:
    struct Term {
        int32_t type1 = 0, type2 = 0;
        QString file;
        std::vector<int32_t> games, dist;
    };
    static bool ParseDistTerm(const QString& text, Term& out);
    // The reduction of a Distribute result to one value by statistic lType2.
    static float DistValue(const std::vector<int32_t>& r, const std::vector<int32_t>& dist, int32_t lType2);
    float sideValue(const cMediaGroup* g, int32_t t1, int32_t t2, const std::vector<int32_t>& games,
                    const std::vector<int32_t>& dist, std::span<const int32_t> stake,
                    std::vector<int32_t>* hits) const;
    bool verdict(float v) const;

    int32_t style_ = 0;
    int32_t operator_ = 0;
    QString fileNameA_, fileNameB_;
    std::shared_ptr<cMediaGroup> groupA_, groupB_;
    std::vector<int32_t> gamesA_, gamesB_, distA_, distB_;
    int32_t type1A_ = 0, type1B_ = 0, type2A_ = 0, type2B_ = 0;
    float min_ = -1000000000.0f;
    float max_ = 1000000000.0f;
    QString source_;
    QString mainStr_;
    QString rangeStr_;
};

}  // namespace groups
