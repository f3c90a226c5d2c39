# Every library the engine stands on, gathered into one interface target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(Bullet REQUIRED)
find_package(SDL2 REQUIRED)
find_package(SDL2_mixer REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(Freetype REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(pugixml REQUIRED)
find_package(CURL REQUIRED)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

add_library(halvik_deps INTERFACE)
# Bullet's headers are third-party: include them as system headers so our warnings stay ours.
target_include_directories(halvik_deps SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(halvik_deps INTERFACE
  ${BULLET_LIBRARIES}
  SDL2::SDL2 SDL2_mixer::SDL2_mixer
  glm::glm nlohmann_json::nlohmann_json
  Freetype::Freetype PkgConfig::HARFBUZZ PkgConfig::FRIBIDI
  SQLite::SQLite3
  OpenGL::OpenGL OpenGL::EGL PkgConfig::EPOXY PkgConfig::STB
  PkgConfig::LIBZIP PkgConfig::XLSXWRITER pugixml::pugixml
  CURL::libcurl
  Threads::Threads ${CMAKE_DL_LIBS})
target_compile_definitions(halvik_deps INTERFACE GLM_FORCE_XYZW_ONLY)
if(HALVIK_SANITIZE)
  target_compile_options(halvik_deps INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(halvik_deps INTERFACE -fsanitize=address,undefined)
endif()
if(HALVIK_FUZZ)
  # Every library is checked by ASan and UBSan; fuzz/CMakeLists.txt adds the fuzzer's coverage to the code
  # under fuzz (clang 14 cannot compile coroutines with coverage and UBSan together).
  target_compile_options(halvik_deps INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                               -fno-sanitize-recover=undefined)
  target_link_options(halvik_deps INTERFACE -fsanitize=address,undefined)
endif()
