// The quiz window: its pages by the state of the 0xF620 answers, answers judged against the question
// table, the countdown to the next question, the results, and the Chinese numerals.

#include "ActivityTest.h"
#include "GameScene/ActivitySys/qzAnswerActivityWnd.h"

namespace activity_test {
namespace {

// The opening query and the chosen answers both go out under this id, so a test finds an answer's
// body as the last one sent, behind the query.
constexpr uint16_t kQuizRequest = 0x0620;

// Three header lines (names, types, captions) come before the rows. The answer column counts from
// 1, so 2 means B and 3 means C, while the button indexes in the tests count from 0. The two
// questions have different answers, so judging against the wrong row would show.
const char* const kQuestions =
    "question_id,question_dialogue,question_choice_one,question_choice_two,question_choice_three,"
    "question_choice_four,question_answer\n"
    "int,string,string,string,string,string,int\n"
    "编号,题目,一,二,三,四,答案\n"
    "100001,第一问,甲,乙,丙,丁,2\n"
    "100002,第二问,子,丑,寅,卯,3\n";

// The fourth field picks the page: 1 the introduction, 2 a running question, 3 the results. Silver
// goes ahead of exp, so quizState(100002, 30, 17, 3, 2500, 8800) means 2500 silver and 8800
// experience.
wire::Record quizState(uint32_t question, uint32_t number, uint32_t right, uint32_t state, uint32_t silver = 0,
                       uint32_t exp = 0) {
    return wire::Record().u(question).u(number).u(right).u(state).u(0).u(0).u(silver).u(exp);
}

class QuizTest : public ActivityTest {
protected:
    // The replies are the test's own.
    std::string scenarioLines() const override { return "ignore 0x0620\n"; }
    void SetUp() override {
        ActivityTest::SetUp();
        ActivityPictures::registerEventPictures();
        replaceTable(qzAnswerActivityWnd::kTable, kQuestions);
    }
    // A failed create is reported with EXPECT because the ASSERT macros cannot be used in a
    // function that returns a value.
    qzAnswerActivityWnd* open() {
        wnd = qzAnswerActivityWnd::create(-132);
        EXPECT_NE(wnd.get(), nullptr);
        if (wnd) scene()->addChild(wnd.get());
        return wnd.get();
    }
    // The marks on the content node: (picture size, place).
    std::vector<std::pair<eng::Size, eng::Vec2>> marks() const {
        std::vector<std::pair<eng::Size, eng::Vec2>> out;
        // Labels are excluded by their own cast, since a text label may pass the sprite test too,
        // and sprites with children are left out. What remains after an answer is the single right
        // or wrong mark.
        for (eng::Node* n : wnd->content()->children())
            if (dynamic_cast<eng::Sprite*>(n) && !dynamic_cast<eng::TextLabel*>(n) && n->children().empty())
                out.push_back({n->contentSize(), n->position()});
        return out;
    }
    std::vector<eng::Color3B> answerColours() const {
        std::vector<eng::Color3B> out;
        for (int i = 0; i < 4; ++i) out.push_back(wnd->answerLabel(i)->color());
        return out;
    }
    // This reference keeps the window alive after it leaves the scene, so the tests can still ask
    // a closed window for its parent and content.
    eng::RefPtr<qzAnswerActivityWnd> wnd;
};

const eng::Color3B kW = activity_kit::kWhite;
const eng::Color3B kG = activity_kit::kGreen;

// State 1 shows the introduction and builds no question page; the page comes from the start
// button, out of the state already received.
TEST_F(QuizTest, BuildingAsksForTheStateAndTheIntroductionLeadsToTheFirstQuestion) {
    open();
    EXPECT_EQ(bodies(kQuizRequest, 1), (std::vector<Bytes>{{0x2F, 0x87, 0x69, 0x86, 0x8D, 0x21, 0x01}}));
    reply(0xF620, quizState(100001, 1, 0, 1));
    EXPECT_TRUE(shows(wnd->content(), "敬爱的玩家："));
    EXPECT_FALSE(wnd->pageBuilt());
    press(wnd->startButton());
    EXPECT_TRUE(wnd->pageBuilt());
    EXPECT_FALSE(shows(wnd->content(), "敬爱的玩家："));
    EXPECT_TRUE(shows(wnd->content(), "第一题："));
    EXPECT_TRUE(shows(wnd->content(), "    第一问"));
    EXPECT_TRUE(shows(wnd->content(), "答对数目：0"));
    EXPECT_EQ(wnd->answerLabel(1)->getString(), "B: 乙");
    EXPECT_EQ(bodies(kQuizRequest, 2, 100).size(), 1u);  // the start sends nothing
}

// The number in the heading comes from the reply and not from the question's id: 100002 is shown
// here as the twenty-first question. State 2 skips the introduction, and no countdown text appears
// until an answer is given.
TEST_F(QuizTest, ARunningQuizShowsTheQuestionAtOnce) {
    open();
    reply(0xF620, quizState(100002, 21, 4, 2));
    EXPECT_TRUE(wnd->pageBuilt());
    EXPECT_TRUE(shows(wnd->content(), "第二十一题："));
    EXPECT_TRUE(shows(wnd->content(), "    第二问"));
    EXPECT_TRUE(shows(wnd->content(), "答对数目：4"));
    EXPECT_EQ(wnd->countdownLabel()->getString(), "");
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(wnd->answerButton(i)->isEnabled());
}

TEST_F(QuizTest, AnswersAreJudgedAgainstTheTable) {
    open();
    reply(0xF620, quizState(100001, 1, 0, 2));
    // B where the answer is 2.
    press(wnd->answerButton(1));
    // The mark stands 70 to the left of the pressed button at the same height. The picture size
    // tells its kind: 30 x 30 for a right answer, 31 x 31 for a wrong one.
    const eng::Vec2 b = wnd->answerButton(1)->position();
    EXPECT_EQ(marks(), (std::vector<std::pair<eng::Size, eng::Vec2>>{{{30, 30}, {b.x - 70, b.y}}}));
    EXPECT_EQ(answerColours(), (std::vector<eng::Color3B>{kW, kG, kW, kW}));
    // The reply said 0 right and no further reply has come, so the window itself raised the count
    // on the press.
    EXPECT_EQ(wnd->rightLabel()->getString(), "答对数目：1");
    // All four buttons lock after one answer, which keeps a question from being answered twice
    // during the countdown.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(wnd->answerButton(i)->isEnabled());
    EXPECT_EQ(bodies(kQuizRequest, 2).back(), (Bytes{0x0F, 0x87, 0x69, 0x86, 0x8D, 0x21, 0x02, 0x02}));

    // The next question after the countdown; A where the answer is 3.
    reply(0xF620, quizState(100002, 2, 1, 2));
    // The next question arrived during the countdown and is held back until it ends; 3.1 seconds
    // takes the clock just past the third one-second tick.
    advance(3100000);
    EXPECT_TRUE(shows(wnd->content(), "    第二问"));
    EXPECT_EQ(answerColours(), (std::vector<eng::Color3B>{kW, kW, kW, kW}));
    press(wnd->answerButton(0));
    const eng::Vec2 a = wnd->answerButton(0)->position();
    // A wrong answer puts the mark beside the pressed button A, while the green goes to C, the
    // answer in the table. The right count stays at the 1 brought by the reply.
    EXPECT_EQ(marks(), (std::vector<std::pair<eng::Size, eng::Vec2>>{{{31, 31}, {a.x - 70, a.y}}}));
    EXPECT_EQ(answerColours(), (std::vector<eng::Color3B>{kW, kW, kG, kW}));
    EXPECT_EQ(wnd->rightLabel()->getString(), "答对数目：1");
    // The id is split into seven-bit groups, highest first: 6 * 16384 + 13 * 128 + 34 = 100002.
    // The byte after it is the choice counted from 1, so A sends 1 where B sent 2 above.
    EXPECT_EQ(bodies(kQuizRequest, 3).back(),
              (Bytes{0x0F, 0x87, 0x69, 0x86, 0x8D, 0x22, 0x01, 0x02}));  // question 100002, answer 1
}

// The count goes 3, 2, 1 and then clears. A reply in between restarts the running second but does
// not put the count back to 3.
TEST_F(QuizTest, TheCountdownRunsThreeSecondsAndARepliedStateRestartsItsTimer) {
    open();
    reply(0xF620, quizState(100001, 1, 0, 2));
    press(wnd->answerButton(0));
    reply(0xF620, quizState(100002, 2, 0, 2));
    advance(1050000);
    EXPECT_EQ(wnd->countdownLabel()->getString(), "2s");
    EXPECT_TRUE(shows(wnd->content(), "    第一问"));
    advance(500000);
    reply(0xF620, quizState(100002, 2, 0, 2));  // the timer starts again, the value stays
    // 2.45 seconds have now passed since the press. An unbroken timer would have ticked at 2.0 and
    // shown 1s; the restarted one is only 0.9 seconds into its second.
    advance(900000);
    EXPECT_EQ(wnd->countdownLabel()->getString(), "2s");
    advance(200000);
    EXPECT_EQ(wnd->countdownLabel()->getString(), "1s");
    // This makes 2.1 seconds since the restart, enough for the last two ticks, so the held
    // question appears.
    advance(1000000);
    EXPECT_EQ(wnd->countdownLabel()->getString(), "");
    EXPECT_TRUE(shows(wnd->content(), "    第二问"));
    EXPECT_TRUE(shows(wnd->content(), "第二题："));
    // The count is back at 3, ready for the next answer.
    EXPECT_EQ(wnd->countdown(), 3);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(wnd->answerButton(i)->isEnabled());
}

TEST_F(QuizTest, TheLastStateShowsTheResultsAndItsButtonsClose) {
    open();
    reply(0xF620, quizState(100001, 1, 0, 2));
    reply(0xF620, quizState(100002, 30, 17, 3, 2500, 8800));
    // The results are drawn on the background and the content node is gone, so the checks below
    // search the background.
    EXPECT_EQ(wnd->content(), nullptr);
    for (const char* shown : {"奖励累积：", "经验：", "银币：", "+8800", "+2500", "答对数目：17"})
        EXPECT_TRUE(shows(wnd->background(), shown)) << shown;
    EXPECT_FALSE(shows(wnd->background(), "    第一问"));
    // The end button (the larger of the two) closes the window.
    std::vector<eng::MenuItemSprite*> items = all<eng::MenuItemSprite>(wnd->background());
    // An ASSERT, because the next line indexes both items.
    ASSERT_EQ(items.size(), 2u);
    eng::MenuItemSprite* end = items[0]->contentSize().width > items[1]->contentSize().width ? items[0] : items[1];
    press(end);
    EXPECT_EQ(wnd->parent(), nullptr);
    EXPECT_EQ(effects().back(), "music/effect/close.mp3");
    // A reply after the window went changes nothing in it.
    reply(0xF620, quizState(100001, 1, 0, 1));
    EXPECT_EQ(wnd->content(), nullptr);
}

TEST_F(QuizTest, WithoutTheTableTheQuestionShowsItsIdAndNoAnswerIsRight) {
    // The file goes before the window is created, so the window finds no table when it looks up
    // the question.
    std::remove((writable.str() + "/Resources/" + qzAnswerActivityWnd::kTable).c_str());
    testing_support::LogCapture quiet;
    open();
    reply(0xF620, quizState(100002, 3, 0, 2));
    EXPECT_TRUE(shows(wnd->content(), "100002"));
    // Without a row the label shows a fallback caption with a full-width colon; a caption filled
    // from the table has a plain one, as in "B: 乙".
    EXPECT_EQ(wnd->answerLabel(2)->getString(), "C：张小丰");
    press(wnd->answerButton(1));
    ASSERT_EQ(marks().size(), 1u);
    EXPECT_EQ(marks()[0].first, (eng::Size{31, 31}));
    // With no known answer there is nothing to turn green: the press gets the wrong mark, and
    // every label stays white.
    EXPECT_EQ(answerColours(), (std::vector<eng::Color3B>{kW, kW, kW, kW}));
    EXPECT_EQ(wnd->rightLabel()->getString(), "答对数目：0");
}

// A gap of zeros between digits is read as a single 零 (2008 is 二千零八), and zeros at the end are
// silent (100 is 一百). Ten keeps its leading 一. Zero and negative numbers give an empty text.
TEST_F(QuizTest, ChineseNumerals) {
    const std::vector<std::pair<int, const char*>> cases = {
        {7, "七"},        {25, "二十五"}, {10, "一十"},        {305, "三百零五"}, {100, "一百"},
        {1010, "一千零一十"}, {2008, "二千零八"}, {0, ""}, {-4, ""}, {9999, "九千九百九十九"}};
    for (const auto& [n, words] : cases) EXPECT_EQ(qzAnswerActivityWnd::convertNo2ChinaNo(n), words) << n;
    // Compares the characters; EXPECT_EQ on two char pointers would compare addresses. Question 31
    // is past the end and gives an empty text, not a null pointer.
    EXPECT_STREQ(qzAnswerActivityWnd::questionWords(21), "二十一");
    EXPECT_STREQ(qzAnswerActivityWnd::questionWords(31), "");
}

}  // namespace
}  // namespace activity_test
