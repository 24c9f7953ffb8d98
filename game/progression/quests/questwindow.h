// The level's list of active quests: their names in "txt_quest_names" and
// their progress in "txt_quest_status", each line coloured by how the quest
// stands ("colors": pending, complete, failed), over a "background" panel
// that grows down to the last line. Rebuilt every 300 ms while shown. With
// "lines" the board shows that many quests at a time and turns to the next
// ones every "pageTime" milliseconds, so it stays as low as those lines.
// With "progressbelow" each quest's progress takes the line under its name,
// for a board too narrow for both on one line.
#pragma once

#include <memory>
#include <vector>

#include "core/windows/window.h"
#include "foundation/math/color.h"
#include "foundation/text/tstring.h"

class TText;
class VQuest;

class VQuestWindow : public TWindow {
public:
    static TWindow* Create();
    static TWindowClassId ClassId() { return &Create; }

    const char* GetClassName() const override;
    bool IsA(TWindowClassId id) const override;
    // Reads "marginY", "outlinecolor", "outlinesize", "colors", "lines",
    // "pageTime" and "progressbelow".
    void PostInit(const TWindowStyle& style) override;
    // Rebuilds the texts while shown; stops when hidden.
    bool Animate() override;

    // Shows the window when a quest is active (hides it otherwise), fits
    // the background to the lines and starts the rebuilds.
    void Refresh();
    bool IsShown() const { return mShown; }

    // "rrggbb" of the colour's red, green and blue, each 0 to 255.
    static TString HexColor(const TColor4f& colour);

private:
    // False, with the texts untouched, when no quest is active.
    bool BuildTexts();
    // The quests of the page shown now, turning it when its time is up.
    std::vector<std::shared_ptr<VQuest>> QuestsOnPage();
    TText* NamesText();
    TText* StatusText();
    // Where the lower of the two columns' letters end, in the window.
    int TextsBottom();
    // The colour of a display state; white past the list.
    TColor4f StateColor(int state) const;

    std::vector<TColor4f> mColors;
    TColor4f mOutlineColor = TColor4f(0, 0, 0, 1);
    int mOutlineSize = 0;
    bool mShown = false;
    int mMarginY = 0;
    bool mProgressBelow = false;
    // Quests shown at a time (0: all), the rebuilds a page stays, the first
    // quest shown and the rebuilds since the page turned.
    int mLines = 0;
    int mPageSteps = 1;
    size_t mFirstLine = 0;
    int mStepsShown = 0;
};
