// Window-layer helpers: busy guard, modifier source, side-file lists and combo histories,
// the keyed list model, the tool-window registry and saved window positions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QSignalBlocker>
#include <QTimer>
#include <QWidget>

#include "platform/settings/AppPaths.h"
#include "platform/settings/Settings.h"
#include "platform/text/TextFile.h"
#include "platform/ui/KeyedListModel.h"
#include "platform/ui/ModifierState.h"
#include "platform/ui/SideFileList.h"
#include "platform/ui/ToolWindowRegistry.h"
#include "platform/ui/UiYield.h"
#include "platform/ui/WindowPosition.h"
#include "support/WriteFaults.h"

namespace test_platform_ui {

namespace {

TEST(BusyGuard, RefusesASecondStartAndClearsOnExit) {
    bool busy = false;
    {
        ui::BusyGuard outer(busy);
        ASSERT_TRUE(outer);
        EXPECT_TRUE(busy);
        {
            // A guard built while the flag is already set converts to false and does not own the
            // flag, so leaving this scope must not reset it. If it did, the outer task would look
            // finished while still running.
            ui::BusyGuard inner(busy);
            EXPECT_FALSE(inner);
        }
        EXPECT_TRUE(busy);  // the refused guard leaves the flag alone
        ui::yield();
    }
    EXPECT_FALSE(busy);
}

TEST(ModifierState, ScopedSourceNests) {
    {
        // The masks are single bits: the checks below give shift 1 and shift with alt 5, so alt is
        // 4, and ctrl with alt at 6 leaves 2 for ctrl.
        ui::ScopedModifierState a(ui::kShiftMask);
        EXPECT_TRUE(ui::shiftHeld());
        {
            // The inner source replaces the outer one instead of adding to it. The state is 2 + 4
            // = 6 and shift reads as up, though the outer scope holds it down.
            ui::ScopedModifierState b(ui::kCtrlMask | ui::kAltMask);
            EXPECT_EQ(ui::modifierState(), 6);
            EXPECT_FALSE(ui::shiftHeld());
        }
        // Leaving the inner scope brings back the outer mask, so scopes must end in the reverse
        // order of their start, as block scope ensures.
        EXPECT_EQ(ui::modifierState(), 1);
    }
    EXPECT_EQ(ui::shiftMaskOf(Qt::ShiftModifier | Qt::AltModifier), 5);
}

TEST(SideFiles, ListsAreGbkCrlfAndDeletedWhenEmpty) {
    const QString path = app::SideFile("mlst");
    // An empty entry is written as a bare line break but dropped on reading, so a list with empty
    // entries does not come back whole: three entries go out here and two return.
    ASSERT_TRUE(ui::writeSideList("mlst", {"足彩媒体", "", "B"}));
    EXPECT_EQ(text::readBytes(path), text::toGbk("足彩媒体\r\n\r\nB\r\n"));
    EXPECT_EQ(ui::readSideList("mlst"), (QStringList{"足彩媒体", "B"}));  // empty lines skipped
    // Writing an empty list removes the file. A missing file reads as an empty list, so both
    // states look the same to a reader.
    ASSERT_TRUE(ui::writeSideList("mlst", {}));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(ui::readSideList("mlst").isEmpty());

    ASSERT_TRUE(ui::writeSideRows("FilterBat.lst", {{"/m/a.txt", "12"}, {"/m/b.txt", "3"}}));
    EXPECT_EQ(ui::readSideRows("FilterBat.lst"), (QList<QStringList>{{"/m/a.txt", "12"}, {"/m/b.txt", "3"}}));
    EXPECT_TRUE(ui::writeSideRows("FilterBat.lst", {}));
    EXPECT_FALSE(QFile::exists(app::SideFile("FilterBat.lst")));
}

TEST(SideFiles, FailedWriteKeepsTheOldList) {
    // The first callback puts the old content in place. The second tries to write the new content
    // and returns the writer's result, so a writer must report failure through its return value.
    testing_support::expectFailedWritesKeepTarget(
        app::SideFile("mlst"),
        [] {
            // ASSERT_TRUE needs a function that returns void, and on failure it leaves just this
            // callback, not the whole test.
            ASSERT_TRUE(ui::writeSideList("mlst", {"旧", "A"}));
        },
        [] {
            return ui::writeSideList("mlst", {"新的一行", "B", "C"});
        });
    testing_support::expectFailedWritesKeepTarget(
        app::SideFile("FilterBat.lst"),
        [] {
            ASSERT_TRUE(ui::writeSideRows("FilterBat.lst", {{"/m/a.txt", "12"}}));
        },
        [] {
            return ui::writeSideRows("FilterBat.lst", {{"/m/b.txt", "3"}, {"/m/c.txt", "4"}});
        });
    EXPECT_EQ(ui::readSideList("mlst"), (QStringList{"旧", "A"}));
    // The side files are shared by the tests in this program, so both are emptied, which deletes
    // them.
    ASSERT_TRUE(ui::writeSideList("mlst", {}));
    ASSERT_TRUE(ui::writeSideRows("FilterBat.lst", {}));
}

TEST(SideFiles, ComboHistoryWithoutRepeats) {
    // Loading drops the second 甲 and the empty line, so five stored lines become three entries
    // with "Ab" at index 2.
    text::writeLinesAtomic(app::SideFile("alst"), {"甲", "乙", "甲", "", "Ab"});
    QComboBox combo;
    combo.setEditable(true);
    ui::loadHistoryCombo(&combo, "alst", ".*");
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(2), "Ab");
    combo.setEditText("ab");  // another letter case is another entry
    ui::rememberComboText(&combo);
    // 乙 is in the list already and adds nothing, so only "ab" raises the count from 3 to 4.
    combo.setEditText("乙");
    ui::rememberComboText(&combo);
    EXPECT_EQ(combo.count(), 4);
    ui::rememberOnFocusOut(&combo);
    combo.setEditText("丙");
    // sendEvent delivers at once and does not take ownership, so one event on the stack can be
    // sent twice. The second send finds 丙 already remembered and the count stays at 5.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&combo, &out);
    QApplication::sendEvent(&combo, &out);
    EXPECT_EQ(combo.count(), 5);
    // New texts go to the end, so index 4 is 丙. With it removed, the saved file holds the other
    // four in their order.
    combo.removeItem(4);
    ASSERT_TRUE(ui::saveHistoryCombo(&combo, "alst"));
    EXPECT_EQ(ui::readSideList("alst"), (QStringList{"甲", "乙", "Ab", "ab"}));

    combo.clear();
    ASSERT_TRUE(ui::saveHistoryCombo(&combo, "alst"));
    EXPECT_FALSE(QFile::exists(app::SideFile("alst")));
    QComboBox fresh;
    ui::loadHistoryCombo(&fresh, "alst", ".*");  // nothing stored: the default entry
    ASSERT_EQ(fresh.count(), 1);
    EXPECT_EQ(fresh.itemText(0), ".*");
}

TEST(KeyedListModel, UniqueKeysBatchesAndRemoval) {
    ui::KeyedListModel m;
    m.setHeaders({"文件", "行数"});
    int insertions = 0;
    QObject::connect(&m, &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
    // Views hear of the whole batch at once: 1000 added rows must give a single rowsInserted
    // signal, not one for each row.
    m.beginBatch();
    for (int i = 0; i < 1000; ++i)
        m.addRow(QStringLiteral("k%1").arg(i), {QStringLiteral("f%1").arg(i), "1"});
    // k5 was added within this same batch, so keys are checked against rows that have not been
    // announced yet. A repeated key adds no row and returns -1.
    EXPECT_EQ(m.addRow("k5", {"dup"}), -1);
    m.endBatch();
    EXPECT_EQ(insertions, 1);
    EXPECT_EQ(m.rowCount(), 1000);
    EXPECT_EQ(m.rowOf("k999"), 999);
    // The numbers are row positions from before the removal. k3 loses the two rows above it, 0 and
    // 2, and moves from 3 to 1.
    m.removeRows({0, 2, 998});
    EXPECT_EQ(m.rowCount(), 997);
    EXPECT_EQ(m.rowOf("k3"), 1);
    EXPECT_EQ(m.rowOf("k2"), -1);
    EXPECT_EQ(m.text(1, 0), "f3");
    // The row was added with two cells, so writing to column 3 has to extend it.
    m.setText(1, 3, "x");
    EXPECT_EQ(m.text(1, 3), "x");
    // A sort must also renew the lookup from key to row: k999 moves to row 0 and has to be found
    // there.
    m.sortByText(0, Qt::DescendingOrder);
    EXPECT_EQ(m.text(0, 0), "f999");  // as text
    EXPECT_EQ(m.rowOf("k999"), 0);
    EXPECT_EQ(m.rowOf("k998"), -1);
    m.setCheckable(true);
    m.setChecked(0, true);
    EXPECT_TRUE(m.isChecked(0));
    EXPECT_EQ(m.data(m.index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

// A window that refuses to close while its flag is set.
class StubbornWindow : public QWidget {
public:
    bool busy = false;
    // Belongs to the test and is shared by its windows, so it records the order in which they
    // close.
    QStringList* log = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override {
        if (busy) {
            // An ignored close event makes QWidget::close() return false and leaves the window
            // open. The name is logged after this check, so refused attempts do not appear in the
            // log.
            e->ignore();
            return;
        }
        if (log) *log << objectName();
        e->accept();
    }
};

TEST(ToolWindowRegistry, OneInstanceOpenedByNameClosedLastFirst) {
    auto& reg = ui::ToolWindowRegistry::instance();
    QStringList closed;
    int made = 0;
    for (const QString name : {"frmTestA", "frmTestB", "frmTestC"}) {
        // The factory runs later, when the loop variable is gone, so `name` is captured by copy.
        // The counter and the log are captured by reference to be read afterwards.
        reg.add(name, [&, name](QWidget* owner) {
            ++made;
            auto* w = new StubbornWindow;
            if (owner) w->setParent(owner, Qt::Window);
            w->setObjectName(name);
            w->log = &closed;
            return w;
        });
    }
    QWidget main;
    EXPECT_FALSE(reg.isOpen("frmTestA"));
    EXPECT_EQ(reg.ensure("frmNoSuchWindow", &main), nullptr);
    QWidget* a = reg.showModeless("frmTestA", &main);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->parentWidget(), &main);
    EXPECT_EQ(reg.showModeless("frmTestA", &main), a);  // no second copy
    a->hide();
    EXPECT_TRUE(reg.isOpen("frmTestA"));  // hidden still counts as open
    reg.showModeless("frmTestC", &main);
    // The cast holds because the factory registered under this name creates a StubbornWindow.
    auto* b = static_cast<StubbornWindow*>(reg.showModeless("frmTestB", &main));
    EXPECT_EQ(made, 3);

    b->busy = true;
    EXPECT_FALSE(reg.close("frmTestB"));
    EXPECT_TRUE(reg.isOpen("frmTestB"));
    b->busy = false;
    EXPECT_TRUE(reg.closeAll());
    // The windows were opened in the order A, C, B, so they close as B, C, A. Registration order
    // would have given C, B, A.
    EXPECT_EQ(closed, (QStringList{"frmTestB", "frmTestC", "frmTestA"}));
    EXPECT_FALSE(reg.isOpen("frmTestA"));
    EXPECT_TRUE(reg.openWindows().isEmpty());
}

TEST(ToolWindowRegistry, ModalShowReturnsWhenTheWindowCloses) {
    auto& reg = ui::ToolWindowRegistry::instance();
    reg.add("frmTestModal", [](QWidget*) { return new QWidget; });
    // showModal blocks until the window closes, so the check and the close are queued beforehand
    // and run from its event loop. Without the close, the test would hang here.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(reg.window("frmTestModal")->isVisible());
        reg.close("frmTestModal");
    });
    reg.showModal("frmTestModal");
    EXPECT_FALSE(reg.isOpen("frmTestModal"));
}

TEST(WindowPosition, SavedAndRestoredThroughTheSettingsStore) {
    QWidget w;
    w.move(40, 30);
    w.resize(320, 200);
    ui::SaveWindowPosition(&w, "Test_frmPos1");
    // The stored form is x, y, width and height joined by "~".
    EXPECT_EQ(settings::GetSetting("Test_frmPos1"), "40~30~320~200");
    QWidget other;
    EXPECT_TRUE(ui::RestoreWindowPosition(&other, "Test_frmPos1"));
    EXPECT_EQ(other.pos(), QPoint(40, 30));
    EXPECT_EQ(other.size(), QSize(320, 200));

    settings::SaveSetting("Test_frmPos2", "1~2~3");  // not four parts: the window stays
    QWidget third;
    third.move(5, 6);
    EXPECT_FALSE(ui::RestoreWindowPosition(&third, "Test_frmPos2"));
    EXPECT_EQ(third.pos(), QPoint(5, 6));
    // A key that was never stored also returns false, like a malformed value.
    EXPECT_FALSE(ui::RestoreWindowPosition(&third, "Test_Missing"));
}

}  // namespace

}  // namespace test_platform_ui
