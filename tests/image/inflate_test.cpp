// Inflate against zlib's own streams and against hand-built deflate streams
// that sit exactly on each bound.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "image/huffman_tree.h"
#include "image/inflate.h"
#include "image/png_errors.h"
#include "image/png_image.h"
#include "tests/image/decode_helpers.h"
#include "tools/png_writer/png_writer.h"

namespace {

using pngwrite::Bytes;

struct Result {
    PngError error;
    PngDetail detail;
    Bytes out;
};

Result run_inflate(const Bytes& stream, uint32_t outSize) {
    PngImage* image = png_new_from_bytes(nullptr, 0);
    Result result{PngError::None, PngDetail::None, Bytes(outSize, 0xEE)};
    result.error = inflate(image, result.out.data(), outSize, stream.data(), static_cast<uint32_t>(stream.size()));
    result.detail = pngwrite::detail_of(image);
    EXPECT_EQ(result.error, png_get_error(image));
    png_free(image);
    return result;
}

// Deflate bits, least significant first; Huffman codes most significant first.
struct BitWriter {
    Bytes bytes;
    uint32_t used = 0;

    BitWriter& bits(uint32_t value, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) {
            if (used % 8 == 0) bytes.push_back(0);
            bytes.back() = static_cast<uint8_t>(bytes.back() | ((value >> i) & 1) << (used % 8));
            ++used;
        }
        return *this;
    }
    BitWriter& code(uint32_t value, uint32_t length) {
        for (uint32_t i = length; i-- > 0;) bits((value >> i) & 1, 1);
        return *this;
    }
    // A symbol of the fixed literal/length code.
    BitWriter& fixed(uint32_t symbol) {
        if (symbol < 144) return code(0x30 + symbol, 8);
        if (symbol < 256) return code(0x190 + symbol - 144, 9);
        if (symbol < 280) return code(symbol - 256, 7);
        return code(0xC0 + symbol - 280, 8);
    }
    Bytes zlib() const {
        Bytes stream;
        stream.reserve(bytes.size() + 2);
        stream.push_back(0x78);
        stream.push_back(0x01);
        stream.insert(stream.end(), bytes.begin(), bytes.end());
        return stream;
    }
};

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes stored_stream(const Bytes& data) {
    BitWriter w;
    w.bits(1, 1).bits(0, 2);
    Bytes stream = w.zlib();
    const auto length = static_cast<uint16_t>(data.size());
    stream.insert(stream.end(), {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                                 static_cast<uint8_t>(~length), static_cast<uint8_t>(~length >> 8)});
    stream.insert(stream.end(), data.begin(), data.end());
    return stream;
}

TEST(Inflate, EveryZlibStrategyDecodesTheSameBytes) {
    Bytes data;
    uint32_t seed = 7;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245 + 12345;
        data.push_back(i % 300 < 150 ? static_cast<uint8_t>("winter pines "[i % 13])
                                     : static_cast<uint8_t>(seed >> 24));
    }
    const std::pair<int, int> settings[] = {
        {0, Z_DEFAULT_STRATEGY}, {6, Z_FIXED},        {6, Z_DEFAULT_STRATEGY},
        {9, Z_DEFAULT_STRATEGY}, {6, Z_HUFFMAN_ONLY}, {6, Z_RLE},
    };
    for (auto [level, strategy] : settings) {
        const Result r =
            run_inflate(pngwrite::zlib_compress(data, level, strategy), static_cast<uint32_t>(data.size()));
        EXPECT_EQ(r.error, PngError::None) << "level " << level << " strategy " << strategy;
        EXPECT_EQ(r.out, data) << "level " << level << " strategy " << strategy;
    }
}

TEST(Inflate, StoredBlocksFitExactlyAndFailOneByteOver) {
    const Bytes stream = stored_stream(text("snowfall"));
    EXPECT_EQ(run_inflate(stream, 8).out, text("snowfall"));
    const Result over = run_inflate(stream, 7);
    EXPECT_EQ(over.error, PngError::Malformed);
    EXPECT_EQ(over.detail, PngDetail::StoredOverrunsOutput);

    // Empty stored blocks are fine, before and as the final block.
    BitWriter w;
    w.bits(0, 1).bits(0, 2);
    Bytes twoBlocks = w.zlib();
    twoBlocks.insert(twoBlocks.end(), {0, 0, 0xFF, 0xFF, 0x01, 0, 0, 0xFF, 0xFF});
    EXPECT_EQ(run_inflate(twoBlocks, 0).error, PngError::None);
}

TEST(Inflate, StoredBlockChecks) {
    Bytes stream = stored_stream(text("abc"));
    EXPECT_EQ(run_inflate(Bytes(stream.begin(), stream.begin() + 5), 3).detail,
              PngDetail::StoredLengthsPastData);  // LEN/NLEN cut
    EXPECT_EQ(run_inflate(Bytes(stream.begin(), stream.end() - 1), 3).detail,
              PngDetail::StoredDataPastData);  // data cut
    stream[5] ^= 1;
    EXPECT_EQ(run_inflate(stream, 3).detail, PngDetail::StoredLengthsMismatch);
}

TEST(Inflate, LiteralsAndMatchesFitExactlyAndFailOneByteOver) {
    BitWriter literals;
    literals.bits(1, 1).bits(1, 2).fixed('i').fixed('c').fixed('e').fixed(256);
    EXPECT_EQ(run_inflate(literals.zlib(), 3).out, text("ice"));
    EXPECT_EQ(run_inflate(literals.zlib(), 2).detail, PngDetail::LiteralPastOutput);

    // 'a', then length 9 (symbol 263) at distance 1 (code 0): ten 'a's.
    BitWriter match;
    match.bits(1, 1).bits(1, 2).fixed('a').fixed(263).code(0, 5).fixed(256);
    EXPECT_EQ(run_inflate(match.zlib(), 10).out, Bytes(10, 'a'));
    EXPECT_EQ(run_inflate(match.zlib(), 9).detail, PngDetail::MatchPastOutput);
}

TEST(Inflate, DistanceOneLength258RepeatsTheLastByte) {
    BitWriter w;
    w.bits(1, 1).bits(1, 2).fixed('x').fixed(285).code(0, 5).fixed(256);
    EXPECT_EQ(run_inflate(w.zlib(), 259).out, Bytes(259, 'x'));
}

TEST(Inflate, OverlappingMatchesRepeatAPattern) {
    // "abc", length 10 at distance 3; "defghijkl", length 18 (symbol 268,
    // extra bit 1) at distance 9 (code 6, extra bits 0).
    BitWriter w;
    w.bits(1, 1).bits(1, 2).fixed('a').fixed('b').fixed('c').fixed(264).code(2, 5);
    for (char c : std::string("defghijkl")) w.fixed(static_cast<uint8_t>(c));
    w.fixed(268).bits(1, 1).code(6, 5).bits(0, 2).fixed(256);
    const Result r = run_inflate(w.zlib(), 3 + 10 + 9 + 18);
    EXPECT_EQ(r.error, PngError::None);
    std::string expected = "abcabcabcabca" + std::string("defghijkl");
    for (int i = 0; i < 18; ++i) expected += expected[expected.size() - 9];
    EXPECT_EQ(r.out, text(expected));
}

TEST(Inflate, Symbols286And287ProduceNothing) {
    BitWriter w;
    w.bits(1, 1).bits(1, 2).fixed('a').fixed(286).fixed(287).fixed('b').fixed(256);
    const Result r = run_inflate(w.zlib(), 2);
    EXPECT_EQ(r.error, PngError::None);
    EXPECT_EQ(r.out, text("ab"));
}

// A dynamic block whose literal/length code has only 'A' (00) and end of
// block (01); the code-length code has symbols 0 and 2, one bit each.
BitWriter incomplete_dynamic_header() {
    BitWriter w;
    w.bits(1, 1).bits(2, 2).bits(0, 5).bits(0, 5).bits(12, 4);          // HLIT 257, HDIST 1, HCLEN 16
    for (int i = 0; i < 16; ++i) w.bits(i == 3 || i == 15 ? 1 : 0, 3);  // positions of symbols 0 and 2
    for (int symbol = 0; symbol < 258; ++symbol) w.code(symbol == 'A' || symbol == 256 ? 1 : 0, 1);
    return w;
}

TEST(Inflate, UnusedPatternsOfAnIncompleteCodeDecodeAsSymbolZero) {
    BitWriter w = incomplete_dynamic_header();
    // A, then the unused pattern 1 (one bit: the root has no 1-branch) twice, A, end.
    w.code(0, 2).code(1, 1).code(1, 1).code(0, 2).code(1, 2);
    const Result r = run_inflate(w.zlib(), 4);
    EXPECT_EQ(r.error, PngError::None);
    EXPECT_EQ(r.out, (Bytes{'A', 0, 0, 'A'}));
}

TEST(Inflate, ZlibHeaderAcceptance) {
    const Bytes body = {0x03, 0x00};  // an empty fixed block
    const struct {
        uint8_t cmf, flg;
        PngDetail detail;
    } cases[] = {
        {0x78, 0x9C, PngDetail::None},           {0x78, 0xDA, PngDetail::None},
        {0x78, 0x01, PngDetail::None},           {0x08, 0x1D, PngDetail::None},
        {0x78, 0xBB, PngDetail::ZlibDictionary}, {0x88, 0x98, PngDetail::ZlibMethod},
        {0x79, 0x18, PngDetail::ZlibMethod},     {0x79, 0x9C, PngDetail::ZlibCheckValue},
        {0x77, 0x9C, PngDetail::ZlibCheckValue},
    };
    for (const auto& c : cases) {
        Bytes stream = {c.cmf, c.flg};
        stream.insert(stream.end(), body.begin(), body.end());
        EXPECT_EQ(run_inflate(stream, 0).detail, c.detail) << std::hex << int{c.cmf} << " " << int{c.flg};
    }
    EXPECT_EQ(run_inflate({0x78}, 0).detail, PngDetail::ZlibTooShort);
    EXPECT_EQ(run_inflate({}, 0).detail, PngDetail::ZlibTooShort);
}

// A fixed block header and five 9-bit literals: 48 bits, a whole number of bytes.
BitWriter five_wide_literals() {
    BitWriter w;
    w.bits(1, 1).bits(1, 2);
    for (int i = 0; i < 5; ++i) w.fixed(200);
    return w;
}

TEST(Inflate, MalformedStreamsNameTheirCheck) {
    const struct {
        const char* what;
        BitWriter stream;
        uint32_t outSize;
        PngDetail detail;
    } cases[] = {
        {"no block header", BitWriter{}, 1, PngDetail::BlockHeaderPastData},
        {"block type 3", BitWriter{}.bits(1, 1).bits(3, 2), 1, PngDetail::BlockType3},
        {"fixed block cut short", BitWriter{}.bits(1, 1).bits(1, 2).fixed('a'), 1, PngDetail::SymbolPastData},
        {"match before the start", BitWriter{}.bits(1, 1).bits(1, 2).fixed(257).code(0, 5).fixed(256), 3,
         PngDetail::MatchBeforeStart},
        {"distance code 30", BitWriter{}.bits(1, 1).bits(1, 2).fixed('a').fixed(257).code(30, 5), 9,
         PngDetail::DistanceSymbol},
        {"length extra bits cut", five_wide_literals().fixed(284), 300, PngDetail::LengthExtraPastData},
        {"distance extra bits cut", BitWriter{}.bits(1, 1).bits(1, 2).fixed('a').fixed(257).code(29, 5), 9,
         PngDetail::DistanceExtraPastData},
        {"dynamic header cut", BitWriter{}.bits(1, 1).bits(2, 2).bits(0, 4), 1, PngDetail::DynamicHeaderPastData},
        {"no final block",
         BitWriter{}.bits(0, 1).bits(1, 2).fixed(200).fixed(200).fixed(200).fixed(200).fixed(200).fixed(200).fixed(256),
         6, PngDetail::BlockHeaderPastData},
    };
    for (const auto& c : cases) {
        const Result r = run_inflate(c.stream.zlib(), c.outSize);
        EXPECT_EQ(r.error, PngError::Malformed) << c.what;
        EXPECT_EQ(r.detail, c.detail) << c.what;
    }
}

// Dynamic header with a one-bit code-length code for symbols 0 and 16 / 17 /
// 18 (positions 3 and 0 / 1 / 2 in the stored order), followed by `codes`.
Bytes dynamic_with_code_lengths(uint32_t repeatSymbol, const std::vector<std::pair<uint32_t, uint32_t>>& codes) {
    BitWriter w;
    w.bits(1, 1).bits(2, 2).bits(0, 5).bits(0, 5).bits(0, 4);  // HLIT 257, HDIST 1, HCLEN 4
    for (uint32_t i = 0; i < 4; ++i) w.bits(i == 3 || i == repeatSymbol - 16 ? 1 : 0, 3);
    for (auto [value, count] : codes) w.bits(value, count);
    return w.zlib();
}

TEST(Inflate, RepeatCodesAreBounded) {
    // Code-length symbol 0 has code 0, the repeat symbol code 1.
    EXPECT_EQ(run_inflate(dynamic_with_code_lengths(16, {{1, 1}, {0, 2}}), 1).detail, PngDetail::RepeatWithoutPrevious);
    EXPECT_EQ(run_inflate(dynamic_with_code_lengths(16, {{0, 1}, {1, 1}}), 1).detail, PngDetail::Repeat16PastData);
    EXPECT_EQ(run_inflate(dynamic_with_code_lengths(17, {{1, 1}}), 1).detail, PngDetail::Repeat17PastData);
    EXPECT_EQ(run_inflate(dynamic_with_code_lengths(18, {{1, 1}}), 1).detail, PngDetail::Repeat18PastData);
    // 18 with 7 extra bits of 127 stores 138 zeros: the second run passes 258.
    EXPECT_EQ(run_inflate(dynamic_with_code_lengths(18, {{1, 1}, {127, 7}, {1, 1}, {127, 7}}), 1).detail,
              PngDetail::Repeat18PastCount);
    // 256 zeros by 17 runs of ten plus more; a run of 17 past the count.
    std::vector<std::pair<uint32_t, uint32_t>> runs;
    for (int i = 0; i < 25; ++i) runs.insert(runs.end(), {{1, 1}, {7, 3}});
    runs.insert(runs.end(), {{1, 1}, {7, 3}});
    EXPECT_EQ(run_inflate(dynamic_with_code_lengths(17, runs), 1).detail, PngDetail::Repeat17PastCount);
    // 258 zeros stored: symbol 256 has no code.
    EXPECT_EQ(run_inflate(dynamic_with_code_lengths(18, {{1, 1}, {127, 7}, {1, 1}, {109, 7}}), 1).detail,
              PngDetail::NoEndOfBlock);
}

TEST(Inflate, OversubscribedCodeFails) {
    // Code-length symbols 16 and 17 take codes 0 and 1; the path of 18's
    // two-bit code 00 runs through the leaf of 16.
    BitWriter w;
    w.bits(1, 1).bits(2, 2).bits(0, 5).bits(0, 5).bits(0, 4);
    for (uint32_t length : {1, 1, 2, 0}) w.bits(length, 3);
    const Result r = run_inflate(w.zlib(), 1);
    EXPECT_EQ(r.detail, PngDetail::TreeOversubscribed);
}

TEST(Inflate, ChecksumAndTrailingBytesAreIgnored) {
    Bytes stream = pngwrite::zlib_compress(text("white pines"), 6, Z_DEFAULT_STRATEGY);
    stream[stream.size() - 1] ^= 0xFF;
    stream.insert(stream.end(), {1, 2, 3, 4, 5});
    EXPECT_EQ(run_inflate(stream, 11).out, text("white pines"));
}

TEST(Inflate, ShortStreamLeavesZerosBehindIt) {
    const Result r = run_inflate(stored_stream(text("ab")), 5);
    EXPECT_EQ(r.error, PngError::None);
    EXPECT_EQ(r.out, (Bytes{'a', 'b', 0, 0, 0}));
}

TEST(Inflate, EveryPrefixOfAStreamFailsCleanly) {
    Bytes data;
    for (int i = 0; i < 3000; ++i) data.push_back(static_cast<uint8_t>((i * i) >> 5));
    for (int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED}) {
        const Bytes stream = pngwrite::zlib_compress(data, 9, strategy);
        for (size_t cut = 0; cut + 4 < stream.size(); ++cut) {  // the last 4 bytes are the checksum
            const Result r = run_inflate(Bytes(stream.begin(), stream.begin() + static_cast<long>(cut)), 3000);
            EXPECT_EQ(r.error, PngError::Malformed) << "cut at " << cut;
        }
    }
}

// One row per tree-building rule, on the 19-symbol code-length alphabet.
TEST(Inflate, TreeBuildingRules) {
    constexpr uint32_t N = 19;
    constexpr uint32_t NODE_1 = N + 1;
    constexpr uint32_t NODE_2 = N + 2;
    const struct {
        const char* rule;
        std::vector<uint32_t> lengths;  // the rest are 0
        bool built;
        std::vector<uint32_t> firstEntries;  // root's and the first nodes' branches
    } cases[] = {
        // Three one-bit codes: 0, 1 and 2; code 2's low bit is 0, so it lands
        // on symbol 0's filled leaf and is ignored.
        {"a code on a filled leaf is ignored", {1, 1, 1}, true, {0, 1}},
        // Five two-bit codes 00 .. 11 and 100: only the low two bits of 100
        // count, which lands on symbol 0's leaf.
        {"only the low L bits of a code count", {2, 2, 2, 2, 2}, true, {NODE_1, NODE_2, 0, 1, 2, 3}},
        // One-bit code 0 and a two-bit code 10: the pattern 11 reaches no code.
        {"an unreached pattern decodes as symbol 0", {0, 1, 2}, true, {1, NODE_1, 2, 0}},
        // Sixteen seven-bit codes 0 .. 15 need nodes 1 .. 17 (8 + 4 + 2 + 1 + 1 + 1):
        // the highest node number, N - 2, may still be walked from.
        {"node N - 2 is the last usable node", std::vector<uint32_t>(16, 7), true, {NODE_1, 0}},
        // Seventeen need node 18: the walk fails though the code is far from full.
        {"a node above N - 2 fails, sparse code", std::vector<uint32_t>(17, 7), false, {}},
        // 0 and 1 are leaves; 00 for the third symbol would walk through one.
        {"a walk through a leaf fails", {1, 1, 2}, false, {}},
    };
    for (const auto& c : cases) {
        uint32_t lengths[N] = {};
        std::copy(c.lengths.begin(), c.lengths.end(), lengths);
        HuffmanTree<N> tree;
        EXPECT_EQ(build_huffman_tree(tree, lengths), c.built) << c.rule;
        if (!c.built) continue;
        for (size_t i = 0; i < c.firstEntries.size(); ++i)
            EXPECT_EQ(tree.entries[i], c.firstEntries[i]) << c.rule << ", entry " << i;
    }
}

// A dynamic block header: HLIT, HDIST, and the code-length code given as
// (symbol, length) pairs placed in the stored order; HCLEN covers the last.
BitWriter dynamic_header(uint32_t hlit, uint32_t hdist, const std::vector<std::pair<uint32_t, uint32_t>>& codeLengths) {
    static constexpr uint32_t ORDER[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    uint32_t lengthAt[19] = {};
    uint32_t count = 4;
    for (auto [symbol, length] : codeLengths) {
        const auto at = static_cast<uint32_t>(std::find(ORDER, ORDER + 19, symbol) - ORDER);
        lengthAt[at] = length;
        count = std::max(count, at + 1);
    }
    BitWriter w;
    w.bits(1, 1).bits(2, 2).bits(hlit - 257, 5).bits(hdist - 1, 5).bits(count - 4, 4);
    for (uint32_t i = 0; i < count; ++i) w.bits(lengthAt[i], 3);
    return w;
}

// Code lengths through the code-length code 18 = 0, 2 = 10, 1 = 110, 3 = 111.
struct LengthWriter {
    BitWriter& w;
    LengthWriter& zeros(uint32_t count) {  // by 18s of 11 to 138
        while (count > 0) {
            const uint32_t run = count > 138 && count < 149 ? count - 11 : std::min(count, 138u);
            w.code(0, 1).bits(run - 11, 7);
            count -= run;
        }
        return *this;
    }
    LengthWriter& length(uint32_t value) {
        if (value == 2) w.code(2, 2);
        if (value == 1) w.code(6, 3);
        if (value == 3) w.code(7, 3);
        return *this;
    }
};

const std::vector<std::pair<uint32_t, uint32_t>> LENGTH_CODE = {{18, 1}, {2, 2}, {1, 3}, {3, 3}};

// A dynamic header whose first `count` code-length symbols in the stored
// order all take seven bits.
BitWriter seven_bit_code_lengths(uint32_t count) {
    BitWriter w;
    w.bits(1, 1).bits(2, 2).bits(0, 5).bits(0, 5).bits(count - 4, 4);
    for (uint32_t i = 0; i < count; ++i) w.bits(7, 3);
    return w;
}

// Literals 'A', 256, 257 take two bits (00, 01, 10), 286 and 287 three (110,
// 111); distance codes 30 and 31 one bit (0, 1). HLIT 287 leaves 287 out.
BitWriter wide_dynamic_block(uint32_t hlit) {
    BitWriter w = dynamic_header(hlit, 32, LENGTH_CODE);
    LengthWriter l{w};
    l.zeros('A').length(2).zeros(255 - 'A').length(2).length(2).zeros(285 - 257).length(3);
    if (hlit == 288) l.length(3);
    l.zeros(30).length(1).length(1);
    return w;
}

TEST(Inflate, DynamicBlockRules) {
    using enum PngDetail;
    const BitWriter hlit288 = wide_dynamic_block(288);
    const BitWriter hlit287 = wide_dynamic_block(287);
    const struct {
        const char* rule;
        BitWriter stream;
        uint32_t outSize;
        PngDetail detail;
        Bytes out;
    } cases[] = {
        // HLIT 288, HDIST 32: symbols 286 and 287 of a dynamic code produce nothing.
        {"dynamic 286 and 287 are skipped",
         BitWriter{hlit288}.code(0, 2).code(6, 3).code(7, 3).code(0, 2).code(1, 2),
         2,
         None,
         {'A', 'A'}},
        // HLIT 287: symbol 287 keeps length 0, so its pattern 111 decodes as literal 0.
        {"HLIT 287 leaves 287 without a code",
         BitWriter{hlit287}.code(0, 2).code(6, 3).code(7, 3).code(1, 2),
         2,
         None,
         {'A', 0}},
        // HDIST 32 gives distance codes 30 and 31 a code; decoding one fails.
        {"distance code 30", BitWriter{hlit288}.code(0, 2).code(2, 2).code(0, 1), 9, DistanceSymbol, {}},
        {"distance code 31", BitWriter{hlit288}.code(0, 2).code(2, 2).code(1, 1), 9, DistanceSymbol, {}},
        // Seventeen seven-bit code-length codes need tree node 18 of 19 symbols;
        // sixteen build, and the stream then ends.
        {"sparse code-length code above node N - 2", seven_bit_code_lengths(17), 1, TreeOversubscribed, {}},
        {"sparse code-length code up to node N - 2", seven_bit_code_lengths(16), 1, SymbolPastData, {}},
    };
    for (const auto& c : cases) {
        const Result r = run_inflate(c.stream.zlib(), c.outSize);
        EXPECT_EQ(r.detail, c.detail) << c.rule;
        if (c.detail == None) {
            EXPECT_EQ(r.out, c.out) << c.rule;
        }
    }
}

TEST(Inflate, RepeatAndIncompleteCodeRules) {
    // Repeat 16 across the boundary: literal 256 = 2, then 16 repeats that 2
    // for literal 257 and distances 0 and 1 (HLIT 258, HDIST 2). 'A' = 00,
    // 256 = 01, 257 = 10, distances 0 = 00 and 1 = 01: 'A', length 3 at
    // distance 1, 'A', length 3 at distance 2, end.
    BitWriter across = dynamic_header(258, 2, {{18, 1}, {2, 2}, {16, 2}});
    LengthWriter{across}.zeros('A').length(2).zeros(255 - 'A').length(2);
    across.code(3, 2).bits(0, 2);  // 16: three more
    across.code(0, 2).code(2, 2).code(0, 2).code(0, 2).code(2, 2).code(1, 2).code(1, 2);
    const Result r = run_inflate(across.zlib(), 8);
    EXPECT_EQ(r.detail, PngDetail::None) << "repeat 16 across the literal/distance boundary";
    EXPECT_EQ(r.out, Bytes(8, 'A'));

    // An incomplete code-length code (18 = 0, 2 = 10, 1 = 110; 111 unused)
    // and an incomplete distance code (distance 1 alone, code 0): the
    // code-length pattern 111 gives 'B' and distance 0 length 0, and the
    // distance pattern 1 decodes as distance code 0.
    BitWriter w = dynamic_header(258, 2, {{18, 1}, {2, 2}, {1, 3}});
    LengthWriter{w}.zeros('A').length(2);
    w.code(7, 3);  // 'B'
    LengthWriter{w}.zeros(255 - 'B').length(2).length(2);
    w.code(7, 3);  // distance 0
    LengthWriter{w}.length(1);
    // 'A' (00), 257 (10) with distance pattern 1, end (01): "AAAA". Had 'B'
    // got a length, 257 would not be 10; had pattern 1 been distance 2, the
    // match would reach before the start.
    w.code(0, 2).code(2, 2).code(1, 1).code(1, 2);
    const Result incomplete = run_inflate(w.zlib(), 4);
    EXPECT_EQ(incomplete.detail, PngDetail::None) << "incomplete codes decode as symbol 0";
    EXPECT_EQ(incomplete.out, Bytes(4, 'A'));

    // 42 repeats of six after one length 0 store 253; 16 then brings 256;
    // a further 16 of three would pass 258.
    BitWriter past = dynamic_header(257, 1, {{0, 1}, {16, 1}});
    past.code(0, 1);
    for (int i = 0; i < 43; ++i) past.code(1, 1).bits(i < 42 ? 3 : 0, 2);
    past.code(1, 1).bits(0, 2);
    EXPECT_EQ(run_inflate(past.zlib(), 1).detail, PngDetail::Repeat16PastCount) << "repeat 16 past HLIT + HDIST";
}

// The block loop decodes from a fast path while at least 48 bits are in
// hand; bytes after the stream put every check below on it, none leave it.
TEST(Inflate, EveryBlockDataCheckOnBothPaths) {
    using enum PngDetail;
    const BitWriter a = BitWriter{}.bits(1, 1).bits(1, 2).fixed('a');  // a fixed block's header and 'a'
    const struct {
        const char* check;
        BitWriter stream;
        uint32_t outSize;
        PngDetail detail;
    } cases[] = {
        {"literal past the output", BitWriter{a}.fixed('b').fixed(256), 1, LiteralPastOutput},
        {"distance code 30", BitWriter{a}.fixed(257).code(30, 5).fixed(256), 9, DistanceSymbol},
        {"match past the output", BitWriter{a}.fixed(258).code(0, 5).fixed(256), 4, MatchPastOutput},
        {"match before the start", BitWriter{a}.fixed(257).code(1, 5).fixed(256), 9, MatchBeforeStart},
    };
    for (const auto& c : cases) {
        for (uint32_t padding : {0u, 16u}) {
            Bytes stream = c.stream.zlib();
            stream.insert(stream.end(), padding, 0);
            EXPECT_EQ(run_inflate(stream, c.outSize).detail, c.detail) << c.check << ", padding " << padding;
        }
    }
}

// Fields cut after their first byte: the check of the field's first byte
// passes, a later bit is missing, and the field's own detail is reported.
TEST(Inflate, FieldsCutInTheMiddle) {
    // A non-final fixed block of 46 bits: the next header's bits 46 and 47
    // are there, its third bit is not.
    BitWriter header;
    header.bits(0, 1).bits(1, 2);
    for (int i = 0; i < 4; ++i) header.fixed(200);
    header.fixed(256).bits(0, 2);
    EXPECT_EQ(run_inflate(header.zlib(), 4).detail, PngDetail::BlockHeaderPastData);

    // Length 284's five extra bits start at bit 20 and run into a missing byte.
    BitWriter extra;
    extra.bits(1, 1).bits(1, 2).fixed(200).fixed(284).bits(0, 4);
    EXPECT_EQ(run_inflate(extra.zlib(), 300).detail, PngDetail::LengthExtraPastData);
}

}  // namespace
