// A long run of the real table window: an automated player places varied bets through the
// table's public operations, spins the real wheel window (its timers, and the count-up's, run
// sped up) and starts a new game whenever the money is gone. After every spin the chips the
// player owns are checked against a tally that this test keeps itself, and the board against
// the numbers drawn. ROULETTE_SOAK_SPINS sets the length (200 here, more in the benchmark).
#include "dialog/frmmb.h"
#include "platform/events.h"
#include "platform/precisetimer.h"
#include "platform/random.h"
#include "platform/sounddevices.h"
#include "rules/rules.h"
#include "table/frmroulette.h"
#include "tests/support/fakes.h"
#include "wheel/frmgo.h"

#include <QFile>
#include <QtTest>

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <numeric>
#include <random>

#include <unistd.h>

namespace {

// Everything the soak knows of the window besides its public operations.
int balanceShown(const frmRoulette& w) {
    return w.controls().balanceDisplay->text().trimmed().toInt();
}
int stakeShown(const frmRoulette& w) {
    return w.controls().stakeDisplay->text().trimmed().toInt();
}
int winShown(const frmRoulette& w) {
    return w.controls().winDisplay->text().trimmed().toInt();
}
// A shown figure and the tally's as text that names the spin, so that a failure says where.
QString atSpin(int spin, const char* what, int value) {
    return QStringLiteral("spin %1: %2 %3").arg(spin).arg(QLatin1String(what)).arg(value);
}
QString boardEntry(const frmRoulette& w, int i) {
    return w.controls().boardBoxes[static_cast<std::size_t>(i)]->text().trimmed();
}

// The generator of the program, seeded once by the test; the table's reseeding from the clock
// would make a failing run impossible to repeat.
class SeededRandom final : public platform::RandomSource {
public:
    explicit SeededRandom(std::uint32_t seed) { m_engine.seed(seed); }
    float next() override { return m_engine.next(); }
    void seedFromClock() override {}

private:
    platform::ClockSeededRandom m_engine;
};

// The recording double would keep every request of a long run.
class SilentSounds final : public platform::SoundDevices {
public:
    void play(const QString&) override {}
    void stop(const QString&) override {}
};

qint64 residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

// What a field pays for a number, stake included: the numbers it covers share 36 chips.
int payout(int field, int stake, int number) {
    if (!rules::Covers(field, number))
        return 0;
    int covered = 0;
    for (int n = 0; n <= 36; ++n)
        covered += rules::Covers(field, n) ? 1 : 0;
    return stake * 36 / covered;
}

// The player's own book of the game, kept from the rules of the table, not from the window.
struct Tally {
    std::array<int, rules::kFieldCount> stakes{};
    std::deque<int> log; // fields in the order of placing, consecutive repeats once
    int balance = 0;

    int staked() const { return std::accumulate(stakes.begin(), stakes.end(), 0); }
    void place(int field, int chip) {
        if (log.empty() || log.back() != field)
            log.push_back(field);
        if (log.size() > rules::kFieldCount)
            log.pop_front();
        const int taken = std::min(chip, rules::kMaxStake - stakes[field]);
        stakes[field] += taken;
        balance -= taken;
    }
    void clear() {
        balance += staked();
        stakes.fill(0);
        log.clear();
    }
    void removeLast() {
        if (log.empty())
            return;
        balance += std::exchange(stakes[log.back()], 0);
        log.pop_back();
    }
    // After a spin of number: the win is counted in, then the chips on the table are paid
    // again, unless the balance cannot pay them; then they come off.
    void spin(int number) {
        for (int field = 0; field < rules::kFieldCount; ++field)
            balance += payout(field, stakes[field], number);
        if (balance - staked() < 0) {
            stakes.fill(0);
            log.clear();
        } else {
            balance -= staked();
        }
    }
};

} // namespace

class TableSoak : public QObject {
    Q_OBJECT
private slots:
    void aLongRunKeepsEveryChipAndTheBoard();
};

void TableSoak::aLongRunKeepsEveryChipAndTheBoard() {
    const int spins = qEnvironmentVariableIntValue("ROULETTE_SOAK_SPINS") > 0
                          ? qEnvironmentVariableIntValue("ROULETTE_SOAK_SPINS")
                          : 200;
    testing::TestEnvironment env;
    SilentSounds silence;
    platform::setSoundDevices(&silence);
    SeededRandom wheelRandom(20261213);
    platform::setRandom(&wheelRandom);
    platform::setTimerSpeedUp(1000);
    const auto restore = qScopeGuard([] { platform::setTimerSpeedUp(1); });
    int messages = 0;
    env.setModalHook([&](QDialog& dialog) {
        if (qobject_cast<frmGo*>(&dialog)) {
            dialog.show();
            return 0;
        }
        ++messages;
        return 0;
    });
    std::mt19937 player(7);
    const auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(player) < percent;
    };

    std::unique_ptr<frmRoulette> w;
    Tally tally;
    std::deque<int> drawn;
    std::array<int, 37> frequency{};
    int games = 0;
    qint64 rssAfterWarmUp = 0;
    const int warmUp = std::min(50, spins / 4);
    const auto newGame = [&] {
        w = std::make_unique<frmRoulette>();
        constexpr std::array<std::pair<int, int>, 3> kChoices{{{1, 250}, {2, 100}, {3, 50}}};
        const auto [gameType, stock] = kChoices[static_cast<std::size_t>(games++ % 3)];
        // What the start screen hands over.
        w->ChooseGame(static_cast<std::int16_t>(gameType), stock);
        w->show();
        tally = Tally{};
        tally.balance = stock;
        drawn.clear();
        env.exits.clear();
    };
    newGame();

    for (int spin = 1; spin <= spins; ++spin) {
        const int placings = std::uniform_int_distribution<int>(1, 8)(player);
        for (int i = 0; i < placings; ++i) {
            constexpr std::array<std::int16_t, 3> kChips{1, 5, 10};
            const std::int16_t chip =
                kChips[std::uniform_int_distribution<std::size_t>(0, 2)(player)];
            if (tally.balance < chip)
                break;
            // Now and then the same field again, to run into the cap of 10.
            const int field =
                chance(20) && !tally.log.empty()
                    ? tally.log.back()
                    : std::uniform_int_distribution<int>(0, rules::kFieldCount - 1)(player);
            w->SelectChip(chip);
            w->PlaceChip(static_cast<std::int16_t>(field));
            if (tally.stakes[field] < rules::kMaxStake)
                tally.place(field, chip);
        }
        if (chance(5)) {
            w->ClearAllBets();
            tally.clear();
        } else if (chance(15)) {
            w->RemoveLastBet();
            tally.removeLast();
        }
        if (tally.staked() == 0) {
            w->SelectChip(1);
            w->PlaceChip(0);
            tally.place(0, 1);
        }
        QCOMPARE(
            atSpin(spin, "balance and stake shown before it", balanceShown(*w) + stakeShown(*w)),
            atSpin(spin, "balance and stake shown before it", tally.balance + tally.staked()));

        w->Spin();
        platform::processEventsUntil(
            [&w] { return w->game().placingBets() || w->game().phase() == game::Phase::GameOver; });
        const int number = w->game().history().back().number;
        QVERIFY(number >= 0 && number <= 36);
        ++frequency[static_cast<std::size_t>(number)];
        drawn.push_front(number);
        tally.spin(number);

        if (!env.exits.empty()) {
            // Nothing left: the game said goodbye and ended; the player starts a new one.
            QCOMPARE(tally.balance + tally.staked(), 0);
            newGame();
            continue;
        }
        QCOMPARE(atSpin(spin, "balance shown", balanceShown(*w)),
                 atSpin(spin, "balance shown", tally.balance));
        QCOMPARE(atSpin(spin, "balance kept", w->game().balance()),
                 atSpin(spin, "balance kept", tally.balance));
        QCOMPARE(atSpin(spin, "stake shown", stakeShown(*w)),
                 atSpin(spin, "stake shown", tally.staked()));
        QCOMPARE(atSpin(spin, "win shown", winShown(*w)), atSpin(spin, "win shown", 0));
        for (int i = 1; i <= 20; ++i) {
            const QString expected = i <= static_cast<int>(drawn.size())
                                         ? QString::number(drawn[static_cast<std::size_t>(i - 1)])
                                         : QString();
            QCOMPARE(boardEntry(*w, i), expected);
        }
        if (spin == warmUp)
            rssAfterWarmUp = residentBytes();
    }
    const qint64 rssAtEnd = residentBytes();

    // Plausible frequencies: a chi-square over the 37 numbers far below what a wheel that
    // favours some pockets gives (36 degrees of freedom; 1 in 10,000 fair runs exceed 77).
    const double expected = spins / 37.0;
    double chiSquare = 0;
    for (int count : frequency)
        chiSquare += (count - expected) * (count - expected) / expected;
    qInfo("soak: %d spins, %d games, %d messages, chi-square %.1f, "
          "RSS after warm-up %.2f MiB, at the end %.2f MiB",
          spins, games, messages, chiSquare, rssAfterWarmUp / 1048576.0, rssAtEnd / 1048576.0);
    QVERIFY2(chiSquare < 77, qPrintable(QString::number(chiSquare)));
    // The sanitizers keep freed memory in quarantine on purpose, so only a plain build can
    // tell a leak by the resident size.
    if (!qEnvironmentVariableIsSet("ASAN_OPTIONS"))
        QVERIFY2(rssAtEnd - rssAfterWarmUp < 2 * 1048576,
                 qPrintable(QString::number(rssAtEnd - rssAfterWarmUp)));
}

QTEST_MAIN(TableSoak)
#include "test_soak.moc"
