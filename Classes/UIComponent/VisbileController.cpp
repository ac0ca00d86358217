/*
 * Draws the layer between pushing and popping a clip; a hidden layer returns before the push, so
 * the two steps stay paired.
 */
#include "UIComponent/VisbileController.h"

#include "UIComponent/ClipVisit.h"

void VisbileController::visit(eng::Renderer& renderer) {
    if (!isVisible()) return;
    // Keeps the layer alive until afterDraw has restored the clip.
    eng::RefPtr<VisbileController> keep(this);
    beforeDraw(renderer);
    clip_visit::drawInAddedOrder(*this, renderer);
    afterDraw(renderer);
}

void VisbileController::beforeDraw(eng::Renderer& renderer) { renderer.pushClip(eng::widgetClipRect(*this)); }

void VisbileController::afterDraw(eng::Renderer& renderer) { renderer.popClip(); }
