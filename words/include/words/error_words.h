// SPDX-License-Identifier: MIT
#pragma once

#include "errors/error.h"
#include "errors/file_error.h"
#include "errors/format_error.h"
#include "words/catalogue.h"

#include <cstdint>
#include <exception>
#include <string>

namespace veltrane::words {

// The platform's text for an I/O code: "File not found", and for a code without a text of its
// own, "I/O error 32".
std::string CodeText(int code);

// The operating system's description of an errno, in English whatever the locale, so that one
// message never mixes two languages.
std::string SystemErrorText(int osError);

// A file's size as people say it: "129 bytes", "12 KB", "600 MB", "64 GB" (units of 1024).
std::string SizeText(std::uint64_t bytes);

// What happened to a file, naming it: "/card/boot.ini is a folder".
std::string Reason(const FileFacts& facts);

// The whole message of a failure, as every face shows it: the code's text and the reason
// ("File access denied: /card/boot.ini is a folder"), or for a file that is no boot.ini where
// and how it stopped being one. Any other exception says what() it holds.
std::string Message(const Error& error);
std::string Message(const std::exception& error);

// The same for a failure while working on `file`, named when the message does not name it.
std::string MessageAbout(const std::string& file, const std::exception& error);

// When memory runs out: for the last words a program says when even making a message fails.
inline constexpr char kNotEnoughMemory[] = N_("Not enough memory");

// A message as the error box shows it: a full stop is added when its last character sorts
// after '.'.
std::string ErrorBoxText(const std::string& message);

} // namespace veltrane::words
