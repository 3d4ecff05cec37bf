#pragma once
// Runs over many issues. An IssueScope notes CurrentIssueIndex and ExpectBasis when it is
// made; Switch makes another issue current for the work on it (a record still unloaded is
// loaded once from its files and derived); when the scope ends, also through an exception,
// both are put back. For the evaluation of one issue under the file's own issue,
// formats::IssueSwitchGuard (which refreshes the records it touches) stays the tool.
#include <cstdint>

namespace kit {

class IssueScope {
public:
    IssueScope();
    ~IssueScope();
    IssueScope(const IssueScope&) = delete;
    IssueScope& operator=(const IssueScope&) = delete;

    // Makes the issue with this seven-digit number current. False (the current issue is
    // left as it is) when the number is not listed or its position cannot be loaded.
    bool Switch(int32_t issue);
    // The same by position in IssueTable.
    bool SwitchTo(int32_t position);
    // Sets ExpectBasis for the rest of the scope.
    void SetExpectBasis(int32_t basis);

    int32_t SavedIndex() const { return savedIndex_; }
    int32_t SavedExpectBasis() const { return savedBasis_; }

private:
    int32_t savedIndex_;
    int32_t savedBasis_;
};

// ExpectBasis set for one measure and put back right after it.
class ExpectBasisScope {
public:
    explicit ExpectBasisScope(int32_t basis);
    ~ExpectBasisScope();
    ExpectBasisScope(const ExpectBasisScope&) = delete;
    ExpectBasisScope& operator=(const ExpectBasisScope&) = delete;

private:
    int32_t saved_;
};

}  // namespace kit
