/*
 * Compiles script files to Lua byte code once and keeps the result in the asset cache. Get first
 * looks the name up in the asset manager. On a miss it opens a scratch Lua state, sets its
 * LUA_PATH, loads the file and dumps the chunk into a string, then wraps those bytes in a
 * TScriptCode that it registers under the file name. File loading goes through ReadScriptFile once
 * InstallScriptFileReader has run. A static initializer makes Get the "lua" loader of asset maps,
 * with kScriptSearchPath.
 */
#include "core/scripting/scriptcode.h"

#include <cctype>

#include "core/scripting/luaobject.h"
#include "lua/lauxlib.h"
#include "lua/lua.h"
#include "foundation/assets/assetmanager.h"
#include "foundation/assets/assetmap.h"
#include "foundation/log/debuglog.h"
#include "foundation/files/file.h"

// The id is the address of the constant itself, so it differs from every other class's id without
// a central list.
const TAssetClassId TScriptCode::ClassId = &TScriptCode::ClassId;

const TString kScriptSearchPath("assets/?;?;../?;../../?");

namespace {

constexpr size_t kReadBlock = 512;

// Compiles the file in L and dumps it; on failure the message goes to error.
bool CompileFile(lua_State* L, const TString& fileName, const TString& searchPath, std::string& code, TString& error) {
    lua_pushstring(L, "LUA_PATH");
    // The path is set as the global LUA_PATH of the scratch state, so it ends with that state.
    PushLuaString(L, searchPath.Length() ? searchPath : TString("assets/?;../?;?"));
    lua_settable(L, LUA_GLOBALSINDEX);
    if (luaL_loadfile(L, fileName.c_str()) != 0) {
        // A failed load leaves its message at the stack top.
        error = LuaToString(L, -1);
        return false;
    }
    // lua_dump hands each piece of the loaded chunk to the writer, with &code as its data.
    lua_dump(L, AppendChunkBytes, &code);
    return true;
}

// Registers the "lua" loader of asset maps.
const bool kLoaderRegistered = [] {
    // Runs during static initialisation. The loader passes no error pointer, so a compile error
    // yields only a null asset.
    TAssetMap::RegisterLoader("lua", [](const TString& loadName) -> std::shared_ptr<TAsset> {
        return TScriptCode::Get(loadName, kScriptSearchPath, nullptr);
    });
    return true;
}();

}  // namespace

TScriptCode::TScriptCode(const char* bytes, int length) : mCode(bytes, length), mSize(length) {}

std::shared_ptr<TScriptCode> TScriptCode::Get(const TString& fileName, const TString& searchPath, TString* error) {
    // An empty name gives null without touching the cache.
    if (fileName.Length() == 0) return nullptr;
    TAssetManager* cache = GetAssetManager();
    if (cache) {
        // An asset of another class under the same name is not returned; the file is compiled
        // instead.
        if (auto cached = std::dynamic_pointer_cast<TScriptCode>(cache->GetAsset(fileName))) return cached;
    }
    // The reader must be in place before luaL_loadfile runs in the scratch state.
    InstallScriptFileReader();
    lua_State* scratch = lua_open();
    std::string code;
    TString message;
    bool compiled = CompileFile(scratch, fileName, searchPath, code, message);
    // The state is closed before the result is looked at; the message was already copied out.
    lua_close(scratch);
    if (!compiled) {
        if (error) *error = message;
        return nullptr;
    }
    auto result = std::make_shared<TScriptCode>(code.data(), static_cast<int>(code.size()));
    // Without an asset manager nothing is cached, and every call compiles the file again.
    if (cache) cache->RegisterAsset(fileName, result);
    return result;
}

bool ReadScriptFile(const char* fileName, std::string& contents) {
    TFile file;
    if (!file.Open(fileName, kFileReadText)) return false;
    int first = file.Getc();
    // -1 is end of file, so an empty file stays in text mode. A first byte such as '-' keeps text
    // mode, while a control byte that is not white space reopens in binary.
    if (first != -1 && !std::isspace(first) && !std::isprint(first)) {
        file.Close();
        if (!file.Open(fileName, kFileReadBinary)) return false;
    } else {
        // Getc consumed the first byte, so the text-mode file is rewound before reading.
        file.Seek(0, kSeekStart);
    }
    contents.clear();
    char block[kReadBlock];
    // Reads 512-byte blocks until Read returns 0.
    while (size_t count = file.Read(block, sizeof(block))) {
        contents.append(block, count);
    }
    return true;
}

void InstallScriptFileReader() {
    // Once only, so that a reader installed later (a test's) stays.
    static const bool installed = (luaL_setfilereader(ReadScriptFile), true);
    (void)installed;
}
