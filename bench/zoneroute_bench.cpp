// Route searches on the zone graph, each with the pops that walk it: on the
// shipped shop floor across zones and within one, and on a 20 x 20 grid cut
// into two zones whose facing columns are exits and entrances. The link
// count is reported; a run that changes it fails.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "foundation/text/tstring.h"
#include "foundation/files/virtualfiles.h"
#include "game/floor/zonecontroller.h"

namespace {

// Every controller is read from this one memory-file name; each FromText registers the name again
// over new text.
const char kFile[] = "zones/zones.xml";
constexpr int kGrid = 20;

// Sums the link lists of every point in every zone. Walk compares the sum before and after the
// searches.
size_t CountLinks(const ZoneController& controller) {
    size_t links = 0;
    for (const std::shared_ptr<Zone>& zone : controller.GetZones()) {
        for (const std::shared_ptr<ZonePoint>& point : zone->GetPoints()) links += point->GetLinks().size();
    }
    return links;
}

std::shared_ptr<ZoneController> FromText(const std::string& text) {
    // Static, so the registered bytes stay valid after the call returns. The next call overwrites
    // it and registers the name again.
    static std::string held;
    held = text;
    RegisterMemoryFile(kFile, held.data(), held.size());
    return ZoneController::Create(kFile);
}

std::shared_ptr<ZoneController> ShippedFloor() {
    std::ifstream file(VANDERMOOT_ZONES, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return FromText(text.str());
}

// GridPoint(3, 7) gives "p3_7".
std::string GridPoint(int column, int row) { return TString::Format("p%d_%d", column, row).c_str(); }

// Columns 0-9 are zone "a", 10-19 zone "b"; each point links to its right
// and lower neighbours in its zone.
std::shared_ptr<ZoneController> TwoZoneGrid() {
    std::string xml = "<zonecontroller>";
    for (const char* zone : {"a", "b"}) {
        // Zone "a" covers columns 0 to 9 and zone "b" covers columns 10 to 19.
        int first = zone[0] == 'a' ? 0 : kGrid / 2;
        xml += std::string("<zone name=\"") + zone + "\">";
        std::string connections;
        for (int column = first; column < first + kGrid / 2; ++column) {
            for (int row = 0; row < kGrid; ++row) {
                // Points stand 30 apart: (3, 7) lies at x 90, y 210.
                xml += "<point name=\"" + GridPoint(column, row) + "\" x=\"" + std::to_string(column * 30) +
                       "\" y=\"" + std::to_string(row * 30) + "\"";
                // Column 9, the last of "a", holds the exits, and column 10, the first of "b",
                // holds the entrances. These are the only way between the zones.
                if (column == kGrid / 2 - 1) xml += " isexit=\"1\"";
                if (column == kGrid / 2) xml += " isentrance=\"1\"";
                xml += "/>";
                // The right-hand link stops at the zone's last column: in "a", column 9 has no
                // link to column 10. Each zone gets 9 x 20 = 180 right links and 10 x 19 = 190
                // lower links, making 740 connections in all.
                if (column + 1 < first + kGrid / 2) {
                    connections += "<connection first=\"" + GridPoint(column, row) + "\" second=\"" +
                                   GridPoint(column + 1, row) + "\"/>";
                }
                if (row + 1 < kGrid) {
                    connections += "<connection first=\"" + GridPoint(column, row) + "\" second=\"" +
                                   GridPoint(column, row + 1) + "\"/>";
                }
            }
        }
        // Connections see only the points declared before them.
        xml += connections;
        xml += "</zone>";
    }
    return FromText(xml + "</zonecontroller>");
}

// When either end is missing the run is skipped before any search. Each iteration searches and
// then pops the whole route, so "route" reports the point count of the last iteration.
void Walk(benchmark::State& state, ZoneController& controller, const std::shared_ptr<ZonePoint>& start,
          const std::shared_ptr<ZonePoint>& end) {
    if (!start || !end) {
        state.SkipWithError("a point of the route is missing");
        return;
    }
    size_t links = CountLinks(controller);
    size_t points = 0;
    for (auto _ : state) {
        controller.FindRoute(start, end);
        points = 0;
        while (controller.PopRoutePoint()) ++points;
    }
    state.counters["links"] = static_cast<double>(links);
    state.counters["route"] = static_cast<double>(points);
    // Counting the links again catches searches that add links the pops do not take away.
    if (CountLinks(controller) != links) state.SkipWithError("the search left links behind");
}

void BM_ShopFloorAcrossZones(benchmark::State& state) {
    std::shared_ptr<ZoneController> controller = ShippedFloor();
    // From the point "counter01" in zone "avatar" to the point "avatar" in zone "middle_center".
    Walk(state, *controller, controller->FindPoint("avatar", "counter01"),
         controller->FindPoint("middle_center", "avatar"));
}

void BM_ShopFloorWithinOneZone(benchmark::State& state) {
    std::shared_ptr<ZoneController> controller = ShippedFloor();
    Walk(state, *controller, controller->FindPoint("avatar", "counter03"), controller->FindPoint("avatar", "machine05"));
}

void BM_GridAcrossTwoZones(benchmark::State& state) {
    std::shared_ptr<ZoneController> controller = TwoZoneGrid();
    // From the grid's top-left corner in "a" to its bottom-right corner in "b", so the route must
    // cross from an exit to an entrance.
    Walk(state, *controller, controller->FindPoint("a", GridPoint(0, 0).c_str()),
         controller->FindPoint("b", GridPoint(kGrid - 1, kGrid - 1).c_str()));
}

}  // namespace

// Nine repetitions each, reporting only their aggregates.
BENCHMARK(BM_ShopFloorAcrossZones)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ShopFloorWithinOneZone)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_GridAcrossTwoZones)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
