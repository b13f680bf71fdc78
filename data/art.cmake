# The 2D art: images drawn by orvoart and image fonts rendered by orvofonts,
# for each art height, into the data folder. The lists below name every file
# the two generators write; they change together with the generators'
# tables (tools/art/GameArt.cpp, tools/fonts/GameFonts.cpp).

set(GAME_ART_HEIGHTS 600 768 1200)

set(GAME_ART_IMAGES
  cursors/pointer.png cursors/hand.png cursors/dragging.png
  ui/windowed_button.png ui/resizer.png ui/dialog_background.png ui/dialog_button.png
  ui/menu_arrow.png ui/questionmark.png
  ui/tooltip.png ui/tooltip_arrow.png ui/dialog_editbox.png ui/dialog_listbox.png
  ui/dialog_listselect.png ui/dialog_blue_gem.png
  gems/gems_shadowed.png
  crystalball/crystalball.png crystalball/crystalball_shadow.png crystalball/crystalball_glow.png
  crystalball/crystal_shadow.png
  mainmenu/stars_bkg.png mainmenu/star1.png mainmenu/star2.png mainmenu/star3.png mainmenu/star4.png
  mainmenu/star5.png mainmenu/star6.png mainmenu/title.png mainmenu/help_button.png mainmenu/quit_button.png
  loader/whitedot.png loader/vorpex.png
  2donly/mainmenu_foreground.png
  effects/fireparticle.png effects/sparklet.png effects/sparklet_fat.png effects/smoke.png effects/drip.png effects/fx_steam.png effects/gem_fruit_spark.png
  effects/sm_shards.png effects/sm_shards_outline.png effects/gemshard.png effects/countdownshards.png
  effects/sparkle.png effects/hyperflareline.png effects/hyperflarering.png effects/heatwave.png
  board/lightning.png board/grittyblurry.png board/boom_nova.png board/boom_nuke.png
  board/lightning_tex.png board/lightning_center.png
  board/butterfly_shadow.png board/butterfly_wings.png board/butterfly_body.png
  board/frame_top.png board/frame_bottom.png board/bar.png board/selector.png board/hint_arrow.png)

set(GAME_FONT_FILES
  dialog_header.txt dialog_header_glow.png dialog_header_outline.png dialog_header_main.png
  dialog_small_text.txt dialog_small_text_shadow.png dialog_small_text_main.png
  dialog_buttons.txt dialog_buttons_glow.png dialog_buttons_outline.png dialog_buttons_main.png
  loader_tip.txt loader_tip_glow.png loader_tip_outline.png loader_tip_main.png
  playbuttons.txt playbuttons_bottomglow.png playbuttons_glowoutline.png playbuttons_main.png
  multiplier.txt multiplier_glow.png multiplier_outline.png multiplier_main.png
  floaters.txt floaters_outline.png floaters_glow.png floaters_main.png
  link.txt link_outline_drop.png link_outline.png link_main.png
  counter.txt counter_layer_1.png counter_layer_2.png counter_layer_3.png counter_layer_4.png)

set(game_art_outputs)
foreach(height IN LISTS GAME_ART_HEIGHTS)
  list(TRANSFORM GAME_ART_IMAGES PREPEND ${GAME_DATA_DIR}/images/${height}/ OUTPUT_VARIABLE images)
  add_custom_command(OUTPUT ${images}
    COMMAND orvoart ${GAME_DATA_DIR} ${height}
    DEPENDS orvoart
    COMMENT "Drawing the images for ${height}-line art"
    VERBATIM)
  list(TRANSFORM GAME_FONT_FILES PREPEND ${GAME_DATA_DIR}/fonts/${height}/ OUTPUT_VARIABLE fonts)
  add_custom_command(OUTPUT ${fonts}
    COMMAND orvofonts ${GAME_DATA_DIR} ${height}
    DEPENDS orvofonts
    COMMENT "Rendering the image fonts for ${height}-line art"
    VERBATIM)
  list(APPEND game_art_outputs ${images} ${fonts})
endforeach()

add_custom_target(game_data_art DEPENDS ${game_art_outputs})
add_dependencies(game_data game_data_art)
