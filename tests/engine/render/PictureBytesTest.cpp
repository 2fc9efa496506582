/*
 * Checks which bytes count as a whole picture, with PNG data assembled by hand from a signature
 * and chunks. A PNG needs its end chunk and no chunk may run past the data, while the JPEG case is
 * recognised from four bytes.
 */
#include "engine/render/PictureBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using eng::PictureFormat;

std::string chunk(const std::string& type, const std::string& data, std::uint32_t declared) {
    std::string c;
    // Writes the length highest byte first, as PNG requires: 65536 becomes 00 01 00 00. `declared`
    // is separate from `data`, so a chunk can claim 65536 bytes while holding 3.
    for (int shift = 24; shift >= 0; shift -= 8) c += static_cast<char>((declared >> shift) & 0xff);
    return c + type + data + std::string(4, '\0');  // the CRC is not checked here
}

const std::string kSignature = "\x89PNG\r\n\x1a\n";

TEST(PictureBytes, FormatsAndWholeChunks) {
    const std::string ihdr = chunk("IHDR", std::string(13, '\1'), 13);
    struct Case {
        const char* name;
        std::string bytes;
        PictureFormat expected;
    } cases[] = {
        {"whole png", kSignature + ihdr + chunk("IEND", "", 0), PictureFormat::Png},
        {"chunk past the end", kSignature + ihdr + chunk("tEXt", "abc", 65536), PictureFormat::Unknown},
        {"no end chunk", kSignature + ihdr, PictureFormat::Unknown},
        {"signature only", kSignature, PictureFormat::Unknown},
        {"jpeg", std::string("\xff\xd8\xff\xe0", 4), PictureFormat::Jpeg},
        {"svg", "<svg xmlns='http://www.w3.org/2000/svg'/>", PictureFormat::Unknown},
        {"empty", "", PictureFormat::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eng::wholePictureFormat(c.bytes.data(), c.bytes.size()), c.expected) << c.name;
}

}  // namespace
