// Sprites on the recording renderer: draw order, layers, bounds, the live
// count, the tree's guards and the rectangle-only hit test.
#include "graphics/sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/settings.h"
#include "texturetesting.h"

namespace {

// Parent state at the origin with alpha 1, scale 1 and no flags, so a sprite's own state places it
// directly.
const TDrawState kIdentity(TVec2(0, 0), 1, 1, 0);

// Counts the re-sorts a parent is asked for.
class SortCountingSprite : public TSprite {
public:
    using TSprite::TSprite;
    // Counts each call and still sorts, so the order checks stay valid.
    void SortChildren() override {
        ++sorts;
        TSprite::SortChildren();
    }
    int sorts = 0;
};

class SpriteTest : public TextureTest {
protected:
    // A sprite with a texture of its own, known by name in the draw order.
    std::shared_ptr<TSprite> Named(const std::string& name, int layer, int width = 16, int height = 16) {
        // A fresh texture per sprite gives each a distinct pointer, and that pointer is how the
        // recorded calls are traced back to names.
        std::shared_ptr<TTexture> texture = TTexture::Create(width, height, true);
        EXPECT_NE(texture, nullptr);
        mNames[texture.get()] = name;
        return TSprite::Create(layer, texture);
    }

    // The names of the textures set for drawing, in order.
    std::vector<std::string> DrawOrder(TSprite& root, int depth) {
        // Drops earlier calls so only this pass is read.
        recorder->ClearCalls();
        Renderer().BeginDraw(true);
        Renderer().Begin2d();
        root.Draw(kIdentity, depth);
        Renderer().End2d();
        Renderer().EndDraw(false);
        std::vector<std::string> order;
        for (const TRecordingRenderBackEnd::TCall& call : recorder->GetCalls()) {
            // Only texture sets that carry a texture count; a pointer not yet in the map would be
            // added with an empty name.
            if (call.kind == TRecordingRenderBackEnd::kSetTexture && call.texture) order.push_back(mNames[call.texture]);
        }
        return order;
    }

    std::map<const TTexture*, std::string> mNames;
};

struct OrderCase {
    const char* what;
    std::vector<std::pair<std::string, int>> children;  // name and layer, in order of insertion
    std::vector<std::string> order;
};

// Children of negative layers draw before the parent and the rest after it; the sort is by
// ascending layer and keeps insertion order among equals, so layer 0 follows the parent.
TEST_F(SpriteTest, DrawOrderFollowsLayersAndInsertion) {
    const OrderCase cases[] = {
        {"behind and in front", {{"front", 0}, {"behind", -1}}, {"behind", "parent", "front"}},
        {"equal layers keep insertion", {{"a", 0}, {"b", 0}, {"c", -2}, {"d", -2}}, {"c", "d", "parent", "a", "b"}},
        {"ascending layers", {{"high", 5}, {"low", 1}, {"deep", -3}, {"shallow", -1}},
         {"deep", "shallow", "parent", "low", "high"}},
        {"no children", {}, {"parent"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tree for each case keeps the names and children of earlier cases out.
        std::shared_ptr<TSprite> parent = Named("parent", 0);
        for (const auto& [name, layer] : c.children) parent->AddChild(Named(name, layer));
        EXPECT_EQ(DrawOrder(*parent, -1), c.order);
    }
}

TEST_F(SpriteTest, DepthLimitsTheTreeAndHiddenSpritesDrawNothingOfTheirs) {
    std::shared_ptr<TSprite> root = Named("root", 0);
    std::shared_ptr<TSprite> child = Named("child", 1);
    std::shared_ptr<TSprite> grandchild = Named("grandchild", -1);
    child->AddChild(grandchild);
    root->AddChild(child);
    // Depth counts levels below the root: 0 draws the root alone, 1 adds its children and -1 the
    // whole tree, where the grandchild's layer -1 puts it before its parent.
    EXPECT_EQ(DrawOrder(*root, 0), (std::vector<std::string>{"root"}));
    EXPECT_EQ(DrawOrder(*root, 1), (std::vector<std::string>{"root", "child"}));
    EXPECT_EQ(DrawOrder(*root, -1), (std::vector<std::string>{"root", "grandchild", "child"}));
    // A hidden sprite skips its own texture and its whole subtree.
    child->SetVisible(false);
    EXPECT_EQ(DrawOrder(*root, -1), (std::vector<std::string>{"root"}));
}

TEST_F(SpriteTest, SetLayerResortsOnlyOnAChange) {
    auto parent = std::make_shared<SortCountingSprite>(0);
    std::shared_ptr<TSprite> first = Named("first", 1);
    std::shared_ptr<TSprite> second = Named("second", 2);
    parent->AddChild(first);
    parent->AddChild(second);
    // Taken after the adds, which may sort as well, so only the sorts caused by SetLayer are
    // counted.
    int sorts = parent->sorts;
    first->SetLayer(1);
    // Setting the layer it already has asks for no sort.
    EXPECT_EQ(parent->sorts, sorts);
    first->SetLayer(3);
    EXPECT_EQ(parent->sorts, sorts + 1);
    // Layer 3 now follows layer 2, so the second child comes first.
    EXPECT_EQ(parent->GetChildren().front(), second);
}

TEST_F(SpriteTest, AddChildMovesTheChildAndRemoveChildFindsItByIdentity) {
    std::shared_ptr<TSprite> oldParent = TSprite::Create(0);
    std::shared_ptr<TSprite> newParent = TSprite::Create(0);
    std::shared_ptr<TSprite> child = TSprite::Create(0);
    oldParent->AddChild(child);
    // Adding to a new parent takes the child out of the old one first.
    newParent->AddChild(child);
    EXPECT_TRUE(oldParent->GetChildren().empty());
    EXPECT_EQ(child->GetParent(), newParent.get());
    // Removal matches the exact sprite, so the old parent no longer finds it.
    EXPECT_FALSE(oldParent->RemoveChild(child));
    EXPECT_TRUE(newParent->RemoveChild(child));
    EXPECT_EQ(child->GetParent(), nullptr);

    // A parent that goes leaves its children without a parent.
    newParent->AddChild(child);
    newParent.reset();
    // The test's own pointer keeps the child alive after its parent is destroyed.
    EXPECT_EQ(child->GetParent(), nullptr);
}

TEST_F(SpriteTest, ASpriteCannotJoinItsOwnSubtree) {
    std::shared_ptr<TSprite> root = Named("root", 0);
    std::shared_ptr<TSprite> child = Named("child", 0);
    std::shared_ptr<TSprite> grandchild = Named("grandchild", 0);
    root->AddChild(child);
    child->AddChild(grandchild);
    // Three refusals: a sprite as its own child, then the root under its grandchild and under its
    // child, each of which would close a loop.
    root->AddChild(root);
    grandchild->AddChild(root);
    child->AddChild(root);
    EXPECT_EQ(log.Count("TSprite::AddChild: a sprite cannot be a child of itself"), 3u);
    EXPECT_EQ(root->GetParent(), nullptr);
    // Only the first add, of the child, took effect.
    EXPECT_EQ(root->GetChildren().size(), 1u);
    EXPECT_TRUE(grandchild->GetChildren().empty());
    // The tree is still a tree: drawing and bounds end.
    EXPECT_EQ(DrawOrder(*root, -1), (std::vector<std::string>{"root", "child", "grandchild"}));
    // The union stays the 16 x 16 square about the origin, and both walks finish.
    EXPECT_EQ(root->GetBounds(kIdentity, -1), TRect(-8, -8, 8, 8));
}

struct BoundsCase {
    const char* what;
    TDrawState state;
    TRect bounds;
};

TDrawState Rotated(const TVec2& position, float angle) {
    TDrawState state(position, 1, 1, 0);
    // Turns the texture about its position through the state's matrix.
    state.matrix.Rotate(angle);
    return state;
}

TDrawState Pivoted(const TVec2& position, const TVec2& pivot) {
    // kUsePivot sets this texture pixel at the position instead of the centre; (2, 3) at (100, 50)
    // starts the rectangle at (98, 47).
    TDrawState state(position, 1, 1, TDrawState::kUsePivot);
    state.pivot = pivot;
    return state;
}

TDrawState FromSource(const TVec2& position, const TRect& source) {
    // kUseSourceRect sizes the sprite by the source rectangle, so 4 x 2 centred at (100, 50) spans
    // 98 to 102 and 49 to 51.
    TDrawState state(position, 1, 1, TDrawState::kUseSourceRect);
    state.sourceRect = source;
    return state;
}

// Centred, 16 x 8 at (100, 50) spans 92 to 108 and 46 to 54; mirroring leaves the box alone, scale
// 2 doubles both sides, and a quarter turn makes it 8 x 16, 96.5 to 104.5 by 42.5 to 58.5, cut to
// whole pixels.
TEST_F(SpriteTest, BoundsOfPlacedTextures) {
    // A 16 x 8 texture; half-pixel positions keep the truncation clear of
    // rounding in the rotation.
    const BoundsCase cases[] = {
        {"centred", TDrawState(TVec2(100, 50), 1, 1, 0), TRect(92, 46, 108, 54)},
        {"mirrored both ways", TDrawState(TVec2(100, 50), 1, 1, TDrawState::kMirrorHorizontal | TDrawState::kMirrorVertical),
         TRect(92, 46, 108, 54)},
        {"scaled", TDrawState(TVec2(100, 50), 1, 2, 0), TRect(84, 42, 116, 58)},
        {"pivoted", Pivoted(TVec2(100, 50), TVec2(2, 3)), TRect(98, 47, 114, 55)},
        {"source rectangle", FromSource(TVec2(100, 50), TRect(0, 0, 4, 2)), TRect(98, 49, 102, 51)},
        {"rotated a quarter", Rotated(TVec2(100.5f, 50.5f), static_cast<float>(M_PI / 2)), TRect(96, 42, 104, 58)},
        {"rotated an eighth", Rotated(TVec2(0.5f, 0.5f), static_cast<float>(M_PI / 4)), TRect(-7, -7, 8, 8)},
    };
    // An eighth turn gives half extents of (8 + 4) / √2, about 8.49, so -7.99 to 8.99 around 0.5,
    // which truncation toward zero makes -7 to 8.
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<TSprite> sprite = Named("sprite", 0, 16, 8);
        sprite->GetDrawState() = c.state;
        // Depth 0 measures the sprite's own texture alone.
        EXPECT_EQ(sprite->GetBounds(kIdentity, 0), c.bounds);
    }
}

TEST_F(SpriteTest, BoundsUniteTheChildrenHiddenOrNot) {
    std::shared_ptr<TSprite> empty = TSprite::Create(0);
    // With nothing to measure the bounds are this inverted box, so the first real rectangle united
    // with it replaces it.
    EXPECT_EQ(empty->GetBounds(kIdentity, -1), TRect(10000000, 10000000, -10000000, -10000000));

    std::shared_ptr<TSprite> child = Named("child", 0);
    child->GetDrawState() = TDrawState(TVec2(50, 0), 1, 1, 0);
    child->SetVisible(false);
    empty->AddChild(child);
    empty->GetDrawState() = TDrawState(TVec2(10, 10), 1, 1, 0);
    // The child's (50, 0) adds to the parent's (10, 10), centring its 16 x 16 square at (60, 10);
    // being hidden does not drop it from the bounds.
    EXPECT_EQ(empty->GetBounds(kIdentity, -1), TRect(52, 2, 68, 18));
    // At depth 0 only the textureless parent is measured, which leaves the empty box.
    EXPECT_EQ(empty->GetBounds(kIdentity, 0), TSprite::kEmptyBounds);
}

TEST_F(SpriteTest, TheLiveCountFollowsCreationAndDestruction) {
    int before = TSprite::GetCount();
    std::shared_ptr<TSprite> parent = TSprite::Create(0);
    parent->AddChild(TSprite::Create(1));
    // The count is also published as a setting, here up by the parent and its child.
    EXPECT_EQ(GetSetting("current_sprite_count", "").ToInt(), before + 2);
    // The child was held only by its parent, so dropping the parent takes both out of the count.
    parent.reset();
    EXPECT_EQ(TSprite::GetCount(), before);
    EXPECT_EQ(GetSetting("current_sprite_count", "").ToInt(), before);
}

TEST_F(SpriteTest, ARectangleHitTestNeedsATextureAndVisibility) {
    std::shared_ptr<TSprite> sprite = Named("sprite", 0);
    sprite->GetDrawState() = TDrawState(TVec2(100, 100), 1, 1, 0);
    // With threshold -1 the test is the drawn rectangle: the left and top edges are inside, the
    // right and bottom (108) outside.
    EXPECT_TRUE(sprite->HitTest(TPoint(92, 92), kIdentity, -1, -1));
    EXPECT_TRUE(sprite->HitTest(TPoint(107, 107), kIdentity, -1, -1));
    EXPECT_FALSE(sprite->HitTest(TPoint(108, 100), kIdentity, -1, -1));
    EXPECT_FALSE(sprite->HitTest(TPoint(91, 100), kIdentity, -1, -1));
    sprite->SetVisible(false);
    EXPECT_FALSE(sprite->HitTest(TPoint(100, 100), kIdentity, -1, -1));
    std::shared_ptr<TSprite> bare = TSprite::Create(0);
    bare->AddChild(Named("child", 0));
    // A sprite without a texture misses here, child or not.
    EXPECT_FALSE(bare->HitTest(TPoint(0, 0), kIdentity, -1, -1));
}

TEST_F(SpriteTest, AHitTestWithoutItsTargetAnswersFalse) {
    std::shared_ptr<TSprite> sprite = Named("sprite", 0);
    // No display makes textures any more: the shared target cannot be made.
    SetTextureDataFactory(nullptr);
    recorder->ClearCalls();
    // The alpha test needs the shared target, so it answers false before any call reaches the back
    // end; the rectangle test (-1) needs none and still hits at the origin.
    EXPECT_FALSE(sprite->HitTest(TPoint(0, 0), kIdentity, 1, -1));
    EXPECT_TRUE(recorder->GetCalls().empty());
    EXPECT_TRUE(sprite->HitTest(TPoint(0, 0), kIdentity, -1, -1));
}

TEST_F(SpriteTest, AHitTargetWhoseDisplayWentIsMadeAgain) {
    std::shared_ptr<TSprite> sprite = Named("sprite", 0);
    auto targetOfAHitTest = [&] {
        recorder->ClearCalls();
        sprite->HitTest(TPoint(0, 0), kIdentity, 1, -1);
        const std::vector<TRecordingRenderBackEnd::TCall>& calls = recorder->GetCalls();
        // The first recorded call carries the target the hit test drew into, or null when no call
        // was made.
        return calls.empty() ? nullptr : calls.front().texture;
    };
    const TTexture* first = targetOfAHitTest();
    ASSERT_NE(first, nullptr);
    // A second hit test reuses the same target.
    EXPECT_EQ(targetOfAHitTest(), first);
    // The surfaces go with their display; the next test makes its own target.
    TDxTextureData::ForgetOwner(owner);
    const TTexture* second = targetOfAHitTest();
    ASSERT_NE(second, nullptr);
    // A new target replaces the one whose surfaces were forgotten.
    EXPECT_NE(second, first);
}

TEST_F(SpriteTest, AHitTestDrawsTheTreeOntoPixelOneOne) {
    std::shared_ptr<TSprite> sprite = Named("sprite", 0);
    sprite->GetDrawState() = TDrawState(TVec2(100, 100), 1, 1, 0);
    recorder->ClearCalls();
    // The recording back end draws nothing: the cleared pixel stays transparent.
    EXPECT_FALSE(sprite->HitTest(TPoint(95, 97), kIdentity, 1, -1));
    using K = TRecordingRenderBackEnd;
    const std::vector<K::TCall>& calls = recorder->GetCalls();
    // The pass begins the target with a value of 1, fills pixel (1, 1)-(2, 2) on that same target,
    // draws, and ends the target.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, K::kBeginRenderTarget);
    EXPECT_EQ(calls[0].value, 1);
    EXPECT_EQ(calls[1].kind, K::kFillRect);
    EXPECT_EQ(calls[1].rect, TRect(1, 1, 2, 2));
    EXPECT_EQ(calls[1].texture, calls[0].texture);
    EXPECT_EQ(calls.back().kind, K::kEndRenderTarget);
    for (const K::TCall& call : calls) {
        // The quad's corner at 92 moves by 1 - 95 to -2 in x and by 1 - 97 to -4 in y.
        if (call.kind != K::kDrawVertices) continue;
        // The 16 x 16 quad around (100, 100), moved so that (95, 97) is at (1, 1).
        EXPECT_FLOAT_EQ(call.vertices[0].x, 92 + 1 - 95);
        EXPECT_FLOAT_EQ(call.vertices[0].y, 92 + 1 - 97);
    }
}

}  // namespace
