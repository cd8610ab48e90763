#include "Bot.h"

#include "Core/SceneIds.h"

namespace {

// The design screen the touches land on.
constexpr float SCREEN_WIDTH = 640, SCREEN_HEIGHT = 1136;

// Play keys most of the time; the developer keys (1–3) never, as they lock touch on purpose.
// The hold key comes last.
constexpr pk::KeyCode PLAY_KEYS[] = {pk::KeyCode::LeftArrow, pk::KeyCode::RightArrow, pk::KeyCode::UpArrow,
                                     pk::KeyCode::DownArrow, pk::KeyCode::Space,      pk::KeyCode::Key0};
constexpr pk::KeyCode RARE_KEYS[] = {pk::KeyCode::P, pk::KeyCode::Backspace, pk::KeyCode::Escape};

enum Move { DRAG, TAP, FLICK, SLOW_DRAG, ANYWHERE, KEY, RARE_KEY, PAUSE, AWAY, BUTTON };
// Weights of what the bot does next, in Move order.
constexpr double MOVE_WEIGHTS[] = {20, 14, 10, 5, 6, 30, 1, 4, 1, 6};

} // namespace

std::vector<ScriptEvent> Bot::eventsFor(unsigned long frame, double now, const Json& dump) {
    if (choosesAt(frame)) plan(frame, dump);
    std::vector<ScriptEvent> due;
    while (!planned_.empty() && planned_.front().frame <= frame) {
        due.push_back(planned_.front().event);
        due.back().at = now;
        planned_.pop_front();
    }
    return due;
}

void Bot::plan(unsigned long frame, const Json& dump) {
    // Between moves the player thinks for a few frames.
    const unsigned long start = frame + static_cast<unsigned long>(between(0, 12));
    std::discrete_distribution<int> pick(std::begin(MOVE_WEIGHTS), std::end(MOVE_WEIGHTS));
    int move = pick(random_);
    // Off the play screen a touch goes to a listed button.
    const bool onPlayScreen = dump["scene"].asInt() == SceneIds::GAMEPLAY;
    if (!onPlayScreen && move <= ANYWHERE) move = BUTTON;
    switch (move) {
    case DRAG:
        gesture(start, onBoard(), {between(-45.0f, 45.0f), between(-4.0f, 4.0f)}, between(1, 10), between(1, 3));
        break;
    case TAP: gesture(start, onBoard(), {}, 0, between(1, 6)); break;
    case FLICK: gesture(start, onBoard(), {between(-5.0f, 5.0f), between(-160.0f, -60.0f)}, between(1, 2), 1); break;
    case SLOW_DRAG: gesture(start, onBoard(), {between(-2.0f, 2.0f), between(-9.0f, -3.0f)}, between(15, 60), 1); break;
    case ANYWHERE:
        gesture(start, {between(0.0f, SCREEN_WIDTH), between(0.0f, SCREEN_HEIGHT)}, {}, 0, between(1, 4));
        break;
    case KEY: {
        // The menu's digit keys choose modes, some of them not built yet; the hold key is a digit.
        const int last = static_cast<int>(std::size(PLAY_KEYS)) - (onPlayScreen ? 1 : 2);
        key(start, PLAY_KEYS[between(0, last)]);
        break;
    }
    case RARE_KEY: key(start, RARE_KEYS[between(0, static_cast<int>(std::size(RARE_KEYS)) - 1)]); break;
    case PAUSE: busyUntil_ = start + static_cast<unsigned long>(between(30, 300)); break;
    case AWAY: {
        lifeCycle(start, ScriptEvent::BACKGROUND);
        lifeCycle(start + static_cast<unsigned long>(between(1, 180)), ScriptEvent::FOREGROUND);
        break;
    }
    case BUTTON:
        if (!pressButton(start, dump["buttons"])) busyUntil_ = start;
        break;
    }
}

void Bot::gesture(unsigned long frame, pk::Vec2 from, pk::Vec2 step, int moves, int framesPerMove) {
    touch(frame, ScriptEvent::TOUCH_BEGAN, from);
    pk::Vec2 at = from;
    for (int i = 1; i <= moves; ++i) {
        at += step;
        touch(frame + static_cast<unsigned long>(i * framesPerMove), ScriptEvent::TOUCH_MOVED, at);
    }
    touch(frame + static_cast<unsigned long>((moves + 1) * framesPerMove), ScriptEvent::TOUCH_ENDED, at);
}

void Bot::touch(unsigned long frame, ScriptEvent::Kind kind, pk::Vec2 at) {
    ScriptEvent event;
    event.kind = kind;
    event.location = at;
    planned_.push_back({frame, event});
    busyUntil_ = frame + 1;
}

void Bot::key(unsigned long frame, pk::KeyCode code) {
    ScriptEvent event;
    event.kind = ScriptEvent::KEY;
    event.key = code;
    planned_.push_back({frame, event});
    busyUntil_ = frame + 1;
}

void Bot::lifeCycle(unsigned long frame, ScriptEvent::Kind kind) {
    ScriptEvent event;
    event.kind = kind;
    planned_.push_back({frame, event});
    busyUntil_ = frame + 1;
}

// A tap in the middle of one of the buttons on screen; false when there is none to press.
bool Bot::pressButton(unsigned long frame, const Json& buttons) {
    if (buttons.items.empty()) return false;
    const Json& button = buttons.items[static_cast<size_t>(between(0, static_cast<int>(buttons.items.size()) - 1))];
    const pk::Vec2 centre(static_cast<float>(button["x"].number + button["w"].number / 2),
                          static_cast<float>(button["y"].number + button["h"].number / 2));
    gesture(frame, centre, {}, 0, between(1, 4));
    return true;
}
