// Loading and saving the program's settings files, and the lookups a window
// makes in the language table, in entries per second.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "inistore/IniStore.h"

namespace {

using xerbini::IniStore;
using xerbini::IniValue;

constexpr int kLanguageEntries = 3000;
constexpr int kWindows = 60;  // sections of the language table
constexpr int kCameras = 16;
constexpr int kCameraKeys = 63;

std::string TempPath(const char* name)
{
    return "/tmp/kestrum-bench-" + std::to_string(getpid()) + "-" + name;
}

void FillLanguageTable(IniStore& store)
{
    for (int i = 0; i < kLanguageEntries; ++i) {
        const std::string section = "frmWindow" + std::to_string(i % kWindows);
        const std::string key = "str_" + section + "_Control" + std::to_string(i);
        store.EntryCreate(section, key, IniValue::String(u"A caption text of ordinary length"), {});
    }
}

void FillProfile(IniStore& store)
{
    for (int c = 0; c < kCameras; ++c) {
        const std::string section = std::to_string(c);
        for (int k = 0; k < kCameraKeys; ++k) {
            const std::string key = "Property" + std::to_string(k);
            if (k % 3 == 0)
                store.EntryCreate(section, key, IniValue::I4(k * 100), {});
            else if (k % 3 == 1)
                store.EntryCreate(section, key, IniValue::String(u"C:/Recordings/Camera"), {});
            else
                store.EntryCreate(section, key, IniValue::R8(k / 7.0), {});
        }
    }
}

void Save(benchmark::State& state, void (*fill)(IniStore&), const char* name, int entries)
{
    IniStore store;
    fill(store);
    store.SetFilename(TempPath(name));
    for (auto _ : state) {
        if (!store.Save().ok)
            state.SkipWithError("save failed");
    }
    std::remove(store.Filename().c_str());
    state.SetItemsProcessed(state.iterations() * entries);
}

void Load(benchmark::State& state, void (*fill)(IniStore&), const char* name, int entries)
{
    const std::string path = TempPath(name);
    {
        IniStore writer;
        fill(writer);
        writer.SetFilename(path);
        writer.Save();
    }
    IniStore store;
    store.SetFilename(path);
    for (auto _ : state) {
        if (!store.Load().ok)
            state.SkipWithError("load failed");
    }
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * entries);
}

void BM_LanguageTableLoad(benchmark::State& state)
{
    Load(state, FillLanguageTable, "lang.ini", kLanguageEntries);
}
void BM_LanguageTableSave(benchmark::State& state)
{
    Save(state, FillLanguageTable, "lang.ini", kLanguageEntries);
}
void BM_ProfileLoad(benchmark::State& state)
{
    Load(state, FillProfile, "profile.kst", kCameras * kCameraKeys);
}
void BM_ProfileSave(benchmark::State& state)
{
    Save(state, FillProfile, "profile.kst", kCameras * kCameraKeys);
}

// The writer alone, without the disk and its sync.
void BM_LanguageTableWrite(benchmark::State& state)
{
    IniStore store;
    FillLanguageTable(store);
    for (auto _ : state) {
        std::string out;
        store.Document().Write(out);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * kLanguageEntries);
}

// A window reading its captions: one section, each control's text in turn,
// every lookup walking the list from the start.
void BM_WindowCaptionLookups(benchmark::State& state)
{
    IniStore store;
    FillLanguageTable(store);
    const int window = static_cast<int>(state.range(0));
    const std::string section = "frmWindow" + std::to_string(window);
    std::vector<std::string> keys;
    for (int i = window; i < kLanguageEntries; i += kWindows)
        keys.push_back("str_" + section + "_Control" + std::to_string(i));
    for (auto _ : state) {
        for (const std::string& key : keys) {
            IniValue value;
            store.EntryGet(section, key, {}, value);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(keys.size()));
}

BENCHMARK(BM_LanguageTableLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LanguageTableSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LanguageTableWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfileLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfileSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowCaptionLookups)->Arg(0)->Arg(kWindows - 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
