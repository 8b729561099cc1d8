#pragma once

#include "dialog/frmmb.h"
#include "game/game.h"
#include "platform/random.h"
#include "table/frmroulette.h"
#include "tests/support/fakes.h"
#include "wheel/frmgo.h"

#include <QLabel>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <deque>
#include <functional>
#include <vector>

namespace testing {

// The draws of a spin that brings the ball to the numbers a test asks for: a start position
// that the shortest run-out (20 slow steps) carries to the number's pocket. Without a number
// asked for, the test environment's values.
class WheelDraws final : public platform::RandomSource {
public:
    WheelDraws(std::deque<std::int16_t>& numbers, platform::RandomSource& otherwise)
        : m_numbers(numbers), m_otherwise(otherwise) {}
    float next() override {
        if (m_runOutNext) {
            m_runOutNext = false;
            return 0.0f;
        }
        if (m_numbers.empty())
            return m_otherwise.next();
        const std::int16_t number = m_numbers.front();
        m_numbers.pop_front();
        m_runOutNext = true;
        int place = 0;
        while (rules::WheelNumber(static_cast<std::int16_t>(place)) != number)
            ++place;
        const int start = (place - 20 + 37) % 37;
        return (static_cast<float>(start) + 0.5f) / 37.0f;
    }
    void seedFromClock() override { m_otherwise.seedFromClock(); }

private:
    std::deque<std::int16_t>& m_numbers;
    platform::RandomSource& m_otherwise;
    bool m_runOutNext = false;
};

// A table window whose messages are recorded instead of waiting for a player, and whose wheel
// window, instead of running, stops at once on the numbers the test asks for.
class TableFixture {
public:
    struct Message {
        QString title;
        QString text;
        bool operator==(const Message&) const = default;
    };

    TableFixture() {
        env.setModalHook([this](QDialog& dialog) { return answer(dialog); });
        platform::setRandom(&draws);
    }
    ~TableFixture() { platform::setRandom(&env.random); }

    void place(std::int16_t chip, std::int16_t field) {
        window.SelectChip(chip);
        window.PlaceChip(field);
    }

    // Shown and active, so that real pointer and key events reach it through the window system.
    void show() {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // A press and release at a point of the window's client area, delivered to whatever control
    // lies there as the desktop would deliver it.
    void clickAt(QPoint where) {
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, where);
    }
    void doubleClickAt(QPoint where) {
        QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, where);
    }

    // Plays the rest of the turn without waiting for its timers: the count-up and the pause.
    void finishTurn() {
        for (int ticks = 0; ticks < 100000 && !window.game().placingBets() &&
                            window.game().phase() != game::Phase::GameOver;
             ++ticks) {
            if (window.controls().countUpTimer->isEnabled())
                window.CountUpTick();
            else if (window.controls().pauseTimer->isEnabled())
                window.PauseTick();
            else
                break;
        }
    }

    // A whole spin, from "Spielen" until the table takes bets again.
    void spin() {
        window.Spin();
        finishTurn();
    }

    int soundRequests(const QString& request, const QString& name) const {
        return static_cast<int>(env.sounds.requests.count(
            request + QLatin1Char(' ') + env.programFolder() + QLatin1Char('/') + name));
    }

    TestEnvironment env;
    std::deque<std::int16_t> wheelNumbers;
    WheelDraws draws{wheelNumbers, env.random};
    frmRoulette window;
    std::vector<Message> messages;
    std::vector<std::int16_t> wheelStarts;
    // Runs while the wheel window is open.
    std::function<void()> whileTheWheelTurns;
    // Messages are really shown, and closed once they have the focus, instead of only recorded.
    bool showMessages = false;

private:
    int answer(QDialog& dialog) {
        if (auto* mb = qobject_cast<frmMB*>(&dialog)) {
            messages.push_back({mb->windowTitle(), mb->messageText->text()});
            if (!showMessages)
                return 0;
            QTimer::singleShot(0, mb, [mb] {
                QVERIFY(QTest::qWaitForWindowActive(mb));
                mb->done(0);
            });
            return mb->exec();
        }
        if (auto* go = qobject_cast<frmGo*>(&dialog)) {
            wheelStarts.push_back(go->plan().start);
            if (whileTheWheelTurns)
                whileTheWheelTurns();
            go->finish();
        }
        return 0;
    }
};

} // namespace testing
