/*
 * Owns the finale's music stream in game_assets.music_track. open_music loads it at start-up,
 * start_music rewinds it and attaches it to the default mixer, stop_music detaches it, and
 * close_music destroys it at shut-down. music_attached records whether the stream is on the mixer,
 * so stopping twice, or stopping music that never started, does nothing.
 */
#include "assets/music.h"

#include <allegro5/allegro_audio.h>

#include "assets/assets.h"
#include "level/data_file.h"

constexpr const char* MUSIC_FILE = "media/Lumavale.ogg";
// Four buffers of 2048 samples: about 0.2 s of sound decoded ahead.
constexpr size_t STREAM_BUFFERS = 4;
constexpr unsigned int STREAM_BUFFER_SAMPLES = 2048;

static bool music_attached = false;

void open_music() {
    ALLEGRO_AUDIO_STREAM* stream =
        is_regular_file(MUSIC_FILE) ? al_load_audio_stream(MUSIC_FILE, STREAM_BUFFERS, STREAM_BUFFER_SAMPLES) : nullptr;
    // The file is checked before audio_ready, so a missing or damaged file ends the game even on a
    // machine that would never play it.
    if (!stream) fail_to_load(MUSIC_FILE);
    if (!audio_ready) {
        al_destroy_audio_stream(stream);
        stream = nullptr;
    }
    game_assets.music_track = stream;
    music_attached = false;
}

void start_music(float gain) {
    ALLEGRO_AUDIO_STREAM* stream = game_assets.music_track;
    if (!audio_ready || !stream) return;
    // The stream is detached first, because a stream still on a mixer cannot be attached again.
    stop_music();
    al_rewind_audio_stream(stream);
    al_set_audio_stream_gain(stream, gain);
    al_set_audio_stream_pan(stream, 0.0f);
    al_set_audio_stream_speed(stream, 1.0f);
    // Plays to its end and stops, with no loop.
    al_set_audio_stream_playmode(stream, ALLEGRO_PLAYMODE_ONCE);
    // If attaching fails, the stream stays silent and stop_music has nothing to undo.
    music_attached = al_attach_audio_stream_to_mixer(stream, al_get_default_mixer());
    if (music_attached) al_set_audio_stream_playing(stream, true);
}

void stop_music() {
    if (!music_attached || !game_assets.music_track) return;
    al_set_audio_stream_playing(game_assets.music_track, false);
    al_detach_audio_stream(game_assets.music_track);
    music_attached = false;
}

void close_music() {
    stop_music();
    if (game_assets.music_track) al_destroy_audio_stream(game_assets.music_track);
    game_assets.music_track = nullptr;
}
