/*
 * Builds the Scene's start state and wraps the snow and text drawing in texture on and off pairs.
 * The constructor seeds every flake of the three snow groups from that group's constant table.
 * loadTextures runs the texture load once and keeps its report.
 */
#include "scene/scene.h"

#include <GL/gl.h>

#include "image/texture_table.h"
#include "scene/snowflakes.h"
#include "text/scroll_text_draw.h"

namespace {

template <int N>
void placeFlakes(int group, SnowGroup<N>& snow) {
    const SnowGroupConstants& constants = snowGroupConstants(group);
    // k is a flake number counted from 1. flake(k) maps it to slot N - k, so flake 1 of group 1
    // lands in the last of its 20 slots.
    for (int k = 1; k <= N; ++k) {
        const FlakeConstants& c = constants.flakes[k - 1];
        Snowflake& flake = snow.flake(k);
        flake.alpha = c.alphaStart;
        flake.fall = c.fallStart;
        flake.xBase = c.xBaseStart;
    }
}

}  // namespace

Scene::Scene() {
    placeFlakes(1, snow1);
    placeFlakes(2, snow2);
    placeFlakes(3, snow3);
}

void Scene::loadTextures() {
    if (texturesLoaded != 0) {
        return;
    }
    textureReport = loadTextureTable(textures, pictureFolder);
    texturesLoaded = 1;
}

void Scene::drawSnowGroup2() {
    glEnable(GL_TEXTURE_2D);
    drawSnowGroup(2, snow2, textures);
    stepSnowGroup(2, snow2);
    glDisable(GL_TEXTURE_2D);
}

void Scene::drawSnowGroup3() {
    glEnable(GL_TEXTURE_2D);
    drawSnowGroup(3, snow3, textures);
    stepSnowGroup(3, snow3);
    glDisable(GL_TEXTURE_2D);
}

void Scene::drawDancingText() {
    glEnable(GL_TEXTURE_2D);
    drawDancingGlyphs(dancing, textures);
    glDisable(GL_TEXTURE_2D);
}
