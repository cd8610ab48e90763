#pragma once
// Turns landings into points, combos and mode events: counts consecutive clearing landings,
// scores cleared rows and hard drops, hands soft-drop rows to the head-up display, doubles line
// scores during fever, counts down to the endless mode's hard lines, and tells the play screen
// through the event interfaces. One counter per game, on a node of the gameplay layer.

#include <pk/base/Types.h>
#include <pk/scene/Component.h>

#include "Components/GameEvents.h"

class ComCounter : public pk::Component {
public:
    static ComCounter* create();
    /// Listens for "loadsetting" until destroyed.
    ComCounter();
    ~ComCounter() override;
    bool init() override { return true; }
    /// Forgets the mode events; the main game and classic events stay.
    void onExit() override;

    /// A landing cleared `rows` rows (1 to 4).
    virtual void countUpLine(int rows);
    /// Scores the landed piece's hard drop, shown at `point`.
    virtual void countDropScore(const pk::Vec2& point);
    /// A landing cleared no row.
    virtual void emptyCount();
    virtual bool getIsFever() const { return fever_; }
    virtual void setIsFever(bool on) { fever_ = on; }

    /// The events are not owned; a layer that goes away must set its pointer back to null first.
    void setMainGameEvent(evtMainGame* event) { mainGameEvent_ = event; }
    void setChallengeEvent(evtChallenge* event) { challengeEvent_ = event; }
    void setEndlessEvent(evtEndless* event) { endlessEvent_ = event; }
    void setTimelyEvent(evtTimely* event) { timelyEvent_ = event; }
    void setClassicEvent(evtClassic* event) { classicEvent_ = event; }

    /// Reports a beaten high score, once per counter.
    void checkHighScore();
    /// `count` when positive, else a fresh "cond.hardline".
    static int checkHardCount(int count);
    /// Also the game manager's copy, which is what a saved game keeps.
    void setHardCount(int count);
    int getHardCount() const { return hardCount_; }
    int getComboCount() const { return comboCount_; }
    bool getIsHighScore() const { return highScore_; }

    /// Ending a soft drop tells the head-up display.
    void setIsSoftDrop(bool on);
    bool getIsSoftDrop() const { return softDrop_; }
    /// Each soft step scores one point through the head-up display.
    void setSoftDistance(int rows);
    int getSoftDistance() const { return softDistance_; }
    void setIsHardDrop(bool on) { hardDrop_ = on; }
    bool getIsHardDrop() const { return hardDrop_; }
    void setDropDistance(int rows) { dropDistance_ = rows; }
    int getDropDistance() const { return dropDistance_; }

private:
    /// Takes back the combo and hard count of a restored game.
    void onLoadSetting();
    int lineScore(int rows) const;
    void showScore(int points);

    bool fever_ = false;
    int comboCount_ = 0;
    int hardCount_ = 0;
    evtChallenge* challengeEvent_ = nullptr;
    evtEndless* endlessEvent_ = nullptr;
    evtTimely* timelyEvent_ = nullptr;
    evtClassic* classicEvent_ = nullptr;
    evtMainGame* mainGameEvent_ = nullptr;
    bool highScore_ = false;
    bool hardDrop_ = false;
    int dropDistance_ = 0;
    bool softDrop_ = false;
    int softDistance_ = 0;
};
