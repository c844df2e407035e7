// Matching time of the program's validation patterns at the longest texts
// the engine accepts whole, on valid input and on input that fails late.
#include <benchmark/benchmark.h>

#include <QString>

#include "app/foundation/modHelpFunc.h"

namespace {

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

void BM_ProgramPattern(benchmark::State& state)
{
    const Input& input = InputFor(static_cast<int>(state.range(0)));
    const QString& text = state.range(1) ? input.valid : input.invalid;
    state.SetLabel(input.pattern->toStdString() + (state.range(1) ? " valid" : " invalid"));
    for (auto _ : state)
        benchmark::DoNotOptimize(modHelpFunc::RegExprMatchWhole(text, *input.pattern));
}
BENCHMARK(BM_ProgramPattern)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 7, 1), {1, 0}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
