// Reading a description whose task has many wrong options: each is compared with the task's
// answers and with the options before it, in time that grows with their number, not with its
// square.

#include <benchmark/benchmark.h>

#include <string>

#include "Description.h"

namespace {

// A description of one task with five items and `count` distinct wrong options.
std::string ManyWrongOptions(long count) {
    std::string text = "Задание: Определите вид глагола.\n";
    for (int i = 1; i <= 5; ++i)
        text += "глагол " + std::to_string(i) + " = вид " + std::to_string(i % 2) + "\n";
    for (long i = 0; i < count; ++i) text += "Лишний вариант: вариант " + std::to_string(i) + "\n";
    return text;
}

void BM_ReadManyWrongOptions(benchmark::State& state) {
    const std::string text = ManyWrongOptions(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(make::ReadDescription(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadManyWrongOptions)
    ->RangeMultiplier(10)
    ->Range(2000, 200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
