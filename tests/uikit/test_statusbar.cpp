// Status bar panels: lookup, layout (spring, fit to contents, overflow) and its errors;
// progress bar geometry; the status and progress services of the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLocale>
#include <QPainter>
#include <QToolTip>
#include <QWidget>
#include <functional>

#include "platform/vb/VbError.h"
#include "support/RecordingMainServices.h"
#include "uikit/StatusServices.h"
#include "uikit/VbColor.h"
#include "uikit/cNoStatusBar.h"
#include "uikit/cProgressBar.h"
#include "uikit/cStatusHost.h"

namespace test_statusbar {

namespace {

using R = cNoStatusBar::Rect;

long errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const vb::Error& e) {
        return e.number;
    }
    return 0;
}

struct BarFixture : ::testing::Test {
    QWidget host;
    cNoStatusBar bar;
    void SetUp() override {
        host.resize(400, 20);
        bar.Create(&host);
    }
    void threePanels() {
        bar.AddPanel(0, "a", -1, 100, false, false, 0, "A");
        bar.AddPanel(0, "b", -1, 80, false, false, 0, "B");
        bar.AddPanel(0, "c", -1, 60, false, false, 0, "C");
    }
};

TEST_F(BarFixture, LayoutTable) {
    struct Case {
        const char* name;
        int width;
        int spring;  // 1-based, 0 none
        int leftOffset;
        R r1, r2, r3;
    };
    // Rule widths 100, 80, 60 (+ half the height, 10, for the last panel) = 250.
    const Case cases[] = {
        {"no spring: last takes the rest", 400, 0, 0, {0, 0, 99, 20}, {100, 0, 179, 20}, {180, 0, 400, 20}},
        {"first panel springs", 400, 1, 0, {0, 0, 249, 20}, {250, 0, 329, 20}, {330, 0, 400, 20}},
        {"middle panel springs", 400, 2, 0, {0, 0, 99, 20}, {100, 0, 329, 20}, {330, 0, 400, 20}},
        {"exact fit", 250, 0, 0, {0, 0, 99, 20}, {100, 0, 179, 20}, {180, 0, 250, 20}},
        {"overflow: nothing stretches", 200, 1, 0, {0, 0, 99, 20}, {100, 0, 179, 20}, {180, 0, 250, 20}},
        {"left offset moves only the first left edge",
         400,
         0,
         5,
         {5, 0, 99, 20},
         {100, 0, 179, 20},
         {180, 0, 400, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cNoStatusBar b;
        host.resize(c.width, 20);
        b.Create(&host);
        b.AddPanel(0, "a", -1, 100, c.spring == 1, false, 0, "A");
        b.AddPanel(0, "b", -1, 80, c.spring == 2, false, 0, "B");
        b.AddPanel(0, "c", -1, 60, c.spring == 3, false, 0, "C");
        b.SetLeftTopOffsets(c.leftOffset, 0);
        b.Draw();
        EXPECT_EQ(b.PanelRect("A"), c.r1);
        EXPECT_EQ(b.PanelRect("B"), c.r2);
        EXPECT_EQ(b.PanelRect("C"), c.r3);
    }
}

TEST_F(BarFixture, FitToContentsUsesMeasuredTextAndKeepsItUntilMeasuredAgain) {
    const QString text = QStringLiteral("媒体：12条，3456注");
    const int measured = QFontMetrics(host.font()).boundingRect(QRect(), Qt::AlignLeft, text).width() + 12;
    bar.AddPanel(0, "Quarnelby。", -1, 50, true, false, 0, "Main");
    bar.AddPanel(0, text, -1, 10, false, true, 0, "Media");
    bar.Draw();
    EXPECT_EQ(bar.PanelIdealWidth("Media"), std::max(measured, 10));
    const int last = bar.PanelIdealWidth("Media") + 10;  // the last panel gets half the height more
    EXPECT_EQ(bar.PanelRect("Media").left, 400 - last);

    bar.setPanelText("Media", text + text);  // no new measurement
    EXPECT_EQ(bar.PanelIdealWidth("Media"), std::max(measured, 10));
    bar.Draw();
    EXPECT_EQ(bar.PanelRect("Media").left, 400 - last);

    // A minimum wider than the text wins.
    bar.AddPanel(0, "x", -1, 300, false, true, 0, "Wide");
    EXPECT_EQ(bar.PanelIdealWidth("Wide"), 300);
}

TEST_F(BarFixture, SpringIsExclusiveAndSettersWaitForDraw) {
    threePanels();
    bar.setPanelSpring("A", true);
    bar.AddPanel(0, "d", -1, 10, true, false, 0, "D");
    EXPECT_FALSE(bar.PanelSpring("A"));
    EXPECT_TRUE(bar.PanelSpring("D"));
    bar.setPanelSpring("D", false);
    for (int i = 1; i <= bar.PanelCount(); ++i) EXPECT_FALSE(bar.PanelSpring(i));

    const int draws = bar.DrawCount();
    bar.setPanelSpring("B", true);
    bar.setPanelFitToContents("C", true);
    bar.setPanelIdealWidth("C", 70);
    EXPECT_EQ(bar.DrawCount(), draws);  // laid out, not repainted
    bar.setPanelText("A", "new");
    EXPECT_EQ(bar.DrawCount(), draws + 1);
}

TEST_F(BarFixture, LookupByKeyAndIndex) {
    threePanels();
    bar.setPanelKey(2, "2x");
    EXPECT_EQ(bar.PanelIndex("C"), 3);
    EXPECT_EQ(bar.PanelIndex("2"), 2);  // numeric text is an index, never a key
    EXPECT_EQ(bar.PanelIndex(3), 3);
    EXPECT_EQ(bar.PanelIndex("2x"), 2);
    EXPECT_EQ(bar.PanelKey(2), "2x");
    EXPECT_FALSE(bar.PanelExists("a"));  // keys are case-sensitive
    EXPECT_FALSE(bar.PanelExists(0));
    EXPECT_FALSE(bar.PanelExists(4));
    EXPECT_TRUE(bar.PanelExists("3"));

    try {
        bar.PanelText("Nope");
        FAIL();
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number, -2147220454L);
        EXPECT_EQ(e.source, "QuarnelbyCenter.vbalStatusBar");
        EXPECT_EQ(e.description, "Invalid Panel Index: Nope");
    }
    EXPECT_EQ(errorOf([&] { bar.PanelIndex(0); }), -2147220454L);
    EXPECT_EQ(errorOf([&] { bar.PanelKey(4); }), -2147220454L);
    EXPECT_EQ(errorOf([&] { bar.setPanelText(4, "x"); }), -2147220454L);
}

// A number names a panel when it lies above 0 and at most the count; it is then rounded as a
// Long is (halves to even). True is -1, no index.
TEST_F(BarFixture, NumericIndexesMustLieInsideTheCountBeforeRounding) {
    threePanels();
    struct Case {
        QVariant key;
        int index;  // 0: the index error
    } cases[] = {{2.5, 2},
                 {0.6, 1},
                 {QStringLiteral("2.5"), 2},
                 {3.0, 3},
                 {3.4, 0},
                 {3.5, 0},
                 {QStringLiteral("3.4"), 0},
                 {0.4, 0},
                 {-0.5, 0},
                 {true, 0},
                 {false, 0}};
    for (const Case& c : cases) {
        const QString what = c.key.toString();
        if (c.index) {
            EXPECT_EQ(bar.PanelIndex(c.key), c.index) << what.toStdString();
            EXPECT_TRUE(bar.PanelExists(c.key)) << what.toStdString();
        } else {
            EXPECT_EQ(errorOf([&] { bar.PanelIndex(c.key); }), -2147220454L) << what.toStdString();
            EXPECT_FALSE(bar.PanelExists(c.key)) << what.toStdString();
        }
    }
}

TEST_F(BarFixture, InsertBeforeAndRemove) {
    threePanels();
    QIcon icon(QPixmap(16, 16));
    bar.setPanelhIcon("C", icon);
    bar.AddPanel(0, "new", -1, 10, false, false, 0, "N", "C");
    ASSERT_EQ(bar.PanelCount(), 4);
    EXPECT_EQ(bar.PanelKey(3), "N");
    EXPECT_EQ(bar.PanelKey(4), "C");
    EXPECT_EQ(bar.PanelText(4), "c");
    EXPECT_FALSE(bar.PanelhIcon(4).isNull());  // the moved panel keeps its icon
    EXPECT_TRUE(bar.PanelhIcon(3).isNull());
    EXPECT_EQ(errorOf([&] { bar.AddPanel(0, "x", -1, 10, false, false, 0, "X", "Missing"); }), -2147220454L);
    EXPECT_EQ(bar.PanelCount(), 4);

    bar.RemovePanel("A");
    EXPECT_EQ(bar.PanelKey(1), "B");
    bar.RemovePanel(1);
    bar.RemovePanel(1);
    bar.RemovePanel(1);
    EXPECT_EQ(bar.PanelCount(), 0);
    EXPECT_NO_THROW(bar.Draw());
}

// A panel too narrow for its text gives the whole text as its tooltip; one that shows its
// text whole, a point outside the panels and simple mode give none.
TEST_F(BarFixture, ACutPanelTextIsShownWholeAsItsTooltip) {
    threePanels();  // A 0..99, B 100..179, C 180..400
    const QString summary =
        QStringLiteral("下载任务已结束：完成0个，失败4个。首个失败：指定链接中的媒体：连接被拒绝");
    bar.setPanelText("A", summary);
    bar.setPanelText("B", QStringLiteral("b\tc"));
    bar.Draw();
    EXPECT_EQ(bar.CutTextAt({50, 10}), summary);
    EXPECT_EQ(bar.CutTextAt({0, 0}), summary);
    EXPECT_EQ(bar.CutTextAt({120, 10}), QString());
    EXPECT_EQ(bar.CutTextAt({50, 25}), QString());
    // The same asked by key.
    EXPECT_EQ(bar.CutPanelText("A"), summary);
    EXPECT_EQ(bar.CutPanelText("B"), QString());
    EXPECT_EQ(bar.CutPanelText("nope"), QString());
    // The last panel runs to the host's edge: what fits there is not cut.
    bar.setPanelText("C", QStringLiteral("任务：4个"));
    bar.Draw();
    EXPECT_EQ(bar.CutTextAt({300, 10}), QString());
    bar.setSimpleMode(true);
    EXPECT_EQ(bar.CutTextAt({50, 10}), QString());
    EXPECT_EQ(bar.CutPanelText("A"), QString());

    // On the status line of the main window the tooltip event shows it.
    cStatusHost line;
    line.resize(300, 22);
    line.StatusBar().AddPanel(0, summary, -1, 120, false, false, 0, "Main");
    line.StatusBar().AddPanel(0, QStringLiteral("媒体：0条"), -1, 100, false, false, 0, "Media");
    line.StatusBar().Draw();
    line.show();
    QHelpEvent help(QEvent::ToolTip, QPoint(40, 10), line.mapToGlobal(QPoint(40, 10)));
    EXPECT_TRUE(QApplication::sendEvent(&line, &help));
    EXPECT_EQ(QToolTip::text(), summary);
    QToolTip::hideText();
}

TEST_F(BarFixture, AtMost255Panels) {
    for (int i = 0; i < 255; ++i) bar.AddPanel(0, QString(), -1, 1, false, false, 0, QString::number(i));
    try {
        bar.AddPanel(0, "x", -1, 1, false, false, 0, "x");
        FAIL();
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number, -2147220453L);
        EXPECT_EQ(e.description, "Too many panels.");
    }
    EXPECT_EQ(bar.PanelCount(), 255);
}

TEST(StatusBar, HostRules) {
    cNoStatusBar bar;
    EXPECT_EQ(errorOf([&] { bar.AddPanel(); }), 91);
    try {
        bar.Create(nullptr);
        FAIL();
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number, 9);
        EXPECT_EQ(e.source, "QuarnelbyCenter.cNoStatusBar");
        EXPECT_EQ(e.description, "Invalid object passed to Create.");
    }
    QWidget host;
    bar.Create(&host);
    EXPECT_EQ(bar.Height(), bar.HeightPixels() * 15);
    EXPECT_GT(bar.HeightPixels(), 10);
}

TEST_F(BarFixture, SimpleTextRepaintsOnlyInSimpleMode) {
    const int d = bar.DrawCount();
    bar.setSimpleText("x");
    EXPECT_EQ(bar.DrawCount(), d);
    bar.setSimpleMode(true);
    bar.setSimpleText("y");
    EXPECT_EQ(bar.DrawCount(), d + 2);
}

TEST_F(BarFixture, OwnerDrawRaisedForOwnerDrawPanelsOnly) {
    threePanels();
    bar.setPanelStyle("B", cNoStatusBar::kOwnerDraw);
    int calls = 0;
    int seenLeft = -1;
    bar.OwnerDraw = [&](QPainter&, int& l, int&, int&, int&, bool& doDefault) {
        ++calls;
        seenLeft = l;
        doDefault = true;
    };
    QImage img(400, 20, QImage::Format_ARGB32);
    QPainter p(&img);
    bar.Paint(p);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenLeft, 100);
}

// ---- progress bar ----------------------------------------------------------------------

TEST(ProgressBar, PercentAndFraction) {
    struct Case {
        int min, max, value;
        double percent, fraction;
    };
    const Case cases[] = {
        {0, 200, 50, 25.0, 0.25}, {0, 200, 300, 100.0, 1.0},
        {0, 200, -5, 0.0, 0.0},   {10, 10, 10, 0.0, 1.0},  // Max = Min: 0 percent, a full bar
        {10, 5, 7, 60.0, 1.0},  // Max below Min: a full bar, the percentage by the formula
    };
    for (const auto& c : cases) {
        cProgressBar b;
        b.setMin(c.min);
        b.setMax(c.max);
        b.setValue(c.value);
        EXPECT_DOUBLE_EQ(b.Percent(), c.percent) << c.min << " " << c.max << " " << c.value;
        EXPECT_DOUBLE_EQ(b.Fraction(), c.fraction) << c.min << " " << c.max << " " << c.value;
    }
    cProgressBar big;
    big.setMin(-2000000000);
    big.setMax(2000000000);
    EXPECT_EQ(errorOf([&] { big.Percent(); }), 6);
    big.setValue(0);
    EXPECT_DOUBLE_EQ(big.Fraction(), 0.5);  // painting goes on
}

TEST(ProgressBar, BarGeometry) {
    cProgressBar b;
    b.setMax(100);
    b.setValue(37);
    EXPECT_EQ(b.BarRect(QRect(10, 0, 100, 20)), QRect(10, 0, 37, 20));
    b.setSegments(true);  // whole 10-pixel units from the left edge
    EXPECT_EQ(b.BarRect(QRect(10, 0, 100, 20)), QRect(10, 0, 30, 20));
    b.setValue(5);
    EXPECT_EQ(b.BarRect(QRect(10, 0, 100, 20)).width(), 0);
    b.setSegments(false);
    b.setValue(25);  // higher than wide: grows upwards from the bottom
    EXPECT_EQ(b.BarRect(QRect(0, 0, 10, 100)), QRect(0, 75, 10, 25));
    b.setValue(125);
    EXPECT_EQ(b.BarRect(QRect(0, 0, 100, 20)), QRect(0, 0, 100, 20));
}

TEST(ProgressBar, PaintsOverItsPanelAndEndsRepaintTheBar) {
    QWidget host;
    host.resize(400, 20);
    cNoStatusBar bar;
    bar.Create(&host);
    bar.AddPanel(0, "Quarnelby。", -1, 100, true, false, 0, "Main");
    bar.AddPanel(0, "媒体：0条，0注", -1, 100, false, false, 0, "Media");
    bar.Draw();
    cProgressBar pb;
    pb.setDrawObject(&host);
    EXPECT_EQ(pb.TargetRect(), host.rect());
    pb.StatusPanel(&bar, "Main");
    EXPECT_EQ(pb.TargetRect(), QRect(0, 0, 289, 20));  // the spring panel: 0 to 289
    pb.setMax(200);
    const int d = bar.DrawCount();
    pb.setValue(100);
    EXPECT_EQ(bar.DrawCount(), d);
    pb.setValue(200);
    EXPECT_EQ(bar.DrawCount(), d + 1);
    pb.setValue(0);
    EXPECT_EQ(bar.DrawCount(), d + 2);
    pb.StatusPanel(&bar, "NoSuchPanel");
    EXPECT_EQ(pb.TargetRect(), host.rect());
}

// ---- services --------------------------------------------------------------------------

struct ServicesFixture : ::testing::Test {
    cStatusHost host;
    std::unique_ptr<StatusServices> s;
    QList<bool> timer;
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        host.resize(500, 22);
        auto& bar = host.StatusBar();
        bar.AddPanel(0, "Quarnelby。", -1, 64, true, false, 0, "Main");
        bar.AddPanel(0, "媒体：0条，0注", -1, 64, false, true, 0, "Media");
        auto& pb = host.ProgressBar();
        pb.StatusPanel(&bar, "Main");
        pb.setMin(0);
        pb.setMax(200);
        pb.setShowText(true);
        s = std::make_unique<StatusServices>(bar, pb);
        s->setHotkeyTimer = [this](bool on) { timer << on; };
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(ServicesFixture, StepIsAHundredthOfTheRun) {
    const std::pair<int, int> cases[] = {{99, 1},      {100, 1}, {199, 1}, {200, 2},  {250, 2},
                                         {12345, 123}, {0, 1},   {-50, 1}, {5000, 50}};
    for (auto [len, step] : cases) EXPECT_EQ(StatusServices::stepFor(len), step) << len;
}

TEST_F(ServicesFixture, ProgressMovesOnlyAtSteps) {
    auto& pb = host.ProgressBar();
    s->setStopRequested(true);
    s->StartProgress(5000, true, "扫描数据");
    EXPECT_FALSE(s->StopRequested());
    EXPECT_EQ(timer, QList<bool>{false});
    EXPECT_EQ(pb.Max(), 5000);
    EXPECT_EQ(pb.Value(), 0);
    EXPECT_FALSE(host.ProgressVisible());

    s->SetProgress(1250);
    EXPECT_EQ(pb.Value(), 1250);
    EXPECT_EQ(pb.Text(), "扫描数据：25.0%");
    EXPECT_TRUE(host.ProgressVisible());
    const int draws = pb.DrawCount();
    s->SetProgress(1251);  // not a multiple of 50
    EXPECT_EQ(pb.Value(), 1250);
    EXPECT_EQ(pb.DrawCount(), draws);

    int moves = 0;
    int last = pb.DrawCount();
    for (int i = 0; i < 5000; ++i) {
        s->SetProgress(i);
        if (pb.DrawCount() != last) ++moves, last = pb.DrawCount();
    }
    EXPECT_EQ(moves, 100);

    s->SetProgress(6000);  // beyond Max
    EXPECT_EQ(pb.Text(), "扫描数据：100.0%");
    s->SetProgress(-50);
    EXPECT_EQ(pb.Text(), "扫描数据：0.0%");

    s->StopProgress();
    EXPECT_EQ(pb.Value(), 5000);
    EXPECT_FALSE(host.ProgressVisible());
    EXPECT_EQ(timer, (QList<bool>{false, true}));
}

// The recording stand-in of the tests moves its bar by the same rule as the real services.
TEST_F(ServicesFixture, TheTestsRecordingServicesMoveLikeTheRealOnes) {
    auto& pb = host.ProgressBar();
    for (int len : {50, 250, 5000, 12345}) {
        RecordingMainServices rec;
        s->StartProgress(len, true, "x");
        rec.StartProgress(len, true, "x");
        int moves = 0, last = pb.DrawCount();
        for (int i = 1; i <= len; ++i) {
            s->SetProgress(i);
            rec.SetProgress(i);
            if (pb.DrawCount() != last) ++moves, last = pb.DrawCount();
            if (i % 97 == 0) EXPECT_EQ(rec.progressValue, pb.Value()) << len << " " << i;
        }
        EXPECT_EQ(rec.progressMoves, moves) << len;
        s->StopProgress();
    }
}

TEST_F(ServicesFixture, ShortRunMovesEveryValueAndTextCanBeOff) {
    auto& pb = host.ProgressBar();
    s->StartProgress(199, false, "x");
    pb.setText("");
    s->SetProgress(7);
    EXPECT_EQ(pb.Value(), 7);
    EXPECT_EQ(pb.Text(), "");
    s->StartProgress(200, true, "多期生成");
    s->SetProgress(7);
    EXPECT_EQ(pb.Value(), 0);
    s->SetProgress(8);
    EXPECT_EQ(pb.Text(), "多期生成：4.0%");
}

TEST_F(ServicesFixture, PanelTexts) {
    s->SetPanelText("导入完毕。");
    EXPECT_EQ(s->GetPanelText(), "导入完毕。");
    s->SetMediaText("媒体：3条，12注");
    EXPECT_EQ(host.StatusBar().PanelText("Media"), "媒体：3条，12注");
}

}  // namespace

namespace {

// The bounding box of the pixels where two pictures differ (null when they are the same).
QRect changedArea(const QImage& a, const QImage& b) {
    QRect r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) r |= QRect(x, y, 1, 1);
    return r;
}

QRect asQRect(const cNoStatusBar::Rect& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// Every painting path (classic and themed bars, icons, owner-drawn, simple mode, size grip,
// overflow, the progress bar's kinds over its panel) shows what it should where it should:
// the bar fills its fraction of the Main panel, the progress text lies in that panel, a
// panel's text in its own panel, and simple mode shows its one text and no panel texts.
TEST(StatusPainting, AllPathsPaint) {
    cStatusHost host;
    host.resize(300, 24);
    auto& bar = host.StatusBar();
    QPixmap pm(16, 16);
    pm.fill(Qt::blue);
    bar.setImageList({QIcon(pm)}, 16);
    bar.AddPanel(0, "Quarnelby。", 0, 64, true, false, 0, "Main");
    bar.AddPanel(cNoStatusBar::kPopOut, "左\t中\t右", -1, 64, false, true, 0, "Media");
    bar.AddPanel(cNoStatusBar::kOwnerDraw | cNoStatusBar::kNoBorders, "x", -1, 400, false, false, 0, "Wide");
    bar.OwnerDraw = [](QPainter&, int&, int&, int&, int&, bool& d) { d = false; };
    auto& pb = host.ProgressBar();
    pb.StatusPanel(&bar, "Main");
    pb.setMax(200);
    pb.setShowText(true);
    pb.setBackColor(uikit::kSysButtonFace);
    pb.setBarColor(uikit::kSysHighlight);
    const auto render = [&] {
        QImage img(300, 24, QImage::Format_ARGB32);
        img.fill(Qt::magenta);
        host.render(&img);
        return img;
    };
    // The picture with one setting changed, against the picture without it.
    const auto changedBy = [&](const std::function<void(bool on)>& set) {
        set(false);
        const QImage off = render();
        set(true);
        return changedArea(render(), off);
    };
    const auto value = [&](bool on) { pb.setValue(on ? 70 : 140); };
    const auto progressText = [&](bool on) { pb.setText(on ? "扫描数据：35.0%" : ""); };
    const auto mediaText = [&](bool on) { bar.setPanelText("Media", on ? "左\t中\t右" : ""); };
    const auto simpleText = [&](bool on) { bar.setSimpleText(on ? "简单" : ""); };
    int cases = 0;
    for (bool themes : {true, false})
        for (bool grip : {false, true})
            for (bool simple : {false, true})
                for (bool segments : {false, true})
                    for (int appearance : {0, 1, 2}) {
                        SCOPED_TRACE(testing::Message()
                                     << "themes " << themes << " grip " << grip << " simple " << simple
                                     << " segments " << segments << " appearance " << appearance);
                        bar.setAllowXPStyles(themes);
                        bar.setSizeGrip(grip);
                        bar.setSimpleMode(simple);
                        bar.setSimpleText("简单");
                        pb.setSegments(segments);
                        pb.setAppearance(appearance);
                        pb.setXpStyle(themes && appearance == 0);
                        pb.setText("");
                        render();  // lays the panels out
                        const QRect main = asQRect(bar.PanelRect("Main"));
                        const QRect media = asQRect(bar.PanelRect("Media"));
                        ++cases;
                        if (simple) {
                            pb.setValue(0);
                            const QRect s = changedBy(simpleText);
                            EXPECT_FALSE(s.isNull());
                            EXPECT_TRUE(changedBy(mediaText).isNull());
                            continue;
                        }
                        const QRect filled = changedBy(value);
                        ASSERT_FALSE(filled.isNull());
                        EXPECT_TRUE(main.contains(filled));
                        // 70 and 140 of 200 end the bar at 35% and 70% of the panel.
                        // (segments end on a whole block, so up to one block short).
                        const int w = main.width();
                        EXPECT_GE(filled.left(), main.left() + w * 35 / 100 - 8);
                        EXPECT_LE(filled.left(), main.left() + w * 35 / 100 + 2);
                        EXPECT_GE(filled.right(), main.left() + w * 70 / 100 - 8);
                        EXPECT_LE(filled.right(), main.left() + w * 70 / 100 + 2);
                        const QRect t = changedBy(progressText);
                        ASSERT_FALSE(t.isNull());
                        EXPECT_TRUE(main.contains(t));
                        const QRect m = changedBy(mediaText);
                        ASSERT_FALSE(m.isNull());
                        EXPECT_TRUE(media.contains(m));
                    }
    EXPECT_EQ(cases, 48);

    // A vertical bar fills its fraction of the height.
    QWidget tall;
    tall.resize(20, 100);
    cProgressBar vertical;
    vertical.setDrawObject(&tall);
    vertical.setSegments(true);
    vertical.setBackColor(0x0000FF);
    vertical.setBarColor(0xFF0000);
    const auto paintVertical = [&](int v) {
        vertical.setValue(v);
        QImage img(20, 100, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        vertical.Paint(p);
        return img;
    };
    const QRect v = changedArea(paintVertical(55), paintVertical(0));
    ASSERT_FALSE(v.isNull());
    // From the bottom up, 55% of the height less at most one block.
    EXPECT_GE(v.bottom(), 96);
    EXPECT_GE(v.height(), 55 - 8);
    EXPECT_LE(v.height(), 55 + 2);
}

}  // namespace

namespace {

TEST(StatusPainting, ProgressBarCoversItsFraction) {
    QWidget host;
    host.resize(100, 20);
    cProgressBar pb;
    pb.setDrawObject(&host);
    pb.setBorderStyle(0);
    pb.setBackColor(0x0000FF);  // red (&HBBGGRR)
    pb.setBarColor(0xFF0000);   // blue
    pb.setValue(50);
    QImage img(100, 20, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        pb.Paint(p);
    }
    EXPECT_EQ(QColor(img.pixel(10, 10)), QColor(Qt::blue));
    EXPECT_EQ(QColor(img.pixel(49, 10)), QColor(Qt::blue));
    EXPECT_EQ(QColor(img.pixel(50, 10)), QColor(Qt::red));
    // Colours left at -1 paint nothing.
    cProgressBar bare;
    bare.setDrawObject(&host);
    bare.setBorderStyle(0);
    bare.setValue(50);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        bare.Paint(p);
    }
    EXPECT_EQ(QColor(img.pixel(10, 10)), QColor(Qt::white));
}

}  // namespace

namespace {

// The background and bar pictures: tiled from the top-left corner or stretched over the whole
// rectangle, the bar picture kept to the bar in a classic pass, a background picture making
// the pass classic even with themes asked for; and a themed bar in a rectangle higher than
// wide grows upwards.
TEST(StatusPainting, PicturesTileOrStretchAndThemedBarsFollowTheRectangle) {
    QWidget host;
    host.resize(100, 20);
    const auto paint = [&host](cProgressBar& pb) {
        QImage img(host.size(), QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        pb.setDrawObject(&host);
        pb.Paint(p);
        return img;
    };
    QPixmap halves(2, 1);  // left pixel red, right pixel green
    {
        halves.fill(Qt::red);
        QPainter p(&halves);
        p.fillRect(1, 0, 1, 1, Qt::green);
    }
    const QColor red(Qt::red), green(Qt::green), blue(Qt::blue);
    struct Case {
        const char* name;
        bool barPicture;  // the picture as bar picture (else as background)
        int mode;
        bool xp;
        int x;
        QColor expected;
    } cases[] = {
        // Tiled background: the two colours alternate pixel by pixel from the left edge.
        {"tiled back, 0", false, 1, false, 0, red},
        {"tiled back, 1", false, 1, false, 1, green},
        {"tiled back, 76", false, 1, false, 76, red},
        {"tiled back, 77", false, 1, false, 77, green},
        // Stretched background: the left half red, the right half green.
        {"stretched back, 20", false, 0, false, 20, red},
        {"stretched back, 80", false, 0, false, 80, green},
        // A background picture wins over themes: the pass is classic and shows it.
        {"themed back, 80", false, 0, true, 80, green},
        // The bar picture stretched over the whole rectangle, clipped to the bar (half way):
        // its left half shows, the right half keeps the background colour.
        {"stretched bar, 20", true, 2, false, 20, red},
        {"stretched bar, 80", true, 2, false, 80, blue},
        {"tiled bar, 21", true, 1, false, 21, green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cProgressBar pb;
        pb.setBorderStyle(0);
        pb.setBackColor(0xFF0000);  // blue (&HBBGGRR)
        pb.setValue(50);
        pb.setXpStyle(c.xp);
        if (c.barPicture) {
            pb.setBarPicture(halves);
            pb.setBarPictureMode(c.mode);
        } else {
            pb.setPicture(halves);
            pb.setBackPictureMode(c.mode);
        }
        EXPECT_EQ(QColor(paint(pb).pixel(c.x, 10)), c.expected);
    }
    // An emptied slot paints the colour again.
    cProgressBar pb;
    pb.setBorderStyle(0);
    pb.setBackColor(0xFF0000);
    pb.setPicture(halves);
    pb.setPicture(QPixmap());
    EXPECT_EQ(QColor(paint(pb).pixel(80, 10)), blue);

    // A themed bar higher than wide fills from the bottom up over the whole width.
    QWidget tall;
    tall.resize(20, 100);
    cProgressBar themed;
    themed.setDrawObject(&tall);
    themed.setXpStyle(true);
    const auto paintTall = [&](int v) {
        themed.setValue(v);
        QImage img(20, 100, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        themed.Paint(p);
        return img;
    };
    const QRect grown = changedArea(paintTall(50), paintTall(0));
    ASSERT_FALSE(grown.isNull());
    EXPECT_GE(grown.top(), 40) << grown.top();
    EXPECT_GE(grown.bottom(), 90);
}

}  // namespace

}  // namespace test_statusbar
