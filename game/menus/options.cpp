/*
 * Runs the options screen. PostInit loads the check boxes from the game and tutorial state, and
 * the sliders from the current user's prefs. OnMessage turns slider changes into group volumes and
 * fill-bar widths. SaveVolumes writes the slider positions back. Levels are stored as thousandths
 * of the slider value, so a stored 750 loads as 0.75 and 0.75 saves as 750. ShowFullScreen starts
 * from the root window and sets the full-screen box of each options screen the walk reaches.
 */
#include "game/menus/options.h"

#include "core/app/message.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowspider.h"
#include "foundation/settings/prefs.h"
#include "game/progression/tutorials/tutorialmanager.h"
#include "game/global/game.h"
#include "game/saves/playerstore.h"
#include "game/audio/gamesoundmanager.h"
#include "game/widgets/widgetclass.h"
#include "graphics/texture.h"
#include "widgets/button.h"
#include "widgets/image.h"
#include "widgets/slider.h"
#include "sound/soundmanager.h"

namespace {

const char kFullScreenBox[] = "options_fullscreen_checkbox";
const char kEffectsSlider[] = "options_sfxlevel_slider";
const char kMusicSlider[] = "options_musiclevel_slider";
const char kTutorialsBox[] = "options_tutorials_checkbox";
const char kEffectsLevelKey[] = "soundlevel";
const char kMusicLevelKey[] = "musiclevel";
// The level used when the user has no saved one: 750 thousandths, a slider position of 0.75.
const int kDefaultLevel = 750;
// A click on a volume rail moves the thumb this much towards the click.
const float kPageStep = 0.1f;

// Reads a per-user int for the current user. Without prefs, the fallback is returned unchanged.
int GetUserInt(const char* key, int fallback) {
    TPrefs* prefs = GetGamePrefs();
    return prefs ? prefs->GetInt(GetCurrentUserNumber(), key, fallback) : fallback;
}

// Sets the full-screen box of each options screen it visits below a window.
class FullScreenBoxes : public TWindowSpider {
public:
    explicit FullScreenBoxes(bool on) : mOn(on) {}

    // Passes itself to VisitChildren, so the children are visited with the same on or off setting;
    // the result of that walk is returned.
    bool Visit(TWindow* window) override {
        if (dynamic_cast<TOptions*>(window)) {
            if (auto* box = FindChildAs<TButton>(window, kFullScreenBox)) box->SetToggleState(mOn);
        }
        return window->VisitChildren(*this, false);
    }

private:
    bool mOn;
};

}  // namespace

TWindow* TOptions::Create() {
    return new TOptions();
}

TOptions::TOptions() {
    mFunctions.Publish("SaveVolumes", this, &TOptions::SaveVolumes);
}

const char* TOptions::GetClassName() const {
    return "TOptions";
}

bool TOptions::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), TWindow::ClassId()});
}

void TOptions::PostInit(const TWindowStyle& style) {
    TWindow::PostInit(style);
    VGame* game = VGame::Get();
    // Without a game, the full-screen box is cleared.
    SetToggle(kFullScreenBox, game && game->IsFullScreen());
    SetToggle("options_muteall_checkbox", GetUserInt("soundoff", 0) == 1);
    SetToggle(kTutorialsBox, VTutorialManager::Get()->AreTutorialsShown());
    // Each slider reads its level from its own key. A missing key gives 750, which becomes 0.75.
    for (auto [slider, key] : {std::pair{kEffectsSlider, kEffectsLevelKey}, std::pair{kMusicSlider, kMusicLevelKey}}) {
        if (auto* window = FindChildAs<TSlider>(this, slider)) {
            window->SetValue(static_cast<float>(GetUserInt(key, kDefaultLevel)) / 1000.0f, false);
        }
    }
}

bool TOptions::OnMessage(TMessage* message) {
    const TString& sender = message->GetName();
    if (message->GetType() == TMessage::kSliderValChanged) {
        if (sender == kEffectsSlider) {
            // The effects slider drives two groups, the effect group and group 0. The music slider
            // drives only the music group.
            ApplyLevel(kEffectsSlider, "sound_fill", {VSoundManager::kEffectGroup, 0});
            return true;
        }
        if (sender == kMusicSlider) {
            ApplyLevel(kMusicSlider, "music_fill", {VSoundManager::kMusicGroup});
            return true;
        }
    }
    // Page messages name the slider they came from. Page up steps the value down by 0.1 and page
    // down steps it up by 0.1.
    bool page = message->GetType() == TMessage::kSliderPageUp || message->GetType() == TMessage::kSliderPageDown;
    if (page && (sender == kEffectsSlider || sender == kMusicSlider)) {
        PageSlider(sender.c_str(), message->GetType() == TMessage::kSliderPageUp ? -kPageStep : kPageStep);
        return true;
    }
    if (message->GetType() == TMessage::kButtonPress && sender == kTutorialsBox) {
        std::shared_ptr<VTutorialManager> tutorials = VTutorialManager::Get();
        // The new setting is the opposite of the manager's own state, not of the box's toggle.
        tutorials->SetTutorialsShown(!tutorials->AreTutorialsShown(), true);
    }
    return false;
}

void TOptions::SaveVolumes() {
    SaveLevel(kEffectsSlider, kEffectsLevelKey);
    SaveLevel(kMusicSlider, kMusicLevelKey);
}

void TOptions::ShowFullScreen(bool on) {
    TWindowManager* manager = TWindowManager::GetInstance();
    TWindow* root = manager ? manager->GetRootWindow() : nullptr;
    // With no window manager or no root window, no box changes.
    if (!root) return;
    FullScreenBoxes boxes(on);
    boxes.Visit(root);
}

void TOptions::SetToggle(const char* name, bool on) {
    if (auto* button = FindChildAs<TButton>(this, name)) button->SetToggleState(on);
}

void TOptions::ApplyLevel(const char* slider, const char* fill, std::initializer_list<int> groups) {
    auto* window = FindChildAs<TSlider>(this, slider);
    if (!window) return;
    float value = window->GetValue();
    if (TSoundManager* sound = GetSoundManager()) {
        // Every listed group gets the same raw slider value.
        for (int group : groups) sound->SetGroupVolume(group, value);
    }
    auto* bar = FindChildAs<TImage>(this, fill);
    if (!bar || !bar->GetTexture()) return;
    const std::shared_ptr<TTexture>& texture = bar->GetTexture();
    // The fill bar's width is the texture width times the value, so a 200-pixel texture at 0.75
    // gives 150. The height stays the texture's own.
    bar->SetSize(static_cast<int>(static_cast<float>(texture->GetWidth()) * value), texture->GetHeight());
}

// The change message the step sends runs the volume and the fill bar.
void TOptions::PageSlider(const char* slider, float step) {
    if (auto* window = FindChildAs<TSlider>(this, slider)) window->SetValue(window->GetValue() + step, false);
}

void TOptions::SaveLevel(const char* slider, const char* key) {
    auto* window = FindChildAs<TSlider>(this, slider);
    TPrefs* prefs = GetGamePrefs();
    if (!window || !prefs) return;
    // The value is truncated to thousandths, so 0.7519 is stored as 751. Without the slider or the
    // prefs, nothing is saved.
    prefs->SetInt(GetCurrentUserNumber(), key, static_cast<int>(window->GetValue() * 1000.0f), true);
}
