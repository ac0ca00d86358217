#pragma once
// Role creation: two schools and two sexes on four buttons, the matching figure, a typed or drawn
// name, and the create request (0x0014) whose accepted answer leads through the loading screen into
// the world (0x0011 with the same record).

#include <memory>
#include <string_view>
#include <vector>

#include "Common/records/login_requests.h"
#include "UIComponent/CTaskListUI.h"
#include "engine/base/Ref.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/TextField.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/MenuItem.h"

struct csv_s;

class qzCCreateRole : public eng::Layer,
                      public eng::TextFieldDelegate,
                      public CTaskListUIDataSource,
                      public CTaskListDelegate {
public:
    static constexpr int kInsertLimit = 10;
    static constexpr size_t kMaxNameBytes = 18;
    static constexpr size_t kRandomNameRoom = 39;
    // Loaded by this layer; the role frame that holds it lets them go.
    static constexpr const char* kEffectSheets[] = {
        "scene/role_mgr/tiexiao1.plist",
        "scene/role_mgr/tiexiao2.plist",
        "scene/role_mgr/centerEffect.plist",
        "scene/role_mgr/selectEffect.plist",
    };

    static qzCCreateRole* create();
    // Nothing opens it: a scene with only the layer.
    static eng::Scene* scene();
    ~qzCCreateRole() override;
    bool init() override;
    void onExit() override;

    void enterGame();
    void beforeEnterGame(const eng::NotificationPayload& payload);
    void ReplaceMapScene(const eng::NotificationPayload& payload);
    void randomName(eng::Ref* sender);
    void schoolCallback(eng::Ref* sender);
    void showTips(std::string_view text);
    void closeTips(eng::Node* node);
    void showFigure(int school, int sex);

    // Operations nothing calls.
    void initPropertyList();
    void randomProperty();
    void previousRole();
    void nextRole();
    void changeRole(int school, int sex);
    void updateSelectedAction() {}

    // --- touch: a touch ending on the name field opens the keyboard ---
    bool touchBegan(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;

    // --- text field ---
    bool onTextFieldAttachWithIME(eng::TextField*) override { return false; }
    bool onTextFieldDetachWithIME(eng::TextField*) override { return false; }
    bool onTextFieldInsertText(eng::TextField* sender, const char* text, int len) override;
    bool onTextFieldDeleteBackward(eng::TextField*, const char*, int) override { return false; }

    // --- the empty list ---
    eng::Size listItemSize(CTaskListUI*) override { return {139, 50}; }
    CTaskListItemUI* listItemAtIndex(CTaskListUI*, unsigned) override { return nullptr; }
    unsigned numberOfListItem(CTaskListUI*) override { return 0; }
    void updateAllList(CTaskListUI*) override {}
    void listItemTouched(eng::Touch*, CTaskListUI*, CTaskListItemUI*) override {}

    int schoolIndex() const { return m_nSchoolIndex; }
    int sexSelected() const { return m_nSexSelected; }
    bool isRequestPending() const { return m_bRequestPending; }
    eng::TextField* nameField() const { return m_pNameField; }
    eng::Sprite* figure() const { return m_pFigure; }
    const role_base_req_s& roleRecord() const { return *m_pRoleBase; }
    const std::vector<eng::MenuItem*>& schoolButtons() const { return m_vSchoolButtons; }
    eng::Node* schoolLabel(int school) const { return m_pSchoolLabels[school == 0 ? 0 : 1]; }
    int roleIndex() const { return m_nRoleIndex; }

    int m_nSexSelected = 0;

protected:
    qzCCreateRole() = default;

private:
    void loadNameTable();
    void selectButton(eng::MenuItem* chosen);

    struct CsvDeleter {
        void operator()(csv_s* table) const;
    };
    struct BytesDeleter {
        void operator()(char* bytes) const;
    };
    std::unique_ptr<csv_s, CsvDeleter> m_pNameTable;
    std::unique_ptr<char, BytesDeleter> m_pNameData;  // the table's cells point into it
    eng::TextField* m_pNameField = nullptr;
    eng::Node* m_pNameBg = nullptr;
    int m_nSchoolIndex = 1;
    bool m_bRequestPending = false;
    std::vector<eng::MenuItem*> m_vSchoolButtons;
    eng::Node* m_pSchoolLabels[2] = {nullptr, nullptr};
    eng::Sprite* m_pFigure = nullptr;
    float m_fScale = 1.0f;
    std::unique_ptr<role_base_req_s> m_pRoleBase;
    // Kept by the operations nothing calls.
    std::vector<eng::Node*> m_vRoleNodes;
    std::vector<eng::TextLabel*> m_vPropertyValues;
    int m_nRoleIndex = 0;
};
