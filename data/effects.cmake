# Our render effects (the veil under open dialogs, the shock-wave ripples and
# the screen distortion they drive, the 3D level transition's gems, board,
# tube and tube cap, the animated skies' picture and light laid in one pass,
# the veil and a still dialog's kept picture over it laid in one pass),
# compiled by effectc into the data folder.
set(game_render_effects grayscale under_dialog wave screen_distort gem3d board3d tube3d tubecap3d sky_glow
    veil_picture)
set(game_render_effect_outputs)
foreach(effect IN LISTS game_render_effects)
  set(output ${GAME_DATA_DIR}/effects/${effect}.quilfx)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${GAME_DATA_DIR}/effects
    COMMAND effectc ${CMAKE_CURRENT_SOURCE_DIR}/effects/${effect}.fx ${output}
    DEPENDS effectc ${CMAKE_CURRENT_SOURCE_DIR}/effects/${effect}.fx
    COMMENT "Compiling the effect ${effect}"
    VERBATIM)
  list(APPEND game_render_effect_outputs ${output})
endforeach()
add_custom_target(game_data_render_effects DEPENDS ${game_render_effect_outputs})
add_dependencies(game_data game_data_render_effects)
