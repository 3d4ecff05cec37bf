#pragma once
// cMediaScript: the object that filter expressions and user scripts see as "MediaInterface".
//
// It holds its own copy of one media (result masks, name, author) and answers the script
// members by name from that copy. Whoever evaluates an expression for a media binds the media
// first (setMedia, the script's "Media" set) and then evaluates the text on the host:
//
//   mediascript::MediaScriptEngine& eng = mediascript::ScriptEngine();  // the program's one engine
//   eng.bind(media);                                                     // Media = media
//   script::Value v = eng.Eval(QStringLiteral("t3(\"1-7\") >= 5 And Games() <= 9"));
//
// Errors of the expression or of a member reach the caller as vb::Error (number, source,
// description); the host also records them in host().Error().
//
// The object is in one of two states: holding a media (14 masks; Amount, Length and Games
// follow them) or empty (no masks; Amount, Length and Games -1). Members that set masks end
// with a recount; a mask above 7, or fewer than 14 masks, makes the recount fail with error 9.
//
// The members are split over several sources by responsibility:
//   cMediaScript.cpp          fields, binding, the whole-media setters, the engine
//   cMediaScriptText.cpp      text layouts, comparison, replacement, choice forms, stakes
//   cMediaScriptMatches.cpp   match-set arguments and the per-match counters
//   cMediaScriptMeasures.cpp  picks as text, expectation, cold/hot index, random media, ranges
//   cMediaScriptPrizes.cpp    prize figures, result codes, pattern tests, hits
//   cMediaScriptLists.cpp     favourite-order positions, bet counts, distinct numbers of a list
//   cMediaScriptDispatch.cpp  the member table that scripts call through
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/cQuarnelby.h"
#include "platform/script/Dispatchable.h"
#include "platform/script/ScriptHost.h"
#include "platform/script/Value.h"

namespace mediascript {

// Counter members over a set of matches (the order of the member table).
enum class MatchCounter : int {
    t3,
    t1,
    t0,
    t31,
    t30,
    t10,
    t310,
    t2,
    sla,
    slb,
    slc,
    slab,
    slac,
    slbc,
    slabc,
};

class cMediaScript : public script::Dispatchable {
public:
    cMediaScript();

    const script::DispatchTable& dispatchTable() const override;
    QString typeName() const override { return QStringLiteral("cMediaScript"); }

    // ---- binding and fields ----
    // Media (set): copies Name, Author and the masks of the record, then recounts. A record
    // without masks leaves the mask list empty and fails with error 9 (after the copy).
    void setMedia(const model::cQuarnelby& rec);
    void setSource(const QString& MediaSource) { source_ = MediaSource; }
    const QString& Source() const { return source_; }
    void setName(const QString& MediaName) { name_ = MediaName; }
    const QString& Name() const { return name_; }
    void setAuthor(const QString& AuthorName) { author_ = AuthorName; }
    const QString& Author() const { return author_; }
    int32_t Amount() const { return amount_; }
    int32_t Length() const { return length_; }
    int32_t Games() const { return games_; }
    QString GameList() const;
    // 0-based positions of the picked matches; empty when nothing is picked.
    std::vector<int32_t> GetGames() const;
    // Mask of match gIdx (1..14), -1 when the object does not hold 14 masks or gIdx is outside.
    int32_t Item(int32_t gIdx) const;
    // A copy of the mask list (empty for an empty object).
    const std::vector<uint8_t>& Items() const { return masks_; }
    // Stores the list as given, then recounts (error 9 for a mask above 7 or fewer than 14).
    void setItems(const std::vector<uint8_t>& bytItems);
    void setComboStd(const QString& szCombo);
    void setComboZsm(const QString& szCombo);
    void setStake(const QString& szStake);
    void Init(const QString& MediaName, const QString& AuthorName, const QString& SuggestionStr);

    // True when the object holds exactly 14 masks.
    bool holds14() const { return masks_.size() == static_cast<size_t>(model::kMatches); }
    bool isEmpty() const { return masks_.empty(); }
    // Leaves the object without masks; Amount, Length and Games -1.
    void clear();

    // ---- text, comparison, replacement, stakes ----
    QString GetString(int32_t TypeComb) const;
    bool GetOffset(std::vector<float>& myRange, int32_t TypeOff) const;
    int32_t MediaMatch(const std::vector<uint8_t>& MediaItems, int32_t MatchType, bool CtnFlag) const;
    QString MediaMatchList(const std::vector<uint8_t>& MediaItems, int32_t MatchType) const;
    // GamesList must start at index 0: `lowerBound` other than 0 fails with error 9.
    void MediaReplace(const std::vector<int32_t>& GamesList, int32_t bytR, int32_t lowerBound = 0);
    std::vector<uint8_t> ItemsX() const;
    void setItemsX(const std::vector<uint8_t>& bytItemsX);
    QString ComboX() const;
    void setComboX(const QString& szComboX);
    int32_t Distribute(model::OutcomeShares& Dist310) const;
    // Visits every single bet of the media in the order of cQuarnelby::GetStakes (14 outcome
    // indexes, 3 at a match without a pick) without building the table; the number visited
    // (Amount, or 0 for an empty object).
    int64_t forEachStake(const std::function<void(const uint8_t* outcomes)>& visit) const;
    std::vector<int32_t> Stakes() const;
    static QString GetLeft(const QString& myStr, const QString& DeliStr);
    static QString GetRight(const QString& myStr, const QString& DeliStr);
    static QString Dyj2Std(const QString& dStr);
    static bool CompareMask(uint8_t a, uint8_t b, int32_t MatchType);

    // ---- counters over a set of matches ----
    // The number of chosen matches whose mask passes the counter's test. 0 on an empty
    // object; error 9 when the mask list does not cover 14 matches, and for the odds-order
    // counters when the current issue has no odds order.
    int32_t count(MatchCounter which, model::MatchSet Nums = model::kAllMatches) const;

    // ---- measures and generation ----
    // Plain forms of the chosen matches' masks in match order, joined by "-".
    QString Combo(model::MatchSet Nums = model::kAllMatches) const;
    // Expected hits by the current issue's probabilities (error 9 when the record was never
    // derived), by result counts / 3 when its table does not cover 14 matches.
    float Expect(model::MatchSet Nums = model::kAllMatches) const;
    float MathExp(model::MatchSet Nums = model::kAllMatches) const;
    // Cold/hot index: 100 neutral. `all` is true for a call without arguments.
    float Degree(model::MatchSet Nums = model::kAllMatches, bool all = true) const;
    void Intelligence(int32_t lTri, int32_t lDbl, const QString& MediaName, const QString& AuthorName);
    bool Range1(const QString& szRange) { return readRange(szRange, min1_, max1_); }
    bool Range2(const QString& szRange) { return readRange(szRange, min2_, max2_); }

    // ---- match orders and counts ----
    // Match numbers at the chosen positions of the favourites' order (s2n), or positions of the
    // chosen matches in it (n2s), joined by ","; `all` for a call without arguments. Error 9
    // when the current record has no such order.
    static QString s2n(model::MatchSet Nums, bool all);
    static QString n2s(model::MatchSet Nums, bool all);
    // Bet count over the chosen matches (Amount for a call without arguments).
    int32_t Count(model::MatchSet Nums, bool all) const;

    // ---- prizes, result codes, text matches, hits ----
    // Prize figures of the current issue (0 Money, 1 Money1, 2 Money2, 3 Money3); error 9 when
    // the current record has no such figure.
    float Money(int which) const;
    // Numeric form of match lIndex's mask (g), or of it in odds choices of the current issue (X);
    // -1 outside 1..14 or when the object does not hold 14 masks.
    int32_t g(int32_t lIndex) const;
    int32_t X(int32_t lIndex) const;
    // Pattern test on a text (the picks as text when `text` is null); true on any error.
    bool Match(const QString* text, const QString& pattern) const;
    // Whether the pattern has a match in the text; false on any error.
    bool MatchCount(const QString* text, const QString& pattern) const;
    // Hits against a result text under a match type (0 on an unreadable text).
    int32_t hits(const QString& result, int32_t matchType = 1) const;

    // ---- script ranges ----
    int32_t Min1() const { return min1_; }
    int32_t Max1() const { return max1_; }
    int32_t Min2() const { return min2_; }
    int32_t Max2() const { return max2_; }
    void setMin1(int32_t v) { min1_ = v; }
    void setMax1(int32_t v) { max1_ = v; }
    void setMin2(int32_t v) { min2_ = v; }
    void setMax2(int32_t v) { max2_ = v; }

private:
    void recount();
    static bool readRange(const QString& szRange, int32_t& lo, int32_t& hi);
    void setGroupMasks(const QStringList& groups);

    std::vector<uint8_t> masks_;
    QString name_;
    QString author_;
    QString source_;
    int32_t amount_ = -1;
    int32_t length_ = -1;
    int32_t games_ = -1;
    int32_t min1_ = 0;
    int32_t max1_ = 14;
    int32_t min2_ = 0;
    int32_t max2_ = 14;
};

// The match set named by a member's variable argument list: no argument means all 14 matches;
// otherwise whole numbers (Byte, Integer, Long) 1..14, texts "n" or "a-b" (numeric pieces,
// rounded halves to even, a range in either direction, cut to 1..14) and arrays of whole
// numbers add matches; every other value adds nothing. A numeric piece beyond a Long fails
// with error 6 when overflowFails is set; otherwise it chooses nothing (as the media record's
// own members read it: a range is cut at 1..14).
model::MatchSet matchSetOfArgs(script::CallArgs& args, int first = 0, bool overflowFails = true);

// CountEx: the number of different whole numbers 0..32767 that a number list holds (whole
// numbers, arrays of numbers, "a-b" range texts of numeric ends; error 6 for an end beyond a Long).
int32_t CountEx(script::CallArgs& args);

// A script object and a script host that holds it as "MediaInterface" with its members global.
class MediaScriptEngine {
public:
    // The object starts with the media "3-3-3-3-3-3-3-3-3-3-3-3-3-3" (all picks 3).
    MediaScriptEngine();
    ~MediaScriptEngine();
    MediaScriptEngine(const MediaScriptEngine&) = delete;
    MediaScriptEngine& operator=(const MediaScriptEngine&) = delete;

    cMediaScript& object() { return *object_; }
    const std::shared_ptr<cMediaScript>& objectPtr() const { return object_; }
    script::ScriptHost& host() { return *host_; }

    // Media = rec (see cMediaScript::setMedia).
    void bind(const model::cQuarnelby& rec) { object_->setMedia(rec); }
    // Value of an expression for the media bound last; a failure raises vb::Error.
    script::Value Eval(const QString& expression) { return host_->Eval(expression); }

private:
    std::shared_ptr<cMediaScript> object_;
    std::unique_ptr<script::ScriptHost> host_;
};

// The program's one engine (ScriptEngine) and object (ScriptObject), created on first use.
MediaScriptEngine& ScriptEngine();
cMediaScript& ScriptObject();
// Drops the engine and the object (shutdown; tests). The next ScriptEngine() makes new ones.
void ReleaseScriptEngine();

}  // namespace mediascript
