#pragma once

#include "game/game.h"
#include "platform/controls.h"
#include "rules/rules.h"

#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QPushButton>

#include <array>
#include <functional>
#include <vector>

namespace outlook {
class OutlookWindow;
}
namespace stats {
class StatisticsWindow;
}

class QTimer;

// Help around the table that leaves the game as it is: hovering a field lights up the numbers
// it covers and names the bet and its payout; hovering the small wheel shows what the next
// spin risks; F2 or a small button opens the statistics of the run, F3 or another the outlook
// of the bets on the table; the keyboard plays the whole game; and every field and control
// tells a screen reader what it is.
//
// Keyboard: the buttons keep the focus and Space presses "Spielen" as before, until an arrow
// key is pressed. From then on a frame marks a field and Space or Enter places the chip in hand
// there; Tab or Escape hand the keys back to the buttons. 1, 5 and 0 pick up a chip, which the
// tray and the frame then show, Backspace takes the last field back, Escape puts the chip away
// and gives the focus back to "Spielen" from wherever it was, F2 opens and closes the
// statistics, F3 shows the outlook. A key that picks up a chip brings the frame up, so that Space
// or Enter places it; Space with no chip in hand presses "Spielen".
//
// It asks the game the table's one question, whether bets are being placed, and while they
// are not it does nothing and shows nothing. What it wants done it asks for by its signals.
namespace table {

enum class Direction { Left, Right, Up, Down };

// The field whose area lies nearest in the direction, favouring fields straight ahead; the
// field itself when none lies that way.
int FieldInDirection(int field, Direction direction);

class TableHelp : public QObject {
    Q_OBJECT
public:
    // The table's controls that the help watches and describes.
    struct Parts {
        platform::Image* layout = nullptr;
        platform::Image* smallWheel = nullptr;
        platform::Image* cursorArea = nullptr;
        std::array<platform::Image*, rules::kFieldCount> fieldAreas{};
        platform::Image* oneChip = nullptr;
        platform::Image* fiveChip = nullptr;
        platform::Image* tenChip = nullptr;
        platform::Image* oneChipOnTable = nullptr;
        platform::Image* fiveChipOnTable = nullptr;
        platform::Image* tenChipOnTable = nullptr;
        platform::Image* cornerChip = nullptr;
        QLineEdit* balanceDisplay = nullptr;
        QLineEdit* stakeDisplay = nullptr;
        QLineEdit* winDisplay = nullptr;
        QLabel* balanceLabel = nullptr;
        QLabel* stakeLabel = nullptr;
        QLabel* winLabel = nullptr;
        QPushButton* clearAllButton = nullptr;
        QPushButton* removeLastButton = nullptr;
        QPushButton* spinButton = nullptr;
        QPushButton* endButton = nullptr;
        QLineEdit* boardStrip = nullptr;
        std::array<QLineEdit*, 23> boardBoxes{};
    };

    TableHelp(QWidget& table, const game::Game& game, const Parts& parts);
    ~TableHelp() override;

    // Called when a spin begins or ends, so that nothing lit or framed stays on show while the
    // table takes no bets.
    void turnChanged();

    // The texts the help windows show, built from the game as it stands.
    QString fieldHelp(int field) const;
    QString riskHelp() const;

    // The field whose numbers are lit (hovered, else the one in the frame), -1 for none.
    int litField() const;
    std::vector<std::int16_t> litNumbers() const;
    bool frameActive() const { return m_frameActive; }
    // Whether the lit numbers and the frame are drawn: only while bets are placed.
    bool showing() const;
    int frameField() const { return m_frameField; }
    QLabel* popup() const { return m_popup; }
    QWidget* overlay() const { return m_overlay; }
    QPushButton* statisticsButton() const { return m_statisticsButton; }
    stats::StatisticsWindow* statisticsWindow() const;
    void showStatistics();
    QPushButton* outlookButton() const { return m_outlookButton; }
    outlook::OutlookWindow* outlookWindow() const;
    void showOutlook();
    // F2: opens the statistics, or closes them when they are open.
    void toggleStatistics();
    // After a spin has been settled: an open statistics window counts it at once.
    void refreshStatistics();
    const game::Game& game() const { return m_game; }
    const Parts& parts() const { return m_parts; }

signals:
    void chipInHandChanged();
    void chipWanted(std::int16_t value);
    void chipPutAway();
    void placeWanted(std::int16_t field);
    void lastFieldBack();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleKey(QObject* watched, QKeyEvent* event);
    void moveFrame(Direction direction);
    void leaveFrame();
    void placeInFrame();
    void hover(int field);
    void showPopup(const QString& text, const QRect& near);
    void showFieldPopup(int field);
    void hidePopup();
    void refreshPopup();
    void showLater(const std::function<void()>& show);
    void describeControls();
    QRect globalFieldRect(int field) const;

    bool placing() const { return m_game.placingBets(); }
    void showFrame();

    QWidget& m_table;
    const game::Game& m_game;
    Parts m_parts;
    QWidget* m_overlay = nullptr;
    QLabel* m_popup = nullptr;
    QTimer* m_popupDelay = nullptr;
    QPushButton* m_statisticsButton = nullptr;
    QPointer<stats::StatisticsWindow> m_statistics;
    QPushButton* m_outlookButton = nullptr;
    QPointer<outlook::OutlookWindow> m_outlook;
    int m_hovered = -1;
    bool m_frameActive = false;
    int m_frameField = 0;
};

} // namespace table
