// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>

namespace veltrane {

// Codes the I/O layer reports; the names follow what a user would call the failure.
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

// An error's text as the error box shows it: a full stop is added when the last character
// sorts after '.'.
std::string ErrorBoxText(const std::string& message);

// The text for an I/O error code, without any detail.
std::string InOutErrorText(int code);

// The one exception type of every failed file operation. `reason` says which file and what
// happened to it; the message is the code's text followed by the reason.
class InOutError : public std::runtime_error {
public:
    explicit InOutError(int code, const std::string& reason = {});

    int code() const noexcept { return code_; }
    const std::string& reason() const noexcept { return reason_; }

private:
    int code_;
    std::string reason_;
};

} // namespace veltrane
