// The designer's only way to the mouse: a 57-byte machine-code routine kept
// in a string, far-called with the addresses of four integers, which loads
// them into AX, BX, CX and DX, raises interrupt 33h and stores the four
// registers back. The routine and the 8086 it runs on belong to the
// designer; every call starts the 8086 afresh, so no call sees another's
// registers or memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/machine.h"

namespace designer {

class Cpu8086;

// The routine's bytes, as the data text of two-digit hexadecimal items they
// are built from.
extern const char* const kMouseCodeData;
constexpr int kMouseCodeLength = 57;

// Builds a routine from `data`: a string of `length` blanks, then byte i
// set from the i-th comma-separated hexadecimal item. A missing or
// malformed item throws std::invalid_argument naming it.
std::string MouseCodeFromData(std::string_view data,
                              int length = kMouseCodeLength);

class MouseLayer {
 public:
  explicit MouseLayer(platform::Machine& machine);
  ~MouseLayer();
  MouseLayer(const MouseLayer&) = delete;
  MouseLayer& operator=(const MouseLayer&) = delete;

  // The mouse-call routine; empty until BuildMouseCode has run.
  std::string MouseCode;

  // Sets MouseCode from kMouseCodeData.
  void BuildMouseCode();

  // Runs MouseCode far-called with the addresses of the four integers
  // (first to last) on the 8086; interrupt 33h goes to
  // machine.MouseInterrupt. The four come back as the driver left AX, BX,
  // CX and DX. Throws CpuFault when the routine is not what it should be.
  void MouseCall(int16_t& first, int16_t& second, int16_t& third,
                 int16_t& fourth);

  // -1 when a mouse driver is present.
  int16_t MouseReset();
  void MouseShow();
  void MouseHide();
  // left/right: -1 while held, else 0; x, y in screen pixels.
  void MouseStatus(int16_t& left, int16_t& right, int16_t& x, int16_t& y);

 private:
  platform::Machine& machine_;
  std::unique_ptr<Cpu8086> cpu_;  // 64 KiB, made once
};

}  // namespace designer
