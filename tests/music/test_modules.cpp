/*
 * Builds the smallest playable module for the engine tests, and reaches its pattern cells by row
 * and channel in the row-major layout the patterns use.
 */
#include "tests/music/test_modules.h"

XmModule basic_module(int channels, int rows) {
    XmModule module;
    module.name = "test";
    module.channels = static_cast<std::uint16_t>(channels);
    module.orders = {0};
    XmPattern pattern;
    pattern.rows = static_cast<std::uint16_t>(rows);
    pattern.cells.resize(static_cast<std::size_t>(rows * channels));
    module.patterns.push_back(pattern);
    XmSample sample;
    // A square wave of 32 values at 100 and 32 at -100, looped over all 64 values so a note keeps
    // sounding.
    for (int i = 0; i < 64; ++i) sample.pcm.push_back(static_cast<std::int16_t>(i < 32 ? 100 : -100));
    sample.loopType = XM_LOOP_FORWARD;
    sample.loopStart = 0;
    sample.loopLength = 64;
    XmInstrument instrument;
    instrument.samples.push_back(sample);
    module.instruments.push_back(instrument);
    return module;
}

// Cells are stored row by row, so the index is row × channels + channel; with 4 channels, row 2,
// channel 1 is cell 9. Row, channel and pattern must lie inside the module.
XmCell& cell(XmModule& module, int row, int channel, int pattern) {
    return module.patterns[static_cast<std::size_t>(pattern)]
        .cells[static_cast<std::size_t>(row * module.channels + channel)];
}
