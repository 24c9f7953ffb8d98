/*
 * Builds a sprite window's game objects from its style. After the base initialisation, each valid
 * entry of the "objects" list becomes a freshly created object: it is loaded from its description,
 * reset to show an asset, added as a sprite, and given move effects from its own "effects" list.
 * Script numbers for times are clamped into milliseconds before they reach the move.
 */
#include "game/objects/objectwindow.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "core/scripting/luaobject.h"
#include "core/windows/windowstyle.h"
#include "game/objects/object.h"
#include "game/scripting/luastyle.h"
#include "game/sprites/spritemanager.h"
#include "game/sprites/spritemove.h"
#include "core/windows/screeninvalidator.h"
#include "game/widgets/widgetclass.h"

namespace {

constexpr double kDefaultMoveTime = 300;

// Milliseconds from a script number: truncated, negative and NaN as 0, too
// large as the largest.
uint32_t ToMilliseconds(double value) {
    // The negated test also catches NaN. For example, -5 gives 0, 12.7 gives 12 and 5e9 gives
    // 4294967295.
    if (!(value > 0)) return 0;
    // The clamp comes before the cast, since converting an out-of-range double to uint32_t is
    // undefined.
    if (value >= static_cast<double>(std::numeric_limits<uint32_t>::max())) {
        return std::numeric_limits<uint32_t>::max();
    }
    return static_cast<uint32_t>(value);
}

bool IsMove(const VLuaStyle& effect) {
    // The type is lower-cased first, so "Move" and "MOVE" also match.
    TString type = effect.GetString("type", TString());
    type.ToLower();
    return type == TString("move");
}

void AddEffects(VObject& object, VLuaStyle& description) {
    std::shared_ptr<VLuaStyle> effects = description.GetSubStyle("effects");
    if (!effects || !effects->IsValid()) return;
    // Lua lists are 1-based. Entries of any type other than move are skipped, and a move missing
    // "time" lasts 300 ms.
    for (int i = 1; i <= effects->GetCount(); ++i) {
        std::shared_ptr<VLuaStyle> effect = effects->GetSubStyleAt(i);
        if (!effect->IsValid() || !IsMove(*effect)) continue;
        object.AddEffect(VSpriteMove::Create(static_cast<float>(effect->GetNumber("x", 0)),
                                             static_cast<float>(effect->GetNumber("y", 0)),
                                             ToMilliseconds(effect->GetNumber("time", kDefaultMoveTime)),
                                             static_cast<float>(effect->GetNumber("accel", 0)),
                                             ToMilliseconds(effect->GetNumber("delay", 0))));
    }
}

}  // namespace

TWindow* VObjectWindow::Create() {
    return new VObjectWindow();
}

VObjectWindow::VObjectWindow() = default;

VObjectWindow::~VObjectWindow() = default;

const char* VObjectWindow::GetClassName() const {
    return "VObjectWindow";
}

bool VObjectWindow::IsA(TWindowClassId id) const {
    // The ancestors are listed so IsA answers true for each base class as well.
    return IsClassIdIn(id,
                       {ClassId(), VSpriteWindow::ClassId(), RWindow::ClassId(), TImage::ClassId(), TWindow::ClassId()});
}

void VObjectWindow::PostInit(const TWindowStyle& style) {
    VSpriteWindow::PostInit(style);
    // A style without "objects" gives an invalid style, and the window then holds no objects.
    std::shared_ptr<VLuaStyle> objects = VLuaStyle::Create(style.GetTable("objects"), nullptr);
    if (!objects->IsValid()) return;
    for (int i = 1; i <= objects->GetCount(); ++i) {
        std::shared_ptr<VLuaStyle> description = objects->GetSubStyleAt(i);
        if (!description->IsValid()) continue;
        // An empty name makes Create generate one from the type and object id.
        std::shared_ptr<VObject> object = VObject::Create(TString(), TString(), 0);
        object->Load(description);
        // Reset runs after Load, so the object shows the asset its description chose.
        object->Reset();
        AddSprite(object);
        // Effects are attached after the object joins the window.
        AddEffects(*object, *description);
    }
}
