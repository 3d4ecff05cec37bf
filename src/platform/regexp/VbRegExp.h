#pragma once
// The VBScript RegExp object on top of QRegularExpression (PCRE2).
//
// Pattern syntax is VBScript's; it is translated for PCRE2 where the two differ:
//   - "$" without MultiLine matches only at the very end of the text (never before a final
//     line end); with MultiLine, "^" and "$" also match after / before a CR or an LF;
//   - "." matches any character except LF (a CR is matched);
//   - "\uXXXX" is a UTF-16 code, "\v" the vertical tab, an escaped letter without meaning is
//     that letter, "[]" never matches and "[^]" matches any character.
// Compiled patterns are cached by their text and options, so setting the same pattern again
// costs a hash look-up. A pattern that does not compile raises vb::Error 5017 when it is
// used (Test, Execute, Replace), as VBScript does.
//
// Matches follow VBScript: positions (FirstIndex, Length) count UTF-16 code units from 0;
// after an empty match the search goes on one character further; without Global, Execute
// gives at most one match and Replace replaces only the first.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/vb/VbError.h"

namespace regexp {

// One match of Execute.
struct VbMatch {
    int32_t FirstIndex = 0;  // 0-based start in the searched text
    int32_t Length = 0;
    QString Value;
    // The groups' texts, index 0 for group 1. A group that took no part in the match is a
    // null QString (VBScript's Empty); isNull() tells it from a group that matched "".
    QStringList SubMatches;

    // SubMatches(i); an index outside 0..Count-1 raises error 5.
    QString SubMatch(int i) const;
};

// The match collection of Execute: Count and Item(i) from 0 (error 5 outside).
class VbMatches {
public:
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    const VbMatch& Item(int i) const;
    const VbMatch& operator[](int i) const { return items_[static_cast<size_t>(i)]; }
    bool isEmpty() const { return items_.empty(); }
    std::vector<VbMatch>::const_iterator begin() const { return items_.begin(); }
    std::vector<VbMatch>::const_iterator end() const { return items_.end(); }
    std::vector<VbMatch>& items() { return items_; }

private:
    std::vector<VbMatch> items_;
};

// Start and length of a match and of its groups, for hot loops that want no copies:
// group g (1-based) is at groupStart[g-1], groupLength[g-1]; start -1 when it took no part.
struct VbMatchSpan {
    int32_t start = 0;
    int32_t length = 0;
    const int32_t* groupStart = nullptr;
    const int32_t* groupLength = nullptr;
    int groupCount = 0;
};

class VbRegExp {
public:
    VbRegExp();  // VBScript's defaults: all options off, empty pattern
    VbRegExp(const QString& pattern, bool global, bool ignoreCase, bool multiLine = false);

    const QString& Pattern() const { return pattern_; }
    void setPattern(const QString& pattern);
    bool Global() const { return global_; }
    void setGlobal(bool on) { global_ = on; }
    bool IgnoreCase() const { return ignoreCase_; }
    void setIgnoreCase(bool on);
    bool MultiLine() const { return multiLine_; }
    void setMultiLine(bool on);

    // True when the pattern matches anywhere in the text.
    bool Test(const QString& text) const;
    // The matches (every match with Global, else at most the first).
    VbMatches Execute(const QString& text) const;
    // Every match (with Global, else the first) replaced by the replacement, in which
    // "$1".."$99" stand for a group, "$&" for the match, "$`" / "$'" for the text before /
    // after it and "$$" for "$"; any other "$" is kept.
    QString Replace(const QString& text, const QString& replacement) const;

    // Calls fn for each match that Execute would give, without building match objects;
    // fn returns false to stop. Returns the number of matches visited.
    int32_t ForEachMatch(const QString& text, const std::function<bool(const VbMatchSpan&)>& fn) const;

    // The PCRE2 pattern that a VBScript pattern becomes (exposed for tests).
    static QString translatePattern(const QString& pattern, bool multiLine);

private:
    struct Compiled;
    const Compiled& compiled() const { return *compiled_; }
    // Looks the pattern up in the cache (compiling it on a miss). Done whenever the pattern
    // or an option changes, so const members never write and a shared const object may be
    // used from several threads.
    void compile();

    QString pattern_;
    bool global_ = false;
    bool ignoreCase_ = false;
    bool multiLine_ = false;
    std::shared_ptr<const Compiled> compiled_;  // shared with the cache
};

// The program's one shared object: IgnoreCase on, Global on, MultiLine off at creation.
// Every user sets Pattern immediately before each use; the object is never replaced.
VbRegExp& SharedRegExp();

}  // namespace regexp
