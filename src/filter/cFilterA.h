#pragma once
// cFilterA: one condition line of the condition language.
//
// A condition line says whether the media inside a value range stay ("保留", the default) or
// go ("滤除"), what is measured, over which matches, how picks are compared, and the range:
//
//   [名称]=<pattern>  [作者]=<pattern>          name / author pattern (types 1, 2)
//   3-1-0-31-...-3[,min,max]                     a multiple alone, in odds order (type 90)
//   {滤除}[映射][精确][胜平][1-9]=3,5             a named quantity over matches (types 3..23)
//   [3-3-...-3]=12,14                            agreement with a multiple (type 90)
//   [Amount * 2]=10,20                           a bracketed script expression (type 101)
//   t3(1) >= 2 And Amount < 500                  a free script expression (type 100)
//
// Setting Source parses the line once; Filter (FilterEval.cpp) then evaluates the parsed
// condition on any number of media, writing the condition's value into a slot the caller owns
// and answering whether the media passes. The table of line forms, types and tags is in
// cFilterA.cpp; the value of each type in FilterEval.cpp.
//
// The parse uses the shared regular-expression object and leaves its last pattern set; script
// lines are tried once on the global script engine (whatever media is bound to the script
// object at that moment). Parsing never raises: an unusable line gives Style 0.
//
// Evaluation raises what the measures raise (a script error, subscript error 9 for a current
// issue without derived arrays): the error reaches the caller unchanged and no verdict is given.
#include <QString>
#include <cstdint>
#include <vector>

#include "model/BetCodes.h"
#include "platform/script/Value.h"

namespace model {
class cQuarnelby;
}

namespace filter {

// What a condition measures (FilterType).
enum FilterKind : int32_t {
    FilterNone = 0,
    FilterName = 1,
    FilterAuthor = 2,
    FilterBetCount = 3,
    FilterDegreeOdds = 4,
    FilterDegreeVotes = 5,
    FilterExpectOdds = 6,
    FilterExpectVotes = 7,
    FilterExpProdOdds = 8,
    FilterExpProdVotes = 9,
    // 10..16: picks agreeing with a fixed mask ("胜" .. "胜平负"); 17: the empty mask ("#").
    FilterCountFirst = 10,
    FilterCountEmpty = 17,
    // 18..23: picks agreeing with choices by odds ("首" .. "次末").
    FilterChoiceFirst = 18,
    FilterChoiceLast = 23,
    FilterMultiple = 90,
    FilterScript = 100,
    FilterScriptBracket = 101,
};

class cFilterA {
public:
    cFilterA() = default;

    // ---- evaluation (FilterEval.cpp) ----
    // The condition's value for the media goes into `value`; true when the media passes.
    // Type 0 and types outside the table leave `value` as it was (type 0 passes, the others
    // fail). Errors (script errors, missing issue arrays) reach the caller.
    bool Filter(const model::cQuarnelby& media, script::Value& value) const;

    // Returns false and does nothing.
    bool Init() { return false; }
    // The value type of the expression when the line was parsed (2, 3, 4, 5, 8, 11 or 17; 0
    // for none or a failed expression).
    int32_t Variation() const { return variation_; }
    float Min() const { return min_; }
    void setMin(float sngMin) { min_ = sngMin; }
    float Max() const { return max_; }
    void setMax(float sngMax) { max_ = sngMax; }
    // 0 invalid or empty line, 1 keep ("保留"), 2 remove ("滤除").
    int32_t Style() const { return style_; }
    void setStyle(int32_t lStyle) { style_ = lStyle; }
    // See FilterKind.
    int32_t FilterType() const { return filterType_; }
    void setFilterType(int32_t lType) { filterType_ = lType; }
    // 0 equal ("精确"), 1 the pick contains the condition mask (default), 2 the pick lies
    // within it ("反向"), 3 they share a result ("相似").
    int32_t MatchType() const { return matchType_; }
    void setMatchType(int32_t lMatch) { matchType_ = lMatch; }
    // 0-based matches (or odds-order positions with MapX) a named quantity visits.
    std::vector<int32_t> Games() const { return games_; }
    void setGames(const std::vector<int32_t>& lGames) { games_ = lGames; }
    // The 14 masks of the multiple (type 90); empty when the line had none.
    std::vector<uint8_t> Combo() const { return combo_; }
    void setCombo(const std::vector<uint8_t>& bytCombo) { combo_ = bytCombo; }
    // Match positions are taken in the current issue's odds order.
    bool MapX() const { return mapX_; }
    void setMapX(bool blnMap) { mapX_ = blnMap; }
    // The script expression (types 100 and 101).
    const QString& Express() const { return express_; }
    void setExpress(const QString& szExp) { express_ = szExp; }
    // True when FilterType is not 0; the arguments are not used.
    bool Eval(const std::vector<int32_t>& Stake, int32_t lHitsA, int32_t lHitsB, float sngValue) const;

    // The line last set; setting it parses it (never raises).
    const QString& Source() const { return source_; }
    void setSource(const QString& szSource);

    // "保留", "滤除" or empty by Style.
    QString StyleStr() const;
    // The main part of the line: the tag for types 1 and 2, the 14 groups of a multiple
    // alone, otherwise the part before the range without the keep / remove tags.
    const QString& MainStr() const { return mainStr_; }
    // The range as written ("3,5"); for types 1 and 2 the pattern; empty without range.
    const QString& RangeStr() const { return rangeStr_; }
    // The match list as written, without brackets; empty when the line names none.
    const QString& GamesStr() const { return gamesStr_; }
    // The multiple as written (14 groups joined by "-").
    const QString& ComboStr() const { return comboStr_; }

    // The FilterType of a condition name ("注数" 3 ... "次末" 23; 0 for any other text).
    static int32_t GetFilterType(const QString& name);
    // Evaluates the text once on the global script engine and returns the value type of the
    // result when it is Integer, Long, Single, Double, String, Boolean or Byte; 0 for any other
    // type and for a script error.
    static int32_t TestExpression(const QString& text);

private:
    void parse(const QString& line);
    // Evaluation helpers (FilterEval.cpp).
    int32_t countSelected(const model::MaskItems& picks, int kind) const;
    bool inRange(double v) const { return v >= static_cast<double>(min_) && v <= static_cast<double>(max_); }
    bool rangeVerdict(double v) const { return inRange(v) == (style_ == 1); }

    QString source_;
    int32_t style_ = 0;
    int32_t filterType_ = 0;
    int32_t matchType_ = 0;
    int32_t variation_ = 0;
    bool mapX_ = false;
    float min_ = 0;
    float max_ = 0;
    std::vector<int32_t> games_;
    std::vector<uint8_t> combo_;
    QString express_;
    QString mainStr_;
    QString rangeStr_;
    QString gamesStr_;
    QString comboStr_;
};

// Whether a pick agrees with a condition mask under a match mode: never for an empty
// condition mask; always when the two are equal; mode 1 when the pick holds every result of
// the condition, 2 when the condition holds every result of the pick (an empty pick too),
// 3 when they share a result; any other mode only when equal.
bool MatchMask(uint8_t pick, uint8_t cond, int32_t mode);

}  // namespace filter
