/*
 * Reads one customer element of a level file into a VCustomerData. Each number is checked against
 * its own limit: start and end against kMaxPercent, decay against 100, and tip against 1000.
 */
#include "game/level/customerdata.h"

#include "foundation/xml/xmlnode.h"
#include "game/level/datafile.h"

namespace {

constexpr float kMaxDecay = 100.0f;
constexpr float kMaxTip = 1000.0f;

}  // namespace

std::shared_ptr<VCustomerData> VCustomerData::Create() {
    return std::make_shared<VCustomerData>();
}

TString VCustomerData::Read(TXmlNode* element) {
    // Emptied first so that rereading into the same object adds no orders to those already held.
    // Names and numbers keep their earlier values unless a child replaces them.
    mOrders.clear();
    if (!element) return TString();
    TString name;
    TXmlNode* child = nullptr;
    for (element->ResetChildIterator(); element->NextChild(name, child);) {
        TString text = child->GetText();
        bool ok = true;
        if (name == "name") {
            mName = text;
        } else if (name == "type") {
            mType = text;
        } else if (name == "station") {
            mStation = text;
        } else if (name == "start") {
            ok = ReadDataNumber(text, kMaxPercent, mStart);
        } else if (name == "end") {
            ok = ReadDataNumber(text, kMaxPercent, mEnd);
        } else if (name == "decay") {
            ok = ReadDataNumber(text, kMaxDecay, mDecay);
        } else if (name == "tip") {
            ok = ReadDataNumber(text, kMaxTip, mTip);
        } else if (name == "order") {
            VChocolateSpec order;
            order.Read(*child);
            // A failed order is still appended, but ok is false, so reading stops right after it.
            ok = order.kind >= 0;
            // For an order, the reported text is its type attribute rather than the element's
            // text.
            text = child->GetAttribute("type");
            mOrders.push_back(order);
        }
        // The problem names the child and at most 80 characters of its text, for example "start
        // 120" for a start above 100.
        if (!ok) return TString::Format("%s %.80s", name.c_str(), text.c_str());
    }
    return TString();
}
