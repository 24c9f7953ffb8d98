// The level screen: the sprite window in which a level is played. It loads
// the level ("LevelSetup"), holds its zone graph, stations, player, vendors
// and customers, lets customers arrive and leave every tick, runs the
// level clock through its HUD, answers the floor's questions while it is
// the current level screen, and books the level's takings: payments, tips
// and combo bonuses, with their floating texts and the goal and mastery
// scores reached.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/math/vector.h"
#include "game/scripting/screenfunctions.h"
#include "game/levelscreen/shopconsole.h"
#include "game/machines/machinescreen.h"
#include "game/sprites/spritewindow.h"

class RActiveTextLayer;
class RTimer;
class VBackground;
class VCarriable;
class VChocolate;
class VChocolateVendor;
class VCustomer;
class VCustomerData;
class VCustomerVendor;
class VFloatingText;
class VLuaStyle;
class VPlayer;
class VShopHud;
class VStation;
class ZoneController;
class ZonePoint;
class ZqLevel;

class ShopWindow : public VSpriteWindow, public VMachineScreen {
public:
    using CustomerList = std::list<std::shared_ptr<VCustomer>>;
    // The level's customers still to come, in the order of their start (of
    // one start, as the level lists them): each is made as it arrives.
    using PendingList = std::list<std::shared_ptr<VCustomerData>>;
    // Angry customers that end an endless level when "angry_customer_limit"
    // is not declared; every reader of the value takes it, as the first
    // read makes the value.
    static constexpr int kDefaultAngryLimit = 5;
    // The named value of the level's takings.
    static constexpr char kLevelTotal[] = "current_level_total";
    // Goal stages of the level's takings.
    enum { kNothingReached = 0, kGoalReached = 1, kMasteryReached = 2 };

    static TWindow* Create();
    static TWindowClassId ClassId() { return &Create; }
    // The level screen made last and not yet destroyed; null outside a level.
    static ShopWindow* GetCurrent();
    // Levels begun since the program started.
    static int GetPlayNumber();

    // Publishes the screen's script functions.
    ShopWindow();
    // Releases the level's assets, sounds and managers.
    ~ShopWindow() override;
    const char* GetClassName() const override;
    bool IsA(TWindowClassId id) const override;
    // Becomes the current level screen; keeps the location tables and the
    // "tutorials" and "posse" descriptions, and moves the sibling
    // "text_window" next to the screen.
    void PostInit(const TWindowStyle& style) override;
    // The zone graph's debug view over the sprites.
    void Draw() override;
    // The level's tick: the start of the clock, arrivals and departures, the
    // HUD, then the sprites.
    bool Animate() override;
    // Every click counts, whatever it hits.
    bool OnMouseDown(const TPoint& point) override;
    // Ctrl+C opens the debug console.
    bool OnKeyDown(int key, int modifiers) override;
    // While a tutorial runs, it hears the button presses first.
    bool OnMessage(TMessage* message) override;

    // Loads the current level into the screen and waits for its start.
    void LevelSetup();
    // The level script asks for the pre-level shop.
    void ReadyForPrelevel() { mPrelevelRequested = true; }
    // Reads "zones/zones.xml" into the screen's graph, made on the first call.
    void LoadZones();
    // Each "station_" entry that is a table becomes a station of its
    // "stationType", registered under its lower-cased "name" and shown;
    // the middle of the floor is then kept free.
    void LoadStations(const std::shared_ptr<VLuaStyle>& stations);
    // Registers the station under the lower-cased name and shows it.
    void AddStation(const TString& name, const std::shared_ptr<VStation>& station);
    // The player from its description, on its start point.
    void LoadPlayer(const std::shared_ptr<VLuaStyle>& description);

    // One arrival and departure pass.
    void UpdateCustomers();
    // The named station when it exists, else a free counter drawn at
    // random; empty when that one holds a customer or none is free.
    std::shared_ptr<VStation> ChooseStation(const TString& name) const;
    // The customer joins the floor and arrives at the station with full patience.
    void SendToStation(const std::shared_ptr<VCustomer>& customer, const std::shared_ptr<VStation>& station);
    // The level time of the next endless customer after one at elapsed.
    uint32_t NextArrivalTime(uint32_t elapsed) const;

    // The end-of-level text: the endless blurb, the quests' results, or
    // the blurb of a pass (n not 0) or a failure.
    TString GetEndlevelText(int n) const;
    // The level's records for the game state's statistics.
    void DoMetrics(int failed, bool mastered) const;
    // Settles the level and queues its end dialog; once per level set-up.
    void EndLevel();
    bool HasLevelEnded() const { return mLevelEnded; }
    // The level time at which the level's end began; empty while it runs.
    std::optional<uint32_t> GetEndTime() const { return mEndTime; }

    bool IsEndlessMode() const override { return mEndless; }
    void SetEndlessMode(bool endless) { mEndless = endless; }
    void SetDeliveryBusy(bool busy) override { mDeliveryBusy = busy; }
    bool IsDeliveryBusy() const { return mDeliveryBusy; }
    // An end is set or done, or the story level's time is up.
    bool IsLevelClosing() override;
    // The HUD's game timer; null without one.
    RTimer* GetLevelTimer() override;
    VShopHud* GetHud();
    // The sibling "text_window" that floating texts go to; looked up each
    // time, since a script may destroy it. Null when there is none.
    RActiveTextLayer* GetTextLayer() const override;
    // Something the shop lost, in red words of the string table's label
    // rising from the floor's point; nothing without the text layer.
    void ShowLoss(const TString& label, const TVec2& at) const override;
    // Placed clear of what GetKeptClear gives.
    void ShowWords(std::unique_ptr<VFloatingText> words) const override;
    // What the floor's words keep clear of, rectangles of the screen: the
    // face and the bubble of every customer who has not begun to leave (one
    // who leaves has her own words over her), the airship's bubble, the
    // option buttons of the machines on show, the tip's panel showing and
    // the pause panel.
    std::vector<TRect> GetKeptClear() const;
    // The floor's words standing now move clear of what came over since:
    // a customer who arrived, an order's bubble, a tip, the pause panel
    // (the script function "KeepWordsClear", which the pause dialog calls).
    void KeepWordsClear() const;
    // Elapsed level time in percent of its duration, at most 100; 0
    // without a timer or a duration.
    float GetLevelProgress();
    const std::shared_ptr<ZqLevel>& GetLevel() const { return mLevel; }
    // A level is loaded that asks for the pre-level shop.
    bool LevelNeedsPrelevel() const override;
    // The screen as the pre-level window shows it behind itself: without
    // its customers.
    void DrawWithLayers();
    // After the pre-level shop: the orderable chocolates, the tutorials'
    // sprites, the machines and their stations follow the upgrades bought.
    void RefreshAfterUpgrades();
    // The orderable chocolates, the machines, their stations and the
    // backdrop follow the upgrades owned now.
    void ApplyFloorUpgrades();

    const std::shared_ptr<ZoneController>& GetZoneController() const override { return mZones; }
    const std::shared_ptr<VPlayer>& GetPlayer() const override { return mPlayer; }
    const std::shared_ptr<VBackground>& GetBackground() const { return mBackground; }
    const std::shared_ptr<VChocolateVendor>& GetChocolateVendor() const override { return mChocolateVendor; }
    void SetChocolateVendor(const std::shared_ptr<VChocolateVendor>& vendor) { mChocolateVendor = vendor; }
    const std::shared_ptr<VCustomerVendor>& GetCustomerVendor() const { return mCustomerVendor; }
    const PendingList& GetPendingCustomers() const { return mPendingCustomers; }
    const CustomerList& GetActiveCustomers() const { return mActiveCustomers; }
    std::shared_ptr<VStation> FindStation(const TString& name) const override;
    const std::map<TString, std::shared_ptr<VStation>>& GetStations() const override { return mStations; }
    // The station named "station%0.2i".
    std::shared_ptr<VStation> FindStationByNumber(int number) const override;
    // The station whose player points include the point.
    std::shared_ptr<VStation> FindStationAtPoint(const std::shared_ptr<ZonePoint>& point) const;
    // A click on a counter no customer stands at: the counter shakes and
    // says what it is for, to what the hands hold; false for any other click.
    bool AnswerEmptyCounter(const TPoint& point);
    void MeetAt(const std::shared_ptr<VPlayer>& player, const std::shared_ptr<ZonePoint>& point) override;
    // The station whose sprite tree holds the sprite.
    std::shared_ptr<VStation> FindStationHolding(const std::shared_ptr<VSprite>& sprite) const;
    // A visible "station16" sends the player along routes of the graph.
    bool IsStation16Active() const override;
    void AddToFloor(const std::shared_ptr<VSprite>& sprite) override { AddSprite(sprite); }
    // Offers the item to the customers at the plain stations "station01",
    // "station02" ... up to the first number without a station; true when
    // one took it.
    bool PassItemToStation(const std::shared_ptr<VCarriable>& item);

    // Books the payment, then counts a payout combo.
    void AddPayment(float amount, const TVec2& point, const std::shared_ptr<VCustomer>& customer) override;
    // Books the amount with the sale modifier and the customer's tip (none
    // without a customer) and shows it rising from the point; no combo.
    void BookPayment(float amount, const TVec2& point, const std::shared_ptr<VCustomer>& customer) override;
    // What booking the amount pays, with the customer's tip as her patience
    // now gives it.
    static float PaymentFor(float amount, const VCustomer* customer);
    // What the money lying on the counters pays once collected; it counts
    // towards the goal only then.
    float GetMoneyOnTheCounters() const;
    // A step of a chain of the kind. A kind other than the last starts a
    // new chain and pays nothing; the same kind again pays its bonus scaled
    // by the steps so far.
    void Combo(int kind) override;
    int GetLastComboKind() const { return mLastComboKind; }
    int GetComboCount() const { return mComboCount; }
    int GetGoalStage() const { return mGoalStage; }

    // Which of two chocolates a machine should work on with the option at
    // the stage: the one that the first waiting customer at "station01",
    // "station02" ... wants, by its chocolate type and the option in the
    // stage's slot. Empty when no customer wants either.
    std::shared_ptr<VChocolate> PassItemToStation(const std::shared_ptr<VChocolate>& first,
                                                  const std::shared_ptr<VChocolate>& second, int selection,
                                                  int stage) const override;

    bool IsStartPending() const { return mStartPending; }
    bool IsPlotPending() const { return mPlotPending; }
    bool IsPrelevelRequested() const { return mPrelevelRequested; }
    int32_t GetHoldTime() const { return mHoldTime; }
    uint32_t GetNextArrivalTime() const { return mNextArrivalTime; }
    uint32_t GetLastEndlessStepTime() const { return mLastEndlessStepTime; }
    // The location's description by its name; null when the screen has none.
    std::shared_ptr<VLuaStyle> GetLocation(const TString& name) const;

private:
    // GetKeptClear in the layer's coordinates.
    std::vector<TRect> KeptInLayer(const RActiveTextLayer& layer) const;
    // Level set-up, in its order.
    void SetUpLevel();
    void ClearFloor();
    void SetEndlessDifficulty(int difficulty);
    std::shared_ptr<VLuaStyle> ReadLevel();
    TString UpgradeCatalogue() const;
    bool SetUpUpgrades();
    void PrepareLevelTutorials();
    bool FurnishFloor();
    void ShowLevel(const std::shared_ptr<VLuaStyle>& location);
    void HoldForStart();
    void PrepareFirstSetup();
    int ChooseLevelNumber();
    // The level's file or catalogue is damaged: the player is told, naming
    // the file, and goes back to the map; the screen keeps no level, so
    // nothing of it is recorded. The name is a copy: it may be the level's,
    // which goes.
    void AbandonLevel(TString fileName);
    void LoadLevelDefinition(const std::shared_ptr<ZqLevel>& level);
    void LoadLocation(const std::shared_ptr<VLuaStyle>& location);
    void LoadChocolates(const std::shared_ptr<VLuaStyle>& location);
    void LoadCustomerArt(const std::shared_ptr<VLuaStyle>& location);
    void LoadBackground(const std::shared_ptr<VLuaStyle>& location);
    void LoadPlot(const std::shared_ptr<VLuaStyle>& location);
    // False, with nothing queued and the level abandoned, when a customer
    // cannot be queued.
    bool QueueLevelCustomers();
    bool QueueCustomer(const std::shared_ptr<VCustomerData>& definition);
    void PlayLevelMusic(const std::shared_ptr<VLuaStyle>& location);
    void ResetLevelStatistics();

    // The tick's parts.
    void UpdateStart(uint32_t now);
    // Each machine the floor shows, and each station that works without
    // one, for its tip the first time the player meets it; the station is
    // what the tip points at.
    void PostFloorTips();
    void UpdateStoryRequests();
    void ArriveEndless(uint32_t elapsed);
    // The customers whose start has come, in order, each to its counter or
    // a free one; a later start is not looked at before its time.
    void ArriveStory();
    void DrawLuckOfTheWaiting(PendingList::const_iterator waiting) const;
    bool HasFreeCounter() const;
    void UpdateDepartures();
    // The end conditions set the end time once.
    void UpdateStoryEnd(uint32_t elapsed);
    void CollectLeftMoney();
    void UpdateEndless(uint32_t elapsed);
    void StepEndlessDifficulty(uint32_t elapsed);
    uint32_t ClockTime() const;

    // Adds to the level's takings, and in endless mode to the worth of the
    // game; the new level total.
    float AddTakings(float amount);
    // Shows and sounds the mastery or the goal score once reached.
    void CheckGoal(float levelTotal);

    VShopConsole mConsole{*this};
    VScreenFunctions mFunctions;
    // By location name.
    std::map<TString, std::shared_ptr<VLuaStyle>> mLocations;
    std::shared_ptr<VLuaStyle> mTutorials;
    std::shared_ptr<VLuaStyle> mPosse;
    std::shared_ptr<ZqLevel> mLevel;
    std::shared_ptr<ZoneController> mZones;
    std::shared_ptr<VPlayer> mPlayer;
    // By lower-cased name.
    std::map<TString, std::shared_ptr<VStation>> mStations;
    PendingList mPendingCustomers;
    CustomerList mActiveCustomers;
    std::shared_ptr<VCustomerVendor> mCustomerVendor;
    std::shared_ptr<VChocolateVendor> mChocolateVendor;
    std::shared_ptr<VBackground> mBackground;

    bool mStartPending = false;
    bool mZonesLoaded = false;
    bool mEndless = false;
    bool mPrelevelRequested = false;
    bool mPlotPending = false;
    bool mDeliveryBusy = false;
    int mGoalStage = kNothingReached;
    int mLastComboKind = 0;
    int mComboCount = 0;
    std::optional<uint32_t> mEndTime;
    bool mLevelEnded = false;
    uint32_t mLastEndlessStepTime = 0;
    uint32_t mNextArrivalTime = 0;
    // While above 0 the tick only counts it down.
    int32_t mHoldTime = 0;
    uint32_t mLastTickTime = 0;
};
