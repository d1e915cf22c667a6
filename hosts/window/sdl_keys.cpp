/*
 * Turns an SDL key event into a KeyStroke, splitting the modifier mask into separate flags.
 */
#include "hosts/window/sdl_keys.h"

namespace hosts {

KeyStroke PressOf(const SDL_KeyboardEvent& event) {
  const SDL_Keysym& ks = event.keysym;
  const Uint16 mod = ks.mod;
  KeyStroke press;
  press.key = PhysicalKey(uint16_t(ks.scancode));
  press.shift = mod & KMOD_SHIFT;
  press.ctrl = mod & KMOD_CTRL;
  press.left_alt = mod & KMOD_LALT;
  press.right_alt = mod & KMOD_RALT;
  press.alt_graph = mod & KMOD_MODE;
  press.gui = mod & KMOD_GUI;
  press.num_lock = mod & KMOD_NUM;
  // The layout's character before Shift: Shift+A gives 'a', and codes outside 32 to 126 give 0.
  press.typed = (ks.sym >= 32 && ks.sym < 127) ? char(ks.sym) : 0;
  press.repeat = event.repeat != 0;
  return press;
}

}  // namespace hosts
