// Matching time of the program's validation patterns at the longest texts
// the engine accepts whole, on valid input and on input that fails late.
//
// The engine runs on a thread of its own with a 64 MiB stack (one thread,
// kept from match to match), so the caller's processor time misses the
// work: the figures here are the whole process's processor time (every
// thread, the engine's included) and the wall time per match, end to end.
// Baseline, in the same iterations: PCRE2 (QRegularExpression, made anew for
// each match as the engine compiles each time) matching the same pattern
// against the same text; and, apart, what starting and joining an empty
// thread with the engine's stack costs (what a thread for every match cost
// beside its work).
#include <benchmark/benchmark.h>

#include <QRegularExpression>
#include <QString>

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <chrono>

#include "app/foundation/modHelpFunc.h"

namespace {

constexpr int kBatch = 50;  // matches per timed batch: the clocks cost a system call each

struct Input {
    const QString* pattern;
    QString valid;
    QString invalid;
};

const Input& InputFor(int index)
{
    using namespace modHelpFunc;
    static const Input inputs[] = {
        {&kPatternAnyLatin1, QString(499, u'x'), QString(498, u'x') + QChar(0x100)},
        {&kPatternDigits, QString(499, u'7'), QString(498, u'7') + u'a'},
        {&kPatternUserName12, QString(12, u'a'), QString(11, u'a') + u'-'},
        {&kPatternUserName8, QString(8, u'a'), QString(9, u'a')},
        {&kPatternWordOrEmpty, QString(498, u'a'), QString(497, u'a') + u' '},
        {&kPatternIPAddress, "255.255.255.255", "255.255.255.2555"},
        {&kPatternWepKeyText, QString(13, u'w'), QString(12, u'w') + u'-'},
        {&kPatternWepKeyHex, QString(26, u'f'), QString(25, u'f') + u'g'},
    };
    return inputs[index];
}

double ProcessCpuUs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

double WallUs()
{
    return std::chrono::duration<double, std::micro>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool PcreMatchWhole(const QString& text, const QString& pattern)
{
    const QRegularExpressionMatch m = QRegularExpression(pattern).match(text);
    return m.hasMatch() && m.captured(0) == text;
}

void EmptyThreadWithEngineStack()
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 64u << 20);
    pthread_t thread;
    if (pthread_create(
            &thread, &attr, [](void*) -> void* { return nullptr; }, nullptr) == 0)
        pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

void BM_ProgramPattern(benchmark::State& state)
{
    const Input& input = InputFor(static_cast<int>(state.range(0)));
    const QString& text = state.range(1) ? input.valid : input.invalid;
    state.SetLabel(input.pattern->toStdString() + (state.range(1) ? " valid" : " invalid"));
    if (modHelpFunc::RegExprMatchWhole(text, *input.pattern) !=
        PcreMatchWhole(text, *input.pattern)) {
        state.SkipWithError("PCRE2 answers otherwise");
        return;
    }
    double engineCpu = 0, engineWall = 0, pcreCpu = 0, threadCpu = 0;
    for (auto _ : state) {
        const double c0 = ProcessCpuUs(), w0 = WallUs();
        for (int i = 0; i < kBatch; ++i)
            benchmark::DoNotOptimize(modHelpFunc::RegExprMatchWhole(text, *input.pattern));
        const double c1 = ProcessCpuUs(), w1 = WallUs();
        for (int i = 0; i < kBatch; ++i)
            benchmark::DoNotOptimize(PcreMatchWhole(text, *input.pattern));
        const double c2 = ProcessCpuUs();
        for (int i = 0; i < kBatch; ++i)
            EmptyThreadWithEngineStack();
        const double c3 = ProcessCpuUs();
        engineCpu += c1 - c0;
        engineWall += w1 - w0;
        pcreCpu += c2 - c1;
        threadCpu += c3 - c2;
    }
    const double n = static_cast<double>(state.iterations()) * kBatch;
    state.counters["match_cpu_us"] = engineCpu / n;
    state.counters["match_wall_us"] = engineWall / n;
    state.counters["pcre_cpu_us"] = pcreCpu / n;
    state.counters["thread_cpu_us"] = threadCpu / n;
    state.counters["ratio"] = engineCpu / std::max(pcreCpu, 1e-9);
}
BENCHMARK(BM_ProgramPattern)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 7, 1), {1, 0}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
