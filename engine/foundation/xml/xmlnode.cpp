/*
 * Builds a tree of named nodes, each holding attributes, joined text and owned children, from XML
 * text, a file or compressed data, and writes the tree back out as indented text. LoadFile and
 * ParseString pick a TGetChar source, and ParseDocument hands it to ParseChildren. ParseChildren
 * pulls tokens with XmlNextToken, adds text to the current node, lets ParseTag read each tag, and
 * recurses into each new child. The recursion shares the source's depth and cut fields, and mWhole
 * then records whether the input was read without a cut. NextChild and NextAttribute walk per-node
 * cursors that only Clear resets.
 */
#include "foundation/xml/xmlnode.h"

#include "foundation/log/debuglog.h"
#include "foundation/xml/xmlescape.h"
#include "foundation/xml/xmltokenizer.h"
#include "foundation/xml/zxml.h"

#include <cstdint>
#include <cstring>

namespace {

// Files up to this size are read whole and parsed from memory; a larger
// plain file is parsed as it is read, and a larger compressed one not at all.
constexpr long kMaxWholeFile = 64l << 20;
// Deeper nesting stops the parse, so recursion depth stays bounded.
constexpr int kMaxDepth = 256;
// Each nesting level, and each attribute line, is indented this many more spaces.
constexpr int kIndentStep = 4;
constexpr size_t kAttributeReserve = 4;

bool IsSpecialTag(const TString& name)
{
    const char* text = name.c_str();
    // For these names ParseTag treats the ">" as ending the element, so no children are read into
    // them.
    return std::strcmp(text, "?xml") == 0 || std::strcmp(text, "!DOCTYPE") == 0 || std::strncmp(text, "!--", 3) == 0;
}

// A pending "/" or "?" right before ">" (as in "/>" and "?>") makes the element empty.
bool EndsWithoutContent(const TString& pending)
{
    // An empty pending text reads 0 at index 0 and matches neither character.
    return pending.CharAt(0) == '/' || pending.CharAt(0) == '?';
}

} // namespace

TXmlNode::TXmlNode() = default;

TXmlNode::TXmlNode(const TString& name) : mName(name) {}

TXmlNode::~TXmlNode() = default;

TXmlNode* TXmlNode::CreateChild(const TString& name)
{
    // Children are held by unique_ptr, so the returned pointer stays valid while the vector grows,
    // until Clear or the node's destruction.
    mChildren.push_back(std::make_unique<TXmlNode>(name));
    return mChildren.back().get();
}

// The body is empty; ParseTag calls it with the closing token or the pending text.
void TXmlNode::OnClose(const TString&) {}

void TXmlNode::AddText(const TString& token)
{
    // Text tokens are joined with single spaces: "Hello" and "world" become "Hello world".
    if (!mText.empty()) {
        mText += ' ';
    }
    mText += token.c_str();
}

void TXmlNode::AddAttribute(const TString& name, const TString& value, bool quoted)
{
    // Room for the usual few at once, rather than growing one by one.
    if (mAttributes.empty()) {
        mAttributes.reserve(kAttributeReserve);
    }
    mAttributes.push_back({name, value, quoted});
}

bool TXmlNode::LoadFile(const TString& name)
{
    // mWhole is set before the open, so a file that cannot be opened returns false with mWhole
    // still true.
    mWhole = true;
    TGetCharFile source(name);
    if (!source.IsOpen()) {
        return false;
    }
    // Whole, the bytes are read without a call per byte.
    std::vector<char> data;
    // When ReadAll succeeds, the bytes go through ParseString, which also detects and inflates
    // compressed data.
    if (source.ReadAll(data, kMaxWholeFile)) {
        ParseString(data.data(), int(data.size()));
        return true;
    }
    // Otherwise the first four bytes decide whether the file is compressed. A compressed file
    // reaching this point is not parsed: the result is true with mWhole false.
    source.Rewind();
    char magic[4];
    size_t got = 0;
    for (int byte; got < sizeof(magic) && (byte = source.GetChar()) >= 0; ++got) {
        magic[got] = char(byte);
    }
    if (IsZxml(magic, got)) {
        DebugLog("ERROR: TXmlNode::LoadFile: cannot read compressed file %s", name.c_str());
        mWhole = false;
        return true;
    }
    // A plain file is read again from its first byte and parsed as it streams.
    source.Rewind();
    ParseDocument(source);
    return true;
}

void TXmlNode::ParseString(const char* text, int length)
{
    mWhole = true;
    if (text == nullptr) {
        return;
    }
    // A negative length means the text ends at its first NUL.
    const size_t size = length >= 0 ? size_t(length) : std::strlen(text);
    if (IsZxml(text, size)) {
        // Compressed data cannot be sized with strlen, so without a given length it is refused.
        if (length < 0) {
            DebugLog("ERROR: TXmlNode::ParseString: compressed document given without its length");
            mWhole = false;
            return;
        }
        ParseCompressed(text, size);
        return;
    }
    TGetCharString source(text, size);
    ParseDocument(source);
}

void TXmlNode::ParseCompressed(const char* data, size_t size)
{
    std::string plain;
    // When inflation fails, nothing is parsed and mWhole becomes false.
    if (!InflateZxml(data, size, plain)) {
        mWhole = false;
        return;
    }
    TGetCharString source(plain.data(), plain.size());
    ParseDocument(source);
}

void TXmlNode::ParseDocument(TGetChar& source)
{
    ParseChildren(source);
    mWhole = !source.cut;
}

void TXmlNode::ParseChildren(TGetChar& source)
{
    TXmlToken token;
    for (;;) {
        XmlNextToken(source, token);
        if (token.IsEmpty()) {
            // The input ends here; if any element is still open (depth above 0), the document
            // counts as cut.
            source.cut = source.cut || source.depth > 0;
            return;
        }
        if (!token.IsMarkup('<')) {
            AddText(token.text);
            continue;
        }
        bool closed = false;
        TXmlNode* child = ParseTag(source, closed);
        if (child != nullptr) {
            // The check comes after ParseTag has already added the child, so the node past the
            // limit stays in the tree, empty.
            if (source.depth >= kMaxDepth) {
                DebugLog("ERROR: TXmlNode: elements nested deeper than %d, rest of the document ignored", kMaxDepth);
                source.cut = true;
                source.End();
                return;
            }
            // depth counts the open elements across the recursion, because every level shares the
            // same source.
            ++source.depth;
            child->ParseChildren(source);
            --source.depth;
        }
        // A closing tag ends this node's children, and control returns to the parent's loop.
        if (closed) {
            // At the top nothing is open: the rest of the document is lost.
            source.cut = source.cut || source.depth == 0;
            return;
        }
    }
}

TXmlNode* TXmlNode::ParseTag(TGetChar& source, bool& closed)
{
    // The states run as: the tag's name, then any number of attribute names each optionally
    // followed by "=" and a value. An open element with content returns its new child; every other
    // tag returns null.
    enum { kName, kAttribute, kValue } state = kName;
    TXmlNode* node = nullptr;
    bool special = false;
    TString pending;
    TXmlToken token;
    for (;;) {
        XmlNextToken(source, token);
        // An empty token means the input ended, unless it is a quoted value, as in x="", which is
        // a real empty value.
        if (token.IsEmpty() && !(state == kValue && token.quoted)) {
            source.cut = true; // the input ended inside the tag
            return nullptr;
        }
        if (token.IsMarkup('>')) {
            // For <br/>, "br" makes the child, "/" becomes pending, and ">" then ends it without
            // content. The child stays in the tree, but ParseChildren does not recurse into it.
            if (special || EndsWithoutContent(pending)) {
                OnClose(pending);
                return nullptr;
            }
            return node;
        }
        switch (state) {
        case kName:
            if (!token.entity && token.text.CharAt(0) == '/') {
                // A closing tag: "/" alone or run together with the name, which
                // is never matched against the open element.
                closed = true;
                OnClose(token.text);
            } else {
                // The child is added to this node as soon as its name is read, before its
                // attributes are parsed.
                node = CreateChild(token.text);
                special = IsSpecialTag(token.text);
            }
            state = kAttribute;
            break;
        case kAttribute:
            if (token.IsMarkup('=')) {
                state = kValue;
            } else {
                // An attribute name with no "=" only waits in pending, so <a checked> adds no
                // attribute.
                pending = token.text;
            }
            break;
        case kValue:
            // node is null for a closing tag, so any attributes in it are dropped.
            if (node != nullptr) {
                node->AddAttribute(pending, token.text, token.quoted);
            }
            // Clearing pending means that in <a x="1"/> the only thing pending at ">" is the "/",
            // which makes the element empty.
            pending = TString();
            state = kAttribute;
            break;
        }
    }
}

// Children are searched linearly in order, and the first one with the name is returned.
TXmlNode* TXmlNode::FindChild(const char* name) const
{
    for (const auto& child : mChildren) {
        if (child->mName == name) {
            return child.get();
        }
    }
    return nullptr;
}

bool TXmlNode::NextChild(TString& name, TXmlNode*& node)
{
    // The cursor only moves forward; after the last child, further calls keep returning false
    // until Clear.
    if (mChildCursor >= mChildren.size()) {
        return false;
    }
    node = mChildren[mChildCursor++].get();
    name = node->mName;
    return true;
}

bool TXmlNode::NextAttribute(TString& name, TString& value)
{
    if (mAttributeCursor >= mAttributes.size()) {
        return false;
    }
    // Attributes are returned in the order they were added, and their quoting is not passed back.
    const TXmlAttribute& attribute = mAttributes[mAttributeCursor++];
    name = attribute.name;
    value = attribute.value;
    return true;
}

const TXmlAttribute* TXmlNode::FindAttribute(const char* name) const
{
    for (const TXmlAttribute& attribute : mAttributes) {
        if (attribute.name == name) {
            return &attribute;
        }
    }
    return nullptr;
}

TString TXmlNode::GetAttribute(const char* name, bool* quoted) const
{
    const TXmlAttribute* attribute = FindAttribute(name);
    // A missing attribute reports unquoted and gives an empty value.
    if (quoted != nullptr) {
        *quoted = attribute != nullptr && attribute->quoted;
    }
    return attribute != nullptr ? attribute->value : TString();
}

TString TXmlNode::GetText() const
{
    return TString(mText.c_str(), int(mText.size()));
}

void TXmlNode::SetAttribute(const TString& name, const TString& value)
{
    for (TXmlAttribute& attribute : mAttributes) {
        if (attribute.name == name) {
            attribute.value = value;
            // A value set here is always written with quotes, even if the attribute was read
            // without them. Only the first attribute with the name is changed.
            attribute.quoted = true;
            return;
        }
    }
    mAttributes.push_back({name, value, true});
}

void TXmlNode::SetAttributeInt(const TString& name, int number)
{
    SetAttribute(name, TString::Format("%d", number));
}

void TXmlNode::Clear()
{
    mChildren.clear();
    mAttributes.clear();
    mChildCursor = 0;
    mAttributeCursor = 0;
    mText.clear();
    // mWhole and mWriteHint are not reset here.
    mName = TString();
}

void TXmlNode::WriteToString(TString& out)
{
    std::string buffer;
    // The size of the previous output is reserved up front; when an output is larger, the hint
    // grows to its size plus one, and it never shrinks.
    buffer.reserve(mWriteHint);
    Write(buffer, 0);
    if (buffer.size() > mWriteHint) {
        mWriteHint = buffer.size() + 1;
    }
    out = TString(buffer.c_str(), int(buffer.size()));
}

void TXmlNode::Write(std::string& out, int indent) const
{
    // For node a with x="1" and child b at indent 0, the output is "<a", a newline, "
    // x=\"1\">", then "    <b>", "    </b>" and "</a>", one per line.
    out.append(indent, ' ');
    out += '<';
    out += mName.c_str();
    for (const TXmlAttribute& attribute : mAttributes) {
        out += '\n';
        out.append(indent + kIndentStep, ' ');
        out += XmlEscape(attribute.name).c_str();
        out += '=';
        // An attribute read without quotes is written back without them.
        const char* quote = attribute.quoted ? "\"" : "";
        out += quote;
        out += XmlEscape(attribute.value).c_str();
        out += quote;
    }
    out += ">\n";
    if (!mText.empty()) {
        out.append(indent, ' ');
        out += XmlEscape(GetText()).c_str();
        out += '\n';
    }
    for (const auto& child : mChildren) {
        child->Write(out, indent + kIndentStep);
    }
    out.append(indent, ' ');
    out += "</";
    out += XmlEscape(mName).c_str();
    out += ">\n";
}
