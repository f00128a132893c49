// How a hidden object takes taps while a hint shows, and how a hint target's press ends it.
#include "HintFixture.h"
#include "engine/input/PointerEvents.h"

namespace {

class HintGateTest : public HintFixture {
protected:
    // A UI click on the hidden object, at its own screen point, as the event system sends it.
    void Click(const std::string& name) {
        engine::PointerEvent event;
        event.position = m_scene.ScreenPointOf(name);
        m_scene.Get<game::HiddenObj>(name).OnPointerClick(event);
        m_scene.Step(2);
    }
    // Starts a hint on `name`, as if the random choice had taken it.
    void HintOn(const std::string& name) {
        auto all = Hints().hintTargets;
        Hints().hintTargets = {&m_scene.Get<game::HintTarget>(name)};
        PressHintButton();
        Hints().hintTargets = all;
        ASSERT_EQ(HintedName(), name);
    }
};

}  // namespace

TEST_F(HintGateTest, DuringAHintOnlyTheHintedObjectTakesAClickAndTheOverlayTakesNone) {
    struct Case {
        const char* what;
        bool hint;
        bool shield;  // a collider tagged "HintOverlay" over the point
        const char* clicked;
        bool found;
    };
    for (Case c : {Case{"no hint: any hidden object", false, false, "Loose", true},
                   Case{"hint: another hidden object", true, false, "Loose", false},
                   Case{"hint: another hint target", true, false, "C", false},
                   Case{"hint: the hinted object", true, false, "B", true},
                   Case{"hint: the hinted object under the overlay", true, true, "B", false},
                   Case{"no hint: under the overlay", false, true, "Loose", false}}) {
        SCOPED_TRACE(c.what);
        engine::Prefs::DeleteAll();
        engine::Prefs::Save();
        m_scene.Restart();  // a fresh hint manager, and a first run, each time
        Load();
        if (c.hint) HintOn("B");
        m_scene.Object("Shield").SetActive(c.shield);
        Click(c.clicked);
        EXPECT_EQ(m_scene.Get<game::HiddenObj>(c.clicked).IsFound, c.found);
        EXPECT_EQ(Hints().correctClicked, c.found);
        EXPECT_EQ(Hints().isHintActive(), c.hint && !c.found);
    }
}

TEST_F(HintGateTest, FindingTheHintedTargetEndsTheHintAndSetsTheMissHandshake) {
    Load();
    HintOn("A");
    EXPECT_FALSE(ColliderOn("C"));
    m_scene.TapObject("A");  // the press path
    EXPECT_FALSE(Hints().isHintActive());
    EXPECT_TRUE(Hints().correctClicked);
    EXPECT_TRUE(ColliderOn("B"));
    EXPECT_TRUE(ColliderOn("C"));
    EXPECT_FALSE(Active("HintOverlay"));
    m_scene.Step();
    EXPECT_TRUE(m_scene.Get<game::HiddenObj>("A").IsFound);
    EXPECT_FALSE(Active("A"));
    // Found, it is no longer a target: the next hints choose among the others.
    for (int i = 0; i < 2; ++i) {
        PressHintButton();
        EXPECT_NE(HintedName(), "A");
        Hints().HideHint();
    }
}

TEST_F(HintGateTest, APressedHintTargetIsHiddenWhetherOrNotAHintChoseIt) {
    // A plain hint target (no hidden object) pressed outside a hint only goes.
    Load();
    auto& plain = m_scene.Object("Shield");
    plain.SetTag("Untagged");
    plain.AddComponent<game::HintTarget>();
    plain.SetActive(true);
    m_scene.TapObject("Shield");
    EXPECT_FALSE(plain.IsActiveSelf());
    EXPECT_FALSE(Hints().isHintActive());

    // Chosen by an earlier hint, a press ends whatever hint shows and leaves the list.
    HintOn("C");
    Hints().HideHint();
    HintOn("B");
    m_scene.Get<engine::Collider2D>("C").SetEnabled(true);
    m_scene.TapObject("C");
    EXPECT_FALSE(Hints().isHintActive());
    m_scene.Step();
    EXPECT_FALSE(Active("C"));
    EXPECT_TRUE(m_scene.Get<game::HiddenObj>("C").IsFound);
    for (auto& t : Hints().hintTargets) EXPECT_NE(t->Owner().Name(), "C");
}
