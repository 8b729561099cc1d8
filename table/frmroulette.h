#pragma once

#include "platform/controls.h"
#include "platform/precisetimer.h"
#include "rules/rules.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <span>

class frmGo;
class frmMB;

// The table window: the roulette table seen from above, and the state of the one game that a
// run of the program plays.
class frmRoulette : public QWidget {
    Q_OBJECT
public:
    explicit frmRoulette(QWidget* parent = nullptr);

    // Written by the start screen and the wheel window.
    std::int16_t Spiel = 0;
    // Wider than the other counters: a long run of wins must never wrap the balance round.
    std::int32_t Money = 100;
    std::int16_t Zahl = 0;

    // Opens the start screen modally. The program start wires it, because the start screen is
    // built on top of the table and the table must not know it.
    std::function<void()> OpenStartScreen;

    // Every message and the one question of the game: 6 for Ja, 7 otherwise, 0 on failure.
    int MB(const QString& strText, const QString& strTitel, std::int16_t Frage);

    // What the clicks and ticks do; public so that tests drive them the way the clicks do.
    void SelectChip(std::int16_t v);
    void DropChip();
    void PlaceChip(std::int16_t p);
    void ClearAllBets();
    void RemoveLastBet();
    void AddToBoard(QString& text);
    // A null picture puts the arrow back.
    void SetBoardCursor(const QPixmap& picture);
    bool SettleBets();
    void HighlightField(std::int16_t field);
    void RestoreField(std::int16_t field);
    void Spin();
    void CountUpTick();
    void BlinkTick();
    void StartScreenTick();
    void EndGame();
    void FinishGame();

    // The game state, for reading.
    std::int16_t chipInHand() const { return Chip; }
    const rules::Stakes& stakes() const { return Stake; }
    std::span<const std::int16_t> placementLog() const {
        return {PlaceOrder.data(), static_cast<std::size_t>(PlaceCount)};
    }
    std::span<const std::int16_t> winningFields() const {
        return {WinFields.data(), static_cast<std::size_t>(WinCount)};
    }
    bool played() const { return Played; }
    bool payoutDone() const { return PayoutDone; }
    bool blinkOn() const { return BlinkOn; }
    frmMB* messageDialog() const { return m_mb; }

    // The controls.
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QLineEdit* Zahlen1 = nullptr;
    std::array<QLineEdit*, 23> Zahlen{};
    QWidget* Picture2 = nullptr;
    platform::Image* Picture1 = nullptr;
    platform::Image* ImgBlank = nullptr;
    platform::Image* Image1 = nullptr;
    platform::Image* Image2 = nullptr;
    platform::Image* Image3 = nullptr;
    platform::Image* Image4 = nullptr;
    platform::Image* Image5 = nullptr;
    platform::Image* Image6 = nullptr;
    platform::Image* Image7 = nullptr;
    platform::Image* Image9 = nullptr;
    platform::Image* Image10 = nullptr;
    platform::Image* Image11 = nullptr;
    platform::Image* Image12 = nullptr;
    platform::Image* Image13 = nullptr;
    platform::Image* Image14 = nullptr;
    platform::Image* Image15 = nullptr;
    platform::Image* Image16 = nullptr;
    std::array<platform::Image*, rules::kFieldCount> Pic{};
    std::array<platform::Image*, 10> H{};
    std::array<platform::Image*, 10> H_N{};
    platform::PreciseTimer* Timer1 = nullptr;
    platform::PreciseTimer* Timer2 = nullptr;
    platform::PreciseTimer* Timer3 = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void connectControls();
    void loadPictures();
    void resetBoard();
    void showBoardHint();
    void logPlacement(std::int16_t p);
    void takeBackUnpayableBets();
    void focusSpielen();
    const QPixmap& stakePicture(std::int16_t stake) const;
    // A chip value the player can pick, its control beside the table and its copy on it.
    struct ChipChoice {
        std::int16_t value;
        platform::Image* control;
        platform::Image* copyOnTable;
    };
    const ChipChoice* chipChoice(std::int16_t value) const;
    std::int32_t totalStake() const;
    std::int32_t pendingWin() const;

    std::int16_t Chip = 0;
    rules::Stakes Stake{};
    std::array<std::int16_t, rules::kFieldCount> PlaceOrder{};
    std::int16_t PlaceCount = 0;
    std::array<std::int16_t, rules::kFieldCount> WinFields{};
    std::int16_t WinCount = 0;
    bool Played = false;
    bool PayoutDone = false;
    bool BlinkOn = false;
    bool BoardStarted = false;

    std::array<platform::Image*, 10> m_stakeImages{};
    std::array<ChipChoice, 3> m_chipChoices{};
    frmMB* m_mb = nullptr;
    frmGo* m_go = nullptr;
    QPixmap m_felt;
    bool m_spinRunning = false;
    bool m_closeWhenSpun = false;
    bool m_shownOnce = false;
    bool m_finished = false;
};
