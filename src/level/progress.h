// The progress that survives from one run to the next: "media/dane.txt".
#pragma once

#include <string>

#include "level/file_formats.h"

constexpr float DEFAULT_STEP_DELAY = 0.002f;
constexpr float MAX_STEP_DELAY = 0.003f;
constexpr int DEFAULT_SPEED_LEVEL = 2;
// The walking pause of each speed setting, 1 to 4.
constexpr float SPEED_STEP_DELAYS[] = {0.003f, 0.002f, 0.001f, 0.0f};

extern float step_delay;    // seconds of rest after every play frame
extern int speed_level;     // 1..4
extern int sound_off;       // 1 silences the cues
extern int unlocked_level;  // highest level open for play
extern int solved_count;
extern int level_count;  // one more than the number of levels in the level file

void load_progress();
// Replaces the file atomically; a failed save leaves the old file whole.
void save_progress();

// The plain text of the five values (stored shifted: shift_progress_bytes).
std::string progress_plain_text();
// Reads the values from plain text as far as they parse; returns false when
// the text was unusable from the start.
void read_progress_text(const std::string& plain);
int level_count_for_size(long long file_size);
// A speed setting that disagrees with a pause of the speed table takes the
// setting of that pause.
void match_speed_to_pause();
