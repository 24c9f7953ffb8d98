-- How to play: ten pages, one a layer of the help book, with the page's
-- title above, its picture and its words, the page counter, and Back, Done
-- and Next along the bottom.
ReadFile("scripts/dialogparts.lua")

local kPageFont = { "myriad_pro", 22, Color(255, 236, 200) }
local kButtonsY = 380

-- Back and Next: oval buttons that the book disables at its first and last
-- page, when they turn grey.
local function PageButton(name, x, label)
    return RDisableButton
    {
        name = name, x = x, y = kButtonsY, graphics = kOvalButtonImages,
        Text
        {
            name = "label", x = 0, y = 0, w = 220, h = 60, label = label, font = kButtonFont,
            flags = kHAlignCenter + kVAlignCenter,
        },
    }
end

-- The book spans the screen below the title: its buttons must lie inside
-- it for it to hear Back and Next.
local book = { name = "help", x = 0, y = 120, w = 800, h = 440 }
for page = 0, 9 do
    table.insert(book, SelectLayer(page))
    table.insert(book, Bitmap
    {
        name = "help_picture_" .. page, x = 140, y = 0, image = "ui/help/page_" .. page .. ".png",
    })
    table.insert(book, Text
    {
        name = "help_text_" .. page, x = 100, y = 150, w = 600, h = 196, label = "help_page_" .. page,
        font = kPageFont, flags = kHAlignCenter + kVAlignCenter,
    })
end
table.insert(book, SelectLayer(kAllLayers))
table.insert(book, Text
{
    name = "txt_page", x = 340, y = 348, w = 120, h = 28, font = kPageFont, flags = kHAlignCenter + kVAlignCenter,
})
table.insert(book, PageButton("btn_back", 40, "button_back"))
table.insert(book, OvalButton("done", 290, kButtonsY, "button_done", function() CloseWindow() end,
                              kPressedByEnterAndEscape))
table.insert(book, PageButton("btn_next", 540, "button_next"))

MakeDialog
{
    Backdrop
    {
        TitleText("txt_title", nil, 40, 70, 52),
        VHelpWindow(book),
    },
}
SetPage(0)
