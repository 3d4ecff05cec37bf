/*
 * Keeps a growing list of 14-byte bets, fills it from value lists or text files and writes it back
 * as text. Appends go through grow(), which keeps count_ in step with the record vector. HitsStat
 * compares the set with a reference bet and leaves its result in histogram_ and index_;
 * HitPositions reads both, so it needs HitsStat first, and later changes to the set do not refresh
 * them. The merges turn outcome bytes into result masks through a lookup table and OR them pair by
 * pair.
 */
#include "model/cStakeLite.h"

#include <QFile>
#include <cstring>
#include <limits>

#include "model/StakeLines.h"
#include "platform/mem/HugePages.h"
#include "platform/text/Paths.h"
#include "platform/text/TextFile.h"
#include "platform/vb/VbError.h"
#include "util/FileNames.h"

namespace model {

namespace {

void checkFourteenLite(size_t n) {
    if (n < static_cast<size_t>(kMatches)) vb::raise(9);
}

std::uint8_t toByte(std::int32_t v) {
    if (v < 0 || v > 255) vb::raise(6);
    return static_cast<std::uint8_t>(v);
}

}  // namespace

// The returned reference holds only until the next append, since growth can move the records.
LiteStake& cStakeLite::grow() {
    if (count_ == std::numeric_limits<std::int32_t>::max()) vb::raise(6);
    ++count_;
    if (count_ > capacity_) {
        capacity_ =
            static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t(capacity_) + kGrowth, INT32_MAX));
        if (recs_.capacity() < static_cast<size_t>(capacity_)) {
            // Doubling the vector's own storage keeps moves rare on long appends, although
            // capacity_ rises by only 8192 a step.
            recs_.reserve(std::max(static_cast<size_t>(capacity_), recs_.capacity() * 2));
            mem::AdviseHugePages(recs_.data(), recs_.capacity() * sizeof(LiteStake));
        }
    }
    return recs_.emplace_back();
}

void cStakeLite::AddStake(std::span<const std::int32_t> lStake) {
    checkFourteenLite(lStake.size());
    LiteStake s;
    // The copy is filled first, so a value that raises error 6 leaves the set as it was.
    for (int m = 0; m < kMatches; ++m) s[m] = toByte(lStake[m]);
    grow() = s;
}

bool cStakeLite::addPiece(const char* p, qsizetype len) {
    bool ascii = true;
    // ASCII bytes are one character each, so such a line is read in place; any other is decoded
    // first, because the length test counts characters, not bytes.
    for (qsizetype i = 0; i < len && ascii; ++i) ascii = static_cast<unsigned char>(p[i]) < 0x80;
    if (ascii) {
        if (len != kMatches && len != 2 * kMatches - 1) return false;
        const int step = len == kMatches ? 1 : 2;
        // Appended only after the length test, so a rejected line adds no record. With 27
        // characters step is 2 and positions 0, 2 .. 26 are read; the characters between them are
        // not looked at.
        LiteStake& r = grow();
        for (int m = 0; m < kMatches; ++m)
            r[m] = static_cast<std::uint8_t>(ByteOutcome(static_cast<unsigned char>(p[m * step])));
        return true;
    }
    const std::vector<std::uint8_t> s = String2Stake14(text::fromGbk(QByteArray::fromRawData(p, len)));
    if (s.size() != static_cast<size_t>(kMatches)) return false;
    LiteStake& r = grow();
    std::copy(s.begin(), s.end(), r.begin());
    return true;
}

std::int32_t cStakeLite::AddFile(const QString& szFileName, bool blnClear) {
    const QString found = util::FindExistingFile(szFileName);
    if (found.isEmpty()) return 0;
    if (blnClear) {
        count_ = 0;
        recs_.clear();
    }
    QFile f(found);
    if (!text::openForReading(f)) return 0;
    // Storage for every bet the file can hold (lines of 14 results and a LF at the most),
    // reserved once (the growth step still applies).
    const std::int64_t estimate = std::min<std::int64_t>(f.size() / (kMatches + 1) + 1, 2LL * kStakeCount);
    // capacity_ can end almost one step above the need, hence the extra kGrowth. A 1500-byte file
    // gives an estimate of 101; from capacity_ 0 the reserve of 8293 covers the 8192 that grow()
    // asks for, so the records do not move while loading.
    recs_.reserve(static_cast<size_t>(std::min<std::int64_t>(capacity_ + estimate + kGrowth, INT32_MAX)));
    mem::AdviseHugePages(recs_.data(), recs_.capacity() * sizeof(LiteStake));
    std::int32_t added = 0;
    // Every line, whatever ends it, and the text after the last line end.
    ForEachStakeLine(
        f,
        [&](const char* line, qsizetype len) {
            if (addPiece(line, len)) ++added;
            return true;
        },
        qsizetype(1) << 22, StakeLastLine::Read);
    return added;
}

void cStakeLite::setStake(std::int32_t Index, std::span<const std::int32_t> lStake) {
    if (Index < 1 || Index > count_) return;
    checkFourteenLite(lStake.size());
    LiteStake s;
    for (int m = 0; m < kMatches; ++m) s[m] = toByte(lStake[m]);
    recs_[static_cast<size_t>(Index) - 1] = s;
}

std::vector<std::int32_t> cStakeLite::Stake(std::int32_t Index) const {
    if (Index < 1 || Index > count_) return {};
    const LiteStake& s = recs_[static_cast<size_t>(Index) - 1];
    return std::vector<std::int32_t>(s.begin(), s.end());
}

bool cStakeLite::StakeSet2TextFile(const QString& szFileName) const {
    if (count_ == 0) return false;
    // Lines go to the file a block at a time; the target is replaced when all are written.
    text::AtomicFileWriter out(text::normalizeSeparators(szFileName));
    constexpr std::int32_t kBlockLines = 4096;
    char block[kBlockLines * (kMatches + 2)];
    for (std::int32_t first = 0; first < count_ && out.ok(); first += kBlockLines) {
        const std::int32_t last = std::min(count_, first + kBlockLines);
        char* p = block;
        for (std::int32_t i = first; i < last; ++i) {
            const LiteStake& s = recs_[static_cast<size_t>(i)];
            for (int m = 0; m < kMatches; ++m)
                *p++ = s[m] <= 2 ? static_cast<char>('0' + OutcomeDigit[s[m]]) : '*';
            *p++ = '\r';
            *p++ = '\n';
        }
        out.append(QByteArrayView(block, p - block));
    }
    return out.commit();
}

void cStakeLite::Remove(std::int32_t Index) {
    if (count_ <= 0) return;
    --count_;
    // count_ is already one lower here, so the test holds for any bet but the last. With 5 bets,
    // Index 3 erases and closes the gap, while 5, 0 or 9 drops the last one.
    if (Index >= 1 && Index <= count_)
        recs_.erase(recs_.begin() + (Index - 1));
    else
        recs_.pop_back();
}

void cStakeLite::Clear() {
    count_ = 0;
    capacity_ = 0;
    std::vector<LiteStake>().swap(recs_);
}

void cStakeLite::HeapMinimize() {
    if (count_ >= capacity_) return;
    capacity_ = count_;
    recs_.shrink_to_fit();
}

void cStakeLite::HitsStat(std::span<const std::int32_t> lStake) {
    if (count_ == 0) return;
    histogram_.fill(0);
    index_.clear();
    checkFourteenLite(lStake.size());
    for (std::int32_t i = 1; i <= count_; ++i) {
        const LiteStake& s = recs_[static_cast<size_t>(i) - 1];
        int h = 0;
        for (int m = 0; m < kMatches; ++m) h += static_cast<std::int32_t>(s[m]) == lStake[m];
        const std::int32_t n = ++histogram_[static_cast<size_t>(h)];
        // The list for h is made at the first bet with h hits, with room for count_ positions. If
        // only bets 2 and 5 have 10 hits, n is 1 and then 2, and that list starts 2, 5 with zeros
        // after it.
        auto it = index_.find(h);
        if (it == index_.end())
            it = index_.insert(h, std::vector<std::int32_t>(static_cast<size_t>(count_), 0));
        (*it)[static_cast<size_t>(n) - 1] = i;
    }
}

std::vector<std::int32_t> cStakeLite::HitPositions(std::int32_t h) const {
    if (h < 0 || h > kMatches) return {};
    const auto it = index_.constFind(h);
    if (it == index_.cend()) return {};
    // The histogram count cuts off the unused zeros at the end of the list.
    const size_t n = static_cast<size_t>(histogram_[static_cast<size_t>(h)]);
    return std::vector<std::int32_t>(it->begin(),
                                     it->begin() + static_cast<std::ptrdiff_t>(std::min(n, it->size())));
}

std::vector<std::uint8_t> cStakeLite::String2Stake14(QStringView szStake) {
    int step;
    if (szStake.size() == kMatches)
        step = 1;
    else if (szStake.size() == 2 * kMatches - 1)
        step = 2;
    else
        return {};
    std::vector<std::uint8_t> s(kMatches);
    for (int m = 0; m < kMatches; ++m)
        s[static_cast<size_t>(m)] = static_cast<std::uint8_t>(ByteOutcome(szStake[m * step].unicode()));
    return s;
}

LiteStake cStakeLite::LongX2Stake(std::int32_t lNum, const LongTable& X2G) {
    LiteStake s{};
    // The lowest base-3 digit belongs to the last match: for 5 (digits 1, 2) match 14 takes X2G(2,
    // 13), match 13 takes X2G(1, 12) and the others use digit 0. Digits beyond the fourteenth are
    // dropped.
    for (int m = kMatches - 1; m >= 0; --m) {
        s[static_cast<size_t>(m)] = toByte(X2G.at(lNum % 3, m));
        lNum /= 3;
    }
    return s;
}

QString cStakeLite::Stake2String(std::span<const std::uint8_t> Stake, const QString& szDelimiter,
                                 const QString& szDiscarded) {
    checkFourteenLite(Stake.size());
    QString out;
    for (int m = 0; m < kMatches; ++m) {
        if (m > 0) out += szDelimiter;
        if (Stake[m] <= 2)
            out += QChar(static_cast<char16_t>('0' + OutcomeDigit[Stake[m]]));
        else
            out += szDiscarded;
    }
    return out;
}

MaskItems cStakeLite::MergeStakes(const LiteStake& a, const LiteStake& b) {
    MaskItems out;
    // Results "3" and "0" give 1 | 4 = 5; two open matches give 0.
    for (int m = 0; m < kMatches; ++m)
        out[m] = static_cast<ResultMask>(detail::kLiteMergeMask[a[m]] | detail::kLiteMergeMask[b[m]]);
    return out;
}

std::vector<MaskItems> cStakeLite::Stakes2Merge() const {
    const std::int64_t n = count_;
    if (n < 2) return {};
    // The product is tested before halving: 46341 bets give 2147441940 and pass, 46342 give
    // 2147534622 and raise the error.
    if (n * (n - 1) > std::numeric_limits<std::int32_t>::max()) vb::raise(6);
    // Every bet's masks once, as a 16-byte row: a pair is then one OR of two rows.
    using Row = std::array<std::uint8_t, 16>;
    // The rows are a copy, so the pair loops do not read recs_ again after events have had a turn.
    std::vector<Row> rows(static_cast<size_t>(n));
    for (size_t i = 0; i < rows.size(); ++i)
        for (int m = 0; m < kMatches; ++m) rows[i][m] = detail::kLiteMergeMask[recs_[i][m]];
    const size_t pairs = static_cast<size_t>(n * (n - 1) / 2);
    std::vector<MaskItems> out;
    out.reserve(pairs);
    mem::AdviseHugePages(out.data(), pairs * sizeof(MaskItems));
    // A turn for the events after pair 1, 1025, 2049, ...: the pairs up to the next turn are
    // made in one run.
    size_t done = 0, nextTurn = 1;
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        const Row& a = rows[i];
        for (size_t j = i + 1; j < rows.size();) {
            // done is below nextTurn here, so a run holds at least one pair. With 100 bets the
            // first run is the pair (1,2) alone; the next takes the other 98 pairs of bet 1 and
            // leaves done at 99.
            const size_t stop = std::min(rows.size(), j + (nextTurn - done));
            done += stop - j;
            for (; j < stop; ++j) {
                const Row& b = rows[j];
                MaskItems& m = out.emplace_back();
                for (int k = 0; k < kMatches; ++k) m[k] = a[k] | b[k];
            }
            if (done == nextTurn) {
                nextTurn += 1024;
                util::detail::yieldToEvents();
            }
        }
    }
    return out;
}

std::vector<MaskItems> cStakeLite::Stakes2MergeSequ() const {
    if (count_ < 2) return {};
    std::vector<MaskItems> out;
    // The return for fewer than 2 bets also keeps an empty set from turning count_ - 1 into a huge
    // size here.
    out.reserve(static_cast<size_t>(count_ - 1));
    for (std::int32_t i = 1; i < count_; ++i) {
        out.push_back(MergeStakes(recs_[static_cast<size_t>(i) - 1], recs_[static_cast<size_t>(i)]));
        if (i % 729 == 728) util::detail::yieldToEvents();
    }
    return out;
}

}  // namespace model
