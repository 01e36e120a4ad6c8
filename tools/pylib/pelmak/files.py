"""The game's data files as tests and tools write and read them.

A level picture is the one notation for a level: up to 16 lines of up to 21
letters, one a cell (PICTURE_CODES); whatever a picture leaves out (short
lines, missing lines) is outside. The C++ tests read the same letters
(tests/support/test_support.h).
"""
import os

LEVEL_FILE = "media/mapy30.txt"
PROGRESS_FILE = "media/dane.txt"
SNAPSHOT_FILE = "ekran.png"

PREAMBLE_BYTES = 29
RECORD_BYTES = 1044
COLUMNS, ROWS = 21, 16

PICTURE_CODES = {"-": 0, "~": 1, " ": 2, ".": 3, "#": 4, "$": 5, "@": 6, "*": 7, "+": 8}


# --- the progress file ----------------------------------------------------------

def decode_progress(data):
    """The plain text of the progress file: byte i is stored shifted up by i."""
    return bytes((b - i) % 256 for i, b in enumerate(data)).decode("latin-1")


def encode_progress(text):
    """The stored bytes for plain text such as "0.002 2 0 5 5"."""
    return bytes((b + i) % 256 for i, b in enumerate(text.encode("latin-1")))


def write_progress(folder, text):
    """Stores plain progress text in the game folder's progress file."""
    with open(os.path.join(folder, PROGRESS_FILE), "wb") as f:
        f.write(encode_progress(text))


def read_progress(folder):
    with open(os.path.join(folder, PROGRESS_FILE), "rb") as f:
        return decode_progress(f.read())


# --- level pictures -----------------------------------------------------------------

def grid_from_picture(picture):
    """16 rows of 21 cell codes from a picture such as "#####\\n#@$.#\\n#####"."""
    # Only the line break right after an opening triple quote is dropped, so
    # blank lines at the top are rows of outside.
    if picture.startswith("\n"):
        picture = picture[1:]
    lines = picture.rstrip().split("\n")
    if len(lines) > ROWS or any(len(line) > COLUMNS for line in lines):
        raise ValueError("a level picture is at most 21 x 16")
    grid = [[0] * COLUMNS for _ in range(ROWS)]
    for r, line in enumerate(lines):
        for c, letter in enumerate(line):
            if letter not in PICTURE_CODES:
                raise ValueError("%r is no letter of a level picture" % letter)
            grid[r][c] = PICTURE_CODES[letter]
    return grid


# --- the level file -------------------------------------------------------------------

def level_record(grid, header):
    """One record: the header line padded so the record is RECORD_BYTES long,
    then 16 rows of 21 numbers (any integers, so a test can store odd ones)."""
    if len(grid) != ROWS or any(len(row) != COLUMNS for row in grid):
        raise ValueError("%s is not 16 rows of 21" % header)
    body = "".join(" ".join(str(v) for v in row) + "\n" for row in grid)
    pad = RECORD_BYTES - len(body) - len(header) - 1
    if pad < 0:
        raise ValueError("%s does not fit a record" % header)
    record = (header + " " * pad + "\n" + body).encode("ascii")
    assert len(record) == RECORD_BYTES
    return record


PREAMBLE = b"Pelmak Orvo levels, test set\n"
assert len(PREAMBLE) == PREAMBLE_BYTES


def level_file(levels):
    """The bytes of a level file: the preamble, then one record per level. A
    level is a picture or 16 lists of 21 integers."""
    out = bytearray(PREAMBLE)
    for number, level in enumerate(levels, 1):
        grid = grid_from_picture(level) if isinstance(level, str) else level
        out += level_record(grid, "level %d" % number)
    return bytes(out)


def write_level_file(folder, levels):
    with open(os.path.join(folder, LEVEL_FILE), "wb") as f:
        f.write(level_file(levels))


# --- the sprite sheet -------------------------------------------------------------------

ATLAS_MAP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "src", "render", "atlas_map.h")


def atlas_map(path=ATLAS_MAP):
    """The sprite sheet's pieces as the game cuts them: {"TOP_BAR": (x, y,
    width, height), ...} from the game's own table, plus "MIN_SIZE"."""
    import re
    with open(path) as f:
        text = f.read()
    pieces = {name: tuple(int(v) for v in values) for name, *values in
              re.findall(r"constexpr AtlasRect ATLAS_(\w+) = \{(\d+), (\d+), (\d+), (\d+)\};", text)}
    sizes = dict(re.findall(r"constexpr int ATLAS_(\w+) = (\d+);", text))
    if not pieces or "MIN_WIDTH" not in sizes:
        raise ValueError("%s: no sprite sheet table found" % path)
    pieces["MIN_SIZE"] = (int(sizes["MIN_WIDTH"]), int(sizes["MIN_HEIGHT"]))
    pieces["TILE_SIZE"] = int(sizes["TILE_SIZE"])
    return pieces
