/*
 * Two tables indexed by OpCode, in the enum's order: each opcode's printable name, and what its B
 * and C operands are.
 */
#include "lua/opcodes.h"

namespace script {

const char* const kOpCodeNames[kNumOpCodes] = {
    "MOVE",    "LOADK",  "LOADBOOL", "LOADNIL", "GETUPVAL", "GETGLOBAL", "GETTABLE", "SETGLOBAL", "SETUPVAL", "SETTABLE",
    "NEWTABLE", "SELF",  "ADD",      "SUB",     "MUL",      "DIV",       "BAND",     "BOR",       "SHL",      "SHR",
    "POW",     "UNM",    "NOT",      "CONCAT",  "JMP",      "EQ",        "LT",       "LE",        "TEST",     "CALL",
    "TAILCALL", "RETURN", "FORLOOP", "TFORLOOP", "TFORPREP", "SETLIST",  "SETLISTO", "CLOSE",     "CLOSURE"};

namespace {

constexpr OperandMode N = OperandMode::Numbers;
constexpr OperandMode V = OperandMode::ValueB;
constexpr OperandMode VV = OperandMode::ValuesBC;
constexpr OperandMode W = OperandMode::Wide;
constexpr OperandMode SW = OperandMode::SignedWide;

}  // namespace

// Ten entries a row, and each row's comment names its first and last opcode, so an opcode added to
// the enum needs its entry at the same position here and in kOpCodeNames.
const OperandMode kOperandModes[kNumOpCodes] = {
    V,  W,  N,  V,  N,  W,  VV, W,  N,  VV,  // MOVE ... SETTABLE
    N,  VV, VV, VV, VV, VV, VV, VV, VV, VV,  // NEWTABLE ... SHR
    VV, V,  V,  N,  SW, VV, VV, VV, V,  N,   // POW ... CALL
    N,  N,  SW, N,  SW, W,  W,  N,  W};      // TAILCALL ... CLOSURE

}  // namespace script
