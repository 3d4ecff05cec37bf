// Typing into the condition panel: the key rules of each box hold for keys and for text
// committed by an input method; the single-bet box inserts its separators on key release.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>

#include "tools/mediafilter/FilterPanelWidget.h"

namespace test_filter_typing {

using namespace mediafilter;

namespace {

// Sends a press and a release for each character. The release matters because the single-bet box
// adds its separators there and not while the key goes down.
void typeKeys(QLineEdit* box, const QString& keys) {
    for (QChar c : keys) {
        // Qt numbers letter keys by their upper-case code. Other characters have no such key, so
        // they travel only in the event's text.
        const int key = c.unicode() < 128 ? c.toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(box, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(box, &release);
    }
}

// Committed text arrives without key events, so a rule applied only to key presses would not see
// it.
void commitText(QLineEdit* box, const QString& text) {
    QInputMethodEvent e(QString(), {});
    e.setCommitString(text);
    QCoreApplication::sendEvent(box, &e);
}

}  // namespace

// Keys are typed first and the committed text follows at the end of the box, so one expected
// string covers both routes.
TEST(MediaFilterPanelTyping, KeysAndInputMethodFollowEachBoxRules) {
    struct Case {
        const char* name;
        std::function<QLineEdit*(FilterPanelWidget&)> box;
        QString keys;
        QString committed;
        QString expected;
    };
    const QString chinese = QStringLiteral("中文");
    // Rejected characters are dropped one at a time and the rest is kept: 8中9 typed after 7 gives
    // 789. In the single-bet case the 2 is dropped, which leaves the fourteen characters that
    // bring the separators. The last case leaves only 310, so no dashes appear.
    const Case cases[] = {
        {"pick count", [](FilterPanelWidget& p) { return p.txt310[0]; }, QStringLiteral("1,2.a-"), chinese,
         QStringLiteral("1,2")},
        {"last choice", [](FilterPanelWidget& p) { return p.txt310[5]; }, QStringLiteral("7"),
         QStringLiteral("8中9"), QStringLiteral("789")},
        {"hits", [](FilterPanelWidget& p) { return p.txtHits; }, QStringLiteral("6-12"), chinese,
         QStringLiteral("612")},
        {"stakes take double-byte text", [](FilterPanelWidget& p) { return p.txtStakes; },
         QStringLiteral("12a,"), chinese, QStringLiteral("12,中文")},
        {"degree", [](FilterPanelWidget& p) { return p.txtDegree; }, QStringLiteral("9.5,x1"), chinese,
         QStringLiteral("9.5,1")},
        {"expect", [](FilterPanelWidget& p) { return p.txtExpect; }, QStringLiteral("8.2e"),
         QStringLiteral("，"), QStringLiteral("8.2")},
        {"single bet gets its separators", [](FilterPanelWidget& p) { return p.txtKai; },
         QStringLiteral("3102310310310*?"), QStringLiteral("３"),
         QStringLiteral("3-1-0-3-1-0-3-1-0-3-1-0-*-?")},
        {"single bet of three results", [](FilterPanelWidget& p) { return p.txtKai; },
         QStringLiteral("3x1 0"), QString(), QStringLiteral("310")},
    };
    for (const Case& c : cases) {
        // A new panel for each case keeps texts and cursor positions from carrying over.
        FilterPanelWidget panel;
        QLineEdit* box = c.box(panel);
        // The boxes start with default texts, which would otherwise stand in front of the typed
        // characters.
        box->clear();
        typeKeys(box, c.keys);
        if (!c.committed.isEmpty()) commitText(box, c.committed);
        EXPECT_EQ(box->text(), c.expected) << c.name;
    }
}

}  // namespace test_filter_typing
