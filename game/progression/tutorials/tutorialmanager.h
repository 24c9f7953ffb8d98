// The tutorials of the shop level and the player's "show_tutorials" option.
// The manager loads the tutorials from the level screen's description,
// starts one on a named request or a game event, shows the running one in
// a tutorial window over the top modal window, tells the game whether a
// tutorial is running, and reports tutorial time to the game state.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "foundation/text/tstring.h"
#include "game/floor/floortutorials.h"
#include "game/managers/managersingleton.h"
#include "game/global/progresspart.h"

class VTutorial;

class VTutorialManager : public VManagerSingleton<VTutorialManager>, public VFloorTutorials, public VProgressPart {
public:
    // The manager's own, not the floor's look-up.
    using VManagerSingleton<VTutorialManager>::Get;
    using VManagerSingleton<VTutorialManager>::GetIfCreated;

    // By lower-cased name, in byte order.
    using TutorialMap = std::map<TString, std::shared_ptr<VTutorial>>;

    ~VTutorialManager() override;

    // Replaces the tutorials by the table's entries that are tables, each
    // described with the parent style as fallback. Each keeps its state in
    // the byte of the player's block its own "slot" names, so adding or
    // renaming a tutorial moves no other; one without a slot, or with one
    // taken by a tutorial earlier in name order, keeps it in memory only.
    // Then LoadProgress.
    void LoadTutorials(TLuaTable* tutorials, const std::shared_ptr<VLuaStyle>& parent) override;
    // Empty for a name without a tutorial.
    virtual std::shared_ptr<VTutorial> FindTutorial(const TString& name);

    // Each tutorial's state and the option, from the current player's blocks;
    // the option stays as it is without them.
    void LoadProgress() override;
    bool AreTutorialsShown() const override { return mShown; }
    // With save the player's block is written at once.
    void SetTutorialsShown(bool shown, bool save);
    // The level screen's sprite manager, in which steps find their objects.
    void SetSpriteManager(const std::shared_ptr<VSpriteManager>& manager) override { mSpriteManager = manager; }
    const std::shared_ptr<VSpriteManager>& GetSpriteManager() const { return mSpriteManager; }
    // Its number decides the tutorials' level ranges.
    void SetLevel(const std::shared_ptr<VLevel>& level) override { mLevel = level; }
    // Every tutorial back before its first step; none is active.
    void PrepareTutorials() override;
    // No tutorials, level or sprite manager.
    void Clear() override;

    void StartTutorial(const TString& name) override;
    // A game event ("customer_arrival", ...) and the object's name: starts
    // the first tutorial, in name order, whose trigger matches, with the
    // event's sprite as the one its steps call "$trigger". Nothing starts
    // while a tutorial is active.
    void FireTrigger(const TString& type, const TString& object,
                     const std::shared_ptr<VSprite>& sprite = nullptr) override;
    // An event whose tutorial may wait for the running one: kept, in order,
    // until FirePostedTriggers fires it.
    void PostTrigger(const TString& type, const TString& object, const std::shared_ptr<VSprite>& sprite) override;
    // Fires the events posted, oldest first, while no tutorial is active; an
    // event whose sprite has gone is dropped.
    void FirePostedTriggers() override;
    // Starts the tutorial when its mode, level range and progress allow it;
    // with the option off it only counts as seen.
    void TryStart(const std::shared_ptr<VTutorial>& tutorial, const std::shared_ptr<VSprite>& sprite = nullptr);
    // Makes it the active tutorial and opens its window.
    void ShowTutorial(const std::shared_ptr<VTutorial>& tutorial);
    // Only for the active tutorial.
    void EndTutorial(const std::shared_ptr<VTutorial>& tutorial);
    // True while a tutorial runs.
    bool IsInputAllowed() const override;
    // Hands a message to the active tutorial; false without one.
    bool OfferMessage(TMessage* message) override;
    // A tip read on with its Next: the Next shakes and a line where the
    // click went says to read on first, rather than leaving the player to
    // wonder why nothing happened. A tip that waits for a move answers with
    // its line of what it waits for.
    bool AnswerHeldClick(const TPoint& click) override;
    // The current step's panel while it shows.
    TRect GetShownPanel() const override;

    const std::shared_ptr<VTutorial>& GetActiveTutorial() const { return mActive; }
    const TutorialMap& GetTutorials() const { return mTutorials; }
    // Tests hear the triggers fired.
    using TriggerObserver = std::function<void(const TString& type, const TString& object)>;
    void SetTriggerObserver(TriggerObserver observer) { mTriggerObserver = std::move(observer); }

private:
    friend class VManagerSingleton<VTutorialManager>;
    VTutorialManager();

    static constexpr int kNoSlot = -1;

    int GetLevelNumber() const;
    // The description's slot when no other tutorial took it, else kNoSlot.
    static int TakeSlot(const TString& name, const VLuaStyle& description, std::set<int>& taken);

    std::shared_ptr<VSpriteManager> mSpriteManager;
    TutorialMap mTutorials;
    bool mShown = true;
    std::shared_ptr<VLevel> mLevel;
    std::shared_ptr<VTutorial> mActive;
    struct PostedTrigger {
        TString type;
        TString object;
        std::weak_ptr<VSprite> sprite;
    };
    std::deque<PostedTrigger> mPosted;
    TriggerObserver mTriggerObserver;
};
