// What names this game among others on the machine and in its saved files.
#pragma once

// The key the player's file and the saved scores are encrypted with: a file
// written under another key does not decrypt, and loads as damaged.
inline constexpr const char* kGameEncryptionKey = "Vm7kQ2rTz9Ld";
