-- The scene of spritemanager_bench's OpenGL frame with one texture, drawn by
-- LOVE: 500 objects showing one 32x32 image (white top row and left column),
-- a fifth with a child, in three layers, a tenth with an alpha or a tint
-- effect. Prints the milliseconds of a frame (clear, draws, present), then
-- quits.
local kWidth, kHeight, kSide = 800, 600, 32
local kObjects = 500
local kWarmFrames, kFrames = 30, 600

local function Shade()
    return 1 / 8, 1 - 1 / 8, 127 / 255
end

local function MakeImage()
    local r, g, b = Shade()
    local data = love.image.newImageData(kSide, kSide)
    data:mapPixel(function(x, y)
        if x == 0 or y == 0 then return 1, 1, 1, 1 end
        return r, g, b, 1
    end)
    return love.graphics.newImage(data)
end

-- Sprites by layer: position and colour; children draw over their parents.
local function MakeScene()
    local layers = { {}, {}, {} }
    for i = 0, kObjects - 1 do
        local sprite = { x = i * 13 % kWidth, y = i * 7 % kHeight, r = 1, g = 1, b = 1, a = 1 }
        if i % 20 == 0 then
            sprite.a = 0.5
        elseif i % 10 == 0 then
            sprite.g, sprite.b = 0, 0
        end
        local layer = layers[i % 3 + 1]
        layer[#layer + 1] = sprite
        if i % 5 == 0 then
            layer[#layer + 1] = { x = sprite.x, y = sprite.y, r = 1, g = 1, b = 1, a = 1 }
        end
    end
    return layers
end

local function Draw(image, layers)
    love.graphics.clear(0, 0, 0, 1)
    for _, layer in ipairs(layers) do
        for _, sprite in ipairs(layer) do
            love.graphics.setColor(sprite.r, sprite.g, sprite.b, sprite.a)
            love.graphics.draw(image, sprite.x, sprite.y)
        end
    end
    love.graphics.present()
end

function love.run()
    local image, layers = MakeImage(), MakeScene()
    return function()
        love.event.pump()
        for _ = 1, kWarmFrames do Draw(image, layers) end
        local start = love.timer.getTime()
        for _ = 1, kFrames do Draw(image, layers) end
        local elapsed = love.timer.getTime() - start
        print(string.format("love_frame_ms %.3f", elapsed * 1000 / kFrames))
        return 0
    end
end
