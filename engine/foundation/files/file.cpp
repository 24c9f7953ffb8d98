/*
 * Opens a file handle by resolving its name and choosing file data by the first character of the
 * target. "@" means a pack entry, "&" a memory block, and anything else a disk path, whose folders
 * are made first when writing. Every method forwards to that data, and a closed handle answers as
 * file.h states. Getc and Gets are built on Eof and Read. The free functions repeat the methods
 * for a TFile pointer and treat null as a closed handle.
 */
#include "foundation/files/file.h"

#include "foundation/files/diskfile.h"
#include "foundation/files/flatfilemap.h"
#include "foundation/files/memoryfile.h"
#include "foundation/files/virtualfiles.h"

// Modes 0 and 1 read, and so do values outside 0..5, such as -1 or 6. Modes 2 to 5 write.
bool IsReadMode(int mode) { return mode < kFileWriteBinary || mode > kFileAppendText; }

bool TFile::Open(const TString& name, int mode) {
    Close();
    // Unlisted modes read text, the same for every kind of file.
    if (mode < kFileReadBinary || mode > kFileAppendText) mode = kFileReadText;
    TString target = ResolvePath(name, IsReadMode(mode));
    if (target.Length() == 0) return false;
    std::unique_ptr<TFileData> data;
    if (target.CharAt(0) == '@') {
        data = std::make_unique<TFlatFileMap>();
    } else if (target.CharAt(0) == '&') {
        data = std::make_unique<TMemoryFile>();
    } else {
        if (!IsReadMode(mode)) CreateFoldersForWrite(target);
        data = std::make_unique<TDiskFileData>();
    }
    // The new data replaces the old only once it has opened. Close ran first, so a failed open
    // leaves the handle closed.
    if (!data->Open(target, mode)) return false;
    mData = std::move(data);
    return true;
}

void TFile::Close() {
    if (mData) mData->Close();
    mData.reset();
}

size_t TFile::Read(void* buffer, size_t count) { return mData && buffer ? mData->Read(buffer, count) : 0; }

size_t TFile::Write(const void* buffer, size_t count) { return mData && buffer ? mData->Write(buffer, count) : 0; }

bool TFile::Seek(long offset, int origin) { return mData && mData->Seek(offset, origin); }

long TFile::Tell() { return mData ? mData->Tell() : -1; }

long TFile::GetSize() { return mData ? mData->GetSize() : 0; }

bool TFile::Eof() { return !mData || mData->Eof(); }

void TFile::UngetChar() {
    if (mData) mData->UngetChar();
}

int TFile::Getc() {
    unsigned char byte = 0;
    if (Eof() || Read(&byte, 1) != 1) return -1;
    return byte;
}

// "\r" also ends a line, so in binary mode a "\r\n" ending comes back as two calls: the line with
// its "\r", then "\n" alone.
char* TFile::Gets(char* buffer, int size) {
    if (!buffer || size <= 0) return nullptr;
    int count = 0;
    // With size 1 nothing is read: the buffer gets an empty string and null is returned.
    while (count < size - 1) {
        int c = Getc();
        if (c < 0) break;
        buffer[count++] = static_cast<char>(c);
        if (c == '\n' || c == '\r') break;
    }
    buffer[count] = '\0';
    // A last line without a line end still counts; only an empty read ends.
    return count > 0 ? buffer + count : nullptr;
}

// The handle is allocated here and deleted again when the open fails, so the caller owns only
// handles that opened.
TFile* FileOpen(const TString& name, int mode) {
    TFile* file = new TFile;
    if (file->Open(name, mode)) return file;
    delete file;
    return nullptr;
}

// The destructor closes the file. A null pointer deletes nothing.
void FileClose(TFile* file) { delete file; }

size_t FileRead(TFile* file, void* buffer, size_t count) { return file ? file->Read(buffer, count) : 0; }

size_t FileWrite(TFile* file, const void* buffer, size_t count) { return file ? file->Write(buffer, count) : 0; }

bool FileSeek(TFile* file, long offset, int origin) { return file && file->Seek(offset, origin); }

long FileTell(TFile* file) { return file ? file->Tell() : -1; }

bool FileEof(TFile* file) { return !file || file->Eof(); }

bool FileIsClosed(TFile* file) { return !file || file->IsClosed(); }

int FileGetc(TFile* file) { return file ? file->Getc() : -1; }

void FileUngetc(TFile* file) {
    if (file) file->UngetChar();
}

char* FileGets(TFile* file, char* buffer, int size) { return file ? file->Gets(buffer, size) : nullptr; }
