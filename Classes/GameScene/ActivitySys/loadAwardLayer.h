#pragma once
// Tab 1 of the rewards window: the monthly sign-in. One day gift per day of the current month (the
// local calendar's length, read once at build) in a horizontally scrolling row with the gifts
// received marked, the days signed this month, the rewards of a chosen gift and the sign-in button,
// blue until the liveness record says today is signed. The server decides: the request names no
// day and the reply gives the new counts, written into the shared records.
//
// The tab also holds a calendar page of the month and the reader of the sign-in record file, which
// nothing in the running game calls.

#include <array>

#include "GameScene/ActivitySys/ActivityKit.h"
#include "Net/PendingRequest.h"
#include "engine/events/NotificationCenter.h"

class ScrollView;
class GridView;

class loadAwardLayer : public AwardLayer {
public:
    static constexpr int kScrollTag = 10001;
    static constexpr float kGiftPitch = 121;
    static constexpr int kWeekRows = 6;
    static constexpr int kWeekdays = 7;

    static loadAwardLayer* create(eng::Size size, int priority, eng::Texture* texture);

    void ShowGift(eng::Ref* sender);
    void GetAward(eng::Ref* sender);
    void GetAwardResult(const eng::NotificationPayload& payload);

    // The month's length: 0 (and a log line) for a month outside 1 to 12 or a year below 1.
    static int calculateMonthDays(int year, int month);
    // The weekday of the month's first day, 0 = Sunday, by Zeller's congruence.
    static int firstWeekday(int year, int month);

    // The calendar page and the record-file reader (not called by the running game). With opTag 0
    // the reader marks the signed days on the calendar; with any other it marks today in the file.
    // It saves only a document that loaded.
    void createLabelAndBtn();
    void createCalendar();
    void initCalendar(int day, int row, int column);
    void setSignTagPosition(int day);
    void getRecordFromXmlFile(int opTag);

    // Seen by tests.
    int monthDays() const { return m_nMonthDays; }
    int today() const { return m_nToday; }
    int weekdayOfFirst() const { return m_nFirstWeekday; }
    eng::Node* rewards() const { return m_pRewards; }
    GridView* grid() const { return m_pGrid; }
    // The button of day gift n (1 to the month's length), or nothing.
    eng::MenuItemSprite* giftButton(int n) const;
    eng::Sprite* selectionFrame() const { return m_pFrame; }
    eng::TextLabel* daysLabel() const { return m_pDaysLabel; }
    eng::Sprite* calendarBackground() const { return m_pCalendarBg; }
    int calendarDay(int row, int column) const { return m_dates[row][column]; }

private:
    loadAwardLayer() = default;
    bool init(eng::Size size, int priority);
    void getSystemDate();
    void createBgAndBtn();
    void createDaysAwardList(int days);
    void createSignInDaysLabel(int days);
    void getAwardPropFromCSV(int day);
    void initGetAwardBtn();
    void putFrame(eng::Node* button);
    void markReceived(eng::Node* button);

    int m_nYear = 0;
    int m_nMonth = 0;
    int m_nToday = 0;
    int m_nMonthDays = 0;
    int m_nFirstWeekday = 0;
    std::array<float, kWeekdays> m_columnX{};
    std::array<float, kWeekRows> m_rowY{};
    std::array<std::array<int, kWeekdays>, kWeekRows> m_dates{};
    PendingRequest m_signIn;
    eng::Node* m_pRewards = nullptr;       // a child
    eng::Sprite* m_pFrame = nullptr;       // on a gift button while set
    eng::TextLabel* m_pDaysLabel = nullptr;  // a child
    GridView* m_pGrid = nullptr;           // in the scroll view
    eng::Sprite* m_pCalendarBg = nullptr;  // a child once the calendar page is built
};
