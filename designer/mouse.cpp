/*
 * Reaches the mouse by running a short machine-code routine on an emulated 8086. The routine is
 * built from hexadecimal text into MouseCode; MouseCall places it and four integers in a reset
 * CPU's memory, far-calls it and reads the integers back. When the routine raises interrupt 33h,
 * the handler set by the constructor passes the registers to the Machine. The other mouse methods
 * wrap MouseCall with a function number in the first integer, so BuildMouseCode has to run before
 * them.
 */
#include "designer/mouse.h"

#include <memory>
#include <stdexcept>

#include "designer/cpu8086.h"

namespace designer {

// push bp / mov bp,sp / load the four integers through their addresses /
// push ds, pop es / int 33h / store the four registers back / pop bp /
// retf 8.
const char* const kMouseCodeData =
    "55,89,E5,8B,5E,0C,8B,07,50,8B,5E,0A,8B,07,50,8B,5E,08,8B,0F,"
    "8B,5E,06,8B,17,5B,58,1E,07,CD,33,53,8B,5E,0C,89,07,58,8B,5E,"
    "0A,89,07,8B,5E,08,89,0F,8B,5E,06,89,17,5D,CA,08,00";

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Where the routine and its four integers sit in the segment.
constexpr uint16_t kCodeOffset = 0x0100;
// Four words take 0x80 to 0x87, below the 57 code bytes at 0x100 to 0x138; the stack grows down
// from 0xFFF0, far from both.
constexpr uint16_t kArgsOffset = 0x0080;
constexpr uint16_t kStackTop = 0xFFF0;

}  // namespace

std::string MouseCodeFromData(std::string_view data, int length) {
  std::string code(size_t(length), ' ');
  size_t pos = 0;
  for (int i = 1; i <= length; ++i) {
    // Read the next item: up to the next comma or the end of the text.
    if (pos > data.size())
      throw std::invalid_argument("mouse code: item " + std::to_string(i) +
                                  " of " + std::to_string(length) +
                                  " is missing");
    size_t end = data.find(',', pos);
    std::string_view item = data.substr(
        pos, end == std::string_view::npos ? std::string_view::npos
                                           : end - pos);
    // One past the end marks the text as used up: for "55,89" pos goes 0, 3, 6, and 6 > 5 makes a
    // third item missing. After a trailing comma pos equals the size, so an empty item is reported
    // as malformed instead.
    pos = end == std::string_view::npos ? data.size() + 1 : end + 1;
    int hi = item.size() == 2 ? HexDigit(item[0]) : -1;
    int lo = item.size() == 2 ? HexDigit(item[1]) : -1;
    if (hi < 0 || lo < 0)
      throw std::invalid_argument("mouse code: item " + std::to_string(i) +
                                  " (\"" + std::string(item) +
                                  "\") is not two hexadecimal digits");
    code[size_t(i - 1)] = char(hi * 16 + lo);
  }
  return code;
}

MouseLayer::MouseLayer(platform::Machine& machine)
    : machine_(machine), cpu_(std::make_unique<Cpu8086>()) {
  // The lambda holds this, which stays valid because a MouseLayer can be neither copied nor moved.
  // Interrupts other than 33h are declined with false.
  cpu_->SetInterruptHandler([this](Cpu8086& c, uint8_t n) {
    if (n != 0x33) return false;
    int16_t ax = int16_t(c.reg(Cpu8086::kAx));
    int16_t bx = int16_t(c.reg(Cpu8086::kBx));
    int16_t cx = int16_t(c.reg(Cpu8086::kCx));
    int16_t dx = int16_t(c.reg(Cpu8086::kDx));
    machine_.MouseInterrupt(ax, bx, cx, dx);
    c.set_reg(Cpu8086::kAx, uint16_t(ax));
    c.set_reg(Cpu8086::kBx, uint16_t(bx));
    c.set_reg(Cpu8086::kCx, uint16_t(cx));
    c.set_reg(Cpu8086::kDx, uint16_t(dx));
    return true;
  });
}

// Defined here, where Cpu8086 is complete, because unique_ptr needs the full type to delete it.
MouseLayer::~MouseLayer() = default;

void MouseLayer::BuildMouseCode() {
  MouseCode = MouseCodeFromData(kMouseCodeData);
}

void MouseLayer::MouseCall(int16_t& first, int16_t& second, int16_t& third,
                           int16_t& fourth) {
  Cpu8086& cpu = *cpu_;
  cpu.Reset();
  // The four integers in the data segment, and the routine where the string
  // stands now.
  int16_t* values[4] = {&first, &second, &third, &fourth};
  uint16_t addresses[4];
  for (int i = 0; i < 4; ++i) {
    addresses[i] = uint16_t(kArgsOffset + 2 * i);
    cpu.SetWord(addresses[i], uint16_t(*values[i]));
  }
  cpu.Load(kCodeOffset, MouseCode);
  cpu.FarCall(kCodeOffset, addresses, 4, kStackTop);
  // Reached only when FarCall returns, so a throw leaves the caller's integers unchanged.
  for (int i = 0; i < 4; ++i) *values[i] = int16_t(cpu.Word(addresses[i]));
}

int16_t MouseLayer::MouseReset() {
  int16_t a = 0, b = 0, c = 0, d = 0;
  MouseCall(a, b, c, d);
  return a;
}

void MouseLayer::MouseShow() {
  int16_t a = 1, b = 0, c = 0, d = 0;
  MouseCall(a, b, c, d);
}

void MouseLayer::MouseHide() {
  int16_t a = 2, b = 0, c = 0, d = 0;
  MouseCall(a, b, c, d);
}

void MouseLayer::MouseStatus(int16_t& left, int16_t& right, int16_t& x,
                             int16_t& y) {
  int16_t a = 3, b = 0, c = 0, d = 0;
  MouseCall(a, b, c, d);
  // Bit 0 of the second integer is the left button and bit 1 the right: b = 2 gives left 0 and
  // right -1.
  left = (b & 1) ? -1 : 0;
  right = (b & 2) ? -1 : 0;
  x = c;
  y = d;
}

}  // namespace designer
