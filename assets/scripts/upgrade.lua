-- One upgrade's tab in the shop's list: its panel in the looks of an
-- offered, a hovered, a locked and a bought upgrade, and over every look
-- the thumbnail, the name, what it does (up to four lines), why it cannot
-- be bought now, the price and the buy button.
local kUpgrades = "ui/upgrades/"
local kBuyImages = {
    kUpgrades .. "buy_up.png",
    kUpgrades .. "buy_down.png",
    kUpgrades .. "buy_over.png",
    kUpgrades .. "buy_disabled.png",
}

local function Look(layer, file)
    return Group { SelectLayer(layer), Bitmap { name = "tab_" .. file, x = 0, y = 0, image = kUpgrades .. "tab_" .. file .. ".png" } }
end

-- The tab's text, left-aligned; vertically centred unless the flags say.
local function TabText(name, x, y, w, h, size, colour, flags)
    return Text
    {
        name = name, x = x, y = y, w = w, h = h, font = { "myriad_pro", size, colour },
        flags = flags or kHAlignLeft + kVAlignCenter,
    }
end

MakeDialog
{
    VUpgradeTab
    {
        name = "upgrade_tab", x = 0, y = 0, w = 290, h = 130,
        Look(0, "offered"),
        Look(1, "hover"),
        Look(3, "locked"),
        Look(4, "bought"),
        SelectLayer(kAllLayers),
        Bitmap { name = "img_thumbnail", x = 10, y = 24 },
        TabText("txt_header", 84, 2, 198, 24, 21, Color(74, 40, 20)),
        TabText("txt_content", 84, 26, 198, 60, 15, Color(96, 60, 36), kHAlignLeft + kVAlignTop),
        TabText("txt_status", 10, 86, 272, 15, 14, Color(150, 36, 24)),
        -- The price over its shadow.
        TabText("txt_price_shadow", 86, 103, 100, 28, 24, Color(60, 30, 10)),
        TabText("txt_price", 84, 101, 100, 28, 24, Color(255, 224, 156)),
        RDisableButton
        {
            name = "btn_buy_upgrade", x = 196, y = 101, graphics = kBuyImages,
            Text
            {
                name = "label", x = 0, y = 0, w = 84, h = 28, label = "upgrade_buy",
                font = { "myriad_pro", 18, Color(255, 250, 236) }, flags = kHAlignCenter + kVAlignCenter,
            },
        },
    },
}
