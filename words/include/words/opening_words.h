// SPDX-License-Identifier: MIT
#pragma once

#include "words/catalogue.h"

#include <cstddef>
#include <string>

namespace veltrane::words {

// The commands of a window's menu, and the menu's own name where it has a button. These, and
// the other texts kept here, are English: translate them where they are shown (Tr).
inline constexpr char kMenuName[] = N_("Menu");
inline constexpr char kOpenCommand[] = N_("Open boot.ini\u2026");
inline constexpr char kCardCommand[] = N_("Card folder\u2026");
inline constexpr char kMakeCommand[] = N_("Make boot.ini\u2026");
inline constexpr char kForgetCardCommand[] = N_("Forget the card");

// Which card the paths are checked against: "Card: card, 12 files".
std::string CardInUse(const std::string& root, std::size_t files);
// The same where the files are not counted, as the window's line under "Make boot.ini" says
// it: "Card: /media/card".
std::string CardInUse(const std::string& root);

// A folder dropped that the browser will not let the page read.
inline constexpr char kFolderNotReadable[] =
    N_("The browser does not let this page read the folder dropped. Choose the card with "
       "\u201cCard folder\u2026\u201d in the menu at the right of the title bar.");

// A card's gp32 folder chosen rather than the card: its boot.ini opens, but the programs its
// paths name lie beside it.
inline constexpr char kGp32FolderNotice[] =
    N_("This is a card's gp32 folder: the page cannot see the card's other folders, so it checks "
       "no paths. To check them, choose the card's top folder, the one that holds gp32, with "
       "\u201cCard folder\u2026\u201d in the menu.");

} // namespace veltrane::words
