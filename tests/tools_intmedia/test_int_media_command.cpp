#include <gtest/gtest.h>

#include "support/RecordingMainServices.h"
#include "tools/intmedia/IntMediaCommand.h"

namespace test_int_media_command {

// Records the sizing of the media list's columns among the other calls.
struct SizingServices : RecordingMainServices {
    void lvwMedia_AutoSize() override { calls << QStringLiteral("lvwMedia_AutoSize"); }
};

TEST(IntMediaCommandTest, TheRunSizesTheMainWindowsMediaList) {
    SizingServices services;
    const generate::IntRunHooks h = intmedia::MainWindowHooks(services, nullptr);
    ASSERT_TRUE(bool(h.autoSizeColumns));
    h.autoSizeColumns();
    EXPECT_EQ(services.calls, QStringList{QStringLiteral("lvwMedia_AutoSize")});
}

}  // namespace test_int_media_command
