// SPDX-License-Identifier: MIT
// Who may do what with a file, as tests compare it before and after a save: owner, group, mode,
// access control list and a user attribute.
#pragma once

#include "child_process.h"

#include <ostream>
#include <string>
#include <sys/acl.h>
#include <sys/types.h>

namespace veltrane::test {

// Sets an ACL in the short text form ("u::rw-,g::---,u:4321:r--,m::r--,o::---").
bool SetAcl(const std::string& path, const char* text, acl_type_t type = ACL_TYPE_ACCESS);

// The file's ACL in the short text form with numeric ids, "(none)" when it has none.
std::string AclText(const std::string& path);

// The value of the extended attribute `name`, "(none)" when it has none.
std::string Attribute(const std::string& path, const char* name);

mode_t ModeOf(const std::string& path);
ino_t InodeOf(const std::string& path);

// Whether the file system of `folder` keeps ACLs and user attributes.
bool AclsSupported(const std::string& folder);

// Everything above of one file, to be compared whole.
struct Access {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    std::string acl;
    std::string label; // the attribute user.label

    bool operator==(const Access&) const = default;
    friend void PrintTo(const Access& a, std::ostream* os) {
        *os << a.owner << ":" << a.group << " " << std::oct << a.mode << std::dec << " " << a.acl
            << " label " << a.label;
    }
};

Access AccessOf(const std::string& path);

// What open(path, O_CREAT, 0666) gives a new file in `folder`, made in a child run with `maker`.
Access AccessOfANewFile(const std::string& folder, const ChildOptions& maker);

} // namespace veltrane::test
