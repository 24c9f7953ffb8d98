/*
 * Converts between plain text and XML character references. XmlEscape writes the five mark-up
 * characters as named entities and every byte outside 32..127 as a decimal reference. XmlUnescape
 * reverses this: at each "&" it asks MatchEntity for one entity, which uses a single TByteFinder
 * over the whole text to find semicolons. Any "&" that begins no recognised entity is copied as it
 * is.
 */
#include "foundation/xml/xmlescape.h"

#include "foundation/text/bytefinder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct TNamedEntity {
    char character;
    const char* name; // after the "&"
};

const TNamedEntity kNamedEntities[] = {
    {'&', "amp;"}, {'<', "lt;"}, {'>', "gt;"}, {'"', "quot;"}, {'\'', "apos;"},
};

// Length of the entity at text[at] (which is "&") and its byte, or 0.
int MatchEntity(const char* text, int length, int at, TByteFinder& semicolons, char& byte)
{
    if (at + 1 < length && text[at + 1] == '#') {
        // The finder is asked for the next ";" from just after "&#"; a result at or past length
        // counts as no entity.
        const int semicolon = int(semicolons.Find(size_t(at) + 2));
        if (semicolon >= length) {
            return 0;
        }
        // strtol rather than atoi: same reading, but defined on overflow.
        const std::string digits(text + at + 2, text + semicolon);
        // The value keeps only its low byte, so "&#233;" gives 233 and "&#300;" gives 300 & 0xFF =
        // 44.
        byte = char(std::strtol(digits.c_str(), nullptr, 10) & 0xFF);
        // The count runs from "&" through ";", so "&#65;" is 5 bytes.
        return semicolon - at + 1;
    }
    for (const TNamedEntity& entity : kNamedEntities) {
        const int nameLength = int(std::strlen(entity.name));
        // Each name includes its ";", so "&amp" with no semicolon is not converted. "&lt;" matches
        // with a length of 4.
        if (length - at - 1 >= nameLength && std::memcmp(text + at + 1, entity.name, nameLength) == 0) {
            byte = entity.character;
            return nameLength + 1;
        }
    }
    return 0;
}

} // namespace

TString XmlEscape(const TString& text)
{
    const char* bytes = text.c_str();
    const int length = text.Length();
    std::string out;
    // Twice the input length is reserved as a first guess; escaped output that is longer simply
    // grows the string.
    out.reserve(size_t(length) * 2);
    for (int i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        const TNamedEntity* named = nullptr;
        // The five characters in the table differ, so at most one entry can match.
        for (const TNamedEntity& entity : kNamedEntities) {
            if (entity.character == char(c)) {
                named = &entity;
            }
        }
        if (named != nullptr) {
            out += '&';
            out += named->name;
        } else if (c < 32 || c >= 128) {
            char reference[8];
            std::snprintf(reference, sizeof(reference), "&#%d;", c);
            out += reference;
        } else {
            out += char(c);
        }
    }
    return TString(out.c_str(), int(out.size()));
}

TString XmlUnescape(const char* text, int length, bool* leadingEntity)
{
    if (leadingEntity != nullptr) {
        *leadingEntity = false;
    }
    // Most runs hold no entity: they are their own text.
    if (length <= 0 || std::memchr(text, '&', size_t(length)) == nullptr) {
        return TString(text, length);
    }
    std::string out;
    out.reserve(length);
    // One finder for the whole text keeps runs of "&#" without ";" linear.
    TByteFinder semicolons(text, size_t(length), ';');
    for (int at = 0; at < length;) {
        char byte = 0;
        // A byte other than "&", and an "&" that starts no entity, are copied one at a time.
        const int matched = text[at] == '&' ? MatchEntity(text, length, at, semicolons, byte) : 0;
        if (matched == 0) {
            out += text[at++];
            continue;
        }
        // The flag is set only when an entity at the very first byte is converted.
        if (at == 0 && leadingEntity != nullptr) {
            *leadingEntity = true;
        }
        out += byte;
        at += matched;
    }
    return TString(out.data(), int(out.size()));
}
