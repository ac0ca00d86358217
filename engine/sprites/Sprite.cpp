/*
 * Creates sprites from pictures or frames and computes the quad that shows them. Rectangles and
 * frames both end in showRect, which stores the placement and sets the content size. quadRect
 * works from that stored placement rather than the content size, so later layout changes do not
 * move the picture. The batch node only groups children; each sprite still issues its own draw
 * command.
 */
#include "engine/sprites/Sprite.h"

#include "engine/base/Log.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"

namespace eng {

// --- creation ---

Sprite* Sprite::create() { return initAndAutorelease(new Sprite); }

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
    if (!texture || !init()) return false;
    texture_ = texture;
    setTextureRect(rect.size == Size() ? Rect(0, 0, texture->contentSize().width, texture->contentSize().height)
                                       : rect);
    return true;
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    auto* s = new Sprite;
    if (!s->initWithTexture(texture, rect)) {
        // The sprite is not yet in the autorelease pool, so a failed one must be released here.
        s->release();
        return nullptr;
    }
    return autoreleased(s);
}

Sprite* Sprite::create(std::string_view file) { return createWithTexture(TextureCache::shared().addImage(file)); }

Sprite* Sprite::create(std::string_view file, const Rect& rect) {
    return createWithTexture(TextureCache::shared().addImage(file), rect);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    Sprite* s = createWithTexture(frame->texture(), frame->rect());
    // The first step placed only the plain rectangle; this adds the frame's rotation, trim offset
    // and original size.
    if (s) s->setDisplayFrame(frame);
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(std::string_view name) {
    SpriteFrame* frame = SpriteFrameCache::shared().spriteFrameByName(name);
    if (!frame) log("sprite frame not found: %.*s", static_cast<int>(name.size()), name.data());
    return createWithSpriteFrame(frame);
}

// --- texture and rectangle ---

void Sprite::setTexture(Texture* texture) {
    texture_ = texture;
    // A rectangle already set is kept, so swapping textures shows the same region of the new one.
    if (texture && rect_.size == Size())
        setTextureRect(Rect(0, 0, texture->contentSize().width, texture->contentSize().height));
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize) {
    showRect(rect, rotated, untrimmedSize, {});
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Holds the frame while its parts are copied, in case dropping the old texture or resizing
    // releases its last other reference.
    RefPtr<SpriteFrame> keep(frame);
    texture_ = frame->texture();
    showRect(frame->rect(), frame->isRotated(), frame->originalSize(), frame->offset());
}

void Sprite::showRect(const Rect& rect, bool rotated, Size untrimmed, Vec2 offset) {
    rect_ = rect;
    rotated_ = rotated;
    untrimmed_ = untrimmed;
    offset_ = offset;
    setContentSize(untrimmed);
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    // Textures are compared by identity and the rest by value, so a separate frame object with the
    // same contents matches.
    return frame && frame->texture() == texture_.get() && frame->rect() == rect_ && frame->offset() == offset_;
}

SpriteFrame* Sprite::displayFrame() const {
    return SpriteFrame::create(texture_.get(), rect_, rotated_, offset_, untrimmed_);
}

// --- drawing ---

Rect Sprite::quadRect() const {
    float ox = flipX_ ? -offset_.x : offset_.x;
    float oy = flipY_ ? -offset_.y : offset_.y;
    // An untrimmed size of 100 x 80, a rectangle of 60 x 40 and an offset of (5, -3) put the quad
    // at (25, 17). Flipped in x, it moves to (15, 17).
    return Rect((untrimmed_.width - rect_.size.width) / 2 + ox, (untrimmed_.height - rect_.size.height) / 2 + oy,
                rect_.size.width, rect_.size.height);
}

void Sprite::draw(Renderer& renderer) {
    if (!texture_) return;
    TexturedQuad q;
    q.texture = texture_.get();
    q.textureRect = rect_;
    q.rotated = rotated_;
    q.flipX = flipX_;
    q.flipY = flipY_;
    q.rect = quadRect();
    q.color = displayedColor();
    q.opacity = displayedOpacity();
    q.blend = blend_;
    renderer.drawTexturedQuad(this, q);
}

// --- SpriteBatchNode ---

SpriteBatchNode* SpriteBatchNode::create(std::string_view file, unsigned capacity) {
    Texture* texture = TextureCache::shared().addImage(file);
    if (!texture) return nullptr;
    SpriteBatchNode* batch = initAndAutorelease(new SpriteBatchNode);
    batch->texture_ = texture;
    batch->capacity_ = capacity;
    return batch;
}

void SpriteBatchNode::addChild(Node* child, int z, int tag) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    // A child that is not a sprite is added without a log line. Reading the key is possible
    // because create never returns a batch without a texture.
    if (sprite && sprite->texture() != texture_.get())
        log("sprite batch %s: a child of another texture", texture_->key().c_str());
    Node::addChild(child, z, tag);
}

}  // namespace eng
