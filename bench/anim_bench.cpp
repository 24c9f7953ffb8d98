// 500 animated sprites playing the default DoAnim (three frames, 60 ms each)
// on a task list: one idle pass, 60 ms after the last, resumes every
// coroutine once. Then 500 and 5,000 sprites at rest, each coroutine waiting
// a long time on the platform's timer: one idle pass, which steps none and
// should cost the same whatever the count.
// The engine's side only: no texture is drawn. Last, the task list itself
// with tens of thousands of tasks added and taken out.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/app/tasklist.h"
#include "core/scripting/script.h"
#include "scriptedsprites/animatedsprite.h"
#include "scriptedsprites/animationhost.h"
#include "platform/os/timer.h"

namespace {

constexpr int kSprites = 500;
constexpr int kFrameDelay = 60;
// What a description of three frames without a script plays.
const char kDefaultDoAnim[] = "function DoAnim()\n    delay(60);\n    frames{1,2,3};\nend\n";

class BenchHost : public TAnimationHost {
public:
    TTaskList& GetTaskList() override { return tasks; }
    uint32_t Rand() override { return 0; }

    TTaskList tasks;
};

void PlayAll(const std::vector<std::shared_ptr<TAnimatedSprite>>& sprites) {
    for (const auto& sprite : sprites) sprite->Play("DoAnim");
}

// Sprites with the script given, on a task list and the fake platform timer.
class Sprites {
public:
    explicit Sprites(const char* script, int64_t count = kSprites) {
        os::SetCurrentTimer(&timer);
        SetAnimationHost(&host);
        for (int64_t i = 0; i < count; ++i) {
            auto sprite = TAnimatedSprite::Create(0);
            sprite->GetScript()->DoLuaString(script);
            all.push_back(sprite);
        }
        PlayAll(all);
    }
    ~Sprites() {
        all.clear();
        host.tasks.Clear();
        SetAnimationHost(nullptr);
        os::SetCurrentTimer(nullptr);
    }
    Sprites(const Sprites&) = delete;
    Sprites& operator=(const Sprites&) = delete;

    void Pass(uint32_t after) {
        timer.Advance(after);
        host.tasks.RunAll(0);
    }

    os::FakeTimer timer{1000};
    BenchHost host;
    std::vector<std::shared_ptr<TAnimatedSprite>> all;
};

void BM_TaskPassResumingEverySprite(benchmark::State& state) {
    Sprites sprites(kDefaultDoAnim);
    int passes = 0;
    for (auto _ : state) {
        sprites.Pass(kFrameDelay);
        // After its third frame DoAnim ends; start it again off the clock.
        if (++passes % 3 == 0) {
            state.PauseTiming();
            PlayAll(sprites.all);
            state.ResumeTiming();
        }
    }
    state.counters["sprites"] = kSprites;
}
BENCHMARK(BM_TaskPassResumingEverySprite)->Unit(benchmark::kMicrosecond);

void BM_TaskPassWithEverySpriteWaiting(benchmark::State& state) {
    Sprites sprites("function DoAnim() while true do WaitLuaNextFrame(100000000) end end", state.range(0));
    // Asking a task reads the time: the platform's own timer, as in the game.
    os::SetCurrentTimer(nullptr);
    for (auto _ : state) sprites.host.tasks.RunAll(0);
    state.counters["sprites"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_TaskPassWithEverySpriteWaiting)->Arg(kSprites)->Arg(10 * kSprites)->Unit(benchmark::kMicrosecond);

// A task that steps once a pass and stays on the list.
class StayingTask : public TTask {
public:
    bool DoTask() override { return true; }
};

// A level at its limit queues thousands of tasks at once: adding them, one
// pass, and taking them all out again. The time per task should not grow
// with the count (checking each new task against the list made it).
void BM_TaskListAddAndRemoveMany(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    std::vector<StayingTask> tasks(count);
    for (auto _ : state) {
        TTaskList list;
        for (StayingTask& task : tasks) list.Add(&task);
        list.RunAll(0);
        for (StayingTask& task : tasks) list.Remove(&task);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}
BENCHMARK(BM_TaskListAddAndRemoveMany)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
