// A small 8086 that runs short far-called routines in one 64 KB segment.
// It knows only the instructions the designer's mouse routine uses and
// refuses every other byte with an exception naming the byte and where it
// stood, so a damaged routine fails clearly instead of doing something else.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace designer {

// The routine hit an instruction this CPU does not know, touched memory
// outside its segment, or did not return to its caller.
class CpuFault : public std::runtime_error {
 public:
  explicit CpuFault(const std::string& what) : std::runtime_error(what) {}
};

class Cpu8086 {
 public:
  // The one segment: code, data and stack all live here.
  static constexpr uint16_t kSegment = 0x2000;
  // Where the caller's far return address points (outside the segment, so a
  // routine can never fall through into it).
  static constexpr uint16_t kReturnSegment = 0x1000;
  static constexpr uint16_t kReturnOffset = 0x0000;
  // A routine that runs longer than this is taken to be lost.
  static constexpr int kStepLimit = 100000;

  enum Reg16 { kAx, kCx, kDx, kBx, kSp, kBp, kSi, kDi };

  // Interrupt handler: gets the CPU and the interrupt number. Unset, or
  // returning false: the interrupt is refused (CpuFault).
  using InterruptHandler = std::function<bool(Cpu8086&, uint8_t)>;

  Cpu8086();

  // Back to the state of a new CPU: memory and registers zero, every segment
  // register at kSegment. Clears only the memory written since the last
  // reset.
  void Reset();

  uint16_t reg(Reg16 r) const { return regs_[r]; }
  void set_reg(Reg16 r, uint16_t v) { regs_[r] = v; }
  uint16_t ds() const { return ds_; }
  uint16_t es() const { return es_; }

  uint16_t Word(uint16_t offset) const;
  void SetWord(uint16_t offset, uint16_t value);
  void Load(uint16_t offset, const std::string& bytes);

  void SetInterruptHandler(InterruptHandler handler) {
    interrupt_ = std::move(handler);
  }

  // Far-calls the routine at kSegment:entry with `args` pushed first to last
  // (the first deepest) as the caller's near arguments, then the far return
  // address. Runs until the routine returns far to that address. The stack
  // starts at `stack_top`. Throws CpuFault if the routine does anything else
  // or leaves the stack other than as it found it before the arguments.
  void FarCall(uint16_t entry, const uint16_t* args, int count,
               uint16_t stack_top);

  // Instructions executed by the last FarCall.
  int steps() const { return steps_; }

 private:
  uint8_t FetchByte();
  uint16_t FetchWord();
  void Push(uint16_t v);
  uint16_t Pop();
  [[noreturn]] void Unknown(uint8_t byte, uint16_t at) const;
  // Decodes a ModRM byte of a word move. Register form: returns true and
  // sets `reg_operand`; memory form: returns false and sets `address`.
  bool DecodeModRm(uint8_t modrm, uint16_t at, int& reg_field,
                   int& rm_register, uint16_t& address);

  // Marks the 256-byte page holding `offset` as written.
  void Touch(uint16_t offset) { dirty_[offset >> 8] = true; }

  std::array<uint8_t, 65536> memory_{};
  std::array<bool, 256> dirty_{};
  std::array<uint16_t, 8> regs_{};
  // One segment holds code, data and stack, so SS is always that segment.
  uint16_t cs_ = kSegment, ds_ = kSegment, es_ = kSegment;
  uint16_t ip_ = 0;
  uint16_t entry_ = 0;
  int steps_ = 0;
  InterruptHandler interrupt_;
};

}  // namespace designer
