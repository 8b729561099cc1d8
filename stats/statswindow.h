#pragma once

#include "game/game.h"

#include <QDialog>
#include <QLabel>

namespace stats {

// The statistics of the game being played: how often each number came up against how often it
// should have, the shares of red, black and zero, the balance spin by spin, and a plain verdict
// whether the numbers look like a fair wheel. No hot or cold numbers: past numbers say nothing
// about the next one.
class StatisticsWindow : public QDialog {
    Q_OBJECT
public:
    explicit StatisticsWindow(const game::Game& game, QWidget* parent = nullptr);

    // Reads the game again; the window shows the state of its last refresh.
    void refresh();

    QLabel* heading = nullptr;
    QLabel* colourShares = nullptr;
    QLabel* verdict = nullptr;
    QLabel* noMemory = nullptr;
    // The record of the finished games of this game type.
    QLabel* record = nullptr;

protected:
    bool event(QEvent* event) override;

private:
    const game::Game& m_game;
    QWidget* m_counts = nullptr;
    QWidget* m_balance = nullptr;
};

} // namespace stats
