// Fixed media screening: 10 files of 1,000 media each screened under 100 issues with three
// conditions (bet count, wins, name), results written per issue folder. Each file is read
// once per run. The issues have no files under the data root, so the screening's refresh of
// each issue finds nothing to read; conditions on odds or votes would have no data here.
#include "BenchIssue.h"
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <random>

#include "filter/FilterList.h"
#include "model/IssueTable.h"
#include "platform/text/TextFile.h"
#include "tools/batchfilter/ScreenEngine.h"

namespace {

constexpr int kFiles = 10;
constexpr int kMediaPerFile = 1000;
constexpr int kIssues = 100;

void setUpIssues() {
    const model::IssueRecord base = bench::SetUpBenchIssue();
    std::vector<int32_t> issues;
    for (int i = 0; i < kIssues; ++i) issues.push_back(2009001 + i);
    model::ResetIssueTable();
    model::SetIssueList(issues);
    for (int i = 0; i < kIssues; ++i) {
        model::IssueRecord& r = model::IssueTable()[size_t(i)];
        r = base;
        r.Issue = issues[size_t(i)];  // loaded: the run reads no issue files
    }
    model::setCurrentIssueIndex(0);
}

void BM_ScreenFixedMedia(benchmark::State& state) {
    setUpIssues();
    QTemporaryDir dir;
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> pick(0, 6);
    static const char* const masks[] = {"3", "1", "0", "31", "30", "10", "310"};
    QStringList files;
    for (int f = 0; f < kFiles; ++f) {
        QByteArray text;
        for (int m = 0; m < kMediaPerFile; ++m) {
            text += "m" + QByteArray::number(m) + "\ta\t";
            for (int k = 0; k < 14; ++k) text += QByteArray(k ? "-" : "") + masks[pick(gen)];
            text += "\r\n";
        }
        const QString path = dir.path() + QStringLiteral("/in%1.txt").arg(f);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(text);
        files << path;
    }
    text::writeTextAtomic(dir.path() + "/list.txt",
                          QStringLiteral("[注数]=1,2000\r\n[胜][1-9]=0,14\r\n[名称]=m\r\n"));
    batchfilter::ScreenJob job;
    job.files = files;
    job.list = filter::LoadFilterList(dir.path() + "/list.txt");
    job.outFolder = dir.path() + "/out/";
    job.format = *wssave::OutputFormatOf(QStringLiteral("frmSelectFix"), 0);
    std::vector<int32_t> issues(model::IssueList().begin(), model::IssueList().end());
    for (auto _ : state) {
        const batchfilter::ScreenSummary s = batchfilter::ScreenFixedMedia(job, issues, {});
        benchmark::DoNotOptimize(s.written);
    }
    state.SetItemsProcessed(state.iterations() * kFiles * kMediaPerFile * kIssues);
    state.SetLabel("10 files x 1,000 media x 100 issues, 3 conditions");
}
BENCHMARK(BM_ScreenFixedMedia)->Unit(benchmark::kMillisecond);

}  // namespace
