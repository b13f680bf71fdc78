# The render effects of the screen distortion under shock waves, compiled by
# effectc into the data folder.
set(game_distortion_effects wave screen_distort)
set(game_distortion_effect_outputs)
foreach(effect IN LISTS game_distortion_effects)
  set(output ${GAME_DATA_DIR}/effects/${effect}.quilfx)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${GAME_DATA_DIR}/effects
    COMMAND effectc ${CMAKE_CURRENT_SOURCE_DIR}/effects/${effect}.fx ${output}
    DEPENDS effectc ${CMAKE_CURRENT_SOURCE_DIR}/effects/${effect}.fx
    COMMENT "Compiling the effect ${effect}"
    VERBATIM)
  list(APPEND game_distortion_effect_outputs ${output})
endforeach()
add_custom_target(game_data_distortion_effects DEPENDS ${game_distortion_effect_outputs})
add_dependencies(game_data game_data_distortion_effects)
