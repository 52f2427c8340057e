/*
 * Writes a Scene as text, one "name value" line per member, through dumpFloat and dumpInt. Names
 * carry dotted prefixes such as "snow2.channel3.", "snow2.flake13." or "logo.". Members come out
 * in the order Scene declares them, leaving out the picture folder and the load report. The scroll
 * texts go through their own dump, followed by the texture names by entry number and the loaded
 * flag.
 */
#include "scene/scene_dump.h"

#include <string>

#include "draw/dump_line.h"
#include "scene/scene.h"
#include "text/scroll_text_dump.h"

namespace {

// Fields are written in Snowflake's declaration order. p stays valid because prefix outlives every
// call here.
void dumpSnowflake(std::FILE* out, const std::string& prefix, const Snowflake& flake) {
    const char* p = prefix.c_str();
    dumpFloat(out, p, "gustSpeed", flake.gustSpeed);
    dumpInt(out, p, "gustPhase", flake.gustPhase);
    dumpFloat(out, p, "alpha", flake.alpha);
    dumpFloat(out, p, "spinZ", flake.spinZ);
    dumpFloat(out, p, "spinY", flake.spinY);
    dumpFloat(out, p, "spinX", flake.spinX);
    dumpFloat(out, p, "fall", flake.fall);
    dumpFloat(out, p, "drift", flake.drift);
    dumpFloat(out, p, "xBase", flake.xBase);
}

template <int N>
void dumpSnowGroup(std::FILE* out, int group, const SnowGroup<N>& snow) {
    const std::string name = "snow" + std::to_string(group);
    // Channels count down from 3 and flakes from N because SnowGroup stores channel 3 and the
    // highest-numbered flake first. Counting down therefore walks both arrays front to back, so
    // the dump follows storage order; for group 2, flake13 comes first and flake1 last.
    for (int c = 3; c >= 1; --c) {
        const std::string prefix = name + ".channel" + std::to_string(c) + ".";
        dumpFloat(out, prefix.c_str(), "speed", snow.channel(c).speed);
        dumpInt(out, prefix.c_str(), "phase", snow.channel(c).phase);
    }
    for (int k = N; k >= 1; --k) {
        dumpSnowflake(out, name + ".flake" + std::to_string(k) + ".", snow.flake(k));
    }
}

void dumpLogo(std::FILE* out, const Logo& logo) {
    const char* p = "logo.";
    dumpFloat(out, p, "ySpeed", logo.ySpeed);
    dumpInt(out, p, "yPhase", logo.yPhase);
    dumpFloat(out, p, "xSpeed", logo.xSpeed);
    dumpInt(out, p, "xPhase", logo.xPhase);
    dumpFloat(out, p, "halfHeightSpeed", logo.halfHeightSpeed);
    dumpInt(out, p, "halfHeightPhase", logo.halfHeightPhase);
    dumpFloat(out, p, "halfWidthSpeed", logo.halfWidthSpeed);
    dumpInt(out, p, "halfWidthPhase", logo.halfWidthPhase);
    dumpFloat(out, p, "angleSpeed", logo.angleSpeed);
    dumpInt(out, p, "anglePhase", logo.anglePhase);
    dumpFloat(out, p, "halfHeight", logo.halfHeight);
    dumpFloat(out, p, "halfWidth", logo.halfWidth);
    dumpFloat(out, p, "angle", logo.angle);
    dumpFloat(out, p, "y", logo.y);
    dumpFloat(out, p, "x", logo.x);
}

}  // namespace

void dumpScene(const Scene& scene, std::FILE* out) {
    dumpFloat(out, "", "overlaySpeed", scene.overlaySpeed);
    dumpInt(out, "", "overlayPhase", scene.overlayPhase);
    dumpFloat(out, "", "flashAlpha", scene.flashAlpha);
    dumpFloat(out, "", "gradientBottomAlpha", scene.gradientBottomAlpha);
    dumpFloat(out, "", "gradientTopAlpha", scene.gradientTopAlpha);
    dumpSnowGroup(out, 1, scene.snow1);
    dumpSnowGroup(out, 2, scene.snow2);
    dumpSnowGroup(out, 3, scene.snow3);
    dumpLogo(out, scene.logo);
    dumpScrollText(out, "greetings", scene.greetings);
    dumpScrollText(out, "dancing", scene.dancing);
    // The entry number itself becomes the name, so entry 0 is written as a member named 0 under
    // the "textures." prefix.
    for (std::size_t entry = 0; entry < assets::TEXTURE_COUNT; ++entry) {
        dumpInt(out, "textures.", std::to_string(entry).c_str(), scene.textures[entry]);
    }
    dumpInt(out, "", "texturesLoaded", scene.texturesLoaded);
}
