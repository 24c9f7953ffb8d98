-- The players: up to ten names as radio buttons, the chosen one's name in
-- the panel's name field, and buttons to select, add, rename and delete a
-- player. The screen hands the list over through UpdatePlayerChoices,
-- defined here before the windows that call it.
ReadFile("scripts/dialogparts.lua")

local kRadioImages = {
    "ui/buttons/radio_off.png",
    "ui/buttons/radio_on.png",
    "ui/buttons/radio_off_over.png",
    "ui/buttons/radio_on_over.png",
}
local kNameFont = { "myriad_pro", 22, Color(255, 236, 200) }
local kPanel = "players_panel"
local kListY = 130
local kRowHeight = 40
-- Rows are this far apart, five to a column.
local kRowStep = 48

-- Select, rename and delete act on the chosen player.
local function EnableChosenActions(enabled)
    for _, button in { "select", "rename", "delete" } do
        EnableWindow(button, enabled)
    end
end

function UpdatePlayerChoices(current, count, names)
    for i = 0, 9 do
        local button = "chooseplayer_button_" .. i
        local name = names[i + 1]
        EnableWindow(button, name ~= nil)
        SetLabel(button, name or "")
        SetButtonToggleState(button, i == current)
    end
    -- Without a current player no row is on: what acts on the chosen
    -- player, and the name under the list, wait for a name to be chosen.
    local chosen = names[current + 1] ~= nil
    EnableChosenActions(chosen)
    -- Opened at the start without a current player, the screen closes only
    -- once one is chosen.
    EnableWindow("cancel", current >= 0 or count == 0)
    SetNameField(kPanel, chosen and GetSelectedUserName() or "")
end

-- A radio button's command runs before the button turns on: it turns it on
-- itself, so the line shows the new choice.
local function ShowChoice()
    SetButtonToggleState(GetButtonName(), true)
    EnableChosenActions(true)
    SetNameField(kPanel, GetSelectedUserName())
end

-- The top of a row inside the list.
local function RowY(i)
    if i >= 5 then
        i = i - 5
    end
    return 20 + kRowStep * i
end

-- One radio button a row, in two columns of five. A long name is drawn
-- smaller; its box is too low for two lines of any size at which one line
-- would not fit, so the name shrinks onto one line, never wraps.
local function Choice(i)
    local column = 0
    if i >= 5 then
        column = 1
    end
    return Button
    {
        name = "chooseplayer_button_" .. i, x = 30 + 250 * column, y = RowY(i), w = 244, h = kRowHeight,
        type = kRadio, graphics = kRadioImages, command = ShowChoice,
        RShrinkText { name = "label", x = 44, y = 8, w = 200, h = 24, font = kNameFont, flags = kVAlignCenter },
    }
end

-- The title's sign ends above the list and the buttons start below it.
local kTitleBottom = 110
local kButtonsTop = 450
local kMargin = 4

-- Where a dialog of the given height over the list stands: in the middle of
-- the larger room, above or below the selected row, between the title's sign
-- and the buttons; else in the other room when it fits there. A dialog too
-- tall for either stands at the top of the screen, over the whole title.
local function DialogY(height)
    local rowTop = kListY + RowY(GetSelectedUserIndex())
    local above = { kTitleBottom + kMargin, rowTop - kMargin }
    local below = { rowTop + kRowHeight + kMargin, kButtonsTop - kMargin }
    local rooms = { above, below }
    if below[2] - below[1] > above[2] - above[1] then
        rooms = { below, above }
    end
    for _, room in rooms do
        -- A window's place is read as a whole number.
        local spare = room[2] - room[1] - height
        if spare >= 0 then
            return room[1] + spare / 2
        end
    end
    return kMargin
end

local function NameEntry(rename)
    gRenamingPlayer = rename
    gNameDialogY = DialogY(kLowPanelHeight)
    DoModal("scripts/newplayer.lua")
    gNameDialogY = nil
    SetPlayerChoices()
end

-- The question's line, then Yes and No under it.
local kQuestionHeight = 140

-- Asks before the selected player goes; true for Yes.
local function ConfirmDelete()
    local id = PushModal("deleteplayer")
    MakeDialog
    {
        LowDialogPanel("deleteplayer", "players_delete_question", DialogY(kQuestionHeight),
        {
            OvalButton("yes", 30, 66, "button_yes", function() CloseWindow(1) end, kPressedByEnter),
            OvalButton("no", 270, 66, "button_no", function() CloseWindow(0) end, kPressedByEscape),
        }, kQuestionHeight),
    }
    SetLabel("message", GetString("players_delete_question", GetSelectedUserName()))
    DoFitToChildren()
    WaitForCloseMessage(id)
    local answer = gReturnValue
    gReturnValue = nil
    return answer == 1
end

local function Select()
    SetCurrentUser(GetSelectedUserIndex())
    CloseWindow()
end

local function Rename()
    SetCurrentUser(GetSelectedUserIndex())
    NameEntry(true)
end

local function Delete()
    if ConfirmDelete() then
        DeleteUser(GetSelectedUserIndex())
        SetPlayerChoices()
    end
end

local choices = { name = kPanel, x = 100, y = kListY, w = 600, h = 300, SelectLayer(0), SetBeginGroup }
for i = 0, 9 do
    table.insert(choices, Choice(i))
end
table.insert(choices, SelectLayer(kAllLayers))
table.insert(choices, Text
{
    name = "namefield", x = 0, y = 262, w = 600, h = 36, font = { "myriad_pro", 30, Color(255, 236, 200) }, flags = kHAlignCenter + kVAlignCenter,
})

MakeDialog
{
    TChoosePlayer
    {
        name = "chooseplayer", x = 0, y = 0, w = 800, h = 600,
        Backdrop
        {
            TitleText("title", "players_title", 40, 70, 48),
            BLayeredWindow(choices),
            OvalButton("select", 40, 450, "players_select", Select, kPressedByEnter),
            OvalButton("new", 290, 450, "players_new", function() NameEntry(false) end),
            OvalButton("rename", 540, 450, "players_rename", Rename),
            OvalButton("delete", 160, 520, "players_delete", Delete),
            OvalButton("cancel", 420, 520, "button_cancel", function() CloseWindow() end, kPressedByEscape),
        },
    },
}
