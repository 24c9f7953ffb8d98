// The player is told of damaged content that stops a level: the notice
// dialog ("scripts/notice.lua") names the file, and once it is closed the
// level screen goes back to the story's map.
#pragma once

#include "foundation/text/tstring.h"

// Queued for the main script, so it opens once the level screen waits.
void NoticeDamagedLevel(const TString& fileName);
