#pragma once

#include "dialog/frmmb.h"
#include "table/frmroulette.h"
#include "tests/support/fakes.h"
#include "wheel/frmgo.h"

#include <QLabel>
#include <QString>

#include <deque>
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

    int soundRequests(const QString& request, const QString& name) const {
        return static_cast<int>(env.sounds.requests.count(
            request + QLatin1Char(' ') + env.programFolder() + QLatin1Char('/') + name));
    }

    TestEnvironment env;
    frmRoulette window;
    std::vector<Message> messages;
    std::deque<std::int16_t> wheelNumbers;
    std::vector<std::int16_t> wheelStarts;

private:
    int answer(QDialog& dialog) {
        if (auto* mb = qobject_cast<frmMB*>(&dialog)) {
            messages.push_back({mb->windowTitle(), mb->messageText->text()});
            return 0;
        }
        if (qobject_cast<frmGo*>(&dialog)) {
            wheelStarts.push_back(window.spinNumber);
            if (!wheelNumbers.empty()) {
                window.spinNumber = wheelNumbers.front();
                wheelNumbers.pop_front();
            }
        }
        return 0;
    }
};

} // namespace testing
