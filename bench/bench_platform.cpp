#include "platform/Gbk.h"

#include <benchmark/benchmark.h>

// Every text bound for a printer goes through this conversion.
static void BM_ToGbk(benchmark::State& state)
{
    const QString text = QString::fromUtf8("打印机设置 Printer setting 1234567890").repeated(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::ToGbk(text));
}
BENCHMARK(BM_ToGbk)->Arg(1)->Arg(8);

BENCHMARK_MAIN();
