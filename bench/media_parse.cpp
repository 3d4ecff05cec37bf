// Media text parsing over 100,000-line media files: the line parser alone, the text
// recognition without a pretreatment script, and with one (lines in the program's own
// formats never reach it; forum lines go through it one by one).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "BenchData.h"
#include "formats/MediaLineParser.h"
#include "formats/MediaTextParser.h"
#include "platform/text/TextFile.h"
#include "script/Pretreatment.h"

using bench::compactItems;
using bench::dashItems;

namespace {

constexpr int kLines = 100000;

// A typical media file: the program's own tabbed lines, bare items, super-media lines,
// compact items, single bets and author=items lines.
QStringList typicalLines() {
    QStringList lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i) {
        const uint32_t s = static_cast<uint32_t>(i) * 2654435761u;
        switch (i % 6) {
            case 0:
                lines << QStringLiteral("体育时报\t作者%1\t").arg(i) + dashItems(s);
                break;
            case 1:
                lines << dashItems(s);
                break;
            case 2:
                lines << QStringLiteral("Y|作者%1|").arg(i) + compactItems(s) +
                             QStringLiteral("|4-9|5-10|保留");
                break;
            case 3:
                lines << compactItems(s);
                break;
            case 4:
                lines << QStringLiteral("31031031031031");
                break;
            default:
                lines << QStringLiteral("某报=") + dashItems(s).replace(u'-', u' ');
                break;
        }
    }
    return lines;
}

// Lines that only the pretreatment script reads.
QStringList forumLines(int n) {
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << QStringLiteral("作者:老王%1 推荐:").arg(i) +
                     dashItems(static_cast<uint32_t>(i)).replace(u'-', u'/');
    return lines;
}

void BM_LineParser_Typical(benchmark::State& st) {
    const QStringList lines = typicalLines();
    for (auto _ : st) {
        int64_t bets = 0;
        for (const QString& l : lines) bets += formats::ParseMediaTextLine(l).Amount();
        benchmark::DoNotOptimize(bets);
    }
    st.SetItemsProcessed(st.iterations() * lines.size());
}
BENCHMARK(BM_LineParser_Typical)->Unit(benchmark::kMillisecond);

void BM_LineParser_Unread(benchmark::State& st) {
    const QStringList lines = forumLines(kLines);
    for (auto _ : st) {
        int64_t bets = 0;
        for (const QString& l : lines) bets += formats::ParseMediaTextLine(l).Amount();
        benchmark::DoNotOptimize(bets);
    }
    st.SetItemsProcessed(st.iterations() * lines.size());
}
BENCHMARK(BM_LineParser_Unread)->Unit(benchmark::kMillisecond);

void BM_MediaText_NoScript(benchmark::State& st) {
    formats::SetMediaPretreatment(nullptr);
    QStringList lines = typicalLines();
    // every tenth line in a layout the line parser leaves: "#" items in a tab row, comments, words
    for (int i = 0; i < kLines; i += 10) {
        switch ((i / 10) % 3) {
            case 0:
                lines[i] = QStringLiteral("报\t人\t") + dashItems(i).replace(0, 1, u'#');
                break;
            case 1:
                lines[i] = dashItems(i) + QStringLiteral(" //体育时报\t某人");
                break;
            default:
                lines[i] = QStringLiteral("1 老王 ") + dashItems(i) + QStringLiteral(" 2 3");
                break;
        }
    }
    for (auto _ : st) {
        int64_t bets = 0;
        for (const QString& l : lines) bets += formats::ParseMediaText(l).Amount();
        benchmark::DoNotOptimize(bets);
    }
    st.SetItemsProcessed(st.iterations() * lines.size());
}
BENCHMARK(BM_MediaText_NoScript)->Unit(benchmark::kMillisecond);

std::shared_ptr<mediascript::Pretreatment> installScript(QTemporaryDir& dir) {
    QFile f(dir.path() + QStringLiteral("/QuarnelbyCenter.tms"));
    f.open(QIODevice::WriteOnly);
    f.write(text::toGbk(QStringLiteral(
        "Dim s, k\r\n"
        "s = Media.Source\r\n"
        "k = InStr(s, \"推荐:\")\r\n"
        "If Left(s, 3) = \"作者:\" And k > 0 Then\r\n"
        "    Init \"论坛推荐\", Trim(Mid(s, 4, k - 4)), Replace(Mid(s, k + 3), \"/\", \"-\")\r\n"
        "End If\r\n")));
    f.close();
    return mediascript::InitPretreatment(dir.path() + u'/', nullptr, nullptr);
}

// A typical file with a script present: only the lines the line parser leaves run it.
void BM_MediaText_ScriptTypical(benchmark::State& st) {
    QTemporaryDir dir;
    auto p = installScript(dir);
    if (!p) {
        st.SkipWithError("script did not load");
        return;
    }
    QStringList lines = typicalLines();
    const QStringList forum = forumLines(kLines / 10);
    for (int i = 0; i < kLines; i += 10) lines[i] = forum[i / 10];  // one line in ten needs the script
    for (auto _ : st) {
        int64_t bets = 0;
        for (const QString& l : lines) bets += formats::ParseMediaText(l).Amount();
        benchmark::DoNotOptimize(bets);
    }
    st.SetItemsProcessed(st.iterations() * lines.size());
    formats::SetMediaPretreatment(nullptr);
}
BENCHMARK(BM_MediaText_ScriptTypical)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every line through the script.
void BM_MediaText_ScriptEveryLine(benchmark::State& st) {
    QTemporaryDir dir;
    auto p = installScript(dir);
    if (!p) {
        st.SkipWithError("script did not load");
        return;
    }
    const QStringList lines = forumLines(kLines);
    int64_t read = 0;
    for (auto _ : st) {
        read = 0;
        for (const QString& l : lines) read += formats::ParseMediaText(l).Amount() > 0;
        benchmark::DoNotOptimize(read);
    }
    st.counters["recognised"] = static_cast<double>(read);
    st.SetItemsProcessed(st.iterations() * lines.size());
    formats::SetMediaPretreatment(nullptr);
}
BENCHMARK(BM_MediaText_ScriptEveryLine)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
