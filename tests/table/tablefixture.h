#pragma once

#include "dialog/frmmb.h"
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

// A table window whose messages are recorded instead of waiting for a player, and whose wheel
// window, instead of running, leaves the numbers the test asks for.
class TableFixture {
public:
    struct Message {
        QString title;
        QString text;
        bool operator==(const Message&) const = default;
    };

    TableFixture() {
        env.setModalHook([this](QDialog& dialog) { return answer(dialog); });
    }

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

    int soundRequests(const QString& request, const QString& name) const {
        return static_cast<int>(env.sounds.requests.count(
            request + QLatin1Char(' ') + env.programFolder() + QLatin1Char('/') + name));
    }

    TestEnvironment env;
    frmRoulette window;
    std::vector<Message> messages;
    std::deque<std::int16_t> wheelNumbers;
    std::vector<std::int16_t> wheelStarts;
    // Runs while the wheel window is open.
    std::function<void()> whileTheWheelTurns;
    // Messages are really shown, and closed once they have the focus, instead of only recorded.
    bool showMessages = false;

private:
    int answer(QDialog& dialog) {
        if (auto* mb = qobject_cast<frmMB*>(&dialog)) {
            messages.push_back({mb->windowTitle(), mb->TEXT->text()});
            if (!showMessages)
                return 0;
            QTimer::singleShot(0, mb, [mb] {
                QVERIFY(QTest::qWaitForWindowActive(mb));
                mb->done(0);
            });
            return mb->exec();
        }
        if (qobject_cast<frmGo*>(&dialog)) {
            wheelStarts.push_back(window.Zahl);
            if (whileTheWheelTurns)
                whileTheWheelTurns();
            if (!wheelNumbers.empty()) {
                window.Zahl = wheelNumbers.front();
                wheelNumbers.pop_front();
            }
        }
        return 0;
    }
};

} // namespace testing
