// The line writers every state dump is made of: "name value", the name
// written as prefix followed by member, e.g. ("snow1.flake3.", "xBase").
// Floats carry nine significant digits, enough to tell any two
// single-precision values apart.
#pragma once

#include <cstdio>

void dumpFloat(std::FILE* out, const char* prefix, const char* member, float value);
void dumpInt(std::FILE* out, const char* prefix, const char* member, long long value);
