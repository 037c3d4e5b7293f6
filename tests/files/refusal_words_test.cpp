// SPDX-License-Identifier: MIT
// What stops a save or a read, named as what it is: a file marked unchangeable, something
// mounted at the name, the kernel's own file systems, a rewrite that changed no byte. Each
// message is compared with what the words say for the same facts.
#include "child_process.h"
#include "errors/file_error.h"
#include "files/boot_ini_file.h"
#include "format/boot_ini_parser.h"
#include "mounts.h"
#include "test_files.h"
#include "words/error_words.h"

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrane {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

constexpr int kCannotArrange = -2;
constexpr int kWrongWords = -3;

const std::string kOld(4096, 'o'); // longer than the new file: in place it would be cut

struct Attempt {
    std::string path;                  // what is saved or read
    bool read = false;                 // read it rather than save over it
    std::function<FileFacts()> expect; // the facts the message must say
};

struct WordsCase {
    const char* name;
    // Runs first in the child, with every privilege: returns what to do, or nothing when the
    // machine does not allow the arrangement.
    std::function<std::optional<Attempt>(const TempDir&)> arrange;
    test::ChildOptions saver;
    int code;
    std::function<void(const TempDir&)> verify = [](const TempDir&) {};
    std::function<void(const TempDir&)> cleanUp = [](const TempDir&) {};

    friend void PrintTo(const WordsCase& c, std::ostream* os) { *os << c.name; }
};

class RefusalWordsTest : public testing::TestWithParam<WordsCase> {};

TEST_P(RefusalWordsTest, namesWhatStoppedIt) {
    const WordsCase& row = GetParam();
    if (!test::RunningAsRoot())
        GTEST_SKIP() << "arranging this needs root";
    TempDir dir;
    std::optional<Attempt> attempt;
    test::ChildOptions options = row.saver;
    options.beforeDropping = [&] {
        attempt = row.arrange(dir);
        if (row.saver.beforeDropping)
            row.saver.beforeDropping();
    };
    const int code = test::RunInChild(options, [&] {
        if (!attempt)
            return kCannotArrange;
        try {
            if (attempt->read)
                (void)ReadBootIni(attempt->path);
            else
                WriteBootIni(attempt->path, DefaultBootConfiguration());
            return 0;
        } catch (const FileError& error) {
            const std::string expected = words::Message(FileError(attempt->expect()));
            if (words::Message(error) != expected) {
                std::fprintf(stderr, "said:     %s\nexpected: %s\n", words::Message(error).c_str(),
                             expected.c_str());
                return kWrongWords;
            }
            return error.code();
        }
    });
    row.cleanUp(dir);
    if (code == kCannotArrange)
        GTEST_SKIP() << "this machine does not allow the arrangement";
    EXPECT_EQ(code, row.code) << "-3: other words";
    row.verify(dir);
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

std::optional<Attempt> MarkedFile(const TempDir& d, int flag, FileMark mark) {
    const std::string path = d / "boot.ini";
    WriteBytes(path, kOld);
    if (!test::SetFlags(path, flag))
        return std::nullopt;
    return Attempt{path, false, [=] {
                       return FileFacts{
                           .problem = FileProblem::Unchangeable, .file = path, .mark = mark};
                   }};
}

void ClearFlags(const TempDir& d) {
    test::SetFlags(d / "boot.ini", 0);
    test::SetFlags(d / "card", 0);
}

void OldKept(const TempDir& d) {
    EXPECT_EQ(ReadBytes(d / "boot.ini"), kOld);
}

// Mounts a kernel file system of `type`, which the words call `named`.
std::optional<Attempt> KernelFileSystem(const TempDir& d, const char* source, const char* type,
                                        const char* named, const char* options, bool read) {
    const std::string mount = d / "mount";
    ::mkdir(mount.c_str(), 0755);
    if (!test::MountPrivately(source, mount, type, 0, options))
        return std::nullopt;
    const std::string path = mount + "/boot.ini";
    return Attempt{path, read, [=] {
                       return FileFacts{
                           .problem = FileProblem::KernelFileSystem, .file = path, .detail = named};
                   }};
}

const test::ChildOptions kRoot{};
const test::ChildOptions kNobody{true, std::nullopt};

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalWordsTest,
    testing::Values(
        // Root gets EPERM as everyone does: the words say why, not that root may not write.
        WordsCase{
            "immutableFile",
            [](const TempDir& d) { return MarkedFile(d, FS_IMMUTABLE_FL, FileMark::Immutable); },
            kRoot, 5, OldKept, ClearFlags},
        WordsCase{
            "appendOnlyFile",
            [](const TempDir& d) { return MarkedFile(d, FS_APPEND_FL, FileMark::AppendOnly); },
            kRoot, 5, OldKept, ClearFlags},
        WordsCase{"newFileInAnImmutableFolder",
                  [](const TempDir& d) -> std::optional<Attempt> {
                      const std::string card = d / "card";
                      ::mkdir(card.c_str(), 0777);
                      if (!test::SetFlags(card, FS_IMMUTABLE_FL))
                          return std::nullopt;
                      const std::string path = card + "/boot.ini";
                      return Attempt{path, false, [=] {
                                         return FileFacts{.problem = FileProblem::Unchangeable,
                                                          .file = path,
                                                          .ofFolder = true};
                                     }};
                  },
                  kRoot, 5,
                  [](const TempDir& d) { EXPECT_FALSE(test::Exists(d / "card/boot.ini")); },
                  ClearFlags},
        // Another file is mounted over boot.ini: no file can take its name.
        WordsCase{"bindMountPoint",
                  [](const TempDir& d) -> std::optional<Attempt> {
                      const std::string path = d / "boot.ini";
                      WriteBytes(path, kOld);
                      WriteBytes(d / "shown.ini", "the file mounted over it\n");
                      if (!test::MountPrivately((d / "shown.ini").c_str(), path, nullptr, MS_BIND))
                          return std::nullopt;
                      return Attempt{path, false, [=] {
                                         return FileFacts{.problem = FileProblem::MountPoint,
                                                          .file = path};
                                     }};
                  },
                  kRoot, 5,
                  [](const TempDir& d) {
                      // The mount was the child's alone: both files are as they were.
                      OldKept(d);
                      EXPECT_EQ(ReadBytes(d / "shown.ini"), "the file mounted over it\n");
                  }},
        WordsCase{"hugetlbfs",
                  [](const TempDir& d) {
                      return KernelFileSystem(d, "none", "hugetlbfs", "hugetlbfs", nullptr, false);
                  },
                  kRoot, 5},
        // The kernel keeps users out of bpffs: said as what it is, not as a missing permission.
        WordsCase{"bpffsAsAUser",
                  [](const TempDir& d) {
                      return KernelFileSystem(d, "bpf", "bpf", "bpffs", "mode=0700", false);
                  },
                  kNobody, 5},
        WordsCase{"readingBpffsAsAUser",
                  [](const TempDir& d) {
                      return KernelFileSystem(d, "bpf", "bpf", "bpffs", "mode=0700", true);
                  },
                  kNobody, 5},
        // In place, a file-size limit of 0 lets no byte through: nothing is damaged, and the
        // words are the limit's.
        WordsCase{"rewriteThatChangedNoByte",
                  [](const TempDir& d) -> std::optional<Attempt> {
                      const std::string path = d / "boot.ini";
                      WriteBytes(path, kOld);
                      if (::link(path.c_str(), (d / "other.ini").c_str()) != 0)
                          return std::nullopt;
                      return Attempt{path, false, [=] {
                                         return FileFacts{.problem = FileProblem::SystemError,
                                                          .step = FileStep::Write,
                                                          .osError = EFBIG,
                                                          .file = path};
                                     }};
                  },
                  test::ChildOptions{false, 0}, 223,
                  [](const TempDir& d) {
                      OldKept(d);
                      EXPECT_FALSE(test::Exists(d / "boot.ini.old"));
                  }}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace veltrane
