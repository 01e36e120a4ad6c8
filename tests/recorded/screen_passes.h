// Scripts and cuts for the screens that run their own passes inside a frame:
// the menu and the level selection.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "recorder.h"

namespace recorded {

// The pointer over the menu button of the top bar.
constexpr int MENU_BUTTON_X = 940, MENU_BUTTON_Y = 30;

// What is held in one pass (from 0) of a screen's own loop. The pointer set
// here is what the pass polls; its hit test sees the previous pass's pointer.
using PassInput = std::function<void(int pass, Held&)>;

// The menu button held with the primary button in frames click_frame - 1 and
// click_frame, so the menu opens in click_frame; `menu` drives the menu's
// passes, `selection` those of the level selection reached from it.
Input through_menu(PassInput menu, PassInput selection = {}, int click_frame = 1);

// A screen's passes cut at its mouse polls: pass p runs from its poll to the
// next one (so the drawing of the selection's pass and whatever the pass ends
// with are inside). A pass that would show the picture on screen draws
// nothing and only rests (see test_quiet_screens.cpp).
std::vector<std::span<const Event>> passes(std::span<const Event> events);
// The menu's own events, without the level selection's.
std::span<const Event> menu_only(std::span<const Event> menu);

// A texts file whose every line names its slot ("slot 38"); the slots that
// take a number hold one "%d".
std::string numbered_ui_texts();
// A level file of n copies of the default level.
std::string levels_file(int n);

std::vector<Event> events_of(std::span<const Event> events, Kind kind, Pic picture);

}  // namespace recorded
