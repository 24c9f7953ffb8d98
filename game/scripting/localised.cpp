/*
 * Reads the platform's string table when both exist; otherwise the label comes back as given, with
 * its arguments dropped.
 */
#include "game/scripting/localised.h"

#include "foundation/text/stringtable.h"
#include "runtime/platform.h"

TString Localised(const TString& label, const TString& first, const TString& second, const TString& third) {
    TPlatform* platform = TPlatform::GetInstance();
    const TStringTable* strings = platform ? platform->GetStringTable() : nullptr;
    return strings ? strings->GetString(label, first, second, third) : label;
}
