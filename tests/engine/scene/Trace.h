/*
 * Wraps a node type so that entering is logged after the base class has run and leaving before it,
 * which lists children ahead of their parent on the way in and behind it on the way out.
 */
#pragma once
// Records a node's life-cycle calls and its destruction into a shared list.

#include <string>
#include <vector>

namespace engine_test {

template <class Base>
struct Traced : Base {
    static Traced* create(std::vector<std::string>* out, std::string name) {
        auto* n = new Traced;
        n->init();
        n->out = out;
        n->name = std::move(name);
        n->autorelease();
        return n;
    }
    void onEnter() override {
        Base::onEnter();
        out->push_back("enter " + name);
    }
    void onEnterTransitionFinished() override {
        Base::onEnterTransitionFinished();
        out->push_back("entered " + name);
    }
    void onExit() override {
        out->push_back("exit " + name);
        Base::onExit();
    }
    void cleanup() override {
        out->push_back("cleanup " + name);
        Base::cleanup();
    }
    // Writes through out, so the list must outlive the node, including a late release by the pool.
    ~Traced() override { out->push_back("gone " + name); }
    std::vector<std::string>* out = nullptr;
    std::string name;
};

}  // namespace engine_test
