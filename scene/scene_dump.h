// A Scene as text: every member on a line of its own, "name value", in
// declaration order (see draw/dump_line.h for the line format).
#pragma once

#include <cstdio>

class Scene;

void dumpScene(const Scene& scene, std::FILE* out);
