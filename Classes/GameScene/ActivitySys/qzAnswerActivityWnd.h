#pragma once
// The quiz window: an introduction with a start button, then one question at a time with four answers
// judged against the question table, a three-second countdown before the next question the server
// names, and the rewards gathered at the end. The server keeps the quiz state and answers 0x0620 with
// 0xF620, which this window observes while it is in the scene.
//
// Pages: waiting (the state asked for) -> introduction (state 1) -> questions (state 2; the countdown
// runs on each later state-2 reply) -> results (state 3). A state-2 reply during a countdown restarts
// the 1-s timer and keeps its value.

#include <cstdint>
#include <string>

#include "GameScene/ActivitySys/ActivityKit.h"
#include "Net/PendingRequest.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/Layer.h"

namespace eng {
class MenuItem;
class TextLabel;
class Touch;
}  // namespace eng

class qzAnswerActivityWnd : public eng::ColorLayer {
public:
    static constexpr int kPriority = -132;
    static constexpr int kAnswers = 4;
    static constexpr uint32_t kFirstQuestion = 100001;
    static constexpr int kCountdownFrom = 3;
    static constexpr const char* kTable = "csv/answer_activity_table.csv";

    static qzAnswerActivityWnd* create(int ignored);
    ~qzAnswerActivityWnd() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool touchBegan(eng::Touch*) override { return true; }
    void touchMoved(eng::Touch*) override {}
    void touchEnded(eng::Touch*) override {}
    void registerWithTouchDispatcher() override;

    void reqestServerData(uint32_t operation);
    void responseFromServer(const eng::NotificationPayload& payload);
    void startAnswerQuestionCallBack(eng::Ref* sender);
    void updateContent();
    void btnCallBack(eng::Ref* sender);
    void updateCount(float dt);
    void endAnswerQuestion();
    void closeCallBack(eng::Ref* sender);

    // Chinese numerals: 305 reads "三百零五", 10 "一十", below 1 the empty text.
    static std::string convertNo2ChinaNo(int number);
    // The words of a question number 1 to 30, "" for any other.
    static const char* questionWords(uint32_t number);

    // Seen by tests.
    eng::Node* background() const { return m_pBackground; }
    eng::Node* content() const { return m_pContent; }
    eng::MenuItem* answerButton(int i) const { return i >= 0 && i < kAnswers ? m_pButtons[i] : nullptr; }
    eng::TextLabel* answerLabel(int i) const { return i >= 0 && i < kAnswers ? m_pLabels[i] : nullptr; }
    eng::TextLabel* countdownLabel() const { return m_pCountdown; }
    eng::TextLabel* rightLabel() const { return m_pRightLabel; }
    eng::MenuItem* startButton() const { return m_pStart; }
    bool pageBuilt() const { return m_bPageBuilt; }
    int countdown() const { return m_nCount; }

private:
    qzAnswerActivityWnd() = default;
    const char* cell(const char* column) const;
    void emptyContent();
    eng::MenuItem* addButton(eng::Node* menu, const char* picture, eng::Vec2 at, eng::ObjectSel action);
    eng::Node* newMenu(eng::Node* on);
    void addCloseButton(eng::Node* menu);
    void showIntroduction();
    void buildQuestionPage();

    activity_kit::OwnedTable m_table;
    eng::Size m_size;
    eng::Node* m_pBackground = nullptr;
    eng::Node* m_pContent = nullptr;  // a child of the background, emptied at each page
    uint32_t m_nQuestionId = kFirstQuestion;
    uint32_t m_nQuestionNo = 1;
    uint32_t m_nRight = 0;
    uint32_t m_nAnswer = 0;
    PendingRequest m_answer;
    uint32_t m_nState = 0;
    uint32_t m_nSilver = 0;
    uint32_t m_nExp = 0;
    bool m_bPageBuilt = false;
    int m_nCount = kCountdownFrom;
    eng::MenuItem* m_pButtons[kAnswers] = {};
    eng::TextLabel* m_pLabels[kAnswers] = {};
    eng::TextLabel* m_pCountdown = nullptr;
    eng::TextLabel* m_pRightLabel = nullptr;  // on the content node
    eng::MenuItem* m_pStart = nullptr;        // on the content node
};
