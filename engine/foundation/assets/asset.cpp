/*
 * Defines TAsset's identifier, an address no other class's constant shares.
 */
#include "foundation/assets/asset.h"

const TAssetClassId TAsset::ClassId = &TAsset::ClassId;
