// Every check the decoder can fail, by name: the detail number it records in
// the image object beside the PngError, and a one-line text. The numbers are
// fixed; tools and scripts read them.
#pragma once

#include <cstdint>

#include "image/png_image.h"

// X(name, number, text), grouped by the step that makes the check.
#define PNG_DETAILS(X)                                                                \
    /* reading the file */                                                            \
    X(FileNotOpened, 1174, "the file could not be opened")                            \
    X(NoMemoryForFile, 1187, "no memory for the file contents")                       \
    /* signature and header */                                                        \
    X(SourceTooShort, 912, "source shorter than 29 bytes")                            \
    X(BadSignature, 918, "the PNG signature does not match")                          \
    X(FirstChunkNotIhdr, 924, "the first chunk is not IHDR")                          \
    X(NoFormat, 937, "no pixel format for the colour type and bit depth")             \
    X(BadCompressionMethod, 943, "compression method not 0")                          \
    X(BadFilterMethod, 949, "filter method not 0")                                    \
    X(Interlaced, 955, "interlace method not 0")                                      \
    /* chunks and buffers */                                                          \
    X(ChunkHeaderPastEnd, 1007, "a chunk header does not fit in the file")            \
    X(ChunkLengthTooLarge, 1014, "a chunk length has bit 31 set")                     \
    X(ChunkPastEnd, 1020, "a chunk's data and CRC do not fit in the file")            \
    X(CriticalChunk, 1033, "a critical chunk other than IDAT or IEND")                \
    X(NoMemoryForData, 1043, "no memory for the gathered IDAT data")                  \
    X(ScanlinesTooLarge, 1066, "the scanlines would not fit in 32 bits")              \
    X(NoMemoryForScanlines, 1073, "no memory for the inflate output")                 \
    X(NoMemoryForPixels, 1094, "no memory for the pixel buffer")                      \
    /* zlib wrapper */                                                                \
    X(ZlibTooShort, 647, "fewer than 2 bytes of compressed data")                     \
    X(ZlibCheckValue, 653, "zlib check value not a multiple of 31")                   \
    X(ZlibMethod, 659, "compression method not 8, or window field above 7")           \
    X(ZlibDictionary, 665, "preset dictionary requested")                             \
    /* deflate blocks */                                                              \
    X(BlockHeaderPastData, 616, "block header past the data")                         \
    X(BlockType3, 626, "block type 3")                                                \
    X(StoredLengthsPastData, 570, "stored LEN/NLEN past the data")                    \
    X(StoredLengthsMismatch, 581, "stored LEN and NLEN not complements")              \
    X(StoredOverrunsOutput, 586, "stored block overruns the output")                  \
    X(StoredDataPastData, 592, "stored data past the input")                          \
    /* Huffman trees and the dynamic header */                                        \
    X(TreeOversubscribed, 245, "Huffman tree over-subscribed")                        \
    X(SymbolPastData, 278, "Huffman symbol runs past the data")                       \
    X(InvalidNode, 291, "Huffman walk reaches an invalid node")                       \
    X(DynamicHeaderPastData, 308, "dynamic header past the data")                     \
    X(RepeatWithoutPrevious, 350, "repeat code 16 before any code length")            \
    X(Repeat16PastData, 356, "repeat code 16: extra bits past the data")              \
    X(Repeat16PastCount, 372, "repeat code 16: run past HLIT + HDIST")                \
    X(Repeat17PastData, 386, "repeat code 17: extra bits past the data")              \
    X(Repeat17PastCount, 397, "repeat code 17: run past HLIT + HDIST")                \
    X(Repeat18PastData, 412, "repeat code 18: extra bits past the data")              \
    X(Repeat18PastCount, 422, "repeat code 18: run past HLIT + HDIST")                \
    X(CodeLengthSymbol, 433, "code-length symbol above 18")                           \
    X(NoEndOfBlock, 439, "end-of-block code has length 0")                            \
    /* block data */                                                                  \
    X(LiteralPastOutput, 489, "literal past the output")                              \
    X(LengthExtraPastData, 506, "length extra bits past the data")                    \
    X(DistanceSymbol, 519, "distance symbol above 29")                                \
    X(DistanceExtraPastData, 530, "distance extra bits past the data")                \
    X(MatchPastOutput, 541, "back-reference overruns the output")                     \
    X(MatchBeforeStart, 546, "back-reference reaches before the start of the output") \
    /* scanlines */                                                                   \
    X(BadFilterType, 748, "filter type above 4")                                      \
    X(NoBitsPerPixel, 818, "0 bits per pixel")

// The error detail of a PngImage: None while no check has failed.
enum class PngDetail : uint32_t {
    None = 0,
#define PNG_DETAIL_ENUMERATOR(name, number, text) name = number,
    PNG_DETAILS(PNG_DETAIL_ENUMERATOR)
#undef PNG_DETAIL_ENUMERATOR
};

// The name of a detail number as written above ("StoredOverrunsOutput"),
// "None" for 0, and "Unknown" for a number no check records.
const char* png_detail_name(uint32_t detail);
// Its one-line text; "no failure" for 0, "unknown check" for the rest.
const char* png_detail_text(uint32_t detail);
// "no error", "out of memory", "file not found", ... for each PngError code.
const char* png_error_text(PngError error);
