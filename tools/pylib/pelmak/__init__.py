"""The project's Python support: the game's data files (files), an X server
of one's own (xserver), the real game driven like a player (game) and the
tally of a test script's checks (checks). Used by the tests under tests/
and by the tools (screenshots, the bench); tools never import tests."""
