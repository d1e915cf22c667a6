/*
 * Interprets the few 8086 instructions that a small machine-code routine needs, inside a single
 * segment, and passes its software interrupts to a handler. Load puts the code in memory; FarCall
 * pushes the arguments and a marker return address, then fetches and executes until a far return
 * lands on that marker. Whatever falls outside this, such as another opcode, a jump out of the
 * segment or an unbalanced stack, ends in a CpuFault. Registers and memory carry over from one
 * FarCall to the next until Reset clears them.
 */
#include "designer/cpu8086.h"

#include <algorithm>
#include <cstdio>

namespace designer {

namespace {

std::string Hex2(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
  return buf;
}

std::string Hex4(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
  return buf;
}

}  // namespace

Cpu8086::Cpu8086() = default;

void Cpu8086::Reset() {
  // Only pages of 256 bytes marked as written are cleared, which keeps a reset cheap. A write to
  // memory_ that skips Touch would survive it.
  for (size_t page = 0; page < dirty_.size(); ++page) {
    if (!dirty_[page]) continue;
    std::fill_n(memory_.begin() + page * 256, 256, uint8_t(0));
    dirty_[page] = false;
  }
  regs_.fill(0);
  cs_ = ds_ = es_ = kSegment;
  ip_ = entry_ = 0;
  steps_ = 0;
}

// Low byte first. The second offset wraps, so a word at FFFF takes its high byte from 0000.
uint16_t Cpu8086::Word(uint16_t offset) const {
  return uint16_t(memory_[offset] | memory_[uint16_t(offset + 1)] << 8);
}

void Cpu8086::SetWord(uint16_t offset, uint16_t value) {
  // Both bytes are marked, since a word at 01FF lies across two pages.
  Touch(offset);
  Touch(uint16_t(offset + 1));
  memory_[offset] = uint8_t(value);
  memory_[uint16_t(offset + 1)] = uint8_t(value >> 8);
}

void Cpu8086::Load(uint16_t offset, const std::string& bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    Touch(uint16_t(offset + i));
    memory_[uint16_t(offset + i)] = uint8_t(bytes[i]);
  }
}

// The segment is checked on every byte, so a far return to anywhere but the marker is caught at
// the next fetch.
uint8_t Cpu8086::FetchByte() {
  if (cs_ != kSegment)
    throw CpuFault("8086: execution left the routine's segment (at " +
                   Hex4(cs_) + ":" + Hex4(ip_) + ")");
  return memory_[ip_++];
}

uint16_t Cpu8086::FetchWord() {
  // A statement of its own, because the low byte must be fetched first and the operands of | have
  // no fixed order.
  uint16_t lo = FetchByte();
  return uint16_t(lo | FetchByte() << 8);
}

void Cpu8086::Push(uint16_t v) {
  regs_[kSp] = uint16_t(regs_[kSp] - 2);
  SetWord(regs_[kSp], v);
}

uint16_t Cpu8086::Pop() {
  uint16_t v = Word(regs_[kSp]);
  regs_[kSp] = uint16_t(regs_[kSp] + 2);
  return v;
}

void Cpu8086::Unknown(uint8_t byte, uint16_t at) const {
  throw CpuFault("8086: unknown instruction byte " + Hex2(byte) +
                 " at offset " + std::to_string(uint16_t(at - entry_)) +
                 " of the routine");
}

// Returns true for a register operand and sets rm_register, or false for a memory operand and sets
// address; the other output is left alone. After opcode 8B, the bytes 5E 06 give register 3 and
// the address BP + 6. The displacement is signed, so FE means -2.
bool Cpu8086::DecodeModRm(uint8_t modrm, uint16_t at, int& reg_field,
                          int& rm_register, uint16_t& address) {
  int mod = modrm >> 6, rm = modrm & 7;
  reg_field = (modrm >> 3) & 7;
  if (mod == 3) {
    rm_register = rm;
    return true;
  }
  if (mod == 0 && rm == 7) {  // [bx], data segment
    address = regs_[kBx];
    return false;
  }
  if (mod == 1 && rm == 6) {  // [bp+disp8], stack segment
    int8_t disp = int8_t(FetchByte());
    address = uint16_t(regs_[kBp] + disp);
    return false;
  }
  throw CpuFault("8086: unknown operand byte " + Hex2(modrm) + " at offset " +
                 std::to_string(uint16_t(at - entry_)) + " of the routine");
}

void Cpu8086::FarCall(uint16_t entry, const uint16_t* args, int count,
                      uint16_t stack_top) {
  entry_ = entry;
  steps_ = 0;
  regs_[kSp] = stack_top;
  // The last argument ends up nearest the return address. With two arguments and a stack top of
  // 1000 they go to 0FFE and 0FFC, and the return address fills 0FFA and 0FF8, where frame_sp
  // points.
  for (int i = 0; i < count; ++i) Push(args[i]);
  // Segment before offset, because the far return pops the offset first.
  Push(kReturnSegment);
  Push(kReturnOffset);
  const uint16_t frame_sp = uint16_t(stack_top - 2 * count - 4);
  cs_ = kSegment;
  ip_ = entry;

  for (;;) {
    // Tested before the fetch: the marker is an address to recognise, not code to run.
    if (cs_ == kReturnSegment && ip_ == kReturnOffset) break;
    if (++steps_ > kStepLimit)
      throw CpuFault("8086: the routine did not return within " +
                     std::to_string(kStepLimit) + " instructions");
    const uint16_t at = ip_;
    const uint8_t op = FetchByte();
    if (op >= 0x50 && op <= 0x57) {  // push r16
      Push(regs_[op - 0x50]);
    } else if (op >= 0x58 && op <= 0x5F) {  // pop r16
      regs_[op - 0x58] = Pop();
    } else if (op == 0x1E) {  // push ds
      Push(ds_);
    } else if (op == 0x07) {  // pop es
      es_ = Pop();
    } else if (op == 0x89 || op == 0x8B) {  // mov r/m16,r16 / mov r16,r/m16
      int reg_field = 0, rm_register = 0;
      uint16_t address = 0;
      bool to_register = op == 0x8B;
      if (DecodeModRm(FetchByte(), uint16_t(at + 1), reg_field, rm_register,
                      address)) {
        if (to_register)
          regs_[reg_field] = regs_[rm_register];
        else
          regs_[rm_register] = regs_[reg_field];
      } else if (to_register) {
        regs_[reg_field] = Word(address);
      } else {
        SetWord(address, regs_[reg_field]);
      }
    } else if (op == 0xCD) {  // int imm8
      uint8_t n = FetchByte();
      // The handler receives the processor itself and reports by its result whether it dealt with
      // the interrupt.
      if (!interrupt_ || !interrupt_(*this, n))
        throw CpuFault("8086: interrupt " + Hex2(n) + "h at offset " +
                       std::to_string(uint16_t(at - entry_)) +
                       " of the routine has no handler");
    } else if (op == 0xCA) {  // retf imm16
      // Read before the pops, while ip_ still points at the operand.
      uint16_t release = FetchWord();
      ip_ = Pop();
      cs_ = Pop();
      regs_[kSp] = uint16_t(regs_[kSp] + release);
    } else {
      Unknown(op, at);
    }
  }
  // The routine must release its own arguments: two of them need a release of 4, and a release of
  // 0 is reported as -4 bytes off.
  if (regs_[kSp] != stack_top)
    throw CpuFault("8086: the routine returned with the stack " +
                   std::to_string(int(int16_t(regs_[kSp] - stack_top))) +
                   " bytes off (its frame began at " + Hex4(frame_sp) + ")");
}

}  // namespace designer
