// The chocolates as a player tells them apart at a glance: dark, milk and
// white, read off the drawn screen in the customers' bubbles, in the
// chocolatier's hands and on the shelf lit under the pointer; the bands of
// the ingredients in the hands; and in the bubbles every ingredient,
// topping and infusion a customer orders.
#include <optional>

#include "tests/playthrough/playthroughtesting.h"
#include "tests/playthrough/seencolour.h"

namespace {

float Chroma(const SeenColour& colour) { return std::hypot(colour.redness, colour.yellowness); }

// The colour as an eye without the green-sensing cones sees it (the common
// red-green blindness), in the same terms: the mix of the channels such an
// eye confuses, in linear light, put back into 8-bit channels.
SeenColour SeenWithoutGreen(uint32_t pixel) {
    const float r = LinearChannel(pixel >> 16), g = LinearChannel(pixel >> 8), b = LinearChannel(pixel);
    auto channel = [](float linear) {
        const float c = std::clamp(linear, 0.0f, 1.0f);
        const float encoded = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
        return static_cast<uint32_t>(std::lround(encoded * 255.0f));
    };
    const uint32_t seen = channel(0.367322f * r + 0.860646f * g - 0.227968f * b) << 16 |
                          channel(0.280085f * r + 0.672501f * g + 0.047413f * b) << 8 |
                          channel(-0.011820f * r + 0.042940f * g + 0.968881f * b);
    return SeenOf(seen);
}

const char* const kChocolateKinds[] = {"dark", "milk", "white"};

// A chocolate a customer orders: its shape, and the option of its
// ingredient, topping and infusion (-1 for none).
struct OrderedLook {
    const char* name;
    const char* shape;
    int ingredient;
    int topping;
    int infusion;
};

// One of each a player must tell apart in a bubble, all of one chocolate:
// a bare bar, a bar with each ingredient and one with each topping, and an
// infusion of each.
const OrderedLook kOrderedLooks[] = {
    {"a bare bar", "bar", -1, -1, -1},     {"nuts", "bar", 0, -1, -1},      {"fruit", "bar", 1, -1, -1},
    {"spices", "bar", 2, -1, -1},          {"sprinkles", "bar", -1, 0, -1}, {"drizzle", "bar", -1, 1, -1},
    {"gold leaf", "bar", -1, 2, -1},       {"mint", "infusion", -1, -1, 0}, {"orange", "infusion", -1, -1, 1},
    {"chilli", "infusion", -1, -1, 2},
};

class ChocolateLooksTest : public PlayThroughTest {
protected:
    struct Seen {
        std::string where;
        SeenColour colour;
    };

    // The picture of a chocolate's body is 64 pixels square, its top face
    // centred across it a third of the way down, its side below.
    static constexpr float kFaceRow = 23.0f / 64.0f;

    // What the body shows over most of the piece: the median of each axis,
    // so that a topping's lines or the shine do not sway it.
    static SeenColour BodyColour(const TRect& body) {
        const int w = body.right - body.left, h = body.bottom - body.top;
        const TRect middle(body.left + w * 3 / 10, body.top + h / 4, body.left + w * 7 / 10, body.top + h * 4 / 5);
        std::vector<float> l, a, b;
        for (uint32_t pixel : ScreenPixels(middle)) {
            const SeenColour seen = SeenOf(pixel);
            l.push_back(seen.lightness);
            a.push_back(seen.redness);
            b.push_back(seen.yellowness);
        }
        if (l.empty()) {
            ADD_FAILURE() << "the chocolate " << Describe(body) << " is not on the screen";
            return {0, 0, 0};
        }
        auto median = [](std::vector<float>& values) {
            std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2),
                             values.end());
            return values[values.size() / 2];
        };
        return {median(l), median(a), median(b)};
    }

    // How far the piece's edge stands out from what lies behind it, along a
    // line from the body's rectangle edge to the middle of its top: the
    // most any pixel on the way differs from the first.
    static float EdgeContrast(const TPoint& from, const TPoint& to) {
        const TRect line(std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x) + 1,
                         std::max(from.y, to.y) + 1);
        std::vector<uint32_t> pixels = ScreenPixels(line);
        if (pixels.empty()) return 0;
        const SeenColour behind = SeenOf(from.x <= to.x && from.y <= to.y ? pixels.front() : pixels.back());
        float most = 0;
        for (uint32_t pixel : pixels) most = std::max(most, SeenDistance(SeenOf(pixel), behind));
        return most;
    }

    // The weakest of the piece's left, top and right edges against its
    // cloud.
    static float WeakestEdge(const TRect& body) {
        const int row = body.top + static_cast<int>(static_cast<float>(body.bottom - body.top) * kFaceRow);
        const TPoint middle((body.left + body.right) / 2, row);
        return std::min({EdgeContrast(TPoint(body.left, row), middle), EdgeContrast(TPoint(middle.x, body.top), middle),
                         EdgeContrast(TPoint(body.right - 1, row), middle)});
    }

    // A frame drawn after the state the case waits for.
    void AwaitAFrame() {
        const int checked = FramesChecked();
        ASSERT_TRUE(RunUntil([&] { return FramesChecked() > checked; }, 3000)) << "no frame was drawn; " << Situation();
    }

    // A customer come to a counter who has not ordered yet; null when none
    // comes.
    std::shared_ptr<VCustomer> AnArrivedCustomer() {
        std::shared_ptr<VCustomer> arrived;
        Await([&] {
            for (const std::shared_ptr<VCustomer>& customer : Shop()->GetActiveCustomers()) {
                if (customer->GetStation() && customer->GetState() == VCustomer::kArrived) arrived = customer;
            }
            return arrived != nullptr;
        }, 150000);
        return arrived;
    }

    // A customer come to a counter visited, the order shown in the bubble;
    // null, with a failure, when none comes.
    std::shared_ptr<VCustomer> VisitAnArrivedCustomer() {
        std::shared_ptr<VCustomer> customer = AnArrivedCustomer();
        if (!customer) {
            ADD_FAILURE() << "no customer came to order; " << Situation();
            return nullptr;
        }
        if (!Click(customer, "the customer")) return nullptr;
        ExpectTheOrder(customer);
        return HasFatalFailure() ? nullptr : customer;
    }

    // Words of the floor show over the rectangle.
    static bool SaidOver(const TRect& rect) {
        RActiveTextLayer* layer = Shop()->GetTextLayer();
        for (size_t index = 0; layer && index < layer->GetTextCount(); ++index) {
            if (Overlap(layer->GetText(index)->GetDrawnArea(), rect)) return true;
        }
        return false;
    }

    // The order's cloud faded in, clear of the floor's words (those of one
    // who walked out rise a while), and drawn.
    void AwaitTheOrderShown(const std::shared_ptr<VChocolate>& order) {
        std::shared_ptr<VSprite> cloud = order->GetOwner();
        auto shown = [&] { return cloud && !cloud->HasRunningEffect() && !SaidOver(ScreenRect(cloud, 0)); };
        ASSERT_TRUE(RunUntil(shown, 8000)) << "the order's cloud does not come to rest clear of the floor's words";
        AwaitAFrame();
    }

    // Customers visited as they come until each kind was seen ordered: the
    // ordered chocolate's look in its bubble at rest, and how its edge
    // stands out from the cloud.
    void LookAtTheBubbles() {
        for (int visits = 0; visits < 8 && mEdges.size() < 3; ++visits) {
            std::shared_ptr<VCustomer> customer = VisitAnArrivedCustomer();
            ASSERT_NE(customer, nullptr) << "seen " << mEdges.size() << " kinds";
            std::shared_ptr<VChocolate> order = OrderOf(customer);
            if (!order || mEdges.count(order->GetChocolateType())) continue;
            AwaitTheOrderShown(order);
            ASSERT_FALSE(HasFatalFailure());
            const TRect body = ScreenRect(BarOf(order), 0);
            mLooks[order->GetChocolateType()].push_back({"in a bubble", BodyColour(body)});
            mEdges[order->GetChocolateType()] = WeakestEdge(body);
        }
    }

    // A bar of the kind made and held, then shelved with the pointer
    // resting on it, lit; then taken back and thrown away.
    void LookAtABarOf(int kind) {
        Make({{"mixer", kind}, {"press", 0}});
        ASSERT_FALSE(HasFatalFailure());
        auto bar = std::dynamic_pointer_cast<VChocolate>(HeldItem());
        ASSERT_NE(bar, nullptr) << "the press gave no bar";
        ASSERT_TRUE(RunUntil([] { return Player()->IsQueueEmpty(); }, kWork)) << Situation();
        AwaitAFrame();
        ASSERT_FALSE(HasFatalFailure());
        const SeenColour held = BodyColour(ScreenRect(BarOf(bar), 0));
        mLooks[kind].push_back({"in the hands", held});
        Shelve(bar);
        ASSERT_FALSE(HasFatalFailure());
        Hover(ToWindow(Centre(ScreenRect(BarOf(bar), 0))), kPass);
        auto lit = [&] {
            std::shared_ptr<VSprite> hovered = Shop()->GetSpriteManager()->GetHovered();
            for (VSprite* part = hovered.get(); part; part = part->GetOwner().get()) {
                if (part == bar.get()) return !bar->HasRunningEffect();
            }
            return false;
        };
        ASSERT_TRUE(RunUntil(lit, 2000)) << "the pointer does not light the shelved bar; " << Situation();
        AwaitAFrame();
        ASSERT_FALSE(HasFatalFailure());
        mLooks[kind].push_back({"lit on the shelf", BodyColour(ScreenRect(BarOf(bar), 0))});
        EXPECT_GT(mLooks[kind].back().colour.lightness, held.lightness)
            << "the shelved bar shows no light under the pointer";
        TakeFromTheShelf(bar);
        ThrowAway(bar);
    }

    static std::string Told(const std::vector<Seen>& looks) {
        std::ostringstream text;
        for (const Seen& seen : looks) {
            text << " " << seen.where << " (" << seen.colour.lightness << ", " << seen.colour.redness << ", "
                 << seen.colour.yellowness << ")";
        }
        return text.str();
    }

    float Lightest(int kind) const {
        float most = 0;
        for (const Seen& seen : mLooks.at(kind)) most = std::max(most, seen.colour.lightness);
        return most;
    }

    float Darkest(int kind) const {
        float least = 100;
        for (const Seen& seen : mLooks.at(kind)) least = std::min(least, seen.colour.lightness);
        return least;
    }

    // A part of a piece's 64-pixel picture, in pixels of that picture.
    struct PiecePart {
        int left, top, right, bottom;
    };
    // The rows of a bar's side that its ingredient's band covers, clear of
    // the rounded corners.
    static constexpr PiecePart kBand = {14, 45, 50, 51};

    // The top face of a bar clear of its rounded corners, where a topping
    // lies, and the inside of an infusion's well, where its filling shows.
    static constexpr PiecePart kTop = {12, 8, 52, 38};
    static constexpr PiecePart kWell = {24, 18, 40, 28};

    // What the screen shows of the part of the piece drawn in the body's
    // rectangle.
    static std::vector<uint32_t> PartPixels(const TRect& body, const PiecePart& part) {
        const int w = body.right - body.left, h = body.bottom - body.top;
        return ScreenPixels(TRect(body.left + w * part.left / 64, body.top + h * part.top / 64,
                                  body.left + w * part.right / 64, body.top + h * part.bottom / 64));
    }

    // A bar of the chocolate type with the ingredient (none for -1) made
    // and held, its band read off the screen; then thrown away.
    std::vector<uint32_t> BandOfABar(int type, int ingredient) {
        Recipe steps = {{"mixer", type}};
        if (ingredient >= 0) steps.push_back({"ingredient", ingredient});
        steps.push_back({"press", 0});
        Make(steps);
        auto bar = std::dynamic_pointer_cast<VChocolate>(HeldItem());
        if (!bar) {
            ADD_FAILURE() << "the press gave no bar; " << Situation();
            return {};
        }
        EXPECT_EQ(bar->GetIngredient(), ingredient) << Named(bar);
        EXPECT_TRUE(RunUntil([] { return Player()->IsQueueEmpty(); }, kWork)) << Situation();
        AwaitAFrame();
        std::vector<uint32_t> band = PartPixels(ScreenRect(BarOf(bar), 0), kBand);
        ThrowAway(bar);
        return band;
    }

    // By chocolate type: what was seen where.
    std::map<int, std::vector<Seen>> mLooks;
    // By chocolate type: the weakest edge of its piece in a bubble.
    std::map<int, float> mEdges;
};

// The three kinds keep apart wherever they show, lit or not: dark stays
// darker than milk ever shows and milk darker than white, with a clear
// step between; white shows white, not beige; and each piece's edge stands
// out from its pale cloud.
TEST_F(ChocolateLooksTest, DarkMilkAndWhiteReadApartInBubblesHandsAndOnTheShelf) {
    // Lightness steps between the kinds, and the most colour white may show.
    const float kStep = 15.0f;
    const float kWhitesChroma = 8.0f;
    const float kEdge = 25.0f;
    mTipsGoBy = true;
    mPatienceRunsOut = true;
    // The sixth level's first customers order white, dark and milk.
    ReachTheLevel(6, true);
    ASSERT_FALSE(HasFatalFailure());
    LookAtTheBubbles();
    ASSERT_FALSE(HasFatalFailure());
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kChocolateKinds[kind]);
        LookAtABarOf(kind);
        ASSERT_FALSE(HasFatalFailure());
    }
    for (int kind = 0; kind < 3; ++kind) {
        ASSERT_EQ(mLooks[kind].size(), 3u) << kChocolateKinds[kind] << " was not seen everywhere:" << Told(mLooks[kind]);
        EXPECT_GE(mEdges[kind], kEdge) << "the " << kChocolateKinds[kind] << " piece melts into its cloud";
    }
    for (int kind = 0; kind < 2; ++kind) {
        EXPECT_GE(Darkest(kind + 1) - Lightest(kind), kStep)
            << kChocolateKinds[kind] << ":" << Told(mLooks[kind]) << "\n"
            << kChocolateKinds[kind + 1] << ":" << Told(mLooks[kind + 1]);
    }
    for (const Seen& seen : mLooks[2]) EXPECT_LE(Chroma(seen.colour), kWhitesChroma) << "white " << seen.where;
    ExpectNoScriptError();
}

// How far two runs of pixels lie apart, pixel by pixel, in lightness alone
// and as an eye blind to red and green sees them: the mean over the pixels.
struct PixelsApart {
    float lightness = 0;
    float withoutGreen = 0;
};

// The least mean step, per pixel, between two looks a player must tell
// apart: in lightness, and in colour as seen without green. Nuts and
// spices that differed only in hue stood 1.5 apart in lightness and 14 in
// colour so seen.
constexpr float kLightnessStep = 12.0f;
constexpr float kColourStep = 15.0f;

PixelsApart Apart(const std::vector<uint32_t>& one, const std::vector<uint32_t>& other) {
    PixelsApart apart;
    const size_t count = std::min(one.size(), other.size());
    for (size_t i = 0; i < count; ++i) {
        apart.lightness += std::fabs(SeenOf(one[i]).lightness - SeenOf(other[i]).lightness);
        apart.withoutGreen += SeenDistance(SeenWithoutGreen(one[i]), SeenWithoutGreen(other[i]));
    }
    if (count > 0) {
        apart.lightness /= static_cast<float>(count);
        apart.withoutGreen /= static_cast<float>(count);
    }
    return apart;
}

const char* const kIngredients[] = {"no ingredient", "nuts", "fruit", "spices"};

// Each ingredient's band, and none, reads apart from every other on a bar of
// each chocolate at the size the floor draws it, also by lightness alone
// and to an eye that does not tell red from green: bars made by the
// player and held, compared pixel by pixel.
TEST_F(ChocolateLooksTest, EveryIngredientsBandReadsApartAlsoWithoutRedAndGreen) {
    mTipsGoBy = true;
    mPatienceRunsOut = true;
    ReachTheLastGrytvikenLevelOwningEveryMachine();
    ASSERT_FALSE(HasFatalFailure());
    for (int type = 0; type < 3; ++type) {
        SCOPED_TRACE(kChocolateKinds[type]);
        std::vector<std::vector<uint32_t>> bands;
        for (int ingredient = -1; ingredient < 3; ++ingredient) {
            bands.push_back(BandOfABar(type, ingredient));
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_FALSE(bands.back().empty()) << kIngredients[ingredient + 1] << " shows no band";
            ASSERT_EQ(bands.back().size(), bands.front().size()) << "the bars were drawn at different sizes";
        }
        for (size_t one = 0; one < bands.size(); ++one) {
            for (size_t other = one + 1; other < bands.size(); ++other) {
                const PixelsApart apart = Apart(bands[one], bands[other]);
                EXPECT_GE(apart.lightness, kLightnessStep) << kIngredients[one] << " and " << kIngredients[other];
                EXPECT_GE(apart.withoutGreen, kColourStep) << kIngredients[one] << " and " << kIngredients[other];
            }
        }
    }
    ExpectNoScriptError();
}

// Each ingredient's button on its machine carries the marks of its band
// (dots, stripes, checks) as a bubble's band does: the disc on the button
// shows two tones far apart in lightness, each over a good share of it,
// where a plain disc shows one with a small shine.
TEST_F(ChocolateLooksTest, EachIngredientsButtonCarriesTheMarksOfItsBand) {
    mTipsGoBy = true;
    ReachTheLastGrytvikenLevelOwningEveryMachine();
    ASSERT_FALSE(HasFatalFailure());
    std::shared_ptr<VMachine> machine = FindMachine("ingredient");
    ASSERT_NE(machine, nullptr);
    // The pointer rests away from the buttons, so none is lit.
    Hover(ToWindow(TPoint(400, 120)), kPass);
    AwaitAFrame();
    ASSERT_FALSE(HasFatalFailure());
    for (int option = 0; option < 3; ++option) {
        SCOPED_TRACE(kIngredients[option + 1]);
        std::shared_ptr<VMachineButton> button = OptionButton(machine, option);
        ASSERT_NE(button, nullptr);
        const TPoint middle = Centre(ScreenRect(button, 0));
        // The middle of the disc, where its marks lie inside a plain rim.
        const int reach = 3;
        const std::vector<uint32_t> square =
            ScreenPixels(TRect(middle.x - reach, middle.y - reach, middle.x + reach + 1, middle.y + reach + 1));
        ASSERT_EQ(square.size(), static_cast<size_t>((2 * reach + 1) * (2 * reach + 1)))
            << "the button is off the screen";
        std::vector<float> lightness;
        for (int y = -reach; y <= reach; ++y) {
            for (int x = -reach; x <= reach; ++x) {
                if (x * x + y * y > reach * reach) continue;
                const auto at = static_cast<size_t>((y + reach) * (2 * reach + 1) + x + reach);
                lightness.push_back(SeenOf(square[at]).lightness);
            }
        }
        std::sort(lightness.begin(), lightness.end());
        // Split halfway between the darkest and the lightest, a few of each
        // end left out as the edges' blend.
        const size_t trim = lightness.size() / 20;
        const float split = (lightness[trim] + lightness[lightness.size() - 1 - trim]) / 2.0f;
        std::vector<float> dark, light;
        for (float value : lightness) (value < split ? dark : light).push_back(value);
        auto mean = [](const std::vector<float>& values) {
            float sum = 0;
            for (float value : values) sum += value;
            return values.empty() ? 0.0f : sum / static_cast<float>(values.size());
        };
        const float share =
            static_cast<float>(std::min(dark.size(), light.size())) / static_cast<float>(lightness.size());
        EXPECT_GE(share, 0.25f) << "one tone covers the disc: " << dark.size() << " dark and " << light.size()
                               << " light pixels";
        EXPECT_GE(mean(light) - mean(dark), kLightnessStep) << "the disc's two tones lie close";
    }
    ExpectNoScriptError();
}

// The customer's order of the look in the chocolate type, as the level
// file writes it.
std::string OrderLine(const OrderedLook& look, int type) {
    std::string layers;
    const std::pair<const char*, int> options[] = {
        {"ingredient", look.ingredient}, {"topping", look.topping}, {"infusion", look.infusion}};
    for (const auto& [layer, option] : options) {
        if (option < 0) continue;
        layers += std::string("<layer type=\"") + layer + "\" option=\"" + std::to_string(option) + "\"/>";
    }
    return std::string("<order type=\"chocolate\" shape=\"") + look.shape + "\" mix=\"" + std::to_string(type) +
           "\" layers=\"" + (layers.empty() ? "1" : "2") + "\">" + layers + "</order>";
}

// The level's customers replaced: one for each look in the chocolate type,
// the first at the first counter, the others coming one by one over the
// first half of the day. Behind: each orders a bare bar first, the look
// second.
std::string LevelOrderingEveryLook(std::string level, int type, bool behind = false) {
    const char* const people[] = {"sailor", "student", "fisher", "scientist"};
    const std::string before = behind ? OrderLine(kOrderedLooks[0], type) : std::string();
    std::string customers;
    for (size_t i = 0; i < std::size(kOrderedLooks); ++i) {
        customers += std::string("<customer><type>") + people[i % std::size(people)] + "</type><start>" +
                     std::to_string(i * 5) + "</start>" + (i == 0 ? "<station>station01</station>" : "") + before +
                     OrderLine(kOrderedLooks[i], type) + "</customer>";
    }
    const size_t first = level.find("<customer>");
    return level.replace(first, level.rfind("</level>") - first, customers);
}

// Of two tops, the pixels where either shows something on the bare one's:
// a topping covers a part of the face, and that part is what the eye reads.
std::pair<std::vector<uint32_t>, std::vector<uint32_t>> WhereEitherShows(const std::vector<uint32_t>& one,
                                                                         const std::vector<uint32_t>& other,
                                                                         const std::vector<uint32_t>& bare) {
    // Less than this apart from the bare top is the top itself.
    const float kOnTheTop = 10.0f;
    std::pair<std::vector<uint32_t>, std::vector<uint32_t>> shown;
    const size_t count = std::min({one.size(), other.size(), bare.size()});
    for (size_t i = 0; i < count; ++i) {
        const SeenColour top = SeenOf(bare[i]);
        if (SeenDistance(SeenOf(one[i]), top) < kOnTheTop && SeenDistance(SeenOf(other[i]), top) < kOnTheTop) continue;
        shown.first.push_back(one[i]);
        shown.second.push_back(other[i]);
    }
    return shown;
}

// The pixels in order of lightness, so many picked evenly: two parts of
// different shapes compared as the eye takes in their colours, share by
// share, wherever each lies.
std::vector<uint32_t> ByLightness(std::vector<uint32_t> pixels, size_t count) {
    std::sort(pixels.begin(), pixels.end(),
              [](uint32_t one, uint32_t other) { return SeenOf(one).lightness < SeenOf(other).lightness; });
    std::vector<uint32_t> picked;
    for (size_t i = 0; i < count && !pixels.empty(); ++i) picked.push_back(pixels[i * pixels.size() / count]);
    return picked;
}

// Two things a player must not take for each other, as the screen showed
// them: the same number of pixels of each, matched one to one.
struct LookPair {
    std::string what;
    std::vector<uint32_t> one;
    std::vector<uint32_t> other;
};

// A line on a piece's top reads when it stands this far from the top round
// it, and a topping of lines covers at least this share of the top.
constexpr float kLineStep = 25.0f;
constexpr float kLinesShare = 0.12f;

// The day of the last level of the first location with customers who
// order, in the chocolate type, each look a player must tell apart.
class ChocolateLooksInBubblesTest : public ChocolateLooksTest, public testing::WithParamInterface<int> {
protected:
    // The look the order is, by its shape and the options of its layers;
    // null when the day asks none such.
    const OrderedLook* LookOf(const std::shared_ptr<VChocolate>& order) const {
        auto option = [&](int slot) {
            std::shared_ptr<VChocolateLayer> layer = order->GetSlot(slot);
            return layer ? layer->GetOption() : -1;
        };
        for (const OrderedLook& look : kOrderedLooks) {
            if (order->GetShape() == ChocolateShapeFromWord(look.shape) && order->GetChocolateType() == GetParam() &&
                option(kIngredientLayer) == look.ingredient && option(kToppingLayer) == look.topping &&
                option(kInfusionLayer) == look.infusion) {
                return &look;
            }
        }
        return nullptr;
    }

    // Customers visited as they come until every look the day orders was
    // seen in a bubble at rest, that look's parts read off the screen.
    void LookAtEveryOrderedBubble() {
        const size_t looks = std::size(kOrderedLooks);
        for (size_t visits = 0; visits < 2 * looks && mBubbles.size() < looks; ++visits) {
            std::shared_ptr<VCustomer> customer = VisitAnArrivedCustomer();
            ASSERT_NE(customer, nullptr) << "seen " << mBubbles.size() << " looks";
            std::shared_ptr<VChocolate> order = OrderOf(customer);
            ASSERT_NE(order, nullptr) << "the customer ordered no chocolate";
            std::shared_ptr<VChocolateLayer> front;
            if (mBehind) {
                ASSERT_EQ(LookOf(order), &kOrderedLooks[0]) << "the first item is no bare bar: " << Named(order);
                ASSERT_EQ(customer->GetOrder().size(), 1u) << "the customer orders no second item";
                front = BarOf(order);
                order = std::dynamic_pointer_cast<VChocolate>(customer->GetOrder().front());
                ASSERT_NE(order, nullptr) << "the second item is no chocolate";
            }
            const OrderedLook* look = LookOf(order);
            ASSERT_NE(look, nullptr) << "an order the day does not ask: " << Named(order);
            AwaitTheOrderShown(order);
            ASSERT_FALSE(HasFatalFailure());
            std::shared_ptr<VThoughtBubble> bubble = customer->GetBubble();
            for (int item = 0; item < bubble->GetItemCount(); ++item) {
                EXPECT_FALSE(bubble->IsUnavailable(item)) << look->name << " shows as not to be had";
            }
            const TRect body = ScreenRect(BarOf(order), 0);
            mBubbles[look->name] = {PartPixels(body, kBand), PartPixels(body, kTop), PartPixels(body, kWell)};
            // The first item's cloud faded in before the second's.
            if (front) mFronts.push_back(BodyColour(ScreenRect(front, 0)));
            if (front && look == &kOrderedLooks[0]) mBareBehind = BodyColour(body);
        }
    }

    // Set by a case that reads the looks as second items of two-item
    // orders, behind a bare bar.
    bool mBehind = false;
    // Behind: the bare bars in front, and the one seen behind.
    std::vector<SeenColour> mFronts;
    std::optional<SeenColour> mBareBehind;

    // The share of the front's lightness the bare bar behind keeps; 0 when
    // either was not seen.
    float KeptLightness() const {
        if (!mBareBehind || mFronts.empty()) return 0;
        float front = 0;
        for (const SeenColour& seen : mFronts) front += seen.lightness;
        return mBareBehind->lightness * static_cast<float>(mFronts.size()) / front;
    }

    struct BubbleParts {
        std::vector<uint32_t> band;
        std::vector<uint32_t> top;
        std::vector<uint32_t> well;
    };
    // By look's name: its parts as its bubble showed them.
    std::map<std::string, BubbleParts> mBubbles;

    // Each two of the looks, their parts picked.
    template <size_t N>
    void AddEachPair(const char* const (&looks)[N], const char* part,
                     const std::function<std::pair<std::vector<uint32_t>, std::vector<uint32_t>>(
                         const BubbleParts&, const BubbleParts&)>& pick) {
        for (size_t one = 0; one < N; ++one) {
            for (size_t other = one + 1; other < N; ++other) {
                auto [first, second] = pick(mBubbles[looks[one]], mBubbles[looks[other]]);
                mPairs.push_back({std::string(part) + " of " + looks[one] + " and " + looks[other], first, second});
            }
        }
    }

    std::vector<LookPair> mPairs;

    // The day's looks seen in the bubbles, each part of each told apart
    // from the others'.
    void ExpectEveryOrderedLookReadApart();
};

// Every ingredient's band and none, every topping and none, and every
// infusion read apart from each other in the customers' bubbles as the
// floor draws them, by lightness alone and to an eye that does not tell
// red from green; and no infusion's filling reads as an ingredient's band.
TEST_P(ChocolateLooksInBubblesTest, EveryOrderedLookReadsApartAlsoWithoutRedAndGreen) {
    ExpectEveryOrderedLookReadApart();
}

// The same in the second place of two-item orders, behind a bare bar in
// front: tinted and set beside the current item, its chocolate shows dimmer
// than the bare bar in front but not dark, and every look a later item may
// be reads apart from the others by steps no smaller than that dimming
// makes them.
TEST_P(ChocolateLooksInBubblesTest, EveryLookOrderedSecondReadsApartBehindTheFirst) {
    // How much of its lightness a chocolate behind keeps at least, and
    // loses at least, against the same chocolate in front.
    const float kKept = 0.6f;
    const float kDimmed = 0.97f;
    mBehind = true;
    ExpectEveryOrderedLookReadApart();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(mBareBehind.has_value()) << "no bare bar was seen behind";
    ASSERT_FALSE(mFronts.empty());
    EXPECT_LE(KeptLightness(), kDimmed) << "the item behind shows as bright as the front";
    EXPECT_GE(KeptLightness(), kKept) << "the item behind is too dark to read";
}

void ChocolateLooksInBubblesTest::ExpectEveryOrderedLookReadApart() {
    mTipsGoBy = true;
    mPatienceRunsOut = true;
    WriteText(ReplaceableAsset(mTemp / "assets", "levels/level10.xml"),
              LevelOrderingEveryLook(ShippedText("levels/level10.xml"), GetParam(), mBehind));
    // The options the location sells are given with the level instead: a
    // level orders only what its floor owns when it opens.
    const std::string catalogue = "locations/grytviken/upgrades.xml";
    std::string upgrades = ShippedText(catalogue);
    for (const char* option : {"kTopping3", "kInfusion2", "kInfusion3"}) {
        const size_t entry = upgrades.find(std::string("name=\"") + option + "\"");
        ASSERT_NE(entry, std::string::npos) << "the catalogue sells no " << option;
        upgrades.insert(upgrades.find("</upgrade>", entry), "<enabled>10</enabled>");
    }
    WriteText(ReplaceableAsset(mTemp / "assets", catalogue), upgrades);
    ReachTheLevel(10, true);
    ASSERT_FALSE(HasFatalFailure());
    LookAtEveryOrderedBubble();
    ASSERT_FALSE(HasFatalFailure());
    for (const OrderedLook& look : kOrderedLooks) {
        ASSERT_EQ(mBubbles.count(look.name), 1u) << look.name << " was not seen";
    }

    const char* const bands[] = {"a bare bar", "nuts", "fruit", "spices"};
    AddEachPair(bands, "the bands", [](const BubbleParts& one, const BubbleParts& other) {
        return std::pair(one.band, other.band);
    });
    const char* const tops[] = {"a bare bar", "sprinkles", "drizzle", "gold leaf"};
    const std::vector<uint32_t> bare = mBubbles[tops[0]].top;
    AddEachPair(tops, "the tops", [&](const BubbleParts& one, const BubbleParts& other) {
        return WhereEitherShows(one.top, other.top, bare);
    });
    const char* const infusions[] = {"mint", "orange", "chilli"};
    AddEachPair(infusions, "the fillings", [](const BubbleParts& one, const BubbleParts& other) {
        return std::pair(one.well, other.well);
    });
    for (const char* infusion : infusions) {
        for (const char* band : {"nuts", "fruit", "spices"}) {
            const std::vector<uint32_t>& well = mBubbles[infusion].well;
            const std::vector<uint32_t>& side = mBubbles[band].band;
            const size_t count = std::min(well.size(), side.size());
            mPairs.push_back({std::string("the filling of ") + infusion + " and the band of " + band,
                              ByLightness(well, count), ByLightness(side, count)});
        }
    }
    // Behind, the steps shrink as the chocolate dims, no further.
    const float kept = mBehind ? KeptLightness() : 1.0f;
    // The drizzle's lines stand out from the top they lie on, also a white
    // icing on white chocolate: enough of the top differs from the bare
    // top's by a step the eye takes at a glance.
    const std::vector<uint32_t>& drizzle = mBubbles["drizzle"].top;
    const size_t compared = std::min(drizzle.size(), bare.size());
    size_t standing = 0;
    for (size_t i = 0; i < compared; ++i) {
        if (SeenDistance(SeenOf(drizzle[i]), SeenOf(bare[i])) >= kLineStep * kept) ++standing;
    }
    ASSERT_GT(compared, 0u) << "no top was seen";
    EXPECT_GE(static_cast<float>(standing) / static_cast<float>(compared), kLinesShare)
        << standing << " of " << compared << " pixels of the top show the drizzle's lines";
    for (const LookPair& pair : mPairs) {
        ASSERT_FALSE(pair.one.empty()) << pair.what << ": nothing seen";
        ASSERT_EQ(pair.one.size(), pair.other.size()) << pair.what << " were drawn at different sizes";
        const PixelsApart apart = Apart(pair.one, pair.other);
        EXPECT_GE(apart.lightness, kLightnessStep * kept) << pair.what;
        EXPECT_GE(apart.withoutGreen, kColourStep * kept) << pair.what;
    }
    ExpectNoScriptError();
}

INSTANTIATE_TEST_SUITE_P(EachChocolate, ChocolateLooksInBubblesTest, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<int>& info) { return kChocolateKinds[info.param]; });

}  // namespace
