# Generated sounds, music, models, hyperspace paths, particle effects and
# animations, and the hand-written quest, music and Zen files, all written
# into GAME_DATA_DIR by the build.

set(MEDIA_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})

# Models and the textures they name, made by our own generator.
set(media_models temple.p3d questtemple.p3d gemRed.p3d gemWhite.p3d gemGreen.p3d gemYellow.p3d
    gemPurple.p3d gemOrange.p3d gemBlue.p3d board.p3d warptube.p3d warptube_cap.p3d)
set(media_textures board.png board_frame.png warptube_cap.png temple_stone.png temple_floor.png
    questtemple_floor.png)
set(media_generated)
foreach(file IN LISTS media_models)
  list(APPEND media_generated ${GAME_DATA_DIR}/${file})
endforeach()
foreach(file IN LISTS media_textures)
  list(APPEND media_generated ${GAME_DATA_DIR}/images/NonResize/tex/${file})
endforeach()
add_custom_command(
  OUTPUT ${media_generated}
  COMMAND mediagen ${GAME_DATA_DIR}
  DEPENDS mediagen
  COMMENT "Generating models and textures"
  VERBATIM)
add_custom_target(game_data_media DEPENDS ${media_generated})
add_dependencies(game_data game_data_media)
