#pragma once
// The issue box (cboIssue) filled from the issue folders: at start-up and again when a
// download brought new issues.
#include <cstdint>
#include <vector>

class QComboBox;

namespace mainwin {

// Lists the issue folders again (BuildIssueList: the issue table and its index follow the
// list, keeping the records of issues that stay). When the list is not empty the box is
// refilled, one item per issue (text and data the issue number), without a change signal;
// then the position the box had before is selected again when it is still in the box, which
// makes the issue there the current one (the box's change signal). Returns the list.
std::vector<int32_t> RefillIssueBox(QComboBox* box);

}  // namespace mainwin
