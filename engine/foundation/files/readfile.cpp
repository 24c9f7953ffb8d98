/*
 * Reads a whole file into a string whose length comes from the file's reported size.
 */
#include "foundation/files/readfile.h"

#include "foundation/files/file.h"

bool ReadWholeFile(const TString& name, std::string& contents) {
    TFile file;
    if (!file.Open(name, kFileReadBinary)) {
        return false;
    }
    long size = file.GetSize();
    contents.assign(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    // A short read shrinks the string to the bytes actually read.
    contents.resize(file.Read(contents.data(), contents.size()));
    return true;
}
