// Sprites in a manager on the recording renderer: squares and parts that
// write the mouse events reaching them, and frames drawn whole or clipped.
#pragma once

#include <memory>
#include <string>

#include "game/assets/gameassetmanager.h"
#include "game/sprites/spriteeffect.h"
#include "game/sprites/spritemanager.h"
#include "tests/sprites/spritetesting.h"

// Writes each mouse event with the point it came with. The recording back
// end draws no pixels to test alpha against, so hits go by the bounds.
class MouseSprite : public VSprite {
public:
    static std::shared_ptr<MouseSprite> Create(const std::string& name, EventLog& log, int layer = 0) {
        auto sprite = std::make_shared<MouseSprite>(name, log, layer);
        Adopt(sprite);
        return sprite;
    }
    MouseSprite(const std::string& name, EventLog& log, int layer) : VSprite(name.c_str(), layer), mLog(log) {}

    bool HitTest(const TPoint& point, const TDrawState& state, int, int depth) override {
        return VSprite::HitTest(point, state, -1, depth);
    }
    std::shared_ptr<VSprite> PickSprite(const TDrawState& state, const TPoint& point, int, int depth) override {
        return VSprite::PickSprite(state, point, -1, depth);
    }
    void OnMouseEnter() override { Write("enter"); }
    void OnMouseLeave() override { Write("leave"); }
    void OnSpriteEvent1(const TPoint& point) override { Write("move", point); }
    void OnDrag(const TPoint& point) override { Write("drag", point); }
    void OnPress() override { Write("press"); }
    void OnRelease() override { Write("release"); }
    void OnClick() override { Write("click"); }
    void OnImageBracket() override { Write("image"); }
    void OnHoverTime(uint32_t ms) override { hoverTime = ms; }
    bool FollowsPointer() const override { return follows; }

    uint32_t hoverTime = 0;
    // Cleared, it stands for a sprite that only shows: its hooks still
    // write what reaches it.
    bool follows = true;

private:
    void Write(const std::string& what) { mLog.push_back(std::string(GetName().c_str()) + " " + what); }
    void Write(const std::string& what, const TPoint& point) {
        Write(what + " " + std::to_string(point.x) + "," + std::to_string(point.y));
    }
    EventLog& mLog;
};

class PlainEffect : public VSpriteEffect {
public:
    static std::shared_ptr<PlainEffect> Create() { return Make<PlainEffect>(false); }
    explicit PlainEffect(bool propagate) : VSpriteEffect(propagate) {}
};

class SpriteManagerTest : public SpriteTest {
protected:
    void TearDown() override {
        ReleaseManagerSingleton<VAssetManager>();
        SpriteTest::TearDown();
    }

    // A white 16 x 16 sprite centred at the point, listed in the manager.
    std::shared_ptr<MouseSprite> Square(const std::string& name, float x, float y, int layer = 0) {
        auto sprite = MouseSprite::Create(name, events, 0);
        sprite->SetSpriteLayer(layer);
        sprite->SetTexture(White());
        sprite->SetPosition(TVec2(x, y));
        manager->AddSprite(sprite);
        return sprite;
    }
    // A white 16 x 16 part drawn over the owner, at the point of the owner.
    std::shared_ptr<MouseSprite> Part(VSprite& owner, const std::string& name, float x, float y) {
        auto part = MouseSprite::Create(name, events, 0);
        part->SetTexture(White());
        part->SetPosition(TVec2(x, y));
        owner.AddChild(part);
        return part;
    }
    // The images a frame drawn with drawing clipped to the part draws.
    int ImagesDrawn(const TRect& part) {
        recorder->ClearCalls();
        Renderer().SetClip(part);
        DrawFrame();
        Renderer().SetClip(TRect());
        int draws = 0;
        for (const auto& call : recorder->GetCalls()) {
            draws += call.kind == TRecordingRenderBackEnd::kDrawVertices ||
                     call.kind == TRecordingRenderBackEnd::kDrawIndexedVertices;
        }
        return draws;
    }
    // The events written so far but the pointer's moves.
    EventLog WithoutMoves() const {
        EventLog kept;
        for (const std::string& event : events) {
            if (event.find(" move ") == std::string::npos) kept.push_back(event);
        }
        return kept;
    }
    // A frame of the manager on the recording renderer.
    void DrawFrame() {
        ASSERT_TRUE(Renderer().BeginDraw(false));
        manager->Draw();
        Renderer().EndDraw(false);
    }

    EventLog events;
};
