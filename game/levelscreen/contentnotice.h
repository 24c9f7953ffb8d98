// The player is told of damaged content in the notice dialog
// ("scripts/notice.lua"), which names the file: content that stops a level,
// after which the level screen goes back to the story's map, and side goals
// left out, after which the level goes on.
#pragma once

#include "foundation/text/tstring.h"

// Queued for the main script, so it opens once the level screen waits.
void NoticeDamagedLevel(const TString& fileName);
// Queued like a damaged level's notice; the level screen stays. The notice
// says whether the side goals left out leave others.
void NoticeDamagedQuests(const TString& fileName, bool othersLeft);
