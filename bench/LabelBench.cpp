// A label's paint and resize with a short caption against one word of 100 MB (Google
// Benchmark, Qt's offscreen platform). A paint is the label rendered into a pixmap; a resize
// is the label made narrower or wider, then painted. Setting the caption (decoding and cutting
// the text once) is measured apart.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <memory>
#include <string>

#include "Forms.h"
#include "StdCtrls.h"
#include "qt/Native.h"

namespace {

constexpr char kShort[] = "Установите соответствие между названием произведения и его автором.";

std::string Caption(int kind) {
    if (kind == 0) return kShort;
    return std::string(static_cast<std::size_t>(kind) << 20, 'x');  // kind MiB, one word
}

struct LabelOnForm {
    forms::TForm form;
    forms::TLabel* label = new forms::TLabel(form);

    explicit LabelOnForm(int kind) {
        form.SetBounds(192, 125, 928, 480);
        label->SetBounds(40, 32, 841, 49);
        label->SetCaption(forms::String::FromUtf8(Caption(kind)));
        form.Show();
        QApplication::processEvents();
    }

    QWidget& Widget() { return *forms::qt::Widget(*label); }
};

void SetLabel(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto f = std::make_unique<LabelOnForm>(0);
        const forms::String caption = forms::String::FromUtf8(Caption(int(state.range(0))));
        state.ResumeTiming();
        f->label->SetCaption(caption);
        benchmark::DoNotOptimize(f->Widget().grab());
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
}

void Paint(benchmark::State& state) {
    LabelOnForm f(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(f.Widget().grab());
}

void Resize(benchmark::State& state) {
    LabelOnForm f(int(state.range(0)));
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        f.label->SetBounds(40, 32, narrow ? 600 : 841, narrow ? 65 : 49);
        QApplication::processEvents();
        benchmark::DoNotOptimize(f.Widget().grab());
    }
}

// 0: the short caption; otherwise the word's size in MiB.
BENCHMARK(Paint)->Arg(0)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(Resize)->Arg(0)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(SetLabel)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
