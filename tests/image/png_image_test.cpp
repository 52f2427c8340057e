// The image object: creation, the header and chunk checks, sticky errors,
// and files that are cut, corrupted or ask for too much.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "image/png_image.h"
#include "tests/image/decode_helpers.h"
#include "tools/png_writer/png_writer.h"

namespace {

using pngwrite::Bytes;
using pngwrite::chunk;
using pngwrite::decode;

// The pixels good_file must decode to: two rows of two RGB pixels at 3 bytes each, row 0 first, so
// 2 x 2 x 3 = 12 bytes.
const Bytes PIXELS = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};  // 2 x 2 RGB

Bytes idat_data() {
    // Each 6-byte row is preceded by filter byte 0, so the stream is 2 x (1 + 6) = 14 bytes,
    // deflated at level 6.
    return pngwrite::zlib_compress({0, 10, 20, 30, 40, 50, 60, 0, 70, 80, 90, 100, 110, 120}, 6, Z_DEFAULT_STRATEGY);
}
// Width 2, height 2, depth 8, colour type 2 (RGB).
Bytes ihdr() { return chunk("IHDR", pngwrite::ihdr_data(2, 2, 8, 2)); }
// The layout is the 8-byte signature, then IHDR at 8 with its data at 16..28 and CRC at 29..32,
// then IDAT at 33 with its data at 41. The tests below patch bytes by these offsets.
Bytes good_file() { return pngwrite::png_file({ihdr(), chunk("IDAT", idat_data()), chunk("IEND", {})}); }

TEST(PngImage, NewImageReportsTheCreationValues) {
    PngImage* image = png_new_from_bytes(nullptr, 0);
    EXPECT_EQ(png_get_width(image), 0u);
    EXPECT_EQ(png_get_height(image), 0u);
    EXPECT_EQ(png_get_bit_depth(image), 8u);
    EXPECT_EQ(png_get_format(image), PngFormat::Rgba8);
    EXPECT_EQ(png_get_channels(image), 4u);
    EXPECT_EQ(png_get_bpp(image), 32u);
    EXPECT_EQ(image->state, PngState::New);
    EXPECT_EQ(png_get_buffer(image), nullptr);
    png_free(image);
}

TEST(PngImage, DecodesAFileAndReleasesItsSource) {
    const Bytes file = good_file();
    PngImage* image = png_new_from_bytes(file.data(), static_cast<uint32_t>(file.size()));
    ASSERT_EQ(png_decode(image), PngError::None);
    EXPECT_EQ(png_get_format(image), PngFormat::Rgb8);
    EXPECT_EQ(png_get_size(image), 12u);
    EXPECT_EQ(Bytes(png_get_buffer(image), png_get_buffer(image) + 12), PIXELS);
    EXPECT_EQ(image->state, PngState::Decoded);
    // A successful decode drops the source pointer; ErrorsAreSticky shows a failed one keeps it.
    EXPECT_EQ(image->source, nullptr);
    // A second decode does nothing and keeps the buffer.
    const uint8_t* buffer = png_get_buffer(image);
    EXPECT_EQ(png_decode(image), PngError::None);
    EXPECT_EQ(png_get_buffer(image), buffer);
    png_free(image);
}

TEST(PngImage, MissingFileIsNotFound) {
    // A path that cannot be opened still yields an object. Its error is already set, so png_decode
    // just returns it.
    PngImage* image = png_new_from_file("/nonexistent/whitepine/Flake_9.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(png_get_error(image), PngError::NotFound);
    EXPECT_EQ(png_decode(image), PngError::NotFound);
    EXPECT_EQ(pngwrite::detail_of(image), PngDetail::FileNotOpened);
    EXPECT_EQ(png_get_width(image), 0u);
    EXPECT_EQ(png_get_height(image), 0u);
    EXPECT_EQ(png_get_buffer(image), nullptr);
    png_free(image);
}

TEST(PngImage, FileDecodesLikeItsBytes) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "whitepine_png_image_test.png";
    const Bytes file = good_file();
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before png_new_from_file opens the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<long>(file.size()));
    PngImage* image = png_new_from_file(path.string().c_str());
    EXPECT_EQ(png_decode(image), PngError::None);
    EXPECT_EQ(Bytes(png_get_buffer(image), png_get_buffer(image) + png_get_size(image)), PIXELS);
    png_free(image);
    std::filesystem::remove(path);
}

TEST(PngImage, HeaderChecksInOrder) {
    Bytes file = good_file();
    // Each call patches one byte of a fresh copy, so each expectation sees exactly one fault.
    auto with = [&](size_t at, uint8_t value) {
        Bytes changed = file;
        changed[at] = value;
        return decode(changed);
    };
    // 20 bytes stop inside IHDR's data and 28 bytes stop just before the interlace byte; both are
    // reported as too short.
    EXPECT_EQ(decode(Bytes(file.begin(), file.begin() + 20)).detail, PngDetail::SourceTooShort);
    EXPECT_EQ(decode(Bytes(file.begin(), file.begin() + 28)).detail, PngDetail::SourceTooShort);
    EXPECT_EQ(with(0, 0x88).detail, PngDetail::BadSignature);
    EXPECT_EQ(with(0, 0x88).error, PngError::NotPng);
    // Offset 12 is the first letter of the first chunk's type, so 'i' turns IHDR into iHDR.
    EXPECT_EQ(with(12, 'i').detail, PngDetail::FirstChunkNotIhdr);
    // Offsets 26, 27 and 28 hold the compression, filter and interlace bytes. A 1 in any of them
    // is refused, and the interlace byte has its own error code.
    EXPECT_EQ(with(26, 1).detail, PngDetail::BadCompressionMethod);
    EXPECT_EQ(with(27, 1).detail, PngDetail::BadFilterMethod);
    const pngwrite::Decoded interlaced = with(28, 1);
    EXPECT_EQ(interlaced.error, PngError::Interlaced);
    EXPECT_EQ(interlaced.detail, PngDetail::Interlaced);
    // An unsupported format still reports the picture's size.
    const pngwrite::Decoded palette = with(25, 3);
    EXPECT_EQ(palette.error, PngError::UnsupportedFormat);
    EXPECT_EQ(palette.detail, PngDetail::NoFormat);
    EXPECT_EQ(palette.width, 2u);
    EXPECT_EQ(palette.height, 2u);
    EXPECT_EQ(palette.format, PngFormat::BadFormat);
}

TEST(PngImage, ChannelsAndBitsPerPixelFollowTheColourType) {
    const struct {
        uint8_t colourType, depth;
        uint32_t channels, bpp;
    } cases[] = {{0, 8, 1, 8}, {2, 16, 3, 48}, {3, 8, 0, 0}, {4, 4, 2, 8}, {6, 16, 4, 64}, {5, 8, 0, 0}, {9, 8, 0, 0}};
    for (const auto& c : cases) {
        // Depth goes to offset 24 and colour type to 25. The decode result is ignored, since
        // channels and bits per pixel are read whether or not it succeeds. For example, 3 channels
        // x 16 bits = 48, while types 3, 5 and 9 give 0 and 0.
        Bytes file = good_file();
        file[24] = c.depth;
        file[25] = c.colourType;
        PngImage* image = png_new_from_bytes(file.data(), static_cast<uint32_t>(file.size()));
        png_decode(image);
        EXPECT_EQ(png_get_channels(image), c.channels) << int{c.colourType};
        EXPECT_EQ(png_get_bpp(image), c.bpp) << int{c.colourType};
        png_free(image);
    }
}

TEST(PngImage, ChunkWalk) {
    const Bytes data = idat_data();
    // The zlib stream is cut after 3 bytes into two IDAT chunks, with gAMA and tEXt chunks around
    // them. The walk must skip those while joining the data.
    const Bytes first(data.begin(), data.begin() + 3);
    const Bytes rest(data.begin() + 3, data.end());
    const Bytes split = pngwrite::png_file({ihdr(), chunk("gAMA", {0, 0, 1, 2}), chunk("IDAT", first),
                                            chunk("tEXt", {'a', 0, 'b'}), chunk("IDAT", rest), chunk("IEND", {})});
    EXPECT_EQ(decode(split).pixels, PIXELS);

    // Without any IDAT the joined data is empty, and this fails as a short zlib stream rather than
    // as a chunk error.
    EXPECT_EQ(decode(pngwrite::png_file({ihdr()})).detail, PngDetail::ZlibTooShort);  // no data at all
    const pngwrite::Decoded palette =
        decode(pngwrite::png_file({ihdr(), chunk("PLTE", {1, 2, 3}), chunk("IDAT", data), chunk("IEND", {})}));
    EXPECT_EQ(palette.error, PngError::Unsupported);
    EXPECT_EQ(palette.detail, PngDetail::CriticalChunk);
    EXPECT_EQ(decode(pngwrite::png_file({ihdr(), chunk("IDAT", data), chunk("IHDR", {})})).detail,
              PngDetail::CriticalChunk);

    // Nothing after IEND is looked at; without IEND the data may end the file.
    Bytes afterEnd = good_file();
    afterEnd.insert(afterEnd.end(), {'X', 'Y', 'Z'});
    EXPECT_EQ(decode(afterEnd).pixels, PIXELS);
    const Bytes noEnd = pngwrite::png_file({ihdr(), chunk("IDAT", data)});
    EXPECT_EQ(decode(noEnd).pixels, PIXELS);
    // noEnd ends with the IDAT CRC, so cutting one byte leaves that chunk one byte past the end.
    EXPECT_EQ(decode(Bytes(noEnd.begin(), noEnd.end() - 1)).detail, PngDetail::ChunkPastEnd);
    Bytes shortHeader = noEnd;
    // The six extra bytes are a length and two type letters, short of an 8-byte chunk header. The
    // 40-byte cut stops 7 bytes into IDAT's header at 33.
    shortHeader.insert(shortHeader.end(), {0, 0, 0, 0, 'I', 'E'});
    EXPECT_EQ(decode(shortHeader).detail, PngDetail::ChunkHeaderPastEnd);
    EXPECT_EQ(decode(Bytes(noEnd.begin(), noEnd.begin() + 40)).detail, PngDetail::ChunkHeaderPastEnd);

    Bytes huge = good_file();
    // Offset 33 is the top byte of IDAT's length, so 0x80 asks for at least 2^31 bytes.
    huge[33] = 0x80;
    EXPECT_EQ(decode(huge).detail, PngDetail::ChunkLengthTooLarge);
}

TEST(PngImage, CorruptChecksumsDoNotStopTheDecode) {
    Bytes file = good_file();
    // Offset 29 starts IHDR's CRC. The IDAT data begins at 41, and its last byte ends the zlib
    // stream's Adler-32; the pixels must still come out.
    file[29] ^= 0xFF;                               // IHDR CRC
    file[33 + 8 + idat_data().size() - 1] ^= 0xFF;  // last Adler-32 byte
    EXPECT_EQ(decode(file).pixels, PIXELS);
}

TEST(PngImage, SizesThatWouldWrapAreMalformed) {
    // In each case the scanlines, one filter byte plus the packed row per row, exceed 2^32 bytes.
    // Examples are 65536 rows of 1 + 262144 bytes, one 16-bit RGBA row of 0x40000000 x 8 bytes, or
    // 0xFFFFFFFF rows of 2 bytes.
    const struct {
        uint32_t width, height;
        uint8_t depth, colourType;
    } cases[] = {
        {0xFFFFFFFF, 0xFFFFFFFF, 8, 6},
        {65536, 65536, 8, 6},
        {0x40000000, 1, 16, 6},
        {1, 0xFFFFFFFF, 8, 0},
    };
    for (const auto& c : cases) {
        const pngwrite::Decoded d =
            decode(pngwrite::png_file({chunk("IHDR", pngwrite::ihdr_data(c.width, c.height, c.depth, c.colourType)),
                                       chunk("IDAT", idat_data())}));
        EXPECT_EQ(d.error, PngError::Malformed) << c.width << " x " << c.height;
        EXPECT_EQ(d.detail, PngDetail::ScanlinesTooLarge);
        EXPECT_EQ(d.width, c.width);
    }
}

TEST(PngImage, ErrorsAreSticky) {
    Bytes file = good_file();
    // Offset 41 is the zlib header's first byte, and 0x79 there makes the header check fail.
    file[33 + 8] = 0x79;  // zlib header check fails
    PngImage* image = png_new_from_bytes(file.data(), static_cast<uint32_t>(file.size()));
    EXPECT_EQ(png_decode(image), PngError::Malformed);
    EXPECT_EQ(image->state, PngState::HeaderRead);
    EXPECT_NE(image->source, nullptr);
    // The second decode still reports the first failure and its detail, and no buffer appears.
    file[33 + 8] = 0x78;  // mended, but the error stays
    EXPECT_EQ(png_decode(image), PngError::Malformed);
    EXPECT_EQ(pngwrite::detail_of(image), PngDetail::ZlibCheckValue);
    EXPECT_EQ(png_get_buffer(image), nullptr);
    png_free(image);
}

// Every cut and many single-byte changes of a real file end in an error or
// a buffer of the right size; the sanitizer builds check the memory side.
TEST(PngImage, CutAndCorruptedFilesFailCleanly) {
    // A 23 x 17 8-bit RGBA picture of 23 x 17 x 4 = 1564 bytes, encoded by encode_png.
    Bytes pixels(23 * 17 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + i / 92);
    const Bytes file = pngwrite::encode_png(pixels, 23, 17, 8, 6);
    // Every prefix, from empty to one byte short, must either fail or give the full pixel count.
    for (size_t cut = 0; cut < file.size(); ++cut) {
        const pngwrite::Decoded d = decode(Bytes(file.begin(), file.begin() + static_cast<long>(cut)));
        if (d.error == PngError::None) {
            EXPECT_EQ(d.pixels.size(), pixels.size());
        }
    }
    // Each byte after the signature is flipped with four masks. A decode that still succeeds must
    // give width x height x 32 bits rounded up to bytes, for example (23 x 17 x 32 + 7) / 8 =
    // 1564.
    for (size_t at = 8; at < file.size(); ++at) {
        for (int flip : {0x01, 0x10, 0x80, 0xFF}) {
            Bytes changed = file;
            changed[at] = static_cast<uint8_t>(changed[at] ^ flip);
            const pngwrite::Decoded d = decode(changed);
            if (d.error == PngError::None) {
                EXPECT_EQ(d.pixels.size(), (uint64_t{d.width} * d.height * 32 + 7) / 8);
            }
        }
    }
}

}  // namespace
