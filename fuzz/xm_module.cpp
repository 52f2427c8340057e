// The fuzzer's bytes choose a small, well-formed XM module, which is written
// with xm_writer and played for a few seconds. Unlike raw bytes, nearly every
// input loads, so the time goes into the sequencer, the envelopes and the
// mixer rather than into the loader's header checks.
#include <cstddef>
#include <cstdint>

#include "fuzz/play_xm.h"
#include "tools/xm_writer/xm_writer.h"

namespace {

constexpr std::uint32_t BLOCKS = 3 * 48000 / 1024;  // about three seconds
constexpr int MAX_CHANNELS = 4;
constexpr int MAX_PATTERNS = 3;
constexpr int MAX_ROWS = 32;
constexpr int MAX_ORDERS = 4;
constexpr int MAX_INSTRUMENTS = 2;
constexpr int MAX_SAMPLES = 2;
constexpr int MAX_SAMPLE_LENGTH = 64;
constexpr int EFFECT_COUNT = 36;  // 0-9 and A-Z

// Hands out the input byte by byte; past its end every byte is 0, so any
// input, however short, makes a module.
class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return position_ < size_ ? data_[position_++] : 0; }
    std::uint16_t word() { return static_cast<std::uint16_t>(byte() | byte() << 8); }
    // 0 .. count - 1
    int below(int count) { return byte() % count; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

XmEnvelope envelope(Bytes& bytes) {
    XmEnvelope result;
    const int count = bytes.below(13);
    std::uint16_t tick = 0;
    for (int i = 0; i < count; ++i) {
        // Ticks rise (a proper file) by any step, the first from any tick.
        tick = static_cast<std::uint16_t>(tick + bytes.word());
        result.points.push_back({tick, bytes.word()});
    }
    result.sustain = static_cast<std::uint8_t>(bytes.below(count + 1));
    result.loopStart = static_cast<std::uint8_t>(bytes.below(count + 1));
    result.loopEnd = static_cast<std::uint8_t>(bytes.below(count + 1));
    result.type = static_cast<std::uint8_t>(bytes.byte() & 7);
    return result;
}

XmSample sample(Bytes& bytes) {
    XmSample result;
    result.sixteenBit = bytes.byte() & 1;
    // A wave from two words, value i = start + i * step (wrapping), reaches
    // every level and both extremes without spending a byte per value.
    const int length = bytes.below(MAX_SAMPLE_LENGTH + 1);
    const std::uint16_t start = bytes.word();
    const std::uint16_t step = bytes.word();
    for (int i = 0; i < length; ++i) result.pcm.push_back(static_cast<std::int16_t>(start + i * step));
    result.loopType = static_cast<std::uint8_t>(bytes.below(4));  // 3 is no proper type, but files have it
    result.loopStart = static_cast<std::uint32_t>(bytes.below(length + 2));
    result.loopLength = static_cast<std::uint32_t>(bytes.below(length + 2));
    result.volume = bytes.byte();
    result.finetune = static_cast<std::int8_t>(bytes.byte());
    result.panning = bytes.byte();
    result.relativeNote = static_cast<std::int8_t>(bytes.byte());
    return result;
}

XmInstrument instrument(Bytes& bytes) {
    XmInstrument result;
    const int samples = bytes.below(MAX_SAMPLES + 1);
    for (int i = 0; i < samples; ++i) result.samples.push_back(sample(bytes));
    // Notes below the split play the first sample, the rest the last.
    const int split = bytes.below(97);
    for (int note = 0; note < 96; ++note)
        result.sampleMap[note] = static_cast<std::uint8_t>(note < split || samples == 0 ? 0 : samples - 1);
    result.volumeEnvelope = envelope(bytes);
    result.panningEnvelope = envelope(bytes);
    result.vibratoType = bytes.byte();
    result.vibratoSweep = bytes.byte();
    result.vibratoDepth = bytes.byte();
    result.vibratoRate = bytes.byte();
    result.fadeout = bytes.word();
    return result;
}

XmModule module(Bytes& bytes) {
    XmModule result;
    result.channels = static_cast<std::uint16_t>(1 + bytes.below(MAX_CHANNELS));
    result.flags = bytes.byte() & 1;
    result.tempo = static_cast<std::uint16_t>(1 + bytes.below(31));
    result.bpm = static_cast<std::uint16_t>(32 + bytes.below(224));
    const int instruments = bytes.below(MAX_INSTRUMENTS + 1);
    const int patterns = 1 + bytes.below(MAX_PATTERNS);
    const int orders = 1 + bytes.below(MAX_ORDERS);
    for (int i = 0; i < orders; ++i) result.orders.push_back(static_cast<std::uint8_t>(bytes.below(patterns)));
    result.restart = static_cast<std::uint16_t>(bytes.below(orders + 1));
    // Instruments before patterns: a cell added or dropped then leaves the
    // instruments as they were.
    for (int i = 0; i < instruments; ++i) result.instruments.push_back(instrument(bytes));
    for (int p = 0; p < patterns; ++p) {
        XmPattern pattern;
        pattern.rows = static_cast<std::uint16_t>(1 + bytes.below(MAX_ROWS));
        for (int c = 0; c < pattern.rows * result.channels; ++c) {
            XmCell cell;
            // One byte says which fields the cell has, so that empty cells
            // cost one byte and steady effects are easy to come by.
            const std::uint8_t fields = bytes.byte();
            if (fields & 1) cell.note = static_cast<std::uint8_t>(bytes.below(XM_KEY_OFF + 1));
            if (fields & 2) cell.instrument = static_cast<std::uint8_t>(bytes.below(instruments + 2));
            if (fields & 4) cell.volume = bytes.byte();
            if (fields & 8) cell.effect = static_cast<std::uint8_t>(bytes.below(EFFECT_COUNT));
            if (fields & 16) cell.param = bytes.byte();
            pattern.cells.push_back(cell);
        }
        result.patterns.push_back(pattern);
    }
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes bytes(data, size);
    const std::vector<std::uint8_t> file = xm_write(module(bytes));
    play_xm(file.data(), file.size(), BLOCKS);
    return 0;
}
