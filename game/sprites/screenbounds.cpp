/*
 * Finds a sprite's rectangle on the screen. It composes the manager's draw state with each owner's
 * state from the outermost down, takes the sprite's bounds under that state, and moves them by
 * where the window maps their top-left corner. Without a window it answers an empty rectangle.
 */
#include "game/sprites/screenbounds.h"

#include <vector>

#include "game/sprites/gamesprite.h"
#include "game/sprites/spritemanager.h"
#include "game/sprites/spritewindow.h"

TRect ScreenBounds(const std::shared_ptr<VSprite>& sprite, int depth) {
    std::shared_ptr<VSprite> root = sprite ? sprite->GetRoot() : nullptr;
    std::shared_ptr<VSpriteManager> manager = root ? root->GetManager() : nullptr;
    VSpriteWindow* window = manager ? manager->GetWindow() : nullptr;
    if (!window) return TRect();
    // The owners' placements composed from the scene down.
    std::vector<std::shared_ptr<VSprite>> owners;
    for (std::shared_ptr<VSprite> owner = sprite->GetOwner(); owner; owner = owner->GetOwner()) owners.push_back(owner);
    TDrawState state = manager->GetDrawState();
    // Owners were collected innermost first, so this walk runs in reverse.
    for (auto owner = owners.rbegin(); owner != owners.rend(); ++owner) {
        state = TDrawState::Compose((*owner)->GetDrawState(), state);
    }
    const TRect local = sprite->GetBounds(state, depth);
    const TPoint origin = window->LocalToGlobal(TPoint(local.left, local.top));
    return local.Moved(origin.x - local.left, origin.y - local.top);
}
