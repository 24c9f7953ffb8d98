// The tutorials as the shop floor sees them: the floor and the level screen
// tell them what happens on the floor and ask whether one holds the input.
// The tutorials live above the floor and enter the registry
// (game/managers/registry.h) as kEntry.
#pragma once

#include <memory>

#include "foundation/math/rect.h"
#include "foundation/text/tstring.h"

class TLuaTable;
class TMessage;
class VLevel;
class VLuaStyle;
class VSprite;
class VSpriteManager;

class VFloorTutorials {
public:
    static constexpr char kEntry[] = "floor tutorials";

    virtual ~VFloorTutorials() = default;

    // The tutorials, made on first use; never null: without an entry they
    // do nothing.
    static std::shared_ptr<VFloorTutorials> Get();
    // The tutorials when they live; never makes them.
    static std::shared_ptr<VFloorTutorials> GetIfCreated();
    // Shows none, holds no input and takes no message.
    static std::shared_ptr<VFloorTutorials> Idle();

    virtual void LoadTutorials(TLuaTable* tutorials, const std::shared_ptr<VLuaStyle>& parent) = 0;
    virtual bool AreTutorialsShown() const = 0;
    virtual void SetSpriteManager(const std::shared_ptr<VSpriteManager>& manager) = 0;
    virtual void SetLevel(const std::shared_ptr<VLevel>& level) = 0;
    virtual void PrepareTutorials() = 0;
    virtual void Clear() = 0;
    virtual void StartTutorial(const TString& name) = 0;
    virtual void FireTrigger(const TString& type, const TString& object,
                             const std::shared_ptr<VSprite>& sprite = nullptr) = 0;
    virtual void PostTrigger(const TString& type, const TString& object, const std::shared_ptr<VSprite>& sprite) = 0;
    virtual void FirePostedTriggers() = 0;
    virtual bool IsInputAllowed() const = 0;
    virtual bool OfferMessage(TMessage* message) = 0;
    // A click that the tip showing keeps from the floor, at a point of the
    // screen: answered where it went, and true; false with no such tip.
    virtual bool AnswerHeldClick(const TPoint& click) = 0;
    // The panel of the tip showing, a rectangle of the screen; empty with none.
    virtual TRect GetShownPanel() const = 0;
};

// The tutorials Idle answers; a stand-in that does one thing overrides that.
class VIdleFloorTutorials : public VFloorTutorials {
public:
    void LoadTutorials(TLuaTable*, const std::shared_ptr<VLuaStyle>&) override {}
    bool AreTutorialsShown() const override { return false; }
    void SetSpriteManager(const std::shared_ptr<VSpriteManager>&) override {}
    void SetLevel(const std::shared_ptr<VLevel>&) override {}
    void PrepareTutorials() override {}
    void Clear() override {}
    void StartTutorial(const TString&) override {}
    void FireTrigger(const TString&, const TString&, const std::shared_ptr<VSprite>&) override {}
    void PostTrigger(const TString&, const TString&, const std::shared_ptr<VSprite>&) override {}
    void FirePostedTriggers() override {}
    bool IsInputAllowed() const override { return false; }
    bool OfferMessage(TMessage*) override { return false; }
    bool AnswerHeldClick(const TPoint&) override { return false; }
    TRect GetShownPanel() const override { return TRect(); }
};
