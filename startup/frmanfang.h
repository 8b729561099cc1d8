#pragma once

#include "insight/record.h"
#include "platform/controls.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <array>

class frmRoulette;

// The start screen: the choice of 250, 100 or 50 chips (and so of the game type), the standings
// of earlier games, the record of every game on request and the sound switch. The choice is handed
// straight to the table window. Constructing it is loading it: the store is read and the focused
// "250" choice is selected.
class frmAnfang : public QDialog {
    Q_OBJECT
public:
    explicit frmAnfang(frmRoulette& table);

    // The chip amounts: 250 for game type 1, 100 for 2, 50 for 3.
    QToolButton* choice250 = nullptr;
    QToolButton* choice100 = nullptr;
    QToolButton* choice50 = nullptr;
    QPushButton* startButton = nullptr;          // "<< LOS >>"
    QPushButton* clearStandingsButton = nullptr; // "löschen"
    // The standings of earlier games, above their amounts.
    QLabel* standing250 = nullptr;
    QLabel* standing100 = nullptr;
    QLabel* standing50 = nullptr;
    // The record of every game, shown on request over the upper part of the screen.
    QPushButton* recordButton = nullptr; // "Bilanz"
    QLabel* recordPanel = nullptr;
    QPushButton* clearRecordButton = nullptr; // "Bilanz löschen"
    QCheckBox* soundSwitch = nullptr;
    platform::ClickLabel* soundCaption = nullptr; // a click toggles the switch

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* makeChoice(int index);
    QLabel* makeStanding(int x);
    void Load();
    void Choose(int index);
    void soundSwitchChanged();
    void soundCaptionClick();
    void clearStandingsClick();
    void recordClick();
    void showRecord(const insight::Record& record);
    void clearRecordClick();

    frmRoulette& m_table;
    std::array<QLabel*, 3> m_recordColumns{};
};

// Opens the start screen over the table window and waits until the player has chosen.
void OpenStartScreen(frmRoulette& table);
