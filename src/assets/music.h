// The finale's music, played as a stream from its file: decoding the whole
// piece at start-up cost a tenth of a second and 11 MiB for music that plays
// only after the last level.
#pragma once

// Opens the music file, which reads and checks its headers; a missing or
// damaged file is fatal. Without a sound device the stream is closed again
// at once: nothing would ever play it.
void open_music();
// From its beginning, once, on the default mixer.
void start_music(float gain);
void stop_music();
void close_music();
