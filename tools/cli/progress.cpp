/*
 * Records a start time at construction and redraws one line on standard error only when due allows
 * it. That means on a terminal, after the first second, and at least a quarter second after the
 * last draw, whose time due records. draw rewrites the line in place; clear wipes it only when
 * something was drawn.
 */
#include "tools/cli/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/terminal.h"

namespace cli {

namespace {

constexpr double FIRST_AFTER_SECONDS = 1.0;
constexpr double REDRAW_SECONDS = 0.25;

// Minutes and seconds, "2:05".
std::string clock_text(double seconds) {
    // Negatives count as 0; 125.4 rounds to 125, shown "2:05".
    const long whole = std::lround(std::max(0.0, seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

}  // namespace

ProgressLine::ProgressLine(const char* tool) : tool_(tool), terminal_(platform::errorOutputIsTerminal()) {}

double ProgressLine::elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

bool ProgressLine::due() {
    if (!terminal_) return false;
    const double now = elapsed();
    if (now < FIRST_AFTER_SECONDS || now - lastDrawn_ < REDRAW_SECONDS) return false;
    lastDrawn_ = now;
    return true;
}

void ProgressLine::draw(double fraction, const std::string& words) {
    fraction = std::clamp(fraction, 0.0, 1.0);
    std::fprintf(stderr, "\r%s: %d%%, %s", tool_, static_cast<int>(fraction * 100), words.c_str());
    if (fraction > 0 && fraction < 1)
        std::fprintf(stderr, ", %s left", clock_text(lastDrawn_ * (1 - fraction) / fraction).c_str());
    std::fputs("\033[K", stderr);
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressLine::clear() {
    if (!drawn_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    drawn_ = false;
}

}  // namespace cli
