// SPDX-License-Identifier: MIT
#include "files/safe_save.h"

#include "errors/file_error.h"
#include "errors/path_parts.h"
#include "files/file_reader.h"
#include "files/save_target.h"
#include "files/save_turn.h"
#include "files/temporary_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <linux/fs.h>
#include <memory>
#include <optional>

namespace veltrane {

namespace {

// A short write is tried again, so that its cause (a full disk, a file-size limit) shows.
// `total`, when given, counts the bytes that reached the file.
int WriteFully(FileSystem& fs, int fd, std::string_view bytes, std::size_t* total = nullptr) {
    while (!bytes.empty()) {
        std::size_t written = 0;
        if (int error = fs.Write(fd, bytes.data(), bytes.size(), written))
            return error;
        if (written == 0)
            return ENOSPC;
        written = std::min(written, bytes.size());
        if (total)
            *total += written;
        bytes.remove_prefix(written);
    }
    return 0;
}

void WriteAll(FileSystem& fs, int fd, std::string_view bytes, const std::string& shown,
              std::size_t* total = nullptr) {
    if (int error = WriteFully(fs, fd, bytes, total))
        throw FileError(error, FileStep::Write, shown);
}

void Flush(FileSystem& fs, int fd, const std::string& shown) {
    if (int error = fs.Sync(fd))
        throw FileError(error, FileStep::Write, shown);
}

// The new content is already in place when these fail; the message must say so.
FileError SavedBut(int error, const std::string& shown, AfterSave after) {
    return FileError(
        {.problem = FileProblem::SavedBut, .osError = error, .file = shown, .after = after});
}

FileError TooLargeToRewrite(const std::string& shown, std::uint64_t size) {
    return FileError({.problem = FileProblem::TooLargeToRewrite, .file = shown, .size = size});
}

void FlushFolder(FileSystem& fs, const SaveTarget& target) {
    FileHandle folder(fs);
    int error = folder.OpenAt(target.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder this user may write but not read (mode 0300, 0733) cannot be opened to be
    // flushed: like one that cannot be flushed at all, its rename is as durable as it gets.
    if (error == EACCES || error == EPERM)
        return;
    if (!error) {
        error = fs.Sync(folder.get());
        // Some file systems cannot flush a folder; their renames are as durable as they get.
        if (error == EINVAL || error == ENOTSUP)
            error = 0;
        const int closeError = folder.Close();
        error = error ? error : closeError;
    }
    if (error)
        throw SavedBut(error, target.shownPath, AfterSave::FolderFlush);
}

// The file being replaced, as opened.
struct OldFile {
    int fd;
    struct stat status;
    bool readable;
};

FileError Meanwhile(FileProblem problem, const std::string& shown) {
    return FileError({.problem = problem, .file = shown});
}

// Whether the open file holds, whole, content `allowed` accepts. Throws FileError when it
// cannot be read to tell.
bool Holds(FileSystem& fs, int fd, bool readable, const ReplaceableContent& allowed,
           std::size_t maxSize, const std::string& shown) {
    struct stat status {};
    if (int error = fs.Status(fd, status))
        throw FileError(error, FileStep::Inspect, shown);
    if (status.st_size < 0 || static_cast<std::size_t>(status.st_size) > maxSize)
        return false;
    if (status.st_size == 0)
        return allowed("");
    if (!readable)
        throw FileError(EACCES, FileStep::Read, shown);
    const std::string content = ReadAll(fs, fd, shown, maxSize);
    return content.size() <= maxSize && allowed(content);
}

// The file a save replaces, handed to the grant's keeper just before the save lets go of it,
// and taken back when the save then fails with that file still in place.
class Handover {
public:
    explicit Handover(const SaveGrant* grant) : keeper_(grant ? grant->keeper : nullptr) {}

    void Give(FileSystem& fs, int fd, bool readable, const std::string& shown) noexcept {
        if (!keeper_)
            return;
        struct stat status {};
        std::uint64_t size = 0;
        try {
            if (int error = fs.Status(fd, status))
                throw FileError(error, FileStep::Inspect, shown);
            size = status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
            if (size > keeper_->limit) {
                keeper_->skip(size, nullptr);
                return;
            }
            if (!readable)
                throw FileError(EACCES, FileStep::Read, shown);
            Give(ReadAll(fs, fd, shown, keeper_->limit));
        } catch (const FileError& error) {
            keeper_->skip(size, &error.facts());
        } catch (...) {
            // Keeping never stops a save; a keeper that failed says so itself.
        }
    }
    // The same where the save holds the file's bytes already.
    void Give(std::string_view bytes) noexcept {
        if (!keeper_)
            return;
        if (bytes.size() > keeper_->limit) {
            keeper_->skip(bytes.size(), nullptr);
            return;
        }
        try {
            keeper_->keep(bytes);
            given_ = true;
        } catch (...) {
            // Keeping never stops a save; a keeper that failed says so itself.
        }
    }
    void TakeBack() noexcept {
        if (given_ && keeper_->withdraw)
            keeper_->withdraw();
        given_ = false;
    }

private:
    const ReplacedKeeper* keeper_;
    bool given_ = false;
};

// Whether the save may let go of what is at `name` in `folder` now that the new file has taken
// its place: the file it opened (still holding what the grant allows), nothing, or a file of the
// kind that another save put there meanwhile. Nothing but a regular file is opened to tell. What
// is let go of is handed over first.
Outgoing Judge(FileSystem& fs, int folder, const std::string& name, const OldFile* old,
               const SaveRules& rules, const SaveGrant* grant, const std::string& shown,
               Handover& handover) {
    struct stat out {};
    if (const int error = fs.StatAt(folder, name, out)) {
        if (error == ENOENT)
            return Outgoing::LetGo; // nothing there to lose
        throw FileError(error, FileStep::Inspect, shown);
    }
    if (old && IdentityOf(out) == IdentityOf(old->status)) {
        if (grant && grant->replaceable &&
            !Holds(fs, old->fd, old->readable, grant->replaceable, rules.maxSize, shown))
            return Outgoing::Changed;
        handover.Give(fs, old->fd, old->readable, shown);
        return Outgoing::LetGo;
    }
    // Another file: replaced only when it shows itself one of the kind.
    if (!S_ISREG(out.st_mode))
        return Outgoing::Replaced;
    FileHandle file(fs);
    struct stat opened {};
    if (file.OpenAt(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) ||
        fs.Status(file.get(), opened) || IdentityOf(opened) != IdentityOf(out))
        return Outgoing::Replaced;
    try {
        if (!Holds(fs, file.get(), true, rules.ownKind, rules.maxSize, shown))
            return Outgoing::Replaced;
    } catch (const FileError&) {
        return Outgoing::Replaced;
    }
    handover.Give(fs, file.get(), true, shown);
    return Outgoing::LetGo;
}

// Fails the save when `path` no longer leads where the look before it found its file.
void HoldToLook(FileSystem& fs, const std::string& path, const SaveTarget& target,
                const LookedAt& look) {
    struct stat folder {};
    if (int error = fs.Status(target.folder.get(), folder))
        throw FileError(error, FileStep::Inspect, target.shownPath);
    // Named as the user named it: a link put there leads elsewhere.
    if (IdentityOf(folder) != look.folder || target.name != look.name)
        throw Meanwhile(FileProblem::ReplacedMeanwhile, path);
    // A file that went meanwhile leaves nothing to lose; one that came, or another in its
    // place, was never looked at.
    if (target.exists && look.file != IdentityOf(target.status))
        throw Meanwhile(FileProblem::ReplacedMeanwhile, path);
}

// Says why the system refused to change a file even root may not change, when it is that.
void NameUnchangeable(FileSystem& fs, const SaveTarget& target, bool ofFolder) {
    FileHandle opened(fs);
    const int error =
        ofFolder ? opened.OpenAt(target.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                 : opened.OpenAt(target.folder.get(), target.name,
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (!error)
        RefuseUnchangeable(fs, opened.get(), target.shownPath, ofFolder);
}

// Says that something is mounted at the name, when a rename was refused as busy for that.
void NameMountPoint(FileSystem& fs, const SaveTarget& target, const OldFile& old) {
    std::uint64_t file = 0, folder = 0;
    struct stat folderStatus {};
    const bool mounted =
        fs.MountId(old.fd, file) == 0 && fs.MountId(target.folder.get(), folder) == 0
            ? file != folder
            : fs.Status(target.folder.get(), folderStatus) == 0 &&
                  folderStatus.st_dev != old.status.st_dev;
    if (mounted)
        throw FileError({.problem = FileProblem::MountPoint, .file = target.shownPath});
}

// Gives the replacement the old file's owner, group, permission bits, access control list and
// extended attributes; false when the system will not let them all be the same, since replacing
// would then change the file.
bool TakeOverAccess(FileSystem& fs, int fd, const OldFile& old, const std::string& shown) {
    struct stat now {};
    if (int error = fs.Status(fd, now))
        throw FileError(error, FileStep::Inspect, shown);
    if (now.st_uid != old.status.st_uid || now.st_gid != old.status.st_gid) {
        const int error = fs.ChangeOwner(fd, old.status.st_uid, old.status.st_gid);
        if (error == EPERM || error == EINVAL)
            return false;
        if (error)
            throw FileError(error, FileStep::Write, shown);
    }
    // Its ACL, or its lack of one, replaces what the folder's default ACL gave the new file; the
    // group bits of a file with an ACL are its mask, so the mode alone would widen access.
    if (fs.CopyAccess(old.fd, fd) != 0 || fs.CopyAttributes(old.fd, fd) != 0)
        return false;
    // After the owner: a change of owner clears the set-ID bits.
    const int error = fs.ChangeMode(fd, old.status.st_mode & 07777);
    if (error == EPERM)
        return false;
    if (error)
        throw FileError(error, FileStep::Write, shown);
    if (int statusError = fs.Status(fd, now))
        throw FileError(statusError, FileStep::Inspect, shown);
    // The kernel drops a set-group-ID bit for a group the user is not in, and some file systems
    // keep modes of their own: then it would not be the same file.
    return now.st_uid == old.status.st_uid && now.st_gid == old.status.st_gid &&
           (now.st_mode & 07777) == (old.status.st_mode & 07777);
}

// What any program creating the file would give it: the umask, or the folder's default ACL.
void GiveNewFileAccess(FileSystem& fs, const SaveTarget& target, int fd) {
    // The kernel itself applies them to a file it makes; an unnamed one nobody else can see.
    FileHandle probe(fs);
    int error = probe.OpenAt(target.folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    error =
        error ? fs.SetNewFileAccess(target.folder.get(), fd, 0666) : fs.CopyAccess(probe.get(), fd);
    // File systems without modes of their own (FAT) refuse; it takes theirs.
    if (error && error != EPERM && error != ENOTSUP)
        throw FileError(error, FileStep::Write, target.shownPath);
}

// False when the old file's owner, group, mode or attributes cannot be kept, or no file can be
// made in its folder: the caller then writes in place.
bool ReplaceByRename(FileSystem& fs, const SaveTarget& target, std::string_view bytes,
                     const OldFile* old, const SaveRules& rules, const SaveGrant* grant) {
    std::optional<TemporaryFile> temporary;
    try {
        temporary.emplace(fs, target);
    } catch (const FileError& error) {
        if (old && error.code() == io_code::AccessDenied)
            return false;
        if (error.facts().osError == EPERM)
            NameUnchangeable(fs, target, true);
        throw;
    }
    const std::string& shown = target.shownPath;
    // Written while private; given its final owner and access only when complete.
    WriteAll(fs, temporary->fd(), bytes, shown);
    if (old) {
        if (!TakeOverAccess(fs, temporary->fd(), *old, shown))
            return false;
    } else {
        GiveNewFileAccess(fs, target, temporary->fd());
    }
    Flush(fs, temporary->fd(), shown);
    Handover handover(grant);
    try {
        temporary->ReplaceTarget(old != nullptr, [&](int folder, const std::string& name) {
            return Judge(fs, folder, name, old, rules, grant, shown, handover);
        });
    } catch (const FileError& error) {
        const FileFacts& facts = error.facts();
        // Where names cannot be exchanged, the rename after the look may still fail.
        if (facts.problem != FileProblem::SavedBut)
            handover.TakeBack();
        if (facts.problem == FileProblem::SystemError && facts.osError == EBUSY && old)
            NameMountPoint(fs, target, *old);
        throw;
    }
    if (int error = temporary->Close())
        throw SavedBut(error, shown, AfterSave::Close);
    FlushFolder(fs, target);
    return true;
}

// Keeps `old` in a new file beside the target, for when it could not be put back. Returns the
// new file's path, or sets `error` to why there is none.
std::string KeepAside(FileSystem& fs, const SaveTarget& target, const std::string& old,
                      int& error) {
    for (int attempt = 1; attempt <= 20; ++attempt) {
        std::string name = target.name + ".old";
        if (attempt > 1)
            name.append("-").append(std::to_string(attempt));
        FileHandle copy(fs);
        error = copy.OpenAt(target.folder.get(), name,
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (error == EEXIST)
            continue;
        // Not made, so not ours to remove: the name may be another file of the user's.
        if (error)
            return {};
        error = WriteFully(fs, copy.get(), old);
        if (!error)
            error = fs.Sync(copy.get());
        if (!error)
            error = copy.Close();
        if (!error)
            return JoinedPath(DirectoryOf(target.shownPath), name);
        (void)copy.Close();
        (void)fs.UnlinkAt(target.folder.get(), name);
        return {};
    }
    return {};
}

// Puts the old bytes back after a failed rewrite in place: those of the first `written` bytes,
// all of them once the file was `cut` shorter, and its length. Bytes the rewrite never reached
// are left alone, so that a limit that stopped the rewrite (a file-size limit below the old
// length) does not stop the putting back. When that fails too, the file is damaged: the error
// says so, and where the old bytes were kept.
void PutBack(FileSystem& fs, int fd, const SaveTarget& target, const std::string& old,
             std::size_t written, bool cut, const FileError& cause) {
    const std::string_view back =
        cut ? std::string_view(old)
            : std::string_view(old).substr(0, std::min(written, old.size()));
    int error = fs.Seek(fd, 0);
    if (!error)
        error = WriteFully(fs, fd, back);
    if (!error && (cut || written > old.size()))
        error = fs.Truncate(fd, static_cast<off_t>(old.size()));
    if (!error)
        error = fs.Sync(fd);
    if (!error)
        return;
    int keepError = 0;
    const std::string keptIn = KeepAside(fs, target, old, keepError);
    throw FileError({.problem = FileProblem::Damaged,
                     .osError = error,
                     .file = target.shownPath,
                     .keptIn = keptIn,
                     .keepError = keepError,
                     .cause = std::make_shared<const FileFacts>(cause.facts())});
}

void WriteInPlace(FileSystem& fs, FileHandle& file, const OldFile& old, std::string_view bytes,
                  const SaveTarget& target, const SaveRules& rules, const SaveGrant* grant) {
    const std::string& shown = target.shownPath;
    const std::size_t maxInPlaceSize = rules.maxSize;
    if (!old.readable)
        throw FileError({.problem = FileProblem::UnreadableForRewrite, .file = shown});
    // Its old bytes are kept in memory to be put back: a file far larger than a boot.ini is
    // refused before anything is touched.
    if (old.status.st_size > static_cast<off_t>(maxInPlaceSize))
        throw TooLargeToRewrite(shown, static_cast<std::uint64_t>(old.status.st_size));
    // Another save of the same file waits here instead of mixing its bytes with these, but not
    // for ever: a holder that does not let go means the file is in use.
    if (fs.Lock(file.get(), kLockPatience) == EWOULDBLOCK)
        throw FileError(EWOULDBLOCK, FileStep::OpenForWriting, shown);
    const std::string before = ReadAll(fs, file.get(), shown, maxInPlaceSize);
    if (before.size() > maxInPlaceSize)
        throw TooLargeToRewrite(shown, before.size());
    // The very file looked at, as it is now that no other save writes it.
    if (grant && grant->replaceable && !grant->replaceable(before))
        throw Meanwhile(FileProblem::ChangedMeanwhile, shown);
    if (bytes.size() > before.size()) {
        // A full disk shows here, before the old bytes are touched.
        const int error = fs.Reserve(file.get(), static_cast<off_t>(bytes.size()));
        if (error && error != EOPNOTSUPP && error != ENOSYS && error != EINVAL)
            throw FileError(error, FileStep::Write, shown);
    }
    // Kept before a byte of it changes.
    Handover handover(grant);
    handover.Give(before);
    std::size_t written = 0;
    bool cut = false;
    try {
        if (int error = fs.Seek(file.get(), 0))
            throw FileError(error, FileStep::Write, shown);
        WriteAll(fs, file.get(), bytes, shown, &written);
        if (bytes.size() < before.size()) {
            if (int error = fs.Truncate(file.get(), static_cast<off_t>(bytes.size())))
                throw FileError(error, FileStep::Write, shown);
            cut = true;
        }
        Flush(fs, file.get(), shown);
    } catch (const FileError& error) {
        // Not a byte changed: the old content is there as it was, and the first error says why.
        // A file damaged for good keeps its version.
        if (written > 0 || cut)
            PutBack(fs, file.get(), target, before, written, cut, error);
        handover.TakeBack();
        throw;
    }
    if (int error = file.Close())
        throw SavedBut(error, shown, AfterSave::Close);
}

// The target, found in its folder's turn. Once a look has found it, a path that no longer leads
// where it did (a link swapped in, a folder gone) was changed by another program meanwhile.
SaveTarget Reach(FileSystem& fs, const std::string& path, std::shared_ptr<const SaveTurn>& turn,
                 bool looked) {
    try {
        return ResolveInTurn(fs, path, turn);
    } catch (const FileError& error) {
        const FileFacts& facts = error.facts();
        const int e = facts.osError;
        if (looked && facts.problem == FileProblem::SystemError &&
            (e == ELOOP || e == EINVAL || e == ENOENT || e == ENOTDIR))
            throw Meanwhile(FileProblem::ReplacedMeanwhile, path);
        throw;
    }
}

// The mark (chattr) of the target's folder that keeps its names where they are, if any: no
// name there can be exchanged or removed, so a hidden file made there would stay for good.
std::optional<FileMark> FolderMark(FileSystem& fs, const SaveTarget& target) {
    FileHandle folder(fs);
    unsigned flags = 0;
    if (folder.OpenAt(target.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) != 0 ||
        fs.InodeFlags(folder.get(), flags) != 0)
        return std::nullopt;
    if (flags & FS_IMMUTABLE_FL)
        return FileMark::Immutable;
    if (flags & FS_APPEND_FL)
        return FileMark::AppendOnly;
    return std::nullopt;
}

// A new file in a folder that takes new names but gives none up (append-only): made without a
// name, and named only once it is whole, so that a failure leaves nothing there.
void CreateNamedWhenWhole(FileSystem& fs, const SaveTarget& target, std::string_view bytes) {
    const std::string& shown = target.shownPath;
    FileHandle file(fs);
    // The kernel gives it what any program creating it would: the umask or the default ACL.
    if (int error = file.OpenAt(target.folder.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666)) {
        if (error == EOPNOTSUPP || error == EISDIR || error == EINVAL)
            throw FileError({.problem = FileProblem::Unchangeable,
                             .file = shown,
                             .mark = FileMark::AppendOnly,
                             .ofFolder = true});
        throw FileError(error, FileStep::Create, shown);
    }
    WriteAll(fs, file.get(), bytes, shown);
    Flush(fs, file.get(), shown);
    const int error = fs.LinkUnnamed(file.get(), target.folder.get(), target.name);
    if (error == EEXIST)
        throw Meanwhile(FileProblem::ReplacedMeanwhile, shown);
    if (error)
        throw FileError(error, FileStep::Create, shown);
    if (int closeError = file.Close())
        throw SavedBut(closeError, shown, AfterSave::Close);
    FlushFolder(fs, target);
}

} // namespace

void SaveFile(FileSystem& fs, const std::string& path, std::string_view bytes,
              const SaveRules& rules, const SaveGrant* grant) {
    const std::optional<LookedAt>* look = grant && grant->target ? &grant->target : nullptr;
    std::shared_ptr<const SaveTurn> turn = grant ? grant->turn : nullptr;
    const SaveTarget target = Reach(fs, path, turn, look != nullptr);
    // The look could not follow the path, and now it leads somewhere: not where anyone looked.
    if (grant && !look)
        throw Meanwhile(FileProblem::ReplacedMeanwhile, path);
    if (look)
        HoldToLook(fs, path, target, **look);
    RemoveLeftoverTemporaries(fs, target, rules.isLeftover, rules.maxSize);
    const std::optional<FileMark> folderMark = FolderMark(fs, target);
    if (!target.exists) {
        if (folderMark == FileMark::AppendOnly)
            CreateNamedWhenWhole(fs, target, bytes);
        else
            ReplaceByRename(fs, target, bytes, nullptr, rules, grant);
        return;
    }
    const std::string& shown = target.shownPath;
    RefuseUnreplaceable(target.status, shown);

    // Opening it proves this user may write it; O_NONBLOCK keeps a pipe swapped in meanwhile
    // from blocking, and a lease another program holds from stalling the open.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    FileHandle file(fs);
    OldFile old{-1, {}, true};
    int error = file.OpenAt(target.folder.get(), target.name, O_RDWR | kFlags);
    if (error == EACCES) {
        old.readable = false;
        error = file.OpenAt(target.folder.get(), target.name, O_WRONLY | kFlags);
    }
    if (error == EPERM)
        NameUnchangeable(fs, target, false);
    // A link, a folder or nothing where the look found a file: put there since.
    if (look && (error == ELOOP || error == ENOENT || error == EISDIR || error == ENXIO))
        throw Meanwhile(FileProblem::ReplacedMeanwhile, shown);
    if (error)
        throw FileError(error, FileStep::OpenForWriting, shown);
    old.fd = file.get();
    if (int statusError = fs.Status(file.get(), old.status))
        throw FileError(statusError, FileStep::Inspect, shown);
    // What was opened is what was looked at, not what was put at the name since.
    if (look && (*look)->file != IdentityOf(old.status))
        throw Meanwhile(FileProblem::ReplacedMeanwhile, shown);
    RefuseUnreplaceable(old.status, shown);
    RefuseKernelFileSystem(fs, file.get(), shown);
    // Whatever its links: a rename cannot take its name, and a rewrite would change the file
    // mounted there, wherever that lies.
    NameMountPoint(fs, target, old);

    // A second name of the file would keep the old bytes after a rename; a folder that gives
    // no name up (append-only, immutable) keeps the name where it is.
    if (old.status.st_nlink == 1 && !folderMark &&
        ReplaceByRename(fs, target, bytes, &old, rules, grant))
        return;
    WriteInPlace(fs, file, old, bytes, target, rules, grant);
}

} // namespace veltrane
