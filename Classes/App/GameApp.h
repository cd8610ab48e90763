#pragma once
// The application object the engine drives: launch (screen, resources, ads, board, first scene),
// going to the background (pause and save a running game) and coming back.

#include "Core/SceneIds.h"

#include <pk/app/Application.h>
#include <pk/base/Types.h>

class GameApp : public pk::Application {
public:
    /// A screen class: frames of this width and less (or the largest) search this directory.
    struct Resource {
        pk::Size size;
        char directory[100];
    };
    static const Resource SMALL_RESOURCE;
    static const Resource MEDIUM_RESOURCE;
    static const Resource LARGE_RESOURCE;
    static constexpr pk::Size DESIGN_RESOLUTION{640, 1136};
    /// The sprite-frame sheets launch loads, from the search paths.
    static constexpr const char* SPRITE_SHEETS[] = {"board_edge.plist", "plonkit_plus_0.plist", "plonkit_plus_1.plist",
                                                    "plonkit_plus_2.plist"};

    /// The scene launch opens: the main menu unless a script asked to go straight to a game
    /// (the game manager's mode is then the one to play). Before launch.
    void setFirstSceneID(int id) { firstSceneId_ = id; }

    /// Names the program "plonkit" ("Plonkit!" in the window's title bar).
    GameApp();
    void initSurfaceAttributes() override;
    bool launch() override;
    void enterBackground() override;
    void enterForeground() override;

private:
    void setUpScreen();
    void chooseResourceDirectory();
    void setUpAds();
    void loadSheets();
    void setUpBoard();

    int firstSceneId_ = SceneIds::MAIN_MENU;
};
