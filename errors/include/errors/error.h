// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>

namespace veltrane {

// Codes a user sees with a failed file operation, named as a user would call it. Those with
// texts of their own are the platform's; every other gets a generic text with its number.
namespace io_code {
inline constexpr int FileNotFound = 2;
inline constexpr int InvalidFileName = 3;
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int SharingViolation = 32;
inline constexpr int FileExists = 80;
inline constexpr int ReadBeyondEnd = 100;
inline constexpr int DiskFull = 101;
inline constexpr int InvalidNumericInput = 106;
inline constexpr int NegativeSeek = 131;
inline constexpr int FileTooLarge = 223;
inline constexpr int DeviceFailure = 1117;
} // namespace io_code

// The kinds of failure, by the names they cross to the page with.
enum class ErrorKind {
    File,    // a file could not be read or written (FileError)
    Format,  // a file is not a boot.ini (BootIniFormatError)
    Request, // the page asked for something the core cannot do (RequestError)
};

// The base of every failure Veltrane reports: its kind, its code (the I/O code of a file error,
// 0 otherwise) and, in the derived kinds, the facts of what happened. It holds no sentence:
// words::Message says it, the same way in every face.
class Error : public std::runtime_error {
public:
    Error(ErrorKind kind, int code, const char* summary)
        : std::runtime_error(summary), kind_(kind), code_(code) {}

    ErrorKind kind() const noexcept { return kind_; }
    int code() const noexcept { return code_; }

private:
    ErrorKind kind_;
    int code_;
};

} // namespace veltrane
