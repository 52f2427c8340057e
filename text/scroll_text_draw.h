// Drawing the two scrolling texts. Each draws every glyph, whether inside the
// window or not, with the texture table's names, and then steps its motion by
// one frame. Texturing must be on.
#pragma once

#include <cstdint>

#include "text/scroll_text.h"

// The greetings line; the frame loop switches texturing on around it.
void drawGreetings(ScrollTextState& greetings, const std::uint32_t* textures);

// The dancing text; the Scene's drawDancingText switches texturing around it.
void drawDancingGlyphs(ScrollTextState& dancing, const std::uint32_t* textures);
