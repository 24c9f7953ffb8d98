/*
 * Provides a scrolling window. At setup it moves its children into an interior window, except the
 * named ones and the first slider found, and then scrolls by moving that interior along one axis.
 * The position is a fraction from 0 to 1 of the overflow, which is the content length minus the
 * view length. SetScrollPosition, SetScrollOffset and ScrollBy all end in MoveInterior and keep
 * mPosition and the slider in step, and the slider reports back through OnMessage.
 */
#include "game/widgets/scrollable.h"

#include <algorithm>
#include <cmath>

#include "core/app/message.h"
#include "core/scripting/luaobject.h"
#include "core/windows/windowspider.h"
#include "core/windows/windowstyle.h"
#include "game/widgets/widgetclass.h"
#include "widgets/slider.h"

class RScrollable::RGiveToInterior : public TWindowSpider {
public:
    explicit RGiveToInterior(RScrollable& scrollable) : mScrollable(scrollable) {}
    bool Visit(TWindow* child) override {
        // Excepted children stay on the scrollable itself and do not scroll.
        if (mScrollable.IsExcepted(child->GetName())) return true;
        // Only the first slider reached becomes the scroll bar and stays outside the interior; any
        // later slider goes into the interior like other children.
        if (!mScrollable.mScrollBar && child->IsA(TSlider::ClassId())) {
            mScrollable.mScrollBar = static_cast<TSlider*>(child);
            return true;
        }
        mScrollable.PassToInterior(child);
        return true;
    }

private:
    RScrollable& mScrollable;
};

TWindow* RScrollable::Create() {
    return new RScrollable();
}

// The interior exists from construction but belongs to this window only until AddChild takes it.
RScrollable::RScrollable() : mInterior(new RWindow()) {}

const char* RScrollable::GetClassName() const {
    return "RScrollable";
}

bool RScrollable::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), RWindow::ClassId(), TImage::ClassId(), TWindow::ClassId()});
}

RScrollable::~RScrollable() {
    // The interior is deleted here only when AddChild did not accept it.
    if (!mInteriorAdded) delete mInterior;
}

void RScrollable::PostInit(const TWindowStyle& style) {
    RWindow::PostInit(style);
    mVertical = style.GetBool("vscroll", mVertical);
    if (std::unique_ptr<TLuaTable> except{style.GetTable("except")}; except && except->IsTable()) {
        // Lua table entries are read from index 1 up to the count.
        for (int i = 1; i <= except->GetCount(); ++i) mExcepted.push_back(except->GetStringAt(i));
    }
    mTick = static_cast<float>(style.GetNumber("tick", mTick));
    // From the back, the order the children were added in: each one added
    // at the interior's front keeps their order there.
    RGiveToInterior spider(*this);
    VisitChildren(spider, true);
    // The interior is sized to its children before it is added, and ContentLength reads that size.
    mInterior->FitToChildren();
    mInteriorAdded = AddChild(mInterior, false);
}

bool RScrollable::IsExcepted(const TString& name) const {
    for (const TString& excepted : mExcepted) {
        if (excepted == name) return true;
    }
    return false;
}

bool RScrollable::OnMessage(TMessage* message) {
    // Only slider value changes are handled, and only once a scroll bar was found.
    if (!message || message->GetType() != TMessage::kSliderValChanged || !mScrollBar) return false;
    SetScrollPosition(mScrollBar->GetValue());
    return true;
}

int RScrollable::ViewLength() const {
    return mVertical ? GetHeight() : GetWidth();
}

int RScrollable::ContentLength() const {
    return mVertical ? mInterior->GetHeight() : mInterior->GetWidth();
}

void RScrollable::MoveInterior(int offset) {
    const TRect& rect = mInterior->GetRect();
    if (mVertical) {
        mInterior->SetPosition(rect.left, offset);
    } else {
        mInterior->SetPosition(offset, rect.top);
    }
}

void RScrollable::SetScrollPosition(float position) {
    // The negated test sends NaN and negative values to 0.
    if (!(position > 0)) position = 0;
    if (position > 1) position = 1;
    mPosition = position;
    if (mScrollBar) mScrollBar->SetValue(position, true);
    // Uses 64-bit arithmetic, so the difference of two ints cannot overflow.
    const int64_t overflow = static_cast<int64_t>(ContentLength()) - ViewLength();
    // Content shorter than the view resets everything to the start, whatever position was asked
    // for.
    if (overflow < 0) {
        mPosition = 0;
        if (mScrollBar) mScrollBar->SetValue(0, true);
        MoveInterior(0);
        return;
    }
    // For example, content 500 and view 200 give an overflow of 300; position 0.5 moves the
    // interior to -150.
    int64_t offset = -static_cast<int64_t>(std::trunc(static_cast<double>(position) * static_cast<double>(overflow)));
    if (-offset > overflow) offset = -overflow;
    MoveInterior(static_cast<int>(offset));
}

void RScrollable::SetScrollOffset(int offset) {
    const int64_t overflow = static_cast<int64_t>(ContentLength()) - ViewLength();
    // No overflow or a non-positive offset both go through the position path, which also resets
    // the slider.
    if (overflow <= 0 || offset <= 0) {
        SetScrollPosition(0);
        return;
    }
    const int64_t clamped = std::min<int64_t>(offset, overflow);
    // For example, with an overflow of 300, offset 450 clamps to 300 and position 1, and offset
    // 150 gives position 0.5.
    mPosition = static_cast<float>(static_cast<double>(clamped) / static_cast<double>(overflow));
    if (mScrollBar) mScrollBar->SetValue(mPosition, true);
    MoveInterior(static_cast<int>(-clamped));
}

int RScrollable::GetScrollOffset() const {
    const TRect& rect = mInterior->GetRect();
    // The interior sits at negative offsets while scrolled, so the sign is flipped.
    return -(mVertical ? rect.top : rect.left);
}

void RScrollable::ScrollBy(float direction) {
    const int64_t overflow = static_cast<int64_t>(ContentLength()) - ViewLength();
    // Content that fits has nothing to scroll, and no overflow to divide by.
    if (overflow <= 0) {
        SetScrollPosition(0);
        return;
    }
    // The tick in pixels becomes a fraction of the overflow: a tick of 50 with an overflow of 300
    // moves by 1/6.
    SetScrollPosition(mPosition + direction * mTick / static_cast<float>(overflow));
}

void RScrollable::ScrollDown() {
    ScrollBy(1);
}

void RScrollable::ScrollUp() {
    ScrollBy(-1);
}

void RScrollable::PassToInterior(TWindow* window) {
    // The interior is not refitted here, so ContentLength keeps the size it had before this child
    // was added.
    if (window) mInterior->AddChild(window, false);
}
