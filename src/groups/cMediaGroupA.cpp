/*
 * Keeps a numbered list of records in six parallel vectors, where one position across masks,
 * amounts, skip marks, names, authors and sources makes up one record. Every way of adding ends in
 * append, which calls grow and then pushes onto all six, so the vectors stay equally long;
 * KeepRecords and Clear replace all six together for the same reason. Callers count records from
 * 1, and slot turns that number into a vector position or raises error 9. A skip mark leaves the
 * record in place: the two source listings pass over it, while Mix and IsDispersed still read it.
 */
#include "groups/cMediaGroupA.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "platform/vb/VbError.h"
#include "util/FileNames.h"

namespace groups {

namespace {

// A record added from a media without masks: no byte is a mask.
constexpr model::MaskItems kNoMasks = [] {
    // 0xFF lies outside the mask range 0..7, so such a row stays distinct from one whose masks are
    // all 0.
    model::MaskItems m{};
    for (auto& b : m) b = 0xFF;
    return m;
}();

// Number of positions at which two mask rows differ (whole bytes compared).
inline int differingMatches(const model::MaskItems& a, const model::MaskItems& b) {
    // The 14 bytes are read as 8 plus 6. The two bytes of a1 and b1 that are not filled stay 0 in
    // both, so they cancel in the XOR and add nothing to the count.
    uint64_t a0, b0, a1 = 0, b1 = 0;
    std::memcpy(&a0, a.data(), 8);
    std::memcpy(&b0, b.data(), 8);
    std::memcpy(&a1, a.data() + 8, 6);
    std::memcpy(&b1, b.data() + 8, 6);
    // Fold every byte of the difference onto its lowest bit, then count the bytes.
    auto nonzeroBytes = [](uint64_t x) {
        // The shifts add up to 7, so the lowest bit of each byte gathers exactly the eight bits of
        // its own byte and none of its neighbour's. A difference of 0x06 becomes 0x07 and counts
        // once.
        x |= x >> 4;
        x |= x >> 2;
        x |= x >> 1;
        return std::popcount(x & 0x0101010101010101ULL);
    };
    return nonzeroBytes(a0 ^ b0) + nonzeroBytes(a1 ^ b1);
}

}  // namespace

// Both arguments are 0-based here, unlike the record numbers of the group, which start at 1.
uint8_t ComboTable::at(int match, int32_t record) const {
    if (match < 0 || match >= model::kMatches || record < 0 || record >= Records())
        vb::raise(9, kGroupASource);
    return rows_[static_cast<size_t>(record)][match];
}

cMediaGroupA::cMediaGroupA() { Clear(); }

// Mask 7 has all three result bits set, so this row admits every result at every match. One shared
// constant is returned by reference.
const model::MaskItems& cMediaGroupA::Template() {
    static constexpr model::MaskItems all = [] {
        model::MaskItems m{};
        for (auto& b : m) b = 7;
        return m;
    }();
    return all;
}

// One cell equal to zero among the 3 x 14 is enough for false.
bool cMediaGroupA::AllCellsSet(const model::OutcomeShares& table) {
    for (int m = 0; m < model::kMatches; ++m)
        for (int k = 0; k < 3; ++k)
            if (table.at(k, m) == 0.0f) return false;
    return true;
}

// ---- records ----

size_t cMediaGroupA::slot(int32_t Index) const {
    // In an empty group every number fails, since Count() is 0.
    if (Index < 1 || Index > Count()) vb::raise(9, kGroupASource);
    return static_cast<size_t>(Index - 1);
}

const QString& cMediaGroupA::Name(int32_t Index) const { return names_[slot(Index)]; }
void cMediaGroupA::setName(int32_t Index, const QString& szName) { names_[slot(Index)] = szName; }
const QString& cMediaGroupA::Author(int32_t Index) const { return authors_[slot(Index)]; }
void cMediaGroupA::setAuthor(int32_t Index, const QString& szAuthor) { authors_[slot(Index)] = szAuthor; }

std::vector<uint8_t> cMediaGroupA::Items(int32_t Index) const {
    const auto& m = items_[slot(Index)];
    return std::vector<uint8_t>(m.begin(), m.end());
}

void cMediaGroupA::setItems(int32_t Index, const std::vector<uint8_t>& bytItems) {
    const size_t s = slot(Index);
    // Number and length are both checked before the copy, so a failed call leaves the record as it
    // was. The byte values themselves are not checked.
    if (bytItems.size() != static_cast<size_t>(model::kMatches)) vb::raise(9, kGroupASource);
    std::copy(bytItems.begin(), bytItems.end(), items_[s].begin());
}

int32_t cMediaGroupA::Amount(int32_t Index) const { return amounts_[slot(Index)]; }
const QString& cMediaGroupA::Source(int32_t Index) const { return sources_[slot(Index)]; }
bool cMediaGroupA::Skipped(int32_t Index) const { return skipped_[slot(Index)] != 0; }
void cMediaGroupA::setSkipped(int32_t Index, bool blnSkipped) { skipped_[slot(Index)] = blnSkipped ? 1 : 0; }

// Amount, source and skip mark are not handed over to the new object.
model::cQuarnelby cMediaGroupA::Media(int32_t Index) const {
    const size_t s = slot(Index);
    model::cQuarnelby media;
    media.setName(names_[s]);
    media.setAuthor(authors_[s]);
    media.setMasks(items_[s]);
    return media;
}

ComboTable cMediaGroupA::Combo() const { return ComboTable(items_); }

// ---- adding ----

void cMediaGroupA::grow() {
    if (Count() < capacity_) return;
    // A step below 1 counts as 1 here, so an append always finds room. The sum is formed in 64
    // bits and then capped, because a large step could overflow 32 bits.
    const int64_t step = std::max<int32_t>(allocationSize_, 1);
    capacity_ = static_cast<int32_t>(
        std::min<int64_t>(int64_t(capacity_) + step, std::numeric_limits<int32_t>::max()));
    // The slots are reserved in one piece; small growth steps still grow the storage
    // geometrically so that a group filled one record at a time costs linear time.
    if (static_cast<size_t>(capacity_) > items_.capacity()) {
        // With storage for 100 records and capacity_ at 101, this reserves 150 rather than 101.
        const size_t want =
            std::max(static_cast<size_t>(capacity_), items_.capacity() + items_.capacity() / 2);
        items_.reserve(want);
        amounts_.reserve(want);
        skipped_.reserve(want);
        names_.reserve(want);
        authors_.reserve(want);
        sources_.reserve(want);
    }
}

void cMediaGroupA::append(const model::MaskItems& m, int32_t amount, const QString& name,
                          const QString& author, const QString& source) {
    grow();
    items_.push_back(m);
    amounts_.push_back(amount);
    skipped_.push_back(0);
    names_.push_back(name);
    authors_.push_back(author);
    sources_.push_back(source);
}

void cMediaGroupA::AddMedia(const model::cQuarnelby& media) {
    const QString& name = media.Name();
    const QString& author = media.Author();
    // A media without masks is still added, with 0xFF at every match.
    const model::MaskItems& m = media.hasItems() ? media.masks() : kNoMasks;
    append(m, media.Amount(), name, author, media.Source());
}

void cMediaGroupA::AddItems(const model::MaskItems& bytItems, int32_t lCount, const QString& szName,
                            const QString& szAuthor) {
    append(bytItems, lCount, szName, szAuthor, QString());
}

void cMediaGroupA::AddItems(const std::vector<uint8_t>& bytItems, int32_t lCount, const QString& szName,
                            const QString& szAuthor) {
    if (bytItems.size() != static_cast<size_t>(model::kMatches)) vb::raise(9, kGroupASource);
    model::MaskItems m;
    std::copy(bytItems.begin(), bytItems.end(), m.begin());
    append(m, lCount, szName, szAuthor, QString());
}

bool cMediaGroupA::IsDispersed(const model::MaskItems& bytItems, int32_t lDisp) const {
    // A distance outside 1..14 switches the test off. Within it, one record that is too close
    // refuses the row: with lDisp 3, a record differing at only 2 matches gives false, and lDisp 1
    // refuses exact duplicates only. An empty group accepts everything.
    if (lDisp < 1 || lDisp > model::kMatches) return true;
    for (const auto& rec : items_)
        if (differingMatches(bytItems, rec) < lDisp) return false;
    return true;
}

bool cMediaGroupA::AddItemsDisp(const model::MaskItems& bytItems, int32_t lCount, const QString& szName,
                                const QString& szAuthor, int32_t lDisp) {
    if (!IsDispersed(bytItems, lDisp)) return false;
    AddItems(bytItems, lCount, szName, szAuthor);
    return true;
}

// ---- removing and reordering ----

void cMediaGroupA::Clear() {
    // Swapping with an empty temporary gives the storage back, which clear() would not do. The
    // growth step is left alone.
    std::vector<model::MaskItems>().swap(items_);
    std::vector<int32_t>().swap(amounts_);
    std::vector<uint8_t>().swap(skipped_);
    std::vector<QString>().swap(names_);
    std::vector<QString>().swap(authors_);
    std::vector<QString>().swap(sources_);
    capacity_ = 0;
}

void cMediaGroupA::KeepRecords(const std::vector<int32_t>& positions) {
    // All positions are checked before anything is built, so an error leaves the group unchanged.
    for (int32_t p : positions)
        if (p < 1 || p > Count()) vb::raise(9, kGroupASource);
    const size_t n = positions.size();
    std::vector<model::MaskItems> items(n);
    std::vector<int32_t> amounts(n);
    std::vector<uint8_t> skipped(n);
    std::vector<QString> names(n), authors(n), sources(n);
    for (size_t k = 0; k < n; ++k) {
        const size_t s = static_cast<size_t>(positions[k] - 1);
        // Records are copied, not moved, because a position may occur more than once: {3, 1, 1}
        // gives the old third record followed by the first one twice. An empty list empties the
        // group.
        items[k] = items_[s];
        amounts[k] = amounts_[s];
        skipped[k] = skipped_[s];
        names[k] = names_[s];
        authors[k] = authors_[s];
        sources[k] = sources_[s];
    }
    items_.swap(items);
    amounts_.swap(amounts);
    skipped_.swap(skipped);
    names_.swap(names);
    authors_.swap(authors);
    sources_.swap(sources);
    capacity_ = Count();
}

// ---- sources, union, single bets ----

QString cMediaGroupA::Media2Source() const {
    QString out;
    const int32_t n = Count();
    for (int32_t i = 0; i < n; ++i) {
        if (!skipped_[static_cast<size_t>(i)]) {
            out += sources_[static_cast<size_t>(i)];
            out += QLatin1String("\r\n");
        }
        // Skipped records count too, so the yield comes after records 99, 199, 299 and so on.
        if ((i + 1) % 100 == 99) util::detail::yieldToEvents();
    }
    return out;
}

QStringList cMediaGroupA::MediaSource() const {
    QStringList out;
    for (size_t i = 0; i < items_.size(); ++i)
        if (!skipped_[i]) out.append(sources_[i]);
    return out;
}

model::cQuarnelby cMediaGroupA::Mix() const {
    model::cQuarnelby media;
    if (items_.empty()) return media;
    model::MaskItems all{};
    // Masks are joined bit by bit, so 1 in one record and 4 in another give 5. Name and author
    // come from the first record alone.
    for (const auto& rec : items_)
        for (int k = 0; k < model::kMatches; ++k) all[k] |= rec[k];
    media.setMasks(all);
    media.setName(names_.front());
    media.setAuthor(authors_.front());
    return media;
}

std::vector<uint8_t> cMediaGroupA::GetStakes(int32_t lIndex) const {
    // A number out of range gives an empty result here instead of error 9, as does an amount below
    // 1.
    if (lIndex < 1 || lIndex > Count()) return {};
    const size_t s = static_cast<size_t>(lIndex - 1);
    const int32_t n = amounts_[s];
    if (n < 1) return {};
    // Each line takes 16 bytes, 14 characters plus CR LF, so more than 134,217,727 lines would
    // pass the 32-bit limit and raise error 7.
    if (int64_t(n) * 16 > std::numeric_limits<int32_t>::max()) vb::raise(7, kGroupASource);

    // The admitted results of each match in the order "3", "1", "0"; a match without a pick
    // holds "*" in every line and takes no part in the counting.
    const model::MaskItems& m = items_[s];
    uint8_t choice[model::kMatches][3];
    int count[model::kMatches];
    uint8_t line[16];
    for (int j = 0; j < model::kMatches; ++j) {
        // This stops the 0xFF rows of media added without masks, which would otherwise be expanded
        // as if all three results were picked.
        if (m[j] > 7) vb::raise(9, kGroupASource);
        count[j] = 0;
        for (int k = 0; k < 3; ++k)
            if (m[j] & (1 << k)) choice[j][count[j]++] = static_cast<uint8_t>(model::OutcomeChar[k]);
        line[j] = count[j] ? choice[j][0] : static_cast<uint8_t>('*');
    }
    line[14] = '\r';
    line[15] = '\n';

    std::vector<uint8_t> out(static_cast<size_t>(n) * 16);
    uint8_t* d = out.data();
    // digit[j] is the position within choice[j] that the current line shows. All start at 0, which
    // matches the first line copied below.
    int digit[model::kMatches] = {};
    std::memcpy(d, line, 16);
    for (int32_t i = 1; i < n; ++i) {
        // The next line: the last picked match counts up first, carrying to the one before.
        // After the last combination every digit wraps to 0, so the sequence starts again.
        for (int j = model::kMatches - 1; j >= 0; --j) {
            // Matches with one pick or none never change, so the carry passes over them. With mask
            // 3 at the 13th match, mask 6 at the 14th and single picks elsewhere, the lines end in
            // 31, 30, 11, 10, and a fifth line ends in 31 again.
            if (count[j] < 2) continue;
            if (++digit[j] < count[j]) {
                line[j] = choice[j][digit[j]];
                break;
            }
            digit[j] = 0;
            line[j] = choice[j][0];
        }
        std::memcpy(d + static_cast<size_t>(i) * 16, line, 16);
    }
    return out;
}

// ---- the Progress event ----

void cMediaGroupA::RaiseProgress(int32_t& lProgress) const {
    // Without a handler set, progress is counted but nothing is called.
    if (progress_) progress_(lProgress);
}

void cMediaGroupA::StepProgress(int32_t& lProgress, int32_t lStep) const {
    // Keeps the remainder below from dividing by zero. The counter advances before the test, so
    // from 0 with step 100 the first report comes at 100.
    if (lStep < 1) lStep = 1;
    ++lProgress;
    if (lProgress % lStep == 0) RaiseProgress(lProgress);
}

}  // namespace groups
