/*
 * Puts a sprite manager behind a window. The window forwards drawing, frame updates, mouse, keys,
 * names and sprite calls to the one manager it owns, and hands it the clock of the modal window it
 * sits in. After PostInit, StartAnimation adds a screen invalidator to that modal's task list and
 * asks for animation frames. Each Animate updates the sprites, and the invalidator redraws only
 * when and where the manager reports changes. For its lifetime the window is also registered with
 * the window manager as a source of frame changes.
 */
#include "game/sprites/spritewindow.h"

#include "core/windows/modalwindow.h"
#include "core/windows/windowanim.h"
#include "core/windows/windowmanager.h"
#include "game/sprites/gamesprite.h"
#include "game/sprites/spritemanager.h"
#include "core/windows/screeninvalidator.h"
#include "game/widgets/widgetclass.h"

namespace {

// Null when the window has no parent modal, which leaves the manager without a clock.
TClock* ModalClock(const TWindow& window) {
    TModalWindowLink* modal = window.GetParentModal();
    return modal ? modal->GetClock() : nullptr;
}

}  // namespace

TWindow* VSpriteWindow::Create() {
    return new VSpriteWindow();
}

VSpriteWindow::VSpriteWindow() : mManager(VSpriteManager::Create()) {
    SetName("sprite_window");
    SetFlags(GetFlags() & ~kFullSize);
    // Registered here and removed in the destructor, so the window manager can ask CollectChanges
    // only while the window lives.
    if (TWindowManager* windows = TWindowManager::GetInstance()) windows->AddChangeSource(this);
}

VSpriteWindow::~VSpriteWindow() {
    if (TWindowManager* windows = TWindowManager::GetInstance()) windows->RemoveChangeSource(this);
    mManager->RemoveAllSprites();
}

const char* VSpriteWindow::GetClassName() const {
    return "VSpriteWindow";
}

bool VSpriteWindow::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), RWindow::ClassId(), TImage::ClassId(), TWindow::ClassId()});
}

bool VSpriteWindow::OnAttach() {
    // The clock is taken from whichever modal the window is attached under.
    mManager->SetClock(ModalClock(*this));
    return true;
}

bool VSpriteWindow::CollectChanges(TDirtyRegion& area) {
    return mManager->CollectChanges(area);
}

void VSpriteWindow::PostInit(const TWindowStyle& style) {
    RWindow::PostInit(style);
    // The description may have renamed the window.
    mManager->SetName(GetName());
    mManager->SetClock(ModalClock(*this));
    StartAnimation();
    if (TWindowManager* windows = TWindowManager::GetInstance()) windows->SetFocus(this);
}

void VSpriteWindow::Draw() {
    RWindow::Draw();
    mManager->Draw();
}

bool VSpriteWindow::Animate() {
    mManager->Update();
    return true;
}

bool VSpriteWindow::OnMouseDown(const TPoint& point) {
    return mManager->OnMouseDown(point);
}

bool VSpriteWindow::OnMouseUp(const TPoint& point) {
    return mManager->OnMouseUp(point);
}

bool VSpriteWindow::OnMouseMove(const TPoint& point) {
    return mManager->OnMouseMove(point);
}

bool VSpriteWindow::OnKeyDown(int key, int modifiers) {
    mManager->OnKeyDown(key, modifiers);
    return false;
}

void VSpriteWindow::OnFocus(TWindow*) {}

void VSpriteWindow::SetName(const TString& name) {
    TWindow::SetName(name);
    mManager->SetName(name);
}

void VSpriteWindow::ResetInput() {
    mManager->ResetInput();
}

bool VSpriteWindow::StartAnimation() {
    TModalWindowLink* modal = GetParentModal();
    // Outside a modal there is no task list to own the invalidator, so nothing starts.
    if (!modal) return false;
    // The task list deletes what it still holds; a task it ended is gone.
    auto* modalWindow = dynamic_cast<TModalWindow*>(modal);
    if (mInvalidator && modalWindow && modalWindow->RemoveTask(mInvalidator)) delete mInvalidator;
    mInvalidator = RScreenInvalidator::Create();
    // The lambdas hold only a weak reference, so the invalidator, which the modal's task list
    // owns, does not keep the manager alive and stops reporting once the manager is gone.
    std::weak_ptr<VSpriteManager> sprites = mManager;
    FollowChanges(*mInvalidator, [sprites] { return sprites.lock(); });
    modal->AddTask(mInvalidator);
    TWindow::StartAnimation(kAnimationPeriod, true, true, true);
    if (TWindowAnim* animator = FindAnimator()) animator->SetEveryFrame(true);
    return true;
}

// A scene at rest is not redrawn, and a scene where only some sprites change
// redraws only where they were and are.
void VSpriteWindow::FollowChanges(RScreenInvalidator& invalidator,
                                  const std::function<std::shared_ptr<VSpriteManager>()>& sprites) {
    // No manager, or one with nothing pending, means no redraw.
    invalidator.InvalidateOnlyWhen([sprites] {
        std::shared_ptr<VSpriteManager> manager = sprites();
        return manager && manager->HasPendingChange();
    });
    // The manager hands over the changed area to redraw; false when the manager is gone.
    invalidator.InvalidateOnlyArea([sprites](TDirtyRegion& area) {
        std::shared_ptr<VSpriteManager> manager = sprites();
        return manager && manager->TakeChangedArea(area);
    });
}

void VSpriteWindow::AddSprite(const std::shared_ptr<VSprite>& sprite) {
    mManager->AddSprite(sprite);
}

void VSpriteWindow::RemoveSprite(const std::shared_ptr<VSprite>& sprite) {
    mManager->RemoveSprite(sprite);
}

void VSpriteWindow::RemoveAllSprites() {
    mManager->RemoveAllSprites();
}

std::shared_ptr<VSprite> VSpriteWindow::FindSprite(const TString& name) {
    return mManager->FindSprite(name);
}

void VSpriteWindow::Update() {
    mManager->Update();
}

const TDrawState& VSpriteWindow::GetDrawState() const {
    return mManager->GetDrawState();
}

void VSpriteWindow::SetDrawState(const TDrawState& state) {
    mManager->SetDrawState(state);
}

uint32_t VSpriteWindow::GetElapsed() {
    return mManager->GetElapsed();
}
