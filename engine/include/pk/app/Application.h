#pragma once
// The application object a game derives from. The backend creates the game's subclass, asks it
// for its drawing-surface attributes, calls launch once, then enterBackground / enterForeground
// as the platform goes away and comes back.

#include <string>

namespace pk {

/// What the engine calls the program. The game gives it, in its application object's constructor.
struct ProgramName {
    /// For folders and files: the default writable folder, screenshot names, the name of native
    /// threads attached to Java. Lower case, no spaces.
    std::string id = "app";
    /// As the player reads it: the window title.
    std::string title = "App";
};

struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, multisamples = 0;
};

class Application {
public:
    Application();
    virtual ~Application();
    /// The game's application object: the one alive now (a program has one), or null.
    static Application* getInstance();

    /// Called before the window exists; set the attributes wanted.
    virtual void initSurfaceAttributes() {}
    /// Set up and run the first scene; false aborts the program.
    virtual bool launch() = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;

    static void setProgramName(const ProgramName& name);
    static const ProgramName& getProgramName();

    /// What the window should be created with; kept for the backend that creates it.
    static void setSurfaceAttributes(const SurfaceAttributes& attributes);
    static SurfaceAttributes getSurfaceAttributes();
};

} // namespace pk
