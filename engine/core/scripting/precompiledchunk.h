// A chunk of the engine's own script source, compiled once per process in a
// scratch state to byte code that each state then loads without parsing:
// every sprite's state runs the same chunks.
#pragma once

#include <cstddef>
#include <string>

struct lua_State;

class TPrecompiledChunk {
public:
    // Compiles the source; a source that does not compile is logged once and
    // runs as nothing.
    TPrecompiledChunk(const char* source, size_t length, const char* name);

    // Loads and runs the chunk in L, leaving its stack as it was; false when
    // it never compiled, and, with a log line, when it does not load or fails.
    bool Run(lua_State* L) const;

private:
    std::string mCode;
    const char* mName;
};
