# Generated sounds, music, models, hyperspace paths, particle effects and
# animations, and the hand-written quest, music and Zen files, all written
# into GAME_DATA_DIR by the build.

set(MEDIA_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(MEDIA_TOOLS_DIR ${PROJECT_SOURCE_DIR}/tools/media)

# Models with their textures, music modules, particle effects, animations and
# hyperspace paths: all written by our own generator in one run.
set(media_files temple.p3d questtemple.p3d gemRed.p3d gemWhite.p3d gemGreen.p3d gemYellow.p3d
    gemPurple.p3d gemOrange.p3d gemBlue.p3d board.p3d warptube.p3d warptube_cap.p3d
    images/NonResize/tex/board.png images/NonResize/tex/board_frame.png
    images/NonResize/tex/warptube_cap.png images/NonResize/tex/temple_stone.png
    images/NonResize/tex/temple_floor.png images/NonResize/tex/questtemple_floor.png
    music/loading.mod music/title.mod music/classic.mod music/lightning.mod music/zen.mod
    music/questmenu.mod music/quest.mod music/secret.mod music/win.mod music/lose.mod
    hyperspace_main_0.p3danim hyperspace_main_1.p3danim hyperspace_main_2.p3danim hyperspace_main_3.p3danim
    particles/crystalball.pie particles/crystalrays.pie particles/questobj_emit.pie
    particles/questobj_emit_top.pie particles/questobj_emit_complete.pie
    particles/questobj_orb.pie particles/questobj_gemget.pie particles/butterfly.pie
    particles/butterfly_create.pie particles/stargem.pie particles/hypercube.pie particles/blastgem.pie
    particles/multiplier.pie particles/speedmeter_fire.pie particles/speedboard_flame.pie
    particles/firegem_hyperspace.pie particles/badge_upgrade.pie particles/gem_landing.pie particles/gem_landing_zen.pie
    particles/sandstorm_dig.pie
    particles/card_gem_sparkle.pie particles/quest_dig_collect_gold.pie particles/levelbar.pie
    particles/quest_dig_collect_gold_base.pie particles/gold_bling.pie particles/diamond_sparkles.pie
    particles/quest_dig_dig_line_hit.pie particles/quest_dig_dig_line_hit_mega.pie
    particles/lightning_powered_megashard.pie particles/lightning_powered_leftright.pie particles/countdownbar.pie
    particles/lightning_steampulse.pie
    particles/weight_fire.pie particles/weight_ice.pie particles/fire_trail.pie particles/ice_trail.pie
    particles/blowing_snow.pie particles/board_flame_embers.pie
    particles/dangersnow_hard_top.pie particles/dangersnow_soft.pie particles/ice_stormy.pie
    images/1200/anims/icecolumn1.qam images/1200/anims/icecolumn2.qam images/1200/anims/ice_pillar1.png
    images/1200/anims/ice_pillar2.png images/1200/anims/ice_cracks1.png images/1200/anims/ice_cracks2.png
    images/1200/anims/ice_shard.png images/1200/anims/frostpanic.qam images/1200/anims/frost_blue.png
    images/1200/anims/frost_panic.png images/1200/anims/icestormui.qam images/1200/anims/storm_frame.png
    images/1200/anims/storm_flare.png images/1200/anims/icestormfill.qam images/1200/anims/ice_fill.png
    images/1200/anims/ice_fill_light.png
    images/1200/anims/lightningui.qam images/1200/anims/tube_light.png images/1200/anims/tube_glass.png
    images/1200/anims/tube_collars.png images/1200/anims/bar_cap.png images/1200/anims/core_glow.png
    images/1200/anims/lightninguibottom.qam images/1200/anims/panel_plate.png images/1200/anims/board_frame.png
    images/1200/anims/frame_glow.png images/1200/anims/well_light.png
    images/1200/anims/lightninguitop.qam images/1200/anims/frame_clamp.png
    images/1200/anims/gem_mega.qam images/1200/anims/gem_mega.png
    images/1200/anims/flamegemcreation.qam images/1200/anims/flame_ring.png
    images/1200/anims/flame_burst.png images/1200/anims/flame_smear.png
    images/1200/anims/flame_smear_down.png
    images/1200/anims/flamegemexplode.qam images/1200/anims/fireball.png
    images/1200/anims/boardshatter.qam images/1200/anims/board_shard.png
    images/1200/anims/spider.qam images/1200/anims/spider_thread.png images/1200/anims/spider_legs_a.png
    images/1200/anims/spider_legs_b.png images/1200/anims/spider_body.png
    images/1200/anims/diamondmineui.qam images/1200/anims/dig_drill_housing.png images/1200/anims/dig_drill_bit.png
    images/1200/anims/dig_drill_glow.png
    images/1200/anims/crest.qam images/1200/anims/crest_wreath.png)
# The level backgrounds (tools/media/MediaBackgrounds.cpp): an animation each,
# its still and its light at every art height.
foreach(scene nebula aurora reef dunes crystalcave canopy)
  list(APPEND media_files images/1200/backgrounds/${scene}/${scene}.qam)
  foreach(height 600 768 1200)
    list(APPEND media_files images/${height}/backgrounds/${scene}/flattenedqam.png
         images/${height}/backgrounds/${scene}/glow.png)
  endforeach()
endforeach()
# The overworld scene behind the mode picker (tools/media/MediaPicker.cpp).
list(APPEND media_files images/1200/backgrounds/overworld/overworld.qam)
foreach(height 600 768 1200)
  list(APPEND media_files images/${height}/backgrounds/overworld/flattenedqam.png
       images/${height}/backgrounds/overworld/glow.png)
endforeach()
# The quest map's sky (tools/media/MediaQuestMap.cpp), its flat form and the
# victory's fanfares.
list(APPEND media_files images/1200/backgrounds/quest/quest.qam images/NonResize/2donly/questmenu/background.png
     images/1200/anims/questfanfarebg.qam images/1200/anims/fanfare_rays.png images/1200/anims/fanfare_haze.png
     images/1200/anims/questfanfare.qam images/1200/anims/fanfare_crown.png images/1200/anims/fanfare_star.png)
foreach(height 600 768 1200)
  list(APPEND media_files images/${height}/backgrounds/quest/flattenedqam.png
       images/${height}/backgrounds/quest/glow.png)
endforeach()
# The help animations (tools/media/MediaHelpAnims.cpp) and their shared pictures.
foreach(anim swap3 match4 stargem lightning_match lightning_time lightning_speed bfly_match bfly_spider poker_match poker_skullhand poker_skull_clear icestorm_horiz icestorm_vert icestorm_meter diamond_match diamond_advance diamond_gold)
  list(APPEND media_files images/1200/anims/help/${anim}.qam)
endforeach()
foreach(picture gem_red gem_white gem_green gem_yellow gem_purple gem_orange gem_blue flame_ring star clock bar butterfly spider skull card ice ground gold white_line)
  list(APPEND media_files images/1200/anims/help/${picture}.png)
endforeach()
# The title screen's night panorama (tools/media/MediaTitleScene.cpp).
list(APPEND media_files images/1200/backgrounds/main_menu/main_menu.qam)
foreach(height 600 768 1200)
  list(APPEND media_files images/${height}/backgrounds/main_menu/flattenedqam.png
       images/${height}/backgrounds/main_menu/glow.png)
endforeach()
set(media_generated)
foreach(file IN LISTS media_files)
  list(APPEND media_generated ${GAME_DATA_DIR}/${file})
endforeach()
add_custom_command(
  OUTPUT ${media_generated}
  COMMAND mediagen ${GAME_DATA_DIR}
  DEPENDS mediagen
  COMMENT "Generating models, textures, music, effects and animations"
  VERBATIM)

# Sounds and the Zen ambient loops: synthesized with sox, voices spoken by
# espeak-ng.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
execute_process(
  COMMAND ${Python3_EXECUTABLE} ${MEDIA_TOOLS_DIR}/make_sounds.py --list
  OUTPUT_VARIABLE media_sound_list
  OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" media_sound_list "${media_sound_list}")
# The list comes from the script: a change to it configures again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MEDIA_TOOLS_DIR}/make_sounds.py)
set(media_sounds)
foreach(file IN LISTS media_sound_list)
  list(APPEND media_sounds ${GAME_DATA_DIR}/${file})
endforeach()
add_custom_command(
  OUTPUT ${media_sounds}
  COMMAND ${Python3_EXECUTABLE} ${MEDIA_TOOLS_DIR}/make_sounds.py ${GAME_DATA_DIR}
  DEPENDS ${MEDIA_TOOLS_DIR}/make_sounds.py
  COMMENT "Synthesizing sounds and speaking voices"
  VERBATIM)

# Hand-written files of this folder that belong to the media: the music
# definition, the quest definitions and the Zen files.
file(GLOB media_binaural RELATIVE ${MEDIA_SOURCE_DIR} CONFIGURE_DEPENDS ${MEDIA_SOURCE_DIR}/binaural/*.sbg)
set(media_handwritten properties/music.xml properties/quest.cfg properties/defaultquest.cfg
    properties/secret.cfg properties/speed.cfg ${media_binaural})
set(media_copied)
foreach(file IN LISTS media_handwritten)
  add_custom_command(
    OUTPUT ${GAME_DATA_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${MEDIA_SOURCE_DIR}/${file} ${GAME_DATA_DIR}/${file}
    DEPENDS ${MEDIA_SOURCE_DIR}/${file}
    VERBATIM)
  list(APPEND media_copied ${GAME_DATA_DIR}/${file})
endforeach()

add_custom_target(game_data_media DEPENDS ${media_generated} ${media_sounds} ${media_copied})
add_dependencies(game_data game_data_media)
