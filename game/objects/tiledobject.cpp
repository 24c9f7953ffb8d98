/*
 * Cuts the texture into three columns and three rows by the insets, giving nine pieces. The
 * corners keep their size, while the edge and middle pieces stretch to fill the area. The pieces
 * are recomputed whenever the texture, the insets or the area change. Each draw and each bounds
 * query composes the pieces with the object's state.
 */
#include "game/objects/tiledobject.h"

#include <algorithm>

#include "game/objects/objectdescription.h"
#include "game/scripting/luastyle.h"
#include "graphics/texture.h"

namespace {

const TString kBackground("background");

// One column (or row) of the nine pieces: its texture range, its centre in
// the area and its stretch. An unusable one has an empty range.
struct Span {
    int from = 0;
    int to = 0;
    float centre = 0;
    float scale = 1;
};

// The three columns (or rows) for insets near and far of a texture extent
// and an area extent. Insets are at least 0.
std::array<Span, 3> Slice(int nearInset, int farInset, int textureExtent, int areaExtent) {
    // Example: insets 10 and 10, texture 40, area 100 give a near span 0..10 centred at 5, a far
    // span 30..40 centred at 95, and a middle 10..30 centred at 50 and stretched by 80 / 20 = 4.
    int nearEnd = std::min(nearInset, textureExtent);
    int farStart = std::max(0, textureExtent - farInset);
    Span nearSpan{0, nearEnd, nearEnd / 2.0f, 1};
    Span farSpan{farStart, textureExtent, areaExtent - (textureExtent - farStart) / 2.0f, 1};
    Span middle;
    // Insets that cover the texture leave no middle to stretch.
    if (farStart > nearEnd) {
        int stretched = areaExtent - nearInset - farInset;
        middle = Span{nearEnd, farStart, stretched / 2.0f + nearInset,
                      static_cast<float>(stretched) / static_cast<float>(farStart - nearEnd)};
    }
    return {nearSpan, middle, farSpan};
}

}  // namespace

std::shared_ptr<VTiledObject> VTiledObject::Create(const TString& name, const TString& type, int layer) {
    auto object = std::make_shared<VTiledObject>(name, type, layer);
    Adopt(object);
    return object;
}

VTiledObject::VTiledObject(const TString& name, const TString& type, int layer) : VObject(name, type, layer) {}

VTiledObject::~VTiledObject() = default;

void VTiledObject::SetAnimation(const std::shared_ptr<TTexture>& texture) {
    VObject::SetAnimation(texture);
    RecomputeSlices();
}

void VTiledObject::Reset() {
    SetAsset(kBackground, kDefaultAssetState, kDefaultAssetState);
    VObject::Reset();
}

void VTiledObject::Load(const std::shared_ptr<VLuaStyle>& description) {
    if (description && description->IsValid()) {
        VStyleReach own(*description, 0);
        // The insets are read before VObject::Load, so any texture it sets is sliced with them;
        // the closing recompute covers a texture that did not change.
        mLeft = description->GetInt("x1", 0);
        mRight = description->GetInt("x2", 0);
        mTop = description->GetInt("y1", 0);
        mBottom = description->GetInt("y2", 0);
        mWidth = description->GetInt("w", 0);
        mHeight = description->GetInt("h", 0);
    }
    VObject::Load(description);
    RecomputeSlices();
}

void VTiledObject::CopyTo(const std::shared_ptr<VTiledObject>& target) {
    // A null target, or the object itself, is ignored; SetArea comes last so the target's slices
    // are recomputed with the copied insets.
    if (!target || target.get() == this) return;
    CopyObjectTo(target);
    target->mLeft = mLeft;
    target->mRight = mRight;
    target->mTop = mTop;
    target->mBottom = mBottom;
    target->SetArea(mWidth, mHeight);
}

void VTiledObject::SetArea(int width, int height) {
    mWidth = width;
    mHeight = height;
    RecomputeSlices();
}

void VTiledObject::GetArea(TRect* area) const {
    if (!area) return;
    TVec2 position = GetPosition();
    // The position is truncated to whole pixels.
    int x = static_cast<int>(position.x);
    int y = static_cast<int>(position.y);
    *area = TRect(x, y, x + mWidth, y + mHeight);
}

void VTiledObject::RecomputeSlices() {
    const std::shared_ptr<TTexture>& texture = GetTexture();
    // Without a texture, the pieces keep their last values.
    if (!texture) return;
    // Negative insets count as 0.
    std::array<Span, 3> columns =
        Slice(std::max(0, mLeft), std::max(0, mRight), texture->GetWidth(), mWidth);
    std::array<Span, 3> rows = Slice(std::max(0, mTop), std::max(0, mBottom), texture->GetHeight(), mHeight);
    for (size_t row = 0; row < rows.size(); ++row) {
        for (size_t column = 0; column < columns.size(); ++column) {
            const Span& x = columns[column];
            const Span& y = rows[row];
            // Row-major, so piece 4 is the middle and pieces 0, 2, 6 and 8 are the corners.
            mPieces[row * 3 + column] =
                Piece{TRect(x.from, y.from, x.to, y.to), TVec2(x.centre, y.centre), TVec2(x.scale, y.scale)};
        }
    }
}

bool VTiledObject::IsDrawn() const {
    return GetTexture() && mWidth > 0 && mHeight > 0;
}

std::vector<TDrawState> VTiledObject::PieceStates(const TDrawState& parentState) const {
    std::vector<TDrawState> drawn;
    TDrawState composed = TDrawState::Compose(mDrawState, parentState);
    for (const Piece& piece : mPieces) {
        // Pieces with an empty source, such as a middle that has no room, are skipped.
        if (piece.source.right <= piece.source.left || piece.source.bottom <= piece.source.top) continue;
        // Each piece is placed at its centre in area coordinates and scaled, takes the composed
        // colour, and is then composed with the object's state.
        TDrawState state(piece.centre, 1.0f, 1.0f, TDrawState::kUseSourceRect);
        state.matrix.Scale(piece.scale.x, piece.scale.y);
        state.sourceRect = piece.source;
        state.color = composed.color;
        drawn.push_back(TDrawState::Compose(state, composed));
    }
    return drawn;
}

void VTiledObject::Draw(const TDrawState& parentState, int) {
    if (!IsDrawn() || !IsVisible()) return;
    for (const TDrawState& state : PieceStates(parentState)) GetTexture()->Draw(state);
    MarkImageUsed();
}

size_t VTiledObject::GetOwnLook(const TDrawState& composed) {
    size_t look = VObject::GetOwnLook(composed);
    for (int value : {mWidth, mHeight, mLeft, mRight, mTop, mBottom}) {
        // Each value goes through uint32_t, so a negative inset mixes in its bit pattern instead
        // of being sign-extended.
        MixLook(look, static_cast<uint64_t>(static_cast<uint32_t>(value)));
    }
    return look;
}

TRect VTiledObject::GetOwnBounds(const TDrawState& parentState) {
    // Without a texture or an area, the object falls back to the plain sprite bounds.
    if (!IsDrawn()) return VObject::GetOwnBounds(parentState);
    TRect bounds = kEmptyBounds;
    // The result starts from kEmptyBounds and grows to the union of every drawn piece's texture
    // bounds.
    for (const TDrawState& state : PieceStates(parentState)) bounds.Union(bounds, TextureBounds(state));
    return bounds;
}
