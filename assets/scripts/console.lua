-- The level screen's debug console, opened with Ctrl+C: a line to type a
-- command into and the answer of the last cheat below it. Enter (or Send)
-- hands the line to DoCommand, or a line "cheat N [V]" to DoCheatGame with
-- the number N and the value V (empty when missing). Close, Ctrl+C again or
-- the command "closeconsole" closes it. The level screen moves
-- "console_window" next to itself.
ReadFile("scripts/dialogparts.lua")

local kConsoleFont = { "myriad_pro", 20, Color(255, 236, 210) }
-- Dark on the edit line's light box.
local kEditFont = { "myriad_pro", 20, Color(74, 40, 20) }

local function CloseConsole()
    DoCommand("closeconsole")
end

local function Send()
    local line = GetLabel("console_edit")
    SetLabel("console_edit", "")
    local _, _, number, value = string.find(line, "^%s*[Cc][Hh][Ee][Aa][Tt]%s+(%-?%d+)%s*(.*)$")
    if number ~= nil then
        SetLabel("console_answer", DoCheatGame(tonumber(number), value or ""))
    else
        SetLabel("console_answer", "")
        DoCommand(line)
    end
end

MakeDialog
{
    KSplit9Image
    {
        name = "console_window", x = 20, y = 430, w = 760, h = 150, image = "ui/backgrounds/title_board.png",
        x1 = 24, x2 = 24, y1 = 24, y2 = 24,
        -- The edit line's box, under the line, shown before anything is typed.
        KSplit9Image
        {
            name = "console_edit_box", x = 12, y = 8, w = 506, h = 48, image = "ui/backgrounds/split9_dialog_small.png",
            x1 = 24, x2 = 24, y1 = 24, y2 = 24,
        },
        TextEdit
        {
            name = "console_edit", x = 24, y = 14, w = 486, h = 36, length = 80, font = kEditFont,
            flags = kHAlignLeft + kVAlignCenter,
        },
        Text
        {
            name = "console_answer", x = 20, y = 60, w = 490, h = 36, font = kConsoleFont,
            flags = kHAlignLeft + kVAlignCenter,
        },
        OvalButton("console_send", 524, 12, "console_send", Send, kPressedByEnter),
        OvalButton("console_close", 524, 78, "console_close", CloseConsole),
    },
}
SetFocus("console_edit")
-- Ctrl+C in the edit line reaches the level's dialog, not the level screen.
_RegisterHotkey("ctrl-c", "console_close")
