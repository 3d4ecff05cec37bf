/*
 * Moves lists and tables between script arrays and C++ containers, raising VB error numbers for
 * values of the wrong shape. Readers go through arrayArg for the type check and then subtract the
 * array's lower bounds to find a storage position, because scripts may choose those bounds.
 * Two-dimensional data is stored with the first index running fastest, which both cell and
 * stakeTable rely on.
 */
#include "script/ScriptArgs.h"

#include <memory>
#include <new>

#include "platform/vb/VbError.h"

namespace mediascript {

namespace {

// The reference points into the array that v holds, so v must outlive its use.
const script::ArrayData& arrayArg(const script::Value& v) {
    if (!v.isArray()) vb::raise(13);
    return *v.rawArray();
}

// Index range of positions 0 .. upper bound in the array's storage; error 9 when position 0 is
// missing from an array that has elements from a positive lower bound.
template <typename T, typename F>
std::vector<T> from0(const script::Value& v, F convert) {
    const script::ArrayData& a = arrayArg(v);
    if (a.dims != 1) vb::raise(9);
    const int32_t lo = a.lower[0];
    const int32_t hi = a.ubound(0);
    std::vector<T> out;
    // Tested before the lower bound, so an array with bounds -1 to -1 gives an empty list instead
    // of an error.
    if (hi < 0) return out;
    if (lo > 0) vb::raise(9);
    out.reserve(static_cast<size_t>(hi + 1));
    // With bounds -2 to 3, position 0 is data[2] and four elements are read.
    for (int32_t i = 0; i <= hi; ++i) out.push_back(convert(a.data[static_cast<size_t>(i - lo)]));
    return out;
}

}  // namespace

// The marker's upper bound of -1 makes longsFrom0 read it back as an empty list.
script::Value longArrayOrMarker(const std::vector<int32_t>& v) {
    return v.empty() ? script::makeEmptyMarker(script::vtLong) : script::makeLongArray(v);
}

script::Value byteArrayOrMarker(const std::vector<uint8_t>& v) {
    return v.empty() ? script::makeEmptyMarker(script::vtByte) : script::makeByteArray(v);
}

uint8_t byteArg(const script::Value& v) {
    if (v.type() == script::vtByte) return static_cast<uint8_t>(v.rawInt());
    return static_cast<uint8_t>(script::convertTo(v, script::vtByte).rawInt());
}

std::vector<uint8_t> bytesFrom0(const script::Value& v) {
    return from0<uint8_t>(v, [](const script::Value& e) { return byteArg(e); });
}

std::vector<int32_t> longsFrom0(const script::Value& v) {
    return from0<int32_t>(v, [](const script::Value& e) { return e.toLong(); });
}

// For an array with several indexes this is the bound of the first one.
int32_t upperBound(const script::Value& v) { return arrayArg(v).ubound(0); }
int32_t lowerBound(const script::Value& v) { return arrayArg(v).lower[0]; }

namespace {
// Cell (row, column) of a two-dimensional array; error 9 outside its bounds.
const script::Value& cell(const script::ArrayData& a, int32_t row, int32_t col) {
    // Widened to 64 bits so that subtracting an extreme lower bound cannot overflow.
    const int64_t r = static_cast<int64_t>(row) - a.lower[0];
    const int64_t c = static_cast<int64_t>(col) - a.lower[1];
    if (a.dims != 2 || r < 0 || r >= a.count[0] || c < 0 || c >= a.count[1]) vb::raise(9);
    // In a table (0 To 1, 1 To 3), cell (1, 3) has r = 1 and c = 2, so it is data[1 + 2 * 2] =
    // data[5].
    return a.data[static_cast<size_t>(r + c * a.count[0])];
}
}  // namespace

std::vector<std::pair<int32_t, int32_t>> pairsOf(const script::Value& v) {
    const script::ArrayData& a = arrayArg(v);
    if (a.dims != 2) vb::raise(9);
    std::vector<std::pair<int32_t, int32_t>> out;
    // Rows other than 0 and 1 are ignored; a missing one makes cell raise error 9.
    for (int32_t p = a.lower[1]; p <= a.ubound(1); ++p)
        out.emplace_back(cell(a, 0, p).toLong(), cell(a, 1, p).toLong());
    return out;
}

int32_t addIntoShares(script::Value& table, int32_t bets,
                      const std::function<void(model::OutcomeShares&)>& add) {
    if (!table.isArray()) vb::raise(13);
    // Comes before the shape check, so without bets an array of any shape is accepted and left
    // alone.
    if (bets < 1) return 0;
    script::ArrayData& arr = table.arrayForWrite();
    if (arr.dims != 2) vb::raise(9);
    // The sums are built in a copy: a missing cell, a failed conversion or an exception from add
    // ends the call before the first write to the table.
    model::OutcomeShares t(model::kMatches);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < model::kMatches; ++i) t(k, i) = static_cast<float>(cell(arr, k, i).toDouble());
    add(t);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < model::kMatches; ++i) {
            const int32_t idx[2] = {k, i};
            arr.store(arr.at(idx, 2), script::Value::single(t(k, i)));
        }
    return bets;
}

script::Value stakeTable(int32_t bets, bool betFirst,
                         const std::function<void(const std::function<void(const uint8_t*)>&)>& forEach) {
    auto arr = std::make_shared<script::ArrayData>();
    arr->elemType = script::vtLong;
    arr->dims = 2;
    // These are the positions of the two indexes: with betFirst the bet is index 0 and the match
    // index 1, otherwise the reverse.
    const int bet = betFirst ? 0 : 1;
    const int match = 1 - bet;
    arr->lower[match] = 0;
    arr->count[match] = model::kMatches;
    if (bets < 1) {
        arr->lower[bet] = -1;
        arr->count[bet] = 1;
        arr->data.assign(model::kMatches, script::Value::lng(0));
        return script::Value::array(arr);
    }
    // Refused before anything is built; the bets go straight from the media into the array.
    script::checkHostArraySize(static_cast<int64_t>(bets) * model::kMatches);
    arr->lower[bet] = 0;
    arr->count[bet] = bets;
    try {
        // The size is final from here on, which keeps the raw cells pointer below valid.
        arr->data.resize(static_cast<size_t>(bets) * model::kMatches);
    } catch (const std::bad_alloc&) {
        vb::raise(7);  // beyond the memory the process may take
    }
    script::Value* const cells = arr->data.data();
    // The first index runs fastest in the storage.
    const size_t betStep = betFirst ? 1 : model::kMatches;
    // The step of an index is the element count of the index before it. For 3 bets, match 2 of bet
    // 1 lands at 2 * 3 + 1 = 7 with betFirst, and at 2 + 1 * 14 = 16 without.
    const size_t matchStep = betFirst ? static_cast<size_t>(bets) : 1;
    size_t n = 0;
    forEach([&](const uint8_t* b) {
        // Visits beyond the announced number of bets are ignored, as they would write past the
        // storage.
        if (n == static_cast<size_t>(bets)) return;
        for (int i = 0; i < model::kMatches; ++i)
            cells[static_cast<size_t>(i) * matchStep + n * betStep] = script::Value::lng(b[i]);
        ++n;
    });
    return script::Value::array(arr);
}

}  // namespace mediascript
