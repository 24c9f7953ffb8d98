/*
 * Turns a goal's comparison text into flag bits and tests values against them. ParseCompareFlags
 * splits the text on "+", ORs in each known word and then any symbol found anywhere.
 * IsCompareUnderstood checks that every part of the text is known. EvaluateCompare applies the
 * bits to a value and a threshold.
 */
#include "game/progression/quests/compare.h"

#include <string>

namespace {

int WordFlag(TString word) {
    // Spaces are removed so "less than" matches "lessthan".
    word.Replace(" ", "", TString::kReplaceAll);
    static const struct {
        const char* word;
        int flag;
    } kWords[] = {
        {"not", kCompareNot},
        {"lessthan", kCompareLess},
        {"greaterthan", kCompareGreater},
        {"equal", kCompareEqual},
    };
    for (const auto& entry : kWords) {
        if (word == entry.word) return entry.flag;
    }
    return 0;
}

int SymbolFlags(const TString& text) {
    static const struct {
        char symbol;
        int flag;
    } kSymbols[] = {
        {'>', kCompareGreater},
        {'<', kCompareLess},
        {'=', kCompareEqual},
        {'!', kCompareNot},
    };
    int flags = 0;
    for (const auto& entry : kSymbols) {
        // Each symbol counts once however often it occurs: ">=" and "=>" both give greater and
        // equal.
        if (text.FindChar(entry.symbol) >= 0) flags |= entry.flag;
    }
    return flags;
}

}  // namespace

int ParseCompareFlags(const TString& text) {
    TString lower = text;
    lower.ToLower();
    int flags = 0;
    int start = 0;
    for (;;) {
        int plus = lower.FindChar('+', 0, start);
        if (plus < 0) {
            flags |= WordFlag(lower.SubString(start));
            break;
        }
        flags |= WordFlag(lower.SubString(start, plus - start));
        start = plus + 1;
    }
    // For example, "greaterthan+equal" gives 4|8 = 12 and "not+equal" gives 9.
    return flags | SymbolFlags(lower);
}

bool IsCompareUnderstood(const TString& text) {
    TString lower = text;
    lower.ToLower();
    lower.Replace(" ", "", TString::kReplaceAll);
    std::string plain = lower.c_str();
    if (plain.empty()) return false;
    // Text made only of symbols, such as ">=" or "!=", passes without any word check.
    if (plain.find_first_not_of("<>=!") == std::string::npos) return true;
    for (size_t start = 0;;) {
        size_t plus = plain.find('+', start);
        // An empty part, as in "equal+" or "a++b", has no flag, so the text fails.
        if (WordFlag(plain.substr(start, plus - start).c_str()) == 0) return false;
        if (plus == std::string::npos) return true;
        start = plus + 1;
    }
}

bool EvaluateCompare(float value, float threshold, int flags) {
    const bool less = (flags & kCompareLess) != 0;
    const bool greater = (flags & kCompareGreater) != 0;
    const bool equal = (flags & kCompareEqual) != 0;
    if (less && greater && !equal) return false;
    // Each relation is false when either side is NaN.
    bool result = less ? value < threshold : greater && value > threshold;
    if (equal) result = result || value == threshold;
    return (flags & kCompareNot) ? !result : result;
}
