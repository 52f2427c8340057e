// The valley behind everything and the snowy edge in front of it.
#include "tools/make_art/pictures.h"

#include <cmath>

namespace make_art {

namespace {

// A rolling ridge line: a sum of a few slow waves around a base height.
struct Ridge {
    // The y coordinate, in pixels from the top, that the waves swing around.
    double base;
    double waves[3][3];  // amplitude, frequency (cycles per picture width), phase

    double at(double x, double width) const {
        double y = base;
        // For example, the first background layer at x = 0 gives base + 14 sin 0.4 + 7 sin 2.0 + 3
        // sin 1.0, about base + 14.3.
        for (const auto& w : waves) y += w[0] * std::sin(2 * pi * w[1] * x / width + w[2]);
        return y;
    }
};

void ridge_path(cairo_t* cr, const Ridge& ridge, double width, double bottom) {
    cairo_move_to(cr, 0, bottom);
    // The crest is sampled every 2 pixels and the shape closes down to `bottom`, so filling covers
    // everything under the ridge.
    for (double x = 0; x <= width; x += 2) cairo_line_to(cr, x, ridge.at(x, width));
    cairo_line_to(cr, width, bottom);
    cairo_close_path(cr);
}

// A snowy pine: stacked drooping tiers, dark needles, snow resting on the upper slope of every tier.
void draw_pine(cairo_t* cr, double x, double base, double height, std::uint32_t needles, double snow, Random& random) {
    // Three tiers below 20 pixels of height, five below 60 and seven otherwise.
    const int tiers = height < 20 ? 3 : (height < 60 ? 5 : 7);
    const double width = height * random.between(0.34, 0.42);
    const double trunk = height * 0.08;
    const double crown = height - trunk;

    set_colour(cr, needles);
    // The trunk is 5% of the height wide and rises 1.5 trunk lengths, so it reaches up under the
    // lowest tier.
    cairo_rectangle(cr, x - height * 0.025, base - trunk * 1.5, height * 0.05, trunk * 1.5);
    cairo_fill(cr);

    for (int k = 0; k < tiers; ++k) {
        // Tops step down from the apex and bottoms step up from the trunk, so the tiers overlap.
        // For height 100 with 3 tiers (trunk 8, crown 92), tier 0 spans base-100 to about
        // base-58.3 and tier 2 spans about base-50.9 to base-8.
        const double top = base - height + crown * (k * 0.8 / tiers);
        const double bottom = base - trunk - crown * ((tiers - 1 - k) * 0.82 / tiers);
        // The half width grows from (0.35 + 0.65 / tiers) of the full width at the top tier to the
        // full width at the bottom, varied by up to 10%.
        const double half = width * (0.35 + 0.65 * (k + 1) / tiers) * random.between(0.9, 1.1);
        const double tierHeight = bottom - top;
        const double lean = random.between(-0.04, 0.04) * half;

        cairo_move_to(cr, x + lean * 0.3, top);
        cairo_line_to(cr, x + half + lean, bottom);
        // Both control points sit 12% of the tier height above the tips, so the lower edge arches
        // up between them.
        cairo_curve_to(cr, x + half * 0.5, bottom - tierHeight * 0.12, x - half * 0.5, bottom - tierHeight * 0.12,
                       x - half + lean, bottom);
        cairo_close_path(cr);
        set_colour(cr, needles);
        cairo_fill(cr);
        // Without snow, the clumps and their random draws are skipped, so a snow value of 0 also
        // changes the numbers later trees receive.
        if (snow <= 0) continue;

        // Clumps of snow lying on the upper side of each bough, thicker towards the tips.
        set_colour(cr, 0xF4F8FF, snow);
        for (int side = -1; side <= 1; side += 2) {
            const double tipX = x + side * half + lean, tipY = bottom;
            // The vector from the tier's apex to this side's tip. Clumps are placed along it at
            // fractions t.
            const double edgeX = tipX - (x + lean * 0.3), edgeY = tipY - top;
            const double length = std::hypot(edgeX, edgeY);
            for (double t : {0.6, 0.82, 0.97}) {
                // Each of the three clump spots is left bare with a 25% chance.
                if (random.next() < 0.25) continue;
                cairo_save(cr);
                cairo_translate(cr, x + lean * 0.3 + edgeX * t, top + edgeY * t - tierHeight * 0.03);
                cairo_rotate(cr, std::atan2(edgeY, edgeX));
                // Scaling the unit circle below makes an ellipse along the bough. Its size grows
                // with t, so clumps nearer the tip are larger.
                cairo_scale(cr, length * random.between(0.08, 0.12) * (0.6 + t), tierHeight * 0.04 * (0.5 + t));
                cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
                // The restore comes before the fill. Cairo keeps the path across it, so the
                // ellipse keeps its shape, and the colour set before the save is the source again.
                cairo_restore(cr);
                cairo_fill(cr);
            }
        }
    }
}

void draw_sky(cairo_t* cr, double h) {
    // The gradient covers the top 75% of the picture. Below that Cairo pads with the last stop's
    // colour.
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h * 0.75);
    add_stop(sky, 0.0, 0x050920);
    add_stop(sky, 0.35, 0x111c48);
    add_stop(sky, 0.7, 0x35427c);
    add_stop(sky, 0.88, 0x7a6c9e);
    add_stop(sky, 1.0, 0xc497b0);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
}

void draw_stars(cairo_t* cr, double w, double h) {
    // A fixed seed, so the same stars appear on every run.
    Random random(0x5eed51);
    for (int i = 0; i < 230; ++i) {
        const double x = random.between(0, w);
        // Raising next() to the power 1.4 crowds the stars toward the top of the band from 0 to
        // 62% of the height. fade falls from 1 at the top to 0 at the bottom of that band.
        const double y = h * 0.62 * std::pow(random.next(), 1.4);
        const double fade = 1.0 - y / (h * 0.62);
        const double size = random.between(0.45, 1.1);
        // About one star in five takes the first colour.
        set_colour(cr, random.next() < 0.2 ? 0xFFE9C4 : 0xE4EEFF, fade * random.between(0.45, 1.0));
        cairo_arc(cr, x, y, size, 0, 2 * pi);
        cairo_fill(cr);
    }
    // A few bright ones with a faint four-point glint.
    for (int i = 0; i < 9; ++i) {
        const double x = random.between(10, w - 10);
        const double y = random.between(8, h * 0.4);
        const double r = random.between(3.5, 6.0);
        // The radial gradient is transparent at radius r, so the four points fade out at their
        // tips.
        cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 0, x, y, r);
        add_stop(glow, 0, 0xFFFFFF, 0.9);
        add_stop(glow, 1, 0xBFD4FF, 0);
        cairo_set_source(cr, glow);
        cairo_move_to(cr, x - r, y);
        cairo_line_to(cr, x - 0.6, y - 0.6);
        cairo_line_to(cr, x, y - r);
        cairo_line_to(cr, x + 0.6, y - 0.6);
        cairo_line_to(cr, x + r, y);
        cairo_line_to(cr, x + 0.6, y + 0.6);
        cairo_line_to(cr, x, y + r);
        cairo_line_to(cr, x - 0.6, y + 0.6);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
    }
}

void draw_moon(cairo_t* cr, double x, double y, double r) {
    // paint covers the whole canvas, but the halo is transparent from 5r outward. Inside 0.8r it
    // keeps the first stop.
    cairo_pattern_t* halo = cairo_pattern_create_radial(x, y, r * 0.8, x, y, r * 5);
    add_stop(halo, 0, 0xDDE6FF, 0.35);
    add_stop(halo, 0.4, 0xA8B8F0, 0.1);
    add_stop(halo, 1, 0x8090D0, 0);
    cairo_set_source(cr, halo);
    cairo_paint(cr);
    cairo_pattern_destroy(halo);

    // Placing the inner circle up and to the left of the centre puts the brightest part of the
    // disc there.
    cairo_pattern_t* disc = cairo_pattern_create_radial(x - r * 0.3, y - r * 0.3, r * 0.1, x, y, r);
    add_stop(disc, 0, 0xFFFDF2);
    add_stop(disc, 1, 0xE6E2D0);
    cairo_set_source(cr, disc);
    cairo_arc(cr, x, y, r, 0, 2 * pi);
    cairo_fill(cr);
    cairo_pattern_destroy(disc);

    // Each row gives x offset, y offset and radius as fractions of the moon's radius.
    const double maria[][3] = {{-0.3, -0.2, 0.28}, {0.25, 0.1, 0.22}, {-0.05, 0.4, 0.18}, {0.35, -0.35, 0.12}};
    for (const auto& m : maria) {
        set_colour(cr, 0xC9C6BC, 0.45);
        cairo_arc(cr, x + m[0] * r, y + m[1] * r, m[2] * r, 0, 2 * pi);
        cairo_fill(cr);
    }
}

struct HillLayer {
    Ridge ridge;
    std::uint32_t lit, shade, needles;
    double snowOnTrees;
    double treeHeight[2];
    int trees;
    std::uint32_t seed;
};

void draw_hill(cairo_t* cr, const HillLayer& layer, double w, double h) {
    Random random(layer.seed);
    // Trees first, standing on the ridge; the ridge's snow then covers their feet.
    for (int i = 0; i < layer.trees; ++i) {
        const double x = random.between(-10, w + 10);
        const double base = layer.ridge.at(x, w) + 3;
        draw_pine(cr, x, base, random.between(layer.treeHeight[0], layer.treeHeight[1]), layer.needles,
                  layer.snowOnTrees, random);
    }
    // The gradient runs from 30 pixels above the ridge's base height to 120 below it.
    cairo_pattern_t* snow = cairo_pattern_create_linear(0, layer.ridge.base - 30, 0, layer.ridge.base + 120);
    add_stop(snow, 0, layer.lit);
    add_stop(snow, 1, layer.shade);
    cairo_set_source(cr, snow);
    ridge_path(cr, layer.ridge, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(snow);

    // Moonlight catching the crest.
    cairo_save(cr);
    ridge_path(cr, layer.ridge, w, h);
    // The hill is used as a clip, so only the half of the 3-pixel stroke below a crest that is
    // itself 1 pixel down shows.
    cairo_clip(cr);
    set_colour(cr, 0xFFFFFF, 0.35);
    cairo_set_line_width(cr, 3);
    // Clipping clears the path, and Cairo treats the first line_to on an empty path as a move_to.
    for (double x = 0; x <= w; x += 2) cairo_line_to(cr, x, layer.ridge.at(x, w) + 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A band 2 * depth tall, centred on y, transparent at both edges and at `alpha` in the middle.
void draw_mist(cairo_t* cr, double w, double y, double depth, double alpha) {
    cairo_pattern_t* mist = cairo_pattern_create_linear(0, y - depth, 0, y + depth);
    add_stop(mist, 0, 0xD8DEFF, 0);
    add_stop(mist, 0.5, 0xD8DEFF, alpha);
    add_stop(mist, 1, 0xD8DEFF, 0);
    cairo_set_source(cr, mist);
    cairo_rectangle(cr, 0, y - depth, w, 2 * depth);
    cairo_fill(cr);
    cairo_pattern_destroy(mist);
}

}  // namespace

void paint_background(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    draw_sky(cr, h);
    draw_stars(cr, w, h);
    draw_moon(cr, w * 0.74, h * 0.2, w * 0.055);

    // The layers run from back to front. Each one sits lower, with fewer but taller trees, more
    // snow on them and darker needles.
    const HillLayer layers[] = {
        {{h * 0.6, {{14, 1.3, 0.4}, {7, 3.1, 2.0}, {3, 7.0, 1.0}}},
         0x8390c4,
         0x5d6aa0,
         0x3c4678,
         0.25,
         {6, 11},
         70,
         11},
        {{h * 0.67, {{11, 0.9, 2.6}, {6, 2.3, 0.7}, {2, 6.0, 3.0}}},
         0xa6b1e0,
         0x7884bb,
         0x28325e,
         0.4,
         {10, 20},
         45,
         23},
        {{h * 0.76, {{13, 0.7, 4.1}, {5, 1.9, 1.2}, {2, 5.0, 0.3}}},
         0xcdd6f6,
         0x97a3d3,
         0x1a2448,
         0.6,
         {22, 42},
         22,
         37},
        {{h * 0.88, {{10, 0.5, 1.0}, {6, 1.4, 3.3}, {2, 4.0, 2.2}}},
         0xeef2ff,
         0xb3bde4,
         0x0f1733,
         0.8,
         {48, 80},
         8,
         53},
    };
    // Each mist band is drawn before the next hill, so it veils only the layers behind that hill.
    // The nearest hill gets no mist.
    draw_mist(cr, w, h * 0.62, 16, 0.25);
    draw_hill(cr, layers[0], w, h);
    draw_mist(cr, w, h * 0.69, 14, 0.2);
    draw_hill(cr, layers[1], w, h);
    draw_mist(cr, w, h * 0.78, 12, 0.15);
    draw_hill(cr, layers[2], w, h);
    draw_hill(cr, layers[3], w, h);
}

void paint_foreground(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    Random random(0xF0E57);

    struct Stand {
        double x, height;
    };
    const Stand pines[] = {{-14, 235}, {40, 170},  {88, 105},  {140, 52}, {372, 58},
                           {425, 120}, {470, 185}, {520, 240}, {250, 34}, {205, 28}};
    // Every pine stands 30 pixels above the bottom edge, and the outer ones extend past the frame.
    // They share `random` with the glitter below, so changing the pines moves the glitter.
    for (const Stand& p : pines) draw_pine(cr, p.x, h - 30, p.height, 0x0a1022, 0.9, random);

    const Ridge drifts[] = {
        {h * 0.9, {{9, 1.1, 0.5}, {5, 2.7, 2.2}, {2, 6.0, 1.0}}},
        {h * 0.955, {{7, 1.6, 2.9}, {4, 3.3, 0.4}, {1.5, 8.0, 2.0}}},
    };
    const std::uint32_t lit[] = {0xDDE4FA, 0xF6F8FF};
    const std::uint32_t shade[] = {0x8E9AC8, 0xB9C3E8};
    for (int i = 0; i < 2; ++i) {
        // The gradient runs from 12 pixels above the drift's base height down to the bottom edge.
        cairo_pattern_t* snow = cairo_pattern_create_linear(0, drifts[i].base - 12, 0, h);
        add_stop(snow, 0, lit[i]);
        add_stop(snow, 1, shade[i]);
        cairo_set_source(cr, snow);
        ridge_path(cr, drifts[i], w, h);
        cairo_fill(cr);
        cairo_pattern_destroy(snow);
    }
    // Glitter on the front drift.
    for (int i = 0; i < 60; ++i) {
        const double x = random.between(0, w);
        // y = surface + 2 + (h - surface - 2) * next(), so each dot lies between 2 pixels below
        // the drift surface and the bottom edge.
        const double y = drifts[1].at(x, w) + random.between(2, h - drifts[1].at(x, w));
        set_colour(cr, 0xFFFFFF, random.between(0.5, 1.0));
        // Flooring the corner makes each dot cover exactly one whole pixel.
        cairo_rectangle(cr, std::floor(x), std::floor(y), 1, 1);
        cairo_fill(cr);
    }
}

}  // namespace make_art
