// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace veltrane::test {

// A fresh folder, removed with everything in it afterwards. Open to every user, so that a
// child process that dropped its privileges can work inside it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The complete file the window's start values give, closing byte included.
extern const std::string kDefaultBootIni;

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes, unsigned mode = 0644);
bool Exists(const std::string& path);

// Every temporary file our saves make, anywhere below `root`.
std::vector<std::string> TemporaryFilesBelow(const std::string& root);

} // namespace veltrane::test
