#pragma once

#include "game/game.h"
#include "platform/controls.h"
#include "platform/precisetimer.h"
#include "table/tablehelp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class frmGo;
class frmMB;
namespace settings {
class GameJournal;
}

// The table window: the roulette table seen from above. It shows the one game that a run of
// the program plays (game::Game), turns clicks and timer ticks into the game's operations, and
// plays the sounds, shows the messages and draws the pictures that their results call for.
class frmRoulette : public QWidget {
    Q_OBJECT
public:
    explicit frmRoulette(QWidget* parent = nullptr);
    ~frmRoulette() override;

    // The controls, for tests that click them and look at what they show.
    struct Controls {
        // The three displays and their captions: balance ("Ihr Pot"), total stake ("Einsatz")
        // and the win still to be counted into the balance ("Gewinn").
        QLineEdit* balanceDisplay = nullptr;
        QLineEdit* stakeDisplay = nullptr;
        QLineEdit* winDisplay = nullptr;
        QLabel* balanceLabel = nullptr;
        QLabel* stakeLabel = nullptr;
        QLabel* winLabel = nullptr;
        QPushButton* clearAllButton = nullptr;   // "Alles löschen"
        QPushButton* removeLastButton = nullptr; // "Letztes Feld löschen"
        QPushButton* spinButton = nullptr;       // "Spielen"
        QPushButton* endButton = nullptr;        // "Beenden"
        // The number board: box 0 carries the hint, boxes 1 … 20 the numbers, newest first.
        QLineEdit* boardStrip = nullptr;
        std::array<QLineEdit*, 23> boardBoxes{};
        // The betting layout, which takes the clicks on the fields, and an area per field that
        // shows the chips on it.
        platform::Image* layout = nullptr;
        std::array<platform::Image*, rules::kFieldCount> fieldAreas{};
        // Marks the number that came up until the next chip is placed or the next spin starts;
        // it lies under the chips, so a blinking chip on the number is never hidden.
        platform::Image* winningMarker = nullptr;
        // Only carries the chip cursor over the felt.
        platform::Image* cursorArea = nullptr;
        // The chips the player picks up: beside the table, on its left edge, and the 1-chip in
        // the box at the corner of the board.
        platform::Image* oneChip = nullptr;
        platform::Image* fiveChip = nullptr;
        platform::Image* tenChip = nullptr;
        platform::Image* oneChipOnTable = nullptr;
        platform::Image* fiveChipOnTable = nullptr;
        platform::Image* tenChipOnTable = nullptr;
        platform::Image* cornerChipBox = nullptr;
        platform::Image* cornerChip = nullptr;
        platform::Image* smallWheel = nullptr; // a click spins, as "Spielen" does
        // Element k holds the chip for a stake of k + 1: the chips above for 1, 5 and 10, hidden
        // controls for the others.
        std::array<platform::Image*, 10> stakeChips{};
        // Hidden picture tables in the same order, plain and lit up, for the blinking of
        // winning fields.
        std::array<platform::Image*, 10> normalChips{};
        std::array<platform::Image*, 10> highlightedChips{};
        platform::PreciseTimer* countUpTimer = nullptr;
        platform::PreciseTimer* blinkTimer = nullptr;
        platform::PreciseTimer* startScreenTimer = nullptr;
        // The rest after a spin, before the bets are renewed.
        platform::PreciseTimer* pauseTimer = nullptr;
    };
    const Controls& controls() const { return m_ui; }
    const game::Game& game() const { return m_game; }
    table::TableHelp& help() const { return *m_help; }
    frmGo* wheel() const { return m_go; }

    // Opens the start screen modally. The program start wires it, because the start screen is
    // built on top of the table and the table must not know it.
    std::function<void()> OpenStartScreen;
    // The start screen's choice of game type, which brings its starting stock.
    void ChooseGame(std::int16_t gameType);
    // A game type with any balance, for games set up away from the start screen.
    void ChooseGame(std::int16_t gameType, std::int32_t stock);

    // A message has only "&OK"; a question has "&Ja" and "&Nein".
    enum class Ask { Notice, Question };
    Q_ENUM(Ask)
    // NotShown when the window could not be made: a question then counts as neither answer.
    enum class Answer { Yes, No, NotShown };
    Q_ENUM(Answer)
    // Every message and the one question of the game.
    Answer MB(const QString& strText, const QString& strTitel, Ask Frage);

    // What the clicks and ticks do; public so that tests drive them the way the clicks do.
    void SelectChip(std::int16_t v);
    void DropChip();
    void PlaceChip(std::int16_t p);
    void ClearAllBets();
    void RemoveLastBet();
    void AddToBoard(std::int16_t number);
    // A null picture puts the arrow back.
    void SetBoardCursor(const QPixmap& picture);
    bool SettleBets(std::int16_t number);
    void HighlightField(std::int16_t field);
    void RestoreField(std::int16_t field);
    void Spin();
    void WheelStopped();
    void CountUpTick();
    void PauseTick();
    void BlinkTick();
    void StartScreenTick();
    void EndGame();
    void FinishGame();
    // Adds a played game to the record once, however it ends; the name of a damaged record
    // file that was set aside, else empty.
    QString RecordGame();
    // At the start, before the start screen: a game that the last run left unfinished (a crash,
    // a kill, a power cut) is offered to the player. "Ja" puts it on the table and gives true:
    // the start screen is not shown. "Nein" ends it as "Beenden" would have, its result stored.
    bool OfferResume();
    // The journal of this table's game, for tests that wait for its writes.
    settings::GameJournal& journal() const { return *m_journal; }

    bool payoutDone() const { return m_game.phase() != game::Phase::CountingIn; }
    bool blinkOn() const { return m_blinkOn; }
    frmMB* messageDialog() const { return m_mb; }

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
    void showBalance();
    void showStake();
    void showWin();
    void showChipDropped();
    void showCountUp();
    void showBoard();
    void showResumedGame();
    void abandonGame(const game::Snapshot& snapshot);
    void tellStanding(const game::Standing& standing);
    void tellSetAsideStore();
    // Every change of the game goes into its journal.
    void journalChange();
    void showTableCleared();
    bool spinRunning() const;
    bool storeStanding();
    table::TableHelp::Parts helpParts() const;
    void connectHelp();
    void focusSpinButton();
    void markWinningNumber(std::int16_t number);
    const QPixmap& stakePicture(std::int16_t stake) const;
    // A chip value the player can pick, its control beside the table and its copy on it.
    struct ChipChoice {
        std::int16_t value;
        platform::Image* control;
        platform::Image* copyOnTable;
    };
    const ChipChoice* chipChoice(std::int16_t value) const;

    game::Game m_game;
    Controls m_ui;
    std::array<ChipChoice, 3> m_chipChoices{};
    bool m_blinkOn = false;
    frmMB* m_mb = nullptr;
    frmGo* m_go = nullptr;
    QPixmap m_felt;
    QPixmap m_potPlaque;
    bool m_closeWhenSpun = false;
    bool m_shownOnce = false;
    bool m_finished = false;
    // The standing of a game that was scored, until it is in the store.
    bool m_standingDue = false;
    bool m_recorded = false;
    std::unique_ptr<settings::GameJournal> m_journal;
    // Last, so that the help, which watches the controls, goes before anything it watches.
    std::unique_ptr<table::TableHelp> m_help;
};
