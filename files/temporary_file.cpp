// SPDX-License-Identifier: MIT
#include "files/temporary_file.h"

#include "errors/file_error.h"
#include "files/file_reader.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <unistd.h>
#include <vector>

namespace veltrane {

namespace {

constexpr char kPrefix[] = ".veltrane-";
constexpr char kSuffix[] = ".tmp";
constexpr std::size_t kRandomLength = 6;
constexpr std::size_t kMaxNamePart = 200; // keeps the temporary name within NAME_MAX
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kAttempts = 100;

std::string Head(const std::string& targetName) {
    return kPrefix + targetName.substr(0, kMaxNamePart) + "-";
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

std::string TemporaryNameFor(const std::string& targetName) {
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
    std::string random;
    for (std::size_t i = 0; i < kRandomLength; ++i)
        random += kAlphabet[pick(generator)];
    return Head(targetName) + random + kSuffix;
}

bool IsTemporaryNameFor(const std::string& fileName, const std::string& targetName) {
    const std::string head = Head(targetName);
    const std::string tail = kSuffix;
    if (fileName.size() != head.size() + kRandomLength + tail.size() ||
        !fileName.starts_with(head) || !fileName.ends_with(tail))
        return false;
    const std::string random = fileName.substr(head.size(), kRandomLength);
    return random.find_first_not_of(kAlphabet) == std::string::npos;
}

TemporaryFile::TemporaryFile(FileSystem& fs, const SaveTarget& target)
    : fs_(fs), target_(target), file_(fs) {
    constexpr int kFlags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        name_ = TemporaryNameFor(target.name);
        const int error = file_.OpenAt(target.folder.get(), name_, kFlags, 0600);
        if (error == EEXIST)
            continue;
        if (error)
            throw FileError(error, FileStep::Create, target.shownPath);
        // Another save's sweep holds it for a moment while it looks at it. Without locks (some
        // network file systems) the save still works, only unguarded.
        if (fs_.Lock(file_.get(), kLockPatience) == EWOULDBLOCK) {
            RemoveOwnName();
            throw FileError(EWOULDBLOCK, FileStep::Create, target.shownPath);
        }
        // Another save may have taken the file for a leftover before the lock was ours.
        struct stat status {};
        if (fs_.Status(file_.get(), status) != 0 || status.st_nlink > 0)
            return;
        (void)file_.Close();
    }
    throw FileError(EEXIST, FileStep::Create, target.shownPath);
}

TemporaryFile::~TemporaryFile() {
    if (!renamed_)
        (void)fs_.UnlinkAt(target_.folder.get(), name_);
}

void TemporaryFile::RemoveOwnName() {
    struct stat mine {
    }, named{};
    if (fs_.Status(file_.get(), mine) == 0 && fs_.StatAt(target_.folder.get(), name_, named) == 0 &&
        SameFile(mine, named))
        (void)fs_.UnlinkAt(target_.folder.get(), name_);
    (void)file_.Close();
}

void TemporaryFile::RenameOverTarget() {
    if (int error = fs_.RenameAt(target_.folder.get(), name_, target_.name))
        throw FileError(error, FileStep::Replace, target_.shownPath);
    renamed_ = true;
}

namespace {

// Opens and locks `name` when it is a leftover; the lock must last until its name is gone.
bool IsLeftover(FileSystem& fs, FileHandle& file, int folder, const std::string& name,
                const LeftoverContent& isLeftover, std::size_t maxSize) {
    if (file.OpenAt(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))
        return false;
    struct stat opened {};
    // Ours alone: a file of another user, or one with a second name, was made by someone else.
    if (fs.Status(file.get(), opened) != 0 || !S_ISREG(opened.st_mode) ||
        opened.st_uid != ::geteuid() || opened.st_nlink != 1 || opened.st_size < 0 ||
        static_cast<std::size_t>(opened.st_size) > maxSize)
        return false;
    // A live save holds its lock for the file's whole life.
    if (fs.Lock(file.get(), std::chrono::milliseconds(0)) != 0)
        return false;
    try {
        const std::string content = ReadAll(fs, file.get(), name, maxSize);
        if (content.size() > maxSize || !isLeftover(content))
            return false;
    } catch (const FileError&) {
        return false;
    }
    // The name must still lead to the file looked at, in case its save renamed it meanwhile.
    struct stat named {};
    return fs.StatAt(folder, name, named) == 0 && SameFile(opened, named);
}

} // namespace

void RemoveLeftoverTemporaries(FileSystem& fs, const SaveTarget& target,
                               const LeftoverContent& isLeftover, std::size_t maxSize) {
    std::vector<FolderEntry> entries;
    if (fs.ListFolder(target.folder.get(), entries) != 0)
        return;
    const int folder = target.folder.get();
    for (const FolderEntry& entry : entries) {
        FileHandle file(fs);
        if (IsTemporaryNameFor(entry.name, target.name) &&
            IsLeftover(fs, file, folder, entry.name, isLeftover, maxSize))
            (void)fs.UnlinkAt(folder, entry.name);
    }
}

} // namespace veltrane
