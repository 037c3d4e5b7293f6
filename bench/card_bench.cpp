// SPDX-License-Identifier: MIT
// Checking the four entry paths against a card of 10,000 files in 500 folders, cold (nothing
// listed yet) and warm (the folders remembered), against the floor of four stat calls of the
// exact paths.
#include "files/card.h"
#include "format/boot_configuration.h"
#include "format/warnings.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace veltrane;

namespace {

constexpr int kFolders = 500;
constexpr int kFilesPerFolder = 20;

std::string Name(const char* kind, int n) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%04d", kind, n);
    return name;
}

// The card, made once: FOLDER0000/FILE0000.FXE and so on.
const std::string& Card() {
    static const std::string root = [] {
        const char* dir = std::getenv("VELTRANE_BENCH_DIR");
        const std::string card = std::string(dir && *dir ? dir : ".") + "/bench-card";
        std::filesystem::remove_all(card);
        for (int f = 0; f < kFolders; ++f) {
            const std::string folder = card + "/" + Name("FOLDER", f);
            std::filesystem::create_directories(folder);
            for (int n = 0; n < kFilesPerFolder; ++n)
                ::close(::open((folder + "/" + Name("FILE", n) + ".FXE").c_str(),
                               O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        }
        return card;
    }();
    return root;
}

// Four paths to files spread over the card, written in another case than the card's, as a
// boot.ini typed by hand names them.
BootConfiguration Paths() {
    BootConfiguration c = DefaultBootConfiguration();
    for (std::size_t i = 0; i < kUserEntries; ++i) {
        const int folder = static_cast<int>(i) * 123 % kFolders;
        c.EntryPaths[i] = "gp:\\" + Name("folder", folder) + "\\" +
                          Name("file", static_cast<int>(i) * 7 % kFilesPerFolder) + ".fxe";
    }
    return c;
}

void BM_CardCheckCold(benchmark::State& state) {
    const BootConfiguration c = Paths();
    PosixFileSystem fs;
    for (auto _ : state) {
        DiskCard card(fs, Card());
        benchmark::DoNotOptimize(EntriesOnCard(c, card));
    }
}

void BM_CardCheckWarm(benchmark::State& state) {
    const BootConfiguration c = Paths();
    PosixFileSystem fs;
    DiskCard card(fs, Card());
    benchmark::DoNotOptimize(EntriesOnCard(c, card));
    for (auto _ : state)
        benchmark::DoNotOptimize(EntriesOnCard(c, card));
}

void BM_FloorFourStats(benchmark::State& state) {
    std::string exact[kUserEntries];
    for (std::size_t i = 0; i < kUserEntries; ++i)
        exact[i] = Card() + "/" + Name("FOLDER", static_cast<int>(i) * 123 % kFolders) + "/" +
                   Name("FILE", static_cast<int>(i) * 7 % kFilesPerFolder) + ".FXE";
    for (auto _ : state)
        for (const std::string& path : exact) {
            struct stat status {};
            benchmark::DoNotOptimize(::stat(path.c_str(), &status));
        }
}

} // namespace

BENCHMARK(BM_CardCheckCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CardCheckWarm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorFourStats)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
