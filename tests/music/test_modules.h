// Modules built in code with the XM writer, for the tests of the engine and
// of the programs around it.
#pragma once

#include "tools/xm_writer/xm_writer.h"

// A module with `channels` channels, one pattern of `rows` empty rows, order
// list {0}, speed 6, BPM 125, linear periods, and one instrument holding one
// looped 8-bit sample of 64 values (volume 64, panning 128) for every note.
XmModule basic_module(int channels = 1, int rows = 64);

XmCell& cell(XmModule& module, int row, int channel, int pattern = 0);
