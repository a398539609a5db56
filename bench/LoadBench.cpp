// Loading the data files: the sample test; the sample with 1 GiB after the 36 lines of its
// options file (only the needed lines may be read, so it must cost the same); and a task file
// of one 256 MiB line, against a plain read of the same file.
//
// The files are made in a temporary folder when the benchmark starts and removed at its end.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "QuizContent.h"

using namespace quiz;
namespace fs = std::filesystem;

namespace {

const fs::path SampleDir = MATCHTEST_SAMPLE_DIR;
constexpr std::uintmax_t GiB = std::uintmax_t{1} << 30;
constexpr std::size_t LongLineBytes = std::size_t{256} << 20;

struct Data {
    fs::path root;
    fs::path sample;       // the three sample files
    fs::path hugeOptions;  // the sample, its options file followed by 1 GiB
    fs::path longLine;     // the sample, its task file one line of 256 MiB
};
Data TheData;

void CopySample(const fs::path& to) {
    fs::create_directories(to);
    for (const fs::path name : {QuestionsFileName, ItemsFileName, VariantsFileName}) {
        fs::copy_file(SampleDir / name, to / name, fs::copy_options::overwrite_existing);
    }
}

// Sparse: the 1 GiB of NUL bytes after the last line costs no disk and no time to make.
void AppendSparse(const fs::path& file, std::uintmax_t bytes) {
    fs::resize_file(file, fs::file_size(file) + bytes);
}

void WriteLongLine(const fs::path& file, std::size_t bytes) {
    const std::string chunk(std::size_t{1} << 20, '\xe0');  // "а" in Windows-1251
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (std::size_t written = 0; written < bytes; written += chunk.size()) {
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
    out << "\r\n";
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

Data MakeData() {
    Data data;
    std::string templ = (fs::temp_directory_path() / "matchtest-bench-XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    data.root = templ;
    data.sample = data.root / "sample";
    data.hugeOptions = data.root / "huge-options";
    data.longLine = data.root / "long-line";
    CopySample(data.sample);
    CopySample(data.hugeOptions);
    AppendSparse(data.hugeOptions / VariantsFileName, GiB);
    CopySample(data.longLine);
    WriteLongLine(data.longLine / QuestionsFileName, LongLineBytes);
    return data;
}

// Runs LoadQuizContent in `dir` as the program does, from its working directory.
void LoadIn(benchmark::State& state, const fs::path& dir) {
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    QuizContent content;
    for (auto _ : state) {
        LoadQuizContent(content);
        benchmark::DoNotOptimize(content);
        benchmark::ClobberMemory();
    }
    fs::current_path(previous);
}

void LoadSample(benchmark::State& state) { LoadIn(state, TheData.sample); }
BENCHMARK(LoadSample);

void LoadSampleWith1GiBAfterTheOptions(benchmark::State& state) {
    LoadIn(state, TheData.hugeOptions);
}
BENCHMARK(LoadSampleWith1GiBAfterTheOptions);

void LoadTaskFileOfOne256MiBLine(benchmark::State& state) {
    LoadIn(state, TheData.longLine);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(
                                                     TheData.longLine / QuestionsFileName)));
}
BENCHMARK(LoadTaskFileOfOne256MiBLine)->Unit(benchmark::kMillisecond);

// The yardstick: the same file read whole into one string with read(2), nothing else done.
void PlainReadOf256MiBLine(benchmark::State& state) {
    const fs::path file = TheData.longLine / QuestionsFileName;
    const auto size = static_cast<std::size_t>(fs::file_size(file));
    for (auto _ : state) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            state.SkipWithError("open failed");
            break;
        }
        std::string bytes(size, '\0');
        std::size_t done = 0;
        while (done < size) {
            const ssize_t count = ::read(fd, bytes.data() + done, size - done);
            if (count <= 0) break;
            done += static_cast<std::size_t>(count);
        }
        ::close(fd);
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK(PlainReadOf256MiBLine)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TheData = MakeData();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(TheData.root, ignored);
    return 0;
}
