/*
 * Builds the song as data. Four-bar chord progressions drive writers for drums, bass, pad,
 * arpeggio and shimmer, which set columns of PatternGrid cells directly, while melodies are token
 * strings handed to write_phrase. A later write to a cell replaces the columns it sets. Pattern
 * builders combine these into twelve grids, converted in PatternNumber order. whitepine_plan lists
 * the fifteen orders with rows heard and BPM, and both compose_whitepine and
 * whitepine_length_frames read it.
 */
#include "tools/compose_song/score.h"

#include "tools/compose_song/instruments.h"
#include "tools/compose_song/notation.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// The pad takes three channels, 4 to 6, so ARP_CH is 7, LEAD_CH 8 and SHIMMER_CH 9; kick, snare,
// hat and bass are 0 to 3.
enum Channel { KICK_CH, SNARE_CH, HAT_CH, BASS_CH, PAD_CH, ARP_CH = PAD_CH + 3, LEAD_CH, SHIMMER_CH };

constexpr int BAR = 16;
constexpr int ROWS = 64;
// Sixteen rows per bar and 64 per pattern give four bars, the length of every Progression.
constexpr int BARS = ROWS / BAR;
constexpr int BREAK_BPM = 110;
constexpr int MAIN_BPM = 120;

struct Chord {
    const char* bass;
    std::array<const char*, 3> pad;
    std::array<const char*, 3> arp;
    // 0x37 adds 3 and 7 semitones, a minor chord; 0x47 adds 4 and 7, a major one.
    uint8_t arpeggio;  // effect 0 parameter: the chord's third and fifth
};

const Chord DM{"D2", {"D4", "F4", "A4"}, {"D5", "F5", "A5"}, 0x37};
const Chord BB{"Bb1", {"D4", "F4", "Bb4"}, {"Bb4", "D5", "F5"}, 0x47};
const Chord GM{"G1", {"D4", "G4", "Bb4"}, {"G4", "Bb4", "D5"}, 0x37};
const Chord AM{"A1", {"C4", "E4", "A4"}, {"A4", "C5", "E5"}, 0x37};
const Chord A{"A1", {"C#4", "E4", "A4"}, {"A4", "C#5", "E5"}, 0x47};
const Chord C{"C2", {"C4", "E4", "G4"}, {"C5", "E5", "G5"}, 0x47};

using Progression = std::array<const Chord*, BARS>;
// One chord per bar; writers index it with bar % BARS, so the 32-row break loop uses only its
// first two chords.
const Progression HOME{&DM, &BB, &GM, &A};
const Progression RISE{&BB, &C, &AM, &DM};
const Progression TURN{&GM, &BB, &C, &A};
const Progression BREAK_CHORDS{&BB, &A, &BB, &A};

// Unnamed fields keep PhraseStyle's defaults; SOFT_BELL_STYLE's volume column is 0x10 + 36.
const PhraseStyle LEAD_STYLE{.instrument = LEAD, .slideSpeed = 0x0C, .vibrato = 0x55, .fall = 0x10, .fade = 0x01};
const PhraseStyle BELL_STYLE{.instrument = BELL};
const PhraseStyle SOFT_BELL_STYLE{.instrument = BELL, .volume = vol(36)};

// Runs while the module is being built, before the output file is touched.
[[noreturn]] void badScore(const char* what) {
    std::fprintf(stderr, "compose_song: %s\n", what);
    std::exit(1);
}

XmCell& cell(PatternGrid& p, int row, int channel) { return p.at(row, channel); }

// Drums always sound at C4, the note each drum sample is tuned to play at its own rate; the effect
// columns are left as they were.
void hit(PatternGrid& p, int row, int channel, uint8_t instrument, int volume) {
    XmCell& c = cell(p, row, channel);
    c.note = note("C4");
    c.instrument = instrument;
    c.volume = vol(volume);
}

// Sets only the effect columns, so it can share a cell with a note written before or after it.
void effect(PatternGrid& p, int row, int channel, uint8_t effect, uint8_t param) {
    XmCell& c = cell(p, row, channel);
    c.effect = effect;
    c.param = param;
}

// A phrase that must fill the pattern exactly.
void phrase(PatternGrid& p, int channel, const PhraseStyle& style, std::string_view text) {
    // The text must hold exactly p.rows tokens, 64 for a full pattern; any other count stops
    // composition.
    if (write_phrase(p, channel, 0, style, text) != p.rows) badScore("a phrase does not fill its pattern");
}

// ---- drums ----

enum class Drums { NONE, HATS, BEAT, BEAT_FILL, BEAT_DROP, BUILD, SPARSE };

void hats(PatternGrid& p, int fromBar, int toBar, int loud, int soft) {
    // Hats fall on even rows; those with row % 4 == 2, the off-beats 2, 6, 10 and so on, get the
    // loud volume.
    for (int row = fromBar * BAR; row < toBar * BAR; row += 2) hit(p, row, HAT_CH, HAT, row % 4 == 2 ? loud : soft);
}

// Kicks on rows 0 and 8 of the bar, plus 10 in odd bars; snares on 4 and 12.
void beat(PatternGrid& p, int bar) {
    const int r = bar * BAR;
    hit(p, r, KICK_CH, KICK, 54);
    hit(p, r + 8, KICK_CH, KICK, 50);
    if (bar % 2 == 1) hit(p, r + 10, KICK_CH, KICK, 38);
    hit(p, r + 4, SNARE_CH, SNARE, 64);
    hit(p, r + 12, SNARE_CH, SNARE, 64);
}

void drums(PatternGrid& p, Drums style) {
    switch (style) {
        case Drums::NONE:
            return;
        case Drums::HATS:
            hats(p, 0, BARS, 56, 40);
            return;
        case Drums::SPARSE:
            hats(p, 0, BARS, 52, 34);
            hit(p, 0, KICK_CH, KICK, 56);
            hit(p, 2 * BAR, KICK_CH, KICK, 48);
            return;
        case Drums::BEAT:
        case Drums::BEAT_FILL:
        case Drums::BEAT_DROP:
            // BEAT_DROP leaves the last bar without hats or beat, holding just one kick on its
            // first row, row 48.
            hats(p, 0, style == Drums::BEAT_DROP ? BARS - 1 : BARS, 64, 44);
            for (int bar = 0; bar < (style == Drums::BEAT_DROP ? BARS - 1 : BARS); ++bar) beat(p, bar);
            if (style == Drums::BEAT_FILL)
                for (int row = 13; row < BAR; ++row)
                    hit(p, (BARS - 1) * BAR + row, SNARE_CH, SNARE, 40 + 8 * (row - 13));
            if (style == Drums::BEAT_DROP) hit(p, (BARS - 1) * BAR, KICK_CH, KICK, 56);
            return;
        case Drums::BUILD:
            // Snare eighths, then sixteenths, swelling into the return.
            for (int row = 2 * BAR; row < 3 * BAR; row += 2) hit(p, row, SNARE_CH, SNARE, 16 + (row - 2 * BAR));
            // Bar 3 plays every row, rising from volume 32 at row 48 to 62 at row 63, inside the
            // 0..64 range.
            for (int row = 3 * BAR; row < ROWS; ++row) hit(p, row, SNARE_CH, SNARE, 32 + (row - 3 * BAR) * 2);
            // Kicks every four rows over the last two bars, from 36 at row 32 to 50 at row 60; the
            // first two bars stay silent.
            for (int row = 2 * BAR; row < ROWS; row += 4) hit(p, row, KICK_CH, KICK, 36 + (row - 2 * BAR) / 2);
            return;
    }
}

// ---- bass ----

enum class Bass { HELD, DRIVE, GLIDE };

void bass(PatternGrid& p, const Progression& chords, Bass style) {
    // Where the driving line plays in a bar, an octave up on the off-beat.
    struct Step {
        int row;
        int octave;
        int volume;
    };
    static constexpr Step DRIVE_STEPS[] = {{0, 0, 64},  {3, 0, 50},  {6, 0, 58}, {8, 1, 54},
                                           {10, 0, 60}, {12, 0, 50}, {14, 1, 46}};
    // Bars come from p.rows, so a 32-row pattern gets two.
    for (int bar = 0; bar < p.rows / BAR; ++bar) {
        const uint8_t root = note(chords[bar % BARS]->bass);
        const int r = bar * BAR;
        if (style == Bass::DRIVE) {
            for (const Step& s : DRIVE_STEPS) {
                XmCell& c = cell(p, r + s.row, BASS_CH);
                // Twelve note numbers make an octave: with Bb1 as root, rows 8 and 14 play Bb2.
                c.note = static_cast<uint8_t>(root + 12 * s.octave);
                c.instrument = BASS;
                c.volume = vol(s.volume);
            }
            continue;
        }
        XmCell& c = cell(p, r, BASS_CH);
        c.note = root;
        // After the first bar, GLIDE gives the new root with tone portamento and no instrument, so
        // the ringing bass slides to it instead of being struck again.
        if (style == Bass::GLIDE && bar > 0) {
            c.effect = TONE_PORTA;
            c.param = 0x06;
        } else {
            c.instrument = BASS;
            c.volume = vol(60);
        }
    }
}

// ---- pad, arpeggios, shimmer ----

// The pad starts once, in the first pattern, and is never struck again: its
// voices glide from chord to chord for the whole song, across patterns, the
// break's loop and the jump back to the restart position, so it never drops
// out to swell in again.
enum class PadStart { STRIKE, GLIDE };

void pad(PatternGrid& p, const Progression& chords, int volume, PadStart start = PadStart::GLIDE) {
    // In XM's 0..255 panning 0x80 is the centre, so the voices sit left of it, on it and right of
    // it.
    static constexpr uint8_t PANNING[3] = {0x50, 0x80, 0xB0};
    for (int bar = 0; bar < p.rows / BAR; ++bar) {
        const Chord& chord = *chords[bar % BARS];
        for (int voice = 0; voice < 3; ++voice) {
            const uint8_t n = note(chord.pad[voice]);
            XmCell& c = cell(p, bar * BAR, PAD_CH + voice);
            if (bar == 0 && start == PadStart::STRIKE) {
                c.note = n;
                c.instrument = PAD;
                c.volume = vol(volume);
                c.effect = SET_PANNING;
                c.param = PANNING[voice];
                continue;
            }
            // A pattern does not know the chord it follows, so its first bar
            // names every voice; later bars only the voices that move.
            if (bar > 0 && note(chords[bar - 1]->pad[voice]) == n) continue;
            c.note = n;
            c.effect = TONE_PORTA;
            c.param = 0x10;
            if (bar == 0) c.volume = vol(volume);
        }
    }
}

enum class Arp { SIXTEENTHS, EIGHTHS };

void arp(PatternGrid& p, const Progression& chords, Arp style, int fromBar, int loud) {
    // Chord tone per row: 0..2 the chord, 3 the root an octave up.
    static constexpr int FIGURE[BAR] = {0, 1, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1};
    // Eighths take every other FIGURE entry: tones 0, 2, 0, 2, 2, 0, 2, 2 across a bar.
    const int stride = style == Arp::SIXTEENTHS ? 1 : 2;
    for (int row = fromBar * BAR; row < p.rows; row += stride) {
        const Chord& chord = *chords[(row / BAR) % BARS];
        const int tone = FIGURE[row % BAR];
        XmCell& c = cell(p, row, ARP_CH);
        // Tone 3 raises the first arp note by 12: over Dm, D5 becomes D6.
        c.note = static_cast<uint8_t>(tone == 3 ? note(chord.arp[0]) + 12 : note(chord.arp[static_cast<size_t>(tone)]));
        c.instrument = PLUCK;
        // Loud on rows divisible by 4, three quarters on other even rows, half on odd rows; loud
        // 64 gives 64, 48, 32, and loud 52 gives 52, 39, 26 by integer division.
        c.volume = vol(row % 4 == 0 ? loud : row % 2 == 0 ? loud * 3 / 4 : loud / 2);
    }
}

// A held note per bar that the arpeggio effect turns into a glittering chord.
void shimmer(PatternGrid& p, const Progression& chords, int fromBar, int volume) {
    // The arpeggio effect acts only on rows that carry it, so it goes on every row. The note is
    // struck only on each bar's first row, an octave above the first arp note.
    for (int row = fromBar * BAR; row < p.rows; ++row) {
        const Chord& chord = *chords[(row / BAR) % BARS];
        XmCell& c = cell(p, row, SHIMMER_CH);
        if (row % BAR == 0) {
            c.note = static_cast<uint8_t>(note(chord.arp[0]) + 12);
            c.instrument = SHIMMER;
            c.volume = vol(volume);
        }
        c.effect = ARPEGGIO;
        c.param = chord.arpeggio;
    }
}

// ---- melodies ----

constexpr std::string_view LEAD_HOME_1 =
    "A4 . . . . . D5 . E5 . . . F5 . . . "
    "F5 . ~ ~ ~ ~ ~ ~ E5 . . . D5 . . . "
    "D5 . . . Bb4 . . . C5 . . . D5 . G5/ ~ "
    "E5 . ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ^ . . .";
// Like LEAD_HOME_1, each melody is four 16-token bars, 64 tokens in all, as phrase() demands of a
// full pattern.
constexpr std::string_view LEAD_HOME_2 =
    "F5 . A5/ ~ ~ ~ G5 . F5 . . . E5 . F5 . "
    "D5 . . . ~ ~ ~ ~ F5 . . . Bb5 . . . "
    "A5 . ~ ~ ~ ~ ~ ~ G5 . . . F5 . G5 . "
    "E5 . ~ ~ ~ ~ ~ ~ C#5 . ~ ~ ~ ~ ^ .";
constexpr std::string_view LEAD_RISE =
    "D6 . . . ~ ~ ~ ~ C6 . Bb5 . . . A5 . "
    "G5 . ~ ~ ~ ~ ~ ~ E5 . . . G5 . C6 . "
    "C6 . ~ ~ ~ ~ A5 . . . E5 . . . G5 . "
    "F5 . ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ \\ \\ ^ .";
constexpr std::string_view LEAD_TURN =
    "D5 . . . G5 . . . Bb5 . . . A5 . G5 . "
    "F5 . ~ ~ ~ ~ ~ ~ D5 . . . F5 . . . "
    "G5 . . . E5 . . . C5 . . . E5 . G5/ . "
    "A5 . ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ > > > ^";
constexpr std::string_view LEAD_BREAK =
    "D5 . ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ Bb4/ ~ ~ ~ "
    "F5/ ~ ~ ~ ~ ~ ~ ~ D5 . ~ ~ ~ ~ ~ ~ "
    "E5 . ~ ~ ~ ~ G5/ ~ ~ ~ ~ ~ ~ ~ ~ ~ "
    "A5 . ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ^ . . .";
constexpr std::string_view LEAD_OUTRO =
    "D5 . ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ "
    "~ ~ ~ ~ ~ ~ ~ ~ C5 . . . Bb4 . . . "
    "A4 . ~ ~ ~ ~ ~ ~ ~ ~ ~ ~ > > > > "
    "> > > > > > > > ^ . . . . . . .";
constexpr std::string_view BELLS_INTRO =
    ". . . . . . . . . . . . . . . . "
    "F5 . . . . . . . A5 . . . . . . . "
    "D6 . . . . . . . Bb5 . . . . . . . "
    "C#6 . . . . . . . E6 . . . . . . .";
constexpr std::string_view BELLS_HOME =
    "D6 . . A5 . . F5 . . . A5 . D6 . E6 . "
    "F6 . . D6 . . Bb5 . . . D6 . F6 . . . "
    "G6 . . D6 . . Bb5 . . . G5 . Bb5 . D6 . "
    "E6 . . C#6 . . A5 . . . E5 . A5 . C#6 .";
constexpr std::string_view BELLS_RISE =
    "F6 . . D6 . . Bb5 . . . F6 . G6 . F6 . "
    "E6 . . C6 . . G5 . . . C6 . E6 . G6 . "
    "E6 . . C6 . . A5 . . . C6 . E6 . . . "
    "D6 . . A5 . . F5 . . . . . . . . .";
// Two bars, 32 tokens, for the 32-row break loop.
constexpr std::string_view BELLS_BREAK =
    "F6 . . D6 . . Bb5 . . . . . D6 . . . "
    "E6 . . C#6 . . A5 . . . . . E5 . . .";
constexpr std::string_view BELLS_COUNTER =
    "A5 . . . . . . . . . . . D6 . . . "
    "F5 . . . . . . . . . . . Bb5 . . . "
    "D6 . . . . . . . . . . . G5 . . . "
    "E5 . . . . . . . . . . . A5 . . .";

// ---- patterns ----

PatternGrid grid(int rows = ROWS) { return PatternGrid(rows, WHITEPINE_CHANNELS); }

// The only pattern that strikes the pad; every other pattern continues it by gliding.
PatternGrid introDawn() {
    PatternGrid p = grid();
    pad(p, HOME, 44, PadStart::STRIKE);
    shimmer(p, HOME, 0, 0);
    // The shimmer swells in under the pad over the first two bars.
    for (int row = 0; row < ROWS; ++row) cell(p, row, SHIMMER_CH).volume = vol(std::min(34, 4 + row));
    phrase(p, LEAD_CH, SOFT_BELL_STYLE, BELLS_INTRO);
    return p;
}

PatternGrid introPulse() {
    PatternGrid p = grid();
    pad(p, HOME, 42);
    shimmer(p, HOME, 0, 34);
    bass(p, HOME, Bass::HELD);
    drums(p, Drums::HATS);
    arp(p, HOME, Arp::EIGHTHS, 1, 52);
    return p;
}

PatternGrid mainPart(const Progression& chords, std::string_view lead, Drums beat) {
    PatternGrid p = grid();
    pad(p, chords, 42);
    bass(p, chords, Bass::DRIVE);
    drums(p, beat);
    arp(p, chords, Arp::SIXTEENTHS, 0, 64);
    phrase(p, LEAD_CH, LEAD_STYLE, lead);
    // Whatever glittered before lets go slowly.
    cell(p, 0, SHIMMER_CH).note = XM_KEY_OFF;
    return p;
}

PatternGrid interlude(const Progression& chords, std::string_view bells, Drums beat) {
    PatternGrid p = grid();
    pad(p, chords, 42);
    bass(p, chords, Bass::DRIVE);
    drums(p, beat);
    arp(p, chords, Arp::EIGHTHS, 0, 60);
    shimmer(p, chords, 0, 28);
    // The interlude puts bells on the lead channel in place of the lead.
    phrase(p, LEAD_CH, BELL_STYLE, bells);
    return p;
}

// Two bars played three times at a slower tempo.
PatternGrid breakLoop() {
    // Only 32 rows; the loop effects below play them three times.
    PatternGrid p = grid(2 * BAR);
    // Effect F with a parameter of 0x20 or more sets BPM, here 110; the drum channels are empty in
    // the break, so they can carry these global effects.
    effect(p, 0, SNARE_CH, SPEED_OR_BPM, BREAK_BPM);
    effect(p, 0, KICK_CH, EXTENDED, 0x60);
    // E60 on row 0 marks the loop start and E62 on the last row jumps back twice, so 3 × 32 = 96
    // rows are heard, the figure whitepine_plan uses.
    effect(p, p.rows - 1, KICK_CH, EXTENDED, 0x62);
    pad(p, BREAK_CHORDS, 48);
    bass(p, BREAK_CHORDS, Bass::GLIDE);
    arp(p, BREAK_CHORDS, Arp::EIGHTHS, 0, 48);
    shimmer(p, BREAK_CHORDS, 0, 40);
    phrase(p, LEAD_CH, SOFT_BELL_STYLE, BELLS_BREAK);
    return p;
}

PatternGrid breakRise() {
    PatternGrid p = grid();
    pad(p, TURN, 46);
    bass(p, TURN, Bass::GLIDE);
    arp(p, TURN, Arp::EIGHTHS, 0, 48);
    drums(p, Drums::BUILD);
    phrase(p, LEAD_CH, LEAD_STYLE, LEAD_BREAK);
    shimmer(p, TURN, 0, 32);
    // In the last bar the shimmer climbs instead of glittering.
    for (int row = 3 * BAR + 1; row < ROWS; ++row) effect(p, row, SHIMMER_CH, PORTA_UP, 0x02);
    return p;
}

PatternGrid returnPart() {
    PatternGrid p = mainPart(HOME, LEAD_HOME_1, Drums::BEAT);
    // Brings the tempo back from the break's 110 to 120 on the first row.
    effect(p, 0, SNARE_CH, SPEED_OR_BPM, MAIN_BPM);
    // The counter-melody goes on the shimmer channel, which mainPart leaves empty apart from the
    // key off on row 0.
    phrase(p, SHIMMER_CH, SOFT_BELL_STYLE, BELLS_COUNTER);
    return p;
}

// Thins out and hands over to the pulse of the intro, where the song loops.
PatternGrid outro() {
    PatternGrid p = grid();
    pad(p, HOME, 42);
    bass(p, HOME, Bass::HELD);
    drums(p, Drums::SPARSE);
    arp(p, HOME, Arp::SIXTEENTHS, 0, 52);
    phrase(p, LEAD_CH, LEAD_STYLE, LEAD_OUTRO);
    shimmer(p, HOME, 2, 34);
    return p;
}

// Must list the patterns in the same order as the grids vector in patterns(), since orders refer
// to them by position.
enum PatternNumber : uint8_t {
    INTRO_DAWN,
    INTRO_PULSE,
    HOME_1,
    HOME_2,
    RISE_1,
    TURN_1,
    INTERLUDE_HOME,
    INTERLUDE_RISE,
    BREAK_LOOP,
    BREAK_RISE,
    RETURN,
    OUTRO,
};

std::vector<XmPattern> patterns() {
    std::vector<PatternGrid> grids = {
        introDawn(),
        introPulse(),
        mainPart(HOME, LEAD_HOME_1, Drums::BEAT),
        mainPart(HOME, LEAD_HOME_2, Drums::BEAT_FILL),
        mainPart(RISE, LEAD_RISE, Drums::BEAT),
        mainPart(TURN, LEAD_TURN, Drums::BEAT_FILL),
        interlude(HOME, BELLS_HOME, Drums::BEAT),
        interlude(RISE, BELLS_RISE, Drums::BEAT_DROP),
        breakLoop(),
        breakRise(),
        returnPart(),
        outro(),
    };
    // The interlude's bass falls away into the break.
    PatternGrid& fall = grids[INTERLUDE_RISE];
    // Rows 60 to 63 get portamento down, bending the last two DRIVE notes, on rows 60 and 62,
    // downward.
    for (int row = ROWS - 4; row < ROWS; ++row) effect(fall, row, BASS_CH, PORTA_DOWN, 0x06);

    std::vector<XmPattern> out;
    for (const PatternGrid& g : grids) out.push_back(g.pattern());
    return out;
}

}  // namespace

const std::vector<OrderPlan>& whitepine_plan() {
    // HOME_2, RISE_1 and TURN_1 play twice, so the fifteen orders reuse twelve patterns; the
    // rows-heard figure counts the break loop's repeats.
    static const std::vector<OrderPlan> plan = {
        {INTRO_DAWN, ROWS, MAIN_BPM},     {INTRO_PULSE, ROWS, MAIN_BPM},    {HOME_1, ROWS, MAIN_BPM},
        {HOME_2, ROWS, MAIN_BPM},         {RISE_1, ROWS, MAIN_BPM},         {TURN_1, ROWS, MAIN_BPM},
        {INTERLUDE_HOME, ROWS, MAIN_BPM}, {INTERLUDE_RISE, ROWS, MAIN_BPM}, {BREAK_LOOP, 3 * 2 * BAR, BREAK_BPM},
        {BREAK_RISE, ROWS, BREAK_BPM},    {RETURN, ROWS, MAIN_BPM},         {HOME_2, ROWS, MAIN_BPM},
        {RISE_1, ROWS, MAIN_BPM},         {TURN_1, ROWS, MAIN_BPM},         {OUTRO, ROWS, MAIN_BPM},
    };
    return plan;
}

int64_t whitepine_length_frames() {
    int64_t frames = 0;
    // Each row weighs WHITEPINE_SPEED × (120000 / bpm): 1000 at 120 BPM, and 1090 at 110 BPM
    // because the integer division drops the fraction.
    for (const OrderPlan& o : whitepine_plan()) frames += int64_t{o.rowsHeard} * WHITEPINE_SPEED * (120000 / o.bpm);
    return frames;
}

XmModule compose_whitepine() {
    XmModule m;
    m.name = "Whitepine Nocturne";
    m.channels = WHITEPINE_CHANNELS;
    m.flags = 1;
    m.tempo = WHITEPINE_SPEED;
    m.bpm = MAIN_BPM;
    m.restart = WHITEPINE_RESTART;
    for (const OrderPlan& o : whitepine_plan()) m.orders.push_back(o.pattern);
    m.patterns = patterns();
    m.instruments = whitepine_instruments();
    return m;
}
