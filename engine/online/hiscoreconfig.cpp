/*
 * Fills in the hiscore settings from an XML file with a "hiscore" root; a missing file, root or
 * element keeps the defaults.
 */
#include "online/hiscoreconfig.h"

#include "foundation/xml/xmlnode.h"

void THiscoreConfig::Load(const TString& fileName) {
    TXmlNode file;
    if (!file.LoadFile(fileName)) {
        return;
    }
    TXmlNode* root = file.FindChild("hiscore");
    if (!root) {
        return;
    }
    TXmlNode* named = root->FindChild("language");
    // An empty language element leaves languageFixed clear.
    if (named && named->GetText().Length() > 0) {
        language = named->GetText();
        languageFixed = true;
    }
    if (TXmlNode* node = root->FindChild("defaulterror")) {
        defaultError = node->GetText();
    }
}
