// Where the hint says the shipped library is, and how it says to use it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/library/shipped_library.h"
#include "tempnet_version.h"

namespace {

namespace fs = std::filesystem;

TEST(ShippedLibrary, FoundBesideTheProgramElseUnderTheConfiguredPrefix) {
    // The process id in the folder name keeps two runs at the same time apart.
    const fs::path root = fs::temp_directory_path() / ("shipped library " + std::to_string(::getpid()));
    fs::create_directories(root / "moved/bin");
    fs::create_directories(root / "moved/share/tempnet");
    fs::create_directories(root / "bare/bin");
    // The library sits at ../share/tempnet/coeffcnt.dat relative to moved/bin, and only this tree
    // has a regular file there.
    std::ofstream(root / "moved/share/tempnet/coeffcnt.dat") << "1|2|3|M|P\n";
    fs::create_directories(root / "folder/share/tempnet/coeffcnt.dat");

    EXPECT_EQ(tempnet::shipped_library_path((root / "moved/bin").string()),
              (root / "moved/share/tempnet/coeffcnt.dat").string());
    // A bin folder with no share sibling, and an empty program folder, both fall back to the
    // configured prefix's path.
    EXPECT_EQ(tempnet::shipped_library_path((root / "bare/bin").string()), TEMPNET_SHIPPED_LIBRARY);
    EXPECT_EQ(tempnet::shipped_library_path(""), TEMPNET_SHIPPED_LIBRARY);
    // a folder by that name is no library
    fs::create_directories(root / "folder/bin");
    EXPECT_EQ(tempnet::shipped_library_path((root / "folder/bin").string()), TEMPNET_SHIPPED_LIBRARY);
    // EXPECT failures do not return early, so the tree is removed whatever the checks found.
    fs::remove_all(root);
}

TEST(ShippedLibrary, OneHintLineWithACommandThatCanBePasted) {
    using tempnet::HintFor;
    struct Case {
        std::string path;
        HintFor who;
        std::string line;
    };
    // Plain paths stay unquoted. A path with a blank or apostrophe is single-quoted, with each '
    // written as '\'' so the shell sees one argument. command_line adds the --library alternative
    // with the same quoting.
    const Case cases[] = {
        {"/usr/share/tempnet/coeffcnt.dat", HintFor::guide,
         "tempnet: the shipped library is /usr/share/tempnet/coeffcnt.dat; copy it here with: "
         "cp /usr/share/tempnet/coeffcnt.dat .\n"},
        {"/usr/share/tempnet/coeffcnt.dat", HintFor::command_line,
         "tempnet: the shipped library is /usr/share/tempnet/coeffcnt.dat; copy it here with: "
         "cp /usr/share/tempnet/coeffcnt.dat .  or use: --library /usr/share/tempnet/coeffcnt.dat\n"},
        {"/opt/my tools/it's/coeffcnt.dat", HintFor::command_line,
         "tempnet: the shipped library is /opt/my tools/it's/coeffcnt.dat; copy it here with: "
         "cp '/opt/my tools/it'\\''s/coeffcnt.dat' .  or use: --library '/opt/my tools/it'\\''s/coeffcnt.dat'\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(tempnet::shipped_library_hint(c.path, c.who), c.line);
}

TEST(ShippedLibrary, TheRunningProgramsHintNamesTheBuildTreesLibraryBeforeAnInstall) {
    // Test programs live in the build tree's bin folder, like tempnet: a copy that exists.
    EXPECT_EQ(tempnet::shipped_library_hint(tempnet::HintFor::guide),
              tempnet::shipped_library_hint(TEMPNET_SOURCE_LIBRARY, tempnet::HintFor::guide));
    EXPECT_TRUE(fs::is_regular_file(TEMPNET_SOURCE_LIBRARY));
}

TEST(Version, OneLineForBothPrograms) {
    // version_line is "tempnet " followed by the same project version.
    EXPECT_STREQ(tempnet::version, TEMPNET_PROJECT_VERSION);
    EXPECT_EQ(std::string(tempnet::version_line), std::string("tempnet ") + TEMPNET_PROJECT_VERSION);
}

}  // namespace
