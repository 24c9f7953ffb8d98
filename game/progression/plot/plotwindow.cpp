/*
 * Runs the story window. Start copies the manager's queued names, and ShowNextItem takes them from
 * the front, skips items already done and puts each one on screen with the shared listener told
 * its name. Animate moves on when the current item is done and closes the window when none is
 * left. Close acts once: it queues the Lua close command and writes the diary flag. The default
 * action becomes a click on the page's only button.
 */
#include "game/progression/plot/plotwindow.h"

#include "core/app/gamestate.h"
#include "core/app/message.h"
#include "core/windows/windowmanager.h"
#include "game/objects/spritebutton.h"
#include "game/progression/plot/plotitem.h"
#include "game/progression/plot/plotlistener.h"
#include "game/progression/plot/plotmanager.h"
#include "game/progression/plot/plotresponse.h"
#include "game/progression/plot/plotstep.h"
#include "game/levelscreen/shopwindow.h"
#include "game/scripting/luacommand.h"
#include "game/widgets/widgetclass.h"

TWindow* VPlotWindow::Create() {
    return new VPlotWindow();
}

VPlotWindow::VPlotWindow() {
    // Taking focus here is what routes the default action (Enter) to OnMessage.
    if (TWindowManager* windows = TWindowManager::GetInstance()) windows->SetFocus(this);
}

VPlotWindow::~VPlotWindow() = default;

const char* VPlotWindow::GetClassName() const {
    return "VPlotWindow";
}

bool VPlotWindow::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), VSpriteWindow::ClassId(), RWindow::ClassId(), TImage::ClassId(),
                            TWindow::ClassId()});
}

void VPlotWindow::SendDiaryTime(const char* value) const {
    if (TGameState* statistics = TGameState::Get()) {
        // The flag is kept per play number, e.g. "DiaryTime_3": "1" while the window is open, "0"
        // once it closes.
        statistics->SetState(TString::Format("DiaryTime_%i", ShopWindow::GetPlayNumber()), value);
    }
}

bool VPlotWindow::Start(const std::shared_ptr<VPlotManager>& manager) {
    // Written before the manager check, so a failed start still writes "0" afterwards through
    // Close.
    SendDiaryTime("1");
    mManager = manager;
    if (!mManager) {
        Close();
        return false;
    }
    mListener = VPlotListener::Create(mManager);
    const std::vector<TString>& queued = mManager->GetQueuedNames();
    // A copy, so popping shown names leaves the manager's queue unchanged.
    mNames.assign(queued.begin(), queued.end());
    bool shown = ShowNextItem();
    if (!shown) Close();
    return shown;
}

// An episode is told once per player: the item left is saved as it stands.
void VPlotWindow::LeaveCurrentItem() {
    mCurrent->Hide();
    if (mManager) mCurrent->SaveState(mManager->GetLocation());
}

bool VPlotWindow::ShowNextItem() {
    if (mCurrent) LeaveCurrentItem();
    if (!mManager) return false;
    // A told episode is neither shown again nor saved: queued, its value
    // went back to 0 while its stored answers stand.
    TString name;
    std::shared_ptr<VPlotItem> item;
    do {
        // Each pass pops one name. An empty queue, or a name the manager doesn't know, ends the
        // run with false and leaves mCurrent as it was, already hidden and saved.
        if (mNames.empty()) return false;
        name = mNames.front();
        mNames.pop_front();
        item = mManager->FindItem(name);
        if (!item) return false;
    } while (item->IsDone());
    // The old item leaves the window only once a new one has been found.
    RemoveSprite(mCurrent);
    mListener->SetItemName(name);
    item->SetListener(mListener);
    AddSprite(item);
    item->Check();
    mCurrent = item;
    return true;
}

bool VPlotWindow::Animate() {
    // mClosing keeps a closing window from pulling further items on each frame.
    if (!mClosing && mCurrent && mCurrent->IsDone() && !ShowNextItem()) Close();
    return VSpriteWindow::Animate();
}

std::shared_ptr<VButton> VPlotWindow::GetOnlyButton() const {
    std::shared_ptr<VPlotStep> page = mCurrent ? mCurrent->GetCurrentStep() : nullptr;
    if (!page) return nullptr;
    const auto& answers = page->GetAnswers();
    if (answers.empty()) return page->GetDefaultButton();
    // Two or more answers are a choice, so the default action presses nothing there.
    return answers.size() == 1 ? answers.begin()->second->GetButton() : nullptr;
}

bool VPlotWindow::OnMessage(TMessage* message) {
    if (message->GetType() != TMessage::kDefaultAction || mClosing) return VSpriteWindow::OnMessage(message);
    std::shared_ptr<VButton> button = GetOnlyButton();
    // With no single visible button, the message is not passed on to the base window either.
    if (!button || !button->IsVisible()) return false;
    // As a click on it: its sound, its press and the page's listener.
    button->SendEvent(VSprite::kEventClick, TPoint(0, 0), button->GetDrawState(), -1);
    return true;
}

void VPlotWindow::Close() {
    // Start and Animate can both reach Close; the guard queues the command and writes the flag
    // only once.
    if (mClosing) return;
    mClosing = true;
    QueueLuaCommand(kCloseCommand);
    SendDiaryTime("0");
}
