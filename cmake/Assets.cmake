# Page assets and icons compiled into the program.
#
# Every file below web/ is compressed with Brotli by tools/embed_assets (one build step per
# file, so only changed files are compressed again); the icons are decoded to raw RGBA. A
# generated assembly file pulls the results in with .incbin and a generated C++ file lays the
# table over them, so no megabytes of array text are ever compiled.

enable_language(ASM)

find_package(PNG REQUIRED)

add_executable(embed_assets
  tools/embed_assets/main.cpp
  tools/embed_assets/compress.cpp
  tools/embed_assets/file_io.cpp
  tools/embed_assets/generate.cpp
  tools/embed_assets/png_rgba.cpp)
target_link_libraries(embed_assets PRIVATE PkgConfig::BROTLI PNG::PNG)

set(QUORVALE_WEB_DIR ${CMAKE_SOURCE_DIR}/web)
set(QUORVALE_EMBED_DIR ${CMAKE_BINARY_DIR}/embedded)

# CONFIGURE_DEPENDS: adding or removing a file below web/ re-runs the configure step.
file(GLOB_RECURSE QUORVALE_WEB_FILES CONFIGURE_DEPENDS LIST_DIRECTORIES false
     RELATIVE ${QUORVALE_WEB_DIR} ${QUORVALE_WEB_DIR}/*)

set(QUORVALE_BLOBS)
set(QUORVALE_MANIFEST_TEXT "")
foreach(relative ${QUORVALE_WEB_FILES})
  set(source ${QUORVALE_WEB_DIR}/${relative})
  set(blob ${QUORVALE_EMBED_DIR}/web/${relative}.br)
  add_custom_command(
    OUTPUT ${blob}
    COMMAND embed_assets compress ${source} ${blob}
    DEPENDS embed_assets ${source}
    COMMENT "Compressing web/${relative}"
    VERBATIM)
  list(APPEND QUORVALE_BLOBS ${blob})
  string(APPEND QUORVALE_MANIFEST_TEXT "/${relative}\t${blob}\n")
endforeach()

# Written only when its content changes, so an unchanged file set does not regenerate.
set(QUORVALE_MANIFEST ${QUORVALE_EMBED_DIR}/manifest.txt)
file(GENERATE OUTPUT ${QUORVALE_MANIFEST} CONTENT "${QUORVALE_MANIFEST_TEXT}")

set(QUORVALE_ICON_DIR ${CMAKE_SOURCE_DIR}/client/icons)
set(QUORVALE_WINDOW_ICON ${QUORVALE_EMBED_DIR}/window_icon.rgba)
set(QUORVALE_TRAY_ICON ${QUORVALE_EMBED_DIR}/tray_icon.rgba)
add_custom_command(
  OUTPUT ${QUORVALE_WINDOW_ICON}
  COMMAND embed_assets rgba ${QUORVALE_ICON_DIR}/32x32.png 32 32 ${QUORVALE_WINDOW_ICON}
  DEPENDS embed_assets ${QUORVALE_ICON_DIR}/32x32.png
  COMMENT "Decoding icons/32x32.png"
  VERBATIM)
add_custom_command(
  OUTPUT ${QUORVALE_TRAY_ICON}
  COMMAND embed_assets rgba ${QUORVALE_ICON_DIR}/icon.png 512 512 ${QUORVALE_TRAY_ICON}
  DEPENDS embed_assets ${QUORVALE_ICON_DIR}/icon.png
  COMMENT "Decoding icons/icon.png"
  VERBATIM)

set(QUORVALE_EMBED_ASM ${QUORVALE_EMBED_DIR}/embedded_assets.S)
set(QUORVALE_EMBED_CPP ${QUORVALE_EMBED_DIR}/embedded_assets.cpp)
add_custom_command(
  OUTPUT ${QUORVALE_EMBED_ASM} ${QUORVALE_EMBED_CPP}
  COMMAND embed_assets generate ${QUORVALE_MANIFEST} ${QUORVALE_WINDOW_ICON} ${QUORVALE_TRAY_ICON}
          ${QUORVALE_EMBED_ASM} ${QUORVALE_EMBED_CPP}
  DEPENDS embed_assets ${QUORVALE_MANIFEST} ${QUORVALE_BLOBS} ${QUORVALE_WINDOW_ICON} ${QUORVALE_TRAY_ICON}
  COMMENT "Generating the embedded asset table"
  VERBATIM)

add_library(quorvale_embedded STATIC ${QUORVALE_EMBED_ASM} ${QUORVALE_EMBED_CPP})
# Only the table's types are needed from the framework, not its code.
target_include_directories(quorvale_embedded PRIVATE ${CMAKE_SOURCE_DIR}/client/src
                           ${CMAKE_SOURCE_DIR}/framework/include)
# The assembler's .incbin is invisible to dependency scanning: name the files it reads.
set_source_files_properties(${QUORVALE_EMBED_ASM} PROPERTIES
  OBJECT_DEPENDS "${QUORVALE_BLOBS};${QUORVALE_WINDOW_ICON};${QUORVALE_TRAY_ICON}")
