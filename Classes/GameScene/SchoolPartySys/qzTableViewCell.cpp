/*
 * Passes a cell's size, plain children and tag lookups on to an inner node and switches between
 * two state nodes supplied from outside.
 */
#include "GameScene/SchoolPartySys/qzTableViewCell.h"

#include "engine/base/Log.h"

qzTableViewCell::qzTableViewCell() {
    m_pContentNode = eng::Node::create();
    // Qualified, because the cell's own one-argument addChild would add the content node to
    // itself.
    eng::Node::addChild(m_pContentNode);
}

qzTableViewCell* qzTableViewCell::create() { return eng::initAndAutorelease(new qzTableViewCell); }

void qzTableViewCell::setContentSize(eng::Size size) {
    eng::Node::setContentSize(size);
    m_pContentNode->setContentSize(size);
    // With a centre anchor at half the size, 145.5 and 30 for a 291 by 60 cell, scaling leaves the
    // middle in place.
    m_pContentNode->setAnchorPoint({0.5f, 0.5f});
    m_pContentNode->setPosition(size.width * 0.5f, size.height * 0.5f);
}

void qzTableViewCell::addChild(eng::Node* child) {
    eng::logAssert(child != nullptr, "Argument must be non-nil");
    if (!child) return;
    m_pContentNode->addChild(child, child->zOrder(), child->tag());
}

eng::Node* qzTableViewCell::getChildByTag(int tag) const {
    eng::logAssert(tag != eng::Node::kInvalidTag, "Invalid tag");
    return m_pContentNode->getChildByTag(tag);
}

void qzTableViewCell::setHotState(bool hot) {
    if (!m_pNormalNode || !m_pHotNode) return;
    m_pHotNode->setVisible(hot);
    m_pNormalNode->setVisible(!hot);
}
