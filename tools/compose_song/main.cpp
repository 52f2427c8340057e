// compose_song: writes the demo's song, "Whitepine Nocturne", as an XM module.
#include "tools/cli/cli.h"
#include "tools/cli/file_checks.h"
#include "tools/compose_song/score.h"
#include "tools/xm_writer/xm_writer.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void usage(FILE* to) {
    std::fputs(
        "usage: compose_song [--out FILE]\n"
        "Synthesises the instruments and writes the demo's song as an XM module\n"
        "(default FILE: music/whitepine.xm, from the project's root folder), then\n"
        "says what it wrote. The output is the same on every run.\n"
        "  --out FILE  where to write the module\n"
        "  -h, --help  show this text\n"
        "  --version   show the version\n"
        "Exit status: 0 done, 1 the file cannot be written, 2 wrong usage.\n",
        to);
}

}  // namespace

int main(int argc, char** argv) {
    cli::check_stdout_at_exit("compose_song");
    std::string out = "music/whitepine.xm";
    for (int i = 1; i < argc; ++i) {
        if (cli::is_help(argv[i])) {
            usage(stdout);
            return cli::EXIT_DONE;
        }
        if (cli::is_version(argv[i])) {
            cli::print_version("compose_song");
            return cli::EXIT_DONE;
        }
        if (std::strcmp(argv[i], "--out") == 0) {
            if (i + 1 == argc) {
                std::fputs("compose_song: --out needs a value\n", stderr);
                return 2;
            }
            out = argv[++i];
            continue;
        }
        std::fprintf(stderr, "compose_song: unknown argument '%s'\n", argv[i]);
        usage(stderr);
        return 2;
    }

    const XmModule song = compose_whitepine();
    const std::vector<uint8_t> bytes = xm_write(song);
    if (std::string reason; !cli::write_whole_file(out, bytes, reason)) {
        std::fprintf(stderr, "compose_song: cannot write %s: %s\n", out.c_str(), reason.c_str());
        return cli::EXIT_FAILED;
    }
    std::printf("compose_song: wrote %s, %zu bytes: \"%s\", %u channels, %zu orders, %zu patterns, %zu instruments\n",
                out.c_str(), bytes.size(), song.name.c_str(), unsigned{song.channels}, song.orders.size(),
                song.patterns.size(), song.instruments.size());
    return cli::EXIT_DONE;
}
