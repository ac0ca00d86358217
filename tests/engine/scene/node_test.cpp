/*
 * Checks a node tree both detached and inside a running scene: child order, entering and leaving,
 * coordinate conversion, inherited colour and opacity, and ownership. Tests on order and geometry
 * ask a detached tree directly, while the life-cycle tests first let one frame pass so that their
 * scene is running. A creation reference lies in the autorelease pool until it drains, so when a
 * node is destroyed depends on the pool as well as on its parent.
 */
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/actions/IntervalActions.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"
#include "Trace.h"

namespace {

using eng::Node;
using eng::Vec2;

using Trace = engine_test::Traced<Node>;

class NodeTest : public testing_support::EngineTest {};

TEST_F(NodeTest, ChildrenKeepInsertionOrderAndDrawBySortedZ) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    parent->addChild(a, 2, 1);
    parent->addChild(b, -1, 2);
    parent->addChild(c, 2, 3);
    EXPECT_EQ(parent->children(), (std::vector<Node*>{a, b, c}));
    // The sorted list puts b (z -1) first and leaves a and c, both at z 2, in the order they
    // arrived.
    EXPECT_EQ(parent->sortedChildren(), (std::vector<Node*>{b, a, c}));
    parent->reorderChild(a, 2);  // fresh arrival: now after c at the same z
    EXPECT_EQ(parent->sortedChildren(), (std::vector<Node*>{b, c, a}));
    EXPECT_EQ(parent->children(), (std::vector<Node*>{a, b, c}));
    EXPECT_EQ(parent->getChildByTag(3), c);
    EXPECT_EQ(parent->getChildByTag(9), nullptr);
}

// A node that notes its name when drawn.
struct Drawn : Node {
    Drawn(std::vector<std::string>* out, std::string name) : out(out), name(std::move(name)) {}
    void draw(eng::Renderer&) override { out->push_back(name); }
    std::vector<std::string>* out;
    std::string name;
};

// The drawing order is kept between frames: children added, reordered or removed after a frame has
// been drawn take their places in the next.
TEST_F(NodeTest, TheDrawingOrderFollowsChangesBetweenFrames) {
    std::vector<std::string> drawn;
    eng::RecordingRenderer renderer;
    auto make = [&](const char* name) { return eng::initAndAutorelease(new Drawn(&drawn, name)); };
    Drawn* parent = make("p");
    Drawn* a = make("a");
    Drawn* b = make("b");
    parent->addChild(a, 1);
    parent->addChild(b, -1);
    // Hands back a copy of the names, since the next call clears the shared list. The parent is
    // visited directly, with no scene or director.
    auto draw = [&] {
        drawn.clear();
        renderer.beginFrame();
        parent->visit(renderer);
        return drawn;
    };
    using Order = std::vector<std::string>;
    EXPECT_EQ(draw(), (Order{"b", "p", "a"}));
    EXPECT_EQ(draw(), (Order{"b", "p", "a"}));
    parent->reorderChild(b, 2);
    EXPECT_EQ(draw(), (Order{"p", "a", "b"}));
    Drawn* c = make("c");
    // c has the same z as a and arrives later, so it goes after a and before b, which now has z 2.
    parent->addChild(c, 1);
    EXPECT_EQ(draw(), (Order{"p", "a", "c", "b"}));
    parent->removeChild(a, true);
    EXPECT_EQ(draw(), (Order{"p", "c", "b"}));
    parent->reorderChild(c, -5);
    EXPECT_EQ(draw(), (Order{"c", "p", "b"}));
    parent->removeAllChildren(true);
    EXPECT_EQ(draw(), (Order{"p"}));
}

TEST_F(NodeTest, SecondParentIsRefusedAndLogged) {
    testing_support::LogCapture log;
    Node* p1 = Node::create();
    Node* p2 = Node::create();
    Node* child = Node::create();
    p1->addChild(child);
    p2->addChild(child);
    EXPECT_EQ(child->parent(), p1);
    EXPECT_EQ(p2->childrenCount(), 0u);
    EXPECT_TRUE(log.contains("already has a parent"));
}

TEST_F(NodeTest, LifeCycleOrderOnEnterAndRemoval) {
    std::vector<std::string> ev;
    auto* scene = eng::Scene::create();
    director().runWithScene(scene);
    // This frame makes the scene run; without it, adding the parent below would set off no enter
    // calls.
    advance(16667);
    auto* parent = Trace::create(&ev, "p");
    parent->addChild(Trace::create(&ev, "c1"));
    parent->addChild(Trace::create(&ev, "c2"));
    // The whole subtree is entered inside this call, in two passes: onEnter for the children and
    // then the parent, and after that onEnterTransitionFinished in the same order.
    scene->addChild(parent);
    EXPECT_EQ(ev, (std::vector<std::string>{"enter c1", "enter c2", "enter p", "entered c1", "entered c2",
                                            "entered p"}));
    EXPECT_TRUE(parent->isRunning());
    ev.clear();
    // Leaving goes from parent to children. The traced destructor logs before the base destructor
    // lets the children go, so "gone p" stands first.
    parent->removeFromParent(true);
    advance(16667);  // the pool lets go of the creation references
    EXPECT_EQ(ev, (std::vector<std::string>{"exit p", "exit c1", "exit c2", "cleanup p", "cleanup c1",
                                            "cleanup c2", "gone p", "gone c1", "gone c2"}));
}

TEST_F(NodeTest, RemovalDuringEnterOfSiblingIsSafe) {
    struct Remover : Node {
        void onEnter() override {
            Node::onEnter();
            // Runs while the holder is still entering its children, and takes away the remover
            // itself and the sibling not yet reached. The remover's creation reference in the pool
            // keeps it alive until its onEnter returns.
            parent()->removeAllChildren(true);
        }
    };
    auto* scene = eng::Scene::create();
    director().runWithScene(scene);
    advance(16667);
    Node* holder = Node::create();
    auto* remover = new Remover;
    remover->autorelease();
    holder->addChild(remover);
    holder->addChild(Node::create());
    scene->addChild(holder);
    EXPECT_EQ(holder->childrenCount(), 0u);
}

TEST_F(NodeTest, ANodeAddedWhileItsParentEntersEntersToo) {
    // The first child's enter gives its parent a new child, as a window building its parts does.
    struct Adder : Node {
        void onEnter() override {
            Node::onEnter();
            // The new child could be entered by addChild and again by the holder's walk over its
            // children, or by neither; the list checked below wants one enter.
            if (added) parent()->addChild(added);
        }
        Node* added = nullptr;
    };
    struct Ticking : Trace {
        void tick(float) { ++ticks; }
        int ticks = 0;
    };
    std::vector<std::string> ev;
    auto* scene = eng::Scene::create();
    director().runWithScene(scene);
    advance(16667);
    auto* late = new Ticking;
    late->out = &ev;
    late->name = "late";
    late->autorelease();
    // Timer and action are given before the node runs, so they must wait and then start once it
    // has entered.
    late->schedule(&Ticking::tick, 0);
    late->runAction(eng::MoveBy::create(0.1f, {10, 0}));
    auto* adder = new Adder;
    adder->autorelease();
    adder->added = late;
    Node* holder = Node::create();
    holder->addChild(adder);
    holder->addChild(Node::create());
    scene->addChild(holder);
    EXPECT_TRUE(late->isRunning());
    EXPECT_EQ(ev, (std::vector<std::string>{"enter late", "entered late"}));  // once each
    // 100000 microseconds is the 0.1 s the move takes, so the node must stand at its end point, x
    // = 10.
    advance(100000);
    EXPECT_GT(late->ticks, 0);
    EXPECT_EQ(late->position(), Vec2(10, 0));
    holder->removeFromParent();
    advance(16667);  // the trace sees the node go
}

TEST_F(NodeTest, TransformsConvertBothWays) {
    Node* parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize({40, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    child->setRotation(90);  // clockwise
    parent->addChild(child);

    // Step by step, (40, 10) lies (20, 0) from the anchor point (20, 10); a quarter turn clockwise
    // makes that (0, -20), the position (10, 10) gives (10, -10) in the parent, and scale 2 from
    // (100, 50) gives (120, 30).
    Vec2 w = child->convertToWorldSpace({40, 10});  // right edge middle -> points down after rotation
    EXPECT_NEAR(w.x, 100 + 2 * 10, 1e-3);
    EXPECT_NEAR(w.y, 50 + 2 * (10 - 20), 1e-3);
    Vec2 back = child->convertToNodeSpace(w);
    EXPECT_NEAR(back.x, 40, 1e-3);
    EXPECT_NEAR(back.y, 10, 1e-3);

    // Given in the parent's space, not the world's: turned, the 40 x 20 box is 20 wide and 40 high
    // around (10, 10), so x runs from 0 to 20 and y from -10 to 30.
    eng::Rect box = child->boundingBox();
    EXPECT_NEAR(box.minX(), 0, 1e-3);
    EXPECT_NEAR(box.minY(), -10, 1e-3);
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 40, 1e-3);

    child->setIgnoreAnchorForPosition(true);
    child->setRotation(0);
    // With the anchor ignored, the mirror turns about the node's origin: 40 becomes 10 - 40 = -30
    // in the parent and 100 - 60 = 40 in the world.
    child->setScaleX(-1);  // mirrored
    Vec2 m = child->convertToWorldSpace({40, 0});
    EXPECT_NEAR(m.x, 100 + 2 * (10 - 40), 1e-3);
}

// Each change of a node's geometry after its transform was last asked for shows in the next one: the
// transform is that of a node given the same geometry afresh.
TEST_F(NodeTest, ATransformFollowsEveryChangeOfGeometry) {
    using Change = std::function<void(Node&)>;
    const std::pair<const char*, Change> changes[] = {
        {"position", [](Node& n) { n.setPosition(7.5f, -3); }},
        {"anchor", [](Node& n) { n.setAnchorPoint({0.25f, 1}); }},
        {"anchor ignored", [](Node& n) { n.setIgnoreAnchorForPosition(true); }},
        {"content size", [](Node& n) { n.setContentSize({30, 12}); }},
        {"scale", [](Node& n) { n.setScale(0.86f); }},
        {"scale x", [](Node& n) { n.setScaleX(-2); }},
        {"scale y", [](Node& n) { n.setScaleY(1.5f); }},
        {"rotation", [](Node& n) { n.setRotation(33); }},
        {"rotation back to none", [](Node& n) { n.setRotation(0); }},
    };
    auto start = [](Node& n) {
        n.setContentSize({40, 20});
        n.setAnchorPoint({0.5f, 0.5f});
        n.setPosition(100, 50);
        n.setRotation(90);
    };
    auto same = [](const eng::AffineTransform& a, const eng::AffineTransform& b) {
        return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
    };
    Node* kept = Node::create();
    start(*kept);
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(changes[i].first);
        (void)kept->nodeToParentTransform();
        // The transform asked for just above would still be in store if this setter failed to mark
        // it as out of date.
        changes[i].second(*kept);
        Node* fresh = Node::create();
        start(*fresh);
        // Replays the changes up to this one, because the kept node carries them all: at i = 2
        // these are position, anchor and anchor ignored.
        for (std::size_t k = 0; k <= i; ++k) changes[k].second(*fresh);
        EXPECT_TRUE(same(kept->nodeToParentTransform(), fresh->nodeToParentTransform()));
        EXPECT_EQ(kept->convertToWorldSpace({3, 4}), fresh->convertToWorldSpace({3, 4}));
    }
}

TEST_F(NodeTest, ColourAndOpacityCascadeOnlyWhenTheParentCascades) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor({166, 166, 166});
    child->setOpacity(255);
    EXPECT_EQ(child->displayedOpacity(), 255);
    // Switching the cascade on must reach values set earlier: the child's own 255 times 128 / 255
    // shows as 128.
    parent->setCascadesOpacity(true);
    parent->setCascadesColor(true);
    EXPECT_EQ(child->displayedOpacity(), 128);
    EXPECT_EQ(child->displayedColor(), (eng::Color3B{166, 166, 166}));
}

TEST_F(NodeTest, UserObjectIsRetained) {
    Node* holder = Node::create();
    eng::WeakHandle<Node> weak;
    {
        // A pool of its own takes the payload's creation reference and the pop drops it, so the
        // holder's reference alone keeps the payload alive below.
        eng::AutoreleasePool::push();
        Node* payload = Node::create();
        weak = payload;
        holder->setUserObject(payload);
        eng::AutoreleasePool::pop();
    }
    EXPECT_TRUE(weak);
    holder->setUserObject(nullptr);
    EXPECT_FALSE(weak);
}

}  // namespace
