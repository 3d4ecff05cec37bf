#pragma once
// A made-up current issue for the benchmarks: seeded shares as probabilities and votes,
// the odds choices in result order and the choice order reversed.
#include <random>

#include "model/IssueTable.h"

namespace bench {

inline model::IssueRecord& SetUpBenchIssue() {
    model::ResetIssueTable();
    model::SetIssueList({2009069});
    model::setCurrentIssueIndex(0);
    model::IssueRecord& r = *model::CurrentRecord();
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> share(0.1f, 0.6f);
    r.Probs.dim(14);
    r.Votes.dim(14);
    r.OddsChoices.dim(14);
    r.ChoiceOrder.resize(14);
    for (int m = 0; m < 14; ++m) {
        const float a = share(gen), b = share(gen) * (1 - a);
        r.Probs(0, m) = a;
        r.Probs(1, m) = b;
        r.Probs(2, m) = 1 - a - b;
        r.Votes(0, m) = b;
        r.Votes(1, m) = a;
        r.Votes(2, m) = 1 - a - b;
        for (int k = 0; k < 3; ++k) r.OddsChoices(k, m) = k;
        r.ChoiceOrder[static_cast<size_t>(m)] = 13 - m;
    }
    return r;
}

}  // namespace bench
