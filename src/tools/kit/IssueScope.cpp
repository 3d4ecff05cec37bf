/*
 * Changes the model's global current issue and expect basis for a stretch of work and restores
 * them on destruction. Each scope puts back what it found, so nested scopes must end in reverse
 * order of their making.
 */
#include "tools/kit/IssueScope.h"

#include "formats/IssueRefresh.h"
#include "model/IssueTable.h"
#include "model/MediaMeasures.h"

namespace kit {

IssueScope::IssueScope() : savedIndex_(model::CurrentIssueIndex()), savedBasis_(model::ExpectBasis) {}

IssueScope::~IssueScope() {
    // Written back directly, without EnsureIssueLoaded, so the restore does not depend on a load
    // succeeding.
    model::setCurrentIssueIndex(savedIndex_);
    model::ExpectBasis = savedBasis_;
}

bool IssueScope::Switch(int32_t issue) {
    const int32_t pos = model::IssuePosition(issue);
    if (pos < 0) return false;
    return SwitchTo(pos);
}

bool IssueScope::SwitchTo(int32_t position) {
    if (!formats::EnsureIssueLoaded(position)) return false;
    model::setCurrentIssueIndex(position);
    return true;
}

void IssueScope::SetExpectBasis(int32_t basis) { model::ExpectBasis = basis; }

ExpectBasisScope::ExpectBasisScope(int32_t basis) : saved_(model::ExpectBasis) { model::ExpectBasis = basis; }

ExpectBasisScope::~ExpectBasisScope() { model::ExpectBasis = saved_; }

}  // namespace kit
