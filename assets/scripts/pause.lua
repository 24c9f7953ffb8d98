-- The pause dialog of a level: Resume goes back to the play (Return and
-- Escape too), Options opens the options over it, To the map leaves the
-- level for the story's map and Menu for the main menu.
ReadFile("scripts/dialogparts.lua")

local kStory = GetCurrentGameMode() == 0
local kPanelWidth = 520
local kButtonWidth = 220
local kGap = (kPanelWidth - 2 * kButtonWidth) / 3

-- The level's modal goes, and this dialog above it; the story's loop of
-- maps opens the map again when asked.
local function LeaveLevel(toMap)
    return function()
        InsideGame(false)
        gBackToMap = toMap
        PopModal("scripts/loading.lua")
    end
end

local buttons = {
    { "resume", "button_resume", function()
        InsideGame(true)
        CloseWindow()
    end, kPressedByEnterAndEscape },
    { "options", "menu_options", function() DoModal("scripts/options.lua") end },
}
if kStory then
    table.insert(buttons, { "map", "button_map", LeaveLevel(true) })
end
table.insert(buttons, { "menu", "button_menu", LeaveLevel(false) })

local windows = {
    name = "pause", x = (800 - kPanelWidth) / 2, y = 170, w = kPanelWidth, h = 250,
    image = "ui/backgrounds/split9_dialog_small.png", x1 = 24, x2 = 24, y1 = 24, y2 = 24,
    RShrinkText
    {
        name = "message", x = 30, y = 14, w = kPanelWidth - 60, h = 56, label = "pause_title", font = kDialogFont,
        flags = kHAlignCenter + kVAlignCenter,
    },
}
-- Two a row, left then right; a last button alone in its row stands in
-- the middle.
local x, y = kGap, 86
for i, b in ipairs(buttons) do
    local alone = x == kGap and i == table.getn(buttons)
    table.insert(windows, OvalButton(b[1], alone and (kPanelWidth - kButtonWidth) / 2 or x, y, b[2], b[3], b[4]))
    if x == kGap then
        x = 2 * kGap + kButtonWidth
    else
        x, y = kGap, y + 76
    end
end

MakeDialog { KSplit9Image(windows) }
