// The one keyboard snapshot every loop reads into, once per pass.
#pragma once

#include <allegro5/allegro.h>

extern ALLEGRO_KEYBOARD_STATE keyboard_snapshot;

// Reads the keyboard into the snapshot; an empty snapshot without a keyboard.
// Also where a resized window is taken into account, once per pass.
void read_keyboard();
bool key_held(int keycode);
// For tests and tools that drive the rules without a keyboard.
void set_key_held(int keycode, bool held);
void release_all_keys();
// Polls the mouse, the pointer in the game's 1024 x 768 pixels whatever the
// display's size; the state stands as it was without a mouse.
void read_mouse(ALLEGRO_MOUSE_STATE& state);
