#pragma once

// Anything that takes time on the board or the HUD: called once per frame while registered with the
// game loop, and told when the loop pauses and resumes.
class GameLoopUnit {
public:
    virtual ~GameLoopUnit() = default;
    virtual void loop() = 0;
    virtual void pause() {}
    virtual void resume() {}
};
