// What the demo does before its window opens: its answer to the command line, and the folder its
// pictures are read from.
#include "app/command_line.h"
#include "app/picture_folder.h"
#include "image/asset_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each case puts the program name in front as argv[0]. A nullopt exit code means the demo starts,
// and then nothing may be printed. The last case shows that --version is answered even after an
// unknown word and before --help.
TEST(CommandLine, HelpAndVersionAnswerAndEverythingElseStartsTheDemo) {
    struct Case {
        std::vector<const char*> arguments;
        std::optional<int> exitCode;
        std::string outputStart;
    };
    const std::string version = std::string("whitepine ") + WHITEPINE_VERSION + "\n";
    const Case cases[] = {
        {{}, std::nullopt, ""},
        {{"--fullscreen", "demo.xm"}, std::nullopt, ""},
        {{"--help"}, 0, "usage: whitepine"},
        {{"-h"}, 0, "usage: whitepine"},
        {{"--version"}, 0, version},
        {{"anything", "--version", "--help"}, 0, version},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"whitepine"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        // An anonymous temporary file catches exactly what answerCommandLine prints.
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        const std::optional<int> answer = answerCommandLine(static_cast<int>(argv.size()), argv.data(), out);
        std::string printed(4096, '\0');
        std::rewind(out);
        // The read is capped at 4096 bytes, and the string is cut to what fread returned.
        printed.resize(std::fread(printed.data(), 1, printed.size(), out));
        std::fclose(out);
        EXPECT_EQ(answer, c.exitCode) << argv.size() - 1 << " arguments";
        // Only the start is compared. An empty outputStart compares zero characters.
        EXPECT_EQ(printed.substr(0, c.outputStart.size()), c.outputStart);
        if (!answer) {
            EXPECT_EQ(printed, "");
        }
    }
}

// Folders whose RC holds every picture the demo loads (empty files serve), all but one, or an
// unrelated one.
class PictureFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps simultaneous runs apart, and remove_all clears what an earlier run
        // left.
        root = fs::temp_directory_path() / ("whitepine_picture_folder_" + std::to_string(::getpid()));
        fs::remove_all(root);
        complete = (root / "complete").string();
        missingOne = (root / "missing").string();
        unrelated = (root / "unrelated").string();
        nothing = (root / "nothing").string();
        const auto& paths = assets::texturePaths();
        for (const std::string& path : paths) {
            create(complete, path);
            // missingOne gets every picture except the sixth path in the list.
            if (path != paths[5]) create(missingOne, path);
        }
        // unrelated holds only a picture the demo does not load, so it can never be picked.
        create(unrelated, "RC\\other.png");
    }
    void TearDown() override { fs::remove_all(root); }

    void create(const fs::path& folder, const std::string& assetPath) {
        const fs::path file = assets::inFolder(folder.string(), assetPath);
        fs::create_directories(file.parent_path());
        // A one-byte file is enough, because the contents are never read.
        std::ofstream(file).put('\0');
    }

    fs::path root;
    std::string complete, missingOne, unrelated, nothing;
};

TEST_F(PictureFolder, FirstFolderHoldingEveryPictureWins) {
    struct Case {
        std::vector<std::string> candidates;
        std::string expected;
    };
    // Folders missing any picture are passed over wherever they stand. The nothing folder is never
    // created. No candidates, or no complete folder, gives an empty string.
    const Case cases[] = {
        {{complete, unrelated}, complete},      {{unrelated, complete}, complete},
        {{missingOne, complete}, complete},     {{nothing, missingOne, complete}, complete},
        {{unrelated, missingOne, nothing}, ""}, {{}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(firstPictureFolder(c.candidates), c.expected) << c.candidates.size() << " candidates";
    }
}

}  // namespace
