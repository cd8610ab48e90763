"""Which sheet each frame of the screens' art lives on: one sheet per screen that draws it.

A sheet is decoded and uploaded whole the first time one of its frames is drawn, so a screen that
draws from one sheet costs one sheet. Frames the game-over popup shares with the head-up display
stay with the play screen, since that popup only ever shows over it.
"""

SCREEN_SHEETS = {
    # the play screen: board, side boxes, top bar, pause button, captions, banners and stamps
    "plonkit_plus_0": (
        "block_blue.png", "block_green.png", "block_pink.png", "block_purple.png", "block_red.png",
        "block_white.png", "block_yellow.png", "block_board.png", "block_thunder.png",
        "box_holder.png", "top_bar_2.png", "btn_pause.png", "btn_pause_click.png",
        "txt_score.png", "txt_best_2.png",
        "lb_start.png", "lb_gover.png", "lb_timeover.png", "lv_up.png", "newhighscore.png", "lb_combo.png",
    ),
    # the main menu: title, mode buttons, round icon buttons, sound and music toggles
    "plonkit_plus_1": (
        "title_game.png",
        "btn_classic_mode.png", "btn_classic_mode_click.png", "btn_endless_mode.png", "btn_endless_mode_click.png",
        "btn_challenge_mode.png", "btn_challenge_mode_click.png", "btn_time_mode.png", "btn_time_mode_click.png",
        "btn_rank.png", "btn_rank_click.png", "btn_share.png", "btn_share_click.png",
        "btn_rate.png", "btn_rate_click.png", "btn_moregame.png", "btn_moregame_click.png",
        "btn_music_on.png", "btn_music_off.png", "btn_sound_on.png", "btn_sound_off.png",
    ),
    # the popups: the box, and the pause, game-over and confirm popups' buttons, titles and icons
    "plonkit_plus_2": (
        "box_popup.png",
        "title_popup_pause.png", "btn_play_pause.png", "btn_play_pause_click.png",
        "btn_replay_pause.png", "btn_replay_pause_click.png", "btn_menu_pause.png", "btn_menu_pause_click.png",
        "btn_music_pause_on.png", "btn_music_pause_off.png", "btn_sound_pause_on.png", "btn_sound_pause_off.png",
        "title_popup_over.png", "ic_newscore.png", "btn_replay_gover.png", "btn_replay_gover_click.png",
        "btn_share_gover.png", "btn_share_gover_click.png", "btn_menu_gover.png", "btn_menu_gover_click.png",
        "btn_continue.png", "btn_continue_click.png", "btn_newgame.png", "btn_newgame_click.png",
        "btn_X.png", "btn_X_click.png",
    ),
}


def group(pictures, sheets=SCREEN_SHEETS):
    """Splits pictures into {sheet: [pictures]}; a picture on no sheet, on two, or a sheet entry no
    picture fills is an error, so no frame is ever dropped or packed twice."""
    home = {}
    faults = []
    for sheet, names in sheets.items():
        for name in names:
            if name in home:
                faults.append(f"{name} is on both {home[name]} and {sheet}" if home[name] != sheet
                              else f"{name} is listed twice on {sheet}")
            home.setdefault(name, sheet)
    out = {sheet: [] for sheet in sheets}
    seen = set()
    for picture in pictures:
        if picture.name in seen:
            faults.append(f"{picture.name} is drawn twice")
        seen.add(picture.name)
        if picture.name in home:
            out[home[picture.name]].append(picture)
        else:
            faults.append(f"{picture.name} is on no sheet")
    faults += [f"{name} on {sheet} is no picture" for name, sheet in home.items() if name not in seen]
    if faults:
        raise ValueError("sheets by screen: " + "; ".join(faults))
    return out
