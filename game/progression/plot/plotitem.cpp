/*
 * An item walks a chain of pages. mPending is the page to show next, mCurrent the one on screen
 * and mPrevious the one fading out. Check and Respond move the chain on through Advance, and
 * Update drops a faded page and adds the current one. The done byte and the value sit at the
 * item's index in the player's blocks; a missing or too short block is skipped.
 */
#include "game/progression/plot/plotitem.h"

#include "game/objects/objectdescription.h"
#include "game/progression/plot/plotstep.h"
#include "game/saves/block.h"
#include "game/global/game.h"
#include "game/scripting/luastyle.h"

namespace {

constexpr uint8_t kDoneByte = 1;
// Bytes per value: item 3's value spans bytes 12 to 15.
constexpr int kValueSize = 4;

// The prefixes are made once: items load their state often.
TString DoneBlock(const TString& location) {
    static const TString kPrefix("plot_");
    return kPrefix + location;
}

TString ValueBlock(const TString& location) {
    static const TString kPrefix("plot_value_");
    return kPrefix + location;
}

// The block when it holds the bytes from offset on.
std::shared_ptr<VBinaryBlock> BlockHolding(const TString& name, int offset, int size) {
    std::shared_ptr<VBinaryBlock> block = GetPlayerBinaryBlock(name);
    if (!block || !block->Holds(offset, size)) return nullptr;
    return block;
}

}  // namespace

std::shared_ptr<VPlotItem> VPlotItem::Create(const TString& name, int index) {
    auto item = std::make_shared<VPlotItem>(name, index);
    Adopt(item);
    return item;
}

VPlotItem::VPlotItem(const TString& name, int index) : VObject(name, "plot item", 0), mIndex(index) {
    SetClickable(true);
}

VPlotItem::~VPlotItem() = default;

void VPlotItem::Load(const std::shared_ptr<VLuaStyle>& description) {
    if (description && description->IsValid()) {
        mType = description->GetString("type", TString());
        if (std::shared_ptr<VLuaStyle> first = OwnSubStyle(*description, "nextStep")) {
            mFirst = VPlotStep::Create(GetShared());
            mFirst->LoadPage(first, 0);
        }
    }
    VObject::Load(description);
    // The first Check shows the first page. Without a "nextStep" no page ever comes, and only
    // Respond marks the item done.
    mPending = mFirst;
}

void VPlotItem::Reset() {
    VObject::Reset();
    if (mFirst) mFirst->Reset();
    mValue = 0;
}

bool VPlotItem::Advance() {
    mPrevious = mCurrent;
    mCurrent = mPending;
    mPending.reset();
    // Nothing was pending, so the episode has ended.
    if (!mCurrent) return true;
    mCurrent->Show(mListener);
    // The new page joins as a child only once the old one is gone; Update adds it then and returns
    // false here.
    if (mPrevious && !mPrevious->IsGone()) return false;
    AddChild(mCurrent);
    // Checked again at once, so a page that is already finished moves on.
    return Check();
}

bool VPlotItem::Check() {
    if (mDone) return false;
    // Before any page is on screen, a pending page counts as ready. For example, the first Check
    // after Load finds mCurrent null and mFirst pending, so Advance shows it.
    bool ready = mCurrent ? mCurrent->Poll() : mPending != nullptr;
    if (ready) mDone = Advance();
    return mDone;
}

bool VPlotItem::Respond(const TString& response) {
    if (mDone || !mCurrent) {
        mDone = true;
        return true;
    }
    // The answer's value is added to the sum. Select is handed mPending, which Advance then takes
    // as the next page.
    mValue += mCurrent->Select(response, mPending);
    if (mCurrent->Poll()) mDone = Advance();
    return mDone;
}

void VPlotItem::Update(bool paused) {
    VObject::Update(paused);
    if (!mPrevious || !mPrevious->IsGone()) return;
    RemoveChild(std::shared_ptr<VSprite>(mPrevious));
    if (mCurrent) AddChild(mCurrent);
    mPrevious.reset();
    // The page just added may already be finished.
    if (!mDone) Check();
}

void VPlotItem::LoadState(const TString& location) {
    if (std::shared_ptr<VBinaryBlock> done = BlockHolding(DoneBlock(location), mIndex, 1)) {
        // Any byte but kDoneByte reads as not done.
        mDone = done->ReadByte(mIndex) == kDoneByte;
    }
    if (std::shared_ptr<VBinaryBlock> values = BlockHolding(ValueBlock(location), mIndex * kValueSize, kValueSize)) {
        mValue = values->ReadInt(mIndex);
    }
}

void VPlotItem::SaveState(const TString& location) {
    if (std::shared_ptr<VBinaryBlock> done = BlockHolding(DoneBlock(location), mIndex, 1)) {
        done->WriteByte(mIndex, mDone ? kDoneByte : 0);
        done->Save();
    }
    if (std::shared_ptr<VBinaryBlock> values = BlockHolding(ValueBlock(location), mIndex * kValueSize, kValueSize)) {
        values->WriteInt(mIndex, mValue);
        values->Save();
    }
}

void VPlotItem::SetListener(const std::shared_ptr<VSpriteListener>& listener) {
    mListener = listener;
}

void VPlotItem::Hide() {
    UnloadAssets("all", "all", true);
    if (mFirst) mFirst->Hide();
}
