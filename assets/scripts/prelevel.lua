-- The upgrade shop before a level: the level's scene at half size on the
-- right, the three categories over the list of upgrades on the left, and
-- Buy all and Done below. Under the scene a notice line (the shop says
-- there why Buy all bought nothing) and the player's money on a register.
-- Done (or Return, or Escape) ends the previews, lets the level follow
-- what was bought, and closes the shop. While it is open the level does not
-- count as played, so Escape closes the shop instead of pausing the level.
ReadFile("scripts/dialogparts.lua")

local kDigit = ReadFile("scripts/shop/grytviken.lua").digit
local kDigits = 6
local kNoticeFont = { "myriad_pro", 22, Color(255, 236, 200) }

local kUpgrades = "ui/upgrades/"
local kCategoryImages = {
    kUpgrades .. "category_off.png",
    kUpgrades .. "category_on.png",
    kUpgrades .. "category_over.png",
    kUpgrades .. "category_disabled.png",
}

-- A category's radio button; the shop switches the list when it is pressed.
local function Category(name, x, label, first)
    return RDisableButton
    {
        name = name, x = x, y = 84, type = kRadio, graphics = kCategoryImages, beginGroup = first,
        Text
        {
            name = "label", x = 0, y = 0, w = 100, h = 36, label = label,
            font = { "myriad_pro", 20, Color(255, 236, 200) }, flags = kHAlignCenter + kVAlignCenter,
        },
    }
end

MakeDialog
{
    VPrelevelWindow
    {
        name = "prelevel", x = 0, y = 0, w = 800, h = 600, image = "ui/backgrounds/title_backdrop.png",
        TitleText("upgrades_title", "upgrades_title", 8, 64, 44),
        Category("toggle_upgrades_gameplay", 20, "upgrades_station", true),
        Category("toggle_upgrades_aesthetic", 125, "upgrades_aesthetic"),
        Category("toggle_upgrades_player", 230, "upgrades_gameplay"),
        -- Three whole cards of 131 pixels (upgrade.lua), their Buy buttons in view, above Buy all.
        VUpgradeList
        {
            name = "upgrade_list", x = 20, y = 128, w = 312, h = 393,
            Slider
            {
                name = "upgrade_slider", x = 294, y = 0, w = 18, h = 393, hslider = false,
                railtop = kUpgrades .. "rail_top.png", railmid = kUpgrades .. "rail_mid.png",
                railbot = kUpgrades .. "rail_bottom.png", sliderimage = kUpgrades .. "slider_thumb.png",
                sliderrollimage = kUpgrades .. "slider_thumb_over.png",
            },
        },
        -- Says so when the list has nothing left.
        Text
        {
            name = "list_notice", x = 30, y = 220, w = 260, h = 120, font = kNoticeFont,
            flags = kHAlignCenter + kVAlignCenter,
        },
        Text
        {
            name = "shop_notice", x = 342, y = 398, w = 400, h = 56, label = "upgrades_hint", font = kNoticeFont,
            flags = kHAlignCenter + kVAlignCenter,
        },
        -- The money to spend, in the register's gold figures on a dark sign.
        KSplit9Image
        {
            name = "balance_board", x = 392, y = 460, w = 300, h = 48,
            image = "ui/backgrounds/title_board.png", x1 = 24, x2 = 24, y1 = 24, y2 = 24,
            Text
            {
                name = "balance_label", x = 16, y = 0, w = 120, h = 48, label = "upgrades_balance",
                font = kNoticeFont, flags = kHAlignLeft + kVAlignCenter,
            },
            VRegister
            {
                name = "balance", x = 284 - kDigits * kDigit.w, y = 8, w = kDigits * kDigit.w, h = 32,
                numDigits = kDigits, context = "prelevel", digit = kDigit,
            },
        },
        OvalButton("btn_buy", 50, 528, "upgrades_buy_all"),
        OvalButton("done", 530, 528, "button_done", function()
            Close()
            CloseWindow()
            InsideGame(true)
        end, kPressedByEnterAndEscape),
    },
}
InsideGame(false)
