#include "foundation/files/datafolders.h"

#include "foundation/settings/settings.h"
#include "platform/os/folders.h"
#include "platform/os/paths.h"

#include <cstring>
#include <string>

namespace {

// Named in place of the per-user data root when the environment gives none.
const char kUnsetUserRoot[] = "$HOME/.local/share/";

// The data root made absolute, with a trailing "/"; empty on failure.
std::string AbsoluteRoot(const std::string& root) {
    if (root.empty()) return std::string();
    std::string full = os::AbsolutePath(root);
    if (full.empty()) return std::string();
    return full.back() == '/' ? full : full + "/";
}

// The absolute data root, created; empty on failure.
std::string PrepareRoot(const std::string& root) {
    std::string full = AbsoluteRoot(root);
    return !full.empty() && os::MakeFolderTree(full) ? full : std::string();
}

// The folder name with a trailing "/"; nothing for an empty name, so that a
// publisher set to nothing puts the sub-folder right below the root.
std::string WithSeparator(const std::string& name) {
    return name.empty() ? name : os::ToForwardSlashes(name) + "/";
}

// Copies text into the buffer when it fits with its terminator.
int CopyOut(const std::string& text, char* buffer, int size) {
    const int needed = static_cast<int>(text.size());
    if (size < needed + 1) return needed;
    memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

// The folder below a root: the root, the maker folder and the sub-folder.
std::string BelowRoot(const std::string& root, const char* subFolder) {
    return root + WithSeparator(GetSetting(kSettingPublisher, "Quenmarth").c_str()) +
           WithSeparator(subFolder ? subFolder : "");
}

}  // namespace

int GetDataFolderPath(const char* subFolder, char* buffer, int size, bool allUsers) {
    if (!buffer) return -1;
    std::string root = PrepareRoot(allUsers ? os::CommonDataRoot() : os::UserDataRoot());
    if (root.empty()) return -1;
    std::string folder = BelowRoot(root, subFolder);
    if (size < static_cast<int>(folder.size()) + 1) return static_cast<int>(folder.size());
    if (!os::MakeFolderTree(folder)) return -1;
    return CopyOut(folder, buffer, size);
}

TString GetWantedUserFolder(const char* subFolder) {
    const std::string root = AbsoluteRoot(os::UserDataRoot());
    return BelowRoot(root.empty() ? kUnsetUserRoot : root, subFolder).c_str();
}

int GetDesktopPath(char* buffer, int size) {
    if (!buffer) return -1;
    std::string desktop = os::DesktopFolder();
    if (desktop.empty()) return -1;
    desktop = os::AbsolutePath(desktop);
    if (desktop.empty()) return -1;
    return CopyOut(desktop.back() == '/' ? desktop : desktop + "/", buffer, size);
}

TString GetFullPath(const TString& path) { return os::AbsolutePath(path.c_str()).c_str(); }
