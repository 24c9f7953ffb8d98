#include "lua/execcode.h"

#include "lua/memory.h"

namespace script {

namespace {

// The handler of an instruction whose two operands B and C may each be a
// register or a constant, from its registers-only and constant-C handlers.
int pairHandler(Instruction i, int bothRegisters, int constantC)
{
    if (isConstant(argB(i)))
        return opcode(i);
    return isConstant(argC(i)) ? constantC : bothRegisters;
}

// Whether instruction `next` stores the boolean that `i` loads (t[k] = true):
// the pair then runs in one handler. The second keeps its own place and
// handler, for jumps to it.
bool storesLoadedBoolean(Instruction i, Instruction next)
{
    return opcode(i) == OP_LOADBOOL && argC(i) == 0 && opcode(next) == OP_SETTABLE && argC(next) == argA(i);
}

// Whether operand C of i is a string constant of p (a field or method name).
bool stringConstantC(const FunctionProto* p, Instruction i)
{
    return isConstant(argC(i)) && isString(&p->constants[argC(i) - kConstantBase]);
}

// The handler of instruction i of p on its own: one chosen for its operands,
// else its opcode's.
int ownHandler(const FunctionProto* p, Instruction i)
{
    switch (opcode(i)) {
    case OP_ADD: return pairHandler(i, OPX_ADD_RR, OPX_ADD_RK);
    case OP_SUB: return pairHandler(i, OPX_SUB_RR, OPX_SUB_RK);
    case OP_MUL: return pairHandler(i, OPX_MUL_RR, OPX_MUL_RK);
    case OP_DIV: return pairHandler(i, OPX_DIV_RR, OPX_DIV_RK);
    case OP_EQ: return pairHandler(i, OPX_EQ_RR, OPX_EQ_RK);
    case OP_LT: return pairHandler(i, OPX_LT_RR, OPX_LT_RK);
    case OP_LE: return pairHandler(i, OPX_LE_RR, OPX_LE_RK);
    case OP_GETTABLE:
        if (!isConstant(argC(i)))
            return OPX_GETTABLE_R;
        return stringConstantC(p, i) ? int{OPX_GETTABLE_S} : int{OP_GETTABLE};
    case OP_SELF: return stringConstantC(p, i) ? int{OPX_SELF_S} : int{OP_SELF};
    case OP_SETTABLE:
        if (isConstant(argB(i)))  // a field name
            return isConstant(argC(i)) ? int{OP_SETTABLE} : int{OPX_SETTABLE_KR};
        return pairHandler(i, OPX_SETTABLE_RR, OPX_SETTABLE_RK);
    default: return opcode(i);
    }
}

// The handler that runs a register-key GETTABLE and the instruction after
// it, by that instruction's handler; -1 when there is none.
int getTableThen(int next)
{
    switch (next) {
    case OPX_LT_RR: return OPX_GETTABLE_LT;
    case OP_TEST: return OPX_GETTABLE_TEST;
    case OPX_SETTABLE_RR: return OPX_GETTABLE_SETTABLE;
    case OPX_ADD_RR: return OPX_GETTABLE_ADD;
    default: return -1;
    }
}

// The handler that runs an addition or subtraction and the instruction after
// it, given their handlers; -1 when there is none.
int arithmeticThen(int own, int next)
{
    struct Pair {
        int own;
        int next;
        int fused;
    };
    static constexpr Pair kPairs[] = {
        {OPX_ADD_RR, OPX_LT_RR, OPX_ADD_RR_LT},
        {OPX_ADD_RR, OPX_LE_RR, OPX_ADD_RR_LE},
        {OPX_ADD_RK, OPX_LT_RR, OPX_ADD_RK_LT},
        {OPX_ADD_RK, OPX_LE_RR, OPX_ADD_RK_LE},
        {OPX_ADD_RK, OPX_GETTABLE_LT, OPX_ADD_RK_GETTABLE_LT},
        {OPX_SUB_RK, OPX_GETTABLE_LT, OPX_SUB_RK_GETTABLE_LT},
    };
    for (const Pair& pair : kPairs)
        if (pair.own == own && pair.next == next)
            return pair.fused;
    return -1;
}

// The handler of the instruction at n, given its own handler and the own and
// chosen handlers of the instruction after it (-1 past the last one).
int handlerAt(const FunctionProto* p, size_t n, int own, int nextOwn, int nextHandler)
{
    if (nextOwn >= 0 && storesLoadedBoolean(p->code[n], p->code[n + 1]))
        return OPX_LOADBOOL_SETTABLE;
    const int fused = own == OPX_GETTABLE_R ? getTableThen(nextOwn) : arithmeticThen(own, nextHandler);
    return fused >= 0 ? fused : own;
}

// Instructions a constructor's size scan looks at before it gives up.
constexpr size_t kConstructorScanLimit = 64;

// Whether instruction i may stand inside a constructor whose table is in
// register t. Everything there computes into registers above t or stores
// into a table at t or above (nested constructors); comparisons and forward
// jumps come from the values' expressions.
bool insideConstructor(Instruction i, int t)
{
    switch (opcode(i)) {
    case OP_EQ:
    case OP_LT:
    case OP_LE: return true;
    case OP_JMP: return argSBx(i) >= 0;
    case OP_SETTABLE:
    case OP_SETLIST:
    case OP_SETLISTO: return argA(i) >= t;
    case OP_SETGLOBAL:
    case OP_SETUPVAL:
    case OP_RETURN:
    case OP_TAILCALL:
    case OP_FORLOOP:
    case OP_TFORLOOP:
    case OP_TFORPREP:
    case OP_CLOSE: return false;
    default: return argA(i) > t;  // the rest write register A
    }
}

// The stores into the table that the NEWTABLE at n makes, counted up to the
// first instruction that cannot be part of its constructor: its fields,
// plus any stores into the same register that follow. -1 when that end is
// not found nearby.
int tableStoresAfter(const FunctionProto* p, size_t n)
{
    const int t = argA(p->code[n]);
    const size_t end = static_cast<size_t>(p->codeSize);
    int stores = 0;
    for (size_t k = n + 1; k < end && k <= n + kConstructorScanLimit; ++k) {
        const Instruction i = p->code[k];
        if (!insideConstructor(i, t))
            return stores;
        if (opcode(i) == OP_SETTABLE && argA(i) == t)
            ++stores;
        if (opcode(i) == OP_CLOSURE)  // its upvalues are named by the instructions after it
            k += static_cast<size_t>(p->protos[argBx(i)]->upvalueCount);
    }
    return -1;
}

// A NEWTABLE's C is floor(log2 of its record count) + 1, so 2^C nodes hold
// them all; when the count is exactly 2^(C-1) that is twice what is needed
// (a 4-field record would get 8 nodes). In the copy, C becomes the log2 of
// the node count + 1 (0: none), made exact when the constructor shows it.
Instruction sizeNewTable(const FunctionProto* p, size_t n)
{
    const Instruction i = p->code[n];
    const int c = argC(i);
    const bool exact = c > 0 && tableStoresAfter(p, n) == 1 << (c - 1);
    return makeABC(OP_NEWTABLE, argA(i), argB(i), exact ? c : c + 1);
}

// The byte offset of the value that operand B or C names: from the first
// register, or from the first constant plus 1.
uint16_t valueOffset(int operand)
{
    if (isConstant(operand))
        return static_cast<uint16_t>((operand - kConstantBase) * sizeof(Value) + 1);
    return static_cast<uint16_t>(operand * sizeof(Value));
}

ExecInstruction decode(Instruction i, int handler)
{
    ExecInstruction e;
    e.handler = static_cast<uint8_t>(handler);
    e.a = static_cast<uint8_t>(argA(i));
    e.offsetA = static_cast<uint16_t>(argA(i) * sizeof(Value));
    const OperandMode mode = kOperandModes[opcode(i)];
    if (mode == OperandMode::Wide || mode == OperandMode::SignedWide) {
        const uint32_t bx = static_cast<uint32_t>(mode == OperandMode::Wide ? argBx(i) : argSBx(i));
        e.b = static_cast<uint16_t>(bx);
        e.c = static_cast<uint16_t>(bx >> 16);
        return e;
    }
    e.b = static_cast<uint16_t>(mode == OperandMode::Numbers ? argB(i) : valueOffset(argB(i)));
    e.c = static_cast<uint16_t>(mode == OperandMode::ValuesBC ? valueOffset(argC(i)) : argC(i));
    return e;
}

}  // namespace

void buildExecCode(lua_State* L, FunctionProto* p)
{
    const size_t count = static_cast<size_t>(p->codeSize);
    p->exec = newArray<ExecInstruction>(L, count);
    // Backwards: a pair's handler depends on the one after it. The one after
    // keeps its handler, since jumps may land on it.
    int nextOwn = -1;
    int nextHandler = -1;
    for (size_t n = count; n-- > 0;) {
        const int own = ownHandler(p, p->code[n]);
        const int handler = handlerAt(p, n, own, nextOwn, nextHandler);
        p->exec[n] = decode(own == OP_NEWTABLE ? sizeNewTable(p, n) : p->code[n], handler);
        nextOwn = own;
        nextHandler = handler;
    }
}

}  // namespace script
