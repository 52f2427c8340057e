// The song as the composer writes it: the committed file is reproducible, and
// the module uses what it is meant to show off.
#include "tools/compose_song/score.h"
#include "tools/compose_song/notation.h"
#include "tools/xm_writer/xm_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

namespace {

// Reads the whole file as bytes. A missing or unreadable file gives an empty vector, and the
// caller asserts on that.
std::vector<uint8_t> readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Compares byte for byte, so composing and writing must give the same bytes on every run; any
// change to the score or the writer fails here until the file is written again.
TEST(WhitepineScore, CommittedSongIsWhatTheToolWrites) {
    const std::vector<uint8_t> committed = readFile(WHITEPINE_SONG_PATH);
    ASSERT_FALSE(committed.empty()) << WHITEPINE_SONG_PATH;
    // EXPECT_TRUE on == reports only the message, not both byte vectors.
    EXPECT_TRUE(committed == xm_write(compose_whitepine())) << "run compose_song to regenerate music/whitepine.xm";
}

TEST(WhitepineScore, ShapeAndLength) {
    const XmModule m = compose_whitepine();
    EXPECT_GE(m.channels, 8);
    EXPECT_GE(m.instruments.size(), 8u);
    // Bit 0 of flags selects linear periods.
    EXPECT_EQ(m.flags & 1, 1) << "linear frequency table";
    // restart indexes the order list, and each order entry indexes the patterns; both must be in
    // range.
    EXPECT_LT(m.restart, m.orders.size());
    for (uint8_t order : m.orders) EXPECT_LT(order, m.patterns.size());
    // Cells are row-major, rows × channels of them in each pattern.
    for (const XmPattern& p : m.patterns) EXPECT_EQ(p.cells.size(), size_t{p.rows} * m.channels);
    // Frames at 48000 Hz; for example, 6240000 frames are 130 seconds, inside the 120 to 180
    // second window.
    const double seconds = static_cast<double>(whitepine_length_frames()) / 48000.0;
    EXPECT_GE(seconds, 120.0);
    EXPECT_LE(seconds, 180.0);
}

TEST(WhitepineScore, InstrumentsCoverSampleFormatsAndEnvelopes) {
    const XmModule m = compose_whitepine();
    std::set<int> loops;
    bool eightBit = false, sixteenBit = false, sustain = false, envelopeLoop = false, panning = false,
         autoVibrato = false;
    for (const XmInstrument& ins : m.instruments) {
        ASSERT_FALSE(ins.samples.empty()) << ins.name;
        for (const XmSample& s : ins.samples) {
            (s.sixteenBit ? sixteenBit : eightBit) = true;
            loops.insert(s.loopType);
            // The sum is made in size_t, so the loop must end within the sample's PCM data.
            EXPECT_LE(size_t{s.loopStart} + s.loopLength, s.pcm.size()) << ins.name;
        }
        sustain |= (ins.volumeEnvelope.type & XM_ENVELOPE_SUSTAIN) != 0;
        envelopeLoop |= (ins.volumeEnvelope.type & XM_ENVELOPE_LOOP) != 0;
        panning |= (ins.panningEnvelope.type & XM_ENVELOPE_ON) != 0;
        autoVibrato |= ins.vibratoDepth != 0;
    }
    EXPECT_TRUE(eightBit && sixteenBit);
    EXPECT_TRUE(loops.count(XM_LOOP_FORWARD) && loops.count(XM_LOOP_PINGPONG));
    EXPECT_TRUE(sustain && envelopeLoop && panning && autoVibrato);
}

TEST(WhitepineScore, PatternsUseTheTrackerEffects) {
    const XmModule m = compose_whitepine();
    std::set<int> effects;
    bool volumeColumn = false, arpeggio = false, bpmChange = false, patternLoop = false;
    for (const XmPattern& p : m.patterns) {
        for (const XmCell& c : p.cells) {
            volumeColumn |= c.volume != 0;
            if (c.effect == ARPEGGIO && c.param != 0) arpeggio = true;
            // An F parameter of 0x20 or more sets the BPM (lower values set the speed). Only a BPM
            // that differs from the module's starting one counts as a change.
            if (c.effect == SPEED_OR_BPM && c.param >= 0x20 && c.param != m.bpm) bpmChange = true;
            // E6x is pattern loop: x = 0 marks the loop start, so only a nonzero count marks the
            // jump back.
            if (c.effect == EXTENDED && (c.param >> 4) == 6 && (c.param & 15) != 0) patternLoop = true;
            // Empty cells hold effect 0 with parameter 0, so only effects with a parameter are
            // collected.
            if (c.param != 0) effects.insert(c.effect);
        }
    }
    EXPECT_TRUE(volumeColumn && arpeggio && bpmChange && patternLoop);
    for (int e : {PORTA_UP, PORTA_DOWN, TONE_PORTA, VIBRATO, VOLUME_SLIDE}) EXPECT_TRUE(effects.count(e)) << e;
}

// Notes count semitones from C0 = 1, 12 to an octave: A4 is 4 × 12 + 9 + 1 = 58, and Bb3 is 3 × 12
// + 10 + 1 = 47.
TEST(Notation, NoteNames) {
    EXPECT_EQ(note("C0"), 1);
    EXPECT_EQ(note("C4"), 49);
    EXPECT_EQ(note("A4"), 58);
    EXPECT_EQ(note("C#5"), 62);
    EXPECT_EQ(note("Bb3"), 47);
    EXPECT_EQ(note("B7"), 96);
}

TEST(Notation, PhraseTokensBecomeCells) {
    PatternGrid g(8, 2);
    const PhraseStyle style{
        .instrument = 3, .volume = vol(40), .slideSpeed = 0x11, .vibrato = 0x22, .fall = 0x33, .fade = 0x44};
    // Channel 1 is written from row 0. The phrase has nine tokens but fills eight rows, because
    // '|' takes no row; rows 0 to 7 are checked below.
    EXPECT_EQ(write_phrase(g, 1, 0, style, "D5 ~ | E5/ \\ . > ^ F5~"), 8);
    EXPECT_EQ(g.at(0, 1).note, note("D5"));
    EXPECT_EQ(g.at(0, 1).instrument, 3);
    EXPECT_EQ(g.at(0, 1).volume, vol(40));
    EXPECT_EQ(g.at(1, 1).effect, VIBRATO);
    EXPECT_EQ(g.at(1, 1).param, 0x22);
    // A slide keeps the playing note's instrument and volume.
    EXPECT_EQ(g.at(2, 1).note, note("E5"));
    EXPECT_EQ(g.at(2, 1).instrument, 0);
    EXPECT_EQ(g.at(2, 1).effect, TONE_PORTA);
    EXPECT_EQ(g.at(2, 1).param, 0x11);
    // '\' is the fall, a pitch slide down.
    EXPECT_EQ(g.at(3, 1).effect, PORTA_DOWN);
    // '.' leaves its row empty.
    EXPECT_EQ(g.at(4, 1).note, 0);
    EXPECT_EQ(g.at(5, 1).effect, VOLUME_SLIDE);
    EXPECT_EQ(g.at(5, 1).param, 0x44);
    EXPECT_EQ(g.at(6, 1).note, XM_KEY_OFF);
    EXPECT_EQ(g.at(7, 1).note, note("F5"));
    EXPECT_EQ(g.at(7, 1).effect, VIBRATO);
    EXPECT_EQ(g.at(0, 0).note, 0) << "other channels untouched";
}

}  // namespace
