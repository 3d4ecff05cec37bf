#pragma once
// Every way of choosing r of n items, one at a time in lexicographic order or all at once
// as a table.
#include <cstdint>
#include <vector>

namespace util {

// All r-of-n combinations: entry (p, c) is the p-th item (0-based item number) of the c-th
// combination in lexicographic order. The empty table has R = Count = 0.
struct CombTable {
    int32_t R = 0;
    int32_t Count = 0;
    std::vector<int32_t> data;  // combination c occupies data[c * R .. c * R + R - 1]

    bool isEmpty() const { return Count == 0; }
    int32_t at(int32_t pos, int32_t comb) const { return data[size_t(comb) * size_t(R) + size_t(pos)]; }
};

// Enumerates the combinations of R of the items 1..N in lexicographic order.
class cCombo {
public:
    // Starts a new enumeration and returns C(N, R). The larger argument is N, the smaller R;
    // a 0 (or a negative) argument gives 0 and leaves the object as it was.
    int32_t OpenComb(int32_t CombN, int32_t CombR);
    // The next combination: R ascending item numbers 1..N. Asking past the last combination,
    // or before OpenComb, raises run-time error 9.
    std::vector<int32_t> GetCombo();
    // The table of all combinations (0-based item numbers); the object ends at the end of
    // its enumeration. A 0 argument gives the empty table and leaves the object alone.
    CombTable GetAllComb(int32_t CombN, int32_t CombR);

    int32_t N() const { return n_; }
    int32_t R() const { return r_; }
    int32_t Count() const { return count_; }

private:
    void fillTable(CombTable& table);

    int32_t n_ = 0;
    int32_t r_ = 0;
    int32_t count_ = 0;
    std::vector<int32_t> current_;  // positions 1..R stored at 0..R-1
    std::vector<int32_t> last_;
};

// The table of all r-of-n combinations, or the empty table when there are none.
CombTable ComboTable(int32_t n, int32_t r);

// C(n, r) without building anything (0 when either is 0 or negative, as OpenComb); a count
// above `cap` gives cap + 1, so a caller can refuse a table too large to build.
int64_t CombinationCount(int32_t n, int32_t r, int64_t cap);

}  // namespace util
