// Pages through the download queue from a local HTTP server: 500 pages of 20 KB over 10
// socket slots, the scheduler stepped every millisecond. Reports pages/s and MB/s.
// A gzip page of about 20 MB inflated through an HTTP channel (fetch and unpack), and the
// unpacking alone; both report MB/s of inflated page.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/net/gZip.h"
#include "support/LocalHttpServer.h"
#include "web/DownloadQueue.h"
#include "web/JobSockets.h"
#include "web/cHttp.h"

namespace bench_download {

QCoreApplication& app() {
    // QCoreApplication keeps references to argc and argv, so they have to live as long as it does.
    // The static instance also means one application per process, shared by the benchmarks that
    // need an event loop.
    static int argc = 1;
    static char name[] = "bench_download";
    static char* argv[] = {name, nullptr};
    static QCoreApplication a(argc, argv);
    return a;
}

void BM_QueuedPages(benchmark::State& state) {
    app();
    // Keeps a proxy set in the environment from being picked up for pages meant for the local
    // server. It changes the whole process, not just this benchmark.
    qunsetenv("http_proxy");
    const int pages = 500;
    const QByteArray body(20 * 1024, 'x');
    int64_t fetched = 0;
    for (auto _ : state) {
        testing_support::LocalHttpServer server;
        // One canned answer for each link, queued before any request goes out.
        for (int i = 0; i < pages; ++i) server.enqueue(testing_support::ScriptedAnswer::Plain(body));
        const quint16 port = server.port();
        // Sends every host to the local server, so the bench.example links need no name lookup.
        // The former resolver is kept and put back after the queue is gone, since this one holds a
        // port that is valid only for this iteration's server.
        auto oldResolver = web::SetEndpointResolver([port](const QString&, const QString&, int32_t) {
            return web::Endpoint{QStringLiteral("127.0.0.1"), port};
        });
        web::QueueOptions o;
        o.OptSimulTask = 10;
        o.OptUseIeProxy = false;
        o.StepIntervalMs = 1;
        {
            // The inner block ends the queue's life before the resolver is restored and the server
            // closes.
            web::DownloadQueue q(o);
            std::vector<QString> links;
            for (int i = 0; i < pages; ++i) links.push_back(QStringLiteral("http://bench.example/%1").arg(i));
            q.CreateLinkJobs(links, true);
            int done = 0;
            QElapsedTimer step;
            step.start();
            QElapsedTimer limit;
            limit.start();
            // Ends when all pages are finished or after 120 seconds, so a stuck job can't hang the
            // run.
            while (done < pages && limit.elapsed() < 120000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                if (step.elapsed() >= o.StepIntervalMs) {
                    step.restart();
                    // The scheduler is stepped by hand, at most once per StepIntervalMs, while
                    // processEvents above moves the socket traffic between steps.
                    q.Timer1_Timer();
                    // Recounted from zero at every step, which works only while finished jobs stay
                    // in JobQueue.
                    done = 0;
                    for (const auto& job : q.JobQueue) done += job->Status() == web::kJobFinished;
                }
            }
            // After a timeout only the pages that did finish enter the rates.
            fetched += done;
        }
        web::SetEndpointResolver(std::move(oldResolver));
    }
    state.counters["pages/s"] = benchmark::Counter(double(fetched), benchmark::Counter::kIsRate);
    state.counters["MB/s"] =
        benchmark::Counter(double(fetched) * double(body.size()) / 1e6, benchmark::Counter::kIsRate);
}
// Wall time, because the work is mostly waiting on sockets and CPU time would inflate the rates.
// One iteration is already 500 pages, about 10.24 MB.
BENCHMARK(BM_QueuedPages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// A result page of about 20 MB: table rows of varied numbers and Chinese text.
const QByteArray& bigPage() {
    // Built once on first use and shared by both gzip benchmarks, so they inflate the same bytes.
    static const QByteArray page = [] {
        QByteArray p;
        const qsizetype size = 20 * 1024 * 1024;
        // The spare 256 bytes take the last row, which may run past the target size, without
        // another allocation.
        p.reserve(size + 256);
        uint32_t x = 12345;
        while (p.size() < size) {
            // Changing numbers keep the rows from being identical, which would compress far better
            // than a real table.
            x = x * 1103515245u + 12345u;
            p += "<tr><td class=\"tdfx font_red td8\">" + QByteArray::number(x % 3) + "</td><td>" +
                 QByteArray::number(x >> 8) + "</td><td>\xe8\x83\x9c\xe8\xb4\x9f\xe5\xbd\xa9</td></tr>\n";
        }
        // Cuts to exactly 20,971,520 bytes, possibly in the middle of a row or a character; only
        // the size matters here.
        p.truncate(size);
        return p;
    }();
    return page;
}

void BM_GzipChannelPage(benchmark::State& state) {
    app();
    const QByteArray packed = testing_support::gzipBytes(bigPage());
    int64_t inflated = 0;
    for (auto _ : state) {
        testing_support::LocalHttpServer server;
        server.enqueue(testing_support::ScriptedAnswer::Plain(
            packed, "Content-Type: text/html\r\nContent-Encoding: gzip\r\nConnection: close\r\n"));
        web::cHttp http;
        bool done = false;
        http.DataArrived = [&](int32_t kind, const QByteArray& body) {
            // The body arrives const while GzipDecompress replaces its argument with the inflated
            // page, so it works on a copy. The size added is therefore the inflated one.
            QByteArray page = body;
            if (kind != 0 && net::GzipDecompress(page)) inflated += page.size();
            done = true;
        };
        // An error must end the wait too, or the loop below would sit out its 60 seconds. It adds
        // nothing to the inflated total, so failures lower the MB/s.
        http.OnError = [&](int32_t, const QString&) { done = true; };
        http.Download(QStringLiteral("http://127.0.0.1:%1/zucai/9069/").arg(server.port()));
        testing_support::LocalHttpServer::waitFor([&] { return done; }, 60000);
    }
    state.counters["MB/s"] = benchmark::Counter(double(inflated) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GzipChannelPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_GzipDecompress(benchmark::State& state) {
    const QByteArray packed = testing_support::gzipBytes(bigPage());
    int64_t inflated = 0;
    for (auto _ : state) {
        // A fresh copy each time, since the call overwrites it; without it the second iteration
        // would be handed an already inflated page.
        QByteArray page = packed;
        if (net::GzipDecompress(page)) inflated += page.size();
        benchmark::DoNotOptimize(page.data());
    }
    state.counters["MB/s"] = benchmark::Counter(double(inflated) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GzipDecompress)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace bench_download
