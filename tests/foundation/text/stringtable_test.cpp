/*
 * Tests TStringTable, which loads label and text pairs from spreadsheet-style XML rows and expands
 * them in GetString. Files are served from memory through RegisterMemoryFile, and the log goes to
 * a temporary folder so tests can read the lines written. Cases cover %n% arguments and %label%
 * references, the "#####" result and its log line on failure, rows scanned as plain text, sheets
 * cut short, AddFile merging against Load replacing, listing of flash labels, and compressed
 * input.
 */
#include "foundation/text/stringtable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/log/debuglog.h"
#include "foundation/files/virtualfiles.h"
#include "tests/support/tempfolder.h"
#include "tests/foundation/xml/zxmldata.h"

namespace {

// One row as the loader reads it: the first data cell is the label, the second its text.
std::string Row(const std::string& label, const std::string& text) {
    return "<Row ss:Height=\"12\">\n  <Cell><Data ss:Type=\"String\">" + label +
           "</Data></Cell>\n  <Cell><Data ss:Type=\"String\">" + text + "</Data></Cell>\n</Row>\n";
}

// Wraps rows in the Workbook, Worksheet and Table tags of a whole sheet; the cut tests depend on
// these closing tags.
std::string Sheet(const std::string& rows) {
    return "<?xml version=\"1.0\"?>\n<Workbook><Worksheet><Table>\n" + rows + "</Table></Worksheet></Workbook>\n";
}

class TStringTableTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(mLogFolder.Path().empty());
        // Points the log at the temporary folder so Log() can read logfile.txt.
        SetLogFolder(mLogFolder.Path().c_str());
    }
    void TearDown() override {
        for (const std::string& name : mNames) {
            RegisterMemoryFile(name.c_str(), nullptr, 0);
        }
        SetLogFolder(nullptr);
    }
    // Makes a readable file of that name holding the text.
    void AddFile(const std::string& name, const std::string& text) {
        // Each text lives in its own heap string, so the pointer given to RegisterMemoryFile stays
        // valid when mTexts grows and moves its elements.
        mTexts.push_back(std::make_unique<std::string>(text));
        mNames.push_back(name);
        RegisterMemoryFile(name.c_str(), mTexts.back()->data(), mTexts.back()->size());
    }
    std::string Log() const { return mLogFolder.Read("logfile.txt"); }

    TStringTable mTable;
    TempFolder mLogFolder;
    std::vector<std::unique_ptr<std::string>> mTexts;
    std::vector<std::string> mNames;
};

TEST_F(TStringTableTest, ExpansionCases) {
    AddFile("strings.xml", Sheet(Row("score", "Score: %1%") + Row("pct", "100%%") + Row("trail", "100%") +
                                 Row("six", "a %6% b") + Row("zero", "%0%") + Row("ref", "[%ok_label%]") +
                                 Row("ok_label", "OK %1%") + Row("badref", "x %nothing% y") +
                                 Row("all", "%1%-%2%-%3%-%4%-%5%") + Row("title", "The Title") +
                                 Row("plain", "no escapes") + Row("lead", "%05% items") +
                                 Row("open", "50% off") + Row("12ab", "twelve") + Row("digitsfirst", "[%12ab%]") +
                                 Row("manydigits", "%99999999999%")));
    ASSERT_TRUE(mTable.Load("strings.xml"));
    struct Case {
        const char* label;
        const char* arg1;
        const char* expected;
    };
    // Arguments are expanded like the row's own text: "%%" becomes "%" and "%title%" pulls in a
    // label, while a malformed one turns the whole result into "#####". Only %1% to %5% are
    // arguments, and a leading zero is allowed, so %05% is the fifth. A referenced label's text is
    // inserted as it stands, so "[%ok_label%]" keeps its own %1%. A lone % is kept at the end of a
    // text but fails inside it, as "50% off" shows.
    const Case cases[] = {
        {"score", "250", "Score: 250"},
        {"score", "%%", "Score: %"},
        {"score", "", "Score: "},
        {"score", "%title%", "Score: The Title"},
        {"score", "%missing%", "#####"},
        {"score", "%x", "#####"},
        {"score", "%", "#####"},
        {"score", "%abc", "#####"},
        {"pct", "", "100%"},
        {"trail", "", "100%"},
        {"six", "", "#####"},
        {"zero", "", "#####"},
        {"ref", "", "[OK %1%]"},
        {"badref", "", "#####"},
        {"plain", "ignored", "no escapes"},
        {"lead", "", " items"},
        {"open", "", "#####"},
        {"digitsfirst", "", "[twelve]"},  // digits then letters name a label, not an argument
        {"manydigits", "", "#####"},
        {"absent", "", "#####"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(mTable.GetString(c.label, c.arg1).c_str(), c.expected) << c.label << " with " << c.arg1;
    }
    EXPECT_STREQ(mTable.GetString("all", "a", "b", "c", "d", "e").c_str(), "a-b-c-d-e");
    // Only the fifth argument is given, so %05% picks it up.
    EXPECT_STREQ(mTable.GetString("lead", "", "", "", "", "five").c_str(), "five items");
}

TEST_F(TStringTableTest, FailuresAreLogged) {
    AddFile("strings.xml", Sheet(Row("trail", "100%") + Row("six", "%6%")));
    ASSERT_TRUE(mTable.Load("strings.xml"));
    // trail still comes back, with a warning; six fails expansion and is logged with the same
    // missing-string line as absent.
    mTable.GetString("trail");
    mTable.GetString("six");
    mTable.GetString("absent");
    const std::string log = Log();
    EXPECT_NE(log.find(": Non-matched percent (%) escape found in string trail, '100%'\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find(":  ##### : Missing string for label 'six'\n"), std::string::npos) << log;
    EXPECT_NE(log.find(":  ##### : Missing string for label 'absent'\n"), std::string::npos) << log;
}

TEST_F(TStringTableTest, RowsAreScannedAsPlainText) {
    const std::string rows =
        Row("first", "one &amp; &lt;two&gt; &#65;") +
        "<Row><Cell><Data>only_label</Data></Cell></Row>\n"  // label and no data cell
        "<Row><Cell></Cell></Row>\n"                          // no label at all
        "<Row><Cell><Data ss:Type=\"String\">marked</Data></Cell><Cell><ss:Data><B>bold</B> rest</ss:Data></Cell>"
        "</Row>\n" +
        Row("third", "extra") + "<Row><Cell><Data>last</Data></Cell><Cell><Data>x";  // ends at the sheet's closing tags
    // A stray "<Row>" after the closing tags must not stop the load.
    AddFile("strings.xml", Sheet(rows) + "<Row>");
    ASSERT_TRUE(mTable.Load("strings.xml"));
    // Entities are decoded, the numeric one included.
    EXPECT_STREQ(mTable.GetString("first").c_str(), "one & <two> A");
    EXPECT_STREQ(mTable.GetString("only_label").c_str(), "");
    EXPECT_STREQ(mTable.GetString("marked").c_str(), "");  // the cell text is cut at its first "<"
    EXPECT_STREQ(mTable.GetString("third").c_str(), "extra");
    // The last row's text cell is never closed, yet the sheet's closing tags end it at "x".
    EXPECT_STREQ(mTable.GetString("last").c_str(), "x");
}

TEST_F(TStringTableTest, CellTextMayRunPastTheNextRow) {
    // Only the "<Data" has to lie inside the row; its text starts after the next ">".
    AddFile("spill.xml", "<Row><Data <Row>spilt</Row><Row><Data>kept</Data><Data>yes</Data></Row>");
    ASSERT_TRUE(mTable.Load("spill.xml"));
    // The label's text starts after the ">" of the inner "<Row>", so the label is "spilt" and its
    // text is empty.
    EXPECT_STREQ(mTable.GetString("spilt").c_str(), "");
    EXPECT_STREQ(mTable.GetString("kept").c_str(), "yes");
}

TEST_F(TStringTableTest, TextCellOfALastRowWithoutClosingMarkIsDropped) {
    AddFile("cut.xml", "<Row><Data>label</Data><Data>never closed");
    ASSERT_TRUE(mTable.Load("cut.xml"));
    // The label is kept with empty text because its text cell is never closed.
    EXPECT_STREQ(mTable.GetString("label").c_str(), "");
    AddFile("cut2.xml", "<Row><Data>label2");
    ASSERT_TRUE(mTable.AddFile("cut2.xml"));
    // With only an unclosed label cell nothing is stored, yet AddFile still reports success.
    EXPECT_STREQ(mTable.GetString("label2").c_str(), "#####");
}

// A sheet cut anywhere after its first rows keeps those rows, and one log
// line names the file as cut; a whole sheet, or a plain run of rows, none.
TEST_F(TStringTableTest, ASheetCutShortIsLoggedOnceNamingTheFileAndKeepsTheRowsBeforeTheCut) {
    std::string rows;
    // Eighty rows make the sheet long enough that each cut lands well after label0.
    for (int i = 0; i < 80; ++i) rows += Row("label" + std::to_string(i), "text" + std::to_string(i));
    const std::string whole = Sheet(rows);
    // Cut halfway, just before </Table>, and four characters short of the end.
    const std::string cuts[] = {whole.substr(0, whole.size() / 2), whole.substr(0, whole.find("</Table>")),
                                whole.substr(0, whole.size() - 4)};
    for (const std::string& cut : cuts) {
        SCOPED_TRACE(cut.size());
        const std::string name = "cut" + std::to_string(cut.size()) + ".xml";
        AddFile(name, cut);
        ASSERT_TRUE(mTable.Load(name.c_str()));
        EXPECT_STREQ(mTable.GetString("label0").c_str(), "text0");
        const std::string log = Log();
        const std::string line = "TStringTable: " + name + " is cut short";
        ASSERT_NE(log.find(line), std::string::npos) << log;
        // Searching again from just past the first hit finds nothing, so the line appears exactly
        // once.
        EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << log;
    }
    // A whole sheet, and half of a bare run of rows with no sheet tags, must not be named in the
    // log.
    for (const auto& [name, text] : {std::pair<std::string, std::string>{"whole.xml", whole},
                                     {"rows.xml", rows.substr(0, rows.size() / 2)}}) {
        AddFile(name, text);
        ASSERT_TRUE(mTable.Load(name.c_str()));
        EXPECT_EQ(Log().find(name), std::string::npos) << Log();
    }
}

TEST_F(TStringTableTest, AddFileReplacesWhileLoadClearsFirst) {
    AddFile("a.xml", Sheet(Row("one", "1a") + Row("two", "2a")));
    AddFile("b.xml", Sheet(Row("two", "2b") + Row("three", "3b")));
    AddFile("empty.xml", "");
    ASSERT_TRUE(mTable.Load("a.xml"));
    // AddFile keeps earlier entries and lets the later file win on a shared label.
    ASSERT_TRUE(mTable.AddFile("b.xml"));
    EXPECT_STREQ(mTable.GetString("one").c_str(), "1a");
    EXPECT_STREQ(mTable.GetString("two").c_str(), "2b");
    EXPECT_STREQ(mTable.GetString("three").c_str(), "3b");

    // A missing file returns false and leaves the table as it was; an empty file still counts as
    // loaded.
    EXPECT_FALSE(mTable.AddFile("missing.xml"));
    EXPECT_STREQ(mTable.GetString("one").c_str(), "1a");
    EXPECT_TRUE(mTable.AddFile("empty.xml"));

    // Load clears the table first, so labels found only in a.xml are gone.
    ASSERT_TRUE(mTable.Load("b.xml"));
    EXPECT_STREQ(mTable.GetString("one").c_str(), "#####");
    EXPECT_STREQ(mTable.GetString("two").c_str(), "2b");
    mTable.Clear();
    EXPECT_STREQ(mTable.GetString("two").c_str(), "#####");
}

TEST_F(TStringTableTest, FlashLabels) {
    AddFile("with.xml", Sheet(Row("FLASH_intro", "a") + Row("flash01_02", "b") + Row("FLASH_outro", "c")));
    AddFile("without.xml",
            Sheet(Row("flash01_02", "b") + Row("flash7", "c") + Row("flashy", "d") + Row("other", "e") +
                  Row("flash", "f")));
    std::vector<TString> labels;
    ASSERT_TRUE(mTable.Load("with.xml"));
    // When labels start with FLASH_, only those are listed, so flash01_02 is left out here.
    mTable.GetFlashLabels(labels);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_STREQ(labels[0].c_str(), "FLASH_intro");
    EXPECT_STREQ(labels[1].c_str(), "FLASH_outro");

    labels.clear();
    ASSERT_TRUE(mTable.Load("without.xml"));
    // Without FLASH_ labels, names like flash, flash01_02 and flash7 come back in sorted order,
    // while flashy and other do not.
    mTable.GetFlashLabels(labels);
    std::vector<std::string> names;
    for (const TString& label : labels) {
        names.push_back(label.c_str());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"flash", "flash01_02", "flash7"}));
}

TEST_F(TStringTableTest, CompressedFilesAreInflatedFirst) {
    // The second file holds only the first half of the packed bytes.
    const std::string packed = MakeZxml(Sheet(Row("packed", "from ZXML") + Row("other", "two")));
    AddFile("packed.xml", packed);
    AddFile("broken.xml", packed.substr(0, packed.size() / 2));
    ASSERT_TRUE(mTable.Load("packed.xml"));
    EXPECT_STREQ(mTable.GetString("packed").c_str(), "from ZXML");
    EXPECT_STREQ(mTable.GetString("other").c_str(), "two");
    // The damaged file still opens, but inflating fails with a logged error and adds no rows, so
    // the earlier entries remain.
    EXPECT_TRUE(mTable.AddFile("broken.xml"));  // opens, but gives no rows
    EXPECT_STREQ(mTable.GetString("packed").c_str(), "from ZXML");
    EXPECT_NE(Log().find("ERROR: InflateZxml"), std::string::npos) << Log();
}

}  // namespace
