#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <vector>

class StatisticsWindow;
class frmRoulette;

class QTimer;

// Help around the table that leaves the game as it is: hovering a field lights up the numbers
// it covers and names the bet and its payout; hovering the small wheel shows what the next
// spin risks; F2 or a small button opens the statistics of the run; the keyboard plays the
// whole game; and every field and control tells a screen reader what it is.
//
// Keyboard: the four buttons keep the focus and Space presses "Spielen" as before, until an
// arrow key is pressed. From then on a frame marks a field and Space or Enter places the chip
// in hand there; Tab or Escape hand the keys back to the buttons. 1, 5 and 0 pick up a chip,
// Backspace takes the last field back, Escape puts the chip away, F2 shows the statistics.
namespace table {

enum class Direction { Left, Right, Up, Down };

// The field whose area lies nearest in the direction, favouring fields straight ahead; the
// field itself when none lies that way.
int FieldInDirection(int field, Direction direction);

class TableHelp : public QObject {
    Q_OBJECT
public:
    explicit TableHelp(frmRoulette& table);
    ~TableHelp() override;

    // The texts the help windows show, built from the game as it stands.
    QString fieldHelp(int field) const;
    QString riskHelp() const;

    // The field whose numbers are lit (hovered, else the one in the frame), -1 for none.
    int litField() const;
    std::vector<std::int16_t> litNumbers() const;
    bool frameActive() const { return m_frameActive; }
    int frameField() const { return m_frameField; }
    QLabel* popup() const { return m_popup; }
    QWidget* overlay() const { return m_overlay; }
    QPushButton* statisticsButton() const { return m_statisticsButton; }
    StatisticsWindow* statisticsWindow() const;
    void showStatistics();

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

    frmRoulette& m_table;
    QWidget* m_overlay = nullptr;
    QLabel* m_popup = nullptr;
    QTimer* m_popupDelay = nullptr;
    QPushButton* m_statisticsButton = nullptr;
    QPointer<StatisticsWindow> m_statistics;
    int m_hovered = -1;
    bool m_frameActive = false;
    int m_frameField = 0;
};

} // namespace table
