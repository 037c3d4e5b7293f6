// SPDX-License-Identifier: MIT
// A version's file says what it holds, or that it cannot be trusted: whatever bytes a path or a
// file holds come back as they were, and a file cut short, changed or copied over another
// version's name is damaged, never read as something else.
#include "history/version_file.h"

#include <gtest/gtest.h>
#include <string>

namespace veltrane {
namespace {

// Builds one version with fixed number, time and volume, runs it through EncodeVersion and
// DecodeVersion, and compares what comes back. The round-trip half varies the path and the bytes
// and expects every field to return unchanged. The damage half alters the encoded text, or decodes
// it under another number, and expects a version marked damaged with no content. Both halves pass
// the number in separately, as a file's name would give it.
Version Sample(std::string path, std::string bytes) {
    Version v;
    v.number = 7;
    v.seconds = 1798963200;
    v.nanoseconds = 123456789;
    v.key = {std::move(path), "UUID=1234-ABCD", "/gp32/boot.ini"};
    v.bytes = std::move(bytes);
    return v;
}

struct RoundTrip {
    const char* name;
    std::string path;
    std::string bytes;
};

class VersionRoundTripTest : public testing::TestWithParam<RoundTrip> {};

TEST_P(VersionRoundTripTest, comesBackAsItWasKept) {
    const Version kept = Sample(GetParam().path, GetParam().bytes);
    // The number goes in beside the text, so decoding can compare the two; a mismatch is one of
    // the damage cases below.
    const Version read = DecodeVersion(EncodeVersion(kept), kept.number);
    EXPECT_FALSE(read.damaged);
    EXPECT_EQ(read.number, kept.number);
    EXPECT_EQ(read.seconds, kept.seconds);
    EXPECT_EQ(read.nanoseconds, kept.nanoseconds);
    EXPECT_EQ(read.key, kept.key);
    EXPECT_EQ(read.bytes, kept.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    AnyBytes, VersionRoundTripTest,
    testing::Values(RoundTrip{"plain", "/media/card/gp32/boot.ini", "ab\r\n"},
                    RoundTrip{"lineBreaksInThePath", "/tmp/a\nb\r\n/boot.ini", "z"},
                    RoundTrip{"notUtf8InThePath", "/tmp/\xff\xfe\x80/boot.ini", "x"},
                    RoundTrip{"escapeAndSpaces", "/tmp/100% sure/my boot.ini", "x"},
                    RoundTrip{"headerLikeBytes", "/b.ini", "\n\nsize: 3\nchecksum: 0\n"},
                    RoundTrip{"everyByte", "/b.ini",
                              [] {
                                  // The counter is an int because it must reach 256 to end the
                                  // loop, a value no 8-bit char can hold.
                                  std::string all;
                                  for (int c = 0; c < 256; ++c)
                                      all += static_cast<char>(c);
                                  return all;
                              }()},
                    RoundTrip{"empty", "/b.ini", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct Damage {
    const char* name;
    // A plain function pointer is enough since the lambdas capture nothing. Each takes the file by
    // value and so spoils its own copy.
    std::string (*damage)(std::string file);
    std::uint64_t number = 7; // the number its name gives
};

class DamagedVersionTest : public testing::TestWithParam<Damage> {};

TEST_P(DamagedVersionTest, isDamagedAndHoldsNothing) {
    const std::string file = GetParam().damage(EncodeVersion(Sample("/card/boot.ini", "ab\r\ncd")));
    const Version read = DecodeVersion(file, GetParam().number);
    EXPECT_TRUE(read.damaged);
    // Even a damaged version keeps the number it was asked for, so a list can still show it in its
    // place.
    EXPECT_EQ(read.number, GetParam().number);
    // Empty bytes and path matter as much as the flag: a caller that overlooks the flag gets no
    // half-read content.
    EXPECT_TRUE(read.bytes.empty());
    EXPECT_TRUE(read.key.path.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedVersionTest,
    testing::Values(
        Damage{"cutShort", [](std::string f) { return f.substr(0, f.size() - 1); }},
        Damage{"cutInTheHeader", [](std::string f) { return f.substr(0, 40); }},
        Damage{"grown", [](std::string f) { return f + "x"; }},
        Damage{"aByteChanged", [](std::string f) { return f.back() ^= 1, f; }},
        Damage{"empty", [](std::string) { return std::string(); }},
        Damage{"notOurs", [](std::string) { return std::string("ab\r\ncd\r\n"); }},
        Damage{"badEscape",
               [](std::string f) { return f.replace(f.find("path: ") + 6, 1, "%G"), f; }},
        Damage{"badTime", [](std::string f) { return f.replace(f.find("time: ") + 6, 1, "x"), f; }},
        Damage{"copiedOverAnotherNumber", [](std::string f) { return f; }, 8}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace veltrane
