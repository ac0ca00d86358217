#pragma once
// Starts the game and, at the end, deletes the game's singletons in their fixed order.

#include <span>

class GameManager {
public:
    struct PurgeStep {
        const char* name;
        void (*purge)();
    };

    // Prepares the data store and the file search order and runs the first scene.
    static void initAndLanchingGame();
    // The connection goes first, before the data store whose records it writes.
    static void purgeGameManager();
    static std::span<const PurgeStep> purgeOrder();
};
