/*
 * Writes one scrolling text's motion state as name/value lines, each name prefixed with the text's
 * name and a dot. Members go out in the struct's declared order, which is also its memory order.
 * The per-group members are reached through WAVE_GROUPS, so group g is read at index g - 1 while
 * the loops count down from 10.
 */
#include "text/scroll_text_dump.h"

#include <string>

#include "draw/dump_line.h"
#include "text/scroll_text.h"

void dumpScrollText(std::FILE* out, const char* textName, const ScrollTextState& state) {
    // The std::string keeps the prefix alive, because every dump call below only borrows its
    // c_str() pointer.
    const std::string prefix = std::string(textName) + ".";
    const char* p = prefix.c_str();
    dumpFloat(out, p, "swaySpeed", state.swaySpeed);
    dumpInt(out, p, "swayPhase", state.swayPhase);
    dumpFloat(out, p, "rockSpeed", state.rockSpeed);
    dumpInt(out, p, "rockPhase", state.rockPhase);
    for (int g = SCROLL_TEXT_GROUPS; g >= 1; --g) {
        const std::string member = "waveSpeed" + std::to_string(g);
        dumpFloat(out, p, member.c_str(), state.*WAVE_GROUPS[g - 1].speed);
    }
    for (int g = SCROLL_TEXT_GROUPS; g >= 1; --g) {
        const std::string timer = "waveTimer" + std::to_string(g);
        const std::string phase = "wavePhase" + std::to_string(g);
        dumpFloat(out, p, timer.c_str(), state.*WAVE_GROUPS[g - 1].timer);
        dumpInt(out, p, phase.c_str(), state.*WAVE_GROUPS[g - 1].phase);
    }
    dumpFloat(out, p, "scrollCountdown", state.scrollCountdown);
    dumpFloat(out, p, "startDelay", state.startDelay);
    // This stops at group 2 because rockAngle sits between waveOffset2 and waveOffset1 in the
    // struct, so those two are written separately after the loop.
    for (int g = SCROLL_TEXT_GROUPS; g >= 2; --g) {
        const std::string member = "waveOffset" + std::to_string(g);
        dumpFloat(out, p, member.c_str(), state.*WAVE_GROUPS[g - 1].offset);
    }
    dumpFloat(out, p, "rockAngle", state.rockAngle);
    dumpFloat(out, p, "waveOffset1", state.waveOffset1);
    dumpFloat(out, p, "scrollX", state.scrollX);
    dumpFloat(out, p, "textY", state.textY);
    dumpFloat(out, p, "swayX", state.swayX);
}
