/*
 * Builds one answer of a story page from its Lua description: the texts and value, a button named
 * after the answer, and, when "nextStep" is given, a follow-up page under the same plot item. The
 * answer holds its owning page only weakly and its next page strongly, so Reset and Hide walk down
 * the chain of pages through the answers.
 */
#include "game/progression/plot/plotresponse.h"

#include "game/objects/objectdescription.h"
#include "game/objects/spritebutton.h"
#include "game/progression/plot/plotstep.h"
#include "game/scripting/luastyle.h"
#include "game/scripting/localised.h"

std::shared_ptr<VPlotResponse> VPlotResponse::Create(const TString& name, const std::shared_ptr<VPlotStep>& page) {
    return std::make_shared<VPlotResponse>(name, page);
}

VPlotResponse::VPlotResponse(const TString& name, const std::shared_ptr<VPlotStep>& page)
    : mName(name), mPage(page) {}

void VPlotResponse::Load(const VLuaStyle& description, int depth) {
    mText = description.GetString("text", TString());
    mLabel = description.GetString("label", TString());
    mSpeaker = description.GetString("speaker", TString());
    mValue = description.GetInt("value", 0);
    std::shared_ptr<VPlotStep> page = mPage.lock();
    // The next page is made only while the owning page still exists, since its parent item comes
    // from that page; depth + 1 lets LoadPage stop a table that leads back into itself.
    if (std::shared_ptr<VLuaStyle> next = OwnSubStyle(description, "nextStep"); next && page) {
        mNextPage = VPlotStep::Create(page->GetParent());
        mNextPage->LoadPage(next, depth + 1);
    }
    if (std::shared_ptr<VLuaStyle> button = OwnSubStyle(description, "button")) LoadButton(button);
}

// Named after the answer, which is how a click on it is told apart.
void VPlotResponse::LoadButton(const std::shared_ptr<VLuaStyle>& description) {
    mButton = VButton::Create(0, mName);
    mButton->Load(description);
    // Set again after Load, so the button ends up with the answer's name.
    mButton->SetName(mName);
    mButton->SetLabel(Localised(mLabel));
}

void VPlotResponse::Reset() {
    if (mNextPage) mNextPage->Reset();
    if (mButton) mButton->Reset();
}

void VPlotResponse::Hide() {
    if (mNextPage) mNextPage->Hide();
    if (mButton) mButton->UnloadAssets("all", "all", true);
}
