// SPDX-License-Identifier: MIT
// WriteBootIni and the reader against what the same bytes cost without them: a bare write, a
// bare durable atomic write, and a bare read. The argument is the size of each of the 8 texts,
// 0 for the window's start values.
#include "files/boot_ini_file.h"
#include "format/boot_configuration.h"
#include "format/boot_ini_parser.h"
#include "history/version_keeping.h"
#include "history/version_listing.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace veltrane;

namespace {

// Times saving and loading a boot.ini through the library beside plain system calls that move the
// same bytes. Each benchmark turns its size argument into a configuration with WithTexts, prepares
// before the timed loop and unlinks its file after it. The write floors take their bytes from
// BytesOf, so they carry what WriteBootIni itself produces. Files go into the folder
// VELTRANE_BENCH_DIR names, or the current one when that is unset or empty. Both read benchmarks
// use one file name, so they must not run at once in the same folder.
std::string Folder() {
    const char* dir = std::getenv("VELTRANE_BENCH_DIR");
    return dir && *dir ? dir : ".";
}

// 0 stands for the window's start values as they are.
BootConfiguration WithTexts(std::size_t size) {
    BootConfiguration c = DefaultBootConfiguration();
    if (size == 0)
        return c;
    for (auto& text : c.EntryNames)
        text.assign(size, 'n');
    for (auto& text : c.EntryPaths)
        text.assign(size, 'p');
    return c;
}

// The bytes WriteBootIni makes for `c`, read back once.
std::string BytesOf(const BootConfiguration& c) {
    const std::string path = Folder() + "/bench-reference.ini";
    WriteBootIni(path, c);
    const int fd = ::open(path.c_str(), O_RDONLY);
    // One read has to take the whole file: at the largest size the eight texts come to 8 * 65536 =
    // 524288 bytes, half of this buffer.
    std::string bytes(1 << 20, '\0');
    const ssize_t n = ::read(fd, bytes.data(), bytes.size());
    ::close(fd);
    ::unlink(path.c_str());
    // Checked only after the unlink, so a failed read leaves no file behind; a failed open ends
    // here too, as read on descriptor -1 returns -1.
    if (n < 0)
        throw std::runtime_error("read failed");
    bytes.resize(static_cast<std::size_t>(n));
    return bytes;
}

void Must(bool ok) {
    if (!ok)
        throw std::runtime_error("file operation failed");
}

void WriteAll(int fd, const std::string& bytes) {
    Must(::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
}

void BM_WriteBootIni(benchmark::State& state) {
    const BootConfiguration c = WithTexts(static_cast<std::size_t>(state.range(0)));
    const std::string path = Folder() + "/bench-boot.ini";
    for (auto _ : state)
        WriteBootIni(path, c);
    ::unlink(path.c_str());
}

// The save as the window and veltrane-cli make it: one look at what it replaces, then the save
// held to that file.
void BM_CheckedSave(benchmark::State& state) {
    const BootConfiguration c = WithTexts(static_cast<std::size_t>(state.range(0)));
    const std::string path = Folder() + "/bench-checked.ini";
    // The file must exist before the loop, or the first look would find nothing to replace while
    // later ones find a boot.ini.
    WriteBootIni(path, c);
    for (auto _ : state)
        WriteBootIni(path, c, WhatSaveReplaces(path));
    ::unlink(path.c_str());
}

// The same save keeping the file it replaces as an earlier version, as both faces make it. The
// version is not flushed: the card's file is what must survive a pulled card.
void BM_SaveKeepingVersion(benchmark::State& state) {
    const BootConfiguration c = WithTexts(static_cast<std::size_t>(state.range(0)));
    const std::string path = Folder() + "/bench-kept.ini";
    const VersionStore store(Folder() + "/bench-state/veltrane/history");
    WriteBootIni(path, c);
    for (auto _ : state) {
        VersionKeeping keeping(store, path);
        WriteBootIni(path, c, WhatSaveReplaces(path), keeping.Keeper());
        Must(keeping.Kept().has_value());
    }
    store.Forget(KeyOfFile(path));
    ::unlink(path.c_str());
}

// The list the window's dialog and veltrane-cli history show: a full history of 20 versions,
// each read, compared with the file now and described.
void BM_ListVersions(benchmark::State& state) {
    const std::string path = Folder() + "/bench-listed.ini";
    const VersionStore store(Folder() + "/bench-state/veltrane/history");
    BootConfiguration c = DefaultBootConfiguration();
    WriteBootIni(path, c);
    for (std::size_t i = 0; i < kVersionsKept; ++i) {
        c.EntryNames[1] = "version " + std::to_string(i);
        VersionKeeping keeping(store, path);
        WriteBootIni(path, c, WhatSaveReplaces(path), keeping.Keeper());
    }
    for (auto _ : state) {
        const VersionListing listing = ListVersions(store, path);
        Must(listing.versions.size() == kVersionsKept);
        benchmark::DoNotOptimize(listing);
    }
    store.Forget(KeyOfFile(path));
    ::unlink(path.c_str());
}

void BM_FloorPlainWrite(benchmark::State& state) {
    const std::string bytes = BytesOf(WithTexts(static_cast<std::size_t>(state.range(0))));
    const std::string path = Folder() + "/bench-plain.ini";
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        Must(fd >= 0);
        WriteAll(fd, bytes);
        Must(::close(fd) == 0);
    }
    ::unlink(path.c_str());
}

void BM_FloorDurableAtomicWrite(benchmark::State& state) {
    const std::string bytes = BytesOf(WithTexts(static_cast<std::size_t>(state.range(0))));
    const std::string folder = Folder();
    const std::string path = folder + "/bench-atomic.ini";
    const std::string temp = folder + "/.bench-atomic.tmp";
    for (auto _ : state) {
        // O_EXCL wants the temporary name free: the rename below frees it each round, while one
        // left by an interrupted run makes this open fail.
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        Must(fd >= 0);
        WriteAll(fd, bytes);
        // The bytes reach the disk before the rename, or a crash could leave the final name on an
        // incomplete file.
        Must(::fsync(fd) == 0);
        Must(::close(fd) == 0);
        Must(::rename(temp.c_str(), path.c_str()) == 0);
        // The rename is a change to the folder, so the folder is synced too; without it a crash
        // could undo the replacement.
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        Must(dir >= 0);
        Must(::fsync(dir) == 0);
        Must(::close(dir) == 0);
    }
    ::unlink(path.c_str());
}

void BM_ReadBootIni(benchmark::State& state) {
    const std::string path = Folder() + "/bench-read.ini";
    WriteBootIni(path, WithTexts(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadBootIni(path));
    ::unlink(path.c_str());
}

void BM_FloorPlainRead(benchmark::State& state) {
    const std::string path = Folder() + "/bench-read.ini";
    WriteBootIni(path, WithTexts(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        Must(fd >= 0);
        struct stat status {};
        Must(::fstat(fd, &status) == 0);
        // Sized from fstat, so one read takes the file; filling the string with zeros is part of
        // the timed floor.
        std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
        Must(::read(fd, bytes.data(), bytes.size()) == status.st_size);
        Must(::close(fd) == 0);
        benchmark::DoNotOptimize(bytes);
    }
    ::unlink(path.c_str());
}

// The start values, then texts of 1 B to 64 KiB.
void Sizes(benchmark::internal::Benchmark* b) {
    for (int size : {0, 1, 64, 1024, 4096, 16384, 65536})
        b->Arg(size);
}

} // namespace

BENCHMARK(BM_WriteBootIni)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckedSave)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
// Up to the largest file a version holds (64 KiB): 8 texts of 4 KiB.
BENCHMARK(BM_SaveKeepingVersion)->Arg(0)->Arg(64)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListVersions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorPlainWrite)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorDurableAtomicWrite)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadBootIni)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorPlainRead)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
