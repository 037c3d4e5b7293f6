// SPDX-License-Identifier: MIT
#pragma once

#include "words/catalogue.h"

namespace veltrane::words {

// The window's own texts, which the page shows too: its labels, captions and the names screen
// readers say. Kept in English; translate them where they are shown (Tr).
inline constexpr char kTextColorLabel[] = N_("Text color :");
inline constexpr char kBackgroundColorLabel[] = N_("Background color :");
inline constexpr char kRedLabel[] = N_("Red");
inline constexpr char kGreenLabel[] = N_("Green");
inline constexpr char kBlueLabel[] = N_("Blue");
inline constexpr char kTextPreviewName[] = N_("Text color preview");
inline constexpr char kBackgroundPreviewName[] = N_("Background color preview");
inline constexpr char kBootDefaultCaption[] = N_("Boot default");
inline constexpr char kSelectionDefaultCaption[] = N_("Selection default");
inline constexpr char kMakeButton[] = N_("Make boot.ini");
// The colour bars' names, text colour's red, green and blue, then the background's.
inline constexpr const char* kBarNames[] = {
    N_("Text color red"),       N_("Text color green"),       N_("Text color blue"),
    N_("Background color red"), N_("Background color green"), N_("Background color blue")};
// The list of files on the card that a path edit proposes.
inline constexpr char kCardFilesName[] = N_("Files on the card");
// The one file type the save and open dialogs offer, named for people.
inline constexpr char kBootIniFileType[] = N_("Gp32 boot configuration (boot.ini)");
// The page's choice of language, as screen readers name it.
inline constexpr char kLanguageName[] = N_("Language");
// The one button of a box.
inline constexpr char kOkButton[] = N_("OK");

} // namespace veltrane::words
