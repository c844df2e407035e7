// Loading and saving the program's settings files, and the lookups a window
// makes in the language table, in entries per second. A load is set beside a
// plain parser of the same file (lines split into sections, names and
// texts) and a save beside a plain safe write of the same bytes, both timed
// in the same iterations: `ratio` = store / plain.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>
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

double Us(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// The plain way to read such a file, without the dialect's values: the file
// read whole, split into lines, each line a section name or a name and the
// text after its "=". The baseline of a load.
std::size_t PlainParse(const std::string& path)
{
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char block[65536];
        for (std::size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;)
            text.append(block, n);
        std::fclose(f);
    }
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> sections;
    auto trim = [](std::string_view v) {
        const auto first = v.find_first_not_of(" \t\r");
        if (first == std::string_view::npos)
            return std::string_view();
        return v.substr(first, v.find_last_not_of(" \t\r") - first + 1);
    };
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line = trim(std::string_view(text).substr(at, end - at));
        at = end + 1;
        if (line.size() > 1 && line.front() == '[' && line.back() == ']') {
            sections.emplace_back(std::string(line.substr(1, line.size() - 2)),
                std::vector<std::pair<std::string, std::string>>());
        } else if (const auto eq = line.find('=');
                   eq != std::string_view::npos && !sections.empty()) {
            sections.back().second.emplace_back(
                std::string(trim(line.substr(0, eq))), std::string(trim(line.substr(eq + 1))));
        }
    }
    std::size_t entries = 0;
    for (const auto& section : sections)
        entries += section.second.size();
    return entries;
}

// The plain way to replace a file safely: the same bytes to a temporary
// file beside it, synced, renamed over it. The baseline of a save.
bool PlainWrite(const std::string& path, const std::string& content)
{
    const std::string temp = path + ".plain";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool written =
        ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    const bool synced = ::fsync(fd) == 0;
    return (::close(fd) == 0) && written && synced && ::rename(temp.c_str(), path.c_str()) == 0;
}

void Report(benchmark::State& state, double storeUs, double plainUs, int entries)
{
    const double n = static_cast<double>(state.iterations());
    state.counters["store_us"] = storeUs / n;
    state.counters["plain_us"] = plainUs / n;
    state.counters["ratio"] = storeUs / std::max(plainUs, 1e-9);
    state.SetItemsProcessed(state.iterations() * entries);
}

void Save(benchmark::State& state, void (*fill)(IniStore&), const char* name, int entries)
{
    IniStore store;
    fill(store);
    store.SetFilename(TempPath(name));
    const std::string plainPath = TempPath(name) + "-plain";
    std::string content;
    store.Document().Write(content);
    double storeUs = 0, plainUs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!store.Save().ok)
            state.SkipWithError("save failed");
        const auto t1 = std::chrono::steady_clock::now();
        if (!PlainWrite(plainPath, content))
            state.SkipWithError("plain write failed");
        const auto t2 = std::chrono::steady_clock::now();
        storeUs += Us(t1 - t0);
        plainUs += Us(t2 - t1);
    }
    std::remove(store.Filename().c_str());
    std::remove(plainPath.c_str());
    Report(state, storeUs, plainUs, entries);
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
    double storeUs = 0, plainUs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!store.Load().ok)
            state.SkipWithError("load failed");
        const auto t1 = std::chrono::steady_clock::now();
        if (PlainParse(path) != static_cast<std::size_t>(entries))
            state.SkipWithError("the plain parser found another number of entries");
        const auto t2 = std::chrono::steady_clock::now();
        storeUs += Us(t1 - t0);
        plainUs += Us(t2 - t1);
    }
    std::remove(path.c_str());
    Report(state, storeUs, plainUs, entries);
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

// The writer alone, without the disk and its sync; baseline: the same
// entries written as plain "name = text" lines from plain lists.
void BM_LanguageTableWrite(benchmark::State& state)
{
    IniStore store;
    FillLanguageTable(store);
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> plain(
        kWindows);
    for (int i = 0; i < kLanguageEntries; ++i) {
        auto& [section, entries] = plain[static_cast<std::size_t>(i % kWindows)];
        section = "frmWindow" + std::to_string(i % kWindows);
        entries.emplace_back("str_" + section + "_Control" + std::to_string(i),
            "s\"A caption text of ordinary length\"");
    }
    double storeUs = 0, plainUs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        std::string out;
        store.Document().Write(out);
        benchmark::DoNotOptimize(out);
        const auto t1 = std::chrono::steady_clock::now();
        std::string lines;
        for (const auto& [section, entries] : plain) {
            lines += "[" + section + "]\r\n";
            for (const auto& [name, text] : entries)
                lines += "\t" + name + " = " + text + "\r\n";
        }
        benchmark::DoNotOptimize(lines);
        const auto t2 = std::chrono::steady_clock::now();
        storeUs += Us(t1 - t0);
        plainUs += Us(t2 - t1);
    }
    Report(state, storeUs, plainUs, kLanguageEntries);
}

// A window reading its captions: one section, each control's text in turn,
// every lookup walking the list from the start. Baseline: the same lookups
// in a std::map of (section, name) pairs.
void BM_WindowCaptionLookups(benchmark::State& state)
{
    IniStore store;
    FillLanguageTable(store);
    const int window = static_cast<int>(state.range(0));
    const std::string section = "frmWindow" + std::to_string(window);
    std::vector<std::string> keys;
    for (int i = window; i < kLanguageEntries; i += kWindows)
        keys.push_back("str_" + section + "_Control" + std::to_string(i));
    std::map<std::pair<std::string, std::string>, std::u16string> plain;
    for (int i = 0; i < kLanguageEntries; ++i) {
        const std::string s = "frmWindow" + std::to_string(i % kWindows);
        plain[{s, "str_" + s + "_Control" + std::to_string(i)}] =
            u"A caption text of ordinary length";
    }
    double storeUs = 0, plainUs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (const std::string& key : keys) {
            IniValue value;
            store.EntryGet(section, key, {}, value);
            benchmark::DoNotOptimize(value);
        }
        const auto t1 = std::chrono::steady_clock::now();
        for (const std::string& key : keys) {
            auto found = plain.find({section, key});
            benchmark::DoNotOptimize(found);
        }
        const auto t2 = std::chrono::steady_clock::now();
        storeUs += Us(t1 - t0);
        plainUs += Us(t2 - t1);
    }
    Report(state, storeUs, plainUs, static_cast<int>(keys.size()));
}

// Files shaped against the reader, 64 KB to 1 MB: every scan of the reader
// and the writer is linear in its text, so the time per byte stays flat as
// the file grows. Each load is set beside the plain line reader of the same
// file; the store's own writing of what it loaded (the checks a save makes
// and the text, without the disk) is timed too. A load that fails, or gives
// other entries than the shape holds, is an error.
struct HostileShape {
    const char* name;
    std::string (*make)(std::size_t bytes);
    std::size_t entries;
};

std::string Repeat(std::string_view unit, std::size_t bytes)
{
    std::string text;
    text.reserve(bytes + unit.size());
    while (text.size() < bytes)
        text += unit;
    return text;
}

const HostileShape kHostileShapes[] = {
    // One comment of line feeds, then a line that does not read as one of
    // its own: the comment holds them all.
    {"comment of line feeds",
        [](std::size_t bytes) { return ";" + Repeat("\n", bytes) + "x\r\nK = n1\r\n"; }, 2},
    {"comment of line feeds and blanks",
        [](std::size_t bytes) { return ";" + Repeat("\n \t", bytes) + "x y\r\nK = n1\r\n"; }, 2},
    {"section name of line feeds",
        [](std::size_t bytes) { return "[" + Repeat("\n", bytes) + "x]\r\n\tK = n1\r\n"; }, 1},
    {"long blank runs around =",
        [](std::size_t bytes) {
            return "A" + Repeat(" \t\r\n", bytes / 2) + "=" + Repeat(" \t", bytes / 2) + "n1\r\n";
        },
        1},
    {"long name", [](std::size_t bytes) { return "[S]\r\n\t" + Repeat("x", bytes) + " = n1\r\n"; },
        1},
    {"run of CRs",
        [](std::size_t bytes) { return "A = n1" + Repeat("\r", bytes) + "\nB = n2\r\n"; }, 2},
};

void BM_HostileLoad(benchmark::State& state)
{
    const HostileShape& shape = kHostileShapes[state.range(0)];
    const std::string text = shape.make(static_cast<std::size_t>(state.range(1)));
    const std::string path = TempPath("hostile.ini");
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    IniStore store;
    store.SetFilename(path);
    // Once before the timing, so that a brief run of one iteration does not
    // time the allocator's first taking of a megabyte's pages.
    store.Load();
    benchmark::DoNotOptimize(PlainParse(path));
    double storeUs = 0, plainUs = 0, writeUs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const xerbini::StoreStatus loaded = store.Load();
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PlainParse(path));
        const auto t2 = std::chrono::steady_clock::now();
        std::string out;
        const std::string refused = store.Document().PrepareWrite();
        if (refused.empty())
            store.Document().Write(out);
        benchmark::DoNotOptimize(out);
        const auto t3 = std::chrono::steady_clock::now();
        if (!loaded.ok) {
            state.SkipWithError(("load failed: " + loaded.message).c_str());
            break;
        }
        if (store.Document().Entries().Count() != shape.entries) {
            state.SkipWithError("the load gave other entries than the file holds");
            break;
        }
        if (!refused.empty()) {
            state.SkipWithError(("save refused: " + refused).c_str());
            break;
        }
        storeUs += Us(t1 - t0);
        plainUs += Us(t2 - t1);
        writeUs += Us(t3 - t2);
    }
    std::remove(path.c_str());
    const double n = static_cast<double>(state.iterations());
    const double bytes = static_cast<double>(text.size());
    state.counters["load_ns_per_byte"] = storeUs * 1000 / n / bytes;
    state.counters["plain_ns_per_byte"] = plainUs * 1000 / n / bytes;
    state.counters["write_ns_per_byte"] = writeUs * 1000 / n / bytes;
    state.counters["ratio"] = storeUs / std::max(plainUs, 1e-9);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetLabel(shape.name);
}

void HostileArgs(benchmark::internal::Benchmark* b)
{
    for (std::size_t shape = 0; shape < std::size(kHostileShapes); ++shape) {
        for (const std::int64_t bytes : {64 << 10, 256 << 10, 1 << 20})
            b->Args({static_cast<std::int64_t>(shape), bytes});
    }
}

BENCHMARK(BM_LanguageTableLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LanguageTableSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LanguageTableWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfileLoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProfileSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HostileLoad)->Apply(HostileArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowCaptionLookups)->Arg(0)->Arg(kWindows - 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
