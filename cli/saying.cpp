// SPDX-License-Identifier: MIT
#include "cli/saying.h"

#include "cli/cli_app.h"
#include "cli/terminal_text.h"
#include "words/catalogue.h"
#include "words/error_words.h"

#include <exception>
#include <ostream>

namespace veltrane::cli {

void Say(std::ostream& err, const std::string& message) {
    err << "veltrane-cli: " << Escaped(message) << "\n";
}

int Attempt(const std::string& file, std::ostream& err, const std::function<int()>& command) {
    try {
        return command();
    } catch (const std::exception& error) {
        Say(err, words::ErrorBoxText(words::MessageAbout(file, error)));
    } catch (...) {
        Say(err, words::Fill("%1$s: an unexpected error.", {file}));
    }
    return kExitFailed;
}

} // namespace veltrane::cli
