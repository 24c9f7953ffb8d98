/*
 * Tests the options screen, built in the menu fixture's dialog with a started sound manager and a
 * game with a user behind it. MakeOptions adds the three check boxes, the two sliders and the two
 * fill images before the screen's post-initialisation runs. It then delivers the messages left
 * queued, so every test starts from a screen that already reflects the stored preferences. The
 * tests drive the screen through slider values, page messages, button presses and the Lua
 * SaveVolumes call. They read the results back from the children, the sound groups and the
 * preferences.
 */
#include "game/menus/options.h"

#include "core/app/message.h"
#include "game/progression/tutorials/tutorialmanager.h"
#include "graphics/texture.h"
#include "widgets/button.h"
#include "widgets/image.h"
#include "widgets/slider.h"
#include "tests/menus/menutesting.h"

namespace {

class OptionsTest : public MenuTest {
protected:
    // Sound is started here because the tests read group volumes from the fixture's sound manager,
    // which MenuTest creates only when asked.
    void SetUp() override {
        MenuTest::SetUp();
        StartSound();
        CreateGameWithUser();
    }
    void TearDown() override {
        // The tutorial manager singleton is released before MenuTest's own teardown, which does
        // not release it.
        ReleaseManagerSingleton<VTutorialManager>();
        MenuTest::TearDown();
    }

    // The screen with its boxes, its sliders and 200-pixel fill bars.
    TOptions* MakeOptions() {
        // Begin, not Make: the screen's post-initialisation at Finish below must run after every
        // child exists, so that it finds them.
        auto* options = Begin<TOptions>("{ name = 'options', w = 800, h = 600 }");
        for (const char* name :
             {"options_fullscreen_checkbox", "options_muteall_checkbox", "options_tutorials_checkbox"}) {
            Make<TButton>(std::string("{ name = '") + name + "', w = 20, h = 20 }", options);
        }
        for (const char* name : {"options_sfxlevel_slider", "options_musiclevel_slider"}) {
            Make<TSlider>(std::string("{ name = '") + name + "', w = 200, h = 20 }", options);
        }
        for (const char* name : {"sound_fill", "music_fill"}) {
            auto* fill = Make<TImage>(std::string("{ name = '") + name + "', x = 10, y = 40 }", options);
            // The 200-pixel texture is the full-scale width, and each bar is sized to the slider
            // value times 200; for example, 0.25 gives 50.
            fill->SetImage(TTexture::Create(200, 12, false), 1.0f);
        }
        Finish(options);
        Deliver();
        return options;
    }
    // Delivers the sliders' posted messages.
    static void Deliver() { TWindowManager::GetInstance()->DeliverMessages(); }
    template <typename Window>
    Window* Child(TOptions* options, const char* name) {
        // Gives null when no child has the name or the child is not of the requested class.
        return dynamic_cast<Window*>(options->FindChildWindow(name, -1));
    }
    bool Toggled(TOptions* options, const char* name) { return Child<TButton>(options, name)->GetToggleState(); }
};

TEST_F(OptionsTest, TheBoxesAndSlidersShowTheStoredOptions) {
    // Levels are stored in thousandths, so 250 reads back as a slider value of 0.25 and a 50-pixel
    // bar. The music level is left unset and shows 0.75.
    Prefs().SetInt(0, "soundoff", 1, true);
    Prefs().SetInt(0, "soundlevel", 250, true);
    VTutorialManager::Get()->SetTutorialsShown(false, false);
    TOptions* options = MakeOptions();
    EXPECT_EQ(Toggled(options, "options_fullscreen_checkbox"), VGame::Get()->IsFullScreen());
    EXPECT_TRUE(Toggled(options, "options_muteall_checkbox"));
    EXPECT_FALSE(Toggled(options, "options_tutorials_checkbox"));
    EXPECT_FLOAT_EQ(Child<TSlider>(options, "options_sfxlevel_slider")->GetValue(), 0.25f);
    EXPECT_FLOAT_EQ(Child<TSlider>(options, "options_musiclevel_slider")->GetValue(), 0.75f);
    // Each slider's change sized its bar, keeping the bar's corner.
    EXPECT_EQ(Child<TImage>(options, "sound_fill")->GetWidth(), 50);
    EXPECT_EQ(Child<TImage>(options, "music_fill")->GetWidth(), 150);
    // The x of 10 from the description stays as the left edge and the 12-pixel height is kept;
    // only the width follows the slider.
    EXPECT_EQ(Child<TImage>(options, "music_fill")->GetRect().left, 10);
    EXPECT_EQ(Child<TImage>(options, "music_fill")->GetHeight(), 12);
}

TEST_F(OptionsTest, MovingASliderSetsTheVolumeAtOnceAndTheLevelOnlyWhenSaved) {
    TOptions* options = MakeOptions();
    Child<TSlider>(options, "options_sfxlevel_slider")->SetValue(0.5f, false);
    Deliver();
    // 0.5 of 200 gives a 100-pixel bar.
    EXPECT_EQ(Child<TImage>(options, "sound_fill")->GetWidth(), 100);
    EXPECT_FLOAT_EQ(sound->GetGroupVolume(VSoundManager::kEffectGroup), 0.5f);
    // Group 0 reads 0.5 as well, and it keeps that value when only the music slider moves below.
    EXPECT_FLOAT_EQ(sound->GetGroupVolume(0), 0.5f);
    // The stored level is untouched until SaveVolumes, so the default of 750 comes back.
    EXPECT_EQ(Prefs().GetInt(0, "soundlevel", 750), 750);

    Child<TSlider>(options, "options_musiclevel_slider")->SetValue(0.2f, false);
    Deliver();
    // 0.2 times 200 gives 40.
    EXPECT_EQ(Child<TImage>(options, "music_fill")->GetWidth(), 40);
    EXPECT_FLOAT_EQ(sound->GetGroupVolume(VSoundManager::kMusicGroup), 0.2f);
    EXPECT_FLOAT_EQ(sound->GetGroupVolume(0), 0.5f);

    // SaveVolumes writes both sliders in thousandths: 0.5 becomes 500 and 0.2 becomes 200.
    EXPECT_EQ(Run("SaveVolumes()"), "");
    EXPECT_EQ(Prefs().GetInt(0, "soundlevel", 0), 500);
    EXPECT_EQ(Prefs().GetInt(0, "musiclevel", 0), 200);
}

TEST_F(OptionsTest, ARailClickStepsItsSliderATenthTowardsTheClick) {
    TOptions* options = MakeOptions();
    struct Case {
        const char* slider;
        int32_t type;
        float start;
        float value;
        const char* fill;
        int fillWidth;
    };
    // A page-up message lowers the value by 0.1 and a page-down raises it, clamped to the range 0
    // to 1. From 0.95 a page-down stops at 1.0, and from 0.05 a page-up stops at 0.0, giving bars
    // of 200 and 0 pixels.
    const Case cases[] = {
        {"options_sfxlevel_slider", TMessage::kSliderPageUp, 0.5f, 0.4f, "sound_fill", 80},
        {"options_musiclevel_slider", TMessage::kSliderPageDown, 0.5f, 0.6f, "music_fill", 120},
        {"options_musiclevel_slider", TMessage::kSliderPageDown, 0.95f, 1.0f, "music_fill", 200},
        {"options_sfxlevel_slider", TMessage::kSliderPageUp, 0.05f, 0.0f, "sound_fill", 0},
    };
    for (const Case& c : cases) {
        auto* slider = Child<TSlider>(options, c.slider);
        slider->SetValue(c.start, true);
        TMessage page(c.type, c.slider, nullptr);
        // The screen claims page messages that come from its two sliders.
        EXPECT_TRUE(options->OnMessage(&page)) << c.slider << " " << c.start;
        Deliver();
        EXPECT_FLOAT_EQ(slider->GetValue(), c.value) << c.slider << " " << c.start;
        EXPECT_EQ(Child<TImage>(options, c.fill)->GetWidth(), c.fillWidth) << c.slider << " " << c.start;
    }
    // The volumes are the ones left by each slider's last case.
    EXPECT_FLOAT_EQ(sound->GetGroupVolume(VSoundManager::kEffectGroup), 0.0f);
    EXPECT_FLOAT_EQ(sound->GetGroupVolume(VSoundManager::kMusicGroup), 1.0f);

    TMessage other(TMessage::kSliderPageUp, "scroll_slider", nullptr);
    // A page message from a slider the screen does not know is left unhandled.
    EXPECT_FALSE(options->OnMessage(&other));
}

TEST_F(OptionsTest, TheTutorialsBoxFlipsTheOptionAndPassesThePressOn) {
    TOptions* options = MakeOptions();
    ASSERT_TRUE(VTutorialManager::Get()->AreTutorialsShown());
    TMessage press(TMessage::kButtonPress, "options_tutorials_checkbox", nullptr);
    // The press flips the tutorials option yet returns false, leaving the press to be handled
    // further on; a second press flips the option back.
    EXPECT_FALSE(options->OnMessage(&press));
    EXPECT_FALSE(VTutorialManager::Get()->AreTutorialsShown());
    EXPECT_FALSE(options->OnMessage(&press));
    EXPECT_TRUE(VTutorialManager::Get()->AreTutorialsShown());
    TMessage other(TMessage::kButtonPress, "options_muteall_checkbox", nullptr);
    // A press from another box leaves the option alone.
    EXPECT_FALSE(options->OnMessage(&other));
    EXPECT_TRUE(VTutorialManager::Get()->AreTutorialsShown());
}

TEST_F(OptionsTest, MissingOrMistypedChildrenAreSkipped) {
    auto* options = Begin<TOptions>("{ name = 'options', w = 800, h = 600 }");
    // The effects slider's name is on a plain window, so the screen skips it. There is also no
    // sound_fill and no check box.
    Make<TWindow>("{ name = 'options_sfxlevel_slider', w = 200, h = 20 }", options);
    Make<TImage>("{ name = 'music_fill' }", options);
    Make<TSlider>("{ name = 'options_musiclevel_slider', w = 200, h = 20 }", options);
    Finish(options);
    Deliver();
    // This fill image has neither texture nor size, and it stays at width 0 although the music
    // slider stands at 0.75.
    EXPECT_EQ(options->FindChildWindow("music_fill", -1)->GetWidth(), 0);
    EXPECT_EQ(Run("SaveVolumes()"), "");
    // With no effects slider, SaveVolumes writes no effects level, but it still stores the music
    // slider's 750.
    EXPECT_EQ(Prefs().GetInt(0, "soundlevel", -1), -1);
    EXPECT_EQ(Prefs().GetInt(0, "musiclevel", -1), 750);
}

}  // namespace
