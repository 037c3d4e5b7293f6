// SPDX-License-Identifier: MIT
#include "history/version_store.h"

#include "errors/file_error.h"
#include "errors/path_parts.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <pwd.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace veltrane {

namespace {

// A descriptor that closes itself.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // The source is left at -1, so each descriptor has one owner and is closed once. Declaring the
    // moves also rules out copies.
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    // Swapping hands the old descriptor to `other`, whose destructor closes it. Assigning an Fd to
    // itself changes nothing.
    Fd& operator=(Fd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes it now; the close's errno, or 0.
    int Close() {
        // Cleared before the close, so that the destructor cannot close the same number again; by
        // then it could belong to a file another thread opened.
        const int fd = std::exchange(fd_, -1);
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int fd_;
};

constexpr std::string_view kSuffix = ".version";
// No name with this prefix passes NumberOfName, which takes digits only, so a version still being
// written is never listed as one.
constexpr std::string_view kKeeping = ".keep-";
// A version's file: its header (paths of any length, escaped) and its bytes.
constexpr std::size_t kMaxVersionFile = kMaxVersionSize + 64 * 1024;

// The version a name stands for: digits, then the suffix.
std::optional<std::uint64_t> NumberOfName(std::string_view name) {
    if (name.size() <= kSuffix.size() || !name.ends_with(kSuffix))
        return std::nullopt;
    const std::string_view digits = name.substr(0, name.size() - kSuffix.size());
    // The largest 64-bit value, 18446744073709551615, has 20 digits. A larger number of 20 digits
    // gets past this test and is refused by from_chars as out of range.
    if (digits.size() > 20 || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Zero is refused as well: Keep numbers from 1.
    if (error != std::errc() || end != digits.data() + digits.size() || number == 0)
        return std::nullopt;
    return number;
}

// There is no zero padding, so names do not sort as numbers do ("10.version" comes before
// "9.version"). ListEntries therefore sorts the parsed numbers.
std::string NameOfNumber(std::uint64_t number) {
    return std::to_string(number) + std::string(kSuffix);
}

// Makes every missing folder of `path`, private to the user as a state folder should be.
void MakeFolders(const std::string& path) {
    // The search starts after the first character, to pass over the root's slash: "/home/a/.local"
    // makes "/home", "/home/a" and "/home/a/.local". At the last step `slash` is npos, and substr
    // then gives the whole path.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        // The result is ignored because most often the folder exists already. A real failure shows
        // when OpenFileFolder opens the path.
        if (!prefix.empty())
            (void)::mkdir(prefix.c_str(), 0700);
        if (slash == std::string::npos)
            return;
    }
}

// The folder `name` in `parent` as one of ours: neither a link nor another user's, and open
// to no one else. Made where missing when `create`; an empty Fd when missing otherwise.
Fd OpenOwnFolder(int parent, const std::string& name, const std::string& shown, bool create) {
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(parent, name.c_str(), flags);
    if (fd < 0 && errno == ENOENT && create) {
        // EEXIST is no failure: another process may have made the folder since the first open. The
        // second open and the checks below then judge it like one that was there before.
        if (::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST)
            throw FileError(errno, FileStep::Create, shown);
        fd = ::openat(parent, name.c_str(), flags);
    }
    if (fd < 0) {
        // Saved first, as fstatat below may overwrite errno.
        const int error = errno;
        if (error == ENOENT && !create)
            return Fd();
        struct stat status {};
        // Opening a link with these flags can fail with either error, and ENOTDIR also stands for
        // a plain file, so the name itself is looked at to tell them apart.
        if ((error == ELOOP || error == ENOTDIR) &&
            ::fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(status.st_mode))
            throw FileError({.problem = FileProblem::LinkedFolder, .file = shown});
        throw FileError(error, FileStep::ReachFolder, JoinedPath(shown, "."));
    }
    Fd folder(fd);
    struct stat status {};
    // The checks are made on the open descriptor, not on the name, so they hold for the very
    // folder that is returned even if the name is replaced meanwhile.
    if (::fstat(folder.get(), &status) != 0)
        throw FileError(errno, FileStep::Inspect, shown);
    if (status.st_uid != ::geteuid())
        throw FileError({.problem = FileProblem::OtherUsersFolder, .file = shown});
    // Any right for group or others is taken away: 0755 & 077 is 055, so the folder becomes 0700,
    // while one at 0700 gives 0 and is left alone.
    if ((status.st_mode & 077) != 0 && ::fchmod(folder.get(), 0700) != 0)
        throw FileError(errno, FileStep::Write, shown);
    return folder;
}

// The folder of `key`'s versions, or an empty Fd where there is none and `create` is not set;
// `parent`, when given, gets the folder that holds it.
Fd OpenFileFolder(const std::string& history, const FileKey& key, bool create,
                  Fd* parent = nullptr) {
    // For "/home/a/.local/state/veltrane/history", `top` is "/home/a/.local/state". Only the
    // folders below it are held to OpenOwnFolder's rules; `top` itself may be a link and keeps its
    // mode.
    const std::string top = DirectoryOf(DirectoryOf(history));
    if (create)
        MakeFolders(top);
    Fd state(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!state) {
        if (errno == ENOENT && !create)
            return Fd();
        throw FileError(errno, FileStep::ReachFolder, JoinedPath(top, "."));
    }
    const std::string ours = DirectoryOf(history);
    Fd own = OpenOwnFolder(state.get(), BaseNameOf(ours), ours, create);
    if (!own)
        return Fd();
    Fd versions = OpenOwnFolder(own.get(), BaseNameOf(history), history, create);
    if (!versions)
        return Fd();
    Fd folder = OpenOwnFolder(versions.get(), key.Id(), JoinedPath(history, key.Id()), create);
    // Handed over even when the key's folder is missing. On the earlier returns `parent` is left
    // as it was, so callers look at the returned Fd first.
    if (parent)
        *parent = std::move(versions);
    return folder;
}

// The folder's lock for as long as it lives: saves of one file keep their versions in turn.
// Waited for a while only; the numbers' names keep two that meet apart all the same.
class FolderLock {
public:
    // Tries without blocking every 2 ms for about two seconds. The constructor reports nothing
    // when it gives up, so code after it must stay correct without the lock.
    explicit FolderLock(int fd) : fd_(fd) {
        using namespace std::chrono;
        // A steady clock, so that setting the system's time neither cuts the wait short nor
        // stretches it.
        const auto until = steady_clock::now() + seconds(2);
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK || steady_clock::now() > until)
                return;
            std::this_thread::sleep_for(milliseconds(2));
        }
        held_ = true;
    }
    // Uses the descriptor without owning it, so the lock has to be declared after its Fd, as Keep
    // and Forget do, to be destroyed before the Fd closes.
    ~FolderLock() {
        if (held_)
            ::flock(fd_, LOCK_UN);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
    bool held_ = false;
};

struct Entries {
    std::vector<std::uint64_t> numbers; // newest first
    std::vector<std::string> keeping;   // what keeps that were stopped left
};

Entries ListEntries(int folder, const std::string& shown) {
    // A second descriptor, because closedir closes the one it was given while the caller still
    // needs `folder` for its *at calls.
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        throw FileError(error, FileStep::Read, shown);
    }
    Entries entries;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (const auto number = NumberOfName(name))
            entries.numbers.push_back(*number);
        else if (name.starts_with(kKeeping))
            entries.keeping.emplace_back(name);
    }
    ::closedir(dir);
    // readdir gives no useful order. Sorting through reverse iterators puts the largest first: 3,
    // 10, 9 becomes 10, 9, 3. Keep relies on this when it takes front() as the newest.
    std::sort(entries.numbers.rbegin(), entries.numbers.rend());
    return entries;
}

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A write that takes nothing counts as a full disk; otherwise the loop could go round
        // forever.
        if (written <= 0)
            return written < 0 ? errno : ENOSPC;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// A version's file as it is, when it is a regular file of a version's size.
std::optional<std::string> ReadVersionFile(int folder, const std::string& name) {
    struct stat status {};
    // Looked at before it is opened: a pipe put there is never opened.
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode) || status.st_size > static_cast<off_t>(kMaxVersionFile))
        return std::nullopt;
    // The name may have changed since it was looked at. O_NONBLOCK keeps the open from waiting on
    // a pipe put there since, and the fstat that follows refuses it.
    Fd file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    // One byte more than is allowed, so that a file that grew after its size was checked fills it
    // and is refused below instead of being cut short.
    std::string bytes(kMaxVersionFile + 1, '\0');
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t count = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        filled += static_cast<std::size_t>(count);
    }
    if (filled > kMaxVersionFile)
        return std::nullopt;
    bytes.resize(filled);
    return bytes;
}

} // namespace

// An absolute XDG_STATE_HOME comes first, then an absolute HOME, then the home folder in the user
// database. Relative values are passed over. With none of them the result is empty, which List and
// Forget take as no history and Keep reports as an error.
std::string VersionStore::DefaultFolder() {
    std::string state;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && xdg[0] == '/') {
        state = xdg;
    } else {
        const char* home = std::getenv("HOME");
        std::string homeFolder = home && home[0] == '/' ? home : "";
        if (homeFolder.empty())
            if (const passwd* user = ::getpwuid(::geteuid()); user && user->pw_dir)
                homeFolder = user->pw_dir;
        if (homeFolder.empty())
            return {};
        state = JoinedPath(homeFolder, ".local/state");
    }
    // "/s//" becomes "/s", and "/" alone stays.
    while (state.size() > 1 && state.ends_with('/'))
        state.pop_back();
    return JoinedPath(JoinedPath(state, "veltrane"), "history");
}

std::uint64_t VersionStore::Keep(const FileKey& key, std::string_view bytes) const {
    if (folder_.empty())
        throw FileError(ENOENT, FileStep::ReachFolder, "~/.local/state/veltrane/history");
    Fd folder = OpenFileFolder(folder_, key, true);
    const std::string shown = JoinedPath(folder_, key.Id());
    const FolderLock lock(folder.get());
    // Listed under the lock, so that the next number counts what the save before this one added.
    const Entries entries = ListEntries(folder.get(), shown);
    // Keeps stopped long ago: another's in progress is seconds old at most.
    const std::time_t now = std::time(nullptr);
    for (const std::string& name : entries.keeping) {
        struct stat status {};
        if (::fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_mtime + 3600 < now)
            (void)::unlinkat(folder.get(), name.c_str(), 0);
    }
    Version version;
    // Goes on from the highest number present and fills no gaps: with 3 and 7 there, this one is
    // 8.
    version.number = entries.numbers.empty() ? 1 : entries.numbers.front() + 1;
    timespec time{};
    ::clock_gettime(CLOCK_REALTIME, &time);
    version.seconds = time.tv_sec;
    version.nanoseconds = static_cast<std::uint32_t>(time.tv_nsec);
    version.key = key;
    version.bytes = std::string(bytes);
    // The process id sets processes apart and the counter sets apart the threads and calls within
    // one, as in ".keep-4121-2.tmp".
    static std::atomic<unsigned> keeps{0};
    const std::string keeping =
        std::string(kKeeping) + std::to_string(::getpid()) + "-" + std::to_string(++keeps) + ".tmp";
    // Each round encodes and writes the file again, since `version.number`, which EncodeVersion is
    // given, has changed.
    for (int attempt = 0;; ++attempt, ++version.number) {
        Fd file(::openat(folder.get(), keeping.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!file)
            throw FileError(errno, FileStep::Create, JoinedPath(shown, keeping));
        int error = WriteAll(file.get(), EncodeVersion(version));
        // Some file systems report a failed write only at the close, so its result counts before
        // the file gets its final name.
        if (!error)
            error = file.Close();
        if (!error) {
            // Under a name of its own only once whole, and never over another's version.
            const std::string name = NameOfNumber(version.number);
            if (::renameat2(folder.get(), keeping.c_str(), folder.get(), name.c_str(),
                            RENAME_NOREPLACE) == 0)
                break;
            error = errno;
            // The kernel or the file system may not know RENAME_NOREPLACE. A hard link also fails
            // when the name is taken, so nothing is overwritten this way either; it leaves two
            // names, and the temporary one is then removed.
            if (error == EINVAL || error == ENOSYS) {
                error = ::linkat(folder.get(), keeping.c_str(), folder.get(), name.c_str(), 0) == 0
                            ? 0
                            : errno;
                if (!error) {
                    (void)::unlinkat(folder.get(), keeping.c_str(), 0);
                    break;
                }
            }
            // Another save took the number, which can happen when the lock was not obtained. If 8
            // is taken, 9 is next, up to 100 times. The temporary file goes first, because O_EXCL
            // would refuse to create it again.
            if (error == EEXIST && attempt < 100) {
                (void)::unlinkat(folder.get(), keeping.c_str(), 0);
                continue;
            }
        }
        (void)::unlinkat(folder.get(), keeping.c_str(), 0);
        throw FileError(error, FileStep::Write, JoinedPath(shown, NameOfNumber(version.number)));
    }
    // The oldest beyond the last kVersionsKept go, however many an older build left.
    std::vector<std::uint64_t> numbers = entries.numbers;
    numbers.insert(numbers.begin(), version.number);
    std::sort(numbers.rbegin(), numbers.rend());
    // Newest first, so everything from index kVersionsKept on is too old. A failed removal is
    // ignored: the new version is already kept, and the next Keep tries again.
    for (std::size_t i = kVersionsKept; i < numbers.size(); ++i)
        (void)::unlinkat(folder.get(), NameOfNumber(numbers[i]).c_str(), 0);
    return version.number;
}

// Never throws and reports no failure, a failed removal included. It makes no folders and takes no
// lock, as it removes a single name.
void VersionStore::Drop(const FileKey& key, std::uint64_t number) const noexcept {
    try {
        if (Fd folder = OpenFileFolder(folder_, key, false))
            (void)::unlinkat(folder.get(), NameOfNumber(number).c_str(), 0);
    } catch (...) {
        // Nothing to take back where nothing could be reached.
    }
}

std::vector<Version> VersionStore::List(const FileKey& key) const {
    if (folder_.empty())
        return {};
    const Fd folder = OpenFileFolder(folder_, key, false);
    if (!folder)
        return {};
    const Entries entries = ListEntries(folder.get(), JoinedPath(folder_, key.Id()));
    std::vector<Version> versions;
    for (const std::uint64_t number : entries.numbers) {
        // Counts the versions taken, not the numbers looked at, so those skipped for another key
        // use up no places.
        if (versions.size() == kVersionsKept)
            break;
        const std::optional<std::string> file = ReadVersionFile(folder.get(), NameOfNumber(number));
        // A file that cannot be read is still listed, by its number and marked damaged. Its key is
        // unknown, so the comparison below leaves it in.
        Version version = file ? DecodeVersion(*file, number) : Version{};
        if (!file) {
            version.number = number;
            version.damaged = true;
        }
        // Another file whose key has the same name: not one of this file's.
        if (!version.damaged && version.key != key)
            continue;
        versions.push_back(std::move(version));
    }
    return versions;
}

std::size_t VersionStore::Forget(const FileKey& key) const {
    if (folder_.empty())
        return 0;
    // Receives the folder above the key's, which the last step needs to remove the key's folder by
    // name.
    Fd history;
    const Fd folder = OpenFileFolder(folder_, key, false, &history);
    if (!folder)
        return 0;
    const std::string shown = JoinedPath(folder_, key.Id());
    std::size_t forgotten = 0;
    {
        // The inner block ends the lock before the folder itself is removed.
        const FolderLock lock(folder.get());
        const Entries entries = ListEntries(folder.get(), shown);
        for (const std::uint64_t number : entries.numbers) {
            // A version already gone is neither counted nor an error. Any other failure stops
            // here, and those removed before it stay removed.
            if (::unlinkat(folder.get(), NameOfNumber(number).c_str(), 0) == 0)
                ++forgotten;
            else if (errno != ENOENT)
                throw FileError(errno, FileStep::Write, JoinedPath(shown, NameOfNumber(number)));
        }
        // Leftovers of any age go, unlike in Keep, since one left behind would stop the folder
        // from being removed.
        for (const std::string& name : entries.keeping)
            (void)::unlinkat(folder.get(), name.c_str(), 0);
    }
    // The file's folder goes too, when nothing else is in it.
    (void)::unlinkat(history.get(), key.Id().c_str(), AT_REMOVEDIR);
    return forgotten;
}

} // namespace veltrane
