/*
 * Each call writes one line, the prefix and member joined, then the value; floats are widened to
 * double for %.9g.
 */
#include "draw/dump_line.h"

void dumpFloat(std::FILE* out, const char* prefix, const char* member, float value) {
    std::fprintf(out, "%s%s %.9g\n", prefix, member, static_cast<double>(value));
}

void dumpInt(std::FILE* out, const char* prefix, const char* member, long long value) {
    std::fprintf(out, "%s%s %lld\n", prefix, member, value);
}
