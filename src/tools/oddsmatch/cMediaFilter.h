#pragma once
// A list of super-media conditions and the operation-record (.data) texts that the outside
// betting program 智能投注师 reads. A condition is one media (14 result masks) with a hit
// range: a single bet satisfies it when the number of matches at which the media admits the
// bet's result lies within the range. Conditions come from super-media lines
// ("Y|author|items|a-b|c-d|保留"), one at a time (AddFilter) or from a .zsm file (AddFile).
//
// The operation-record layout:
//   condition file (DataString):
//     301 record   "301", "", 58 x "0"
//     separator    "/*****^^*****/"
//     202 record   "202", "33333333333333", "", "0", "0"
//     per group of consecutive conditions with the same file name:
//       separator, "302", the file name, the number of the set's conditions of that name,
//       per condition: author, 14 letter codes, Min, Max, "0", "0" (Touzhushi),
//       the group trailer: 8 x "0", "", 4 x "1", "38.000000", "33.000000", 42 x "0"
//     the final separator, without a line end
//   average-matching file: HeaderString (301, separator, 202, separator), then one 400
//     record per .zsm file (GetAveString): "400", the DLL path, "媒体平均匹配", the
//     parameter line (with "#13#10" standing for the outside program's line breaks),
//     "1.1.0", a line naming this program, the separator.
// Every line ends with CR LF except the last line of a condition file.
//
// Texts that come from outside (authors and file names) are written with CR, LF, "#13#10"
// and the separator text replaced by blanks, so they can add neither lines nor records.
#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>
#include <vector>

#include "model/BetCodes.h"

namespace oddsmatch {

struct MediaCondition {
    std::vector<uint8_t> Items;  // one ResultMask per match, 14 of them
    QString Source;              // the line the condition was made from
    QString Filename;            // the file it came from, or the name given to AddFilter
    QString Author;              // the line's second field
    int32_t Min = 0;
    int32_t Max = 0;
};

class cMediaFilter {
public:
    // The head of an average-matching file.
    QString HeaderString() const;
    // One 400 record for the .zsm file `szFileName` with the range text `szRange`; the empty
    // text when the file name is empty or the set is empty.
    QString GetAveString(const QString& szDll, const QString& szFileName, const QString& szRange) const;
    // A whole condition file; the empty text for an empty set.
    QString DataString() const;
    // File name -> number of conditions, in the order the names first came; names compare
    // case-sensitively.
    QList<QPair<QString, int32_t>> GetDict() const;

    // One condition line; a line that is not usable adds nothing. The bounds are kept as
    // given, also when lMin > lMax.
    void AddFilter(const QString& szMedia, const QString& szFileName, int32_t lMin, int32_t lMax);
    // Every usable line of the file, in file order, with the smaller bound as Min and the
    // larger as Max. A missing, empty or unreadable file adds nothing.
    void AddFile(const QString& szFileName, int32_t lMin, int32_t lMax);

    int32_t Count() const { return int32_t(conditions_.size()); }
    // Hits of the bet against condition lIndex: per match MaskBitsC(outcome, mask), so an
    // outcome 3 ("*") counts everywhere and 4 ("?") nowhere. 0 for an index outside the set;
    // an outcome outside 0..4 or a mask above 7 raises error 9.
    int32_t hits(const model::Stake& stake, int32_t lIndex) const;

    // The indexed properties: a set outside 0..Count-1 does nothing, a get answers 0, the
    // empty text or an empty array.
    int32_t Min(int32_t lIndex) const;
    void setMin(int32_t lIndex, int32_t lMin);
    int32_t Max(int32_t lIndex) const;
    void setMax(int32_t lIndex, int32_t lMax);
    QString Source(int32_t lIndex) const;
    void setSource(int32_t lIndex, const QString& szSource);
    QString Filename(int32_t lIndex) const;
    void setFilename(int32_t lIndex, const QString& szFileName);
    std::vector<uint8_t> Items(int32_t lIndex) const;
    void setItems(int32_t lIndex, const std::vector<uint8_t>& bytItems);

    // Whether the bet satisfies every condition on the order list, in the list's order. Adding
    // conditions leaves the list as it is (empty on a new set), so every bet passes until
    // Optimize puts the conditions on it.
    bool Filter(const model::Stake& stake) const;
    // Condition lIndex: writes back its hits, file name, source and bounds and answers
    // Min <= hits <= Max; false and nothing written for an index outside the set.
    bool Eval(const model::Stake& stake, int32_t lIndex, int32_t& lHits, QString& szFileName,
              QString& szSource, int32_t& lMin, int32_t& lMax) const;
    // The six lines of one condition entry (author, letter codes, Min, Max, "0", "0", each
    // with CR LF); szFileName receives its file name. Empty (and nothing written) outside.
    QString Touzhushi(int32_t lIndex, QString& szFileName) const;
    // The compact picks of a super-media line as 14 groups joined by "-" (cQuarnelby's).
    static QString Dyj2Std(const QString& szDyj);
    // Puts every condition on the order list, in the order they were added.
    void Optimize();

    // The letter codes of a condition's 14 masks run together ("3a0?1d31031003").
    static QString LetterCodes(const std::vector<uint8_t>& items);
    // An outside text as it may stand in a record: CR, LF, "#13#10" and the separator
    // replaced by blanks.
    static QString RecordText(const QString& s);
    // The media name of a .zsm path: its last "\" or "/" part with every ".zsm" and every
    // ".ZSM" removed (".Zsm" stays).
    static QString AveMediaName(const QString& path);

private:
    bool valid(int32_t i) const { return i >= 0 && i < Count(); }
    // The condition of a line, or false when the line is not usable.
    static bool parseLine(const QString& line, MediaCondition& c);

    std::vector<MediaCondition> conditions_;
    // The order list of Filter: 1-based condition numbers.
    std::vector<int32_t> order_;
};

}  // namespace oddsmatch
