// SPDX-License-Identifier: MIT
#include "history/file_key.h"

#include "errors/path_parts.h"
#include "history/version_file.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace veltrane {

namespace {

// Works out a key for a file that stays the same when its volume is mounted elsewhere. KeyOfFile
// makes the path absolute and follows its links, then takes the device number from stat and uses
// it twice: VolumeName looks for a disk name that leads to the device, and PathInside finds the
// mount that holds the path. The key gets a volume only when both succeed; otherwise the full path
// alone identifies the file. Id hashes whichever of the two applies.
std::string Resolved(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), std::free);
    return real ? std::string(real.get()) : std::string();
}

std::string Absolute(const std::string& path) {
    if (!path.empty() && path.front() == '/')
        return path;
    std::vector<char> here(PATH_MAX);
    if (!::getcwd(here.data(), here.size()))
        return path;
    return JoinedPath(here.data(), path);
}

// The path with its links followed: the file's own, or its folder's with its name, or as given
// where not even the folder is there.
std::string FullPath(const std::string& path) {
    const std::string absolute = Absolute(path);
    if (std::string real = Resolved(absolute); !real.empty())
        return real;
    // realpath needs the whole path to exist, so for a file not yet there the folder is resolved
    // and the name put back.
    const std::string name = BaseNameOf(absolute);
    if (std::string real = Resolved(DirectoryOf(absolute)); !real.empty() && !name.empty())
        return JoinedPath(real, name);
    return absolute;
}

// The name a volume on device `device` goes by in by-uuid or by-label.
std::string VolumeName(dev_t device, const std::string& diskNames) {
    // UUIDs come first: a label counts only when no UUID entry leads to the device.
    for (const char* kind : {"uuid", "label"}) {
        const std::string folder = diskNames + "/by-" + kind;
        DIR* dir = ::opendir(folder.c_str());
        if (!dir)
            continue;
        std::string found;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            struct stat status {};
            // stat follows each link to its block device, whose own number (st_rdev) is what files
            // on that volume show as st_dev.
            if (name == "." || name == ".." ||
                ::stat((folder + "/" + name).c_str(), &status) != 0 || !S_ISBLK(status.st_mode) ||
                status.st_rdev != device)
                continue;
            found = (kind[0] == 'u' ? "UUID=" : "LABEL=") + name;
            break;
        }
        ::closedir(dir);
        if (!found.empty())
            return found;
    }
    return {};
}

// The escapes of /proc's mount table: a space is \040.
std::string Unescaped(const std::string& field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // "My\040Card" becomes "My Card"; a backslash without three octal digits after it is
        // copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string octal = field.substr(i + 1, 3);
            if (octal.find_first_not_of("01234567") == std::string::npos) {
                text += static_cast<char>(std::stoi(octal, nullptr, 8));
                i += 3;
                continue;
            }
        }
        text += field[i];
    }
    return text;
}

// The slash after `top` is checked too, so /media/card2/a is not under /media/card.
bool Under(const std::string& path, const std::string& top) {
    return top == "/" || path == top ||
           (path.size() > top.size() && path.compare(0, top.size(), top) == 0 &&
            path[top.size()] == '/');
}

// The path inside the file system mounted from `device`: the mount's own top within it, then
// what follows the mount point. Empty where the mount table does not say.
std::string PathInside(const std::string& path, dev_t device) {
    std::ifstream table("/proc/self/mountinfo");
    std::string line, best, root;
    const std::string wanted = std::to_string(major(device)) + ":" + std::to_string(minor(device));
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string id, parent, numbers, mountRoot, point;
        if (!(fields >> id >> parent >> numbers >> mountRoot >> point) || numbers != wanted)
            continue;
        point = Unescaped(point);
        // The longest mount point above the path wins, and among equals the later line.
        if (Under(path, point) && point.size() >= best.size()) {
            best = point;
            root = Unescaped(mountRoot);
        }
    }
    if (best.empty())
        return {};
    // With a card at /media/card, /media/card/gp32/boot.ini leaves /gp32/boot.ini. For a mount at
    // / nothing is cut, or the leading slash would be lost.
    const std::string rest = best == "/" ? path : path.substr(best.size());
    return root == "/" ? (rest.empty() ? "/" : rest) : root + rest;
}

} // namespace

std::string FileKey::Id() const {
    char id[17];
    // The zero byte marks where the volume's name ends, so that "AB" with "C" and "A" with "BC"
    // hash different texts. History folders are named after this hash: changing the text cuts
    // files off from versions already kept.
    const std::uint64_t hash =
        Fnv1a(volume.empty() ? "path:" + path : "volume:" + volume + '\0' + inside);
    std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(hash));
    return id;
}

FileKey KeyOfFile(const std::string& path, const std::string& diskNames) {
    FileKey key;
    key.path = FullPath(path);
    struct stat status {};
    // A file not there yet will be on its folder's device; if neither can be looked at, the key
    // has its path alone.
    if (::stat(key.path.c_str(), &status) != 0 &&
        ::stat(DirectoryOf(key.path).c_str(), &status) != 0)
        return key;
    if (std::string volume = VolumeName(status.st_dev, diskNames); !volume.empty()) {
        if (std::string inside = PathInside(key.path, status.st_dev); !inside.empty()) {
            key.volume = std::move(volume);
            key.inside = std::move(inside);
        }
    }
    return key;
}

} // namespace veltrane
