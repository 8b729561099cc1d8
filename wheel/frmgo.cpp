#include "wheel/frmgo.h"

#include "assets/art.h"
#include "platform/dialogframe.h"
#include "platform/fonts.h"
#include "platform/random.h"
#include "rules/rules.h"
#include "sound/modul.h"

#include <QPainter>
#include <QShowEvent>

#include <cmath>

namespace {

constexpr QSize kClientSize(396, 361);
constexpr QColor kBackground(0, 0, 128);
constexpr QRect kLabelGeometry(180, 200, 49, 25);
constexpr QRect kBallHolderGeometry(16, 72, 13, 13);
constexpr QSize kBallSize(13, 13);

// The label brightens as the ball slows down, and turns white once it rests.
constexpr QColor kLabelWaiting(0, 0, 0);
constexpr QColor kLabelRunning(48, 48, 48);
constexpr QColor kLabelLapsDone(112, 112, 112);
constexpr QColor kLabelSlowing(192, 192, 192);
constexpr QColor kLabelResting(255, 255, 255);
constexpr QColor kLabelWindowTop(14, 10, 8);
constexpr QColor kLabelWindowBottom(34, 25, 19);
constexpr QColor kLabelWindowRim(176, 142, 82);
constexpr QColor kLabelIvoryTop(240, 232, 214);
constexpr QColor kLabelIvoryBottom(218, 206, 182);

constexpr int kStartDelayMs = 200;
constexpr int kFirstFastStepMs = 100;
constexpr int kFirstSlowStepMs = 1;
constexpr int kRestMs = 2100;

const QString kStartSound = QStringLiteral("SOUND6.WAV");
const QString kFastSound = QStringLiteral("SOUND4.WAV");
const QString kSlowSound = QStringLiteral("SOUND3.WAV");

} // namespace

frmGo::frmGo(std::int16_t& zahl, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint),
      m_zahl(zahl) {
    setWindowTitle(QString());
    setModal(true);
    m_client = platform::addDialogFrame(*this, kClientSize);

    ballPicture = new platform::Image(m_client);
    ballPicture->setGeometry(kBallHolderGeometry);
    ballPicture->hide();
    for (int place = 0; place < kPlaces; ++place) {
        ballPlaces[place] = new platform::Image(m_client);
        ballPlaces[place]->setGeometry(QRect(art::kBallPlaces[place], kBallSize));
    }

    numberLabel = new QLabel(m_client);
    numberLabel->setGeometry(kLabelGeometry);
    numberLabel->setFont(platform::comicFont(12));
    numberLabel->setAlignment(Qt::AlignCenter);
    numberLabel->setAutoFillBackground(false);

    slowStepTimer = new platform::PreciseTimer(this);
    restTimer = new platform::PreciseTimer(this);
    fastStepTimer = new platform::PreciseTimer(this);
    startTimer = new platform::PreciseTimer(this);
    connect(startTimer, &platform::PreciseTimer::timeout, this, &frmGo::startRun);
    connect(fastStepTimer, &platform::PreciseTimer::timeout, this, &frmGo::stepFast);
    connect(slowStepTimer, &platform::PreciseTimer::timeout, this, &frmGo::stepSlow);
    connect(restTimer, &platform::PreciseTimer::timeout, this, &frmGo::finish);

    resetControls();
}

void frmGo::resetControls() {
    for (platform::PreciseTimer* timer : {slowStepTimer, restTimer, fastStepTimer, startTimer})
        timer->setEnabled(false);
    slowStepTimer->setInterval(kFirstSlowStepMs);
    restTimer->setInterval(kRestMs);
    fastStepTimer->setInterval(kFirstFastStepMs);
    startTimer->setInterval(kStartDelayMs);

    // Taken at every opening, so the ball is sharp on whichever screen the window opens.
    ballPicture->setPicture(art::ball(devicePixelRatioF()));
    for (platform::Image* place : ballPlaces)
        place->clearPicture();
    numberLabel->setText(QStringLiteral("0"));
    setLabelColour(kLabelWaiting);
}

void frmGo::load() {
    resetControls();
    m_finished = false;
    putBall(placeAfter(0));
    // In double precision, so that no float just below 1 can round up to a run-out of 50.
    const double r = platform::random().next();
    RunOut = static_cast<std::int16_t>(std::floor(r * 10.0) + 40);
    SlowStep = 0;
    FastStep = 0;
    startTimer->setEnabled(true);
}

void frmGo::startRun() {
    Modul::Sound(kStartSound, 1);
    startTimer->setEnabled(false);
    fastStepTimer->setEnabled(true);
}

void frmGo::stepFast() {
    const std::int16_t k = FastStep;
    Modul::Sound(kStartSound, 0);
    Modul::Sound(kFastSound, 0);
    fastStepTimer->setInterval(k / 2 + 9);
    ballPlaces[placeAfter(k)]->clearPicture();
    FastStep = static_cast<std::int16_t>(k + 1);
    numberLabel->setText(
        QString::number(rules::WheelNumber(static_cast<std::int16_t>(placeAfter(FastStep)))));
    if (FastStep == kFastSteps) {
        fastStepTimer->setEnabled(false);
        slowStepTimer->setEnabled(true);
        putBall(placeAfter(FastStep));
        setLabelColour(kLabelLapsDone);
    } else {
        Modul::Sound(kFastSound, 1);
        putBall(placeAfter(FastStep));
        setLabelColour(kLabelRunning);
    }
}

void frmGo::stepSlow() {
    const std::int16_t j = SlowStep;
    Modul::Sound(kSlowSound, 0);
    slowStepTimer->setInterval(static_cast<std::int16_t>(j * j - j + 60));
    --RunOut;
    ballPlaces[placeAfter(j)]->clearPicture();
    SlowStep = static_cast<std::int16_t>(j + 1);
    Modul::Sound(kSlowSound, 1);
    numberLabel->setText(
        QString::number(rules::WheelNumber(static_cast<std::int16_t>(placeAfter(SlowStep)))));
    putBall(placeAfter(SlowStep));
    if (RunOut < 2 * SlowStep)
        setLabelColour(kLabelSlowing);
    if (RunOut <= SlowStep) {
        slowStepTimer->setEnabled(false);
        restTimer->setEnabled(true);
        setLabelColour(kLabelResting);
    }
}

void frmGo::finish() {
    // A hidden window's timer would otherwise go on to write the number again.
    restTimer->setEnabled(false);
    m_zahl = rules::WheelNumber(static_cast<std::int16_t>(placeAfter(SlowStep)));
    m_finished = true;
    done(QDialog::Accepted);
}

int frmGo::ballPlace() const {
    for (int place = 0; place < kPlaces; ++place) {
        if (ballPlaces[place]->hasPicture())
            return place;
    }
    return -1;
}

void frmGo::reject() {
    if (m_finished)
        QDialog::reject();
}

void frmGo::showEvent(QShowEvent* event) {
    // A spontaneous show is the window system restoring the window, not a new opening.
    if (!event->spontaneous())
        load();
    QDialog::showEvent(event);
}

void frmGo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    painter.translate(m_client->pos());
    painter.drawPixmap(0, 0, art::wheel(devicePixelRatioF()));
    paintLabelWindow(painter);
}

void frmGo::paintLabelWindow(QPainter& painter) const {
    // The label's greys brighten as the ball slows; they read as brightening only over a dark
    // ground. On the bare wood of the cone the middle grey all but vanished. The black "0" of
    // the waiting wheel vanished on that dark plate in turn, and the grain of the wood is too
    // dark for it as well, so until the first step the plate is ivory.
    const bool waiting = numberLabel->palette().color(QPalette::WindowText) == kLabelWaiting;
    const QRectF window = QRectF(kLabelGeometry).adjusted(1.5, 1.5, -1.5, -1.5);
    QLinearGradient plate(window.topLeft(), window.bottomLeft());
    plate.setColorAt(0.0, waiting ? kLabelIvoryTop : kLabelWindowTop);
    plate.setColorAt(1.0, waiting ? kLabelIvoryBottom : kLabelWindowBottom);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kLabelWindowRim, 1.0));
    painter.setBrush(plate);
    painter.drawRoundedRect(window, 5, 5);
}

int frmGo::placeAfter(int steps) const {
    // Wrapped into range even for a start place outside 0..36, which would otherwise index
    // past the ball images.
    return ((steps + m_zahl) % kPlaces + kPlaces) % kPlaces;
}

void frmGo::putBall(int place) {
    ballPlaces[place]->setPicture(ballPicture->picture());
}

void frmGo::setLabelColour(const QColor& colour) {
    QPalette palette = numberLabel->palette();
    palette.setColor(QPalette::WindowText, colour);
    numberLabel->setPalette(palette);
}
