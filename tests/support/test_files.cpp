// SPDX-License-Identifier: MIT
#include "test_files.h"

#include "words/error_words.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <linux/fs.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

using namespace std::string_literals;

namespace veltrane::test {

// Builds the byte strings, folders and files that tests work on: boot.ini contents, a folder that
// lasts as long as its object, and compiled catalogues. The two complete boot.ini texts are built
// on first call and handed out by reference. The odd one is cut from the default by fixed offsets,
// so a changed length there moves its numbers too. A folder that cannot be made or a file that
// cannot be opened throws, while clean-up and searches swallow their errors.
const std::string& DefaultBootIni() {
    static const std::string bytes = "ze\r\n"
                                     "GPFM 1.5b\r\n"
                                     "PC-Link\r\n"
                                     "Comi\r\n"
                                     "OpenSnes9Xgp\r\n"
                                     "gp:\\gpmm\\gpfm.fxe\r\n"
                                     "gp:\\gpmm\\pclink.fxe\r\n"
                                     "gp:\\gpmm\\comi.fxe\r\n"
                                     "gp:\\gpmm\\os9xgp.fxe\r\n"
                                     "\x01\x00\xFF\xFF\r"s;
    return bytes;
}

const std::string& EmptyBootIni() {
    // The s suffix keeps the full length: read as a C string, the text would end at the zero byte
    // in the colour words.
    static const std::string bytes = "ze\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\x01\x00\xFF\xFF\r"s;
    return bytes;
}

// 4 + 8 + 110 + 5 = 127 bytes, so the colour words start at offset 122 instead of 124.
std::string OddDefaultBootIni() {
    const std::string& even = DefaultBootIni();
    // "ze\r\n", then "GPFM 1.5b" one byte shorter, then the rest of the text without its final
    // line feed, then the words and the closing byte.
    return even.substr(0, 4) + "GPFM 1.5" + even.substr(13, 110) + even.substr(124);
}

std::string TextPartOf(const std::string& file, std::size_t length) {
    return file.substr(0, length);
}

// For the 129 default bytes this starts at 124. With fewer than 5 bytes the unsigned offset wraps
// round and substr throws.
std::string ColourWordsOf(const std::string& file) {
    // The four bytes before the closing carriage return.
    return file.substr(file.size() - 5, 4);
}

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "veltrane-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    // mkdtemp gives access to the owner alone.
    fs::permissions(path_, fs::perms::all);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Read-only folders made by a test must be opened up before they can be emptied.
    for (auto it = fs::recursive_directory_iterator(path_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        // Done before the iterator steps on, since that step is what enters the folder.
        // is_directory follows links, so links are left out: otherwise a folder outside would have
        // its permissions changed.
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(path_, ignored);
}

std::string NotABootIniText(const std::string& file, std::size_t offset, Expected expected,
                            std::optional<unsigned char> found) {
    FormatFacts facts{.offset = offset, .expected = expected};
    if (found) {
        facts.found = Found::Byte;
        facts.byte = *found;
    }
    return words::ErrorBoxText(words::Message(BootIniFormatError(facts).InFile(file)));
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    // Stream buffer iterators skip no white space, so line ends and zero bytes come through.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes, unsigned mode) {
    {
        // The block closes the stream before chmod, so a read-only mode takes effect after the
        // bytes are written. chmod also ignores the umask.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + path);
    }
    ::chmod(path.c_str(), mode);
}

bool Exists(const std::string& path) {
    struct stat status {};
    // lstat does not follow links, so a dangling one counts as existing.
    return ::lstat(path.c_str(), &status) == 0;
}

bool SetFlags(const std::string& path, int flags) {
    // Reading rights are enough for this ioctl, and folders open this way too. O_NONBLOCK keeps a
    // FIFO from holding up the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const bool done = fd >= 0 && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return done;
}

std::vector<std::string> TemporaryFilesBelow(const std::string& root) {
    std::vector<std::string> found;
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(root, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->path().filename().string().starts_with(".veltrane-"))
            found.push_back(it->path().string());
    }
    return found;
}

std::string MoBytes(const std::vector<std::pair<std::string, std::string>>& messages,
                    bool bigEndian) {
    std::string bytes;
    const auto word = [&bytes, bigEndian](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>(value >> (bigEndian ? 24 - 8 * i : 8 * i));
    };
    const auto count = static_cast<std::uint32_t>(messages.size());
    word(0x950412de);
    word(0);
    word(count);
    word(28);
    word(28 + 8 * count);
    word(0);
    word(28 + 16 * count);
    // For the one pair "a", "bc" the tables lie at 28 and 36 and the strings from 44: the original
    // has length 1 at 44, the translation length 2 at 46. The NUL moves the offset but is not in
    // the length.
    std::uint32_t at = 28 + 16 * count;
    std::string strings;
    for (const bool translations : {false, true})
        for (const auto& [original, translation] : messages) {
            const std::string& text = translations ? translation : original;
            word(static_cast<std::uint32_t>(text.size()));
            word(at);
            at += static_cast<std::uint32_t>(text.size()) + 1;
            strings += text;
            strings += '\0';
        }
    return bytes + strings;
}

} // namespace veltrane::test
