#pragma once
// The app object: the game's reactions to the app's life cycle. Created once by the native
// initialisation, destroyed when the app ends.

class AppDelegate {
public:
    AppDelegate() = default;
    // Ends the audio engine, then deletes the game's singletons.
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // Configures the view and the director, then starts the game.
    bool applicationDidFinishLaunching();
    // Frame loop, music and heartbeat stop.
    void applicationDidEnterBackground();
    // Frame loop and music resume; the heartbeat runs every 5 s from now on.
    void applicationWillEnterForeground();

    // Applies to the view: 800 × 480 design pixels, the height fixed.
    static constexpr float kDesignWidth = 800;
    static constexpr float kDesignHeight = 480;
};
