#pragma once

#include "platform/controls.h"
#include "platform/precisetimer.h"

#include <QFrame>
#include <QLabel>
#include <QWidget>

#include <memory>

class frmRoulette;

// The first window of the game. Loading it makes the start-up checks, and the start is recorded
// once the window is on the screen; it then stays there for a while, opens the table window and
// closes itself.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);
    ~frmSplash() override;

    static constexpr int kShowMilliseconds = 3500;

    // The sunken frame round the photograph, and the game's name written on it.
    QFrame* photoFrame = nullptr;
    QLabel* caption = nullptr;
    platform::PreciseTimer* openTableTimer = nullptr;

    // The checks and records of a start. False when the program has been ended (only a test's
    // exit replacement comes back here); the window must then not be shown.
    bool Load();
    // Shows the table window and closes the splash; openTableTimer's tick.
    void OpenTable();
    // Writes the version and the start count that Load() decided on. The splash must not wait
    // for the store's synced writes, so they follow its first frame on the screen, and come at
    // the latest when the table opens or the splash closes. Once only.
    void RecordStart();

    // The table window once it has been opened; it lives as long as the splash object, which
    // the program keeps until its event loop ends.
    frmRoulette* table() const { return m_table.get(); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    platform::Image* m_photo = nullptr;
    bool m_startToRecord = false;
    std::unique_ptr<frmRoulette> m_table;
};

// The version text of this build, as it is written to the store ("1.2.0").
QString VersionText();
