/*
 * Checks the mouse routine from its hex text up to the calls that use it. The routine is first
 * compared byte by byte, then run directly on a Cpu8086 with a recording interrupt handler, then
 * run through MouseLayer, where damaged code must end in a CpuFault. The last tests set the
 * machine's mouse through HostPort and compare what the layer reports. BuildMouseCode has to run
 * before any call that goes through the layer.
 */
#include "designer/mouse.h"

#include <gtest/gtest.h>

#include "designer/cpu8086.h"
#include "platform/port/host_port.h"
#include "platform/machine.h"

namespace designer {
namespace {

// The corruption cases below give their offsets as indexes into this same sequence, so a changed
// byte here may call for new cases there.
const uint8_t kExpectedCode[57] = {
    0x55, 0x89, 0xE5, 0x8B, 0x5E, 0x0C, 0x8B, 0x07, 0x50, 0x8B, 0x5E, 0x0A,
    0x8B, 0x07, 0x50, 0x8B, 0x5E, 0x08, 0x8B, 0x0F, 0x8B, 0x5E, 0x06, 0x8B,
    0x17, 0x5B, 0x58, 0x1E, 0x07, 0xCD, 0x33, 0x53, 0x8B, 0x5E, 0x0C, 0x89,
    0x07, 0x58, 0x8B, 0x5E, 0x0A, 0x89, 0x07, 0x8B, 0x5E, 0x08, 0x89, 0x0F,
    0x8B, 0x5E, 0x06, 0x89, 0x17, 0x5D, 0xCA, 0x08, 0x00};

TEST(MouseCode, IsBuiltFromItsDataItemsInOrder) {
  platform::Machine machine;
  MouseLayer mouse(machine);
  EXPECT_EQ(mouse.MouseCode, "");
  mouse.BuildMouseCode();
  // An assertion that stops the test, since the loop below would index past the end of a shorter
  // string.
  ASSERT_EQ(mouse.MouseCode.size(), 57u);
  for (int i = 0; i < 57; ++i)
    EXPECT_EQ(uint8_t(mouse.MouseCode[size_t(i)]), kExpectedCode[i])
        << "byte " << i;
}

TEST(MouseCode, ReadsItemsOneByOneAndRejectsBadOnes) {
  EXPECT_EQ(MouseCodeFromData("cd,33,0a", 3), std::string("\xCD\x33\x0A", 3));
  // Items beyond the length are not read; a short text leaves items missing.
  EXPECT_EQ(MouseCodeFromData("01,02,03", 2), std::string("\x01\x02", 2));
  // In turn: an item missing, one digit, a digit that is not hex, an empty item, and three digits.
  // The last text is as long as a good one, so its total length does not give it away.
  for (const char* bad : {"01,02", "01,2,03", "01,0G,03", "01,,03", "01,020,3"})
    EXPECT_THROW(MouseCodeFromData(bad, 3), std::invalid_argument) << bad;
}

// The routine run with a recording interrupt 33h: the four values must
// reach AX, BX, CX and DX and the registers come back in the same order.
TEST(MouseCall, PassesFourValuesThroughTheRoutine) {
  const std::string code = MouseCodeFromData(kMouseCodeData);
  Cpu8086 cpu;
  const uint16_t addresses[4] = {0x0200, 0x0202, 0x0204, 0x0206};
  // Four different values, so that two swapped registers show up; the negative one and the largest
  // int16_t check that all 16 bits pass.
  const int16_t in[4] = {1234, -2, 77, 32767};
  for (int i = 0; i < 4; ++i) cpu.SetWord(addresses[i], uint16_t(in[i]));
  cpu.Load(0x0300, code);
  uint16_t seen[4] = {}, es = 0;
  int calls = 0;
  cpu.SetInterruptHandler([&](Cpu8086& c, uint8_t n) {
    if (n != 0x33) return false;
    ++calls;
    seen[0] = c.reg(Cpu8086::kAx);
    seen[1] = c.reg(Cpu8086::kBx);
    seen[2] = c.reg(Cpu8086::kCx);
    seen[3] = c.reg(Cpu8086::kDx);
    es = c.es();
    // The answers differ from the inputs and from each other, so the words read back after the
    // call can only come from here. As int16_t, 0xFFFF reads as -1 and 0x8000 as -32768.
    c.set_reg(Cpu8086::kAx, 0xFFFF);
    c.set_reg(Cpu8086::kBx, 5);
    c.set_reg(Cpu8086::kCx, 639);
    c.set_reg(Cpu8086::kDx, 0x8000);
    return true;
  });
  cpu.FarCall(0x0300, addresses, 4, 0xF000);
  EXPECT_EQ(calls, 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(int16_t(seen[i]), in[i]) << i;
  EXPECT_EQ(es, cpu.ds());
  EXPECT_EQ(int16_t(cpu.Word(0x0200)), -1);
  EXPECT_EQ(cpu.Word(0x0202), 5);
  EXPECT_EQ(cpu.Word(0x0204), 639);
  EXPECT_EQ(int16_t(cpu.Word(0x0206)), -32768);
  EXPECT_EQ(cpu.reg(Cpu8086::kSp), 0xF000);  // retf 8 took the addresses
}

struct Corruption {
  int offset;
  uint8_t byte;
  const char* message;  // part of the fault's text
};

class MouseCallCorrupted : public testing::TestWithParam<Corruption> {};

// The message is matched as a part of the fault's text, so the wording around it may change. An
// exception of another type is not caught here and fails the test.
TEST_P(MouseCallCorrupted, FailsNamingTheByteAndOffset) {
  const Corruption& c = GetParam();
  platform::Machine machine;
  MouseLayer mouse(machine);
  mouse.BuildMouseCode();
  mouse.MouseCode[size_t(c.offset)] = char(c.byte);
  int16_t a = 3, b = 0, x = 0, y = 0;
  try {
    mouse.MouseCall(a, b, x, y);
    ADD_FAILURE() << "no fault";
  } catch (const CpuFault& e) {
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
        << e.what();
  }
}

// A fault names the offset where the instruction starts, which need not be the byte changed: the
// interrupt number is at 30, but its fault is reported at 29. In the last case the return releases
// 6 bytes instead of 8, leaving one of the four addresses on the stack.
INSTANTIATE_TEST_SUITE_P(
    Bytes, MouseCallCorrupted,
    testing::Values(
        Corruption{3, 0x8A, "unknown instruction byte 8A at offset 3"},
        Corruption{0, 0x90, "unknown instruction byte 90 at offset 0"},
        Corruption{54, 0xCB, "unknown instruction byte CB at offset 54"},
        Corruption{7, 0x06, "unknown operand byte 06 at offset 7"},
        Corruption{30, 0x21, "interrupt 21h at offset 29"},
        Corruption{55, 0x06, "stack"}));

TEST(MouseCall, TruncatedRoutineRunsOffItsEndAndFails) {
  platform::Machine machine;
  MouseLayer mouse(machine);
  mouse.BuildMouseCode();
  mouse.MouseCode.resize(54);  // no retf: the zero bytes after it are unknown
  int16_t a = 3, b = 0, c = 0, d = 0;
  EXPECT_THROW(mouse.MouseCall(a, b, c, d), CpuFault);
}

// The 8086 is made once and reused: a call must not see what an earlier
// call left in its memory or registers.
TEST(MouseCall, EachCallStartsFromAFreshCpu) {
  platform::Machine machine;
  // The first call has to succeed, as nothing here catches a fault from it.
  platform::HostPort(machine).mouse().SetPresent(true);
  MouseLayer mouse(machine);
  mouse.BuildMouseCode();
  int16_t a = 3, b = 0, c = 0, d = 0;
  mouse.MouseCall(a, b, c, d);  // leaves the whole routine in memory
  // Cut short, the routine must run into zero bytes, not the old retf.
  mouse.MouseCode.resize(54);
  a = 3, b = 0, c = 0, d = 0;
  EXPECT_THROW(mouse.MouseCall(a, b, c, d), CpuFault);
  // A routine that faulted part-way leaves nothing behind either.
  mouse.BuildMouseCode();
  platform::HostPort(machine).mouse().MoveTo(320, 100);
  // 9 is neither of the values a button can report (0 or -1), so a call that stored nothing would
  // be noticed.
  int16_t left = 9, right = 9, x = 0, y = 0;
  mouse.MouseStatus(left, right, x, y);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 0);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 100);
}

TEST(MouseLayer, ResetShowHideAndStatusReachTheDriver) {
  platform::Machine machine;
  MouseLayer mouse(machine);
  mouse.BuildMouseCode();
  platform::HostPort(machine).mouse().SetPresent(true);
  EXPECT_EQ(mouse.MouseReset(), -1);
  EXPECT_FALSE(platform::HostPort(machine).mouse_driver().pointer_visible());
  mouse.MouseShow();
  EXPECT_TRUE(platform::HostPort(machine).mouse_driver().pointer_visible());
  mouse.MouseHide();
  EXPECT_FALSE(platform::HostPort(machine).mouse_driver().pointer_visible());
  mouse.MouseShow();

  // Bit 0 of buttons is the left button and bit 1 the right; a pressed one is reported as -1, so 3
  // gives -1 for both.
  struct Case {
    uint16_t buttons;
    int16_t left, right;
  };
  for (Case c : {Case{0, 0, 0}, Case{1, -1, 0}, Case{2, 0, -1},
                 Case{3, -1, -1}}) {
    // y differs in each round (7, 8, 9, 10), so a position left from the round before would fail.
    platform::HostPort(machine).mouse().MoveTo(639, 7 + c.buttons);
    platform::HostPort(machine).mouse().SetButtons(c.buttons);
    int16_t left = 9, right = 9, x = 0, y = 0;
    mouse.MouseStatus(left, right, x, y);
    EXPECT_EQ(left, c.left) << c.buttons;
    EXPECT_EQ(right, c.right) << c.buttons;
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 7 + c.buttons);
  }
}

TEST(MouseLayer, ResetWithoutAMouseIsNotMinusOne) {
  platform::Machine machine;
  MouseLayer mouse(machine);
  mouse.BuildMouseCode();
  platform::HostPort(machine).mouse().SetPresent(false);
  EXPECT_NE(mouse.MouseReset(), -1);
  // Only the buttons are checked without a mouse; x and y are passed because the call needs them,
  // and nothing is required of them.
  int16_t left = 9, right = 9, x = 1, y = 1;
  mouse.MouseStatus(left, right, x, y);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 0);
}

}  // namespace
}  // namespace designer
