#pragma once
// The pairing page of the sect tournament window: the entries of one stage of the window's stage list
// as a table of pairings, "上一轮" and "下一轮" to the stage before or after (the label then reads
// "stage/stages", counting from 1; the table keeps what it shows until it is reloaded).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UIComponent/qzTableView.h"
#include "engine/scene/Layer.h"

namespace eng {
class TextLabel;
class MenuItem;
}  // namespace eng

struct SchoolPartyEntry {
    std::string name;
    uint32_t score = 0;
    uint32_t flag = 0;
    uint32_t stage = 0;
    uint32_t index = 0;
};
// A stage's entries by their index; the window's list of stages.
using SchoolPartyStage = std::map<uint32_t, SchoolPartyEntry>;
using SchoolPartyStages = std::vector<SchoolPartyStage>;

class qzCSchoolPartyRecord : public eng::ColorLayer, public qzTableViewDataSource, public qzTableViewDelegate {
public:
    static constexpr eng::Size kCellSize{291, 60};
    static constexpr eng::Size kTableSize{582, 255};

    static qzCSchoolPartyRecord* create(eng::Size size, int);

    // The stages to show; the table shows the current one anew.
    void setStageList(std::shared_ptr<const SchoolPartyStages> stages);
    void prev(eng::Ref* sender = nullptr);
    void next(eng::Ref* sender = nullptr);

    eng::Size cellSizeForTable(qzTableView*) override { return kCellSize; }
    qzTableViewCell* tableCellAtIndex(qzTableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(qzTableView* table) override;
    void tableCellTouched(qzTableView*, qzTableViewCell*) override {}
    void scrollViewDidScroll(eng::ScrollView*) override {}
    void scrollViewDidZoom(eng::ScrollView*) override {}

    unsigned currentStage() const { return m_current; }
    qzTableView* table() const { return m_pTable; }
    eng::TextLabel* pageLabel() const { return m_pPageLabel; }
    eng::MenuItem* prevButton() const { return m_pPrev; }
    eng::MenuItem* nextButton() const { return m_pNext; }

protected:
    qzCSchoolPartyRecord() = default;
    bool initWithSize(eng::Size size);

private:
    void moveTo(unsigned stage);
    void fillCell(qzTableViewCell* cell, unsigned idx, const SchoolPartyEntry& entry) const;

    std::shared_ptr<const SchoolPartyStages> m_stages;  // none until the window gives it
    unsigned m_current = 0;
    qzTableView* m_pTable = nullptr;       // a child
    eng::TextLabel* m_pPageLabel = nullptr;  // on the index picture
    eng::MenuItem* m_pPrev = nullptr;
    eng::MenuItem* m_pNext = nullptr;
};
