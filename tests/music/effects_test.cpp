// Every effect and volume-column command, one table row per rule: a few rows
// of channel 0 are played tick by tick and one value is read afterwards.
// The instrument's auto-vibrato runs every tick and asks for a frequency
// update, so every flags value below holds UPDATE_FREQUENCY.
// Expected values are worked out by hand from each rule; the base note is
// C-4 (note 49, real note 48) of a sample with finetune 0 and volume 64,
// panning 128, at speed 6: period 7680 - 64 x 48 = 4608 on the linear table,
// 1712 on the Amiga table.
#include <gtest/gtest.h>

#include <vector>

#include "tests/music/song_fixture.h"

namespace {

// These are effect numbers as stored in a cell's effect field. Values 16 and up carry the letters
// G, H, K, L, P, R, T and X of the case labels.
enum Effect : std::uint8_t {
    // Parameter 0x47 on C-4 adds 4 semitones on tick 1 and 7 on tick 2, which is 64 x 4 = 256 and
    // 64 x 7 = 448 on the linear table; tick 3 adds none. On the Amiga table tick 1 gives 1359 -
    // 1712 = -353.
    ARPEGGIO,
    // 0x10 moves the period by 4 x 16 = 64 on ticks 1 to 5, so 4608 - 320 = 4288. 0xFF would go
    // past 1, so the period stops at 1.
    PORTA_UP,
    // This effect shares 1's memory, so 200 after 110 moves the period back up by 320 to 4608.
    PORTA_DOWN,
    // Tick 0 keeps C-4 sounding, sets the target to 3840 for C-5 and drops the trigger bit. Tick 1
    // moves 4 x 16 = 64 toward the target, and 0xFF, at 1020 a tick, stops at 3840.
    TONE_PORTA,
    // 0x48 means speed 4 and depth 8; tick 1 reads position 4, table value 49, so (49 x 8 >> 5) >>
    // 1 = 6. With 0x8F, tick 5 reads the negated half: (-90 x 15 >> 5) >> 1 = -22.
    VIBRATO,
    // The parameter is only the volume slide. With no earlier 3 the tone speed is 0, so row 1's
    // ticks 1 to 5 leave 4608 and bring the volume to 64 - 10 = 54.
    TONE_PORTA_SLIDE,
    // The vibrato from row 0 continues while 0x01 lowers the volume once on each of ticks 1 to 5.
    VIBRATO_SLIDE,
    // Unlike 4, the offset is not halved: 0x48 at position 4 gives 49 x 8 >> 5 = 12. On a
    // following row without tremolo the volume keeps the last offset, 64 + (127 x 8 >> 5) = 95.
    TREMOLO,
    // Sets the channel panning to the parameter, so 0x30 gives 48.
    SET_PANNING,
    // 0x02 starts at 512 in the 1024-value sample. 0x08 points at 2048, past the end, so the note
    // is not restarted and only the volume and frequency bits stay.
    SAMPLE_OFFSET,
    // 0x20 adds 2 on ticks 1 to 5 and 0x03 takes 3. A00 on row 1 repeats the 3: 64 - 15 - 15 = 34.
    VOLUME_SLIDE,
    // With two orders, a jump to order 5 falls back to order 0.
    POSITION_JUMP,
    // 0x50 sets volume 80, above 64.
    SET_VOLUME,
    // The parameter is read as two decimal digits, so 0x15 means row 15. On the only order the
    // next order wraps to 0, but under no-loop play goes on at row 10.
    PATTERN_BREAK,
    // The high nibble picks the command and the low nibble is its value. E12 gives 4608 - 4 x 2,
    // and E58 lowers the next C-4 by 8 / 2 to 4604. E8F pans to 15 x 16 = 240, E93 sets the
    // trigger bit on tick 3, EC2 zeroes the volume on tick 2, and EE2 keeps row 0 through 18
    // ticks.
    EXTENDED,
    // Below 0x20 the parameter is the speed, 0 included. From 0x20 it is the BPM, and samples per
    // tick become 120000 / BPM, so 0x7D gives 960 and 0x20 gives 3750.
    SPEED,
    // 0x80 sets global volume 128, above 64.
    GLOBAL_VOLUME = 16,
    // Slides the global volume like A on ticks 1 to 5, with the memory kept by the song: H03 then
    // H00 gives 64 - 30 = 34.
    GLOBAL_SLIDE = 17,
    // On the note's own row it keys off at once; with no volume envelope, the envelope volume is 0
    // after tick 0.
    KEY_OFF = 20,
    // A position of 0x20, past the last point at 10, reads that point's value 0.
    ENVELOPE_POSITION = 21,
    // 0x20 moves the panning right by 2 a tick. From 0xFA, 0xF0 would add 75 and from 0x05, 0x0F
    // would take 75, so the panning stops at 255 and at 0.
    PANNING_SLIDE = 25,
    // With the volume column at 0x30 (32), R61 gives 32 x 2 / 3 = 21 and RE1 gives 32 x 3 >> 1 =
    // 48. In the negative case the 0x65 column takes volume 0 to -10 by tick 1, and R61 turns that
    // into -20 / 3 = -6, not -7.
    RETRIGGER = 27,
    // Silence shows as a volume offset of -64, which takes volume 64 to 0.
    TREMOR = 29,
    // X13 then X10 moves the period by 3 twice to 4602. X13 then X20 finds X2's own memory at 0
    // and stays at 4605.
    EXTRA_FINE = 33,
};

// C-5 is 12 notes above C-4; OFF is the note value that keys off.
constexpr std::uint8_t C4 = 49, C5 = 61, OFF = XM_KEY_OFF;
// C5_PERIOD is 7680 - 64 x 60 on the linear table.
constexpr std::int32_t C4_PERIOD = 4608, C5_PERIOD = 3840;

// Each value names the one field that read() returns once the ticks have run.
enum class Read {
    Volume,
    VolumeOffset,
    Period,
    PeriodOffset,
    Panning,
    Flags,
    PortaTarget,
    EnvelopeVolume,
    EnvelopePanning,
    VoicePanning,
    VoicePosition,
    Finetune,
    EmptySampleFinetune,
    GlobalVolume,
    Speed,
    SamplesPerTick,
    NextOrder,
    NextRow,
    Order,
    Row,
    Ended,
};

// Always reads channel 0. Finetune reads instrument 0's first sample in the loaded song, and
// EmptySampleFinetune reads the shared silent sample.
std::int64_t read(LoadedSong& s, Read what) {
    music::Channel& c = s.channel(0);
    switch (what) {
        case Read::Volume:
            return c.volume;
        case Read::VolumeOffset:
            return c.volumeOffset;
        case Read::Period:
            return c.period;
        case Read::PeriodOffset:
            return c.periodOffset;
        case Read::Panning:
            return c.panning;
        case Read::Flags:
            return c.updateFlags;
        case Read::PortaTarget:
            return c.portaTarget;
        case Read::EnvelopeVolume:
            return c.volumeEnvelope.value;
        case Read::EnvelopePanning:
            return c.panningEnvelope.value;
        case Read::VoicePanning:
            return c.voice->panning;
        case Read::VoicePosition:
            return c.voice->position;
        case Read::Finetune:
            return s.song().instruments[0].samples[0]->finetune;
        case Read::EmptySampleFinetune:
            return music::emptySample.finetune;
        case Read::GlobalVolume:
            return s.player->globalVolume;
        case Read::Speed:
            return s.player->speed;
        case Read::SamplesPerTick:
            return s.player->samplesPerTick;
        case Read::NextOrder:
            return s.player->nextOrder;
        case Read::NextRow:
            return s.player->nextRow;
        case Read::Order:
            return s.player->order;
        case Read::Row:
            return s.player->row;
        case Read::Ended:
            return s.player->songEnded;
    }
    // Only reached for a value outside Read.
    return 0;
}

using Setup = void (*)(XmModule&, music::ModulePlayer&);

// Module flags 0 select the Amiga period table, where C-4 is 1712.
void amiga(XmModule& m, music::ModulePlayer&) { m.flags = 0; }
// One sample of 1024 values, not looped.
void long_sample(XmModule& m, music::ModulePlayer&) {
    XmSample& sample = m.instruments[0].samples[0];
    // 1024 values of 50, so 0x02 x 256 = 512 lies inside and 0x08 x 256 = 2048 lies beyond.
    sample.pcm.assign(1024, 50);
    sample.loopType = XM_LOOP_NONE;
    sample.loopLength = 0;
}
// Volume envelope (0, 64), (10, 0).
void falling_envelope(XmModule& m, music::ModulePlayer&) {
    m.instruments[0].volumeEnvelope = {{{0, 64}, {10, 0}}, 0, 0, 0, XM_ENVELOPE_ON, {}};
}
// Volume envelope (1000, 0), (1001, 64): its first point lies far beyond any L parameter.
void late_envelope(XmModule& m, music::ModulePlayer&) {
    m.instruments[0].volumeEnvelope = {{{1000, 0}, {1001, 64}}, 0, 0, 0, XM_ENVELOPE_ON, {}};
}
// This is set on the player before load; EveryRule writes it back after load.
void no_loop(XmModule&, music::ModulePlayer& p) { p.noLoop = 1; }
// Panning envelope (0, 0), (4, 64).
void rising_panning(XmModule& m, music::ModulePlayer&) {
    m.instruments[0].panningEnvelope = {{{0, 0}, {4, 64}}, 0, 0, 0, XM_ENVELOPE_ON, {}};
}
// Volume envelope (0, 64), (2, 32), (4, 0), looping from point 1 back to 0, sustain on point 1.
void loop_onto_sustain(XmModule& m, music::ModulePlayer&) {
    // By tick 2 the position reaches point 1 and loops back to point 0. The value read after 3
    // ticks is therefore 64, not the 32 that a sustain hold would keep.
    m.instruments[0].volumeEnvelope = {
        {{0, 64}, {2, 32}, {4, 0}}, 1, 0, 1, XM_ENVELOPE_ON | XM_ENVELOPE_SUSTAIN | XM_ENVELOPE_LOOP, {}};
}
// Depth is 8 and the offset is 8 x wave >> 6. Type 1 starts at +64, giving +8, and rate 64 reaches
// phase 128 by tick 2, giving -8. Types 2 and 3 at phase 64 give -4 and +4. Sweep 4 ramps the
// depth over 4 ticks, so tick 2 gives (2 x 512 / 4) >> 6 = 4.
template <std::uint8_t TYPE, std::uint8_t SWEEP, std::uint8_t RATE>
void auto_vibrato(XmModule& m, music::ModulePlayer&) {
    XmInstrument& instrument = m.instruments[0];
    instrument.vibratoType = TYPE;
    instrument.vibratoSweep = SWEEP;
    instrument.vibratoDepth = 8;
    instrument.vibratoRate = RATE;
}
// With no samples the note plays the shared emptySample, whose finetune E58 must leave at 0.
void no_samples(XmModule& m, music::ModulePlayer&) { m.instruments[0].samples.clear(); }
// Two orders, both pattern 0, so B can jump to order 1.
void two_orders(XmModule& m, music::ModulePlayer&) { m.orders = {0, 0}; }

// One rule: the cells for channel 0, the ticks to run, the value to read and what it must equal,
// plus an optional change made before load.
struct Case {
    const char* rule;
    std::vector<XmCell> rows;  // channel 0, from row 0
    // After n ticks at speed 6, the last tick run is tick (n - 1) mod 6 of row (n - 1) / 6. For
    // example, 7 ends on tick 0 of row 1 and 12 on tick 5 of row 1.
    int ticks;                 // sequencer ticks run (6 per row)
    Read what;
    std::int64_t expected;
    // Runs on the module and player before load, so its changes are part of what gets loaded.
    Setup setup = nullptr;
};

// These are the updateFlags bits the cases combine. A freshly triggered note reads 11, while a
// tone portamento row drops the 8.
constexpr std::uint8_t TRIGGER = 8, VOLUME = 2, FREQUENCY = 1;

// Each cell is {note, instrument, volume column, effect, parameter}. A volume column of 0x10 + v
// sets volume v, so 0x20 gives 16 and 0x30 gives 32.
const Case CASES[] = {
    // 0: other ticks by tick mod 3; linear 64 x n, Amiga p(48 + n) - p(48).
    {"0 linear, tick 1: x", {{C4, 1, 0, ARPEGGIO, 0x47}}, 2, Read::PeriodOffset, 64 * 4},
    {"0 linear, tick 2: y", {{C4, 1, 0, ARPEGGIO, 0x47}}, 3, Read::PeriodOffset, 64 * 7},
    {"0 linear, tick 3: none", {{C4, 1, 0, ARPEGGIO, 0x47}}, 4, Read::PeriodOffset, 0},
    {"0 Amiga, tick 1: p(52) - p(48)", {{C4, 1, 0, ARPEGGIO, 0x47}}, 2, Read::PeriodOffset, 1359 - 1712, amiga},
    {"0 Amiga, tick 2: p(55) - p(48)", {{C4, 1, 0, ARPEGGIO, 0x47}}, 3, Read::PeriodOffset, 1143 - 1712, amiga},
    // 1 and 2: 4 x memory on each other tick, one memory, never below 1.
    {"1 slides up", {{C4, 1, 0, PORTA_UP, 0x10}}, 6, Read::Period, C4_PERIOD - 5 * 64},
    {"2 with 00 uses 1's memory", {{C4, 1, 0, PORTA_UP, 0x10}, {0, 0, 0, PORTA_DOWN, 0}}, 12, Read::Period, C4_PERIOD},
    {"1 stops at period 1", {{C4, 1, 0, PORTA_UP, 0xFF}}, 6, Read::Period, 1},
    // 3: tick 0 sets speed and target and keeps the old note sounding.
    {"3 keeps the period", {{C4, 1, 0, 0, 0}, {C5, 0, 0, TONE_PORTA, 0x10}}, 7, Read::Period, C4_PERIOD},
    {"3 clears the trigger", {{C4, 1, 0, 0, 0}, {C5, 0, 0, TONE_PORTA, 0x10}}, 7, Read::Flags, VOLUME | FREQUENCY},
    {"3 target is the note period", {{C4, 1, 0, 0, 0}, {C5, 0, 0, TONE_PORTA, 0x10}}, 7, Read::PortaTarget, C5_PERIOD},
    {"3 steps 4 x speed", {{C4, 1, 0, 0, 0}, {C5, 0, 0, TONE_PORTA, 0x10}}, 8, Read::Period, C4_PERIOD - 64},
    {"3 stops at the target", {{C4, 1, 0, 0, 0}, {C5, 0, 0, TONE_PORTA, 0xFF}}, 8, Read::Period, C5_PERIOD},
    // 5: tone portamento with the speed it has, then the volume slide.
    {"5 slides the volume", {{C4, 1, 0, 0, 0}, {C5, 0, 0, TONE_PORTA_SLIDE, 0x02}}, 12, Read::Volume, 64 - 5 * 2},
    {"5 keeps the period with speed 0",
     {{C4, 1, 0, 0, 0}, {C5, 0, 0, TONE_PORTA_SLIDE, 0x02}},
     12,
     Read::Period,
     C4_PERIOD},
    // Volume column Fy: speed y x 16, target, no restart.
    {"Fy with a note takes its period at once", {{C4, 1, 0, 0, 0}, {C5, 0, 0xF2, 0, 0}}, 7, Read::Period, C5_PERIOD},
    {"Fy with a note clears the trigger", {{C4, 1, 0, 0, 0}, {C5, 0, 0xF2, 0, 0}}, 7, Read::Flags, FREQUENCY | VOLUME},
    {"Fy slides 4 x 16 x y toward the note period",
     {{C4, 1, 0, 0, 0}, {C5, 0, 0, TONE_PORTA, 0}, {0, 0, 0xF1, 0, 0}},
     18,
     Read::Period,
     C4_PERIOD - 5 * 64},
    // 4: speed x, depth y; the value at the position before the advance,
    // (table x depth) >> 5, halved.
    {"4 tick 0 runs at position 0", {{C4, 1, 0, VIBRATO, 0x48}}, 1, Read::PeriodOffset, 0},
    {"4 tick 1 at position 4", {{C4, 1, 0, VIBRATO, 0x48}}, 2, Read::PeriodOffset, (49 * 8 >> 5) >> 1},
    {"4 second half negated", {{C4, 1, 0, VIBRATO, 0x8F}}, 6, Read::PeriodOffset, (-90 * 15 >> 5) >> 1},
    {"E42 square, first half",
     {{C4, 1, 0, EXTENDED, 0x42}, {0, 0, 0, VIBRATO, 0x8F}},
     7,
     Read::PeriodOffset,
     (127 * 15 >> 5) >> 1},
    {"E42 square, second half",
     {{C4, 1, 0, EXTENDED, 0x42}, {0, 0, 0, VIBRATO, 0x8F}},
     11,
     Read::PeriodOffset,
     (-127 * 15 >> 5) >> 1},
    // Waveform 4 (sine, kept): an instrument on row 2 leaves position 48.
    {"E44 keeps the position",
     {{C4, 1, 0, EXTENDED, 0x44}, {0, 0, 0, VIBRATO, 0x8F}, {C4, 1, 0, VIBRATO, 0x0F}},
     13,
     Read::PeriodOffset,
     (-127 * 15 >> 5) >> 1},
    {"E40 restarts the position",
     {{C4, 1, 0, EXTENDED, 0x40}, {0, 0, 0, VIBRATO, 0x8F}, {C4, 1, 0, VIBRATO, 0x0F}},
     13,
     Read::PeriodOffset,
     0},
    {"6 slides the volume", {{C4, 1, 0, VIBRATO, 0x48}, {0, 0, 0, VIBRATO_SLIDE, 0x01}}, 12, Read::Volume, 64 - 5},
    // 7: tick 0 only sets; positions 0, 4, 8, 12, 16 on ticks 1..5.
    {"7 tick 2 at position 4", {{C4, 1, 0, TREMOLO, 0x48}}, 3, Read::VolumeOffset, 49 * 8 >> 5},
    {"after 7 the volume keeps the last offset",
     {{C4, 1, 0, TREMOLO, 0x48}, {0, 0, 0, 0, 0}},
     7,
     Read::Volume,
     64 + (127 * 8 >> 5)},
    {"E72 square tremolo",
     {{C4, 1, 0, EXTENDED, 0x72}, {0, 0, 0, TREMOLO, 0x8F}},
     8,
     Read::VolumeOffset,
     127 * 15 >> 5},
    {"8 sets the panning", {{C4, 1, 0, SET_PANNING, 0x30}}, 1, Read::Panning, 0x30},
    // 9: memory x 256 as the start; beyond the sample no restart, position 0.
    {"9 starts at xx x 256", {{C4, 1, 0, SAMPLE_OFFSET, 0x02}}, 1, Read::VoicePosition, 512, long_sample},
    {"900 reuses the memory",
     {{C4, 1, 0, SAMPLE_OFFSET, 0x02}, {C4, 0, 0, SAMPLE_OFFSET, 0}},
     7,
     Read::VoicePosition,
     512,
     long_sample},
    {"9 beyond the end: no restart",
     {{C4, 1, 0, 0, 0}, {C4, 0, 0, SAMPLE_OFFSET, 0x08}},
     7,
     Read::Flags,
     FREQUENCY | VOLUME,
     long_sample},
    {"A x0 slides up", {{C4, 1, 0, VOLUME_SLIDE, 0x20}}, 6, Read::Volume, 64 + 5 * 2},
    {"A 0y slides down", {{C4, 1, 0, VOLUME_SLIDE, 0x03}}, 6, Read::Volume, 64 - 5 * 3},
    {"A00 reuses the memory", {{C4, 1, 0, VOLUME_SLIDE, 0x03}, {0, 0, 0, VOLUME_SLIDE, 0}}, 12, Read::Volume, 64 - 30},
    {"B sets the next order", {{0, 0, 0, POSITION_JUMP, 1}}, 1, Read::NextOrder, 1, two_orders},
    {"B sets row 0", {{0, 0, 0, POSITION_JUMP, 1}}, 1, Read::NextRow, 0, two_orders},
    {"B beyond the song: order 0", {{0, 0, 0, POSITION_JUMP, 5}}, 1, Read::NextOrder, 0, two_orders},
    {"C is not clamped", {{C4, 1, 0, SET_VOLUME, 0x50}}, 1, Read::Volume, 0x50},
    {"D row is decimal", {{0, 0, 0, PATTERN_BREAK, 0x15}}, 1, Read::NextRow, 15},
    {"D on the last order: order 0", {{0, 0, 0, PATTERN_BREAK, 0x10}}, 1, Read::NextOrder, 0},
    {"D on the last order under no-loop plays on", {{0, 0, 0, PATTERN_BREAK, 0x10}}, 7, Read::Row, 10, no_loop},
    {"no-loop end without D stops", {}, 63 * 6 + 1, Read::Ended, 1, no_loop},
    // E: fine slides on tick 0 only, memories for 0.
    {"E12 fine up", {{C4, 1, 0, EXTENDED, 0x12}}, 6, Read::Period, C4_PERIOD - 8},
    {"E22 fine down", {{C4, 1, 0, EXTENDED, 0x22}}, 6, Read::Period, C4_PERIOD + 8},
    {"E10 reuses the memory", {{C4, 1, 0, EXTENDED, 0x12}, {0, 0, 0, EXTENDED, 0x10}}, 7, Read::Period, C4_PERIOD - 16},
    {"E58 sets the sample's finetune", {{C4, 1, 0, EXTENDED, 0x58}}, 1, Read::Finetune, 8},
    {"E58 holds for the next note", {{C4, 1, 0, EXTENDED, 0x58}, {C4, 0, 0, 0, 0}}, 7, Read::Period, C4_PERIOD - 8 / 2},
    // The silent sample is shared by every song: it keeps finetune 0.
    {"E58 leaves the shared empty sample alone",
     {{C4, 1, 0, EXTENDED, 0x58}},
     1,
     Read::EmptySampleFinetune,
     0,
     no_samples},
    {"E62 loops back to E60's row", {{0, 0, 0, EXTENDED, 0x60}, {0, 0, 0, EXTENDED, 0x62}}, 7, Read::NextRow, 0},
    {"E8y pans y x 16", {{C4, 1, 0, EXTENDED, 0x8F}}, 1, Read::Panning, 240},
    {"E93 retriggers on tick 3", {{C4, 1, 0, EXTENDED, 0x93}}, 4, Read::Flags, TRIGGER | VOLUME | FREQUENCY},
    {"E93 not on tick 2", {{C4, 1, 0, EXTENDED, 0x93}}, 3, Read::Flags, FREQUENCY},
    {"EA4 fine volume up", {{C4, 1, 0, EXTENDED, 0xA4}}, 6, Read::Volume, 68},
    {"EB4 fine volume down", {{C4, 1, 0, EXTENDED, 0xB4}}, 6, Read::Volume, 60},
    {"EA0 reuses EB's memory", {{C4, 1, 0, EXTENDED, 0xB4}, {0, 0, 0, EXTENDED, 0xA0}}, 7, Read::Volume, 56},
    {"EC2 before tick 2", {{C4, 1, 0, EXTENDED, 0xC2}}, 2, Read::Volume, 64},
    {"EC2 cuts on tick 2", {{C4, 1, 0, EXTENDED, 0xC2}}, 3, Read::Volume, 0},
    {"EE2 stretches the row", {{0, 0, 0, EXTENDED, 0xE2}}, 18, Read::Row, 0},
    // Note delay: tick 0 restores period, volume and panning and clears the
    // flags; tick y starts the note and re-applies the volume column.
    {"ED2 tick 0 restores the period", {{C4, 1, 0, 0, 0}, {C5, 1, 0x30, EXTENDED, 0xD2}}, 7, Read::Period, C4_PERIOD},
    {"ED2 tick 0 restores the volume", {{C4, 1, 0x20, 0, 0}, {C5, 1, 0x30, EXTENDED, 0xD2}}, 7, Read::Volume, 16},
    {"ED2 tick 0 clears the flags", {{C4, 1, 0, 0, 0}, {C5, 1, 0x30, EXTENDED, 0xD2}}, 7, Read::Flags, FREQUENCY},
    {"ED2 tick 1 clears the flags", {{C4, 1, 0, 0, 0}, {C5, 1, 0x30, EXTENDED, 0xD2}}, 8, Read::Flags, FREQUENCY},
    {"ED2 tick 2 takes the note period", {{C4, 1, 0, 0, 0}, {C5, 1, 0x30, EXTENDED, 0xD2}}, 9, Read::Period, C5_PERIOD},
    {"ED2 tick 2 re-applies the volume column",
     {{C4, 1, 0, 0, 0}, {C5, 1, 0x30, EXTENDED, 0xD2}},
     9,
     Read::Volume,
     0x20},
    {"ED1 leaves the panning", {{C4, 1, 0, SET_PANNING, 0x40}, {C4, 1, 0, EXTENDED, 0xD1}}, 8, Read::Panning, 0x40},
    {"ED1 envelope volume 64 after 64", {{C4, 1, 0, 0, 0}, {0, 0, 0, EXTENDED, 0xD1}}, 8, Read::EnvelopeVolume, 64},
    {"ED1 envelope volume 0 after key off",
     {{C4, 1, 0, 0, 0}, {OFF, 0, 0, 0, 0}, {0, 0, 0, EXTENDED, 0xD1}},
     14,
     Read::EnvelopeVolume,
     0},
    {"ED0 never starts", {{C4, 1, 0, 0, 0}, {C5, 0, 0, EXTENDED, 0xD0}}, 12, Read::Period, C4_PERIOD},
    {"F05 sets the speed", {{0, 0, 0, SPEED, 0x05}}, 1, Read::Speed, 5},
    {"F00 sets speed 0", {{0, 0, 0, SPEED, 0x00}}, 1, Read::Speed, 0},
    {"F7D sets 125 BPM", {{0, 0, 0, SPEED, 0x7D}}, 1, Read::SamplesPerTick, 120000 / 125},
    {"F20 sets 32 BPM", {{0, 0, 0, SPEED, 0x20}}, 1, Read::SamplesPerTick, 120000 / 32},
    {"G is not clamped", {{0, 0, 0, GLOBAL_VOLUME, 0x80}}, 1, Read::GlobalVolume, 0x80},
    {"H x0 slides up", {{0, 0, 0, GLOBAL_SLIDE, 0x20}}, 6, Read::GlobalVolume, 64 + 5 * 2},
    {"H00 reuses the song's memory",
     {{0, 0, 0, GLOBAL_SLIDE, 0x03}, {0, 0, 0, GLOBAL_SLIDE, 0}},
     12,
     Read::GlobalVolume,
     64 - 10 * 3},
    {"K as an effect keys off", {{C4, 1, 0, KEY_OFF, 0x05}}, 1, Read::EnvelopeVolume, 0},
    // L: with (0, 64), (10, 0) the slope is -419430 (truncated), so tick 5
    // gives (64 x 65536 - 5 x 419430) >> 16 = 32 and one tick later 25.
    {"L05 in the first segment", {{C4, 1, 0, ENVELOPE_POSITION, 5}}, 1, Read::EnvelopeVolume, 32, falling_envelope},
    {"L05 then one step", {{C4, 1, 0, ENVELOPE_POSITION, 5}}, 2, Read::EnvelopeVolume, 25, falling_envelope},
    {"L beyond the last point", {{C4, 1, 0, ENVELOPE_POSITION, 0x20}}, 2, Read::EnvelopeVolume, 0, falling_envelope},
    // With (1000, 0), (1001, 64): slope 64 x 65536, accumulator
    // -1000 x 64 x 65536, value -64000, then 64 more each tick.
    {"L00 before the first point", {{C4, 1, 0, ENVELOPE_POSITION, 0}}, 1, Read::EnvelopeVolume, -64000, late_envelope},
    {"L00 then one step", {{C4, 1, 0, ENVELOPE_POSITION, 0}}, 2, Read::EnvelopeVolume, -64000 + 64, late_envelope},
    // Envelopes and the instrument's auto-vibrato (depth 8 below).
    {"panning envelope: slope 16 a tick", {{C4, 1, 0, 0, 0}}, 2, Read::EnvelopePanning, 16, rising_panning},
    {"panning envelope 16 at panning 128: 128 + (16 - 32) x 4",
     {{C4, 1, 0, 0, 0}},
     2,
     Read::VoicePanning,
     64,
     rising_panning},
    {"key off with the volume envelope off silences",
     {{C4, 1, 0, 0, 0}, {OFF, 0, 0, 0, 0}},
     7,
     Read::EnvelopeVolume,
     0},
    {"the loop comes before the sustain point", {{C4, 1, 0, 0, 0}}, 3, Read::EnvelopeVolume, 64, loop_onto_sustain},
    {"auto-vibrato type 1 at phase 0: +64",
     {{C4, 1, 0, 0, 0}},
     1,
     Read::PeriodOffset,
     8 * 64 >> 6,
     auto_vibrato<1, 0, 64>},
    {"auto-vibrato type 1 at phase 128: -64",
     {{C4, 1, 0, 0, 0}},
     3,
     Read::PeriodOffset,
     8 * -64 >> 6,
     auto_vibrato<1, 0, 64>},
    {"auto-vibrato type 2 at phase 64",
     {{C4, 1, 0, 0, 0}},
     2,
     Read::PeriodOffset,
     8 * ((128 - 192) >> 1) >> 6,
     auto_vibrato<2, 0, 64>},
    {"auto-vibrato type 3 at phase 64",
     {{C4, 1, 0, 0, 0}},
     2,
     Read::PeriodOffset,
     8 * ((128 - 64) >> 1) >> 6,
     auto_vibrato<3, 0, 64>},
    {"auto-vibrato sweep 4, tick 0: none", {{C4, 1, 0, 0, 0}}, 1, Read::PeriodOffset, 0, auto_vibrato<1, 4, 0>},
    {"auto-vibrato sweep 4, tick 2: half",
     {{C4, 1, 0, 0, 0}},
     3,
     Read::PeriodOffset,
     (2 * (8 * 64) / 4) >> 6,
     auto_vibrato<1, 4, 0>},
    {"P x0 slides right", {{C4, 1, 0, PANNING_SLIDE, 0x20}}, 6, Read::Panning, 128 + 5 * 2},
    {"P stops at 255", {{C4, 1, 0, SET_PANNING, 0xFA}, {0, 0, 0, PANNING_SLIDE, 0xF0}}, 12, Read::Panning, 255},
    {"P stops at 0", {{C4, 1, 0, SET_PANNING, 0x05}, {0, 0, 0, PANNING_SLIDE, 0x0F}}, 12, Read::Panning, 0},
    // R: volume 32, interval 1, so tick 1 applies f once.
    {"R01 restarts only", {{C4, 1, 0x30, RETRIGGER, 0x01}}, 2, Read::Flags, TRIGGER | FREQUENCY},
    {"R11: -1", {{C4, 1, 0x30, RETRIGGER, 0x11}}, 2, Read::Volume, 31},
    {"R21: -2", {{C4, 1, 0x30, RETRIGGER, 0x21}}, 2, Read::Volume, 30},
    {"R31: -4", {{C4, 1, 0x30, RETRIGGER, 0x31}}, 2, Read::Volume, 28},
    {"R41: -8", {{C4, 1, 0x30, RETRIGGER, 0x41}}, 2, Read::Volume, 24},
    {"R51: -16", {{C4, 1, 0x30, RETRIGGER, 0x51}}, 2, Read::Volume, 16},
    {"R61: x 2 / 3", {{C4, 1, 0x30, RETRIGGER, 0x61}}, 2, Read::Volume, 21},
    {"R71: >> 1", {{C4, 1, 0x30, RETRIGGER, 0x71}}, 2, Read::Volume, 16},
    {"R81: unchanged", {{C4, 1, 0x30, RETRIGGER, 0x81}}, 2, Read::Volume, 32},
    {"R91: +1", {{C4, 1, 0x30, RETRIGGER, 0x91}}, 2, Read::Volume, 33},
    {"RA1: +2", {{C4, 1, 0x30, RETRIGGER, 0xA1}}, 2, Read::Volume, 34},
    {"RB1: +4", {{C4, 1, 0x30, RETRIGGER, 0xB1}}, 2, Read::Volume, 36},
    {"RC1: +8", {{C4, 1, 0x30, RETRIGGER, 0xC1}}, 2, Read::Volume, 40},
    {"RD1: +16", {{C4, 1, 0x30, RETRIGGER, 0xD1}}, 2, Read::Volume, 48},
    {"RE1: x 3 >> 1", {{C4, 1, 0x30, RETRIGGER, 0xE1}}, 2, Read::Volume, 48},
    {"RF1: x 2", {{C4, 1, 0x30, RETRIGGER, 0xF1}}, 2, Read::Volume, 64},
    {"R -5 x 2 / 3 truncates toward 0",
     {{C4, 1, 0x10, SET_VOLUME, 0}, {0, 0, 0x65, RETRIGGER, 0x61}},
     8,
     Read::Volume,
     -10 * 2 / 3},
    // T21: on for ticks 0..2, off for 3 and 4, on again from 5.
    {"T21 tick 2 sounds", {{C4, 1, 0, TREMOR, 0x21}}, 3, Read::VolumeOffset, 0},
    {"T21 tick 3 is silent", {{C4, 1, 0, TREMOR, 0x21}}, 4, Read::VolumeOffset, -64},
    {"T21 tick 5 sounds", {{C4, 1, 0, TREMOR, 0x21}}, 6, Read::VolumeOffset, 0},
    {"X13 extra-fine up", {{C4, 1, 0, EXTRA_FINE, 0x13}}, 6, Read::Period, C4_PERIOD - 3},
    {"X23 extra-fine down", {{C4, 1, 0, EXTRA_FINE, 0x23}}, 6, Read::Period, C4_PERIOD + 3},
    {"X10 reuses its memory",
     {{C4, 1, 0, EXTRA_FINE, 0x13}, {0, 0, 0, EXTRA_FINE, 0x10}},
     7,
     Read::Period,
     C4_PERIOD - 6},
    {"X20 keeps its own memory",
     {{C4, 1, 0, EXTRA_FINE, 0x13}, {0, 0, 0, EXTRA_FINE, 0x20}},
     7,
     Read::Period,
     C4_PERIOD - 3},
    {"X3y does nothing", {{C4, 1, 0, EXTRA_FINE, 0x33}}, 6, Read::Period, C4_PERIOD},
    // Volume column.
    {"0x10 + v sets v", {{C4, 1, 0x28, 0, 0}}, 1, Read::Volume, 0x18},
    {"0x50 sets 64", {{C4, 1, 0x50, 0, 0}}, 1, Read::Volume, 64},
    {"0x51 does nothing", {{C4, 1, 0x51, 0, 0}}, 1, Read::Volume, 64},
    {"0x6y every tick", {{C4, 1, 0x65, 0, 0}}, 6, Read::Volume, 64 - 6 * 5},
    {"0x7y every tick", {{C4, 1, 0x75, 0, 0}}, 6, Read::Volume, 64 + 6 * 5},
    {"0x8y tick 0 only", {{C4, 1, 0x85, 0, 0}}, 6, Read::Volume, 64 - 5},
    {"0x9y tick 0 only", {{C4, 1, 0x95, 0, 0}}, 6, Read::Volume, 64 + 5},
    {"0xAy sets the vibrato speed", {{C4, 1, 0xA8, VIBRATO, 0x0F}}, 2, Read::PeriodOffset, (90 * 15 >> 5) >> 1},
    {"0xBy sets the depth and steps on other ticks",
     {{C4, 1, 0xA8, 0, 0}, {0, 0, 0xBF, 0, 0}},
     9,
     Read::PeriodOffset,
     (90 * 15 >> 5) >> 1},
    {"0xCy pans y x 16", {{C4, 1, 0xC4, 0, 0}}, 1, Read::Panning, 64},
    {"0xDy every tick", {{C4, 1, 0xD2, 0, 0}}, 6, Read::Panning, 128 - 6 * 2},
    {"0xEy every tick", {{C4, 1, 0xE2, 0, 0}}, 6, Read::Panning, 128 + 6 * 2},
};

TEST(Effects, EveryRule) {
    // Each case gets a fresh module and song, so no effect memory or player state carries over
    // from the previous case.
    for (const Case& c : CASES) {
        XmModule module = basic_module(1, 64);
        for (std::size_t row = 0; row < c.rows.size(); ++row) cell(module, static_cast<int>(row), 0) = c.rows[row];
        LoadedSong loaded;
        if (c.setup) c.setup(module, *loaded.player);
        // A noLoop set by setup is saved here and written back after load, so it holds while the
        // ticks run.
        const bool noLoop = loaded.player->noLoop != 0;
        ASSERT_TRUE(loaded.load(module)) << c.rule;
        loaded.player->noLoop = noLoop ? 1 : 0;
        // Runs c.ticks sequencer ticks from row 0, tick 0.
        loaded.ticks(c.ticks);
        // The rule text names the case that fails.
        EXPECT_EQ(read(loaded, c.what), c.expected) << c.rule;
    }
}

}  // namespace
