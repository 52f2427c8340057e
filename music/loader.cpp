// Reads an XM module through the player's song source into the song model.
#include "music/loader.h"

#include <algorithm>
#include <cstring>

#include "music/source.h"

namespace music {
namespace {

// Sizes of the fixed blocks read from the file: the song header, the start of an instrument
// header, the instrument body, and the largest sample header accepted.
constexpr std::uint32_t HEADER_BYTES = 336;
constexpr std::uint32_t INSTRUMENT_HEAD_BYTES = 33;
constexpr std::uint32_t INSTRUMENT_BODY_BYTES = 208;
constexpr std::uint32_t SAMPLE_HEADER_BYTES = 40;
// Samples of this many values or more are refused.
constexpr std::uint32_t MAX_SAMPLE_LENGTH = 0x400000;
// The packing byte for 4-bit data: a table of 16 steps, then two nibbles per byte.
constexpr std::uint8_t PACKED_4BIT = 0xAD;
// All sample data of one song together: a few bytes of header claiming huge
// lengths must not take the machine's memory.
constexpr std::uint64_t MAX_SAMPLE_BYTES = 256u << 20;

// Little-endian reads.
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t u32(const std::uint8_t* p) {
    // The top byte is cast before shifting, so a byte of 128 or more does not shift into an int's
    // sign bit.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Callers zero their buffers before reading, so bytes missing from the source stay 0.
void read(ModulePlayer& player, void* destination, std::uint32_t bytes) {
    player.source.read(player, destination, bytes);
}

// Records why the load failed; returns false for the caller to pass on.
bool refuse(ModulePlayer& player, PlayErrorCode code, std::uint32_t where = 0, std::uint32_t value = 0) {
    player.error = play_error(code, where, value);
    return false;
}

template <typename T>
T* allocate(ModulePlayer& player, std::size_t count) {
    // Zeroed memory from the player's heap, or null on failure.
    return static_cast<T*>(platform::heapAllocZeroed(player.heap, count * sizeof(T)));
}

// Hands out the packed pattern bytes one at a time, reading the source in
// chunks; the pattern ends where its cells end, whatever its stored size says.
class PackedReader {
  public:
    // Remembers where the packed data starts, so finish can seek to the start plus the bytes used.
    explicit PackedReader(ModulePlayer& player) : player_(player), start_(player.readPosition) {}

    std::uint8_t next() {
        // Reading a chunk may run past the pattern's data; finish seeks back to the true end.
        if (at_ == filled_) {
            std::memset(chunk_, 0, sizeof chunk_);
            read(player_, chunk_, sizeof chunk_);
            filled_ = sizeof chunk_;
            at_ = 0;
        }
        ++consumed_;
        return chunk_[at_++];
    }

    // Leaves the read position just past the bytes the cells used.
    void finish() { source_seek(player_, std::int64_t{start_} + consumed_, false); }

  private:
    ModulePlayer& player_;
    std::int32_t start_;
    std::uint8_t chunk_[512] = {};
    std::uint32_t filled_ = 0, at_ = 0, consumed_ = 0;
};

// Each cell is note, instrument, volume, effect and parameter. A first byte with bit 7 set says
// which of the five follow (bit v for value v); otherwise it is the note and all four others
// follow. For example, 0x83 gives a note and an instrument only.
void unpack_cells(PackedReader& packed, Cell* cells, std::uint32_t count, std::uint16_t instrumentCount) {
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t values[5] = {};
        std::uint8_t first = packed.next();
        if (first & 0x80) {
            for (int v = 0; v < 5; ++v)
                if (first & (1 << v)) values[v] = packed.next();
        } else {
            values[0] = first;
            for (int v = 1; v < 5; ++v) values[v] = packed.next();
        }
        // An instrument number above the song's count becomes 0, which means no instrument.
        if (values[1] > instrumentCount) values[1] = 0;
        cells[i] = Cell{values[0], values[1], values[2], values[3], values[4]};
    }
    packed.finish();
}

bool load_patterns(ModulePlayer& player) {
    Song& song = player.song;
    const std::uint32_t channels = static_cast<std::uint32_t>(song.channelCount);
    for (std::uint32_t p = 0; p < song.storedPatterns; ++p) {
        std::uint8_t header[9] = {};
        read(player, header, sizeof header);
        Pattern& pattern = song.patterns[p];
        // Bytes 5-6 of the pattern header give the row count and bytes 7-8 the packed size.
        pattern.rows = u16(header + 5);
        pattern.packedSize = u16(header + 7);
        // A pattern with no packed data keeps null cells, and the flow then skips its rows.
        if (pattern.packedSize == 0) continue;
        if (pattern.rows < 1 || pattern.rows > 256)
            return refuse(player, PlayErrorCode::BAD_PATTERN_ROWS, p, pattern.rows);
        std::uint32_t count = pattern.rows * channels;
        pattern.cells = allocate<Cell>(player, count);
        if (!pattern.cells) return refuse(player, PlayErrorCode::OUT_OF_MEMORY);
        PackedReader packed(player);
        unpack_cells(packed, pattern.cells, count, song.instrumentCount);
    }
    // Orders may name patterns past the stored ones; each of those gets 64 empty rows.
    for (std::uint32_t p = song.storedPatterns; p < song.patternCount; ++p) {
        song.patterns[p].rows = 64;
        song.patterns[p].cells = allocate<Cell>(player, 64 * channels);
        if (!song.patterns[p].cells) return refuse(player, PlayErrorCode::OUT_OF_MEMORY);
    }
    return true;
}

void read_points(const std::uint8_t* points, Envelope& envelope) {
    // All MAX_ENVELOPE_POINTS points are read, whatever the count. Each point takes 4 bytes, a
    // tick and then a value.
    for (int i = 0; i < MAX_ENVELOPE_POINTS; ++i) {
        envelope.points[i].tick = u16(points + 4 * i);
        envelope.points[i].value = u16(points + 4 * i + 2);
    }
}

// Makes a sloppy envelope safe to run: at most 12 points, values up to 32767
// (so that a value x 65536 fits the 16.16 accumulator; values above 64 are
// otherwise used as they are), ticks that never go back, and sustain or loop
// points that exist (else that feature is off). Fewer than 2 points switch
// the envelope off.
void sanitize_envelope(Envelope& envelope) {
    envelope.count = std::min<std::uint8_t>(envelope.count, MAX_ENVELOPE_POINTS);
    for (int i = 0; i < envelope.count; ++i) {
        EnvelopePoint& point = envelope.points[i];
        point.value = std::min<std::uint16_t>(point.value, MAX_ENVELOPE_VALUE);
        // A tick earlier than the one before is raised to it, so segments never run backwards;
        // equal ticks give a slope of 0.
        if (i > 0) point.tick = std::max(point.tick, envelope.points[i - 1].tick);
    }
    if (envelope.sustain >= envelope.count) envelope.type &= static_cast<std::uint8_t>(~ENVELOPE_SUSTAIN);
    if (envelope.loopStart >= envelope.count || envelope.loopEnd >= envelope.count)
        envelope.type &= static_cast<std::uint8_t>(~ENVELOPE_LOOP);
    // Type 0 also clears ENVELOPE_ON.
    if (envelope.count < 2) envelope.type = 0;
}

void read_instrument_body(const std::uint8_t* body, Instrument& instrument) {
    // Layout of the body: the sample map at offset 0, volume points at 96, panning points at 144.
    // From 192 come the counts, sustain and loop points and types for volume then panning, the
    // auto-vibrato settings, and the fadeout.
    std::memcpy(instrument.sampleMap, body, NOTE_COUNT);
    read_points(body + 96, instrument.volumeEnvelope);
    read_points(body + 144, instrument.panningEnvelope);
    const std::uint8_t* tail = body + 192;
    instrument.volumeEnvelope.count = tail[0];
    instrument.panningEnvelope.count = tail[1];
    instrument.volumeEnvelope.sustain = tail[2];
    instrument.volumeEnvelope.loopStart = tail[3];
    instrument.volumeEnvelope.loopEnd = tail[4];
    instrument.panningEnvelope.sustain = tail[5];
    instrument.panningEnvelope.loopStart = tail[6];
    instrument.panningEnvelope.loopEnd = tail[7];
    instrument.volumeEnvelope.type = tail[8];
    instrument.panningEnvelope.type = tail[9];
    instrument.vibratoType = tail[10];
    instrument.vibratoSweep = tail[11];
    instrument.vibratoDepth = tail[12];
    instrument.vibratoRate = tail[13];
    // The stored fadeout is doubled. For example, a stored 1024 takes 2048 from a fadeVolume of
    // 65536 per tick, so the note is silent after 32 ticks.
    instrument.fadeout = static_cast<std::uint16_t>(u16(tail + 14) * 2);
}

// Feeds `bytes` bytes of the source to `take` in chunks; bytes the source
// does not have arrive as 0.
template <typename Take>
void read_chunks(ModulePlayer& player, std::uint32_t bytes, Take take) {
    std::uint8_t chunk[4096];
    while (bytes > 0) {
        std::uint32_t count = std::min<std::uint32_t>(bytes, sizeof chunk);
        // Zeroed first, so a short read leaves zeros.
        std::memset(chunk, 0, count);
        read(player, chunk, count);
        take(chunk, count);
        bytes -= count;
    }
}

// Sample data in the file: 4-bit packed, 8-bit deltas or 16-bit deltas.
void read_sample_data(ModulePlayer& player, Sample& sample, std::uint32_t fileBytes) {
    std::int16_t* data = sample.data;
    std::uint32_t at = 0;
    if (sample.packing == PACKED_4BIT) {
        // The 16 signed steps come first. Each nibble, low one first, adds its step to an 8-bit
        // running value that is then scaled by 256. For example, a step of 5 applied twice from 0
        // gives 1280, then 2560.
        std::int8_t steps[16] = {};
        read(player, steps, sizeof steps);
        std::uint8_t accumulator = 0;
        auto put = [&](std::uint8_t nibble) {
            if (at >= sample.length) return;
            accumulator = static_cast<std::uint8_t>(accumulator + steps[nibble]);
            data[at++] = static_cast<std::int16_t>(static_cast<std::int8_t>(accumulator) * 256);
        };
        // (length + 1) / 2 bytes hold the nibbles; with an odd length the last high nibble is
        // ignored.
        read_chunks(player, (sample.length + 1) / 2, [&](const std::uint8_t* bytes, std::uint32_t count) {
            for (std::uint32_t i = 0; i < count; ++i) {
                put(bytes[i] & 15);
                put(static_cast<std::uint8_t>(bytes[i] >> 4));
            }
        });
        return;
    }
    // Deltas add up in a 16-bit sum that wraps modulo 65536.
    std::uint16_t sum = 0;
    if (sample.is16Bit) {
        std::uint32_t byteIndex = 0;
        std::uint8_t low = 0;
        read_chunks(player, fileBytes, [&](const std::uint8_t* bytes, std::uint32_t count) {
            for (std::uint32_t i = 0; i < count; ++i, ++byteIndex) {
                // byteIndex counts across the whole stream, so a low and high byte split between
                // two chunks still pair up.
                if ((byteIndex & 1) == 0) {
                    low = bytes[i];
                } else if (at < sample.length) {
                    // fileBytes is read to its end even past length, so the source ends just after
                    // this sample's data.
                    sum = static_cast<std::uint16_t>(sum + (low | bytes[i] << 8));
                    data[at++] = static_cast<std::int16_t>(sum);
                }
            }
        });
    } else {
        read_chunks(player, fileBytes, [&](const std::uint8_t* bytes, std::uint32_t count) {
            for (std::uint32_t i = 0; i < count && at < sample.length; ++i) {
                // 8-bit deltas are added in the high byte. For example, bytes 10 and then 253 give
                // 2560, then 67328 mod 65536 = 1792, which is 7*256.
                sum = static_cast<std::uint16_t>(sum + bytes[i] * 256);
                data[at++] = static_cast<std::int16_t>(sum);
            }
        });
    }
}

// The value just past the loop is what the mixer interpolates the last looped
// value towards.
void fix_loop_end(Sample& sample) {
    // loopStart + loopLength never exceeds length, and data holds length + 3 values, so end is in
    // range.
    std::uint32_t end = sample.loopStart + sample.loopLength;
    if (sample.loopType == LOOP_FORWARD) sample.data[end] = sample.data[sample.loopStart];
    // A ping-pong loop repeats its last value just past the end, where it turns back.
    if (sample.loopType == LOOP_PINGPONG) sample.data[end] = sample.data[end - 1];
}

// Reads one sample header of instrument `number` and allocates the sample;
// null on failure, with player.error saying why.
Sample* read_sample_header(ModulePlayer& player, std::uint32_t number, std::uint32_t headerBytes,
                           std::uint32_t& fileBytes, std::uint64_t& sampleBytes) {
    std::uint8_t header[SAMPLE_HEADER_BYTES] = {};
    // A header shorter than 40 bytes leaves the rest of the buffer at 0.
    read(player, header, headerBytes);
    fileBytes = u32(header);
    std::uint32_t length = fileBytes, loopStart = u32(header + 4), loopLength = u32(header + 8);
    const std::uint8_t type = header[14];
    const std::uint8_t is16Bit = (type & 0x10) ? 1 : 0;
    // 16-bit lengths and loop points are stored in bytes and halved here to values.
    if (is16Bit) {
        length /= 2;
        loopStart /= 2;
        loopLength /= 2;
    }
    // Loop points are clamped into the sample. For example, length 100, start 90 and loop length
    // 20 cut the loop length to 10.
    if (loopStart >= length) loopStart = length;
    if (std::uint64_t{loopStart} + loopLength >= length) loopLength = length - loopStart;
    std::uint8_t loopType = type & 3;
    // No loop, or an empty one, becomes LOOP_NONE spanning the whole sample.
    if (loopType == LOOP_NONE || loopLength == 0) {
        loopType = LOOP_NONE;
        loopStart = 0;
        loopLength = length;
    }
    // Checked before allocating, which also keeps length + 3 small.
    if (length >= MAX_SAMPLE_LENGTH) {
        refuse(player, PlayErrorCode::SAMPLE_TOO_LONG, number, length);
        return nullptr;
    }
    // The running total across all instruments counts the 3 spare values, at 2 bytes each.
    sampleBytes += (std::uint64_t{length} + 3) * 2;
    if (sampleBytes > MAX_SAMPLE_BYTES) {
        refuse(player, PlayErrorCode::SAMPLES_TOO_LARGE, number);
        return nullptr;
    }
    auto* sample = allocate<Sample>(player, 1);
    // Three spare values past length leave room for the value fix_loop_end writes just past the
    // loop.
    if (sample) sample->data = allocate<std::int16_t>(player, length + 3);
    if (!sample || !sample->data) {
        refuse(player, PlayErrorCode::OUT_OF_MEMORY);
        return nullptr;
    }
    sample->length = length;
    sample->loopStart = loopStart;
    sample->loopLength = loopLength;
    // Header bytes 12 to 17 hold volume, finetune, type, panning, relative note and packing.
    sample->volume = header[12];
    sample->finetune = static_cast<std::int8_t>(header[13]);
    sample->is16Bit = is16Bit;
    sample->panning = header[15];
    sample->relativeNote = static_cast<std::int8_t>(header[16]);
    sample->packing = header[17];
    sample->loopType = loopType;
    return sample;
}

// Instrument `number` (from 1, as cells name it).
bool load_instrument(ModulePlayer& player, std::uint32_t number, Instrument& instrument, std::uint64_t& sampleBytes) {
    std::uint8_t head[INSTRUMENT_HEAD_BYTES] = {};
    read(player, head, sizeof head);
    // The head gives the header size first, the name at offset 4, the sample count at 27 and the
    // sample header size at 29.
    const std::uint32_t headerSize = u32(head);
    std::size_t nameLength = 0;
    while (nameLength < 22 && head[4 + nameLength] != 0) ++nameLength;
    while (nameLength > 0 && head[4 + nameLength - 1] == ' ') --nameLength;
    // The name stops at the first 0 byte or after 22 bytes, with trailing spaces dropped.
    std::memcpy(instrument.name, head + 4, nameLength);
    const std::uint32_t sampleCount = head[27];
    const std::uint32_t sampleHeaderSize = u32(head + 29);
    // The skip is signed, since a stated header size smaller than the bytes read gives a negative
    // value.
    std::int64_t skip = std::int64_t{headerSize} - INSTRUMENT_HEAD_BYTES;
    // The body is read only for instruments with samples. Without it the zeroed envelopes have
    // fewer than 2 points, so sanitizing switches them off.
    if (sampleCount > 0) {
        if (sampleCount > SAMPLES_PER_INSTRUMENT)
            return refuse(player, PlayErrorCode::TOO_MANY_SAMPLES, number, sampleCount);
        if (sampleHeaderSize > SAMPLE_HEADER_BYTES)
            return refuse(player, PlayErrorCode::BAD_SAMPLE_HEADER_SIZE, number, sampleHeaderSize);
        std::uint8_t body[INSTRUMENT_BODY_BYTES] = {};
        read(player, body, sizeof body);
        read_instrument_body(body, instrument);
        skip -= INSTRUMENT_BODY_BYTES;
    }
    source_seek(player, skip, true);
    sanitize_envelope(instrument.volumeEnvelope);
    sanitize_envelope(instrument.panningEnvelope);

    // All sample headers come before any sample data, so the headers are read first and their file
    // sizes kept for the second pass.
    std::uint32_t fileBytes[SAMPLES_PER_INSTRUMENT] = {};
    for (std::uint32_t s = 0; s < sampleCount; ++s) {
        instrument.samples[s] = read_sample_header(player, number, sampleHeaderSize, fileBytes[s], sampleBytes);
        if (!instrument.samples[s]) return false;
    }
    for (std::uint32_t s = 0; s < sampleCount; ++s) {
        read_sample_data(player, *instrument.samples[s], fileBytes[s]);
        // Done after the data is read, since the fix copies sample values.
        fix_loop_end(*instrument.samples[s]);
    }
    return true;
}

// One allocation for the voices, channels, pattern table and instrument table.
bool allocate_tables(ModulePlayer& player) {
    Song& song = player.song;
    const std::size_t channels = static_cast<std::size_t>(song.channelCount);
    // There is at least one instrument slot, so instruments[0] exists for channels still on
    // instrument 0 even when the song stores none.
    const std::size_t instruments = std::max<std::size_t>(song.instrumentCount, 1);
    const std::size_t voiceBytes = 2 * channels * sizeof(Voice);
    const std::size_t channelBytes = channels * sizeof(Channel);
    const std::size_t patternBytes = song.patternCount * sizeof(Pattern);
    // The tables sit back to back in one block, so each size must keep the next type's alignment.
    static_assert(sizeof(Voice) % alignof(Channel) == 0 && sizeof(Channel) % alignof(Pattern) == 0 &&
                  sizeof(Pattern) % alignof(Instrument) == 0);
    auto* block = static_cast<unsigned char*>(platform::heapAllocZeroed(
        player.heap, voiceBytes + channelBytes + patternBytes + instruments * sizeof(Instrument)));
    if (!block) return refuse(player, PlayErrorCode::OUT_OF_MEMORY);
    song.voices = reinterpret_cast<Voice*>(block);
    song.channels = reinterpret_cast<Channel*>(block + voiceBytes);
    song.patterns = reinterpret_cast<Pattern*>(block + voiceBytes + channelBytes);
    song.instruments = reinterpret_cast<Instrument*>(block + voiceBytes + channelBytes + patternBytes);
    for (std::size_t c = 0; c < channels; ++c) {
        // Two voices per channel; each channel points at the first of its pair.
        song.channels[c].voice = &song.voices[2 * c];
        song.voices[2 * c].stepInteger = 1;
    }
    return true;
}

}  // namespace

void set_bpm(ModulePlayer& player, std::uint32_t bpm) {
    // A tick lasts 2.5 s / BPM; BPM 0 plays as 1.
    constexpr std::uint32_t FRAMES_AT_ONE_BPM = TIMING_RATE * 5 / 2;
    // For example, BPM 125 gives a tick of 2.5 s / 125 = 20 ms of TIMING_RATE frames, which
    // tick_frames then scales to the output rate.
    player.samplesPerTick = bpm == 0 ? FRAMES_AT_ONE_BPM : FRAMES_AT_ONE_BPM / bpm;
}

namespace {

// Loads in file order: the header, the patterns after a seek past the header, then the
// instruments. A refusal returns false with player.error set.
bool read_song(ModulePlayer& player) {
    Song& song = player.song;
    song = Song{};
    player.error = play_error(PlayErrorCode::NONE);
    player.readPosition = 0;
    if (!player.source.open(player)) return refuse(player, PlayErrorCode::NO_MODULE_DATA);
    std::uint8_t header[HEADER_BYTES] = {};
    read(player, header, sizeof header);
    std::size_t nameLength = 0;
    // Only the printable ASCII bytes of the 20 are kept, packed together.
    for (int i = 0; i < 20; ++i) {
        char c = static_cast<char>(header[17 + i]);
        if (header[17 + i] >= 0x20 && header[17 + i] < 0x80) song.name[nameLength++] = c;
    }
    // Header fields sit at offsets 64 to 78, and the order table at 80.
    song.length = u16(header + 64);
    song.restartPosition = u16(header + 66);
    song.channelCount = header[68];
    song.storedPatterns = u16(header + 70);
    song.instrumentCount = header[72];
    song.flags = u16(header + 74);
    song.tempo = u16(header + 76);
    song.bpm = u16(header + 78);
    std::memcpy(song.orders, header + 80, MAX_ORDERS);
    if (song.storedPatterns < 1) return refuse(player, PlayErrorCode::NO_PATTERNS);
    if (song.length < 1 || song.length > MAX_ORDERS)
        return refuse(player, PlayErrorCode::BAD_SONG_LENGTH, 0, song.length);
    if (song.channelCount < 1 || song.channelCount > MAX_CHANNELS)
        return refuse(player, PlayErrorCode::BAD_CHANNEL_COUNT, 0, static_cast<std::uint32_t>(song.channelCount));
    // Only the first song.length orders count. patternCount covers the highest pattern they name,
    // even beyond the stored ones.
    const std::uint8_t highest = *std::max_element(song.orders, song.orders + song.length);
    song.patternCount = std::max<std::uint16_t>(song.storedPatterns, static_cast<std::uint16_t>(highest + 1));
    if (!allocate_tables(player)) return false;

    set_bpm(player, song.bpm);
    player.globalVolume = 64;
    player.speed = song.tempo;
    // The header size at offset 60 is counted from offset 60, so the patterns start at 60 plus
    // that size.
    source_seek(player, std::int64_t{60} + u32(header + 60), false);
    if (!load_patterns(player)) return false;

    player.samplesLeftInTick = 0;
    player.tickCarry = 0;
    player.passes = 0;
    player.tick = 0;
    player.extraTicks = 0;
    player.order = 0;
    player.row = 0;
    // Pending order 0 and row 0 make the first enter_row start the song at the top.
    player.nextOrder = 0;
    player.nextRow = 0;
    player.jumpOrder.store(-1, std::memory_order_relaxed);
    player.songEnded = 0;
    player.restarted = false;
    std::uint64_t sampleBytes = 0;
    for (std::uint32_t i = 0; i < song.instrumentCount; ++i)
        if (!load_instrument(player, i + 1, song.instruments[i], sampleBytes)) return false;
    return true;
}

}  // namespace

bool load_song(ModulePlayer& player) {
    const bool loaded = read_song(player);
    // The source is closed whether or not the load succeeded.
    player.source.close(player);
    return loaded;
}

}  // namespace music
