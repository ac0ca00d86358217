#pragma once
// Lets the texture cache drop the pictures nothing uses any more, at the moments when much is
// released at once (a system window opens, a cut-scene ends, a map loads).

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"

class TextureManager : public eng::Ref {
public:
    static constexpr size_t kMaxNameBytes = 1024;

    static TextureManager* sharedTextureManager();
    static void purgeTextureManager();

    bool init();
    // Drops the unused textures, then forgets the names received.
    void RemoveTexture();
    // "ADD_RESOURCE": the payload is a NUL-terminated name.
    void AddTexture(const eng::NotificationPayload& payload);

    const std::vector<std::string>& names() const { return names_; }

    ~TextureManager() override;

private:
    TextureManager() = default;

    std::vector<std::string> names_;
};
