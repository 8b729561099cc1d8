#pragma once

#include "platform/controls.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

class frmRoulette;

// The start screen: the choice of 250, 100 or 50 chips (and so of the game type), the standings
// of earlier games and the sound switch. The choice is handed straight to the table window.
// Constructing it is loading it: the store is read and the focused "250" choice is selected.
class frmAnfang : public QDialog {
    Q_OBJECT
public:
    explicit frmAnfang(frmRoulette& table);

    QToolButton* Option3 = nullptr; // 250 chips, game type 1
    QToolButton* Option2 = nullptr; // 100 chips, game type 2
    QToolButton* Option1 = nullptr; // 50 chips, game type 3
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QCheckBox* Check1 = nullptr;
    platform::ClickLabel* Label4 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* makeChoice(int index);
    QLabel* makeStanding(int x);
    void Load();
    void Choose(int index);
    void Check1Changed();
    void Label4Click();
    void Command2Click();

    frmRoulette& m_table;
};

// Opens the start screen over the table window and waits until the player has chosen.
void OpenStartScreen(frmRoulette& table);
