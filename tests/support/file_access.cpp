// SPDX-License-Identifier: MIT
#include "file_access.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace veltrane::test {

bool SetAcl(const std::string& path, const char* text, acl_type_t type) {
    acl_t acl = ::acl_from_text(text);
    if (!acl)
        return false;
    const bool done = ::acl_set_file(path.c_str(), type, acl) == 0;
    ::acl_free(acl);
    return done;
}

std::string AclText(const std::string& path) {
    acl_t acl = ::acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
    if (!acl)
        return "(none)";
    char* text = ::acl_to_any_text(acl, nullptr, ',', TEXT_ABBREVIATE | TEXT_NUMERIC_IDS);
    std::string result = text ? text : "(unreadable)";
    ::acl_free(text);
    ::acl_free(acl);
    return result;
}

std::string Attribute(const std::string& path, const char* name) {
    char value[256];
    const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? "(none)" : std::string(value, static_cast<std::size_t>(n));
}

mode_t ModeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

ino_t InodeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

bool AclsSupported(const std::string& folder) {
    const std::string probe = folder + "/probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    const bool supported = SetAcl(probe, "u::rw-,g::---,u:4321:r--,m::r--,o::---") &&
                           ::setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
    ::unlink(probe.c_str());
    return supported;
}

Access AccessOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {};
    return {status.st_uid, status.st_gid, static_cast<mode_t>(status.st_mode & 07777),
            AclText(path), Attribute(path, "user.label")};
}

Access AccessOfANewFile(const std::string& folder, const ChildOptions& maker) {
    const std::string reference = folder + "/.new-file-reference";
    const int made = RunInChild(maker, [&] {
        const int fd = ::open(reference.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return fd >= 0 && ::close(fd) == 0 ? 0 : 1;
    });
    if (made != 0)
        return {};
    const Access access = AccessOf(reference);
    ::unlink(reference.c_str());
    return access;
}

} // namespace veltrane::test
