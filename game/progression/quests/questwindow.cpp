/*
 * Draws the active quests as two text columns, names and progress, each line in the colour of the
 * quest's present evaluation, and fits a background panel under them. PostInit reads the style
 * values the rest uses. Refresh builds the texts once, shows or hides the window depending on
 * whether any quest is active, moves the panel and starts a repeating animation. Each Animate call
 * then rebuilds the texts while the window is shown, turning the page when the style limits the
 * lines.
 */
#include "game/progression/quests/questwindow.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "core/scripting/luaobject.h"
#include "core/windows/windowstyle.h"
#include "game/progression/quests/quest.h"
#include "game/progression/quests/questmanager.h"
#include "game/widgets/widgetclass.h"
#include "graphics/text/markup.h"
#include "lua/numbercast.h"
#include "widgets/text.h"

namespace {

const char kNamesText[] = "txt_quest_names";
const char kStatusText[] = "txt_quest_status";
const char kBackground[] = "background";
constexpr int kRefreshPeriod = 300;
const TColor4f kWhite(1, 1, 1, 1);

// Scales 0 to 1 up to 0 to 255 and clamps: 1.2 gives 255, and -0.1 gives 0.
int Channel(float value) {
    return std::clamp(script::truncateNumber<int>(value * 255.0f), 0, 255);
}

// The text as it reads: a "<" of a goal to stay below is no tag.
TString Line(const TColor4f& colour, const TString& text) {
    // Each line ends in a newline, so a column ends with one too.
    return TString::Format("<font color='%s'>%s</font>\n", VQuestWindow::HexColor(colour).c_str(),
                           EscapeMarkup(text).c_str());
}

}  // namespace

TWindow* VQuestWindow::Create() {
    return new VQuestWindow();
}

const char* VQuestWindow::GetClassName() const {
    return "VQuestWindow";
}

bool VQuestWindow::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), TWindow::ClassId()});
}

TString VQuestWindow::HexColor(const TColor4f& colour) {
    return TString::Format("%02x%02x%02x", Channel(colour.r), Channel(colour.g), Channel(colour.b));
}

void VQuestWindow::PostInit(const TWindowStyle& style) {
    mMarginY = style.GetInt("marginY", 0);
    mOutlineColor = style.GetColor("outlinecolor", TColor4f(0, 0, 0, 1));
    mOutlineSize = style.GetInt("outlinesize", 0);
    // A negative count is taken as 0, which shows every quest.
    mLines = std::max(0, style.GetInt("lines", 0));
    mProgressBelow = style.GetInt("progressbelow", 0) != 0;
    // The page time becomes a count of rebuilds: 1000 ms over 300 gives 3, so a page stays 900 ms.
    // Anything under 600 ms gives 1.
    mPageSteps = std::max(1, style.GetInt("pageTime", kRefreshPeriod) / kRefreshPeriod);
    mColors.clear();
    if (std::unique_ptr<TLuaTable> colors{style.GetTable("colors")}) {
        // Lua lists count from 1. An entry that is no colour reads white.
        for (int i = 1; i <= colors->GetCount(); ++i) mColors.push_back(colors->GetColorAt(i, kWhite));
    }
    TWindow::PostInit(style);
}

TText* VQuestWindow::NamesText() {
    return CastToTText(FindChildWindow(kNamesText, -1));
}

TText* VQuestWindow::StatusText() {
    return CastToTText(FindChildWindow(kStatusText, -1));
}

TColor4f VQuestWindow::StateColor(int state) const {
    // A state outside the list gets white: with two colours, a failed quest (2) shows white.
    return state >= 0 && static_cast<size_t>(state) < mColors.size() ? mColors[static_cast<size_t>(state)] : kWhite;
}

std::vector<std::shared_ptr<VQuest>> VQuestWindow::QuestsOnPage() {
    std::vector<std::shared_ptr<VQuest>> quests = VQuestManager::Get()->GetActiveQuests();
    size_t lines = static_cast<size_t>(mLines);
    // When every quest fits, no paging happens and the page counters stay as they are.
    if (lines == 0 || quests.size() <= lines) return quests;
    // Each call counts one rebuild on the page. After the page's count, the first line moves on by
    // a page.
    if (++mStepsShown > mPageSteps) {
        mStepsShown = 1;
        mFirstLine += lines;
    }
    // With 5 quests and 2 lines, pages start at 0, 2 and 4 (showing quests 4 and 0 by wrapping).
    // The next start, 6, returns to 0. This also catches a list that has shrunk.
    if (mFirstLine >= quests.size()) mFirstLine = 0;
    std::vector<std::shared_ptr<VQuest>> page;
    for (size_t i = 0; i < lines; ++i) page.push_back(quests[(mFirstLine + i) % quests.size()]);
    return page;
}

bool VQuestWindow::BuildTexts() {
    std::vector<std::shared_ptr<VQuest>> quests = QuestsOnPage();
    if (quests.empty()) return false;
    TString names;
    TString status;
    if (mOutlineSize > 0) {
        names = TString::Format("<outline color='%s' size='%i'>", HexColor(mOutlineColor).c_str(), mOutlineSize);
        // Both columns open with the same outline tag and close it below.
        status = names;
    }
    // Below its name, a progress line leaves the name's line empty in its
    // column and the name leaves an empty line under it.
    const char* nameLineEnd = mProgressBelow ? "\n" : "";
    const char* progressLineStart = mProgressBelow ? "\n" : "";
    for (const auto& quest : quests) {
        // Evaluate, not the stored state, so the colour follows how the end-of-level test would
        // answer now.
        TColor4f colour = StateColor(quest->Evaluate());
        names += Line(colour, quest->GetDisplayName());
        names += nameLineEnd;
        status += progressLineStart;
        status += Line(colour, quest->GetProgressText());
    }
    if (mOutlineSize > 0) {
        names += "</outline>";
        status += "</outline>";
    }
    if (TText* text = NamesText()) text->SetText(names);
    if (TText* text = StatusText()) text->SetText(status);
    return true;
}

int VQuestWindow::TextsBottom() {
    std::optional<int> bottom;
    for (TText* text : {NamesText(), StatusText()}) {
        if (!text) continue;
        TRect extent = text->GetTextExtents();
        // The text's top in the window plus the height its letters take; the larger of the two
        // columns wins.
        int end = text->GetRect().top + (extent.bottom - extent.top);
        bottom = std::max(bottom.value_or(end), end);
    }
    // Without texts the panel is as high as the window.
    return bottom.value_or(GetHeight() - mMarginY);
}

void VQuestWindow::Refresh() {
    mShown = BuildTexts();
    // Only the visible flag changes; every other flag is kept.
    SetFlags(mShown ? GetFlags() | kVisible : GetFlags() & ~kVisible);
    if (TWindow* background = FindChildWindow(kBackground, -1); background && background != this) {
        // The panel's bottom follows the last line; it is as high as the window.
        background->SetPosition(background->GetRect().left, TextsBottom() + mMarginY - GetHeight());
    }
    StartAnimation(kRefreshPeriod, true, true, false);
}

bool VQuestWindow::Animate() {
    // Returning false once hidden ends the animation that Refresh started.
    if (!mShown) return false;
    BuildTexts();
    return true;
}
