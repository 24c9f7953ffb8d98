/*
 * Builds the window tree. Each window keeps a parent pointer and its children in mChildren, front
 * first, and adding, removing, reordering and deleting keep both sides consistent. Layout resolves
 * coded style coordinates against the parent's extent. Drawing walks each subtree back to front
 * under a clip per window. Events climb from the hit window, cross to windows behind for mouse
 * points, and stop at the first modal window. Messages climb to the modal, then go to its focus
 * window and finally to the script queue. Size and flag changes tell the parent modal whether a
 * window covers it entirely.
 */
#include "core/windows/window.h"

#include <iterator>
#include <string>

#include "core/scripting/luamessagewrapper.h"
#include "core/app/message.h"
#include "core/windows/modalwindowlink.h"
#include "core/app/platformevent.h"
#include "core/windows/windowanim.h"
#include "core/windows/windowmanagerlink.h"
#include "core/windows/windowspider.h"
#include "core/windows/windowstyle.h"
#include "foundation/log/debuglog.h"
#include "foundation/settings/settings.h"
#include "graphics/render/renderer.h"
#include "platform/display/framestats.h"

namespace {

// Coded coordinates: centred between these, from the far edge from kFarEdge.
constexpr int kCodeLow = 40000;
constexpr int kCodeCentre = 80000;
// Values from kFarEdge up count from the far edge, with kCodeFar the edge itself; values above
// kCodeLow and below kFarEdge count from the centre, with kCodeCentre meaning centred.
constexpr int kFarEdge = 106667;
constexpr int kCodeFar = 160000;

// Each new window takes the next serial, starting at 0; GetIdString prints it in hex.
uint32_t gNextSerial = 0;

void InvalidateScreen() {
    if (TWindowManagerLink* link = GetWindowManagerLink()) link->Invalidate();
}

// A position against the parent extent and the window's own extent.
int ResolvePosition(int value, int parentExtent, int ownExtent, bool keepNegative) {
    // With parent extent 800 and own extent 100: 160000 gives 800, 159990 gives 790, 80000 gives
    // 350, 80010 gives 360, and -20 gives 780 unless keepNegative holds it at -20. Exactly
    // kCodeLow stays a plain 40000.
    if (value >= kFarEdge) return parentExtent + (value - kCodeFar);
    if (value > kCodeLow) return parentExtent / 2 - ownExtent / 2 + (value - kCodeCentre);
    if (value < 0 && !keepNegative) return parentExtent + value;
    return value;
}

// Named windows this close below their modal window (the modal itself at
// 0) count the frame's draws under their own name: a screen's backdrop, its
// layers, and the boards of its HUD; deeper ones count under theirs.
constexpr int kFrameGroupDepth = 3;

bool IsFrameGroup(const TWindow& window) {
    if (window.GetName().Length() == 0) return false;
    int depth = 0;
    // Depth counts steps up to the first modal window or the root, and more than three steps gives
    // false; a modal window itself, at depth 0, is a group.
    for (const TWindow* at = &window; !(at->GetFlags() & TWindow::kModal) && at->GetParent(); at = at->GetParent()) {
        if (++depth > kFrameGroupDepth) return false;
    }
    return true;
}

bool IsEmpty(const TRect& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

// Shown to hit tests: visible up to the first modal window, or up to the top
// of a tree without one (an overlay window's).
bool IsShown(const TWindow* window) {
    for (const TWindow* current = window; current; current = current->GetParent()) {
        if (!current->IsVisible()) return false;
        if (current->GetFlags() & TWindow::kModal) return true;
    }
    return true;
}

}  // namespace

TWindow* CreateWindowOfClass(TWindowClassId id) {
    if (!id) return nullptr;
    // The class's factory makes the window, which the caller then owns.
    TWindow* window = id();
    // An abstract class's id function may answer with its own address.
    if (reinterpret_cast<const void*>(window) == reinterpret_cast<const void*>(id)) return nullptr;
    return window;
}

TWindow::TWindow() : mSerial(static_cast<int32_t>(gNextSerial++)) {}

TWindow::~TWindow() {
    // The animator belongs to the modal's task list; here it only loses its pointer to this window
    // and is not deleted.
    DetachLink();
    InvalidateScreen();
    // Leaves the parent modal's covering set while the parent link still finds that modal.
    NoteNotCovering();
    // A window deleted while still listed leaves its parent first, so the
    // parent keeps no dangling child.
    if (mParent && mParent->FindInChildren(this) != mParent->mChildren.end()) mParent->RemoveChild(this);
    // Taken out of the list first: children deleted here find themselves
    // unlisted and leave this window alone.
    ChildList children;
    // The swap leaves mChildren empty, so a child's destructor finds itself unlisted and does not
    // call back into this list.
    children.swap(mChildren);
    for (TWindow* child : children) delete child;
    // The manager link hears of the window last, after its children are gone.
    if (TWindowManagerLink* link = GetWindowManagerLink()) link->OnWindowDestroyed(this);
}

TWindow* TWindow::Create() {
    return new TWindow();
}

const char* TWindow::GetClassName() const {
    return "TWindow";
}

bool TWindow::IsA(TWindowClassId id) const {
    return id == ClassId();
}

bool TWindow::OnAttach() {
    return true;
}

void TWindow::Init(const TWindowStyle& style) {
    mName = style.GetString("name", TString());
    ApplyLayout(style);
}

void TWindow::PostInit(const TWindowStyle& style) {
    if (style.GetBool("fit", false)) FitToChildren();
    ApplyLayout(style);
}

void TWindow::Draw() {}

void TWindow::PostDraw() {}

bool TWindow::AddChild(TWindow* child, bool attach) {
    if (!child) return false;
    // Walks up from this window: a child that is this window or one of its ancestors would make a
    // cycle.
    for (TWindow* window = this; window; window = window->mParent) {
        if (window == child) {
            DebugLog("TWindow::AddChild: '%s' cannot become a child of its own subtree", child->mName.c_str());
            return false;
        }
    }
    bool inserted = false;
    // A child already here keeps its place; a new one leaves its old parent and goes to the front
    // of the list, which is drawn on top.
    if (child->mParent != this) {
        if (child->mParent) child->mParent->RemoveChild(child);
        mChildren.push_front(child);
        child->mParent = this;
        inserted = true;
    }
    // Without attach, or when OnAttach agrees, the child stays.
    if (!attach || child->OnAttach()) return true;
    // Only an insertion made here is undone; a child already listed stays.
    if (inserted) {
        mChildren.erase(FindInChildren(child));
        child->mParent = nullptr;
        // The same width and height change no extent; with no parent, the covering note in SetSize
        // finds no modal.
        child->SetSize(child->GetWidth(), child->GetHeight());
    }
    return false;
}

void TWindow::RemoveChild(TWindow* child) {
    // A window not listed here is ignored, so a second removal does nothing.
    auto found = FindInChildren(child);
    if (found == mChildren.end()) return;
    InvalidateScreen();
    mChildren.erase(found);
    // The modal is looked up while mParent still points here; clearing the parent first would find
    // none.
    if (TModalWindowLink* modal = child->GetParentModal()) child->LeaveCovering(modal);
    child->mParent = nullptr;
}

void TWindow::LeaveCovering(TModalWindowLink* modal) {
    modal->NoteCoveringChild(this, false);
    // Windows inside a nested modal window cover that one, not this modal.
    if (mFlags & kModal) return;
    // Recurses through the whole subtree, stopping only below nested modal windows.
    for (TWindow* child : mChildren) child->LeaveCovering(modal);
}

void TWindow::OnModalPopped() {}

void TWindow::Scroll(float) {}

bool TWindow::OnMessage(TMessage*) {
    return false;
}

bool TWindow::Animate() {
    return false;
}

bool TWindow::OnMouseDown(const TPoint&) {
    return false;
}

bool TWindow::OnMouseButton(const TPoint&, int) {
    return false;
}

bool TWindow::OnMouseUp(const TPoint&) {
    return false;
}

bool TWindow::OnMouseMove(const TPoint&) {
    return false;
}

bool TWindow::OnMouseCancel() {
    return false;
}

bool TWindow::OnChar(char) {
    return false;
}

bool TWindow::OnText(const TString&) {
    return false;
}

bool TWindow::OnKeyDown(int, int) {
    return false;
}

bool TWindow::OnKeyUp(int) {
    return false;
}

bool TWindow::OnMouseLeave(const TPoint& point) {
    TWindowManagerLink* link = GetWindowManagerLink();
    return link && link->OfferToEventHook(this, point);
}

void TWindow::OnFocus(TWindow*) {}

TWindow::ChildList::iterator TWindow::FindInChildren(TWindow* child) {
    for (auto it = mChildren.begin(); it != mChildren.end(); ++it) {
        if (*it == child) return it;
    }
    return mChildren.end();
}

void TWindow::SetZOrder(int mode, TWindow* reference) {
    if (mode == kNextTo) {
        MoveNextTo(reference);
        return;
    }
    if (!mParent) return;
    ChildList& siblings = mParent->mChildren;
    auto self = mParent->FindInChildren(this);
    if (self == siblings.end()) return;
    switch (mode) {
    case kToBack:
        // The list is front first, so the back is its end and the front its begin.
        siblings.splice(siblings.end(), siblings, self);
        break;
    case kToFront:
        siblings.splice(siblings.begin(), siblings, self);
        break;
    case kForward:
        // Moves one step toward the front; at the front nothing moves, but the screen is still
        // invalidated.
        if (self != siblings.begin()) siblings.splice(std::prev(self), siblings, self);
        break;
    case kBackward:
        // Moves the sibling behind to the front of this one, a step back for this window; at the
        // back nothing moves.
        if (std::next(self) != siblings.end()) siblings.splice(self, siblings, std::next(self));
        break;
    default:
        return;
    }
    InvalidateScreen();
}

void TWindow::MoveNextTo(TWindow* reference) {
    if (!mParent) return;
    ChildList& siblings = mParent->mChildren;
    auto self = mParent->FindInChildren(this);
    if (self == siblings.end()) return;
    siblings.erase(self);
    // The reference is looked up after this window is taken out, so a null, unlisted or self
    // reference puts it at the back.
    auto place = reference ? mParent->FindInChildren(reference) : siblings.end();
    siblings.insert(place, this);
    InvalidateScreen();
}

void TWindow::DeleteChildren() {
    ChildrenDelete spider(this);
    VisitChildren(spider, false);
}

bool TWindow::VisitChildren(TWindowSpider& spider, bool backToFront) {
    if (!backToFront) {
        for (auto it = mChildren.begin(); it != mChildren.end();) {
            // The iterator moves on before the visit, so the visit can remove the child being
            // visited without breaking the walk.
            TWindow* child = *it++;
            if (!spider.Visit(child)) return false;
        }
        return true;
    }
    // Walks from the back of the list toward the front.
    for (auto it = mChildren.end(); it != mChildren.begin();) {
        TWindow* child = *--it;
        // Hold on to the child in front before the visit may remove this one.
        bool front = it == mChildren.begin();
        auto before = front ? it : std::prev(it);
        if (!spider.Visit(child)) return false;
        if (front) break;
        // next(before) is the visited child, or whatever followed it if it was removed, so the
        // next step down lands on before either way.
        it = std::next(before);
    }
    return true;
}

// Depth counts levels below this window: 0 checks only this window, 1 its children too, and -1 has
// no limit. The search is depth-first, front first.
TWindow* TWindow::FindChildWindow(const TString& name, int depth) {
    if (mName == name) return this;
    if (depth == 0) return nullptr;
    for (TWindow* child : mChildren) {
        if (TWindow* found = child->FindChildWindow(name, depth - 1)) return found;
    }
    return nullptr;
}

TModalWindowLink* TWindow::AsModal(TWindow* window) {
    return dynamic_cast<TModalWindowLink*>(window);
}

// Starts at the parent, so a modal window gets the modal above it, not itself; OwnModal includes
// the window. A modal-flagged window that is not a TModalWindowLink gives null.
TModalWindowLink* TWindow::GetParentModal() const {
    TWindow* window = mParent;
    while (window && !(window->mFlags & kModal)) window = window->mParent;
    return AsModal(window);
}

TModalWindowLink* TWindow::OwnModal() {
    TModalWindowLink* own = AsModal(this);
    return own ? own : GetParentModal();
}

// Adds each ancestor's left and top: rect (10,10,50,50) under a parent at (100,200) under a root
// at (0,0) gives (110,210,150,250).
TRect TWindow::GetGlobalRect() const {
    TRect global = mRect;
    for (const TWindow* window = mParent; window; window = window->mParent) {
        global.left += window->mRect.left;
        global.top += window->mRect.top;
        global.right += window->mRect.left;
        global.bottom += window->mRect.top;
    }
    return global;
}

TPoint TWindow::LocalToGlobal(const TPoint& point) const {
    TRect global = GetGlobalRect();
    return TPoint(point.x + global.left, point.y + global.top);
}

TPoint TWindow::GlobalToLocal(const TPoint& point) const {
    TRect global = GetGlobalRect();
    return TPoint(point.x - global.left, point.y - global.top);
}

TPoint TWindow::LocalToParent(const TPoint& point) const {
    return TPoint(point.x + mRect.left, point.y + mRect.top);
}

TPoint TWindow::ParentToLocal(const TPoint& point) const {
    return TPoint(point.x - mRect.left, point.y - mRect.top);
}

// Keeps the current width and height.
void TWindow::SetPosition(int x, int y) {
    mRect = TRect(x, y, x + GetWidth(), y + GetHeight());
    InvalidateScreen();
}

void TWindow::SetSize(int width, int height) {
    mRect.right = mRect.left + width;
    mRect.bottom = mRect.top + height;
    InvalidateScreen();
    TWindowManagerLink* link = GetWindowManagerLink();
    TWindow* root = link ? link->GetRootWindow() : nullptr;
    // Covering is judged against the root window's rect here, while SetFlags judges it against the
    // parent modal's rect.
    NoteCovering(root ? root->mRect : TRect());
}

void TWindow::SetFlags(uint32_t flags) {
    uint32_t old = mFlags;
    // Only the high byte comes from flags, and the kind bits in the low byte stay; e.g. old 0x0107
    // with flags 0x02FF gives 0x0207.
    mFlags = (old & 0xFF) | (flags & 0xFF00);
    // The screen is invalidated only when the visibility changed.
    if ((old ^ mFlags) & kVisible) InvalidateScreen();
    TWindow* modal = dynamic_cast<TWindow*>(GetParentModal());
    NoteCovering(modal ? modal->mRect : TRect());
}

void TWindow::SetKindFlags(uint32_t kindBits) {
    mFlags = (mFlags & 0xFF00) | (kindBits & 0xFF);
}

void TWindow::NoteCovering(const TRect& modalRect) {
    TModalWindowLink* modal = GetParentModal();
    if (!modal) return;
    int modalWidth = modalRect.right - modalRect.left;
    int modalHeight = modalRect.bottom - modalRect.top;
    // Covering needs kFullSize plus the modal's width and height; the position is not compared.
    bool covers = (mFlags & kFullSize) && GetWidth() == modalWidth && GetHeight() == modalHeight;
    modal->NoteCoveringChild(this, covers);
}

void TWindow::NoteNotCovering() {
    if (TModalWindowLink* modal = GetParentModal()) modal->NoteCoveringChild(this, false);
}

TWindow* TWindow::FindChildAtPoint(const TPoint& point, ChildList::const_iterator start) {
    // Scans from start toward the back, with the point in this window's coordinates; the first
    // shown child containing it wins, otherwise this window answers.
    for (auto it = start; it != mChildren.cend(); ++it) {
        TWindow* child = *it;
        if (child->mRect.Contains(point) && IsShown(child)) return child;
    }
    return this;
}

TWindow* TWindow::FindWindowAtPoint(const TPoint& point, int depth) {
    // Depth 0 gives null, 1 a direct child or this window, and -1 the deepest window; the point is
    // converted into each child's coordinates on the way down.
    if (depth == 0) return nullptr;
    TWindow* hit = FindChildAtPoint(point, mChildren.cbegin());
    if (hit == this) return this;
    // At the last level the child hit is the answer.
    if (depth == 1) return hit;
    return hit->FindWindowAtPoint(hit->ParentToLocal(point), depth - 1);
}

void TWindow::ApplyLayout(const TWindowStyle& style) {
    int x = style.GetInt("x", 0);
    int y = style.GetInt("y", 0);
    int w = style.GetInt("w", GetWidth());
    int h = style.GetInt("h", GetHeight());
    // Coded values need a parent extent to resolve against.
    if (mParent) {
        // Against a parent of zero width, no coded or negative x or w can resolve, so the layout
        // is left as it is.
        if ((w < 0 || x < 0 || w > kCodeCentre || x > kCodeLow) && mParent->GetWidth() == 0) return;
        if ((h < 0 || y < 0 || h > kCodeCentre || y > kCodeLow) && mParent->GetHeight() == 0) return;
    }
    // A coded or negative position also needs the window's own size.
    if ((x > kCodeLow || x < 0) && w == 0) return;
    if ((y > kCodeLow || y < 0) && h == 0) return;

    // Align bits 1 and 2 make x name the centre or the far edge of the window, and 4 and 8 do the
    // same for y; any align also keeps negative positions as they are.
    int align = style.GetInt("align", -1);
    bool alignGiven = align != -1;
    int bits = alignGiven ? align : 0;
    ResolveCoordinate(x, w, true, bits & 1, bits & 2, alignGiven);
    ResolveCoordinate(y, h, false, bits & 4, bits & 8, alignGiven);

    // A non-zero position or size already set wins over the style, and only zero parts take the
    // style values; e.g. left 30 stays 30 whatever x says.
    SetPosition(mRect.left != 0 ? mRect.left : x, mRect.top != 0 ? mRect.top : y);
    SetSize(GetWidth() != 0 ? GetWidth() : w, GetHeight() != 0 ? GetHeight() : h);
}

void TWindow::ResolveCoordinate(int& position, int& size, bool horizontal, bool centre, bool farEdge,
                                bool alignGiven) const {
    // Align shifts apply to plain positions below kCodeLow and to far-edge codes; centre codes are
    // left for ResolvePosition.
    if (position < kCodeLow || position >= kFarEdge) {
        // The position names the centre or the far edge of the window.
        if (centre) {
            // A zero size cannot be aligned, and the call leaves the rest unresolved.
            if (size == 0) return;
            position -= size / 2;
        }
        if (farEdge) {
            if (size == 0) return;
            position -= size;
        }
    }
    if (!mParent) return;
    int parentExtent = horizontal ? mParent->GetWidth() : mParent->GetHeight();

    // Plain sizes: parent 800, size 100 and position 80000 give position 350.
    if (size >= 0 && size <= kCodeCentre) {
        position = ResolvePosition(position, parentExtent, size, alignGiven);
    } else if (size < 0 && -size <= kCodeCentre) {
        // Extends from the position towards the near edge.
        size = -size;
        // Size -100 at position 500 gives size 100 and position 400.
        position = ResolvePosition(position, parentExtent, size, alignGiven) - size;
    } else if (size < -kCodeCentre && position <= kCodeLow) {
        // Starts a margin of kCodeFar + size in from the near edge and is as
        // wide as the resolved position.
        int resolved = ResolvePosition(position, parentExtent, -size, alignGiven);
        // Size -159900 at x 50 with parent 800 gives position 100 and size 50.
        position = kCodeFar + size;
        size = resolved;
    } else if (size > kCodeCentre && position <= kCodeLow) {
        // Stretches to the far edge less a margin of kCodeFar - size.
        position = ResolvePosition(position, parentExtent, size, alignGiven);
        // Size 159990 at x 20 with parent 800 gives size 159990 + 800 - 20 - 160000 = 770, ending
        // 10 short of the far edge.
        size = size + parentExtent - position - kCodeFar;
    } else {
        // Both codes together: parent 800, size 159900 and position 80010 give offset 10, size 680
        // and position 20; position 79990 gives offset -10, size 680 and position 0.
        int offset = position < kFarEdge ? position - kCodeCentre : position + parentExtent - kCodeFar;
        if (offset < 0) {
            size += parentExtent + 2 * offset - kCodeFar;
            position = 0;
        } else {
            size += parentExtent - 2 * offset - kCodeFar;
            position = 2 * offset;
        }
    }
}

void TWindow::FitToChildren() {
    // The spider starts from the current size.
    GetLargest largest(GetWidth(), GetHeight());
    VisitChildren(largest, false);
    SetSize(largest.GetWidth(), largest.GetHeight());
}

TWindowAnim* TWindow::GetAnimator() {
    // Made once and cached; a modal window uses its own task list, and other windows use their
    // parent modal's.
    if (mAnimator) return mAnimator;
    TModalWindowLink* modal = OwnModal();
    if (!modal) {
        DebugLog("TWindow::GetAnimator: window '%s' is not inside a modal window", mName.c_str());
        return nullptr;
    }
    return GetAnimatorOn(modal);
}

TWindowAnim* TWindow::GetAnimatorOn(TModalWindowLink* modal) {
    if (mAnimator || !modal) return mAnimator;
    mAnimator = new TWindowAnim(this);
    // From here the modal's task list holds the animator; the window keeps only a pointer, which
    // DetachLink clears.
    modal->AddTask(mAnimator);
    mAnimator->SetClock(modal->GetClock());
    return mAnimator;
}

void TWindow::StartAnimation(int32_t delay, bool repeat, bool fromNow, bool catchUp) {
    if (TWindowAnim* animator = GetAnimator()) animator->Start(delay, repeat, fromNow, catchUp);
}

void TWindow::DetachLink() {
    if (!mAnimator) return;
    mAnimator->mWindow = nullptr;
    mAnimator = nullptr;
}

// Takes over the message: it is deleted when a handler takes it or when the climb ends at a root
// with no modal window; otherwise it goes to the script queue.
void TWindow::DispatchMessage(TMessage* message) {
    TWindow* window = this;
    for (;;) {
        if (window->OnMessage(message)) {
            delete message;
            return;
        }
        // The climb stops at the first modal window, which has already declined the message.
        if (window->mFlags & kModal) break;
        window = window->mParent;
        if (!window) {
            delete message;
            return;
        }
    }
    TModalWindowLink* modal = AsModal(window);
    if (TWindow* focus = modal ? modal->GetFocusWindow() : nullptr) {
        // The focus window gets what TLuaMessageWrapper::Offered returns, not the original; a null
        // answer skips it.
        TMessage* offered = TLuaMessageWrapper::Offered(message);
        if (offered && focus->OnMessage(offered)) {
            delete message;
            return;
        }
    }
    if (TWindowManagerLink* link = GetWindowManagerLink()) {
        // Left to the queue; this call does not delete it.
        link->QueueScriptMessage(message);
    } else {
        delete message;
    }
}

bool TWindow::RouteEvent(const TPlatformEvent& event, bool focusGiven) {
    // A copy, since NextOnRoute rewrites its point into each window's coordinates.
    TPlatformEvent current = event;
    bool focusMoved = focusGiven;
    for (TWindow* window = this; window; window = window->NextOnRoute(current)) {
        bool handled = window->CallHandler(current);
        // A mouse press moves the focus once, from the first window it reaches, whether or not
        // that window handles it; focusGiven skips this.
        if (current.type == TPlatformEvent::kMouseDown && !focusMoved) {
            window->GiveFocusFromHere();
            focusMoved = true;
        }
        if (handled) return true;
        // Unhandled at a modal window, the event stops there and may become a kPressAnyKey
        // message.
        if (window->mFlags & kModal) {
            window->PostPressAnyKey(current);
            return false;
        }
    }
    return false;
}

bool TWindow::CallHandler(const TPlatformEvent& event) {
    TPoint point(event.x, event.y);
    switch (event.type) {
    case TPlatformEvent::kMouseDown:
        return OnMouseDown(point);
    case TPlatformEvent::kMouseButton:
        return OnMouseButton(point, event.param);
    case TPlatformEvent::kMouseUp:
        return OnMouseUp(point);
    case TPlatformEvent::kMouseMove:
        return OnMouseMove(point);
    case TPlatformEvent::kMouseHover:
        // A resting pointer goes to the event hook as the base class offers
        // it; the widgets' own leave handlers would drop their hover look
        // under a pointer that has not left.
        return TWindow::OnMouseLeave(point);
    case TPlatformEvent::kKeyDown:
        // Handlers see only the low byte of the key code; extra goes in as the modifiers.
        return OnKeyDown(event.param & 0xFF, event.extra);
    case TPlatformEvent::kKeyUp:
        return OnKeyUp(event.param & 0xFF);
    case TPlatformEvent::kChar:
        return OnChar(static_cast<char>(event.param & 0xFF));
    case TPlatformEvent::kWideChar: {
        TString text = TString::FromWide(static_cast<uint32_t>(event.param));
        if (OnText(text)) return true;
        // The text handler gets the whole character; for a one-character text OnChar then gets the
        // low byte.
        return text.Length() == 1 && OnChar(static_cast<char>(event.param & 0xFF));
    }
    default:
        return false;
    }
}

void TWindow::GiveFocusFromHere() {
    TWindowManagerLink* link = GetWindowManagerLink();
    if (!link) return;
    TWindow* focusable = nullptr;
    // The nearest focusable window at or above this one is taken, up to the first modal window; in
    // a tree with no modal window, no top check is made.
    for (TWindow* window = this; window; window = window->mParent) {
        if (!focusable && (window->mFlags & kFocusable)) focusable = window;
        if (!(window->mFlags & kModal)) continue;
        // A handler that pushed or popped a modal window left this one
        // covered or gone: keys must not go where the player cannot see.
        if (window != link->GetTopModal()) return;
        break;
    }
    if (focusable) link->SetFocus(focusable);
}

void TWindow::PostPressAnyKey(const TPlatformEvent& event) {
    // Nothing is posted while the overlay-mouse setting is on.
    if (GetSettingBool(kSettingOverlayMouse)) return;
    TString text;
    // Only a mouse release and a key press post; e.g. key code 0x41 gives "raw:A".
    if (event.type == TPlatformEvent::kMouseUp) {
        text = "mouse:up";
    } else if (event.type == TPlatformEvent::kKeyDown) {
        text = TString("raw:") + static_cast<char>(event.param & 0xFF);
    }
    TWindowManagerLink* link = GetWindowManagerLink();
    if (text.Length() == 0 || !link) return;
    link->PostMessage(new TMessage(TMessage::kPressAnyKey, text, nullptr));
}

TWindow* TWindow::NextOnRoute(TPlatformEvent& event) {
    if (!mParent) return nullptr;
    // Keys and other non-mouse events climb to the parent.
    if (!event.IsMouse()) return mParent;
    TPoint point = LocalToParent(TPoint(event.x, event.y));
    event.x = point.x;
    event.y = point.y;
    // Only a point chooses a window behind: other events go to the parent.
    auto behind = mParent->FindInChildren(this);
    // The point, now in the parent's coordinates, is tested only against the siblings behind this
    // one; if none is hit, the parent is next.
    if (behind == mParent->mChildren.end() || ++behind == mParent->mChildren.end()) return mParent;
    TWindow* hit = mParent->FindChildAtPoint(point, behind);
    if (hit == mParent) return mParent;
    // Within the sibling hit, the deepest window under the point comes next, with the point
    // converted through global coordinates into its own.
    TWindow* deepest = hit->FindWindowAtPoint(hit->ParentToLocal(point), -1);
    TPoint local = deepest->GlobalToLocal(mParent->LocalToGlobal(point));
    event.x = local.x;
    event.y = local.y;
    return deepest;
}

bool TWindow::DrawWindowTree(TWindow* window, int pass) {
    if (!window) return false;
    TWindow* parent = window->mParent;
    // Child rects are relative to the parent, so the walk starts from the parent's global origin.
    return DrawSubtree(window, pass, parent ? parent->LocalToGlobal(TPoint(0, 0)) : TPoint(0, 0));
}

bool TWindow::DrawSubtree(TWindow* window, int pass, const TPoint& parentOrigin) {
    if (!window->IsVisible()) return false;
    // The cache pass draws only cacheable windows and the children of cached ones, marking each
    // kCached. The uncached pass then skips them, and other pass values draw everything.
    if (pass == kDrawCache) {
        // A cacheable window takes its whole subtree into the cache.
        TWindow* parent = window->mParent;
        bool parentCached = parent && (parent->mFlags & kCached);
        if (!(window->mFlags & kCacheable) && !parentCached) return false;
        window->mFlags |= kCached;
    } else if (pass == kDrawUncached && (window->mFlags & kCached)) {
        return false;
    }
    TRenderer* renderer = TRenderer::GetInstance();
    const TRect& own = window->mRect;
    TRect global(own.left + parentOrigin.x, own.top + parentOrigin.y, own.right + parentOrigin.x,
                 own.bottom + parentOrigin.y);
    TRect clip;
    clip.Intersect(global, renderer->GetViewport());
    // A window outside the viewport counts as drawn but draws nothing, and neither do its
    // children.
    if (IsEmpty(clip)) return true;
    // A window outside the part of the screen being redrawn shows no change.
    if (!renderer->GetClip().IsEmpty()) {
        TRect changed;
        changed.Intersect(clip, renderer->GetClip());
        if (changed.IsEmpty()) return true;
    }

    // Clip to what is visible of the window; draw in its own coordinates.
    bool grouped = IsFrameGroup(*window);
    // The outer group name is saved and put back, so after this window the group is what it was
    // before.
    std::string outerGroup = grouped ? renderer->GetFrameGroup() : std::string();
    if (grouped) renderer->SetFrameGroup(window->mName.c_str());
    renderer->PushViewport(clip);
    renderer->PushViewRect(global);
    window->Draw();
    // Children draw from the back of the list, so the front ends on top; child modal windows are
    // skipped here.
    for (auto it = window->mChildren.rbegin(); it != window->mChildren.rend(); ++it) {
        if (!((*it)->mFlags & kModal)) DrawSubtree(*it, pass, TPoint(global.left, global.top));
    }
    window->PostDraw();
    renderer->PopViewRect();
    renderer->PopViewport();
    if (grouped) renderer->SetFrameGroup(outerGroup);
    return true;
}

TString TWindow::GetIdString() const {
    // %8x pads to eight hex digits with spaces: serial 255 gives "      ff".
    return TString::Format("%8x", static_cast<unsigned>(mSerial));
}

// Every window up to the first modal window must be visible, and the chain must reach one; unlike
// IsShown, a root without a modal window gives false.
bool IsWindowVisibleInTree(const TWindow* window) {
    const TWindow* current = window;
    while (current && !(current->GetFlags() & TWindow::kModal)) {
        if (!current->IsVisible() || !current->GetParent()) return false;
        current = current->GetParent();
    }
    return current && current->IsVisible();
}
