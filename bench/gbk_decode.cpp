// GBK decoding of a large text beside its floor, alternated in one process (BenchSides.h):
//   decode  text::fromGbk over the bytes
//   widen   every byte to one UTF-16 unit, sixteen at a time in vector registers, into a text
//           of the same size on huge pages (as the decoder's): the work the decoder does on
//           ASCII, and the least any decoder can do
//   latin1  QString::fromLatin1 over the same bytes, for comparison: Qt's widening, into
//           memory that is not advised (every 4 KB page faulted in one by one)
// Texts: the benchmark's media file of a million lines (mostly ASCII with Chinese names,
// about 50 MB), and a text of Chinese alone (every character a two-byte pair).
#include <benchmark/benchmark.h>
#include <emmintrin.h>

#include <QString>

#include "BenchMediaFile.h"
#include "BenchSides.h"
#include "platform/mem/HugePages.h"
#include "platform/text/TextFile.h"

namespace {

const QByteArray& sample(int which) {
    static const QByteArray media = bench::mediaFileBytes(1000000);
    static const QByteArray chinese = [] {
        const QByteArray line =
            text::toGbk(QStringLiteral("体育时报专家推荐本期胜平负冷门：主胜客负平局，【平】３－１\r\n"));
        return line.repeated(int(media.size() / line.size()));
    }();
    return which == 0 ? media : chinese;
}

QString widen(const QByteArray& bytes) {
    const qsizetype n = bytes.size();
    QString out(n, Qt::Uninitialized);
    mem::AdviseHugePages(out.data(), size_t(out.capacity()) * sizeof(QChar));
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    const uint8_t* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    qsizetype i = 0;
    for (const __m128i zero = _mm_setzero_si128(); n - i >= 16; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i + 8), _mm_unpackhi_epi8(v, zero));
    }
    for (; i < n; ++i) o[i] = p[i];
    return out;
}

void BM_GbkDecode(benchmark::State& state) {
    const QByteArray& bytes = sample(int(state.range(0)));
    // Each side makes its text and lets it go: both pay for the memory of the result alike.
    bench::runSides(state,
                    {{"decode", [&] { benchmark::DoNotOptimize(text::fromGbk(bytes).size()); }},
                     {"widen", [&] { benchmark::DoNotOptimize(widen(bytes).size()); }},
                     {"latin1", [&] { benchmark::DoNotOptimize(QString::fromLatin1(bytes).size()); }}},
                    5);
    const double mb = double(bytes.size()) / 1e6;
    state.counters["MB"] = mb;
    state.counters["decode_MB_per_s"] = mb / (state.counters["decode_med_ms"] / 1e3);
    state.counters["widen_MB_per_s"] = mb / (state.counters["widen_med_ms"] / 1e3);
}
BENCHMARK(BM_GbkDecode)
    ->ArgName("chinese")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
