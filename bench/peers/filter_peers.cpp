// The project's side of scripts/bench-peers.sh: the whole-space filter and the file filter on
// the runner's fixed conditions, each timed once (wall clock, the operation alone).
//
//   bench_filter_peers all-bets FILE        writes every 3^14 bet, one 14-result line each
//   bench_filter_peers space OUTFILE        whole space: "3" in 3..7 matches, "0" in 2..6,
//                                           8..11 hits against kPattern
//   bench_filter_peers file INFILE OUTDIR   file filter: 8..11 hits against kPattern
//
// Prints "<milliseconds> <bets kept> <output file>".
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <chrono>
#include <cstdio>

#include "../BenchSingleBets.h"
#include "filter/SingleBetKernel.h"
#include "filter/cFilter.h"
#include "model/BetCodes.h"
#include "platform/vb/VbError.h"
#include "tools/select/CorvelFilterEngine.h"

namespace {

// The multiple of both runs: matches 1-2 any result, match 3 "3" or "1", the rest "3".
const char* const kPattern = "310-310-31-3-3-3-3-3-3-3-3-3-3-3";

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

int usage() {
    std::fprintf(stderr, "usage: bench_filter_peers all-bets FILE | space OUTFILE | file INFILE OUTDIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) return usage();
    const QString cmd = args[1];
    try {
        if (cmd == QLatin1String("all-bets")) {
            const QByteArray bytes = bench::AllBetLines();
            QFile f(args[2]);
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return 1;
            return 0;
        }
        if (cmd == QLatin1String("space")) {
            const filter::cFilter f = bench::SpaceCondition();
            const auto t0 = std::chrono::steady_clock::now();
            const filter::AllStakesResult r =
                filter::FilterAllStakes(f, filter::SingleBetKernel::Basis::Caller, args[2]);
            const double ms = msSince(t0);
            std::printf("%.2f %d %s\n", ms, r.kept, qPrintable(args[2]));
            return 0;
        }
        if (cmd == QLatin1String("file") && args.size() >= 4) {
            selecttool::CorvelCondition cond;
            if (!selecttool::GetFilterCondition(QString::fromLatin1(kPattern), QStringLiteral("8,11"), false,
                                                cond))
                return 1;
            QString out = args[3];
            if (!out.endsWith(QLatin1Char('/'))) out += QLatin1Char('/');
            QDir().mkpath(out);
            const auto t0 = std::chrono::steady_clock::now();
            const selecttool::CorvelFileResult r = selecttool::FilterStakeFile(args[2], cond, out);
            const double ms = msSince(t0);
            std::printf("%.2f %d %s\n", ms, r.kept, qPrintable(r.outPath));
            return 0;
        }
    } catch (const vb::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description));
        return 1;
    }
    return usage();
}
