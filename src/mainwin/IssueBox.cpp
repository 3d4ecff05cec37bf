/*
 * Rebuilds the issue list and refills the combo box from it, keeping the selection by position.
 */
#include "mainwin/IssueBox.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "mainwin/MainStartup.h"

namespace mainwin {

std::vector<int32_t> RefillIssueBox(QComboBox* box) {
    const int keep = box ? box->currentIndex() : -1;
    std::vector<int32_t> issues = BuildIssueList();
    if (!box) return issues;
    if (!issues.empty()) {
        const QSignalBlocker block(box);
        box->clear();
        for (const int32_t issue : issues) box->addItem(QString::number(issue), issue);
        box->setCurrentIndex(-1);
    }
    // The blocker is gone by now, so this selection signals; a position past the new end leaves
    // nothing selected.
    if (keep >= 0 && keep < box->count() && box->currentIndex() != keep) box->setCurrentIndex(keep);
    return issues;
}

}  // namespace mainwin
