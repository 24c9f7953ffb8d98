// The C interface: stack access, conversions, pushes, table access and the
// collector's controls.
#include <climits>
#include <cstring>
#include <string>

#include "lua/call.h"
#include "lua/collector.h"
#include "lua/conversion.h"
#include "lua/function.h"
#include "lua/lua.h"
#include "lua/memory.h"
#include "lua/strings.h"
#include "lua/table.h"
#include "lua/vm.h"

namespace {

// The most slots a native function may ask for with lua_checkstack.
constexpr int kMaxNativeStack = 2048;

// Indexed by type tag; lua_typename gives "no value" for any tag outside the table.
const char* const kTypeNames[LUA_NUMTAGS] = {"nil",      "boolean", "userdata", "number", "string",
                                             "table",    "function", "userdata", "thread", "wstring"};

// The slot of an upvalue pseudo-index of the running native function, or null.
script::Value* upvalueSlot(lua_State* L, int idx)
{
    // The running function sits just below base, and upvalue pseudo-indices resolve only when it
    // is a native closure.
    script::Value* func = L->base - 1;
    if (func < L->stack || !isFunction(func) || !asClosure(func)->isNative)
        return nullptr;
    auto* c = static_cast<script::NativeClosure*>(asClosure(func));
    // Pseudo-indices count down from LUA_GLOBALSINDEX: LUA_GLOBALSINDEX-1 is upvalue 1, kept at
    // upvalues[0]; a number above the closure's count gives null.
    int n = LUA_GLOBALSINDEX - idx;
    return n <= c->upvalueCount ? &c->upvalues[n - 1] : nullptr;
}

// The value at an index, or null for an index past the top or a missing
// upvalue ("no value").
script::Value* acceptable(lua_State* L, int idx)
{
    // Positive indices count from base: 1 is base[0], valid only below top.
    if (idx > 0) {
        script::Value* o = L->base + (idx - 1);
        return o < L->top ? o : nullptr;
    }
    // Negative indices above the pseudo range count from top: -1 is top[-1], and any that reaches
    // below base gives null.
    if (idx > LUA_REGISTRYINDEX) {
        script::Value* o = L->top + idx;
        return o >= L->base ? o : nullptr;
    }
    switch (idx) {
    case LUA_REGISTRYINDEX:
        return registryOf(L);
    case LUA_GLOBALSINDEX:
        return globalsOf(L);
    default:
        return upvalueSlot(L, idx);
    }
}

// The value at an index that must exist; a bad index reads as nil.
const script::Value* address(lua_State* L, int idx)
{
    const script::Value* o = acceptable(L, idx);
    // Reading nil instead of null lets callers copy the value without a check.
    return o ? o : &script::kNilValue;
}

// The table at an index, or null.
script::Table* tableAt(lua_State* L, int idx)
{
    script::Value* o = acceptable(L, idx);
    return o && isTable(o) ? asTable(o) : nullptr;
}

// Room for one more value above the top.
void pushSlot(lua_State* L)
{
    // The stack grows only when top has reached stackLast, so a push never writes past it.
    if (L->top >= L->stackLast)
        growStack(L, 1);
}

void push(lua_State* L, const script::Value* v)
{
    pushSlot(L);
    *L->top = *v;
    ++L->top;
}

void pushObject(lua_State* L, script::GcObject* o, int tag)
{
    pushSlot(L);
    setObject(L->top, o, tag);
    ++L->top;
}

script::Table* metatableOf(const script::Value* o)
{
    if (isTable(o))
        return asTable(o)->metatable;
    if (isUserdata(o))
        return asUserdata(o)->metatable;
    return nullptr;
}

void appendNumber(std::string& out, lua_Number n)
{
    char text[script::kNumberTextSize];
    out.append(text, static_cast<size_t>(script::numberToText(n, text)));
}

}  // namespace

lua_CFunction lua_atpanic(lua_State* L, lua_CFunction panicf)
{
    lua_CFunction old = L->shared->panic;
    L->shared->panic = panicf;
    return old;
}

int lua_gettop(lua_State* L) { return static_cast<int>(L->top - L->base); }

void lua_settop(lua_State* L, int idx)
{
    // A non-negative index sets the number of values: missing slots are filled with nil, extra
    // ones dropped.
    if (idx >= 0) {
        script::StackPtr target = L->base + idx;
        if (target > L->stackLast)
            growStack(L, static_cast<int>(target - L->top)), target = L->base + idx;
        while (L->top < target)
            setNil(L->top++);
        L->top = target;
    } else {
        // A negative index keeps values up to that position: -1 changes nothing, -2 pops one, and
        // top never drops below base.
        script::StackPtr target = L->top + (idx + 1);
        L->top = target < L->base ? L->base : target;
    }
}

void lua_pushvalue(lua_State* L, int idx)
{
    script::Value v = *address(L, idx);
    push(L, &v);
}

void lua_remove(lua_State* L, int idx)
{
    script::StackPtr p = acceptable(L, idx);
    // Only a slot between base and top-1 is accepted; pseudo-indices and bad indices leave the
    // stack unchanged.
    if (!p || p < L->base || p >= L->top)
        return;
    // Values above the slot shift down by one and the top shrinks by one.
    for (; p + 1 < L->top; ++p)
        p[0] = p[1];
    --L->top;
}

void lua_insert(lua_State* L, int idx)
{
    script::StackPtr p = acceptable(L, idx);
    if (!p || p < L->base || p >= L->top)
        return;
    // The top value is saved first because the shift writes over its slot.
    script::Value v = L->top[-1];
    for (script::StackPtr q = L->top - 1; q > p; --q)
        q[0] = q[-1];
    *p = v;
}

void lua_replace(lua_State* L, int idx)
{
    script::Value* o = acceptable(L, idx);
    if (o)
        *o = L->top[-1];
    // The top is popped even when the index is invalid and nothing was written.
    --L->top;
}

int lua_checkstack(lua_State* L, int sz)
{
    // A request is refused when it is negative or would take the values above base past 2048.
    if (sz < 0 || (L->top - L->base) + sz > kMaxNativeStack)
        return 0;
    checkStack(L, sz);
    // The frame's top is raised so the requested slots count as part of the current frame.
    if (L->frame->top < L->top + sz)
        L->frame->top = L->top + sz;
    return 1;
}

void lua_xmove(lua_State* from, lua_State* to, int n)
{
    if (from == to || n <= 0)
        return;
    checkStack(to, n);
    // The n values leave from's top and keep their order on to's stack.
    from->top -= n;
    for (int i = 0; i < n; ++i)
        *to->top++ = from->top[i];
}

int lua_type(lua_State* L, int idx)
{
    script::Value* o = acceptable(L, idx);
    return o ? o->tag : LUA_TNONE;
}

const char* lua_typename(lua_State*, int tp)
{
    return tp >= 0 && tp < LUA_NUMTAGS ? kTypeNames[tp] : "no value";
}

int lua_iscfunction(lua_State* L, int idx)
{
    script::Value* o = acceptable(L, idx);
    return o && isFunction(o) && asClosure(o)->isNative;
}

int lua_isnumber(lua_State* L, int idx)
{
    script::Value* o = acceptable(L, idx);
    lua_Number n;
    // True also for values valueToNumber can convert, not only for numbers.
    return o && valueToNumber(o, &n);
}

int lua_isstring(lua_State* L, int idx)
{
    int t = lua_type(L, idx);
    // Numbers count as strings because lua_tostring converts them.
    return t == LUA_TSTRING || t == LUA_TNUMBER;
}

int lua_isuserdata(lua_State* L, int idx)
{
    int t = lua_type(L, idx);
    return t == LUA_TUSERDATA || t == LUA_TLIGHTUSERDATA;
}

int lua_rawequal(lua_State* L, int idx1, int idx2)
{
    script::Value* a = acceptable(L, idx1);
    script::Value* b = acceptable(L, idx2);
    return a && b && rawEquals(a, b);
}

int lua_equal(lua_State* L, int idx1, int idx2)
{
    script::Value* a = acceptable(L, idx1);
    script::Value* b = acceptable(L, idx2);
    return a && b && equalValues(L, a, b);
}

int lua_lessthan(lua_State* L, int idx1, int idx2)
{
    script::Value* a = acceptable(L, idx1);
    script::Value* b = acceptable(L, idx2);
    return a && b && lessThan(L, a, b);
}

lua_Number lua_tonumber(lua_State* L, int idx)
{
    script::Value* o = acceptable(L, idx);
    lua_Number n;
    if (o && valueToNumber(o, &n))
        return n;
    return 0;
}

int lua_toboolean(lua_State* L, int idx)
{
    script::Value* o = acceptable(L, idx);
    // A missing value reads as false, like nil.
    return o && !isFalse(o);
}

const char* lua_tostring(lua_State* L, int idx)
{
    script::Value* o = acceptable(L, idx);
    if (!o)
        return nullptr;
    if (isString(o))
        return asString(o)->chars();
    // A number is replaced in its stack slot by its string, so the value at idx changes type after
    // this call.
    if (!numberToStringInPlace(L, o))
        return nullptr;
    const char* s = asString(o)->chars();
    checkCollect(L);  // the new string is held by its slot
    return s;
}

const lua_WChar* lua_towstring(lua_State* L, int idx)
{
    script::Value* o = acceptable(L, idx);
    if (!o)
        return nullptr;
    if (isWideString(o))
        return asString(o)->units();
    if (!numberToWideStringInPlace(L, o))
        return nullptr;
    const lua_WChar* s = asString(o)->units();
    checkCollect(L);
    return s;
}

size_t lua_strlen(lua_State* L, int idx)
{
    script::Value* o = acceptable(L, idx);
    if (!o)
        return 0;
    if (isString(o) || isWideString(o))
        return asString(o)->length;
    // Numbers are converted in place as in lua_tostring, so the slot holds a string afterwards.
    if (!numberToStringInPlace(L, o))
        return 0;
    size_t length = asString(o)->length;
    checkCollect(L);
    return length;
}

lua_CFunction lua_tocfunction(lua_State* L, int idx)
{
    script::Value* o = acceptable(L, idx);
    if (!o || !isFunction(o) || !asClosure(o)->isNative)
        return nullptr;
    return static_cast<script::NativeClosure*>(asClosure(o))->f;
}

void* lua_touserdata(lua_State* L, int idx)
{
    script::Value* o = acceptable(L, idx);
    if (!o)
        return nullptr;
    if (isLightUserdata(o))
        return o->p;
    if (!isUserdata(o))
        return nullptr;
    script::Userdata* u = asUserdata(o);
    // A pointer userdata keeps a void* in its payload, as lua_pushuserpointer writes it, so the
    // stored pointer is returned instead of the payload's address.
    return isPointerUserdata(u) ? *static_cast<void**>(u->payload()) : u->payload();
}

lua_State* lua_tothread(lua_State* L, int idx)
{
    script::Value* o = acceptable(L, idx);
    return o && isThread(o) ? static_cast<lua_State*>(o->gc) : nullptr;
}

const void* lua_topointer(lua_State* L, int idx)
{
    script::Value* o = acceptable(L, idx);
    if (!o)
        return nullptr;
    switch (o->tag) {
    case LUA_TTABLE:
    case LUA_TFUNCTION:
    case LUA_TTHREAD:
        return o->gc;
    case LUA_TUSERDATA:
    case LUA_TLIGHTUSERDATA:
        // Userdata report what lua_touserdata gives, so a pointer userdata yields the pointer it
        // wraps.
        return lua_touserdata(L, idx);
    default:
        return nullptr;
    }
}

void lua_pushnil(lua_State* L)
{
    pushSlot(L);
    setNil(L->top++);
}

void lua_pushnumber(lua_State* L, lua_Number n)
{
    pushSlot(L);
    setNumber(L->top++, n);
}

void lua_pushlstring(lua_State* L, const char* s, size_t l)
{
    // The collection step runs before the allocation, never while the new string exists off the
    // stack.
    checkCollect(L);
    // A zero length passes "", so s may be null when l is 0.
    pushObject(L, newString(L, l ? s : "", l), LUA_TSTRING);
}

void lua_pushstring(lua_State* L, const char* s)
{
    if (s)
        lua_pushlstring(L, s, std::strlen(s));
    else
        lua_pushnil(L);
}

void lua_pushwstring(lua_State* L, const lua_WChar* s, size_t l)
{
    // With l 0 the string is built from one zero unit, so s may be null.
    static const lua_WChar empty = 0;
    checkCollect(L);
    pushObject(L, newWideString(L, l ? s : &empty, l), LUA_TWSTRING);
}

void lua_pushwstringz(lua_State* L, const lua_WChar* s)
{
    if (s)
        lua_pushwstring(L, s, script::wideLength(s));
    else
        lua_pushnil(L);
}

const char* lua_pushvfstring(lua_State* L, const char* fmt, va_list argp)
{
    std::string out;
    for (const char* p = fmt; *p; ++p) {
        // A '%' that ends the format is copied as a plain character.
        if (*p != '%' || p[1] == '\0') {
            out += *p;
            continue;
        }
        switch (*++p) {
        case 's': {
            const char* s = va_arg(argp, const char*);
            out += s ? s : "(null)";
            break;
        }
        case 'd':
            // %d goes through numberToText like any script number.
            appendNumber(out, va_arg(argp, int));
            break;
        case 'f':
            appendNumber(out, va_arg(argp, lua_Number));
            break;
        case 'c':
            out += static_cast<char>(va_arg(argp, int));
            break;
        case '%':
            out += '%';
            break;
        // An unknown directive is copied literally with its '%' and takes no argument.
        default:
            out += '%';
            out += *p;
            break;
        }
    }
    lua_pushlstring(L, out.data(), out.size());
    // The returned text lives in the string just pushed.
    return asString(L->top - 1)->chars();
}

const char* lua_pushfstring(lua_State* L, const char* fmt, ...)
{
    va_list argp;
    va_start(argp, fmt);
    const char* s = lua_pushvfstring(L, fmt, argp);
    va_end(argp);
    return s;
}

void lua_pushcclosure(lua_State* L, lua_CFunction fn, int n)
{
    checkCollect(L);
    pushSlot(L);
    // The closure's environment is the globals table when the globals slot holds a table, else
    // none.
    script::Table* env = isTable(globalsOf(L)) ? asTable(globalsOf(L)) : nullptr;
    script::NativeClosure* c = newNativeClosure(L, n, env);
    c->f = fn;
    // The n upvalues are popped into the closure, which then takes the slot of the first of them:
    // the stack changes by 1-n.
    L->top -= n;
    for (int i = 0; i < n; ++i)
        c->upvalues[i] = L->top[i];
    setClosure(L->top, c);
    ++L->top;
}

void lua_pushboolean(lua_State* L, int b)
{
    pushSlot(L);
    setBoolean(L->top++, b != 0);
}

void lua_pushlightuserdata(lua_State* L, void* p)
{
    pushSlot(L);
    setLightUserdata(L->top++, p);
}

int lua_pushthread(lua_State* L)
{
    pushObject(L, L, LUA_TTHREAD);
    // Returns 1 only for the state's main thread.
    return L == L->shared->mainThread;
}

void lua_pushuserpointer(lua_State* L, void* p)
{
    checkCollect(L);
    script::Userdata* u = newUserdata(L, 0, true);
    *static_cast<void**>(u->payload()) = p;
    pushObject(L, u, LUA_TUSERDATA);
}

void lua_gettable(lua_State* L, int idx)
{
    // The table value is copied first because the lookup writes its result into the key's slot at
    // top-1.
    script::Value t = *address(L, idx);
    getTable(L, &t, L->top - 1, L->top - 1);
}

void lua_rawget(lua_State* L, int idx)
{
    script::Table* t = tableAt(L, idx);
    // A non-table index yields nil; the key at the top is replaced either way.
    L->top[-1] = t ? *tableGet(t, L->top - 1) : script::kNilValue;
}

void lua_rawgeti(lua_State* L, int idx, int n)
{
    script::Table* t = tableAt(L, idx);
    push(L, t ? tableGetInt(t, n) : &script::kNilValue);
}

void lua_newtable(lua_State* L)
{
    checkCollect(L);
    pushObject(L, newTable(L, 0, -1), LUA_TTABLE);
}

void* lua_newuserdata(lua_State* L, size_t sz)
{
    checkCollect(L);
    script::Userdata* u = newUserdata(L, sz, false);
    pushObject(L, u, LUA_TUSERDATA);
    return u->payload();
}

int lua_getmetatable(lua_State* L, int objindex)
{
    script::Value* o = acceptable(L, objindex);
    script::Table* mt = o ? metatableOf(o) : nullptr;
    // Nothing is pushed without a metatable; only tables and userdata have one here.
    if (!mt)
        return 0;
    pushObject(L, mt, LUA_TTABLE);
    return 1;
}

void lua_getfenv(lua_State* L, int idx)
{
    script::Value* o = acceptable(L, idx);
    // Native closures and script functions without an environment report the globals table.
    if (o && isFunction(o) && !asClosure(o)->isNative && asClosure(o)->env)
        pushObject(L, asClosure(o)->env, LUA_TTABLE);
    else
        lua_pushvalue(L, LUA_GLOBALSINDEX);
}

void lua_getdefaultmetatable(lua_State* L, int tag)
{
    // A tag outside the table's range pushes nil rather than reading past it.
    script::Table* mt = tag >= 0 && tag < LUA_NUMTAGS ? L->shared->typeMetatables[tag] : nullptr;
    if (mt)
        pushObject(L, mt, LUA_TTABLE);
    else
        lua_pushnil(L);
}

int lua_gettablesize(lua_State* L, int idx)
{
    script::Table* t = tableAt(L, idx);
    return t ? tableElementCount(t) : 0;
}

void lua_settable(lua_State* L, int idx)
{
    script::Value t = *address(L, idx);
    setTable(L, &t, L->top - 2, L->top - 1);
    // Key and value are popped after the store; the table stays.
    L->top -= 2;
}

void lua_rawset(lua_State* L, int idx)
{
    script::Table* t = tableAt(L, idx);
    if (t)
        *tableSet(L, t, L->top - 2) = L->top[-1];
    // Both slots are popped even when idx holds no table and nothing was stored.
    L->top -= 2;
}

void lua_rawseti(lua_State* L, int idx, int n)
{
    script::Table* t = tableAt(L, idx);
    if (t)
        *tableSetInt(L, t, n) = L->top[-1];
    --L->top;
}

int lua_setmetatable(lua_State* L, int objindex)
{
    script::Value* o = acceptable(L, objindex);
    script::Value* mtValue = L->top - 1;
    script::Table* mt = isTable(mtValue) ? asTable(mtValue) : nullptr;
    int done = 0;
    // Only a table or nil is accepted as metatable, and only tables and userdata take one; nil
    // clears it.
    if (o && (mt || isNil(mtValue))) {
        if (isTable(o)) {
            asTable(o)->metatable = mt;
            done = 1;
        } else if (isUserdata(o)) {
            asUserdata(o)->metatable = mt;
            done = 1;
        }
    }
    // The metatable value is popped whether or not it was set.
    --L->top;
    return done;
}

int lua_setfenv(lua_State* L, int idx)
{
    script::Value* o = acceptable(L, idx);
    script::Value* env = L->top - 1;
    int done = 0;
    // Only script functions take an environment; natives or a non-table value leave things
    // unchanged, but the value is still popped.
    if (o && isTable(env) && isFunction(o) && !asClosure(o)->isNative) {
        asClosure(o)->env = asTable(env);
        done = 1;
    }
    --L->top;
    return done;
}

void lua_setdefaultmetatable(lua_State* L, int tag)
{
    script::Value* mt = L->top - 1;
    // A non-table value or an out-of-range tag is ignored, so a default metatable cannot be
    // cleared here; the value is popped either way.
    if (isTable(mt) && tag >= 0 && tag < LUA_NUMTAGS)
        L->shared->typeMetatables[tag] = asTable(mt);
    --L->top;
}

int lua_getgcthreshold(lua_State* L)
{
    // Bytes are reported in kilobytes, capped at INT_MAX.
    size_t kb = L->shared->threshold >> 10;
    return kb > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(kb);
}

int lua_getgccount(lua_State* L)
{
    size_t kb = L->shared->bytesInUse >> 10;
    return kb > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(kb);
}

void lua_setgcthreshold(lua_State* L, int newthreshold)
{
    // A negative threshold reads as a huge one, as an unsigned count would.
    size_t kb = static_cast<size_t>(static_cast<unsigned>(newthreshold));
    // Kilobytes are shifted back to bytes, and checkCollect then applies the new threshold at
    // once.
    L->shared->threshold = kb << 10;
    checkCollect(L);
}

const char* lua_version(void) { return LUA_VERSION; }

int lua_next(lua_State* L, int idx)
{
    script::Table* t = tableAt(L, idx);
    // The key is at the top, and one more slot is reserved; tableNext reads the key at top-1 and
    // on success fills that slot and the reserved one with the next key and value.
    pushSlot(L);
    if (t && tableNext(L, t, L->top - 1)) {
        ++L->top;
        return 1;
    }
    // At the end of the table, or for a non-table, the key is popped and nothing is pushed.
    --L->top;
    return 0;
}

void lua_concat(lua_State* L, int n)
{
    if (n >= 2) {
        checkCollect(L);
        // The last argument is the index from base of the top value; the n values collapse into
        // one.
        concat(L, n, static_cast<int>(L->top - L->base) - 1);
        L->top -= n - 1;
    } else if (n == 0) {
        lua_pushlstring(L, "", 0);
    }
}
