/*
 * Builds a walkable graph from an XML file, with named points grouped into named zones, and finds
 * shortest routes over it. Loading reads each zonecontroller element's zones (their points and
 * in-zone connections) and crosszone connections in document order, then logs unreachable points
 * and oversized point counts. Zones own their points; points own their outgoing links, whose
 * targets are weak pointers, and keep the per-search state that FindRoute resets before each
 * Search. FindRoute temporarily links the start zone's exits to the end zone's entrances, runs a
 * Dijkstra-like search from start, walks the previous pointers back into mRoute, and then removes
 * the temporary links.
 */
#include "game/floor/zonecontroller.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "foundation/log/debuglog.h"
#include "foundation/math/rect.h"
#include "foundation/settings/settings.h"
#include "foundation/xml/xmlnode.h"
#include "game/drawing/draw2dscope.h"
#include "game/drawing/rectdraw.h"

namespace {

const TColor4f kRouteColour(0, 1, 0, 0.75f);
const TColor4f kGraphColour(1, 0, 0, 0.75f);

// Only an attribute that reads as the integer 1 counts, so values such as 2 or -1 are not flagged.
bool IsFlagged(const TXmlNode& element, const char* attribute) {
    return element.GetAttribute(attribute).ToInt() == 1;
}

// Adds or removes the point so that the list holds it once or not at all.
void SetListed(Zone::PointList& list, const std::shared_ptr<ZonePoint>& point, bool listed) {
    auto found = std::find(list.begin(), list.end(), point);
    // New members go to the front, as new points do in mPoints. A duplicate is never added, so a
    // point flagged in two readings is listed once.
    if (listed && found == list.end()) list.push_front(point);
    if (!listed && found != list.end()) list.erase(found);
}

TPoint At(const ZonePoint& point) { return TPoint(point.GetX(), point.GetY()); }

// Ten pixels square around the point, kept inside the integer range.
TRect Square(const ZonePoint& point) {
    // The sum is taken in 64 bits before clamping, so x = 2147483645 with offset 5 gives
    // 2147483647 rather than overflowing.
    auto edge = [](int32_t centre, int offset) {
        return static_cast<int>(std::clamp<int64_t>(int64_t{centre} + offset, INT32_MIN, INT32_MAX));
    };
    return TRect(edge(point.GetX(), -5), edge(point.GetY(), -5), edge(point.GetX(), 5), edge(point.GetY(), 5));
}

}  // namespace

ZonePoint::ZonePoint(const TString& name, int32_t x, int32_t y, const std::shared_ptr<Zone>& zone)
    : mX(x), mY(y), mName(name), mZone(zone) {}

void ZonePoint::AddLink(const std::shared_ptr<ZonePoint>& target, double cost, bool temporary) {
    // Existing links are not checked, so connecting the same pair twice leaves two parallel links
    // in each direction.
    mLinks.push_front(ZoneLink{target, cost, temporary});
}

void ZonePoint::ClearLinks() { mLinks.clear(); }

// A distance of -1 means not yet reached, and Search tests for exactly that value.
void ZonePoint::ResetSearch() {
    mClosed = false;
    mQueued = false;
    mDistance = -1;
    mPrevious.reset();
}

void ZonePoint::SetPosition(int32_t x, int32_t y) {
    mX = x;
    mY = y;
}

double PointDistance(const ZonePoint& a, const ZonePoint& b) {
    // The difference needs 64 bits: from INT32_MIN to INT32_MAX it is 4294967295, which does not
    // fit in int32_t.
    double dx = static_cast<double>(int64_t{b.GetX()} - a.GetX());
    double dy = static_cast<double>(int64_t{b.GetY()} - a.GetY());
    return std::sqrt(dx * dx + dy * dy);
}

void ConnectPoints(const std::shared_ptr<ZonePoint>& a, const std::shared_ptr<ZonePoint>& b, bool temporary) {
    // The cost is computed once, so both directions carry the same cost.
    double cost = PointDistance(*a, *b);
    a->AddLink(b, cost, temporary);
    b->AddLink(a, cost, temporary);
}

std::shared_ptr<ZonePoint> Zone::AddPoint(const TString& name, int32_t x, int32_t y, bool isEntrance, bool isExit) {
    std::shared_ptr<ZonePoint> point = FindPoint(name);
    if (point) {
        // A point read again keeps its links and blocked flag; only its position, search state and
        // entrance/exit membership change.
        point->ResetSearch();
        point->SetPosition(x, y);
    } else {
        // shared_from_this requires this Zone to be held by a shared_ptr already, which ReadZone
        // ensures through make_shared.
        point = std::make_shared<ZonePoint>(name, x, y, shared_from_this());
        mPoints.push_front(point);
    }
    SetListed(mEntrances, point, isEntrance);
    SetListed(mExits, point, isExit);
    return point;
}

std::shared_ptr<ZonePoint> Zone::FindPoint(const TString& name) const {
    for (const std::shared_ptr<ZonePoint>& point : mPoints) {
        if (point->GetName() == name) return point;
    }
    return nullptr;
}

bool Zone::Connect(const TString& first, const TString& second, bool temporary) {
    std::shared_ptr<ZonePoint> a = FindPoint(first);
    std::shared_ptr<ZonePoint> b = FindPoint(second);
    if (a && b) ConnectPoints(a, b, temporary);
    // Returns false if either name is missing. Equal names would link a point to itself, so
    // ReadZone filters that case out first.
    return a && b;
}

void Zone::ClearLinks() {
    for (const std::shared_ptr<ZonePoint>& point : mPoints) point->ClearLinks();
}

void Zone::ResetSearch() {
    for (const std::shared_ptr<ZonePoint>& point : mPoints) point->ResetSearch();
}

std::shared_ptr<ZoneController> ZoneController::Create(const TString& fileName) {
    auto controller = std::make_shared<ZoneController>();
    controller->Load(fileName);
    return controller;
}

// The setting is read once here, so later changes to it have no effect on this controller.
ZoneController::ZoneController() : mDebug(GetSetting("zones_debug", "0").ToInt() == 1) {}

void ZoneController::Load(const TString& fileName) {
    // The route is cleared even when the file then fails to load.
    mRoute.clear();
    TXmlNode document;
    // If any of the three checks fails, mZones keeps whatever earlier loads put there.
    if (!document.LoadFile(fileName) || !document.IsWhole() || !document.FindChild("zonecontroller")) {
        DebugLog("ZoneController: \"%s\" is missing, cut short or holds no zonecontroller; the zones stay as they were",
                 fileName.c_str());
        return;
    }
    TString name;
    TXmlNode* child = nullptr;
    document.ResetChildIterator();
    // Every zonecontroller child is read, and all of them add into the same mZones.
    while (document.NextChild(name, child)) {
        if (name == "zonecontroller") ReadController(*child, fileName);
    }
    // Both checks run over all zones, including those kept from earlier loads.
    LogUnreachablePoints(fileName);
    LogPointCount(fileName);
}

void ZoneController::ReadController(TXmlNode& element, const TString& fileName) {
    bool zones = false;
    TString name;
    TXmlNode* child = nullptr;
    element.ResetChildIterator();
    while (element.NextChild(name, child)) {
        if (name == "zone") {
            ReadZone(*child, fileName);
            zones = true;
        }
        if (name == "crosszone") ReadCrossZone(*child, fileName);
    }
    if (!zones) DebugLog("ZoneController: %s: holds no zones", fileName.c_str());
}

void ZoneController::LogPointCount(const TString& fileName) const {
    size_t points = 0;
    for (const std::shared_ptr<Zone>& zone : mZones) points += zone->GetPoints().size();
    // A total of exactly 1000 points passes; 1001 is logged.
    if (points <= kMaxPoints) return;
    DebugLog("ZoneController: %s: holds %zu points, more than a floor needs (%zu)", fileName.c_str(), points,
             kMaxPoints);
}

void ZoneController::ReadZone(TXmlNode& element, const TString& fileName) {
    TString zoneName = element.GetAttribute("name");
    std::shared_ptr<Zone> zone = FindZone(zoneName);
    // A reused zone keeps points that the new file no longer names.
    if (!zone) {
        zone = std::make_shared<Zone>(zoneName);
        mZones.push_front(zone);
    }
    // A repeated zone starts its links afresh.
    zone->ClearLinks();
    zone->ResetSearch();
    TString name;
    TXmlNode* child = nullptr;
    element.ResetChildIterator();
    while (element.NextChild(name, child)) {
        if (name == "point") {
            zone->AddPoint(child->GetAttribute("name"), child->GetAttribute("x").ToInt(),
                           child->GetAttribute("y").ToInt(), IsFlagged(*child, "isentrance"),
                           IsFlagged(*child, "isexit"));
        }
        // Connections are read in document order, so a connection only finds points added above it
        // or kept from an earlier load.
        if (name != "connection") continue;
        TString first = child->GetAttribute("first");
        TString second = child->GetAttribute("second");
        // A self-connection gets this message only when the point exists. Otherwise Connect fails
        // and the other message is logged.
        if (first == second && zone->FindPoint(first)) {
            DebugLog("ZoneController: %s: zone \"%s\" connects \"%s\" to itself", fileName.c_str(), zoneName.c_str(),
                     first.c_str());
        } else if (!zone->Connect(first, second, false)) {
            DebugLog("ZoneController: %s: zone \"%s\" connects \"%s\" and \"%s\", not both of them its points",
                     fileName.c_str(), zoneName.c_str(), first.c_str(), second.c_str());
        }
    }
}

void ZoneController::ReadCrossZone(TXmlNode& element, const TString& fileName) {
    TString name;
    TXmlNode* child = nullptr;
    element.ResetChildIterator();
    while (element.NextChild(name, child)) {
        if (name != "connection") continue;
        std::shared_ptr<ZonePoint> first =
            FindPoint(child->GetAttribute("firstzone"), child->GetAttribute("firstnode"));
        std::shared_ptr<ZonePoint> second =
            FindPoint(child->GetAttribute("secondzone"), child->GetAttribute("secondnode"));
        // Both zones must already be read, so a crosszone element placed before its zones fails
        // and is logged.
        if (first && second) {
            ConnectPoints(first, second, false);
        } else {
            DebugLog("ZoneController: %s: a crosszone connection names \"%s\" of \"%s\" or \"%s\" of \"%s\", "
                     "which is not there",
                     fileName.c_str(), child->GetAttribute("firstnode").c_str(),
                     child->GetAttribute("firstzone").c_str(), child->GetAttribute("secondnode").c_str(),
                     child->GetAttribute("secondzone").c_str());
        }
    }
}

void ZoneController::LogUnreachablePoints(const TString& fileName) const {
    for (const std::shared_ptr<Zone>& zone : mZones) {
        const Zone::PointList& points = zone->GetPoints();
        // The walk starts from the first linked point only. If a zone has two separate linked
        // groups, the points of the group not containing that start are logged.
        auto linked = std::find_if(points.begin(), points.end(), [](const auto& p) { return !p->GetLinks().empty(); });
        // A zone without connections is a set of places, not a graph.
        if (linked == points.end()) continue;
        std::set<const ZonePoint*> reached{linked->get()};
        std::vector<const ZonePoint*> pending{linked->get()};
        while (!pending.empty()) {
            const ZonePoint* point = pending.back();
            pending.pop_back();
            for (const ZoneLink& link : point->GetLinks()) {
                std::shared_ptr<ZonePoint> target = link.target.lock();
                // insert().second is true only on the first visit, which stops the walk from
                // looping on cycles. Links leading into other zones are followed, but only this
                // zone's points are checked.
                if (target && reached.insert(target.get()).second) pending.push_back(target.get());
            }
        }
        for (const std::shared_ptr<ZonePoint>& point : points) {
            if (reached.count(point.get())) continue;
            DebugLog("ZoneController: %s: no connection reaches point \"%s\" of zone \"%s\"", fileName.c_str(),
                     point->GetName().c_str(), zone->GetName().c_str());
        }
    }
}

std::shared_ptr<Zone> ZoneController::FindZone(const TString& name) const {
    for (const std::shared_ptr<Zone>& zone : mZones) {
        if (zone->GetName() == name) return zone;
    }
    return nullptr;
}

std::shared_ptr<ZonePoint> ZoneController::FindPoint(const TString& zone, const TString& point) const {
    std::shared_ptr<Zone> found = FindZone(zone);
    return found ? found->FindPoint(point) : nullptr;
}

void ZoneController::SetPointBlocked(const TString& zone, const TString& point, bool blocked) {
    if (std::shared_ptr<ZonePoint> found = FindPoint(zone, point)) found->SetBlocked(blocked);
}

// When start equals end, Search closes start, and BuildRoute pushes end and stops at once, so the
// route is that single point.
void ZoneController::FindRoute(const std::shared_ptr<ZonePoint>& start, const std::shared_ptr<ZonePoint>& end) {
    mRoute.clear();
    if (!end) return;
    if (!start) {
        mRoute.push_back(end);
        return;
    }
    std::shared_ptr<Zone> startZone = start->GetZone();
    std::shared_ptr<Zone> endZone = end->GetZone();
    // Every zone is reset because earlier searches, including ones that crossed zones, leave
    // distances and previous pointers behind.
    for (const std::shared_ptr<Zone>& zone : mZones) zone->ResetSearch();
    // Within a single zone, only the permanent links are used.
    bool crossing = startZone && endZone && startZone != endZone;
    if (crossing) LinkZones(*startZone, *endZone);
    Search(start);
    BuildRoute(start, end);
    if (crossing) {
        // Both zones are cleaned because LinkZones put temporary links on the start zone's exits
        // and on the end zone's entrances.
        UnlinkZones(*startZone);
        UnlinkZones(*endZone);
    }
}

void ZoneController::LinkZones(const Zone& from, const Zone& to) {
    for (const std::shared_ptr<ZonePoint>& exit : from.GetExits()) {
        // With 2 exits and 3 entrances this adds 6 pairs, which is 12 one-way links.
        for (const std::shared_ptr<ZonePoint>& entrance : to.GetEntrances()) ConnectPoints(exit, entrance, true);
    }
}

void ZoneController::UnlinkZones(const Zone& zone) {
    for (const std::shared_ptr<ZonePoint>& point : zone.GetPoints()) {
        std::erase_if(point->mLinks, [&zone](const ZoneLink& link) {
            std::shared_ptr<ZonePoint> target = link.target.lock();
            // Temporary links between points of the same zone are kept; only those whose target is
            // gone or lies in another zone are removed.
            return link.temporary && (!target || target->GetZone().get() != &zone);
        });
    }
}

// Expands the nearest unclosed point until none is left. The work list is
// kept in queueing order; on equal distances the one queued last wins.
void ZoneController::Search(const std::shared_ptr<ZonePoint>& start) {
    // Start is closed at once so no link leads back into it. Its blocked flag is not checked, but
    // a blocked end is never entered, so its route is end alone.
    start->mDistance = 0;
    start->mClosed = true;
    std::vector<std::shared_ptr<ZonePoint>> work;
    std::shared_ptr<ZonePoint> current = start;
    while (current) {
        for (const ZoneLink& link : current->mLinks) {
            std::shared_ptr<ZonePoint> target = link.target.lock();
            // Blocked and closed targets are skipped, so nothing is ever routed through a blocked
            // point.
            if (!target || target->mBlocked || target->mClosed) continue;
            if (!target->mQueued) {
                work.push_back(target);
                target->mQueued = true;
            }
            // Compared untruncated, stored truncated.
            double reach = static_cast<double>(current->mDistance) + link.cost;
            if (target->mDistance == -1 || static_cast<double>(target->mDistance) > reach) {
                // For example, with current at distance 3 and a link cost of 2.9, 5.9 is compared
                // against the target's distance but 5 is stored.
                target->mDistance = current->mDistance + static_cast<int64_t>(link.cost);
                target->mPrevious = current;
            }
        }
        current->mClosed = true;
        current = nullptr;
        // Each step scans the whole work list, closed points included. The loop ends once no
        // queued point is left unclosed.
        for (auto point = work.rbegin(); point != work.rend(); ++point) {
            if (!(*point)->mClosed && (!current || (*point)->mDistance < current->mDistance)) current = *point;
        }
    }
}

void ZoneController::BuildRoute(const std::shared_ptr<ZonePoint>& start, const std::shared_ptr<ZonePoint>& end) {
    std::shared_ptr<ZonePoint> point = end;
    // An unreached end has an empty previous pointer after the reset, so the walk stops without
    // meeting start.
    while (point) {
        mRoute.push_front(point);
        if (point == start) return;
        point = point->mPrevious.lock();
    }
    // Not reached: straight to the end.
    mRoute.assign(1, end);
}

std::shared_ptr<ZonePoint> ZoneController::PopRoutePoint() {
    // An empty route gives nullptr.
    if (mRoute.empty()) return nullptr;
    std::shared_ptr<ZonePoint> point = mRoute.front();
    mRoute.pop_front();
    return point;
}

bool ZoneController::IsOnRoute(const std::shared_ptr<ZonePoint>& point) const {
    return std::find(mRoute.begin(), mRoute.end(), point) != mRoute.end();
}

void ZoneController::DrawDebug() {
    if (!mDebug) return;
    TDraw2dScope scope;
    // If the scope does not open, nothing is drawn.
    if (!scope.IsOpen()) return;
    for (const std::shared_ptr<Zone>& zone : mZones) {
        for (const std::shared_ptr<ZonePoint>& point : zone->GetPoints()) {
            if (point->IsBlocked()) continue;
            bool onRoute = IsOnRoute(point);
            FillRectColor(Square(*point), onRoute ? kRouteColour : kGraphColour);
            // Graph links from route points are skipped; route segments are drawn below in the
            // route colour instead.
            if (onRoute) continue;
            for (const ZoneLink& link : point->GetLinks()) {
                std::shared_ptr<ZonePoint> target = link.target.lock();
                if (target && !target->IsBlocked()) DrawLineColor(At(*point), At(*target), kGraphColour);
            }
        }
    }
    // A segment is drawn only where the later point has a link back to the earlier one, so a route
    // of end alone draws no line.
    for (size_t index = 1; index < mRoute.size(); ++index) {
        const ZonePoint& from = *mRoute[index - 1];
        for (const ZoneLink& link : mRoute[index]->GetLinks()) {
            if (link.target.lock().get() == &from) DrawLineColor(At(*mRoute[index]), At(from), kRouteColour);
        }
    }
}
