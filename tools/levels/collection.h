// A player's level collection, cut into volumes the game can play, each with
// a folder and a progress file of its own under the player's data folder.
#pragma once

#include "level_grid.h"

#include <cstdint>
#include <string>
#include <vector>

// The game starts no level above 40 and its closing list has 40 rows.
constexpr int VOLUME_LEVELS = 40;

// The levels of a volume file for the game's own folder, a whole collection or one volume.
uint64_t text_hash(const std::string& bytes);
// A level by its board alone: the same room from any file, however it is written.
uint64_t level_hash(const LevelGrid& grid);

// The five progress values, as the game stores them (each byte shifted by its position).
struct VolumeProgress {
    bool present = false;
    std::string step_delay = "0.002";
    int speed_level = 2, sound_off = 0, unlocked_level = 1, solved_count = 1;
};
VolumeProgress read_progress(const std::string& path);
bool write_progress(const std::string& path, const VolumeProgress& progress);

// Prints each volume with its levels and every level skipped with its reason.
// 0 when something can be played, 1 when nothing can or the file cannot be read.
int list_collection(const std::string& path, const std::string& program);

// Finds or makes the collection's folder under data_dir, brings its volumes
// up to date with the file and prints the folder of the volume to play
// (volume 0: the first with a level still unsolved). Messages go to standard
// error, one line each, starting with `program`.
int open_collection(const std::string& path, const std::string& data_dir, int volume, const std::string& program);
