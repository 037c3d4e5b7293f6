// SPDX-License-Identifier: MIT
#include "core/boot_ini_writer.h"

#include "core/boot_ini_encoding.h"
#include "core/in_out_error.h"
#include "core/platform_file.h"
#include "core/save_target.h"

#include <array>
#include <cstdint>
#include <unistd.h>
#include <utility>

namespace veltrane {

namespace {

void WriteTextPart(TextFile& file, const BootConfiguration& c) {
    std::size_t size = 4;
    for (const auto* texts : {&c.EntryNames, &c.EntryPaths})
        for (const std::string& text : *texts)
            size += text.size() + 2;
    file.Reserve(size);
    file.Write(EntryLetter(c.BootDefault));
    file.Write(EntryLetter(c.SelectionDefault));
    file.WriteLine();
    for (const std::string& name : c.EntryNames) {
        file.Write(name);
        file.WriteLine();
    }
    for (const std::string& path : c.EntryPaths) {
        file.Write(path);
        file.WriteLine();
    }
}

std::array<unsigned char, 2> LowByteFirst(std::uint16_t word) {
    return {static_cast<unsigned char>(word & 0xFF), static_cast<unsigned char>(word >> 8)};
}

// The colour words go at the last whole 2-byte record; for an odd text part that is over the
// final line feed. The device reads exactly this layout.
void WriteColorWords(FileSystem& fs, const std::string& path, const FileIdentity& identity,
                     const BootConfiguration& c) {
    RecordFile file(fs, 2);
    Check(file.OpenExisting(path, &identity));
    std::int64_t records = 0;
    Check(file.Size(records));
    Check(file.Seek(records));
    Check(file.Write(LowByteFirst(DeviceColorWord(c.TextColor)).data()));
    Check(file.Write(LowByteFirst(DeviceColorWord(c.BackgroundColor)).data()));
    Check(file.Close());
}

// A carriage return after the colour words, appended so that nothing is overwritten.
void WriteClosingByte(FileSystem& fs, const std::string& path, const FileIdentity& identity) {
    RecordFile file(fs, 1);
    Check(file.OpenExisting(path, &identity));
    std::int64_t records = 0;
    Check(file.Size(records));
    Check(file.Seek(records));
    const unsigned char carriageReturn = 13;
    Check(file.Write(&carriageReturn));
    Check(file.Sync());
    Check(file.Close());
}

void WriteRestOfFile(FileSystem& fs, TextFile& text, const std::string& path,
                     const BootConfiguration& c) {
    FileIdentity identity;
    Check(text.Identity(identity));
    WriteTextPart(text, c);
    Check(text.Close());
    WriteColorWords(fs, path, identity, c);
    WriteClosingByte(fs, path, identity);
}

// Used only where no file can be made beside the target but the target itself is writable.
void WriteInPlace(FileSystem& fs, const std::string& path, const BootConfiguration& c) {
    TextFile text(fs);
    Check(text.Rewrite(path));
    WriteRestOfFile(fs, text, path, c);
}

// Removes the temporary file unless the save got as far as renaming it.
class TemporaryFileGuard {
public:
    explicit TemporaryFileGuard(std::string path) : path_(std::move(path)) {}
    ~TemporaryFileGuard() {
        if (!path_.empty())
            (void)::unlink(path_.c_str());
    }
    TemporaryFileGuard(const TemporaryFileGuard&) = delete;
    TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;
    void Keep() { path_.clear(); }

private:
    std::string path_;
};

} // namespace

void WriteBootIni(const std::string& path, const BootConfiguration& configuration) {
    PosixFileSystem fs;
    WriteBootIni(path, configuration, fs);
}

void WriteBootIni(const std::string& path, const BootConfiguration& configuration, FileSystem& fs) {
    const SaveTarget target = InspectSaveTarget(fs, path);
    RemoveLeftoverTemporaries(target.path);

    TextFile text(fs);
    std::string tempPath;
    IoResult created = CreateTemporaryFor(text, target.path, tempPath);
    if (created.code == io_code::AccessDenied && target.exists) {
        WriteInPlace(fs, target.path, configuration);
        return;
    }
    Check(created);
    TemporaryFileGuard guard(tempPath);

    if (target.exists)
        Check(text.SetMode(target.permissions));
    WriteRestOfFile(fs, text, tempPath, configuration);
    Check(ErrnoResult(fs.Rename(tempPath, target.path)));
    guard.Keep();
    Check(SyncDirectory(fs, DirectoryOf(target.path)));
}

} // namespace veltrane
