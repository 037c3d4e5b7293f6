// SPDX-License-Identifier: MIT
#include "core/in_out_error.h"

namespace veltrane {

// Builds the texts of I/O errors. The InOutError constructor passes the code's wording, with any
// reason after a colon, to std::runtime_error, and keeps code and reason separately. ErrorBoxText
// adds a full stop to "Disk full" but not after ")", which sorts before it; the cast makes bytes
// above 127 count as later.
std::string ErrorBoxText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

std::string InOutErrorText(int code) {
    switch (code) {
    case io_code::FileNotFound:
        return "File not found";
    case io_code::InvalidFileName:
        return "Invalid file name";
    case io_code::TooManyOpenFiles:
        return "Too many open files";
    case io_code::AccessDenied:
        return "File access denied";
    case io_code::ReadBeyondEnd:
        return "Read beyond end of file";
    case io_code::DiskFull:
        return "Disk full";
    case io_code::InvalidNumericInput:
        return "Invalid numeric input";
    // Codes without wording of their own show their number, as in "I/O error 32".
    default:
        return "I/O error " + std::to_string(code);
    }
}

namespace {
std::string Message(int code, const std::string& reason) {
    std::string text = InOutErrorText(code);
    if (!reason.empty())
        text += ": " + reason;
    return text;
}
} // namespace

InOutError::InOutError(int code, const std::string& reason)
    : std::runtime_error(Message(code, reason)), code_(code), reason_(reason) {}

} // namespace veltrane
