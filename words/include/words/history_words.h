// SPDX-License-Identifier: MIT
#pragma once

#include "errors/version_facts.h"
#include "format/boot_configuration.h"
#include "words/catalogue.h"

#include <cstdint>
#include <string>

namespace veltrane::words {

// The command that lists the earlier versions of the boot.ini at hand, in the window's and the
// page's menus, and the dialog that lists them. English: translate where shown (Tr).
inline constexpr char kVersionsCommand[] = N_("Earlier versions\u2026");
inline constexpr char kVersionColumn[] = N_("Version");
inline constexpr char kKeptColumn[] = N_("Kept");
inline constexpr char kChangesColumn[] = N_("What changed");
inline constexpr char kOpenVersion[] = N_("Open");
inline constexpr char kCloseVersions[] = N_("Close");

// The dialog's title and what it says above the list: "Earlier versions of /card/boot.ini".
std::string VersionsTitle(const std::string& file);
// Where no version of the file is kept.
std::string NoVersions(const std::string& file);
// Where no file is at hand to list the versions of.
inline constexpr char kNoFileAtHand[] =
    N_("Open or make a boot.ini first: its earlier versions are listed here.");

// One line of what differs from a boot.ini kept to the file as it is now, field by field in
// the order of the file: "Entry 2's name: PC-Link → Snes; text colour 0, 0, 0 → 31, 0, 0";
// "The same as the file now" where nothing does.
std::string ChangesLine(const BootConfiguration& then, const BootConfiguration& now);
// A version that cannot be trusted.
std::string DamagedVersion();
// The line of a version in the list, whatever it and the file now hold: the changes, or that
// the version is damaged or no boot.ini (of `size` bytes), or that the file now is gone or no
// boot.ini.
std::string VersionLine(VersionState state, const BootConfiguration* then, std::uint64_t size,
                        CurrentState now, const BootConfiguration* current);

// When a version was kept, in local time: "2027-01-04 07:50:59".
std::string KeptAt(std::int64_t seconds);

// Why no earlier version of `file` was kept, said once after its save: "No earlier version of
// boot.ini could be kept: …".
std::string NoVersionKept(const std::string& file, const NotKeptFacts& facts);
// The same for the page, which keeps the files it makes in the browser's storage: that storage
// `full`, or refused.
std::string NoVersionKeptByBrowser(const std::string& file, bool full);
// Said before the user agrees to replace a file too large to keep, or as a save replaces it.
std::string TooLargeToKeep(const std::string& file, std::uint64_t size);

// veltrane-cli's answers: the versions forgotten, and a version that cannot be brought back.
std::string VersionsForgotten(const std::string& file, std::size_t count);
std::string NoSuchVersion(const std::string& file, std::uint64_t number);
std::string VersionNotRestorable(const std::string& file, std::uint64_t number, VersionState state);

} // namespace veltrane::words
