// compose_song: writes the demo's song, "Whitepine Nocturne", as an XM module.
#include "tools/cli/cli.h"
#include "tools/cli/file_checks.h"
#include "tools/cli/options.h"
#include "tools/compose_song/score.h"
#include "tools/xm_writer/xm_writer.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const HELP =
    "usage: compose_song [--out FILE]\n"
    "Synthesises the instruments and writes the demo's song as an XM module\n"
    "(default FILE: music/whitepine.xm, from the project's root folder), then\n"
    "says what it wrote. The output is the same on every run.\n"
    "  --out FILE  where to write the module (also --out=FILE)\n"
    "  -h, --help  show this text\n"
    "  --version   show the version\n"
    "Exit status: 0 done, 1 the file cannot be written, 2 wrong usage.\n";

const cli::Tool TOOL = {"compose_song", HELP, {{"--out", true}}};

}  // namespace

int main(int argc, char** argv) {
    // Registered first, so help, version and the summary line are all flushed and checked when the
    // process ends.
    cli::check_stdout_at_exit(TOOL.name);
    cli::CommandLine line;
    // A wrong command line has already been reported by read_command_line.
    if (!cli::read_command_line(argc, argv, TOOL, line)) return cli::EXIT_USAGE;
    // The tool takes no operands; the first one, even a lone "-", is reported.
    if (!line.operands.empty())
        return cli::usage_error(TOOL.name, "unknown argument '" + std::string(line.operands[0]) + "'");
    const std::string_view* given = line.find("--out");
    // The default path is relative, so it is resolved from the working directory.
    const std::string out = given ? std::string(*given) : "music/whitepine.xm";

    // The module is built and encoded in memory before anything is written; a malformed score
    // exits here without touching the output.
    const XmModule song = compose_whitepine();
    const std::vector<uint8_t> bytes = xm_write(song);
    if (std::string reason; !cli::write_whole_file(out, bytes, reason))
        return cli::failure(TOOL.name, "cannot write " + out + ": " + reason);
    // The summary prints only after the whole file was written; channels is widened to unsigned
    // for %u.
    std::printf("compose_song: wrote %s, %zu bytes: \"%s\", %u channels, %zu orders, %zu patterns, %zu instruments\n",
                out.c_str(), bytes.size(), song.name.c_str(), unsigned{song.channels}, song.orders.size(),
                song.patterns.size(), song.instruments.size());
    return cli::EXIT_DONE;
}
