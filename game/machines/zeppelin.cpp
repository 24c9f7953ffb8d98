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
// The ship starts and ends its flights beyond the screen's right edge: it
// comes in and leaves there, beside the last counter, and crosses no
// customer on its way.
constexpr float kOffRightOnReset = 847.0f;
constexpr float kOffRight = 846.0f;
// While winding the box up the ship hangs up and to the right of it: right
// of the sixth customer's head, under her bubble and over the counter's top,
// its rope reaching down across the floor's right edge to the bench. The
// pickup art's rope reaches as far.
const TVec2 kRopeReach(-49.0f, 397.0f);
// Its flights keep its middle between these heights: under the last
// customer's bubble, and over the counters' tops with the box hanging
// under it.
constexpr float kFlightTop = 157.0f;
constexpr float kFlightBottom = 160.0f;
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

// A little right of the point, never left of it, where the sixth
// customer's head is, at a height of the flight.
TVec2 RandomFlightPointNear(const TVec2& point) {
    return RandomFlightPoint(point.x, point.x + 40.0f);
}

// Between the point's neighbourhood and the screen's edge.
TVec2 RandomFlightPointBeyond(const TVec2& point) {
    return RandomFlightPoint(point.x + 40.0f, kOffRight);
}

// Around the point, within the offsets.
TVec2 RandomNear(const TVec2& point, float left, float right, float up, float down) {
    return RandomPoint(point.x + left, point.x + right, point.y + up, point.y + down);
}

TVec2 OffRight(float x) {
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
    mStart = OffRight(kOffRightOnReset);
    mCurrent = mStart;
    mEnd = mPickupPoint;
    MoveShip();
    mControl1 = RandomFlightPointBeyond(mPickupPoint);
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
    mPickupPoint = box - kRopeReach;
    Reset();
    SetVisible(true);
    mArriving = true;
    mStart = OffRight(kOffRight);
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
    // To the right and no higher than the flight: the sixth customer's
    // head is left of the point and her bubble over it.
    mControl1 = RandomNear(mStart, 10.0f, 30.0f, kFlightTop - mStart.y, 0.0f);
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
    mControl2 = RandomFlightPointBeyond(mPickupPoint);
    mEnd = OffRight(kOffRight);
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
