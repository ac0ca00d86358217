#pragma once
// The role-creation frame: the chosen server's name and the "创建" and "返回" buttons around the
// creation layer (tag 100).

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/MenuItem.h"

class qzRoleMgr : public eng::Layer {
public:
    static constexpr int kCreateLayerTag = 100;

    static qzRoleMgr* create();
    // A scene with a frame holding a new creation layer.
    static eng::Scene* scene();
    ~qzRoleMgr() override;
    bool init() override;
    void onEnter() override;
    void initLayout() {}

    void next(eng::Ref* sender);
    void previous(eng::Ref* sender);

    eng::MenuItem* createButton() const { return m_pCreateBtn; }
    eng::MenuItem* backButton() const { return m_pBackBtn; }

protected:
    qzRoleMgr() = default;

private:
    eng::MenuItem* m_pCreateBtn = nullptr;
    eng::MenuItem* m_pBackBtn = nullptr;
};
