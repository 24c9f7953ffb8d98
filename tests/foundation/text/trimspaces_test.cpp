/*
 * Checks that TrimSpaces strips only the space character from both ends. Tabs and inner blanks
 * stay, so " \t x \t " keeps "\t x \t", and all-blank or empty input gives empty text.
 */
#include "foundation/text/trimspaces.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(TrimSpaces, CutsBlanksOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"  two words  ", "two words"}, {"    ", ""},          {"", ""},
        {"\tkept\t", "\tkept\t"},       {" \t x \t ", "\t x \t"}, {"plain", "plain"},
        {" a", "a"},                    {"a ", "a"},
    };
    for (const auto& [text, trimmed] : cases) {
        EXPECT_STREQ(TrimSpaces(text).c_str(), trimmed) << "'" << text << "'";
    }
}

}  // namespace
