// SPDX-License-Identifier: MIT
// Paths that are not files on a disk: the kernel's settings, files another program holds a
// lease on, sockets. Saving and reading refuse them in words, change nothing and never wait.
#include "child_process.h"
#include "errors/file_error.h"
#include "files/boot_ini_file.h"
#include "format/boot_ini_parser.h"
#include "forwarding_file_system.h"
#include "test_files.h"
#include "words/error_words.h"

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace veltrane {
namespace {

using test::TempDir;

// Differs from every outcome of a run here: 5 for a refusal in the right words, 1000 plus the code
// for anything else. So a machine that can't set a case up leads to a skip, not a failure.
constexpr int kCannotArrange = -2;

// The code and message of a save or a read, "" when it succeeded.
struct Result {
    int code = 0;
    std::string message;
};

// With no `fs` the save goes through the overload that names no file system. Only FileError
// becomes a Result; any other exception leaves the helper.
Result Save(const std::string& path, FileSystem* fs = nullptr) {
    try {
        if (fs)
            WriteBootIni(path, DefaultBootConfiguration(), *fs);
        else
            WriteBootIni(path, DefaultBootConfiguration());
    } catch (const FileError& error) {
        return {error.code(), words::Message(error)};
    }
    return {};
}

Result Read(const std::string& path, FileSystem* fs = nullptr) {
    try {
        if (fs)
            (void)ReadBootIni(path, *fs);
        else
            (void)ReadBootIni(path);
    } catch (const FileError& error) {
        return {error.code(), words::Message(error)};
    } catch (const BootIniFormatError& error) {
        // A file that was read but could not be parsed has no code of its own here, so -1 keeps it
        // apart from success, which is 0.
        return {-1, words::Message(error)};
    }
    return {};
}

// Text without a newline comes back whole, since find then gives npos. Whatever is thrown becomes
// a fixed text, so the caller always has something to compare.
std::string FirstLine(const std::string& path) {
    try {
        const std::string text = test::ReadBytes(path);
        return text.substr(0, text.find('\n'));
    } catch (...) {
        return "(unreadable)";
    }
}

struct KernelCase {
    const char* name;
    // Runs in a child of its own, in namespaces of its own where it asks for them: returns the
    // code, kCannotArrange when the machine does not allow the arrangement.
    std::function<int()> run;

    friend void PrintTo(const KernelCase& c, std::ostream* os) { *os << c.name; }
};

// What every face says of `path` on the kernel's `fileSystem`.
std::string KernelWords(const std::string& path, const char* fileSystem) {
    return words::Message(
        FileError({.problem = FileProblem::KernelFileSystem, .file = path, .detail = fileSystem}));
}

// Saves over `path`, expects the refusal, and that the setting kept its value.
int SaveOverSetting(const std::string& path, const char* fileSystem) {
    const std::string before = FirstLine(path);
    const Result result = Save(path);
    const bool named = result.message == KernelWords(path, fileSystem);
    return named && FirstLine(path) == before ? result.code : 1000 + result.code;
}

class KernelFileSystemTest : public testing::TestWithParam<KernelCase> {};

TEST_P(KernelFileSystemTest, isRefusedAndKeepsItsValue) {
    // The child keeps the unshare and mount calls of a case away from the test process, and its
    // verdict comes back as a single number.
    const int code = test::RunInChild({}, GetParam().run);
    if (code == kCannotArrange)
        GTEST_SKIP() << "no private namespace here; the seam's rows decide it";
    EXPECT_EQ(code, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, KernelFileSystemTest,
    testing::Values(
        // The device's address of a network of this child's own, so that a failure to refuse
        // touches no real interface.
        KernelCase{"sysfsAttribute",
                   [] {
                       // The order matters. The namespaces come first, then every mount is made
                       // private so that the new one does not spread to the outer namespace. sysfs
                       // is mounted last, because it shows the network of the process that mounts
                       // it: the old /sys would still lead to the outer `lo`.
                       if (::unshare(CLONE_NEWNET | CLONE_NEWNS) != 0 ||
                           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                           ::mount("sysfs", "/sys", "sysfs", 0, nullptr) != 0)
                           return kCannotArrange;
                       return SaveOverSetting("/sys/class/net/lo/ifalias", "sysfs");
                   }},
        KernelCase{"procSetting",
                   [] {
                       // The domain name belongs to the UTS namespace, and this entry acts on that
                       // of the process using it, so /proc needs no new mount.
                       if (::unshare(CLONE_NEWUTS) != 0)
                           return kCannotArrange;
                       return SaveOverSetting("/proc/sys/kernel/domainname", "procfs");
                   }},
        KernelCase{"newFileInProc",
                   [] {
                       // There is no earlier value to compare, so the words and the code decide
                       // alone.
                       const Result result = Save("/proc/sys/kernel/veltrane.ini");
                       return result.message ==
                                      KernelWords("/proc/sys/kernel/veltrane.ini", "procfs")
                                  ? result.code
                                  : 1000 + result.code;
                   }},
        KernelCase{"readingProc",
                   [] {
                       // If the text were read and handed to the parser, a format error would give
                       // 1000 - 1 = 999 instead of 5.
                       const Result result = Read("/proc/version");
                       return result.message == KernelWords("/proc/version", "procfs")
                                  ? result.code
                                  : 1000 + result.code;
                   }},
        KernelCase{"readingSysfs",
                   [] {
                       const Result result = Read("/sys/kernel/uevent_seqnum");
                       return result.message == KernelWords("/sys/kernel/uevent_seqnum", "sysfs")
                                  ? result.code
                                  : 1000 + result.code;
                   }}),
    [](const auto& info) { return info.param.name; });

// A file system that says it is sysfs, for a plain file: the decision rests on statfs alone.
class PretendSysfs final : public test::ForwardingFileSystem {
public:
    // The descriptor is ignored, so a file and its folder get the same answer; 0 reports that the
    // call succeeded.
    int FileSystemType(int, unsigned long& type) override {
        type = SYSFS_MAGIC;
        return 0;
    }
};

TEST(KernelFileSystemTest, theDecisionIsStatfsOfTheFileOrItsFolder) {
    TempDir dir;
    const std::string existing = dir / "boot.ini";
    test::WriteBytes(existing, "a setting\n");
    PretendSysfs fs;
    const Result overExisting = Save(existing, &fs);
    EXPECT_EQ(overExisting.code, 5);
    EXPECT_EQ(overExisting.message, KernelWords(existing, "sysfs"));
    EXPECT_EQ(test::ReadBytes(existing), "a setting\n");
    // This name does not exist yet, so only its folder can be asked for the type.
    const Result newFile = Save(dir / "new.ini", &fs);
    EXPECT_EQ(newFile.message, KernelWords(dir / "new.ini", "sysfs"));
    EXPECT_FALSE(test::Exists(dir / "new.ini"));
    const Result read = Read(existing, &fs);
    EXPECT_EQ(read.message, KernelWords(existing, "sysfs"));
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

TEST(LeaseTest, aLeasedFileIsInUseAtOnce) {
    TempDir dir;
    const std::string path = dir / "boot.ini";
    test::WriteBytes(path, test::DefaultBootIni());
    {
        // A read lease conflicts with opening for writing, so it is the save that meets it. The
        // block ends this holder before the file is written again below.
        test::Holder reader;
        if (!test::HoldFile(reader, path, test::FileHold::ReadLease))
            GTEST_SKIP() << "no leases on this file system";
        const Result save = Save(path);
        EXPECT_EQ(save.code, 32);
        EXPECT_EQ(save.message,
                  words::Message(FileError(EWOULDBLOCK, FileStep::OpenForWriting, path)));
    }
    test::WriteBytes(path, test::DefaultBootIni());
    test::Holder writer;
    // A write lease conflicts with opening for reading too. Leases were shown to work above, so a
    // failure here is an error, not a skip.
    ASSERT_TRUE(test::HoldFile(writer, path, test::FileHold::WriteLease));
    const Result read = Read(path);
    EXPECT_EQ(read.code, 32);
    EXPECT_EQ(read.message, words::Message(FileError(EWOULDBLOCK, FileStep::OpenForReading, path)));
}

TEST(SocketTest, isNamedForWhatItIsBySaveAndRead) {
    TempDir dir;
    const std::string path = dir / "boot.ini";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, to leave room for the ending zero: copy() writes none, and the zeroed
    // `address` supplies it.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    // Binding is what creates the socket file at `path`; nothing has to listen on it.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The facts name no step, so one message must serve for both the read and the save.
    const std::string words = words::Message(FileError(
        {.problem = FileProblem::NotRegular, .file = path, .special = SpecialFile::Socket}));
    EXPECT_EQ(Read(path).message, words);
    EXPECT_EQ(Save(path).message, words);
    ::close(fd);
}

} // namespace
} // namespace veltrane
