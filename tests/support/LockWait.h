#pragma once
// A shorter wait for database locks held by another program, so tests of a locked file stay
// fast: connections opened while it lives wait `ms` milliseconds; the old wait comes back
// when it ends.
#include "formats/SqliteConnection.h"

namespace testing_support {

class LockWait {
public:
    explicit LockWait(int ms) : old_(formats::LockWaitMs()) { formats::SetLockWaitMs(ms); }
    ~LockWait() { formats::SetLockWaitMs(old_); }
    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;

private:
    int old_;
};

}  // namespace testing_support
