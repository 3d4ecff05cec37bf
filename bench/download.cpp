// Pages through the download queue from a local HTTP server: 500 pages of 20 KB over 10
// socket slots, the scheduler stepped every millisecond. Reports pages/s and MB/s.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "support/LocalHttpServer.h"
#include "web/DownloadQueue.h"
#include "web/JobSockets.h"

namespace bench_download {

QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "bench_download";
    static char* argv[] = {name, nullptr};
    static QCoreApplication a(argc, argv);
    return a;
}

void BM_QueuedPages(benchmark::State& state) {
    app();
    qunsetenv("http_proxy");
    const int pages = 500;
    const QByteArray body(20 * 1024, 'x');
    int64_t fetched = 0;
    for (auto _ : state) {
        testing_support::LocalHttpServer server;
        for (int i = 0; i < pages; ++i) server.enqueue(testing_support::ScriptedAnswer::Plain(body));
        const quint16 port = server.port();
        auto oldResolver = web::SetEndpointResolver([port](const QString&, const QString&, int32_t) {
            return web::Endpoint{QStringLiteral("127.0.0.1"), port};
        });
        web::QueueOptions o;
        o.OptSimulTask = 10;
        o.OptUseIeProxy = false;
        o.StepIntervalMs = 1;
        {
            web::DownloadQueue q(o);
            std::vector<QString> links;
            for (int i = 0; i < pages; ++i) links.push_back(QStringLiteral("http://bench.example/%1").arg(i));
            q.CreateLinkJobs(links, true);
            int done = 0;
            QElapsedTimer step;
            step.start();
            QElapsedTimer limit;
            limit.start();
            while (done < pages && limit.elapsed() < 120000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                if (step.elapsed() >= o.StepIntervalMs) {
                    step.restart();
                    q.Timer1_Timer();
                    done = 0;
                    for (const auto& job : q.JobQueue) done += job->Status() == web::kJobFinished;
                }
            }
            fetched += done;
        }
        web::SetEndpointResolver(std::move(oldResolver));
    }
    state.counters["pages/s"] = benchmark::Counter(double(fetched), benchmark::Counter::kIsRate);
    state.counters["MB/s"] =
        benchmark::Counter(double(fetched) * double(body.size()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QueuedPages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace bench_download
