/*
 * Turns the records of a media group into text, one line per record in an output code. The members
 * choose the records and hand the masks, name and author held under one index to AppendMediaLine,
 * which looks the masks up in a table built once and appends the line without its end; members
 * that write several lines add CR LF. MediaTextX and MediaTextG translate the masks through the
 * current OddsChoiceMap first. On a byte that is no mask, MediaText and MediaTextRange return the
 * empty text, while the other unmapped members raise error 9.
 */
#include "groups/GroupText.h"

#include <array>
#include <limits>

#include "groups/GroupMap.h"
#include "groups/cMediaGroupA.h"
#include "platform/vb/VbError.h"
#include "util/FileNames.h"

namespace groups {

namespace {

// The long loops yield when the 1-based record number leaves remainder 728, so after records 728,
// 1457 and so on; a shorter group never yields.
constexpr int kYieldEvery = 729;

// A mask text of at most five characters.
struct MaskWord {
    // Five characters hold the longest compact text, "(310)". The text has no closing zero, so len
    // must go with it.
    char16_t c[5];
    int len = 0;
};

// Plain and compact texts of the eight masks in each form, taken from the mask table once.
struct FormTexts {
    std::array<MaskWord, 8> plain;
    std::array<MaskWord, 8> compact;
};

MaskWord maskWord(const QString& s) {
    MaskWord p{};
    // The cut to five keeps the bound that the line buffer of AppendMediaLine is sized for.
    p.len = static_cast<int>(std::min<qsizetype>(s.size(), 5));
    for (int k = 0; k < p.len; ++k) p.c[k] = s.at(k).unicode();
    return p;
}

// The function-local static is filled on the first call and only read afterwards. The slots 0, 1
// and 2 are picked by the numeric value of MaskForm, so the order of that enum and of this table
// must change together.
const FormTexts& formTexts(MaskForm form) {
    static const std::array<FormTexts, 3> table = [] {
        std::array<FormTexts, 3> t;
        for (int m = 0; m < 8; ++m) {
            const model::MaskRecord& r = model::MaskTable(m);
            // 7 - m flips all three result bits: mask 1 takes the texts of mask 6, and mask 0
            // those of the full mask 7.
            const model::MaskRecord& c = model::MaskTable(7 - m);
            t[0].plain[m] = maskWord(r.Text);
            t[0].compact[m] = maskWord(r.Compact);
            t[1].plain[m] = maskWord(c.Text);
            t[1].compact[m] = maskWord(c.Compact);
            t[2].plain[m] = maskWord(r.RevText);
            t[2].compact[m] = maskWord(r.RevCompact);
        }
        return t;
    }();
    return table[static_cast<int>(form)];
}

// Writes the 14 mask texts into buf (room for 14 x 6 characters); returns the length.
int writeMasks(char16_t* buf, const model::MaskItems& masks, const std::array<MaskWord, 8>& texts,
               bool dashes) {
    // At worst 14 texts of 5 characters and 13 dashes make 83 characters, which fits the 84 of the
    // buffer. The masks index an array of eight, so the caller must have checked them with
    // ValidMasks.
    int n = 0;
    for (int i = 0; i < model::kMatches; ++i) {
        if (dashes && i) buf[n++] = u'-';
        const MaskWord& t = texts[masks[i]];
        for (int k = 0; k < t.len; ++k) buf[n++] = t.c[k];
    }
    return n;
}

inline QStringView view(const char16_t* buf, int n) { return QStringView(buf, n); }

// Replaces "*", then "#", then "?" by szMiss, each step on the result of the one before.
void replaceMissing(QString& line, const QString& szMiss) {
    line.replace(u'*', szMiss);
    line.replace(u'#', szMiss);
    line.replace(u'?', szMiss);
}

// Visual Basic error 9 is "Subscript out of range"; here it stands for a mask byte above 7 or a
// record number below 1.
[[noreturn]] void unwritable() { vb::raise(9, kGroupASource); }

}  // namespace

bool AppendMediaLine(QString& out, const model::MaskItems& masks, const QString& name, const QString& author,
                     int32_t code, MaskForm form, Code2Lead lead) {
    // The code is tested before the masks, so an unknown code counts as success even for bytes
    // that are no masks. Callers then still add their line ends and get blank lines.
    if (code < 0 || code > 4) return true;
    // Checking before the first append keeps out unchanged on failure and guards the table lookup
    // in writeMasks.
    if (!ValidMasks(masks)) return false;
    const FormTexts& texts = formTexts(form);
    char16_t buf[model::kMatches * 6];
    switch (code) {
        case 0: {
            const int n = writeMasks(buf, masks, texts.plain, true);
            out.append(name).append(u'\t').append(author).append(u'\t').append(view(buf, n));
            break;
        }
        case 1: {
            const int n = writeMasks(buf, masks, texts.compact, false);
            out.append(u"Y|").append(author).append(u'|').append(view(buf, n)).append(u"|0-14|0-14|保留");
            break;
        }
        case 2: {
            const int n = writeMasks(buf, masks, texts.plain, true);
            out.append(lead == Code2Lead::Name ? name : author).append(u'=').append(view(buf, n));
            break;
        }
        case 3:
            out.append(view(buf, writeMasks(buf, masks, texts.compact, false)));
            break;
        case 4:
            out.append(view(buf, writeMasks(buf, masks, texts.plain, true)));
            break;
    }
    return true;
}

// ---- cMediaGroupA text members ----

QString cMediaGroupA::MediaText(int32_t lFormat, const QString& szMiss) const {
    QString out;
    QString line;
    const int32_t n = Count();
    for (int32_t i = 0; i < n; ++i) {
        const size_t s = static_cast<size_t>(i);
        // Without a replacement text the line goes straight into out. Otherwise it is built apart,
        // so that replaceMissing sees only this record and not the lines already finished.
        if (szMiss.isEmpty()) {
            if (!AppendMediaLine(out, items_[s], names_[s], authors_[s], lFormat)) return QString();
        } else {
            line.clear();
            if (!AppendMediaLine(line, items_[s], names_[s], authors_[s], lFormat)) return QString();
            replaceMissing(line, szMiss);
            out.append(line);
        }
        out.append(u"\r\n");
        if ((i + 1) % kYieldEvery == kYieldEvery - 1) util::detail::yieldToEvents();
    }
    return out;
}

QString cMediaGroupA::MediaTextRange(int32_t lFormat, int32_t lFrom, int32_t lTo) const {
    QString out;
    // Record numbers outside 1..Count write nothing, so only the existing ones are visited.
    const int32_t from = std::max(lFrom, 1);
    // With 10 records, a request for 0 to 12 visits 1 to 10; a range that ends before it starts
    // gives the empty text.
    const int32_t to = std::min(lTo, Count());
    for (int32_t i = from; i <= to; ++i) {
        const size_t s = static_cast<size_t>(i - 1);
        if (!AppendMediaLine(out, items_[s], names_[s], authors_[s], lFormat)) return QString();
        out.append(u"\r\n");
        if (i % kYieldEvery == kYieldEvery - 1) util::detail::yieldToEvents();
    }
    return out;
}

QString cMediaGroupA::MediaText1(int32_t lFormat) const {
    QString out;
    if (lFormat < 0 || lFormat > 4) return out;  // every line would be empty
    for (size_t s = 0; s < items_.size(); ++s) {
        // Skipped records are passed over before their masks are looked at, so a bad byte in one
        // of them raises nothing.
        if (skipped_[s]) continue;
        const qsizetype before = out.size();
        if (!AppendMediaLine(out, items_[s], names_[s], authors_[s], lFormat)) unwritable();
        if (out.size() != before) out.append(u"\r\n");
    }
    return out;
}

QString cMediaGroupA::MediaTextX(int32_t lFormat) const {
    QString out;
    if (items_.empty()) return out;
    // One map is taken for the whole call, so all lines are translated alike; an empty group
    // returns before asking for it.
    const OddsChoiceMap map = OddsChoiceMap::Current();
    for (size_t s = 0; s < items_.size(); ++s) {
        // The mapped bytes are always masks (only the bits 1, 2, 4 are read).
        AppendMediaLine(out, map.toChoice(items_[s]), names_[s], authors_[s], lFormat);
        out.append(u"\r\n");
    }
    return out;
}

QString cMediaGroupA::MediaTextG(int32_t lFormat) const {
    QString out;
    if (items_.empty()) return out;
    const OddsChoiceMap map = OddsChoiceMap::Current();
    for (size_t s = 0; s < items_.size(); ++s) {
        // The mapped bytes are always masks (only the bits 1, 2, 4 are read).
        AppendMediaLine(out, map.toResult(items_[s]), names_[s], authors_[s], lFormat);
        out.append(u"\r\n");
    }
    return out;
}

QString cMediaGroupA::MediaTextRev(int32_t lFormat) const {
    QString out;
    for (size_t s = 0; s < items_.size(); ++s) {
        // A mask of 1 is written as 6, its complement. Only the texts differ; the stored masks
        // stay as they are.
        if (!AppendMediaLine(out, items_[s], names_[s], authors_[s], lFormat, MaskForm::Complement))
            unwritable();
        out.append(u"\r\n");
    }
    return out;
}

QString cMediaGroupA::MediaTextRev1(int32_t lFormat) const {
    QString out;
    for (size_t s = 0; s < items_.size(); ++s) {
        if (!AppendMediaLine(out, items_[s], names_[s], authors_[s], lFormat, MaskForm::ComplementKeep))
            unwritable();
        out.append(u"\r\n");
    }
    return out;
}

QString cMediaGroupA::MediaSelector(int32_t lFrom, int32_t lSize, int32_t lFormat,
                                    const QString& szMiss) const {
    QString out;
    // A group of one record gives the empty text too, whatever range is asked for.
    if (Count() <= 1) return out;
    // The sum is made in 64 bits and then held to the 32-bit range, before and after taking off 1.
    // So lFrom 2147483647 with lSize 1 raises error 6 (overflow), although the end itself would
    // fit.
    const int64_t sum = int64_t(lFrom) + lSize;
    const int64_t end = sum - 1;
    if (sum > std::numeric_limits<int32_t>::max() || end < std::numeric_limits<int32_t>::min())
        vb::raise(6, kGroupASource);
    const int32_t last = static_cast<int32_t>(std::min<int64_t>(end, Count()));
    // An empty range returns before the start is checked: lFrom 0 with lSize 0 gives the empty
    // text, while lFrom 0 with lSize 3 raises error 9.
    if (last < lFrom) return out;
    if (lFrom < 1) unwritable();
    // Codes other than 0 and 1 become -1, for which AppendMediaLine appends nothing, so each
    // record in the range leaves a blank line.
    const int32_t code = (lFormat == 0 || lFormat == 1) ? lFormat : -1;
    QString line;
    for (int32_t i = lFrom; i <= last; ++i) {
        const size_t s = static_cast<size_t>(i - 1);
        line.clear();
        if (!AppendMediaLine(line, items_[s], names_[s], authors_[s], code)) unwritable();
        if (!szMiss.isEmpty()) replaceMissing(line, szMiss);
        out.append(line).append(u"\r\n");
    }
    return out;
}

QString cMediaGroupA::MediaString(int32_t Index, int32_t lFormat) const {
    const size_t s = slot(Index);
    QString out;
    // In code 2 this line starts with the name, where the other members put the author. No line
    // end is added.
    if (!AppendMediaLine(out, items_[s], names_[s], authors_[s], lFormat, MaskForm::Normal, Code2Lead::Name))
        unwritable();
    return out;
}

}  // namespace groups
