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

// What one classified save did.
struct ClassifiedSaveResult {
    QStringList files;     // the files written (their final names), in the order the classes first occurred
    int32_t media = 0;     // the media lines they received
    float stakes = 0;      // the bets of those media
    bool stopped = false;  // the stop request (Esc) ended the save early
    QString failure;       // a write that failed, with its file and reason; empty when none did
};

// Writes the live media of the working set into `folder` (an existing folder; nothing
// happens otherwise or for an empty working set), one file per class,
// "足彩-媒体数据-<issue>-<key>.txt", renamed afterwards with the number of media lines it holds,
// "(n)" before ".txt", unless that name is taken. A file of the plain name left from before
// keeps its lines and takes the new ones after them; its count counts them all. Each file is
// written whole and replaces the old one at once: a write that fails leaves that file as it
// was and ends the save, with the file and the reason in `failure` (the files written before
// it stay). The key becomes a file name only through a safe form, so a media name never
// leads out of the folder.
//
// The save hands the message loop turns (through the set's Yield) while it holds the set, and
// tests the services' stop request after every media and every file: a stopped save writes the
// classes of the media it had reached. Clears the set's changed flag only when it wrote every
// class without a failure or a stop.
ClassifiedSaveResult SaveMediaClassified(MediaWorkingSet& ws, int32_t cls, const QString& folder,
                                         int32_t issue, const std::vector<int32_t>& result);

}  // namespace wssave
