// Reading a level file of many customers, at sizes 8 times apart: the
// ratio of the two times shows how the reading grows with the file (about
// 8 for linear work). Levels past the customer limit are refused once read.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "foundation/virtualfiles.h"
#include "game/level/level.h"

namespace {

const char kFile[] = "levels/level07.xml";

std::string LevelOfCustomers(int64_t count) {
    std::string text = "<level><location>grytviken</location><minutes>4</minutes><goal>100</goal>";
    for (int64_t i = 0; i < count; ++i) {
        text += "<customer><type>sailor</type><start>" + std::to_string(i % 100) +
                "</start><order type=\"chocolate\" shape=\"bar\" mix=\"1\" layers=\"2\">"
                "<layer type=\"ingredient\" option=\"0\"/></order></customer>\n";
    }
    return text + "</level>";
}

void LevelFileOfCustomers(benchmark::State& state) {
    const std::string text = LevelOfCustomers(state.range(0));
    RegisterMemoryFile(kFile, text.c_str(), text.size());
    for (auto _ : state) {
        std::shared_ptr<ZqLevel> level = ZqLevel::Create(7, kFile);
        benchmark::DoNotOptimize(level->GetCustomers().size());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    RegisterMemoryFile(kFile, nullptr, 0);
}
BENCHMARK(LevelFileOfCustomers)->Arg(12500)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
