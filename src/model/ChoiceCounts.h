#pragma once
// The first-, second- and third-choice counts of a media (sla, slb, slc over all matches)
// in one go: the current issue's choice order is looked up once for the three.
#include <cstdint>

namespace model {

class cQuarnelby;

struct ChoiceCounts {
    int32_t first = 0;   // sla
    int32_t second = 0;  // slb
    int32_t third = 0;   // slc
};

ChoiceCounts CountChoices(const cQuarnelby& media);

}  // namespace model
