// The shop floor's data files (levels, goals, upgrade catalogues): the
// elements of one name at the top of a file, in order, and their numbers.
// Unknown elements are skipped silently; a file that cannot be read, is too
// large, does not parse whole, or holds no such element gives one log line
// naming it.
#pragma once

#include <functional>

#include "foundation/text/tstring.h"

class TXmlNode;

// No data file needs more: one larger is damaged, and never parsed.
constexpr long kMaxDataFileBytes = 512 * 1024;

// Calls read for each top-level element of that name; false (logged for
// the reader) when there is none, or when the file is damaged (larger than
// the limit, or not parsing whole), which is then not read at all.
bool ReadDataFile(const TString& fileName, const char* element, const char* reader,
                  const std::function<void(TXmlNode&)>& read);

// A number of a data file: the whole text, blanks aside, one finite decimal
// number from 0 to limit; false (value untouched) otherwise.
bool ReadDataNumber(const TString& text, float limit, float& value);
// The limit of a percentage.
constexpr float kMaxPercent = 100.0f;
// The same for a whole number.
bool ReadDataCount(const TString& text, int limit, int& value);
