#pragma once

#include <QLineEdit>
#include <QWidget>

#include <cstdint>

// The table window: the roulette table seen from above, and the state of the one game that a
// run of the program plays. (Skeleton of the public face; the table work fills it in.)
class frmRoulette : public QWidget {
    Q_OBJECT
public:
    explicit frmRoulette(QWidget* parent = nullptr);

    // Written by the start screen and the wheel window.
    std::int16_t Spiel = 0;
    std::int16_t Money = 100;
    std::int16_t Zahl = 0;
    QLineEdit* Text1 = nullptr;

    // Every message and the one question of the game: 6 for Ja, 7 otherwise, 0 on failure.
    int MB(const QString& strText, const QString& strTitel, std::int16_t Frage);
};
