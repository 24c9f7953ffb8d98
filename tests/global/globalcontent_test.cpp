// The game's shipped content that the game reads: the named values and the
// generated sounds, as the build leaves them in its assets.
#include <cfloat>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "foundation/xml/xmlnode.h"
#include "sound/sound.h"
#include "sound/sounddata.h"
#include "sound/soundinstance.h"
#include "sound/soundmanager.h"
#include "platform/audio/manualdevice.h"
#include "tests/global/globaltesting.h"

namespace {

// Reads the asset as raw bytes from the build's asset directory; an asset that cannot be opened
// reads as an empty string.
std::string ReadAsset(const std::string& name) {
    std::ifstream file(std::string(VANDERMOOT_ASSETS) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

class ContentTest : public ShellTest {
protected:
    // The game's sound manager is released first, while the engine it plays through is still set,
    // and the engine is unhooked and destroyed before the base teardown runs.
    void TearDown() override {
        VSoundManager::Release();
        mPlatform->GetTaskList().Clear();
        SetSoundManager(nullptr);
        mEngine.reset();
        ShellTest::TearDown();
    }

    // Set only by the sound test; in the other tests it stays null, and the reset in the teardown
    // does nothing.
    std::unique_ptr<TSoundManager> mEngine;
};

// Each row of the string sheet pairs one label with its text, and no label
// comes twice: a row holding two pairs would hide the second label.
TEST_F(ContentTest, EveryStringRowIsOneLabelAndItsText) {
    TXmlNode sheet;
    std::string text = ReadAsset("strings/en/strings.xml");
    sheet.ParseString(text.c_str(), static_cast<int>(text.size()));
    TXmlNode* table = nullptr;
    // A one-item loop walks Workbook, then Worksheet, then Table, and leaves the table null if any
    // step is missing.
    for (TXmlNode* node : {sheet.FindChild("Workbook")}) {
        TXmlNode* worksheet = node ? node->FindChild("Worksheet") : nullptr;
        table = worksheet ? worksheet->FindChild("Table") : nullptr;
    }
    ASSERT_NE(table, nullptr);
    std::set<std::string> labels;
    TString name;
    TXmlNode* row = nullptr;
    int rows = 0;
    for (table->ResetChildIterator(); table->NextChild(name, row);) {
        if (name != "Row") continue;
        ++rows;
        std::vector<std::string> cells;
        TString cellName;
        TXmlNode* cell = nullptr;
        for (row->ResetChildIterator(); row->NextChild(cellName, cell);) {
            // A cell without Data counts as an empty text, so it still adds to the row's cell
            // count.
            TXmlNode* data = cell->FindChild("Data");
            cells.push_back(data ? data->GetText().c_str() : "");
        }
        // A failing row is named by its number and, if it has one, its first cell, which is its
        // label.
        ASSERT_EQ(cells.size(), 2u) << "row " << rows << (cells.empty() ? "" : ": " + cells[0]);
        EXPECT_TRUE(labels.insert(cells[0]).second) << cells[0];
    }
    EXPECT_GT(rows, 100);
}

TEST_F(ContentTest, EveryShippedValueReadsItsDeclaredNumberWithinItsLimits) {
    std::string xml = ReadAsset("values.xml");
    ASSERT_FALSE(xml.empty());
    AddFile("values.xml", xml);
    auto values = VValueManager::Get();
    TXmlNode document;
    document.ParseString(xml.c_str());
    TXmlNode* section = document.FindChild("values");
    ASSERT_NE(section, nullptr);
    TString element;
    TXmlNode* child = nullptr;
    int declared = 0;
    // Only value elements are checked; any other child of the section is skipped.
    for (section->ResetChildIterator(); section->NextChild(element, child);) {
        if (element != "value") continue;
        TString name = child->GetAttribute("name");
        SCOPED_TRACE(name.c_str());
        auto value = values->Find(name);
        ASSERT_NE(value, nullptr);
        EXPECT_LE(value->GetMin(), value->GetInitial());
        EXPECT_LE(value->GetInitial(), value->GetMax());
        // A default of -1 that is outside the value's limits would show up as a mismatch here, so
        // a value that fails to load is caught.
        EXPECT_FLOAT_EQ(values->GetReal(name, -1.0f), value->GetInitial());
        ++declared;
    }
    EXPECT_GT(declared, 20);
    // Listed by name: this value must also be kept in a player's saves.
    EXPECT_TRUE(values->Find("current_worth")->IsSaved());
}

TEST_F(ContentTest, GeneratedSoundsPlayInTheirGroups) {
    // The engine is started on a manual audio device, and only then set as the sound manager.
    mEngine = std::make_unique<TSoundManager>(std::make_unique<audio::ManualDevice>());
    ASSERT_TRUE(mEngine->Start());
    SetSoundManager(mEngine.get());
    for (const char* name : {"audio/music/theme.ogg", "audio/sfx/click.ogg"}) {
        AddFile(name, ReadAsset(name));
    }
    // Created after both sound files are added.
    VSoundManager* sounds = VSoundManager::Create();
    auto music = sounds->PlayMusic("audio/music/theme.ogg", nullptr, true, false);
    auto click = sounds->PlaySFX("audio/sfx/click.ogg");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(music->GetGroup(), VSoundManager::kMusicGroup);
    EXPECT_EQ(click->GetGroup(), VSoundManager::kEffectGroup);
    const auto& theme = music->GetSound()->GetData();
    EXPECT_EQ(theme->GetChannels(), 2);
    EXPECT_NEAR(theme->GetDuration(), 6.0, 0.1);
    EXPECT_LT(click->GetSound()->GetData()->GetDuration(), 0.2);
}

}  // namespace
