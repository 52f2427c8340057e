#include "tools/xmplay/song_map.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "music/engine.h"
#include "platform/platform.h"

namespace {

// Songs that never return to their restart position (a jump back inside the order list) are
// mapped up to this point only.
constexpr std::uint32_t MAP_LIMIT_MS = 20 * 60 * 1000;

// The song mapped so far, and the frames of the blocks filled before the one being filled: a row's
// time is known to a block (21 ms), and frames, unlike the player's whole milliseconds per chunk,
// do not drift.
struct Mapping {
    SongMap* map;
    std::uint64_t frames = 0;
};

bool on_row(void* context, const music::Engine& engine, bool restarted) {
    auto& mapping = *static_cast<Mapping*>(context);
    SongMap& map = *mapping.map;
    const std::uint32_t key = music::engine_order(engine) << 16 | music::engine_row(engine);
    const auto now = static_cast<std::uint32_t>(mapping.frames * 1000 / music::engine_rate(engine));
    if (restarted || now >= MAP_LIMIT_MS) {
        map.lengthMs = now;
        return false;
    }
    // Rows played again (pattern loops) keep the time they first played.
    map.rowMs.emplace(key, now);
    return true;
}

std::uint32_t little(const std::uint8_t* bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

std::string without_padding(const char* text, std::size_t length) {
    std::string name(text, length);
    name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

std::vector<std::uint8_t> read_song(const char* path, int resource) {
    if (resource != 0) {
        const platform::Resource found = platform::findResource(resource);
        if (!found.data) return {};
        const auto* bytes = static_cast<const std::uint8_t*>(found.data);
        return {bytes, bytes + found.size};
    }
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

std::vector<std::string> xm_instrument_names(const std::uint8_t* bytes, std::size_t size) {
    // Offsets of the XM layout: the header's size at 60, the pattern and instrument counts at 70
    // and 72; a pattern's header length and packed size at 0 and 7; an instrument's header size,
    // name, sample count and sample header size at 0, 4, 27 and 29; a sample's length at 0.
    std::vector<std::string> names;
    auto inside = [size](std::size_t at, std::size_t count) { return at <= size && count <= size - at; };
    if (!inside(60, 14)) return names;
    const std::uint32_t patterns = little(bytes, 70, 2), instruments = little(bytes, 72, 2);
    std::size_t at = 60 + std::size_t{little(bytes, 60, 4)};
    for (std::uint32_t p = 0; p < patterns; ++p) {
        if (!inside(at, 9)) return names;
        at += std::size_t{little(bytes, at, 4)} + little(bytes, at + 7, 2);
    }
    for (std::uint32_t i = 0; i < instruments && inside(at, 29); ++i) {
        names.push_back(without_padding(reinterpret_cast<const char*>(bytes + at + 4), 22));
        const std::uint32_t samples = little(bytes, at, 4) >= 29 ? little(bytes, at + 27, 2) : 0;
        const std::uint32_t sampleHeader = samples > 0 && inside(at, 33) ? little(bytes, at + 29, 4) : 0;
        at += little(bytes, at, 4);
        std::size_t data = 0;
        for (std::uint32_t s = 0; s < samples && inside(at + s * std::size_t{sampleHeader}, 4); ++s)
            data += little(bytes, at + s * std::size_t{sampleHeader}, 4);
        at += std::size_t{samples} * sampleHeader + data;
    }
    return names;
}

SongMap map_song(const char* path, int resource) {
    SongMap map;
    music::PlayError error{};
    music::Engine* engine =
        resource != 0 ? music::engine_from_resource(resource, {}, error) : music::engine_from_file(path, {}, error);
    if (engine == nullptr) return map;
    const music::SongFacts facts = music::engine_song_facts(*engine);
    map.loaded = true;
    map.title = without_padding(facts.name, std::strlen(facts.name));
    map.channels = facts.channels;
    const std::vector<std::uint8_t> bytes = read_song(path, resource);
    map.instruments = xm_instrument_names(bytes.data(), bytes.size());
    map.orders = facts.orders;
    Mapping mapping{&map};
    music::engine_watch_rows(*engine, on_row, &mapping);
    std::vector<std::int16_t> block(music::BLOCK_FRAMES * 2);
    while (music::engine_render(*engine, block.data(), music::BLOCK_FRAMES) == music::BLOCK_FRAMES)
        mapping.frames += music::BLOCK_FRAMES;
    music::engine_destroy(engine);
    return map;
}

bool position_ms(const SongMap& map, std::uint32_t position, std::uint32_t& ms) {
    const auto found = map.rowMs.find(position);
    if (found == map.rowMs.end()) return false;
    ms = found->second;
    return true;
}
