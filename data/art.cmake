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
  ui/dialog_sliderbar_vertical.png
  zenui/category.png zenui/infobox.png zenui/header.png zenui/footer.png zenui/music_bar.png
  zenui/drop_list.png zenui/scroll_button.png zenui/scroll_button_down.png zenui/scrollbar.png
  zenui/scrollbar_paging.png zenui/scroll_thumb.png zenui/intro.png
  ui/dialog_checkbox_blank.png ui/dialog_checkbox_checked.png ui/dialog_black_box.png ui/dialog_help_glow.png
  ui/dialog_sliderbar.png ui/dialog_sliderhandle.png ui/dialog_options_decor.png
  gems/gems_shadowed.png
  crystalball/crystalball.png crystalball/crystalball_shadow.png crystalball/crystalball_glow.png
  crystalball/crystal_shadow.png
  mainmenu/stars_bkg.png mainmenu/star1.png mainmenu/star2.png mainmenu/star3.png mainmenu/star4.png
  mainmenu/star5.png mainmenu/star6.png mainmenu/title.png mainmenu/help_button.png mainmenu/quit_button.png
  overworld/back_button.png
  loader/whitedot.png loader/vorpex.png
  2donly/mainmenu_foreground.png
  effects/fireparticle.png effects/sparklet.png effects/sparklet_fat.png effects/smoke.png effects/drip.png effects/fx_steam.png effects/gem_fruit_spark.png
  effects/sm_shards.png effects/sm_shards_outline.png effects/gemshard.png effects/countdownshards.png
  effects/sparkle.png effects/hyperflareline.png effects/hyperflarering.png effects/heatwave.png
  board/lightning.png board/grittyblurry.png board/boom_nova.png board/boom_nuke.png
  board/lightning_tex.png board/lightning_center.png
  hyperspace/warp_lines_01.png hyperspace/warp_lines_02.png hyperspace/warp_lines_03.png
  hyperspace/warp_lines_04.png hyperspace/hyperspace_initial.png hyperspace/hyperspace.png
  hyperspace/hyperspazen_initial.png hyperspace/hyperspazen.png hyperspace/fire_ring.png
  board/butterfly_shadow.png board/butterfly_wings.png board/butterfly_body.png
  board/frame_top.png board/frame_bottom.png board/bar.png board/selector.png board/hint_arrow.png
  ingameui/top_back_lightning.png ingameui/timer_lightning.png ingameui/timer_gold_lightning.png
  ingameui/timer_red_lightning.png ingameui/top_red_lightning.png ingameui/bottom_red_lightning.png
  ingameui/megashard_red_lightning.png
  ingameui/top_widget_quest.png ingameui/top_widget_quest_bkg.png ingameui/bottom_widget_quest.png
  ingameui/hint_button_quest.png ingameui/menu_button_quest.png ingameui/reset_button_quest.png ui/clock_icon.png
  gems/card_red.png gems/card_white.png gems/card_green.png gems/card_yellow.png gems/card_purple.png
  gems/card_orange.png gems/card_blue.png gems/cards_wild.png
  effects/gemoutlines.png effects/gemnums_red.png effects/gemnums_white.png effects/gemnums_green.png
  effects/gemnums_yellow.png effects/gemnums_purple.png effects/gemnums_orange.png effects/gemnums_blue.png effects/electrotex.png effects/electrotex_center.png
  badges/small_icons.png badges/small_icons_grey.png badges/small_rings.png
  badges/big_inferno.png badges/big_stellar.png badges/big_chromatic.png badges/big_blaster.png badges/big_orvolier.png
  badges/big_electrifier.png badges/big_high_voltage.png badges/big_ante_up.png badges/big_the_gambler.png badges/big_glacial_explorer.png
  badges/big_ice_breaker.png badges/big_diamond_mine.png badges/big_relic_hunter.png badges/big_butterfly_monarch.png badges/big_butterfly_bonanza.png
  badges/big_heroes_welcome.png badges/big_annihilator.png badges/big_superstar.png badges/big_levelord.png badges/big_top_secret.png
  badges/big_bronze.png badges/big_silver.png badges/big_gold.png badges/big_platinum.png badges/big_elite.png
  badges/award_glow.png records/elite_plaque.png ui/dialog_button_disabled.png
  records/dialog.png records/light_box.png records/dark_box.png records/stamp.png
  records/high_scores_tab.png records/badges_tab.png records/stats_tab.png records/category_btn.png
  records/high_scores_bracket.png records/rank_plate.png records/rank_fill.png records/rank_glow.png
  records/rankup.png
  zen/necklace_score.png zen/necklace_string1.png zen/necklace_string2.png zen/necklace_string3.png
  zen/necklace_string4.png zen/necklace_jewel1.png zen/necklace_jewel2.png zen/necklace_jewel3.png
  zen/necklace_jewel4.png zen/necklace_scorejewel.png zen/breathe_in_text.png zen/breathe_out_text.png
  quest/lead2gold_lead.png quest/lead2gold_gold.png quest/lead2gold_black.png
  quest/wallblast_board_wall.png quest/wallblast_board_mask.png
  quest/wallrocks_large.png quest/wallrocks_medium.png quest/wallrocks_small.png
  quest/dig/center_full.png quest/dig/center_left.png quest/dig/center_right.png quest/dig/center_top.png
  quest/dig/center_bottom.png quest/dig/center_left_highlight.png quest/dig/center_right_highlight.png
  quest/dig/center_top_highlight.png quest/dig/center_bottom_highlight.png quest/dig/center_left_shadow.png
  quest/dig/center_right_shadow.png quest/dig/center_bottom_shadow.png quest/dig/pebbles1.png
  quest/dig/pebbles2.png quest/dig/pebbles3.png quest/dig/str1.png quest/dig/str2.png quest/dig/str3.png
  quest/dig/str4.png quest/dig/goldgroup1.png quest/dig/goldgroup2.png quest/dig/goldgroup3.png
  quest/dig/nugget1_1.png quest/dig/nugget1_2.png quest/dig/nugget1_3.png quest/dig/nugget2_1.png
  quest/dig/nugget2_2.png quest/dig/nugget2_3.png quest/dig/nugget3_1.png quest/dig/nugget3_2.png
  quest/dig/nugget3_3.png quest/dig/nugget4_1.png quest/dig/nugget4_2.png quest/dig/nugget4_3.png
  quest/dig/nugget5_1.png quest/dig/nugget5_2.png quest/dig/nugget5_3.png quest/dig/nugget1part.png
  quest/dig/nugget2part.png quest/dig/nugget3part.png quest/dig/nugget4part.png quest/dig/nugget5part.png
  quest/dig/nugget6part.png quest/dig/nugget7part.png quest/dig/nugget8part.png quest/dig/nugget9part.png
  quest/dig/grass.png quest/dig/grass_left.png quest/dig/grass_right.png quest/dig/hypercube.png
  quest/dig/diamondpart.png quest/dig/streak.png quest/dig/pile_marker.png quest/wallrocks_small_brown.png
  quest/dig/back_wall.png quest/dig/drill_cover.png quest/dig/item_dmgem.png quest/dig/item_dmgem_big.png
  quest/dig/item_dmgem_big_glow.png quest/dig/item_idol.png quest/dig/item_idol_big.png
  quest/dig/item_idol_big_glow.png quest/dig/item_crown.png quest/dig/item_crown_big.png
  quest/dig/item_crown_big_glow.png quest/dig/item_amulet.png quest/dig/item_amulet_big.png
  quest/dig/item_amulet_big_glow.png quest/dig/item_chalice.png quest/dig/item_chalice_big.png
  quest/dig/item_chalice_big_glow.png quest/dig/item_mask.png quest/dig/item_mask_big.png
  quest/dig/item_mask_big_glow.png quest/dig/layout_1.png quest/dig/layout_2.png quest/dig/layout_3.png
  quest/dig/layout_4.png quest/dig/layout_5.png quest/dig/layout_6.png quest/dig/layout_7.png
  quest/dig/layout_8.png quest/dig/layout_9.png quest/dig/layout_10.png quest/dig/layout_11.png
  quest/dig/layout_12.png quest/dig/diamond1.png quest/dig/diamond1_dirt.png quest/dig/diamond1_1.png
  quest/dig/diamond1_2.png quest/dig/diamond1_3.png quest/dig/diamond1_part1.png quest/dig/diamond1_part2.png
  quest/dig/diamond1_part3.png quest/dig/diamond2.png quest/dig/diamond2_dirt.png quest/dig/diamond2_1.png
  quest/dig/diamond2_2.png quest/dig/diamond2_3.png quest/dig/diamond2_part1.png quest/dig/diamond2_part2.png
  quest/dig/diamond2_part3.png quest/dig/diamond3.png quest/dig/diamond3_dirt.png quest/dig/diamond3_1.png
  quest/dig/diamond3_2.png quest/dig/diamond3_3.png quest/dig/diamond3_part1.png quest/dig/diamond3_part2.png
  quest/dig/diamond3_part3.png quest/dig/diamond4.png quest/dig/diamond4_dirt.png quest/dig/diamond4_1.png
  quest/dig/diamond4_2.png quest/dig/diamond4_3.png quest/dig/diamond4_part1.png quest/dig/diamond4_part2.png
  quest/dig/diamond4_part3.png)

set(GAME_FONT_FILES
  dialog_header.txt dialog_header_glow.png dialog_header_outline.png dialog_header_main.png
  dialog_small_text.txt dialog_small_text_shadow.png dialog_small_text_main.png
  dialog_buttons.txt dialog_buttons_glow.png dialog_buttons_outline.png dialog_buttons_main.png
  loader_tip.txt loader_tip_glow.png loader_tip_outline.png loader_tip_main.png
  playbuttons.txt playbuttons_bottomglow.png playbuttons_glowoutline.png playbuttons_main.png
  multiplier.txt multiplier_glow.png multiplier_outline.png multiplier_main.png
  floaters.txt floaters_outline.png floaters_glow.png floaters_main.png
  link.txt link_outline_drop.png link_outline.png link_main.png
  flaregothic16.txt flaregothic16_bevel.png flaregothic16_main.png
  flaregothic28.txt flaregothic28_outline.png flaregothic28_main.png
  counter.txt counter_layer_1.png counter_layer_2.png counter_layer_3.png counter_layer_4.png
  gameover_dialog.txt gameover_dialog_glow.png gameover_dialog_outline.png gameover_dialog_main.png
  rankup_name.txt rankup_name_glow.png rankup_name_outline.png rankup_name_main.png
  records_header.txt records_header_layer_3.png records_header_layer_2.png records_header_main.png
  records_column_header.txt records_column_header_glow.png records_column_header_main.png
  quest_text.txt quest_text_glow.png quest_text_main.png
  stopwatch.txt stopwatch_glow.png stopwatch_outline.png stopwatch_main.png
  records_dialog_buttons.txt records_dialog_buttons_glow.png records_dialog_buttons_outline.png
  records_dialog_buttons_main.png)

# The hidden-object quest's sand, plaques and treasures.
list(APPEND GAME_ART_IMAGES
  quest/hiddenobject_top_sand.png quest/hiddenobject_bottom_sand.png quest/hiddenobject_sand_mask.png
  quest/hiddenobject_plaque.png quest/hiddenobject_l1_plaque.png quest/hiddenobject_l2_plaque.png
  quest/hiddenobject_l3_plaque.png quest/hiddenobject_l1_obj1.png quest/hiddenobject_l1_obj2.png
  quest/hiddenobject_l1_obj3.png quest/hiddenobject_l2_obj1.png quest/hiddenobject_l2_obj2.png
  quest/hiddenobject_l2_obj3.png quest/hiddenobject_l3_obj1.png quest/hiddenobject_l3_obj2.png
  quest/hiddenobject_l3_obj3.png quest/hiddenobject_l3_obj4.png)

# Diamond Mine's instruments, the banners' colour strip and fonts, and the
# depth counter's font.
list(APPEND GAME_ART_IMAGES
  quest/dig_warning_top.png quest/dig_warning_left.png quest/dig_warning_right.png
  quest/dig_chest_bottom.png quest/dig_chest_mask.png quest/dig_chest_top.png quest/dig_bar_glow.png
  quest/diamond_mine_text_cycle.png)
list(APPEND GAME_FONT_FILES dig_line_text_big.txt dig_line_text_big_glow.png dig_line_text_big_outline.png
  dig_line_text_big_main.png dig_line_text.txt dig_line_text_glow.png dig_line_text_outline.png
  dig_line_text_main.png dig_depth_text.txt dig_depth_text_main.png)

# The large font of the quests' notices.
list(APPEND GAME_FONT_FILES huge.txt huge_glow.png huge_outline.png huge_main.png)

# The move bar of the move-limited quests and the small font of its count.
list(APPEND GAME_ART_IMAGES
  ingameui/bottom_frame_back.png ingameui/bottom_frame.png ingameui/bottom_frame_glow.png
  ingameui/tick.png ingameui/tick_glow.png)
list(APPEND GAME_FONT_FILES timer_small.txt timer_small_glow.png timer_small_main.png)

# Lightning's panel score and its "Last Hurrah" banner.
list(APPEND GAME_FONT_FILES score_large.txt score_large_glow.png score_large_main.png
  speed_text.txt speed_text_glow.png speed_text_outline.png speed_text_main.png)

# The balance quest's pans, chains, wheels and beam, the red glow of a
# burning board, the filler's circles and the rainbow cell paint.
list(APPEND GAME_ART_IMAGES
  quest/weight_glass_back.png quest/weight_glass_front.png quest/weight_fill.png quest/weight_fill_mask.png
  quest/weight_cap.png quest/balance_rig_side_chain.png quest/balance_rig_top_chain.png
  quest/balance_rig_wheel_spokes.png quest/balance_rig_wheel.png quest/balance_frame.png
  quest/dangerborderup.png quest/mystery_circle.png quest/gridpaint_filled.png)

# The butterfly board: the spider's web, the flower and its two stems, and
# the font of the count of freed butterflies.
list(APPEND GAME_ART_IMAGES
  butterfly/web.png butterfly/flower.png butterfly/secret_stem.png butterfly/quest_stem.png)
list(APPEND GAME_FONT_FILES butterfly_count.txt butterfly_count_layer_3.png butterfly_count_layer_2.png
  butterfly_count_main.png)

# The end-of-game dialogs: frame, plates, buttons, icons, the Lightning chart
# and the Diamond Mine treasure bars, and the dialogs' three extra fonts.
list(APPEND GAME_ART_IMAGES
  gameover/small_button.png
  gameover/dialog.png
  gameover/stamp.png
  gameover/section_label.png
  gameover/light_box.png
  gameover/section_small.png
  gameover/icon_flame_lrg.png
  gameover/icon_star_lrg.png
  gameover/icon_hypercube_lrg.png
  gameover/section_graph.png
  gameover/lines.png
  gameover/icon_flame.png
  gameover/icon_star.png
  gameover/icon_hypercube.png
  gameover/icon_lightning.png
  gameover/box_yellow.png
  gameover/box_orange.png
  gameover/box_pink.png
  gameover/bar_pink.png
  gameover/bar_orange.png
  gameover/bar_yellow.png
  gameover/dig_box.png
  gameover/dig_bar_gold.png
  gameover/dig_bar_gems.png
  gameover/dig_bar_treasure.png)

# The Poker board's panel, cards, skulls, eliminator and coin, and the
# end dialog's hand chart.
list(APPEND GAME_ART_IMAGES
  poker/bkg.png poker/long_bkg.png poker/score_bkg.png poker/score_board.png
  poker/score_glow.png poker/skull.png poker/large_skull.png poker/deck.png
  poker/deck_shadow.png poker/cards_back.png poker/cards_front.png poker/cards_face.png
  poker/cards_small_face.png poker/cards_shadow.png poker/crusher_bkg.png poker/crusher_border.png
  poker/crusher_bar.png poker/crusher_glow.png poker/bar_skull.png poker/skull_slash.png
  poker/slash_shadow.png poker/skull_bar_cover.png poker/light_lit.png poker/light_unlit.png
  poker/skull_coin_set1.png poker/skull_coin_set2.png poker/skull_coin_set3.png poker/skull_coin_set4.png
  poker/skull_coin_side.png gameover/darker_box.png gameover/darkest_box.png gameover/horizontal_bar.png
  gameover/horizontal_bar_overlay.png)
list(APPEND GAME_FONT_FILES
  gameover_dialog_huge.txt gameover_dialog_huge_layer_3.png gameover_dialog_huge_layer_2.png gameover_dialog_huge_main.png
  gameover_dialog_med.txt gameover_dialog_med_outline.png gameover_dialog_med_main.png
  gameover_dialog_small.txt gameover_dialog_small_outline.png gameover_dialog_small_main.png)

# The Ice Storm board's frame, frost, peaks, iceberg, frozen sheet, glows
# and the banner's colour strip, and the multiplier's font.
list(APPEND GAME_ART_IMAGES
  icestorm/ui_top_frame.png icestorm/mountain_single.png icestorm/mountain_double.png
  icestorm/frost_top.png icestorm/frost_top_under.png icestorm/frost_bottom.png icestorm/iceberg.png
  icestorm/frost_lose.png icestorm/column1_glow.png icestorm/column2_glow.png icestorm/text_cycle.png)
list(APPEND GAME_FONT_FILES ice_storm_multiplier.txt ice_storm_multiplier_layer_3.png
  ice_storm_multiplier_layer_2.png ice_storm_multiplier_main.png)

# The quest map: the five relics with their masks, glass pieces and progress
# icons, the layers the relics share, and the map's panes, buttons, icons and
# flat temple.
foreach(relic 1 2 3 4 5)
  list(APPEND GAME_ART_IMAGES questobject/questobject${relic}_object.png questobject/mask${relic}.png)
  foreach(piece 1 2 3 4)
    list(APPEND GAME_ART_IMAGES questobject/questobject${relic}_green_glass_${piece}.png)
  endforeach()
  foreach(availability 0 1 2 3)
    list(APPEND GAME_ART_IMAGES questmenu/progress_${relic}_${availability}.png)
  endforeach()
endforeach()
list(APPEND GAME_ART_IMAGES
  questobject/socket_ghost.png questobject/socket_filled.png questobject/socket_green.png questobject/glint.png
  questobject/streak.png questobject/streak2.png questobject/streak3.png questobject/glow.png questobject/glow2.png
  questobject/glow_fx.png questobject/final_glow_trans.png questobject/final_glow_trans2.png
  questobject/glow_final.png
  questmenu/progress_pane.png questmenu/progress_box.png questmenu/percentage_window.png questmenu/prev.png
  questmenu/next.png questmenu/nextglow.png questmenu/navleft.png questmenu/navright.png
  questmenu/ghostsocketglint.png questmenu/sparkle_marker.png questmenu/quest_complete_button.png
  2donly/questmenu_floor.png 2donly/questmenu_backpillars.png 2donly/questmenu_frontpillars.png)
foreach(challenge alchemy avalanche balance gold_rush ice_storm poker sandstorm stratamax time_bomb wall_blast
        buried_treasure)
  list(APPEND GAME_ART_IMAGES questmenu/button_${challenge}.png questmenu/icon_${challenge}.png)
endforeach()
list(APPEND GAME_ART_IMAGES questmenu/button_butterflies.png questmenu/icon_butterfly.png)

list(APPEND GAME_FONT_FILES flaregothic32.txt flaregothic32_glow.png flaregothic32_outline.png
  flaregothic32_main.png quest_percentage.txt quest_percentage_outline.png quest_percentage_main.png)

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
