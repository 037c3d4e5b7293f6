// SPDX-License-Identifier: MIT
// What a crash can leave on disk. A save runs for real while its operations are recorded; then,
// for every moment at which the machine could stop, every state the disk could be found in is
// rebuilt under the usual model and checked: boot.ini holds its old bytes or its new ones.
//
// The model, after "All File Systems Are Not Created Equal" (OSDI 2014): a file's data that was
// not flushed may or may not have reached the disk, write by write; a new name, a rename or a
// removal may or may not have reached it, in the order they were made, until its folder is
// flushed.
#include "child_process.h"
#include "files/boot_ini_file.h"
#include "format/boot_configuration.h"
#include "format/boot_ini_bytes.h"
#include "forwarding_file_system.h"
#include "test_files.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <unistd.h>
#include <variant>

namespace veltrane {
namespace {

using test::TempDir;

struct Create {
    std::string name;
    ino_t inode;
};
struct Rename {
    std::string from, to;
};
struct Exchange {
    std::string a, b;
};
struct Unlink {
    std::string name;
};
struct Write {
    ino_t inode;
    off_t offset;
    std::string bytes;
};
struct Truncate {
    ino_t inode;
    off_t size;
};
struct SyncFile {
    ino_t inode;
};
struct SyncFolder {};

using Operation =
    std::variant<Create, Rename, Exchange, Unlink, Write, Truncate, SyncFile, SyncFolder>;

// Passes the calls of a save to the system and notes what each one did to the disk.
class Recorder final : public test::ForwardingFileSystem {
public:
    int OpenAt(int dir, const std::string& name, int flags, mode_t mode, int& fd) override {
        struct stat before {};
        const bool existed = ::fstatat(dir, name.c_str(), &before, AT_SYMLINK_NOFOLLOW) == 0;
        const int error = ForwardingFileSystem::OpenAt(dir, name, flags, mode, fd);
        if (error)
            return error;
        struct stat status {};
        ::fstat(fd, &status);
        if (S_ISDIR(status.st_mode))
            folders_.insert(fd);
        inodes_[fd] = status.st_ino;
        if ((flags & O_CREAT) && !existed)
            log.push_back(Create{name, status.st_ino});
        return 0;
    }
    int Write(int fd, const void* data, std::size_t size, std::size_t& written) override {
        const off_t offset = ::lseek(fd, 0, SEEK_CUR);
        const int error = ForwardingFileSystem::Write(fd, data, size, written);
        if (!error && written > 0)
            log.push_back(
                veltrane::Write{inodes_.at(fd), offset, {static_cast<const char*>(data), written}});
        return error;
    }
    int Truncate(int fd, off_t size) override {
        const int error = ForwardingFileSystem::Truncate(fd, size);
        if (!error)
            log.push_back(veltrane::Truncate{inodes_.at(fd), size});
        return error;
    }
    int Sync(int fd) override {
        const int error = ForwardingFileSystem::Sync(fd);
        if (!error) {
            if (folders_.contains(fd))
                log.push_back(SyncFolder{});
            else
                log.push_back(SyncFile{inodes_.at(fd)});
        }
        return error;
    }
    int RenameAt(int dir, const std::string& from, const std::string& to,
                 RenameMode mode) override {
        const int error = ForwardingFileSystem::RenameAt(dir, from, to, mode);
        if (!error && mode == RenameMode::Exchange)
            log.push_back(veltrane::Exchange{from, to});
        else if (!error)
            log.push_back(veltrane::Rename{from, to});
        return error;
    }
    int UnlinkAt(int dir, const std::string& name) override {
        const int error = ForwardingFileSystem::UnlinkAt(dir, name);
        if (!error)
            log.push_back(veltrane::Unlink{name});
        return error;
    }
    int Close(int fd) override {
        folders_.erase(fd);
        inodes_.erase(fd);
        return ForwardingFileSystem::Close(fd);
    }

    std::vector<Operation> log;

private:
    std::set<int> folders_;
    std::map<int, ino_t> inodes_;
};

// The folder as it was before the save: each name's file and each file's bytes.
struct Disk {
    std::map<std::string, ino_t> names;
    std::map<ino_t, std::string> contents;
};

Disk Snapshot(const std::string& folder) {
    Disk disk;
    for (const std::string name : {"boot.ini", "other.ini", ".veltrane-boot.ini-Dead01.tmp"}) {
        struct stat status {};
        if (::lstat((folder + "/" + name).c_str(), &status) != 0)
            continue;
        disk.names[name] = status.st_ino;
        disk.contents[status.st_ino] = test::ReadBytes(folder + "/" + name);
    }
    return disk;
}

bool IsNameOperation(const Operation& op) {
    return std::holds_alternative<Create>(op) || std::holds_alternative<Rename>(op) ||
           std::holds_alternative<Exchange>(op) || std::holds_alternative<Unlink>(op);
}

bool IsDataOperation(const Operation& op) {
    return std::holds_alternative<Write>(op) || std::holds_alternative<Truncate>(op);
}

ino_t InodeOf(const Operation& op) {
    if (const auto* write = std::get_if<Write>(&op))
        return write->inode;
    return std::get<Truncate>(op).inode;
}

void Apply(const Operation& op, Disk& disk) {
    if (const auto* create = std::get_if<Create>(&op)) {
        disk.names[create->name] = create->inode;
        disk.contents.try_emplace(create->inode);
    } else if (const auto* rename = std::get_if<Rename>(&op)) {
        disk.names[rename->to] = disk.names.at(rename->from);
        disk.names.erase(rename->from);
    } else if (const auto* exchange = std::get_if<Exchange>(&op)) {
        std::swap(disk.names.at(exchange->a), disk.names.at(exchange->b));
    } else if (const auto* unlink = std::get_if<Unlink>(&op)) {
        disk.names.erase(unlink->name);
    } else if (const auto* write = std::get_if<Write>(&op)) {
        std::string& bytes = disk.contents[write->inode];
        const auto end = static_cast<std::size_t>(write->offset) + write->bytes.size();
        if (bytes.size() < end)
            bytes.resize(end, '\0');
        bytes.replace(static_cast<std::size_t>(write->offset), write->bytes.size(), write->bytes);
    } else if (const auto* truncate = std::get_if<Truncate>(&op)) {
        disk.contents[truncate->inode].resize(static_cast<std::size_t>(truncate->size), '\0');
    }
}

// Every content boot.ini can have after a crash once the first `issued` operations were made;
// std::nullopt stands for no boot.ini at all.
std::vector<std::optional<std::string>>
CrashStates(const Disk& before, const std::vector<Operation>& log, std::size_t issued) {
    // Names made before the last flush of the folder are durable, and data written before the
    // last flush of its file.
    std::optional<std::size_t> folderFlushed;
    std::map<ino_t, std::size_t> fileFlushed;
    for (std::size_t i = 0; i < issued; ++i) {
        if (std::holds_alternative<SyncFolder>(log[i]))
            folderFlushed = i;
        if (const auto* sync = std::get_if<SyncFile>(&log[i]))
            fileFlushed[sync->inode] = i;
    }
    std::vector<std::size_t> optionalNames, optionalData;
    for (std::size_t i = 0; i < issued; ++i) {
        if (IsNameOperation(log[i]) && (!folderFlushed || i > *folderFlushed))
            optionalNames.push_back(i);
        if (IsDataOperation(log[i]) &&
            (!fileFlushed.contains(InodeOf(log[i])) || i > fileFlushed[InodeOf(log[i])]))
            optionalData.push_back(i);
    }
    std::vector<std::optional<std::string>> states;
    for (std::size_t names = 0; names <= optionalNames.size(); ++names) {
        for (std::size_t subset = 0; subset < (std::size_t{1} << optionalData.size()); ++subset) {
            std::set<std::size_t> lost;
            for (std::size_t n = names; n < optionalNames.size(); ++n)
                lost.insert(optionalNames[n]);
            for (std::size_t d = 0; d < optionalData.size(); ++d)
                if (!(subset & (std::size_t{1} << d)))
                    lost.insert(optionalData[d]);
            Disk disk = before;
            for (std::size_t i = 0; i < issued; ++i)
                if (!lost.contains(i))
                    Apply(log[i], disk);
            if (disk.names.contains("boot.ini"))
                states.push_back(disk.contents[disk.names["boot.ini"]]);
            else
                states.push_back(std::nullopt);
        }
    }
    return states;
}

struct CrashCase {
    const char* name;
    std::optional<std::string> old; // boot.ini before the save
    std::function<void(const TempDir&)> arrange;
    // In place, a shorter file can only be cut after it is written: until its data is flushed
    // a power cut (or a kill between the two) can leave a mix. Everywhere else it never can.
    bool mixPossibleUntilFlushed;
    bool needsRoot = false;

    friend void PrintTo(const CrashCase& c, std::ostream* os) { *os << c.name; }
};

class CrashStateTest : public testing::TestWithParam<CrashCase> {};

TEST_P(CrashStateTest, everyCrashLeavesTheOldOrTheNewFile) {
    const CrashCase& row = GetParam();
    if (row.needsRoot && !test::RunningAsRoot())
        GTEST_SKIP() << "arranging this needs root";
    TempDir dir;
    if (row.old)
        test::WriteBytes(dir / "boot.ini", *row.old);
    row.arrange(dir);
    const Disk before = Snapshot(dir.path());
    const std::string fresh = BootIniBytes(DefaultBootConfiguration());

    Recorder recorder;
    WriteBootIni(dir / "boot.ini", DefaultBootConfiguration(), recorder);
    ASSERT_EQ(test::ReadBytes(dir / "boot.ini"), fresh);
    const std::vector<Operation>& log = recorder.log;
    ASSERT_FALSE(log.empty());

    // Where a mix may show: from the first write to boot.ini's own file until it is flushed.
    std::size_t firstWrite = log.size(), flushed = log.size();
    if (before.names.contains("boot.ini")) {
        const ino_t target = before.names.at("boot.ini");
        for (std::size_t i = 0; i < log.size(); ++i) {
            if (IsDataOperation(log[i]) && InodeOf(log[i]) == target)
                firstWrite = std::min(firstWrite, i);
            if (const auto* sync = std::get_if<SyncFile>(&log[i]); sync && sync->inode == target)
                flushed = i;
        }
    }
    for (std::size_t issued = 0; issued <= log.size(); ++issued) {
        SCOPED_TRACE("crash after " + std::to_string(issued) + " of " + std::to_string(log.size()) +
                     " operations");
        for (const auto& state : CrashStates(before, log, issued)) {
            const bool whole = state == row.old || state == fresh;
            const bool mayMix =
                row.mixPossibleUntilFlushed && issued > firstWrite && issued <= flushed;
            EXPECT_TRUE(whole || mayMix) << (state ? *state : "(no file)");
        }
    }
    // Once the save returned, only the new file can be found.
    for (const auto& state : CrashStates(before, log, log.size()))
        EXPECT_EQ(state, fresh);
}

void Nothing(const TempDir&) {}

void SecondName(const TempDir& dir) {
    ASSERT_EQ(::link((dir / "boot.ini").c_str(), (dir / "other.ini").c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, CrashStateTest,
    testing::Values(CrashCase{"renameNewFile", std::nullopt, Nothing, false},
                    CrashCase{"renameOverOldFile", "old\r\n", Nothing, false},
                    CrashCase{"renameWithALeftoverToClear", "old\r\n",
                              [](const TempDir& d) {
                                  test::WriteBytes(d / ".veltrane-boot.ini-Dead01.tmp",
                                                   test::DefaultBootIni().substr(0, 20), 0600);
                              },
                              false},
                    CrashCase{"inPlaceGrowing", "old\r\n", SecondName, false},
                    CrashCase{"inPlaceSameLength", std::string(129, 'o'), SecondName, false},
                    CrashCase{"inPlaceShrinking", std::string(4096, 'o'), SecondName, true},
                    // Root keeps another user's file theirs by giving the new file away; that
                    // must not cost the rename, or a crash could mix old and new.
                    CrashCase{"rootReplacingAnotherUsersFile", std::string(4096, 'o'),
                              [](const TempDir& d) {
                                  ASSERT_EQ(::chown((d / "boot.ini").c_str(), test::NobodyUser(),
                                                    test::NobodyGroup()),
                                            0);
                              },
                              false, true}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace veltrane
