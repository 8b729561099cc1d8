/*
 * Tests game::Game and the free functions beside it with Qt Test. Each private slot drives a Game
 * through its public calls and checks balances, stakes, the placement log, phases and settlement
 * against worked numbers; each _data slot feeds its rows to the slot of the same name through
 * QFETCH. Small helpers build a game with a chosen balance, take and place a chip in one call, and
 * run the count-up to its end. Two randomised tests with fixed seeds play thousands of steps and
 * check after each one that no chip appears or vanishes, and a snapshot of every observable value
 * shows that a refused operation changed nothing. The last tests cover the spin plan's places,
 * timing and fairness.
 */
#include "game/game.h"

#include <QtTest>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>

using game::ChipTaken;
using game::Game;
using game::Phase;
using game::Renewal;
using game::SpinStart;
using Outcome = game::Placement::Outcome;
using Placements = QList<QPair<int, int>>; // chip, field
using Fields = QList<int>;

// Registering these types with QMetaType lets them serve as QTest column types and in QFETCH.
Q_DECLARE_METATYPE(ChipTaken)
Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(Phase)

namespace {

// Type 0 counts as no type chosen. The chip-taking test relies on choose(0, balance) leaving
// exactly that balance, so withBalance(4) starts at 4.
Game withBalance(std::int32_t balance) {
    Game g;
    g.choose(0, balance);
    return g;
}

// The ChipTaken result is ignored, so a chip the balance cannot cover leaves whatever was in hand
// to be placed, or nothing.
Outcome place(Game& g, int chip, int field) {
    g.takeChip(static_cast<std::int16_t>(chip));
    return g.placeChip(static_cast<std::int16_t>(field)).outcome;
}

void placeAll(Game& g, const Placements& placements) {
    for (const auto& [chip, field] : placements)
        place(g, chip, field);
}

int sumOfStakes(const Game& g) {
    return std::accumulate(g.stakes().begin(), g.stakes().end(), 0);
}

// Copies a span from Game, such as the placement log or the board, into a QList so QCOMPARE can
// compare and print it.
Fields fieldsOf(std::span<const std::int16_t> entries) {
    return {entries.begin(), entries.end()};
}

// Counts a win into the balance the way the count-up does, one chip per step.
int countUp(Game& g) {
    // Counts only the steps that moved a chip, not the final call that returns false; a win of 36
    // gives 36.
    int steps = 0;
    while (g.countUpStep())
        ++steps;
    return steps;
}

} // namespace

class GameTest : public QObject {
    Q_OBJECT
private slots:
    void aNewGameHoldsTheOpeningBalanceAndAnEmptyTable();
    void chipIsTakenOnlyWhenTheBalanceCoversIt_data();
    void chipIsTakenOnlyWhenTheBalanceCoversIt();
    void placingMovesTheChipAndCapsTheFieldAtTen_data();
    void placingMovesTheChipAndCapsTheFieldAtTen();
    void fullFieldRefusesAndKeepsTheChipInHand();
    void placingWithoutAChipOnlyLogsTheField();
    void placementLogSkipsRepeatsAndNeverOverflows();
    void removingLastBetsWalksBackThroughTheLog_data();
    void removingLastBetsWalksBackThroughTheLog();
    void clearingAllGivesEverythingBack();
    void balancePlusStakeNeverChangesThroughPlacingAndClearing();
    void spinWithoutStakeIsRefusedButCountsAsPlayed();
    void settlementCreditsTheWinAndLeavesTheStakes_data();
    void settlementCreditsTheWinAndLeavesTheStakes();
    void countUpSlowsDownTowardsTheEnd_data();
    void countUpSlowsDownTowardsTheEnd();
    void countUpMovesTheWinChipByChip();
    void renewalChargesTheBetsOrTakesThemBack_data();
    void renewalChargesTheBetsOrTakesThemBack();
    void boardKeepsTheLastTwentyNumbersNewestFirst();
    void historyRecordsEverySettledSpin();
    void standingCountsTheTableBackAgainstTheStartingStock_data();
    void standingCountsTheTableBackAgainstTheStartingStock();
    void startPositionsAreEquallyLikely();
    void playerOperationsOutsidePlacingChangeNothing_data();
    void playerOperationsOutsidePlacingChangeNothing();
    void randomPlayThroughEveryPhaseKeepsTheAccountsStraight();
    void choosingAGameTypeBringsItsStock_data();
    void choosingAGameTypeBringsItsStock();
    void placingOutsideTheLayoutIsRefused_data();
    void placingOutsideTheLayoutIsRefused();
    void spinPlanRestsWhereStartAndRunOutPutTheBall_data();
    void spinPlanRestsWhereStartAndRunOutPutTheBall();
    void spinPlanStepsKeepTheWheelsTiming();
    void everyNumberComesUpEquallyOftenOverAllDraws();
};

void GameTest::aNewGameHoldsTheOpeningBalanceAndAnEmptyTable() {
    const Game g;
    QCOMPARE(g.balance(), 100);
    QCOMPARE(g.gameType(), 0);
    QCOMPARE(g.chipInHand(), 0);
    QCOMPARE(sumOfStakes(g), 0);
    QCOMPARE(g.totalStake(), 0);
    QCOMPARE(g.pendingWin(), 0);
    QVERIFY(g.placementLog().empty());
    QVERIFY(g.board().empty());
    QVERIFY(!g.played());
    QVERIFY(!g.nothingLeft());
}

void GameTest::chipIsTakenOnlyWhenTheBalanceCoversIt_data() {
    QTest::addColumn<int>("balance");
    QTest::addColumn<int>("inHand");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<ChipTaken>("result");
    QTest::addColumn<int>("expectedInHand");
    QTest::newRow("balance 4 refuses the 5") << 4 << 0 << 5 << ChipTaken::NotCovered << 0;
    QTest::newRow("balance 4 takes the 1") << 4 << 0 << 1 << ChipTaken::Taken << 1;
    QTest::newRow("balance 0 takes nothing") << 0 << 0 << 1 << ChipTaken::NotCovered << 0;
    QTest::newRow("balance 10 takes the 10") << 10 << 0 << 10 << ChipTaken::Taken << 10;
    // A balance of 9 covers the 5 already held but not the 10, so the 5 stays in hand.
    QTest::newRow("a refusal keeps the chip in hand") << 9 << 5 << 10 << ChipTaken::NotCovered << 5;
    QTest::newRow("a new chip replaces the old") << 100 << 1 << 10 << ChipTaken::Taken << 10;
    // A value the game does not know as a chip gives NoSuchChip, and the chip already held is
    // kept.
    QTest::newRow("there is no 2 chip") << 100 << 5 << 2 << ChipTaken::NoSuchChip << 5;
}

// Taking a chip never changes the balance in any row; only placing moves chips, which the last
// comparison confirms.
void GameTest::chipIsTakenOnlyWhenTheBalanceCoversIt() {
    QFETCH(int, balance);
    QFETCH(int, inHand);
    QFETCH(int, chosen);
    QFETCH(ChipTaken, result);
    QFETCH(int, expectedInHand);
    Game g = withBalance(balance);
    if (inHand != 0)
        g.takeChip(static_cast<std::int16_t>(inHand));
    QCOMPARE(g.takeChip(static_cast<std::int16_t>(chosen)), result);
    QCOMPARE(g.chipInHand(), expectedInHand);
    QCOMPARE(g.balance(), balance);
}

void GameTest::placingMovesTheChipAndCapsTheFieldAtTen_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("chip");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("refund");
    // refund is the part of the chip that does not fit under the cap of ten: a 10 on 7 adds 3 and
    // refunds 7, and a 5 on 9 adds 1 and refunds 4.
    QTest::newRow("5 on an empty field") << 0 << 5 << 5 << 0;
    QTest::newRow("1 on a field of 4") << 4 << 1 << 5 << 0;
    QTest::newRow("10 on a field of 7 is capped") << 7 << 10 << 10 << 7;
    QTest::newRow("5 on a field of 9 is capped") << 9 << 5 << 10 << 4;
    QTest::newRow("1 on a field of 9 just fills it") << 9 << 1 << 10 << 0;
}

void GameTest::placingMovesTheChipAndCapsTheFieldAtTen() {
    QFETCH(int, before);
    QFETCH(int, chip);
    QFETCH(int, after);
    QFETCH(int, refund);
    constexpr std::int16_t kField = 23;
    Game g;
    // Builds the starting stake from 1 chips, so it can be any value from 0 to 9.
    for (int i = 0; i < before; ++i)
        place(g, 1, kField);
    const int balance = g.balance();
    g.takeChip(static_cast<std::int16_t>(chip));
    const game::Placement placement = g.placeChip(kField);

    QCOMPARE(placement.outcome, Outcome::Placed);
    QCOMPARE(placement.stake, after);
    QCOMPARE(placement.refund, refund);
    QCOMPARE(g.stakeOn(kField), after);
    // The balance falls only by what actually went onto the field; for example, a 10 on 7 costs 3,
    // not 10.
    QCOMPARE(g.balance(), balance - (after - before));
    QCOMPARE(g.totalStake(), after);
    QCOMPARE(g.chipInHand(), 0);
}

// A 10 fills field 7. The 5 that follows is refused, costs nothing, stays in hand and adds no log
// entry, so the next click on field 8 can still place it.
void GameTest::fullFieldRefusesAndKeepsTheChipInHand() {
    Game g;
    place(g, 10, 7);
    g.takeChip(5);
    const game::Placement refused = g.placeChip(7);
    QCOMPARE(refused.outcome, Outcome::FieldFull);
    QCOMPARE(g.chipInHand(), 5);
    QCOMPARE(g.balance(), 90);
    QCOMPARE(fieldsOf(g.placementLog()), Fields{7});

    QCOMPARE(g.placeChip(8).outcome, Outcome::Placed);
    QCOMPARE(g.stakeOn(8), 5);
    QCOMPARE(g.balance(), 85);
    QCOMPARE(g.totalStake(), 15);
}

// A click with an empty hand stakes nothing but is still logged, even on field 12, which already
// holds a stake.
void GameTest::placingWithoutAChipOnlyLogsTheField() {
    Game g;
    place(g, 5, 12);
    QCOMPARE(g.placeChip(12).outcome, Outcome::NoChipInHand);
    const game::Placement empty = g.placeChip(30);
    QCOMPARE(empty.outcome, Outcome::NoChipInHand);
    QCOMPARE(empty.stake, 0);
    QCOMPARE(fieldsOf(g.placementLog()), (Fields{12, 30}));
    QCOMPARE(g.balance(), 95);
    QCOMPARE(g.totalStake(), 5);
    QCOMPARE(g.stakeOn(12), 5);
    QCOMPARE(g.stakeOn(30), 0);
}

// Two placements in a row on field 4 leave one log entry; field 9 between them lets a second 4 be
// logged.
void GameTest::placementLogSkipsRepeatsAndNeverOverflows() {
    Game g;
    for (int field : {4, 4, 9, 4})
        place(g, 1, field);
    QCOMPARE(fieldsOf(g.placementLog()), (Fields{4, 9, 4}));

    // Clicks without a chip log fields for nothing, so the log can be filled past its room;
    // the oldest entries make way.
    for (int i = 0; i < 200; ++i)
        g.placeChip(static_cast<std::int16_t>(i % 2 == 0 ? 10 : 11));
    // 200 alternating clicks on 10 and 11 fill the log to kFieldCount entries and push out the
    // earlier 4s and the 9. The last click, i = 199, was on 11.
    const Fields entries = fieldsOf(g.placementLog());
    QCOMPARE(entries.size(), rules::kFieldCount);
    QCOMPARE(entries.count(4), 0);
    QCOMPARE(entries.front(), 11);
    QCOMPARE(entries.back(), 11);
    // The four 1 chips placed at the start are still staked, because dropping their log entries
    // refunds nothing: 100 - 4 = 96.
    QCOMPARE(g.balance(), 96);
}

// Each removal empties a whole field. In row two, 1 on 3, 1 on 9 and 1 on 3 leave 97; the first
// removal takes both chips on 3, giving 99; the second takes 9, giving 100; the third still names
// 3 but has nothing left to refund.
void GameTest::removingLastBetsWalksBackThroughTheLog_data() {
    QTest::addColumn<Placements>("placements");
    QTest::addColumn<QList<int>>("balances"); // after each removal
    QTest::addColumn<Fields>("fields");       // emptied by each removal; -1: nothing to take
    QTest::newRow("two fields, then nothing")
        << Placements{{5, 0}, {1, 146}} << QList<int>{95, 100, 100} << Fields{146, 0, -1};
    QTest::newRow("a field placed again further back refunds once")
        << Placements{{1, 3}, {1, 9}, {1, 3}} << QList<int>{99, 100, 100} << Fields{3, 9, 3};
}

void GameTest::removingLastBetsWalksBackThroughTheLog() {
    QFETCH(Placements, placements);
    QFETCH(QList<int>, balances);
    QFETCH(Fields, fields);
    Game g;
    placeAll(g, placements);
    for (qsizetype i = 0; i < balances.size(); ++i) {
        // A 10 is put in hand before each removal to show that a removal drops the chip in hand.
        g.takeChip(10);
        const std::optional<game::Removal> removal = g.removeLast();
        QCOMPARE(removal.has_value(), fields[i] >= 0);
        if (removal)
            QCOMPARE(removal->field, fields[i]);
        QCOMPARE(g.chipInHand(), removal ? 0 : 10); // an empty log leaves even the chip alone
        QCOMPARE(g.balance(), balances[i]);
        QCOMPARE(g.totalStake(), 100 - balances[i]);
        QCOMPARE(sumOfStakes(g), 100 - balances[i]);
    }
}

void GameTest::clearingAllGivesEverythingBack() {
    Game g;
    // Seven 5s and two 1s on field 150 cost 35 + 2, leaving 63.
    for (int field : {0, 40, 100, 146, 1, 2, 3})
        place(g, 5, field);
    place(g, 1, 150);
    place(g, 1, 150);
    QCOMPARE(g.balance(), 63);
    g.takeChip(10);

    // Besides refunding every stake, clearAll empties the log and the hand, so removeLast then
    // finds nothing.
    g.clearAll();
    QCOMPARE(g.balance(), 100);
    QCOMPARE(g.totalStake(), 0);
    QCOMPARE(sumOfStakes(g), 0);
    QVERIFY(g.placementLog().empty());
    QCOMPARE(g.chipInHand(), 0);
    QVERIFY(!g.removeLast());
}

// Random play: whatever the player does, no chip is made or lost and no field exceeds ten.
void GameTest::balancePlusStakeNeverChangesThroughPlacingAndClearing() {
    Game g;
    // A fixed seed makes every run play the same steps, so a failure repeats.
    std::mt19937 engine(20240611);
    std::uniform_int_distribution<int> action(0, 99);
    std::uniform_int_distribution<int> field(0, rules::kFieldCount - 1);
    for (int step = 0; step < 3000; ++step) {
        const int a = action(engine);
        // 80 of every 100 steps take one of the first three chip values, picked by a % 3.
        if (a < 80)
            g.takeChip(game::kChipValues[static_cast<std::size_t>(a % 3)]);
        if (a < 90)
            g.placeChip(static_cast<std::int16_t>(field(engine) % (a < 40 ? 6 : 151)));
        else if (a < 99)
            g.removeLast();
        else
            g.clearAll();
        const int staked = sumOfStakes(g);
        // The balance and the stakes together must stay at the opening 100 after every step.
        QCOMPARE(g.balance() + staked, 100);
        QCOMPARE(g.totalStake(), staked);
        QVERIFY(g.balance() >= 0);
        QVERIFY(std::all_of(g.stakes().begin(), g.stakes().end(),
                            [](std::int16_t s) { return s >= 0 && s <= rules::kMaxStake; }));
    }
}

void GameTest::spinWithoutStakeIsRefusedButCountsAsPlayed() {
    Game g;
    g.takeChip(5);
    // A refused spin still marks the game as played and drops the chip in hand, while the phase
    // stays PlacingBets.
    QCOMPARE(g.startSpin(), SpinStart::NothingStaked);
    QVERIFY(g.played());
    QCOMPARE(g.chipInHand(), 0);
    QCOMPARE(g.balance(), 100);
    QCOMPARE(g.phase(), Phase::PlacingBets);

    place(g, 1, 3);
    g.takeChip(10);
    QCOMPARE(g.startSpin(), SpinStart::Started);
    QCOMPARE(g.chipInHand(), 0);
    QCOMPARE(g.phase(), Phase::WheelRunning);
    // A second start while the wheel is running is refused as NotNow.
    QCOMPARE(g.startSpin(), SpinStart::NotNow);
}

// win is what creditIf and settle report before any count-up. In row one, 1 on 5 pays 36 and the 2
// on 146 pay 4, 40 in all. A 5 on 0 pays 180, and 10 on 33 pays 360. The one-chip-everywhere rows
// list every field that wins.
void GameTest::settlementCreditsTheWinAndLeavesTheStakes_data() {
    QTest::addColumn<Placements>("placements");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("win");
    QTest::addColumn<Fields>("winning");
    QTest::newRow("straight and red")
        << Placements{{1, 5}, {1, 146}, {1, 146}} << 5 << 40 << Fields{5, 146};
    QTest::newRow("zero loses the outside")
        << Placements{{1, 139}, {1, 145}, {1, 150}} << 0 << 0 << Fields{};
    QTest::newRow("zero pays the zero") << Placements{{5, 0}, {1, 146}} << 0 << 180 << Fields{0};
    QTest::newRow("ten on a number") << Placements{{10, 33}} << 33 << 360 << Fields{33};
    Placements everywhere;
    for (int field = 0; field < rules::kFieldCount; ++field)
        everywhere.append({1, field});
    QTest::newRow("one chip everywhere, 5")
        << everywhere << 5 << 180
        << Fields{5, 38, 41, 71, 83, 95, 106, 107, 117, 118, 128, 129, 140, 142, 146, 147, 150};
    QTest::newRow("one chip everywhere, 36")
        << everywhere << 36 << 111 << Fields{36, 69, 81, 105, 116, 138, 141, 144, 146, 148, 149};
}

void GameTest::settlementCreditsTheWinAndLeavesTheStakes() {
    QFETCH(Placements, placements);
    QFETCH(int, number);
    QFETCH(int, win);
    QFETCH(Fields, winning);
    // A balance of 200 covers the rows that put one chip on each of the kFieldCount fields.
    Game g = withBalance(200);
    placeAll(g, placements);
    const rules::Stakes before = g.stakes();
    const std::int32_t balance = g.balance();
    // creditIf only reports the win. settle must then return whether anything was won and hold the
    // same amount as pendingWin, leaving stakes and balance alone until the count-up.
    QCOMPARE(g.creditIf(static_cast<std::int16_t>(number)), win);

    QCOMPARE(g.startSpin(), SpinStart::Started);
    QCOMPARE(g.settle(static_cast<std::int16_t>(number)), win > 0);
    QCOMPARE(g.pendingWin(), win);
    QCOMPARE(fieldsOf(g.winningFields()), winning);
    QVERIFY(g.stakes() == before);
    QCOMPARE(g.balance(), balance);
}

// Every row fits 25 - pending / 10 in integer division, kept between 5 and 25: 199 gives 25 - 19 =
// 6, and 200 or more gives 5.
void GameTest::countUpSlowsDownTowardsTheEnd_data() {
    QTest::addColumn<int>("pending");
    QTest::addColumn<int>("interval");
    QTest::newRow("249 left, fastest") << 249 << 5;
    QTest::newRow("200 left, fastest") << 200 << 5;
    QTest::newRow("199 left") << 199 << 6;
    QTest::newRow("100 left") << 100 << 15;
    QTest::newRow("10 left") << 10 << 24;
    QTest::newRow("9 left, slowest") << 9 << 25;
    QTest::newRow("none left") << 0 << 25;
}

void GameTest::countUpSlowsDownTowardsTheEnd() {
    QFETCH(int, pending);
    QFETCH(int, interval);
    QCOMPARE(game::CountUpInterval(pending), interval);
}

// A 1 on 17 pays 36; after 36 steps the balance is 99 + 36 = 135, the phase is Pause, and the 1
// stays on 17.
void GameTest::countUpMovesTheWinChipByChip() {
    Game g;
    place(g, 1, 17);
    QCOMPARE(g.startSpin(), SpinStart::Started);
    QVERIFY(g.settle(17));
    QCOMPARE(g.phase(), Phase::CountingIn);
    QCOMPARE(countUp(g), 36);
    QCOMPARE(g.phase(), Phase::Pause);
    QCOMPARE(g.balance(), 135);
    QCOMPARE(g.pendingWin(), 0);
    QVERIFY(!g.countUpStep());
    QCOMPARE(g.balance(), 135);
    QCOMPARE(g.stakeOn(17), 1);
}

// Renewal charges the stakes left on the table again. 100 - 1 lost is 99, and renewing gives 98. A
// win gives 99 + 36 = 135, then 134. Staking all 5 and winning gives 0 + 180 - 5 = 175. With 8 - 5
// = 3 left, the 5 cannot be renewed, so the bets are cleared and 3 stays. Staking 5 of 5 and
// losing leaves 0, which ends the game.
void GameTest::renewalChargesTheBetsOrTakesThemBack_data() {
    QTest::addColumn<int>("balance");
    QTest::addColumn<Placements>("placements");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("payable");
    QTest::addColumn<int>("balanceAfter");
    QTest::addColumn<int>("stakeAfter");
    QTest::addColumn<bool>("over");
    QTest::newRow("a loss pays the bets again")
        << 100 << Placements{{1, 17}} << 18 << true << 98 << 1 << false;
    QTest::newRow("zero loses black and red")
        << 100 << Placements{{10, 145}, {10, 146}} << 0 << true << 60 << 20 << false;
    QTest::newRow("a win pays them again")
        << 100 << Placements{{1, 17}} << 17 << true << 134 << 1 << false;
    QTest::newRow("all staked and won")
        << 5 << Placements{{5, 17}} << 17 << true << 175 << 5 << false;
    QTest::newRow("bets that cannot be paid again are cleared")
        << 8 << Placements{{5, 17}} << 18 << false << 3 << 0 << false;
    QTest::newRow("nothing left ends the game")
        << 5 << Placements{{5, 17}} << 18 << false << 0 << 0 << true;
}

// A spin as the table plays it after the wheel: settle, count up, renew, and clear what the
// balance cannot pay.
void GameTest::renewalChargesTheBetsOrTakesThemBack() {
    QFETCH(int, balance);
    QFETCH(Placements, placements);
    QFETCH(int, number);
    QFETCH(bool, payable);
    QFETCH(int, balanceAfter);
    QFETCH(int, stakeAfter);
    QFETCH(bool, over);
    Game g = withBalance(balance);
    placeAll(g, placements);
    const int staked = sumOfStakes(g);
    QCOMPARE(g.startSpin(), SpinStart::Started);
    g.settle(static_cast<std::int16_t>(number));
    countUp(g);
    QCOMPARE(g.phase(), Phase::Pause);
    QCOMPARE(g.renewBets(), payable ? Renewal::Renewed : Renewal::TakenBack);
    QCOMPARE(g.balance(), balanceAfter);
    QCOMPARE(g.totalStake(), stakeAfter);
    QCOMPARE(sumOfStakes(g), stakeAfter);
    // The log empties exactly when the bets are taken back.
    QCOMPARE(g.placementLog().empty(), stakeAfter == 0);
    // Guards the data: a row without stakes would have had its spin refused.
    QVERIFY(staked > 0);
    QCOMPARE(g.nothingLeft(), over);
    QCOMPARE(g.phase(), over ? Phase::GameOver : Phase::PlacingBets);
}

void GameTest::boardKeepsTheLastTwentyNumbersNewestFirst() {
    Game g;
    // 21 numbers go onto the board; the test expects kBoardLength to be 20, so the first number,
    // 0, drops out.
    for (std::int16_t n = 0; n < 21; ++n)
        g.addToBoard(n);
    const Fields board = fieldsOf(g.board());
    QCOMPARE(board.size(), qsizetype(game::kBoardLength));
    QCOMPARE(board.front(), 20);
    QCOMPARE(board[1], 19);
    QCOMPARE(board.back(), 1); // the first number, 0, is gone
}

// Spin one stakes 1 + 5 from 100 and wins 36 on 17 only, so the wealth is 94 + 36 = 130. Renewal
// charges 6, leaving 124, and the 10 on 14 brings it to 134. Each wealth equals the balance after
// the count-up, before renewal.
void GameTest::historyRecordsEverySettledSpin() {
    Game g;
    place(g, 1, 17);
    place(g, 5, 146);
    QCOMPARE(g.startSpin(), SpinStart::Started);
    g.settle(17);
    countUp(g);
    g.renewBets();
    QCOMPARE(g.startSpin(), SpinStart::Started);
    g.settle(14);
    countUp(g);
    g.renewBets();
    QCOMPARE(g.history().size(), std::size_t(2));
    const game::SpinRecord first = g.history()[0];
    QCOMPARE(first.number, 17);
    QCOMPARE(first.staked, 6);
    QCOMPARE(first.credit, 36);
    QCOMPARE(first.wealth, 130);
    const game::SpinRecord second = g.history()[1];
    QCOMPARE(second.number, 14);
    QCOMPARE(second.credit, 10);
    QCOMPARE(second.wealth, 134);
    QCOMPARE(g.balance() + g.totalStake(), 134);
}

// net is balance plus table minus the type's starting stock. In row one, 14 chips placed from 134
// still total 134, so 134 - 100 = 34. For type 1, 0 - 250 = -250. Type 0 and other unknown types
// use key 3 and a stock of 50: 55 - 50 = 5.
void GameTest::standingCountsTheTableBackAgainstTheStartingStock_data() {
    QTest::addColumn<int>("gameType");
    QTest::addColumn<int>("balance");
    QTest::addColumn<Placements>("placements");
    QTest::addColumn<int>("finalBalance");
    QTest::addColumn<int>("net");
    QTest::addColumn<int>("key");
    QTest::newRow("a gain counts the chips on the table")
        << 2 << 134 << Placements{{10, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}} << 134 << 34 << 2;
    QTest::newRow("even is a gain of 0") << 2 << 100 << Placements{} << 100 << 0 << 2;
    QTest::newRow("a 250 game lost") << 1 << 0 << Placements{} << 0 << -250 << 1;
    QTest::newRow("other types count as 50") << 7 << 55 << Placements{{5, 0}} << 55 << 5 << 3;
    QTest::newRow("no type chosen counts as 50") << 0 << 20 << Placements{} << 20 << -30 << 3;
}

void GameTest::standingCountsTheTableBackAgainstTheStartingStock() {
    QFETCH(int, gameType);
    QFETCH(int, balance);
    QFETCH(Placements, placements);
    QFETCH(int, finalBalance);
    QFETCH(int, net);
    QFETCH(int, key);
    Game g;
    g.choose(static_cast<std::int16_t>(gameType), balance);
    placeAll(g, placements);
    const game::Standing standing = g.standing();
    QCOMPARE(standing.finalBalance, finalBalance);
    QCOMPARE(standing.net, net);
    QCOMPARE(standing.key, key);
    QCOMPARE(g.balance() + g.totalStake(), finalBalance); // the balance itself is untouched
}

// Every value the generator can give (24-bit fractions) is mapped; each start position must
// own the same share of them, give or take one.
void GameTest::startPositionsAreEquallyLikely() {
    // One counter for each start position, 0 to 36.
    std::array<int, 37> counts{};
    // Every k below 2^24 is exact in a float, and dividing by a power of two keeps it exact, so
    // the loop meets each 24-bit fraction in [0, 1) once.
    constexpr int kValues = 1 << 24;
    for (int k = 0; k < kValues; ++k)
        ++counts[static_cast<std::size_t>(game::StartPosition(static_cast<float>(k) / kValues))];
    const auto [least, most] = std::minmax_element(counts.begin(), counts.end());
    QVERIFY2(*most - *least <= 1, qPrintable(QStringLiteral("%1 .. %2").arg(*least).arg(*most)));
    // The two ends of the range: 0 gives the first position, and the largest float below 1 gives
    // the last.
    QCOMPARE(game::StartPosition(0.0f), 0);
    QCOMPARE(game::StartPosition(std::nextafter(1.0f, 0.0f)), 36);
}

namespace {

// Everything an operation could change, to show that a refused one changed nothing.
struct Snapshot {
    std::int32_t balance;
    std::int16_t chip;
    rules::Stakes stakes;
    std::int32_t totalStake;
    std::int32_t pending;
    std::vector<std::int16_t> log;
    Phase phase;
    bool played;
    bool operator==(const Snapshot&) const = default;
};

// The log is copied into a vector, so later changes to the game cannot alter the snapshot.
Snapshot snapshot(const Game& g) {
    return {g.balance(),    g.chipInHand(), g.stakes(),
            g.totalStake(), g.pendingWin(), {g.placementLog().begin(), g.placementLog().end()},
            g.phase(),      g.played()};
}

// Each player operation, reporting whether the game said it was refused.
enum class Operation { TakeChip, DropChip, PlaceChip, RemoveLast, ClearAll, StartSpin };
constexpr std::array<Operation, 6> kOperations = {Operation::TakeChip,  Operation::DropChip,
                                                  Operation::PlaceChip, Operation::RemoveLast,
                                                  Operation::ClearAll,  Operation::StartSpin};

// Outside PlacingBets each operation reports its refusal in its own way: NotNow for taking,
// placing and spinning, and false from dropChip and clearAll.
bool refused(Game& g, Operation op, std::int16_t chip, std::int16_t field) {
    switch (op) {
    case Operation::TakeChip:
        return g.takeChip(chip) == ChipTaken::NotNow;
    case Operation::DropChip:
        return !g.dropChip();
    case Operation::PlaceChip:
        return g.placeChip(field).outcome == Outcome::NotNow;
    case Operation::RemoveLast: {
        // An empty log gives nothing back either; only the phase tells the two apart.
        const bool placing = g.placingBets();
        return !g.removeLast() && !placing;
    }
    case Operation::ClearAll:
        return !g.clearAll();
    case Operation::StartSpin:
        return g.startSpin() == SpinStart::NotNow;
    }
    // Reached only with a value outside the enum.
    return false;
}

// Brings a game with a win of 36 on 17 (and a 5 on the losing black) into the phase.
Game inPhase(Phase phase) {
    Game g;
    place(g, 1, 17);
    place(g, 5, 145);
    if (phase == Phase::PlacingBets)
        return g;
    g.startSpin();
    if (phase == Phase::WheelRunning)
        return g;
    g.settle(17);
    // One step leaves the win partly counted in, so the game is inside CountingIn with chips still
    // pending.
    g.countUpStep();
    if (phase == Phase::CountingIn)
        return g;
    countUp(g);
    g.countUpStep();
    if (phase == Phase::Pause)
        return g;
    // Nothing left: everything staked and lost.
    Game over;
    // Ten 10s on fields 0 to 9 stake the whole 100. 36 hits none of them, so renewal finds a
    // balance of 0.
    place(over, 10, 0);
    for (int i = 0; i < 9; ++i)
        place(over, 10, static_cast<std::int16_t>(i + 1));
    over.startSpin();
    over.settle(36);
    over.countUpStep();
    over.renewBets();
    return over;
}

} // namespace

void GameTest::playerOperationsOutsidePlacingChangeNothing_data() {
    QTest::addColumn<Phase>("phase");
    QTest::newRow("wheel running") << Phase::WheelRunning;
    QTest::newRow("win being counted in") << Phase::CountingIn;
    QTest::newRow("pause after the count-up") << Phase::Pause;
    QTest::newRow("game over") << Phase::GameOver;
}

// Keys reached the game while a win was counted in: Backspace took bets off and "0" picked
// up the 10 chip as soon as the balance passed 10 for a moment.
void GameTest::playerOperationsOutsidePlacingChangeNothing() {
    QFETCH(Phase, phase);
    Game g = inPhase(phase);
    QCOMPARE(g.phase(), phase);
    QVERIFY(!g.placingBets());
    // Every operation is tried with every chip value, including chips the balance could cover, so
    // each refusal comes from the phase alone.
    for (Operation op : kOperations) {
        for (std::int16_t chip : game::kChipValues) {
            const Snapshot before = snapshot(g);
            QVERIFY(refused(g, op, chip, 17));
            QVERIFY(snapshot(g) == before);
        }
    }
}

// Whole turns with the player's operations thrown in at every phase. An independent tally of
// what the player owns (balance, chips on the table and the win still to count in) follows
// only the wins and the chips lost at each renewal.
void GameTest::randomPlayThroughEveryPhaseKeepsTheAccountsStraight() {
    // A fixed seed keeps each round's steps the same from run to run.
    std::mt19937 engine(19);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> anyField(0, rules::kFieldCount - 1);
    std::uniform_int_distribution<int> anyNumber(0, rules::kNumbers - 1);
    std::set<Phase> seen;
    for (int round = 0; round < 40; ++round) {
        // Rounds cycle through three game types, each starting from its own stock.
        const game::GameType type = game::kGameTypes[static_cast<std::size_t>(round % 3)];
        Game g = withBalance(type.startingStock);
        std::int64_t owned = type.startingStock;
        for (int step = 0; step < 3000 && g.phase() != Phase::GameOver; ++step) {
            seen.insert(g.phase());
            const Snapshot before = snapshot(g);
            const int a = percent(engine);
            // Every fourth game stakes all it has, so that games run out too.
            const bool reckless = round % 4 == 3 && g.placingBets() && g.balance() > 0;
            if (reckless) {
                // The largest chip the balance covers, so the balance can run down to exactly 0;
                // for example, 7 takes a 5, and the 2 left takes two 1s.
                const std::int16_t chip = g.balance() >= 10 ? 10 : g.balance() >= 5 ? 5 : 1;
                QCOMPARE(g.takeChip(chip), ChipTaken::Taken);
                g.placeChip(static_cast<std::int16_t>(anyField(engine)));
            } else if (a < 60) {
                const Operation op = kOperations[static_cast<std::size_t>(a % 6)];
                const auto chip = game::kChipValues[static_cast<std::size_t>(a % 3)];
                // Mostly the straight numbers, so that spins win now and then.
                const auto field =
                    static_cast<std::int16_t>(a % 2 ? anyField(engine) % 37 : anyField(engine));
                const bool wasRefused = refused(g, op, chip, field);
                // In PlacingBets no operation may report a refusal, not even removeLast on an
                // empty log; in every other phase each one must.
                QCOMPARE(wasRefused, before.phase != Phase::PlacingBets);
                if (wasRefused)
                    QVERIFY(snapshot(g) == before);
            } else if (a < 70) {
                const auto number = static_cast<std::int16_t>(anyNumber(engine));
                const std::int32_t credit = g.creditIf(number);
                // settle counts as done when it returns true or changes the phase, as a losing
                // spin does; the tally then gains the credit that creditIf reported, which is 0
                // for a loss.
                if (g.settle(number) || g.phase() != before.phase)
                    owned += credit;
                else
                    QVERIFY(snapshot(g) == before);
            } else if (a < 95) {
                // A step that moves chips only shifts them from pendingWin to the balance, which
                // the tally check below confirms.
                if (!g.countUpStep() && g.phase() == before.phase)
                    QVERIFY(snapshot(g) == before);
            } else {
                // Renewing and taking back both cost the player the chips on the table before the
                // call: renewal charges them again, and taking back clears them without a refund.
                const std::int32_t onTable = before.totalStake;
                if (g.renewBets() != Renewal::NotNow)
                    owned -= onTable;
                else
                    QVERIFY(snapshot(g) == before);
            }
            QVERIFY2(g.balance() >= 0, qPrintable(QString::number(g.balance())));
            QCOMPARE(g.balance() + g.totalStake() + g.pendingWin(), owned);
            QCOMPARE(g.totalStake(), sumOfStakes(g));
            QCOMPARE(g.nothingLeft(), g.phase() == Phase::GameOver);
        }
        seen.insert(g.phase());
    }
    // Each phase must occur in some round, or the checks above never ran in that phase.
    for (Phase phase : {Phase::PlacingBets, Phase::WheelRunning, Phase::CountingIn, Phase::Pause,
                        Phase::GameOver})
        QVERIFY2(seen.count(phase), "a phase was never reached");
}

// An unknown type 4 is refused and keeps the opening 100; its standing then uses key 3 and a stock
// of 50, so net is 100 - 50 = 50.
void GameTest::choosingAGameTypeBringsItsStock_data() {
    QTest::addColumn<int>("gameType");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<int>("balance");
    QTest::addColumn<int>("standingKey");
    QTest::newRow("250 chips") << 1 << true << 250 << 1;
    QTest::newRow("100 chips") << 2 << true << 100 << 2;
    QTest::newRow("50 chips") << 3 << true << 50 << 3;
    QTest::newRow("no such type keeps the opening balance") << 4 << false << 100 << 3;
}

void GameTest::choosingAGameTypeBringsItsStock() {
    QFETCH(int, gameType);
    QFETCH(bool, chosen);
    QFETCH(int, balance);
    QFETCH(int, standingKey);
    Game g;
    QCOMPARE(g.choose(static_cast<std::int16_t>(gameType)), chosen);
    QCOMPARE(g.balance(), balance);
    QCOMPARE(g.standing().key, standingKey);
    QCOMPARE(g.standing().net, chosen ? 0 : 50);
}

// Each value lies outside 0 .. kFieldCount - 1. The snapshot shows the refusal does not even drop
// the 5 in hand.
void GameTest::placingOutsideTheLayoutIsRefused_data() {
    QTest::addColumn<int>("field");
    QTest::newRow("below the zero") << -1;
    QTest::newRow("one past the last field") << rules::kFieldCount;
    QTest::newRow("far off") << 30000;
}

void GameTest::placingOutsideTheLayoutIsRefused() {
    QFETCH(int, field);
    Game g;
    g.takeChip(5);
    const Snapshot before = snapshot(g);
    QCOMPARE(g.placeChip(static_cast<std::int16_t>(field)).outcome, Outcome::NoSuchField);
    QVERIFY(snapshot(g) == before);
}

// The rows fit slowSteps = runOut / 2 and restPlace = (start + slowSteps) % 37: 0 + 20 = 20, 36 +
// 25 = 61 gives 24, and 5 + 21 = 26. number is the value shown at that place, not the place index.
void GameTest::spinPlanRestsWhereStartAndRunOutPutTheBall_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("runOut");
    QTest::addColumn<int>("slowSteps");
    QTest::addColumn<int>("restPlace");
    QTest::addColumn<int>("number");
    QTest::newRow("shortest run-out from the zero") << 0 << 40 << 20 << 20 << 23;
    QTest::newRow("longest run-out wraps past the zero") << 36 << 49 << 25 << 24 << 36;
    QTest::newRow("41 rolls as far as 42, odd") << 5 << 41 << 21 << 26 << 27;
    QTest::newRow("41 rolls as far as 42, even") << 5 << 42 << 21 << 26 << 27;
}

void GameTest::spinPlanRestsWhereStartAndRunOutPutTheBall() {
    QFETCH(int, start);
    QFETCH(int, runOut);
    QFETCH(int, slowSteps);
    QFETCH(int, restPlace);
    QFETCH(int, number);
    const game::SpinPlan plan =
        game::PlanSpin(static_cast<std::int16_t>(start), static_cast<std::int16_t>(runOut));
    // 74 fast steps are two laps of 37, which is why step 73 lands back on the start.
    QCOMPARE(plan.fastSteps, 74);
    QCOMPARE(plan.slowSteps, slowSteps);
    QCOMPARE(plan.steps.size(), std::size_t(74 + slowSteps));
    QCOMPARE(plan.steps[73].place, start); // two whole laps
    QCOMPARE(plan.restPlace, restPlace);
    QCOMPARE(plan.steps.back().place, restPlace);
    QCOMPARE(plan.number, number);
    // Consecutive steps advance one place and wrap from 36 to 0.
    for (std::size_t i = 1; i < plan.steps.size(); ++i)
        QCOMPARE(plan.steps[i].place, (plan.steps[i - 1].place + 1) % 37);
}

// The moments a drawing interpolates between: 200 ms before the start, the first fast step
// 100 ms later, the fast gaps growing from 9 to 45 ms, the slow ones from 60 ms on, and the
// rest of 2.1 s before the spin goes on.
void GameTest::spinPlanStepsKeepTheWheelsTiming() {
    const game::SpinPlan plan = game::PlanSpin(3, 40);
    QCOMPARE(plan.steps[0].atMs, 300);
    QCOMPARE(plan.steps[1].atMs, 309);
    QCOMPARE(plan.steps[73].atMs - plan.steps[72].atMs, 45);
    // Fast gaps are k / 2 + 9 for k = 0 .. 72, running 9, 9, 10, 10 and so on up to 72 / 2 + 9 =
    // 45, the gap checked just above.
    int fastTotal = 0;
    for (int k = 0; k < 73; ++k)
        fastTotal += k / 2 + 9;
    QCOMPARE(plan.steps[73].atMs, 300 + fastTotal);
    // The first slow step follows the last fast one after only 1 ms.
    QCOMPARE(plan.steps[74].atMs, plan.steps[73].atMs + 1);
    // Slow gaps grow by 0, 2, 4, 6 and 8 ms from one to the next.
    const QList<int> slowGaps = {60, 60, 62, 66, 72, 80};
    for (int j = 0; j < slowGaps.size(); ++j)
        QCOMPARE(plan.steps[static_cast<std::size_t>(75 + j)].atMs -
                     plan.steps[static_cast<std::size_t>(74 + j)].atMs,
                 slowGaps[j]);
    QCOMPARE(plan.endMs, plan.steps.back().atMs + 2100);
}

// Every start position with every run-out: the wheel is fair only if each number owns the same
// share of them. Also the run-out draw covers 40 … 49 and nothing else.
void GameTest::everyNumberComesUpEquallyOftenOverAllDraws() {
    std::array<int, 37> counts{};
    for (std::int16_t start = 0; start < 37; ++start) {
        for (std::int16_t runOut = 40; runOut <= 49; ++runOut)
            ++counts[static_cast<std::size_t>(game::PlanSpin(start, runOut).number)];
    }
    // 37 starts times 10 run-outs make 370 plans, so fairness means exactly 10 for each number.
    QVERIFY(std::all_of(counts.begin(), counts.end(), [](int c) { return c == 10; }));
    // RunOut maps [0, 1) onto 40 .. 49 in tenths: 0 gives 40, 0.1 already gives 41, and the
    // largest double below 1 gives 49.
    QCOMPARE(game::RunOut(0.0), 40);
    QCOMPARE(game::RunOut(0.1), 41);
    QCOMPARE(game::RunOut(std::nextafter(1.0, 0.0)), 49);
}

QTEST_APPLESS_MAIN(GameTest)
#include "test_game.moc"
