/*
 * Tests which tooltip line a list entry shows and where its bubble appears. The plain tests call
 * ChooseTooltip directly on fixed lines, while the fixture tests load the stage, click entries of
 * the horizontal panel and read the toast's label. Tooltips have to be set before Load, and an
 * entry has to be looked up again after a find, because the list is rebuilt then.
 */
#include <map>

#include "StageFixture.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/TextLabel.h"
#include "game/stage_play/HiddenObjUI.h"
#include "game/stage_play/HiddenScrollView.h"

using game::HiddenScrollView;
using game::MultiLanguageTextListModel;
using game::TooltipsType;

namespace {

// "Empty" is a language that exists but has no lines, a different case from a language that is
// missing altogether.
const std::vector<MultiLanguageTextListModel> kLines{
    {{"English"}, {"one", "two", "three"}},
    {{"Japanese"}, {"いち", "に", "さん"}},
    {{"Empty"}, {}},
};

class TargetListTest : public StageFixture {
protected:
    // Assigns the target's whole field object, so anything set for that target earlier is lost;
    // add other fields after this call.
    void WithTooltips(const std::string& target, int type) {
        targetFields[target] = {
            {"EnableTooltip", true},
            {"TooltipsType", type},
            {"Tooltips",
             {{{"LanguageKey", "English"}, {"Value", {"one", "two", "three"}}},
              {{"LanguageKey", "Japanese"}, {"Value", {"いち", "に", "さん"}}}}}};
    }
    // The list entry of the n-th listed target.
    game::HiddenObjUI& Entry(size_t n, const std::string& panel = "HPanelContent") {
        // Entries on their way out can still be children of the panel after a rebuild, so only
        // active ones are counted. at() throws when fewer than n + 1 are left.
        std::vector<engine::Transform*> live;
        for (engine::Transform* c : m_scene.Object(panel).Transform().Children())
            if (c->Owner().IsActiveSelf()) live.push_back(c);
        return *live.at(n)->Owner().GetComponent<game::HiddenObjUI>();
    }
    std::string Tap(game::HiddenObjUI& entry) {
        engine::PointerEvent event;
        entry.OnPointerClick(event);
        engine::SceneObject& toast = m_scene.Object("HPanelToast");
        if (!toast.IsActiveSelf()) return "<none>";
        return m_scene.Get<engine::TextLabel>("HPanelToastText").Text();
    }
};

}  // namespace

TEST(TooltipChoice, LineByTypeAndLanguage) {
    struct Case {
        TooltipsType type;
        int clickCount;
        const char* language;
        const char* line;  // nullptr: no bubble
    };
    // With three lines, a count of 3 comes round to the first line and 4 lands on the second, "に".
    // Single ignores the count, so 0 and 5 both give "one".
    const Case cases[] = {
        {TooltipsType::Single, 0, "English", "one"},
        {TooltipsType::Single, 5, "English", "one"},
        {TooltipsType::Incremental, 0, "English", "one"},
        {TooltipsType::Incremental, 1, "English", "two"},
        {TooltipsType::Incremental, 2, "English", "three"},
        {TooltipsType::Incremental, 3, "English", "one"},
        {TooltipsType::Incremental, 4, "Japanese", "に"},
        {TooltipsType::Single, 0, "english", nullptr},  // keys are case-sensitive
        {TooltipsType::Single, 0, "French", nullptr},
        {TooltipsType::Incremental, 0, "Empty", nullptr},
        {static_cast<TooltipsType>(7), 0, "English", nullptr},
    };
    for (const Case& c : cases) {
        auto line = HiddenScrollView::ChooseTooltip(kLines, c.type, c.clickCount, c.language);
        // Names the failing row by type, language and count, since all rows share the same
        // expectations.
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " " + c.language + " " +
                     std::to_string(c.clickCount));
        if (c.line)
            EXPECT_EQ(line.value_or("<none>"), c.line);
        else
            EXPECT_FALSE(line.has_value());
    }
}

TEST(TooltipChoice, RandomDrawsEveryLineAndCanRepeat) {
    engine::Runtime runtime;  // the random generator is the runtime's
    // The fixed seed makes the draws the same on each run. Sixty draws from three lines must
    // repeat some, and all three have to turn up.
    engine::Random::Seed(3);
    std::map<std::string, int> seen;
    for (int i = 0; i < 60; ++i)
        ++seen[*HiddenScrollView::ChooseTooltip(kLines, TooltipsType::Random, 0, "English")];
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(TargetListTest, IncrementalTooltipsTakeTurnsAndStartAgainAfterAFind) {
    WithTooltips("B", 2);
    Load();
    int uiClicks = 0;
    Level().UIClickEvent.AddListener([&] { ++uiClicks; });
    game::HiddenObjUI& entry = Entry(1);
    EXPECT_EQ(Tap(entry), "one");
    EXPECT_EQ(Tap(entry), "two");
    EXPECT_EQ(Tap(entry), "three");
    EXPECT_EQ(Tap(entry), "one");
    EXPECT_EQ(uiClicks, 4);

    game::GlobalSetting::ChangeCurrentLanguage("Japanese");  // read at each tap
    // The count carries on across the language change: after four taps it picks index 4 % 3 = 1,
    // the second Japanese line.
    EXPECT_EQ(Tap(entry), "に");

    m_scene.TapObject("E");  // any find rebuilds the list
    // B is still second once E is gone, but its entry is new and counts from zero. The old `entry`
    // reference must not be used from here on.
    EXPECT_EQ(Tap(Entry(1)), "いち");
    EXPECT_EQ(uiClicks, 6);
}

TEST_F(TargetListTest, EntriesWithoutTooltipsOrLinesShowNoBubble) {
    WithTooltips("A", 0);
    // Leaves tooltips enabled on A but removes its English lines, so the lookup fails by language
    // and not because the feature is off.
    targetFields["A"]["Tooltips"] = {{{"LanguageKey", "Japanese"}, {"Value", {"いち"}}}};
    Load();
    int uiClicks = 0;
    Level().UIClickEvent.AddListener([&] { ++uiClicks; });
    EXPECT_EQ(Tap(Entry(0)), "<none>");  // no English lines: UIClick still runs
    EXPECT_EQ(uiClicks, 1);
    EXPECT_EQ(Tap(Entry(2)), "<none>");  // no tooltips at all: not even UIClick
    EXPECT_EQ(uiClicks, 1);
    // A target without tooltips leaves the click early, before its count is raised.
    EXPECT_EQ(Entry(2).clickCount, 0);
}

TEST_F(TargetListTest, TheBubbleSitsNextToTheTappedEntryAndATapHidesIt) {
    WithTooltips("A", 0);
    WithTooltips("D", 0);
    Load();
    engine::SceneObject& toast = m_scene.Object("HPanelToast");
    // The tap places the bubble from the entry's position, so the layout has to run first.
    m_scene.Step();  // the list laid out
    Tap(Entry(0));
    EXPECT_TRUE(toast.IsActiveSelf());
    auto* rect = toast.GetComponent<engine::LayoutRect>();
    auto* entryRect = Entry(0).Owner().GetComponent<engine::LayoutRect>();
    engine::Vector2 offset = rect->ScreenCenter() - entryRect->ScreenCenter();
    EXPECT_NEAR(offset.x, 0, 0.5);  // AnchorPosition (0, 120) from the entry, in canvas units
    // Guards the next check, which would also pass with a scale of zero and no offset at all. At a
    // scale of 0.5 the expected offset would be 60.
    EXPECT_GT(offset.y, 1) << offset.y;
    EXPECT_NEAR(offset.y, 120 * toast.Transform().LossyScale().y, 0.5) << offset.y;
    EXPECT_EQ(toast.Transform().Parent(), &m_scene.Object("HPanel").Transform());  // back home

    engine::PointerEvent event;
    m_scene.Get<game::DialogToast>("HPanelToast").OnPointerClick(event);
    EXPECT_FALSE(toast.IsActiveSelf());
    EXPECT_EQ(Tap(Entry(3)), "one");
    EXPECT_TRUE(toast.IsActiveSelf());

    // The bubble was last opened for D's entry. If it were still parented there, it would go when
    // the find removes that entry.
    m_scene.TapObject("D");  // the entry goes; the bubble is not destroyed with it
    m_scene.Step();
    EXPECT_NE(m_scene.Find("HPanelToast"), nullptr);
}
