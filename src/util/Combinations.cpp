#include "util/Combinations.h"

#include <algorithm>

#include "platform/vb/VbError.h"

namespace util {

int64_t CombinationCount(int32_t n, int32_t r, int64_t cap) {
    if (n <= 0 || r <= 0) return 0;
    const int64_t hi = std::max(n, r), lo = std::min(n, r);
    // Each partial product C(hi - lo + i, i) is a whole number; past the cap the rest is moot.
    int64_t c = 1;
    for (int64_t i = 1; i <= lo; ++i) {
        c = c * (hi - lo + i) / i;
        if (c > cap) return cap + 1;
    }
    return c;
}

int32_t cCombo::OpenComb(int32_t CombN, int32_t CombR) {
    count_ = 0;
    if (CombN <= 0 || CombR <= 0) return 0;
    const int32_t n = std::max(CombN, CombR);
    const int32_t r = std::min(CombN, CombR);
    // C(n, r) exactly: each partial product C(n - r + i, i) is a whole number.
    int64_t c = 1;
    for (int32_t i = 1; i <= r; ++i) {
        c = c * (n - r + i) / i;
        if (c > INT32_MAX) vb::raise(6);
    }
    n_ = n;
    r_ = r;
    count_ = static_cast<int32_t>(c);
    last_.resize(size_t(r));
    for (int32_t i = 0; i < r; ++i) last_[size_t(i)] = n - r + 1 + i;
    current_ = last_;
    current_[0] = 0;  // so that the first successor is (1, 2, ..., R)
    return count_;
}

std::vector<int32_t> cCombo::GetCombo() {
    int32_t i = r_ - 1;
    while (i >= 0 && current_[size_t(i)] == last_[size_t(i)]) --i;
    if (i < 0) vb::raise(9);
    ++current_[size_t(i)];
    for (int32_t k = i + 1; k < r_; ++k) current_[size_t(k)] = current_[size_t(k - 1)] + 1;
    return current_;
}

void cCombo::fillTable(CombTable& table) {
    table.R = r_;
    table.Count = count_;
    table.data.resize(size_t(r_) * size_t(count_));
    int32_t* out = table.data.data();
    for (int32_t c = 0; c < count_; ++c) {
        const std::vector<int32_t> comb = GetCombo();
        for (int32_t p = 0; p < r_; ++p) *out++ = comb[size_t(p)] - 1;
    }
}

CombTable cCombo::GetAllComb(int32_t CombN, int32_t CombR) {
    CombTable table;
    if (CombN <= 0 || CombR <= 0) return table;
    OpenComb(CombN, CombR);
    fillTable(table);
    return table;
}

CombTable ComboTable(int32_t n, int32_t r) {
    cCombo combo;
    CombTable table;
    if (combo.OpenComb(n, r) == 0) return table;
    return combo.GetAllComb(n, r);
}

}  // namespace util
