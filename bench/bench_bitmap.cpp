#include "comm/CommonUtils.h"
#include "comm/SettingBatch.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The largest bitmap the receipt pages download: 576 x 1365, one bit per pixel, black entry 0.
std::vector<uint8_t> MakeLogoFile(int width, int height)
{
    const uint32_t stride = (static_cast<uint32_t>(width) + 31) / 32 * 4;
    const uint32_t offBits = 14 + 40 + 8;
    std::vector<uint8_t> v(offBits + stride * static_cast<uint32_t>(height), 0);
    auto put32 = [&](size_t at, uint32_t x) {
        for (int k = 0; k < 4; ++k)
            v[at + k] = static_cast<uint8_t>(x >> (8 * k));
    };
    v[0] = 'B';
    v[1] = 'M';
    put32(2, static_cast<uint32_t>(v.size()));
    put32(10, offBits);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    v[26] = 1;  // planes
    v[28] = 1;  // bits per pixel
    v[58] = 0xFF; // entry 1 white (entry 0 stays black)
    v[59] = 0xFF;
    v[60] = 0xFF;
    for (size_t i = offBits; i < v.size(); ++i)
        v[i] = static_cast<uint8_t>(i * 37);
    return v;
}

} // namespace

// Load the file and append its NV bitmap item to a download batch, as a bitmap download does.
static void BM_LoadAndNvItem576x1365(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("logo576.bmp");
    const std::vector<uint8_t> file = MakeLogoFile(576, 1365);
    {
        std::ofstream out(path.toStdString(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    CommonUtils port;
    QString message;
    for (auto _ : state) {
        SettingBatch batch(SettingBatch::kBitmapCapacity);
        batch.Raw({0x1B, 0x09});
        const bool added = port.AddBitmapDownload(batch, path, 0, message);
        batch.Raw({0x1B, 0x15});
        if (!added || batch.size() != 2 + 98287 + 2)
            state.SkipWithError("the item was not built");
        benchmark::DoNotOptimize(batch.data());
    }
}
BENCHMARK(BM_LoadAndNvItem576x1365)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
