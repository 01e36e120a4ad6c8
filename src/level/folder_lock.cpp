#include "level/folder_lock.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// The folder that holds the progress: a player folder whose media/ is a link
// shares it, and so shares the lock, with every folder linked the same way.
constexpr const char* LOCKED_FOLDER = "media";

// Open for the life of the process; closing it would drop the lock.
static int lock_fd = -1;

void lock_player_folder() {
    if (lock_fd >= 0) return;
    int fd = open(LOCKED_FOLDER, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Without media/ the start ends on its first missing file, with its own line.
    if (fd < 0) return;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        lock_fd = fd;
        return;
    }
    int error = errno;
    close(fd);
    // A file system without locks: play on unguarded rather than not at all.
    if (error != EWOULDBLOCK) return;
    std::error_code failed;
    std::string folder = std::filesystem::current_path(failed).string();
    fprintf(stderr, "pelmak: the game is already running in %s; close it first (one copy at a time per folder)\n",
            failed ? "this folder" : folder.c_str());
    exit(1);
}
