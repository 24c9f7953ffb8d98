// Reading a level file of many customers: 1,000 (the most a level may
// have), 12,500 and 100,000, from memory and from disk. A file larger than
// any level needs is refused before it is parsed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "foundation/files/virtualfiles.h"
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

void Load(benchmark::State& state, const char* file, size_t bytes) {
    for (auto _ : state) {
        std::shared_ptr<ZqLevel> level = ZqLevel::Create(7, file);
        benchmark::DoNotOptimize(level->GetCustomers().size());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The file in memory, as a pack holds it.
void LevelFileInMemory(benchmark::State& state) {
    const std::string text = LevelOfCustomers(state.range(0));
    RegisterMemoryFile(kFile, text.c_str(), text.size());
    Load(state, kFile, text.size());
    RegisterMemoryFile(kFile, nullptr, 0);
}
BENCHMARK(LevelFileInMemory)->Arg(1000)->Arg(12500)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The file on disk, as the game's folder holds it.
void LevelFileOnDisk(benchmark::State& state) {
    const std::string text = LevelOfCustomers(state.range(0));
    const std::string path = "/tmp/levelfile_bench.xml";
    std::ofstream(path, std::ios::binary) << text;
    Load(state, ("::" + path).c_str(), text.size());
    std::remove(path.c_str());
}
BENCHMARK(LevelFileOnDisk)->Arg(12500)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
