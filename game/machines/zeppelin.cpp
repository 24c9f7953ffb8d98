#include "game/machines/zeppelin.h"

#include <cmath>

#include "foundation/tasks/clock.h"
#include "foundation/math/random.h"
#include "game/machines/delivery.h"
#include "game/audio/gamesoundmanager.h"
#include "game/random/gamerandom.h"
#include "graphics/animatedtexture.h"
#include "sound/soundinstance.h"

namespace {

constexpr int kZeppelinLayer = 3;
constexpr int kFlightTime = 4500;
constexpr int kHoverTime = 1000;
// The ship starts and ends its flights beyond the screen's left edge.
constexpr float kOffLeftOnReset = -117.0f;
constexpr float kOffLeft = -116.0f;
// The ship winds the box up from this far above it: the pickup art's rope
// reaches down from over the counters to the bench at the front of the floor.
constexpr float kRopeLength = 417.0f;
// Its flights keep its middle between these heights: under the customers'
// bubbles, over the counters' tops, so that it flies above the counters and
// never through the room.
constexpr float kFlightTop = 100.0f;
constexpr float kFlightBottom = 150.0f;
// The pickup art's frame at which the box has left the station.
constexpr int kReleaseFrame = 8;

// y first, then x.
TVec2 RandomPoint(float xLow, float xHigh, float yLow, float yHigh) {
    float y = RandomFloat(GetGameRandom(), yLow, yHigh);
    float x = RandomFloat(GetGameRandom(), xLow, xHigh);
    return TVec2(x, y);
}

// A point of the flight between the x bounds, at a height of the flight.
TVec2 RandomFlightPoint(float xLow, float xHigh) {
    return RandomPoint(xLow, xHigh, kFlightTop, kFlightBottom);
}

// Near the point, a little left of it or over it, at a height of the flight.
TVec2 RandomFlightPointNear(const TVec2& point) {
    return RandomFlightPoint(point.x - 83.0f, point.x + 17.0f);
}

// Around the point, within the offsets.
TVec2 RandomNear(const TVec2& point, float left, float right, float up, float down) {
    return RandomPoint(point.x + left, point.x + right, point.y + up, point.y + down);
}

TVec2 OffLeft(float x) {
    return TVec2(x, RandomFloat(GetGameRandom(), kFlightTop, kFlightBottom));
}

}  // namespace

std::shared_ptr<BZeppelin> BZeppelin::Create(const TString& name) {
    auto zeppelin = std::make_shared<BZeppelin>(name);
    Adopt(zeppelin);
    return zeppelin;
}

BZeppelin::BZeppelin(const TString& name)
    : VObject(name, TString(), 0),
      mFlightDuration(kFlightTime),
      mDepartureDuration(kFlightTime),
      mArrivalDuration(kFlightTime) {
    SetSpriteLayer(kZeppelinLayer);
    mPickupArt = TAnimatedTexture::Get("anim/machines/delivery/zepp_pickup");
    mFullArt = TAnimatedTexture::Get("anim/machines/delivery/zepp_with_box");
    mEmptyArt = TAnimatedTexture::Get("anim/machines/delivery/zepp_no_box");
}

BZeppelin::~BZeppelin() {
    if (mEngineSound) mEngineSound->Stop();
}

TVec2 BZeppelin::GetControlPoint(int index) const {
    switch (index) {
    case 0: return mStart;
    case 1: return mControl1;
    case 2: return mControl2;
    default: return mEnd;
    }
}

uint32_t BZeppelin::Now() const {
    return GetClock() ? static_cast<uint32_t>(GetClock()->GetTime()) : 0;
}

void BZeppelin::MoveShip() {
    if (mShip) mShip->SetPosition(mCurrent);
}

float BZeppelin::EvaluateFlight() {
    float t = static_cast<float>(Now() - mFlightStart) / static_cast<float>(static_cast<uint32_t>(mFlightDuration));
    float u = 1.0f - t;
    mCurrent = mStart * std::pow(u, 3.0f) + mControl1 * (3.0f * t * std::pow(u, 2.0f)) +
               mControl2 * (3.0f * std::pow(t, 2.0f) * u) + mEnd * std::pow(t, 3.0f);
    MoveShip();
    return t;
}

void BZeppelin::Reset() {
    VSprite::Reset();
    if (!mShip) {
        mShip = VSprite::Create("zeppelin", 0);
        AddChild(mShip);
    }
    mShip->SetAnimation(mEmptyArt);
    mFlightDuration = mArrivalDuration;
    mStart = OffLeft(kOffLeftOnReset);
    mCurrent = mStart;
    mEnd = mPickupPoint;
    MoveShip();
    mControl1 = RandomFlightPoint(50.0f, 450.0f);
    mControl2 = RandomFlightPointNear(mPickupPoint);
    mArriving = false;
    mDeparting = false;
    mPhase = kNone;
    SetVisible(false);
    if (mEngineSound) {
        mEngineSound->Stop();
        mEngineSound.reset();
    }
}

void BZeppelin::Arrive(const TVec2& box) {
    if (mArriving) return;
    mPickupPoint = box - TVec2(0.0f, kRopeLength);
    Reset();
    SetVisible(true);
    mArriving = true;
    mStart = OffLeft(kOffLeft);
    mCurrent = mStart;
    mFlightStart = Now();
    if (VSoundManager* sounds = VSoundManager::Get()) {
        mEngineSound = sounds->PlaySFX("audio/sfx/zepplin_loop.ogg", nullptr, true);
    }
}

void BZeppelin::Hover() {
    mFlightDuration = kHoverTime;
    // The loops start and end where the box is wound up, so that the
    // pickup goes on from where the ship is.
    mStart = mPickupPoint;
    mCurrent = mStart;
    mEnd = mStart;
    MoveShip();
    mControl1 = RandomNear(mStart, 61.0f, 81.0f, -22.0f, -2.0f);
    mArriving = false;
    // Each loop times itself from its own start.
    mFlightStart = Now();
}

void BZeppelin::StartPickup() {
    // One pickup per box: the next flight in hovers until the next box.
    mPickupPending = false;
    // Over the bench, its rope reaching down to the box.
    mCurrent = mPickupPoint;
    MoveShip();
    if (mShip) {
        mShip->SetAnimation(mPickupArt);
        mShip->DoAnim(TString(), false, false, 0);
    }
    mPhase = kPickingUp;
    if (VSoundManager* sounds = VSoundManager::Get()) sounds->PlaySFX("audio/sfx/pickup_zepplin.ogg");
}

void BZeppelin::Depart() {
    if (mDeparting) return;
    if (mShip) mShip->SetAnimation(mFullArt);
    SetVisible(true);
    mDeparting = true;
    mStart = mPickupPoint;
    mCurrent = mStart;
    mControl1 = RandomFlightPointNear(mPickupPoint);
    mControl2 = RandomFlightPoint(50.0f, 450.0f);
    mEnd = OffLeft(kOffLeft);
    mFlightStart = Now();
    mFlightDuration = mDepartureDuration;
}

void BZeppelin::ReleaseTheStation() {
    std::shared_ptr<VDelivery> station = mStation.lock();
    // Once, for the box it came for: a later release would draw the
    // station's interval anew each frame or cancel an order shown since.
    if (station && station->GetDeliveryState() == VDelivery::kAwaitingPickup) station->GoIdle();
}

void BZeppelin::SetPickup(const std::shared_ptr<VDelivery>& station) {
    mStation = station;
    mPickupPending = true;
}

void BZeppelin::Update(bool paused) {
    VSprite::Update(paused);
    if (mArriving && EvaluateFlight() >= 1.0f) {
        mArriving = false;
        if (mPickupPending) {
            StartPickup();
        } else {
            mPhase = kHovering;
            Hover();
        }
    }
    if (mPhase == kHovering && EvaluateFlight() >= 1.0f) {
        if (mPickupPending) {
            StartPickup();
        } else {
            Hover();
        }
    }
    if (mPhase == kPickingUp && mShip) {
        // Once the box has left the bench; at the latest as the ship flies
        // off with it, should its pickup not play.
        const bool done = !mShip->IsPlaying(-1) || mShip->IsFinished(-1);
        if (done || mShip->GetCurrentFrame() >= kReleaseFrame) ReleaseTheStation();
        if (done) Depart();
    }
    if (mDeparting && EvaluateFlight() >= 1.0f) {
        mDeparting = false;
        mPhase = kNone;
        Reset();
    }
}
