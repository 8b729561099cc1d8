#pragma once

#include "game/game.h"
#include "insight/outlook.h"

#include <QButtonGroup>
#include <QDialog>
#include <QLabel>

#include <memory>
#include <optional>

class QTimer;

namespace outlook {

// Where the bets on the table lead if they stay there and are renewed every spin: a fan chart
// of the exact distribution of the balance for 10, 50, 100 or 200 spins, the chances of being
// ahead, of doubling and of having to stop, and one plain sentence. It tells what the chips do,
// never what to play.
//
// The first ten spins are computed at once, so the chart is there when the window opens; the
// rest follow in short slices between the events, so the window never stalls on the largest
// table.
class OutlookWindow : public QDialog {
    Q_OBJECT
public:
    explicit OutlookWindow(const game::Game& game, QWidget* parent = nullptr);

    // Starts again from the table as it stands, when the bets or the balance have changed.
    void refresh();
    void chooseHorizon(int spins);
    int horizon() const { return m_horizon; }
    // The spins computed so far.
    int computedSpins() const;

    QLabel* heading = nullptr;
    QLabel* ahead = nullptr;
    QLabel* doubled = nullptr;
    QLabel* stopped = nullptr;
    QLabel* expectedBalance = nullptr;
    QLabel* expectedLoss = nullptr;
    QLabel* sentence = nullptr;
    QWidget* chart = nullptr;
    QButtonGroup* horizonChoice = nullptr;

signals:
    // The chosen horizon is computed and shown.
    void figuresShown();

protected:
    bool event(QEvent* event) override;

private:
    void computeSlice();
    void showFigures();

    const game::Game& m_game;
    std::unique_ptr<insight::Outlook> m_outlook;
    std::optional<std::pair<insight::Table, std::int64_t>> m_from;
    int m_horizon = insight::kOutlookHorizons.front();
    QTimer* m_slices = nullptr;
};

} // namespace outlook
