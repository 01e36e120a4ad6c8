# Settings every entry point shares: the game's build (top CMakeLists.txt), the
# level toolkit built alone (tools/levels) and the libFuzzer build (tests/fuzz).
# Included once per project; each entry point may set PELMAK_DEFAULT_BUILD_TYPE
# first when another build type suits it better when none is asked for.
include_guard(DIRECTORY)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
if(NOT CMAKE_BUILD_TYPE)
  if(NOT PELMAK_DEFAULT_BUILD_TYPE)
    set(PELMAK_DEFAULT_BUILD_TYPE RelWithDebInfo)
  endif()
  set(CMAKE_BUILD_TYPE ${PELMAK_DEFAULT_BUILD_TYPE})
endif()
add_compile_options(-Wall -Wextra)

# AddressSanitizer and UndefinedBehaviorSanitizer, each fault fatal.
set(PELMAK_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)

# Allegro's add-ons the game uses, and X11 for the window's own calls: the
# imported target PkgConfig::ALLEGRO.
macro(pelmak_find_allegro)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(ALLEGRO REQUIRED IMPORTED_TARGET
    allegro-5 allegro_image-5 allegro_primitives-5 allegro_font-5
    allegro_ttf-5 allegro_audio-5 allegro_acodec-5 x11)
endmacro()

# The game's sources without main(), for a library the game, its tests and
# its tools all link.
function(pelmak_game_sources out root)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${root}/src/*.cpp)
  list(REMOVE_ITEM sources ${root}/src/core/main.cpp)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
