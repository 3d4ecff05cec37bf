#pragma once
// Classified save of the working set: one text file per class of a chosen measure, named
// after the issue and the class, completed at the end with the number of media in it.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "model/cQuarnelby.h"

class MediaWorkingSet;

namespace wssave {

// The 15 classes of the "分类保存" menu, in menu order.
enum ClassifiedKind : int32_t {
    ByName = 0,
    ByCount,
    ByExpect,
    ByDegree,
    BySla,
    BySlb,
    BySlc,
    ByT3,
    ByT1,
    ByT0,
    ByHits,
    By310,
    ByABC,
    ByGames,
    ByOddEven
};

// The menu key and caption of a class (0..14); empty outside.
QString ClassifiedMenuKey(int32_t cls);
QString ClassifiedCaption(int32_t cls);

// The key text of one media: `position` is its 1-based place in the working set (class 14),
// `result` the current issue's 14 outcomes, empty while unknown (class 10).
QString ClassifiedKey(const model::cQuarnelby& m, int32_t cls, int32_t position,
                      const std::vector<int32_t>& result);

// The media as one line: name padded to 23 GBK bytes, TAB, author padded to 31, TAB, the
// 14 items in plain form joined by "-".
QString PaddedMediaTextLine(const model::cQuarnelby& m, const QString& author);

// Writes the live media of the working set into `folder` (an existing folder; nothing
// happens otherwise or for an empty working set), appending to "足彩-媒体数据-<issue>-<key>.txt";
// afterwards each file is renamed with "(n)" before ".txt" unless that name is taken.
// The key becomes a file name only through a safe form, so a media name never leads out
// of the folder. Clears the working set's changed flag. Returns the final paths, in the
// order the classes first occurred.
QStringList SaveMediaClassified(MediaWorkingSet& ws, int32_t cls, const QString& folder, int32_t issue,
                                const std::vector<int32_t>& result);

}  // namespace wssave
