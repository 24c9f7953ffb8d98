/*
 * Sets the text of a named text child, if it exists.
 */
#include "game/widgets/findchild.h"

#include "widgets/text.h"

void SetChildText(TWindow* window, const char* name, const TString& text) {
    if (auto* child = FindChildAs<TText>(window, name)) child->SetText(text);
}
