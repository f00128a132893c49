/*
 * Tests the object list and stage layout loaders from two sides. The committed files must load and
 * keep their targets in view and well apart, while broken files, written to a temporary folder by
 * the fixture, must be refused with a message that names the place and the problem. A stage is
 * loaded against an object list, because its placements refer to objects by name, so each test
 * loads the list first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tools/content_gen/ArtSource.h"

namespace {

namespace fs = std::filesystem;
const fs::path kArtSrc = fs::path(GLIMWISE_SOURCE_DIR) / "content" / "art_src";

TEST(StageDescription, CommittedFilesLoadAndKeepTargetsVisibleAndApart) {
    auto objects = tools::LoadObjectList((kArtSrc / "objects.json").string());
    ASSERT_TRUE(objects) << objects.ErrorText();
    auto stage = tools::LoadStageLayout((kArtSrc / "stage1.json").string(), *objects);
    ASSERT_TRUE(stage) << stage.ErrorText();

    // 10.8 x 14.4 world units, drawn at twice the screen's density so that zooming in
    // stays sharp.
    EXPECT_EQ(stage->width, 2160);
    // At 200 pixels per unit, 2160 / 200 = 10.8 and 2880 / 200 = 14.4, so these three values have
    // to change together.
    EXPECT_EQ(stage->height, 2880);
    EXPECT_FLOAT_EQ(stage->pixelsPerUnit, 200.0f);
    ASSERT_GE(stage->targets.size(), 8u);
    for (const tools::Placement& t : stage->targets) {
        SCOPED_TRACE(t.name);
        // Find has an entry to return here, because the loader refuses a target whose name is not
        // in the list, as the "unknown object" case below checks.
        EXPECT_EQ(objects->Find(t.name)->group, "targets");
        // The portrait camera shows this area above the target list.
        EXPECT_GE(t.x, -2.6f);
        EXPECT_LE(t.x, 2.6f);
        EXPECT_GE(t.y, -3.0f);
        EXPECT_LE(t.y, 4.5f);
        for (const tools::Placement& other : stage->targets) {
            // Compares addresses and not names, so an object placed twice is still measured
            // against its twin.
            if (&other == &t) continue;
            // Distance between centres: an offset of (1, 1) gives 1.41 and fails, while (1, 1.2)
            // gives 1.56 and passes.
            EXPECT_GE(std::hypot(t.x - other.x, t.y - other.y), 1.5f) << other.name;
        }
    }
    // A set counts a decoy that is placed several times once, so the stage needs twelve different
    // ones.
    std::set<std::string> decoyNames;
    for (const tools::Placement& d : stage->decoys) decoyNames.insert(d.name);
    EXPECT_GE(decoyNames.size(), 12u);
    // These have to be in the object list, but need not be placed on the stage.
    for (const char* icon : {"heart", "light_bulb", "star", "trophy", "party_popper", "gear"})
        EXPECT_NE(objects->Find(icon), nullptr) << icon;
}

class BrokenDescription : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder's name, so tests of this fixture do not overwrite
        // each other's files when they run at the same time.
        m_dir = fs::temp_directory_path() /
                ("glimwise_art_src_" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path path = m_dir / name;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a loader opens the file. Writing the same name again replaces the old text, which lets
        // the cases below reuse one file name.
        std::ofstream(path) << text;
        return path.string();
    }
    fs::path m_dir;
};

// The smallest list the stage cases need: "key" and "cat" resolve, and "spoon" does not.
const char* kObjects = R"({"targets": {"key": "U+1F511"}, "decoys": {"cat": "U+1F408"}})";

struct StageCase {
    const char* what;
    const char* stage;
    std::vector<const char*> expected;  // all must appear in the error
};

TEST_F(BrokenDescription, StageErrorsNameTheFileThePathAndTheProblem) {
    // In the first case the stray comma is on the third line of the text, hence "stage1.json:3:".
    // The covering decoy is hypot(1.0, 0.5) = 1.12 units from the key. In the off-picture case 100
    // pixels at 100 per unit make a picture 1 unit wide, so x = 3 is outside it.
    const StageCase cases[] = {
        {"not JSON",
         "{\n \"picture\": {},\n \"targets\": [,]\n}",
         {"stage1.json:3:", "not valid JSON"}},
        {"unknown object",
         R"({"picture": {"width": 100, "height": 100, "pixelsPerUnit": 100},
             "targets": [{"name": "spoon", "position": [0, 0], "scale": 1}], "decoys": []})",
         {"/targets/0/name", "\"spoon\" is not in objects.json"}},
        {"decoy over a target",
         R"({"picture": {"width": 1000, "height": 1000, "pixelsPerUnit": 100},
             "targets": [{"name": "key", "position": [0, 0], "scale": 1}],
             "decoys": [{"name": "cat", "position": [1.0, 0.5], "scale": 1, "rotation": 5}]})",
         {"/decoys/0", "covers the spot of target \"key\""}},
        {"missing scale",
         R"({"picture": {"width": 100, "height": 100, "pixelsPerUnit": 100},
             "targets": [{"name": "key", "position": [0, 0]}], "decoys": []})",
         {"/targets/0/scale", "expected a number"}},
        {"position is not a pair",
         R"({"picture": {"width": 100, "height": 100, "pixelsPerUnit": 100},
             "targets": [], "decoys": [{"name": "cat", "position": [1], "scale": 1}]})",
         {"/decoys/0/position", "[x, y]"}},
        {"target off the picture",
         R"({"picture": {"width": 100, "height": 100, "pixelsPerUnit": 100},
             "targets": [{"name": "key", "position": [3, 0], "scale": 0.5}], "decoys": []})",
         {"/targets/0/position", "outside the picture"}},
        {"no picture size", R"({"targets": [], "decoys": []})", {"/picture"}},
    };
    // The list is valid and shared by all cases, so a failure in the loop comes from the stage
    // text.
    auto objects = tools::LoadObjectList(Write("objects.json", kObjects));
    ASSERT_TRUE(objects) << objects.ErrorText();
    for (const StageCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto stage = tools::LoadStageLayout(Write("stage1.json", c.stage), *objects);
        ASSERT_FALSE(stage);
        for (const char* part : c.expected)
            EXPECT_NE(stage.ErrorText().find(part), std::string::npos) << stage.ErrorText();
    }
}

TEST_F(BrokenDescription, ObjectListErrorsNameTheEntry) {
    // The first two cases separate the checks on a code point: "1F511" lacks the prefix, while
    // "U+1F5ZZ" has it but goes on with characters that are not hexadecimal digits. The third
    // repeats "key" in another group, so names must be unique across the whole list and not just
    // within a group.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"targets": {"key": "1F511"}})", "/targets/key: expected \"U+\""},
        {R"({"targets": {"key": "U+1F5ZZ"}})", "/targets/key: expected a hexadecimal"},
        {R"({"targets": {"key": "U+1F511"}, "icons": {"key": "U+1F511"}})",
         "/icons/key: the name is used twice"},
        {R"({"decoys": {"Big Cat": "U+1F408"}})", "/decoys/Big Cat: names are lower case"},
        {R"({"size": 3, "targets": {"key": "U+1F511"}})", "/size"},
        {R"({})", "lists no objects"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        auto objects = tools::LoadObjectList(Write("objects.json", text));
        ASSERT_FALSE(objects);
        EXPECT_NE(objects.ErrorText().find(expected), std::string::npos) << objects.ErrorText();
        // Checked apart from the entry, since the expected texts above leave the file name out.
        EXPECT_NE(objects.ErrorText().find("objects.json"), std::string::npos);
    }
}

}  // namespace
