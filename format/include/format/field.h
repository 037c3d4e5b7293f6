// SPDX-License-Identifier: MIT
#pragma once

namespace veltrane {

// One value of a boot.ini, as warnings and the faces name it.
struct Field {
    enum class Kind {
        EntryName, // of `entry`, 1..kUserEntries
        EntryPath, // of `entry`
        Colors,    // text and background together
        Card,      // the memory card the entries' paths name files on
    };
    Kind kind;
    int entry = 0;

    friend bool operator==(const Field&, const Field&) = default;
};

inline Field NameOf(int entry) {
    return {.kind = Field::Kind::EntryName, .entry = entry};
}
inline Field PathOf(int entry) {
    return {.kind = Field::Kind::EntryPath, .entry = entry};
}

} // namespace veltrane
